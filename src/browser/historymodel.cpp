/*
 * Presents the manager's list as a flat table whose row n is history()[n], reading the list live
 * on every call rather than keeping a copy. The model only turns the manager's signals into Qt
 * model notifications: an added visit inserts row 0, a removed visit or a reload resets the whole
 * model, and an update marks one row changed.
 */
#include "historymodel.h"

#include "historymanager.h"

#include <QUrl>

HistoryModel::HistoryModel(HistoryManager* history, QObject* parent)
    : QAbstractTableModel(parent)
    , m_history(history)
{
    connect(m_history, &HistoryManager::historyReset, this, &HistoryModel::historyReset);
    // Expiry removes from the tail with one signal per visit; each removal resets the model.
    connect(m_history, &HistoryManager::entryRemoved, this, &HistoryModel::historyReset);
    connect(m_history, &HistoryManager::entryAdded, this, &HistoryModel::entryAdded);
    connect(m_history, &HistoryManager::entryUpdated, this, &HistoryModel::entryUpdated);
}

void HistoryModel::historyReset()
{
    beginResetModel();
    endResetModel();
}

void HistoryModel::entryAdded()
{
    // The manager has already put the visit at the top of its list.
    beginInsertRows(QModelIndex(), 0, 0);
    endInsertRows();
}

void HistoryModel::entryUpdated(int offset)
{
    // The offset is used directly as the row, and only column 0 is reported changed.
    const QModelIndex changed = index(offset, 0);
    emit dataChanged(changed, changed);
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case 0:
            return tr("Title");
        case 1:
            return tr("Address");
        default:
            break;
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const
{
    const QList<HistoryItem>& list = m_history->history();
    if (index.row() < 0 || index.row() >= list.size())
        return QVariant();

    const HistoryItem& item = list.at(index.row());
    switch (role) {
    case DateTimeRole:
        return item.dateTime;
    case DateRole:
        return item.dateTime.date();
    case UrlRole:
        return QUrl(item.url);
    case UrlStringRole:
        return item.url;
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() == 0) {
            if (!item.title.isEmpty())
                return item.title;
            const QString page = QUrl(item.url).fileName();
            return page.isEmpty() ? item.url : page;
        }
        if (index.column() == 1)
            return item.url;
        break;
    default:
        break;
    }
    return QVariant();
}

int HistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

int HistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_history->history().size();
}
