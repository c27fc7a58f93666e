#ifndef TAVRIO_HISTORYMODEL_H
#define TAVRIO_HISTORYMODEL_H

#include <QAbstractTableModel>

class HistoryManager;

// Every visit of the browsing history as one row, newest first, in two
// columns: the title (or, without one, the last segment of the address, or
// the address) and the address.
class HistoryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles {
        DateRole = Qt::UserRole + 1,
        DateTimeRole = Qt::UserRole + 2,
        UrlRole = Qt::UserRole + 3,
        UrlStringRole = Qt::UserRole + 4
    };

    explicit HistoryModel(HistoryManager* history, QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

public slots:
    void historyReset();
    void entryAdded();
    void entryUpdated(int offset);

private:
    HistoryManager* m_history;
};

#endif // TAVRIO_HISTORYMODEL_H
