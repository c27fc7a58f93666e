#ifndef TAVRIO_XTASKCONTRL_H
#define TAVRIO_XTASKCONTRL_H

#include "taskstatistics.h"
#include "xpref_task.h"
#include "xtask.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVector>

class XTaskModel;

// The scheduler: every start, stop and pause of a task goes through it. It
// keeps the running downloads and conversions within the limits of the task
// preferences, parks the surplus in two waiting queues (oldest first) and
// starts the oldest waiting task whenever a running one ends, hands a
// finished download over to its follow-up conversion, shares the overall
// download speed limit among the running downloads, and reports when all
// work has ended.
//
// The scheduler follows a task's status only while the task's statusChanged
// is connected to it; starting connects, stopping disconnects.
class XTaskContrl : public QObject
{
    Q_OBJECT
public:
    static XTaskContrl* instance();

    // The program uses instance(); separate schedulers serve tests.
    XTaskContrl();
    ~XTaskContrl() override;

    // The task list model whose rows the scheduler walks; not owned. A null
    // model is ignored.
    void setModel(XTaskModel* model);
    XTaskModel* model() const { return m_model; }

    // -1 when refused (null task, or a finished task without restart), 0 when
    // the task was queued or handed to the restart of its pair, else what the
    // task's start() returned.
    int startTask(XTask* task, bool restart);
    // -1 for a null task, else the task's stop() result.
    int stopTask(XTask* task);
    // -1 for a null task, else the task's pause() result.
    int pauseTask(XTask* task);
    void startAllTasks();
    void pauseAllTasks();
    void stopAllTasks();
    // Starts (or queues) the given stopped, unfinished tasks, as a program
    // start does for the tasks that ran when the program last ended. Returns
    // how many were handed on.
    int resumeTasks(const QVector<XTask*>& tasks);

    TaskStatistics statistics() const;
    int downloadingNum() const { return m_downloadingNum; }
    int convertingNum() const { return m_convertingNum; }
    // The waiting tasks of each kind, oldest first.
    QList<XTask*> downloadQueue() const;
    QList<XTask*> convertQueue() const;

signals:
    // All work has ended and the last end was a finish or a failure.
    void tasksFinished();
    // All work has ended because the user stopped it.
    void tasksTerminated();

private slots:
    void taskStatusChanged(XTask* ptask, XTask::TASK_STATUS old, XTask::TASK_STATUS now);
    void defaultPrefChanged(XPref_Task::DATA_CHANGED changed, QVariant v);
    void startConvertTask(XTask* ptask);
    void delAssociateConvertTask(XTask* ptask);
    void reStartConvertTask(XTask* ptask);
    void reStartDownloadTask(XTask* ptask);
    void delTempDownloadFile(XTask* ptask);
    void setDownloadSpeed();

private:
    using Queue = QList<QPointer<XTask>>;
    class Activity;

    bool isLimitReached(XTask* task);
    // True while the running tasks of a type fill its current limit.
    bool isFull(int type);
    bool hasDownloadedSource(XTask* conversion);
    bool startNextTask(int type);
    Queue* queueOf(int type);
    void follow(XTask* task);
    void unfollow(XTask* task);
    // Starts a task that the scheduler follows, or parks it when its limit
    // is reached.
    void startOrQueue(XTask* task);
    XTask* findTask(const QString& id) const;
    void noteEnd(int result);
    void reportEndOfWork();

    int m_maxDownloadNum;
    int m_maxConvertNum;
    int m_downloadingNum = 0;
    int m_convertingNum = 0;
    int m_globalSpeed;
    Queue m_downloadQueue;
    Queue m_convertQueue;
    QPointer<XTaskModel> m_model;

    // Nested scheduler calls (a start or stop re-enters taskStatusChanged);
    // the end of all work is reported once, when the outermost call returns.
    int m_activity = 0;
    bool m_endSeen = false;
    bool m_endWithResult = false;
};

#endif // TAVRIO_XTASKCONTRL_H
