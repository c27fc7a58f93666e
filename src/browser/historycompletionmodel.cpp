/*
 * Doubles a flat source model for the completer: proxy row 2n shows source row n's address in
 * full, and row 2n + 1 shows its short form. Rows are worked out from the source on every call, so
 * nothing is cached, and any insertion, removal or reset of the source just resets this model.
 */
#include "historycompletionmodel.h"

#include "historymodel.h"

#include <QUrl>

HistoryCompletionModel::HistoryCompletionModel(QObject* parent)
    : QAbstractProxyModel(parent)
{
}

QString HistoryCompletionModel::shortAddress(const QString& url)
{
    return QUrl(url)
        .toString(QUrl::RemoveScheme | QUrl::RemoveUserInfo | QUrl::StripTrailingSlash)
        .mid(2);
}

QVariant HistoryCompletionModel::data(const QModelIndex& index, int role) const
{
    if (!sourceModel() || !index.isValid() || index.row() >= rowCount())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QString url = mapToSource(index).data(HistoryModel::UrlStringRole).toString();
        // Other roles fall through to the proxy base, which reads them from source row n for both
        // rows.
        return index.row() % 2 == 0 ? url : shortAddress(url);
    }
    return QAbstractProxyModel::data(index, role);
}

int HistoryCompletionModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceModel()->rowCount() * 2;
}

int HistoryCompletionModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QModelIndex HistoryCompletionModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    // A source row maps to its full-form row: source row 3 gives proxy row 6.
    return index(sourceIndex.row() * 2, sourceIndex.column());
}

QModelIndex HistoryCompletionModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!sourceModel() || !proxyIndex.isValid())
        return QModelIndex();
    // Proxy rows 6 and 7 both map back to source row 3.
    return sourceModel()->index(proxyIndex.row() / 2, proxyIndex.column());
}

QModelIndex HistoryCompletionModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex HistoryCompletionModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

void HistoryCompletionModel::setSourceModel(QAbstractItemModel* newSourceModel)
{
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);

    beginResetModel();
    QAbstractProxyModel::setSourceModel(newSourceModel);
    endResetModel();

    if (newSourceModel) {
        connect(newSourceModel, &QAbstractItemModel::modelReset, this, &HistoryCompletionModel::sourceReset);
        connect(newSourceModel, &QAbstractItemModel::rowsInserted, this, &HistoryCompletionModel::sourceReset);
        connect(newSourceModel, &QAbstractItemModel::rowsRemoved, this, &HistoryCompletionModel::sourceReset);
    }
}

void HistoryCompletionModel::sourceReset()
{
    beginResetModel();
    endResetModel();
}
