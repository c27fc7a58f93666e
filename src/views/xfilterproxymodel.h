#ifndef XFILTERPROXYMODEL_H
#define XFILTERPROXYMODEL_H

#include <QSortFilterProxyModel>

struct TaskInput;
class XTask;
class XTaskModel;

// Filter and sort model between the task list model and the task table. It
// shows the tasks of one category (a bit value of XTaskModel::filterCategory,
// 30 for all), orders the sortable columns by their sort keys, and forwards
// task operations so that callers can work in the table's row numbers.
class XFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    enum Category {
        Hidden = 1,
        Downloading = 2,
        Converting = 4,
        Downloaded = 8,
        Converted = 16,
        All = 30
    };

    explicit XFilterProxyModel(QObject* parent = nullptr);

    int filter() const { return m_filter; }
    // Stores the category and re-evaluates every row, also for the current one.
    void setFilter(int value);
    // Re-evaluates which rows the category shows, keeping the order of the
    // rows that stay.
    void refilter() { invalidateFilter(); }

    // Forwarders; each does nothing (null, 0 or -1) without an XTaskModel
    // as source.
    XTask* createTask(const TaskInput& input, int type);
    XTask* taskAt(int row) const;
    int rowOfTask(XTask* task) const;
    void removeTask(XTask* task);
    int countByFilter(int mask) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    XTaskModel* taskModel() const;

    int m_filter = All;
};

#endif // XFILTERPROXYMODEL_H
