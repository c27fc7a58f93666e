#ifndef TAVRIO_XTASKMODEL_H
#define TAVRIO_XTASKMODEL_H

#include "xtask.h"

#include <QAbstractItemModel>
#include <QIcon>

class TaskRegistry;

// The task table: one row per task of the registry (downloads first, then
// conversions), ten columns, and the roles the views, delegates and editors
// read. It is the only way the program creates and deletes tasks, refreshes
// the row of a task whenever a field of it changes, and announces created,
// removed and re-stated tasks to the feed pages' script bridge.
class XTaskModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column {
        StatusIconColumn,
        TitleColumn,
        ProfileColumn,
        DurationColumn,
        FileSizeColumn,
        UrlColumn,
        SavePathColumn,
        ThumbnailColumn,
        StatusColumn,
        ThumbnailViewColumn,
        ColumnCount
    };
    enum Role {
        SortRole = Qt::UserRole,   // 32: sort key of the column
        TaskKeyRole,               // 33: 64-bit key of the task object
        StatusImageRole,           // 34: absolute path of the status icon image
        PlayImageRole,             // 35: the skin's play image for a finished task
        FileNameRole,              // 36: the task's output file
        ProgressTextRole,          // 37: the progress line (TaskProgress)
        ProgressValueRole,         // 38: per cent for a progress bar; none when no bar belongs
        LastRole = ProgressValueRole
    };

    // A model over the program's registry (created and loaded on first use).
    explicit XTaskModel(QObject* parent = nullptr);
    // A model over another registry (tests, tools); not owned, and it must
    // outlive the model, which writes it when it goes.
    XTaskModel(TaskRegistry* registry, QObject* parent);
    // Writes the registry.
    ~XTaskModel() override;

    TaskRegistry* registry() const { return m_registry; }

    // A new task for the address: type 0 a download, type 1 a conversion;
    // null for any other type.
    XTask* createTask(const QString& url, int type);
    void removeTask(XTask* task);
    // Removes every visible finished task.
    void removeFinishedTasks();
    XTask* taskAt(int row) const;
    int rowOfTask(XTask* task) const;
    XTask* findTaskById(const QString& id) const;
    XTask* findTaskByUrl(const QString& url) const;
    // Visible tasks whose filter category shares a bit with mask.
    int countByFilter(int mask) const;
    // Of those, the running ones (XTask::isRunning).
    int countRunningByFilter(int mask) const;
    // 1 hidden; 2 download, 8 finished download; 4 conversion, 16 finished
    // conversion; 30 for a null task or another type.
    static int filterCategory(XTask* task);
    void setListViewMode(bool on);
    // Refreshes the status cells of the running tasks, whose speed and time
    // left change without a change of a field.
    void refreshRunningRows();
    bool listViewMode() const { return m_listViewMode; }

    // The text the status column shows for a task.
    static QString statusText(const XTask* task);
    // The status text with the reason of a failure on a line of its own,
    // as a plain-text tool tip.
    static QString statusToolTip(const XTask* task);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

signals:
    // For the script bridge: the integers are always 1, 1 and 0.
    void statusChanged(QString id, int, int);
    void removeItem(int, QString id);
    void appendItem(int, QString id);
    // A shown task has just finished or failed. The download of a pair that
    // hands over to its conversion is hidden by then and raises none.
    void taskEnded(XTask* task);

public slots:
    void taskDataChanged(XTask* ptask, XTask::DATA_CHANGED changed);

private:
    void connectTask(XTask* task);
    void disconnectTask(XTask* task);
    XTask* partnerOf(const XTask* task) const;
    QString displayUrl(const XTask* task) const;
    QString shownUrl(const XTask* task) const;
    QString thumbnailPath(const XTask* task) const;
    QString progressText(const XTask* task) const;
    QVariant displayData(const XTask* task, int column) const;
    QVariant sortKey(const XTask* task, int column) const;
    QIcon statusIcon(const XTask* task) const;
    void loadIcons() const;

    TaskRegistry* m_registry;
    // Status icons: stop, download, pause, convert, wait, done, error; loaded
    // from the skin the first time one is asked for while a skin is present.
    mutable QIcon m_stopIcon;
    mutable QIcon m_downloadIcon;
    mutable QIcon m_pauseIcon;
    mutable QIcon m_convertIcon;
    mutable QIcon m_waitIcon;
    mutable QIcon m_doneIcon;
    mutable QIcon m_errorIcon;
    mutable bool m_iconsLoaded = false;
    bool m_listViewMode = true;
};

#endif // TAVRIO_XTASKMODEL_H
