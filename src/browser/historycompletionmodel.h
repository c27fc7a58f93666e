#ifndef TAVRIO_HISTORYCOMPLETIONMODEL_H
#define TAVRIO_HISTORYCOMPLETIONMODEL_H

#include <QAbstractProxyModel>

// The history addresses for the completion of the address field: each row of
// the source (one per address) appears twice, first as the full address and
// then without its scheme, user information and trailing slash, so that
// typing "www.ex" completes as well as typing "http://www.ex".
class HistoryCompletionModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit HistoryCompletionModel(QObject* parent = nullptr);

    // The short form of an address: no scheme, no user information, no
    // trailing slash, and without the "//" that is left in front.
    static QString shortAddress(const QString& url);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index = QModelIndex()) const override;
    void setSourceModel(QAbstractItemModel* sourceModel) override;

private slots:
    void sourceReset();
};

#endif // TAVRIO_HISTORYCOMPLETIONMODEL_H
