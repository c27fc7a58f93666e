/*
 * Wraps an XTaskModel as a filtering, sorting proxy. It passes task creation, lookup, removal and
 * counting through to the source model, translating between proxy rows and source rows.
 * filterAcceptsRow keeps a row whose task category equals the current filter, or, under All, any
 * category but Hidden. lessThan compares each column's SortRole value as a number or a string.
 */
#include "xfilterproxymodel.h"

#include "taskinput.h"
#include "xtaskmodel.h"

XFilterProxyModel::XFilterProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

void XFilterProxyModel::setFilter(int value)
{
    m_filter = value;
    // Re-runs filterAcceptsRow over every source row, so the view follows the new category at
    // once.
    invalidateFilter();
}

XTaskModel* XFilterProxyModel::taskModel() const
{
    // Null when no source model is set or it is not an XTaskModel; callers then get null, -1 or 0.
    return qobject_cast<XTaskModel*>(sourceModel());
}

XTask* XFilterProxyModel::createTask(const TaskInput& input, int type)
{
    XTaskModel* model = taskModel();
    return model ? model->createTask(input.url, type) : nullptr;
}

XTask* XFilterProxyModel::taskAt(int row) const
{
    XTaskModel* model = taskModel();
    if (!model)
        return nullptr;
    // The proxy row is mapped to its source row, since the source model indexes tasks by its own
    // rows.
    const QModelIndex source = mapToSource(index(row, 0));
    return source.isValid() ? model->taskAt(source.row()) : nullptr;
}

int XFilterProxyModel::rowOfTask(XTask* task) const
{
    XTaskModel* model = taskModel();
    if (!model)
        return -1;
    const int sourceRow = model->rowOfTask(task);
    if (sourceRow < 0)
        return -1;
    // A task the filter hides maps to an invalid index, whose row() is -1.
    return mapFromSource(model->index(sourceRow, 0)).row();
}

void XFilterProxyModel::removeTask(XTask* task)
{
    if (XTaskModel* model = taskModel())
        model->removeTask(task);
}

int XFilterProxyModel::countByFilter(int mask) const
{
    XTaskModel* model = taskModel();
    return model ? model->countByFilter(mask) : 0;
}

bool XFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    XTaskModel* model = taskModel();
    XTask* task = model ? model->taskAt(sourceRow) : nullptr;
    if (!task)
        return true;
    const int category = XTaskModel::filterCategory(task);
    if (m_filter == All)
        return category != Hidden;
    return category == m_filter;
}

bool XFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant l = left.data(XTaskModel::SortRole);
    const QVariant r = right.data(XTaskModel::SortRole);
    switch (left.column()) {
    case XTaskModel::StatusIconColumn:
    case XTaskModel::DurationColumn:
    case XTaskModel::StatusColumn:
        return l.toInt() < r.toInt();
    case XTaskModel::TitleColumn:
    case XTaskModel::ProfileColumn:
        return l.toString() < r.toString();
    case XTaskModel::FileSizeColumn:
        return l.toLongLong() < r.toLongLong();
    default:
        // The view never sorts by the other columns; no order is reported.
        return false;
    }
}
