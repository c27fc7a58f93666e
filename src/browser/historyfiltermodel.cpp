/*
 * Hides repeated addresses in a flat history model and keeps only the uppermost row for each
 * address. buildIndex() scans the source lazily, on the first query after a reset. It records each
 * kept row as its distance from the bottom (row count minus row), both in proxy order and by
 * address. That offset is the proxy index's internal id. It stays valid when a row is inserted at
 * the top, so a single new visit is followed row by row, while any other change rebuilds from
 * scratch.
 */
#include "historyfiltermodel.h"

#include "historymodel.h"

#include <algorithm>
#include <functional>

HistoryFilterModel::HistoryFilterModel(QAbstractItemModel* sourceModel, QObject* parent)
    : QAbstractProxyModel(parent)
{
    setSourceModel(sourceModel);
}

void HistoryFilterModel::setSourceModel(QAbstractItemModel* newSourceModel)
{
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);

    beginResetModel();
    QAbstractProxyModel::setSourceModel(newSourceModel);
    m_loaded = false;
    endResetModel();

    if (newSourceModel) {
        connect(newSourceModel, &QAbstractItemModel::modelAboutToBeReset, this,
                &HistoryFilterModel::sourceAboutToBeReset);
        connect(newSourceModel, &QAbstractItemModel::modelReset, this, &HistoryFilterModel::sourceReset);
        connect(newSourceModel, &QAbstractItemModel::dataChanged, this, &HistoryFilterModel::sourceDataChanged);
        connect(newSourceModel, &QAbstractItemModel::rowsInserted, this, &HistoryFilterModel::sourceRowsInserted);
        connect(newSourceModel, &QAbstractItemModel::rowsRemoved, this, &HistoryFilterModel::sourceRowsRemoved);
    }
}

void HistoryFilterModel::buildIndex() const
{
    if (!sourceModel())
        return;
    m_sourceRows.clear();
    m_urlRows.clear();
    const int count = sourceModel()->rowCount();
    for (int row = 0; row < count; ++row) {
        const QString url = sourceModel()->index(row, 0).data(HistoryModel::UrlStringRole).toString();
        if (!m_urlRows.contains(url)) {
            // Example: source rows A, B, A, C, B give offsets 5, 4 and 2 for A, B and C; the
            // second A and the second B are skipped.
            m_sourceRows.append(count - row);
            m_urlRows.insert(url, count - row);
        }
    }
    m_loaded = true;
}

int HistoryFilterModel::rowOfOffset(int offset) const
{
    // The values fall from the first row to the last.
    const auto found = std::lower_bound(m_sourceRows.cbegin(), m_sourceRows.cend(), offset, std::greater<int>());
    if (found == m_sourceRows.cend() || *found != offset)
        return -1;
    return int(found - m_sourceRows.cbegin());
}

bool HistoryFilterModel::historyContains(const QString& url) const
{
    if (!m_loaded)
        buildIndex();
    return m_urlRows.contains(url);
}

int HistoryFilterModel::rowCount(const QModelIndex& parent) const
{
    if (!m_loaded)
        buildIndex();
    if (parent.isValid())
        return 0;
    return m_urlRows.count();
}

int HistoryFilterModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceModel()->columnCount();
}

QModelIndex HistoryFilterModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!m_loaded)
        buildIndex();
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column, quintptr(m_sourceRows.at(row)));
}

QModelIndex HistoryFilterModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

QModelIndex HistoryFilterModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!m_loaded)
        buildIndex();
    if (!proxyIndex.isValid() || !sourceModel())
        return QModelIndex();
    // From offset back to row: proxy row 2 carries offset 2, and 5 - 2 is source row 3, which is
    // C.
    const int sourceRow = sourceModel()->rowCount() - int(proxyIndex.internalId());
    return sourceModel()->index(sourceRow, proxyIndex.column());
}

QModelIndex HistoryFilterModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!m_loaded)
        buildIndex();
    if (!sourceIndex.isValid() || !sourceModel())
        return QModelIndex();
    const QString url = sourceIndex.data(HistoryModel::UrlStringRole).toString();
    if (!m_urlRows.contains(url))
        return QModelIndex();

    const int offset = sourceModel()->rowCount() - sourceIndex.row();
    // A later repeat of a kept address has no row of its own, so it gets an invalid index.
    const int row = rowOfOffset(offset);
    if (row < 0)
        return QModelIndex();
    return createIndex(row, sourceIndex.column(), quintptr(offset));
}

QVariant HistoryFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
}

void HistoryFilterModel::sourceAboutToBeReset()
{
    beginResetModel();
}

void HistoryFilterModel::sourceReset()
{
    m_loaded = false;
    endResetModel();
}

void HistoryFilterModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const QModelIndex first = mapFromSource(topLeft);
    const QModelIndex last = mapFromSource(bottomRight);
    // Nothing is signalled when either corner is a hidden repeat.
    if (first.isValid() && last.isValid())
        emit dataChanged(first, last);
}

void HistoryFilterModel::sourceRowsInserted(const QModelIndex& parent, int start, int end)
{
    // Before the first build there is nothing to update; the next query builds the index from
    // scratch.
    if (!m_loaded || parent.isValid())
        return;
    if (start != 0 || end != 0) {
        // Only a single new visit at the top is followed row by row.
        beginResetModel();
        m_loaded = false;
        endResetModel();
        return;
    }

    const int sourceCount = sourceModel()->rowCount();
    const QString url = sourceModel()->index(start, 0).data(HistoryModel::UrlStringRole).toString();
    const auto earlier = m_urlRows.constFind(url);
    if (earlier != m_urlRows.constEnd()) {
        // When an address is visited again, its older proxy row is removed first, so the address
        // moves to the top instead of showing twice.
        const int row = rowOfOffset(earlier.value());
        if (row >= 0) {
            beginRemoveRows(QModelIndex(), row, row);
            m_sourceRows.removeAt(row);
            m_urlRows.remove(url);
            endRemoveRows();
        }
    }

    beginInsertRows(QModelIndex(), 0, 0);
    // The new row's offset is the new row count, larger than every earlier offset, so prepending
    // keeps the list descending. Inserting D above the five-row example gives offsets 6, 5, 4, 2.
    m_urlRows.insert(url, sourceCount - start);
    m_sourceRows.prepend(sourceCount);
    endInsertRows();
}

void HistoryFilterModel::sourceRowsRemoved(const QModelIndex&, int, int)
{
    // Removing rows changes the offsets of every row above them, so the index is rebuilt.
    beginResetModel();
    m_loaded = false;
    endResetModel();
}
