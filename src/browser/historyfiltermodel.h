#ifndef TAVRIO_HISTORYFILTERMODEL_H
#define TAVRIO_HISTORYFILTERMODEL_H

#include <QAbstractProxyModel>
#include <QHash>
#include <QList>

// The history with one row per address, at its latest visit, latest first.
//
// Rows are kept as positions counted from the end of the source model: a
// value v names source row (source row count - v), which stays right while
// new visits arrive at the top of the source. The index is built on first use
// and after every reset of the source; a new visit moves its address to the
// top without a rebuild.
class HistoryFilterModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit HistoryFilterModel(QAbstractItemModel* sourceModel, QObject* parent = nullptr);

    // True when `url` is an address of the history, exactly as recorded.
    bool historyContains(const QString& url) const;

    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    void setSourceModel(QAbstractItemModel* sourceModel) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;

private slots:
    void sourceAboutToBeReset();
    void sourceReset();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void sourceRowsInserted(const QModelIndex& parent, int start, int end);
    void sourceRowsRemoved(const QModelIndex& parent, int start, int end);

private:
    void buildIndex() const;
    // The row of the value `offset` in sourceRows, -1 when it has none.
    int rowOfOffset(int offset) const;

    mutable QList<int> m_sourceRows;
    mutable QHash<QString, int> m_urlRows;
    mutable bool m_loaded = false;
};

#endif // TAVRIO_HISTORYFILTERMODEL_H
