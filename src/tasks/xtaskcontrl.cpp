#include "xtaskcontrl.h"

#include "taskslog.h"
#include "xdownloadtask.h"
#include "xpref_general.h"
#include "xtaskmodel.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString FilePrefix = QStringLiteral("file:///");

// A conversion's address is a plain path or "file:///" + path.
QString pathOfAddress(const QString& address)
{
    return address.startsWith(FilePrefix) ? address.mid(FilePrefix.size()) : address;
}

bool isSameFile(const QString& a, const QString& b)
{
    return !a.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

// Marks a scheduler call in progress; the outermost one reports the end of
// all work when it returns.
class XTaskContrl::Activity
{
public:
    explicit Activity(XTaskContrl* contrl)
        : m_contrl(contrl)
    {
        ++m_contrl->m_activity;
    }
    ~Activity()
    {
        if (--m_contrl->m_activity == 0)
            m_contrl->reportEndOfWork();
    }
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;

private:
    XTaskContrl* m_contrl;
};

XTaskContrl* XTaskContrl::instance()
{
    static XTaskContrl contrl;
    return &contrl;
}

XTaskContrl::XTaskContrl()
    : m_maxDownloadNum(XPref_Task::instance()->maxDownloadNum())
    , m_maxConvertNum(XPref_Task::instance()->maxConvertNum())
    , m_globalSpeed(XPref_Task::instance()->globalSpeed())
{
    connect(XPref_Task::instance(), &XPref_Task::dataChanged, this, &XTaskContrl::defaultPrefChanged);
}

XTaskContrl::~XTaskContrl() = default;

void XTaskContrl::setModel(XTaskModel* model)
{
    if (model)
        m_model = model;
}

int XTaskContrl::startTask(XTask* task, bool restart)
{
    if (!task)
        return -1;
    if (task->result() >= 1 && !restart)
        return -1;
    const Activity activity(this);
    unfollow(task);

    if (restart) {
        task->removeFiles();
        if (!task->associateId().isEmpty()) {
            if (!findTask(task->associateId())) {
                // The other half is gone: the pair cannot run again. A task
                // taken from the queue must not stay waiting for ever.
                if (task->status() == XTask::WAITING)
                    task->setStatus(XTask::STOPPED);
                return -1;
            }
            if (task->type() == 1) {
                reStartConvertTask(task);
                return 0;
            }
            if (task->type() == 0) {
                reStartDownloadTask(task);
                return 0;
            }
        }
    }

    follow(task);
    if (isLimitReached(task)) {
        task->setResult(0);
        task->setStatus(XTask::WAITING);
        return 0;
    }
    return task->start();
}

int XTaskContrl::stopTask(XTask* task)
{
    if (!task)
        return -1;
    const Activity activity(this);
    // Stop first, so the scheduler still sees the task end (and serves the
    // queue) before it lets the task go.
    const int result = task->stop();
    unfollow(task);
    return result;
}

int XTaskContrl::pauseTask(XTask* task)
{
    if (!task)
        return -1;
    const Activity activity(this);
    return task->pause();
}

void XTaskContrl::startAllTasks()
{
    if (!m_model)
        return;
    const Activity activity(this);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        XTask* task = m_model->taskAt(row);
        // A hidden task is the idle half of a pair; the shown half stands for
        // it and starts it when its turn comes.
        if (!task || !task->visible() || task->result() > 0)
            continue;
        if (task->status() != XTask::STOPPED && task->status() != XTask::PAUSED)
            continue;
        unfollow(task);
        follow(task);
        startOrQueue(task);
    }
}

void XTaskContrl::pauseAllTasks()
{
    if (!m_model)
        return;
    const Activity activity(this);
    // Only running tasks pause; a paused one stays paused (pause toggles).
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (XTask* task = m_model->taskAt(row))
            if (task->isRunning())
                task->pause();
}

int XTaskContrl::resumeTasks(const QVector<XTask*>& tasks)
{
    const Activity activity(this);
    int started = 0;
    for (const QPointer<XTask>& task : QVector<QPointer<XTask>>(tasks.begin(), tasks.end())) {
        if (!task || task->status() != XTask::STOPPED || task->result() > 0)
            continue;
        unfollow(task);
        follow(task);
        startOrQueue(task);
        ++started;
    }
    return started;
}

void XTaskContrl::stopAllTasks()
{
    if (!m_model)
        return;
    const Activity activity(this);
    const Queue downloads = m_downloadQueue;
    const Queue conversions = m_convertQueue;
    m_downloadQueue.clear();
    m_convertQueue.clear();
    for (const Queue* queue : {&downloads, &conversions}) {
        for (const QPointer<XTask>& task : *queue) {
            if (!task)
                continue;
            task->stop();
            if (task)
                unfollow(task);
        }
    }
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (XTask* task = m_model->taskAt(row)) {
            task->stop();
            unfollow(task);
        }
    }
}

TaskStatistics XTaskContrl::statistics() const
{
    TaskStatistics stats;
    if (!m_model)
        return stats;

    qint64 progressSum = 0;
    int progressCount = 0;
    qint64 speed = 0;
    const int rows = m_model->rowCount();
    for (int row = 0; row < rows; ++row) {
        XTask* task = m_model->taskAt(row);
        const XTask::TASK_STATUS status = task->status();
        // Running means the same here as in every view: XTask::isRunning.
        if (task->isRunning() && task->type() == 0)
            ++stats.downloadingNum;
        else if (task->isRunning() && task->type() == 1)
            ++stats.convertingNum;
        else if (status == XTask::WAITING)
            ++stats.waitingNum;
        else if (status == XTask::PAUSED)
            ++stats.pausedNum;
        if (status != XTask::STOPPED) {
            // -1 stands for "total size unknown", which counts as nothing done.
            progressSum += qMax(0, task->progress());
            ++progressCount;
        }
        speed += task->speed();
    }
    stats.downloadSpeed = int(qMin<qint64>(speed, std::numeric_limits<int>::max()));
    if (progressCount > 0)
        stats.averageProgress = int(progressSum / progressCount);
    return stats;
}

QList<XTask*> XTaskContrl::downloadQueue() const
{
    QList<XTask*> tasks;
    for (const QPointer<XTask>& task : m_downloadQueue)
        if (task)
            tasks.append(task);
    return tasks;
}

QList<XTask*> XTaskContrl::convertQueue() const
{
    QList<XTask*> tasks;
    for (const QPointer<XTask>& task : m_convertQueue)
        if (task)
            tasks.append(task);
    return tasks;
}

// The heart of the scheduler. The order of the steps for a stop (count, then
// hand-over, then queue, then the end of work) keeps the counts right while
// starts and stops made here re-enter this slot.
void XTaskContrl::taskStatusChanged(XTask* ptask, XTask::TASK_STATUS old, XTask::TASK_STATUS now)
{
    if (!ptask)
        return;
    const Activity activity(this);
    const int type = ptask->type();

    if (now == XTask::WAITING) {
        if (Queue* queue = queueOf(type))
            queue->append(ptask);
        return;
    }
    if (old == XTask::WAITING) {
        if (Queue* queue = queueOf(type)) {
            const int at = queue->indexOf(ptask);
            if (at >= 0)
                queue->removeAt(at);
        }
    }

    switch (now) {
    case XTask::CAPTURING:
        ++m_downloadingNum;
        setDownloadSpeed();
        return;
    case XTask::CONVERTING:
        ++m_convertingNum;
        return;
    case XTask::PAUSED:
        if (type == 0)
            --m_downloadingNum;
        else if (type == 1)
            --m_convertingNum;
        return;
    case XTask::STOPPED:
        break;
    default:
        return;
    }

    ptask->stop();
    if (old != XTask::WAITING && old != XTask::PAUSED) {
        if (type == 0) {
            --m_downloadingNum;
            setDownloadSpeed();
            if (ptask->result() > 0) {
                if (!ptask->profileId().isEmpty())
                    startConvertTask(ptask);
                else
                    delAssociateConvertTask(ptask);
            }
        } else if (type == 1) {
            --m_convertingNum;
            if (ptask->result() > 0 && !ptask->associateId().isEmpty())
                delTempDownloadFile(ptask);
        }
    }
    // The next waiting task takes the place of the one that ended, unless the
    // limit was lowered meanwhile: then the running ones drain down to it.
    if (old != XTask::WAITING && !isFull(type))
        startNextTask(type);
    noteEnd(ptask->result());
}

void XTaskContrl::defaultPrefChanged(XPref_Task::DATA_CHANGED changed, QVariant v)
{
    const Activity activity(this);
    switch (changed) {
    case XPref_Task::MAX_DOWNLOAD_NUM_CHANGED: {
        // A raised limit starts one waiting task; the others follow as
        // running ones end.
        const int n = v.toInt();
        if (n < 0 || n > m_maxDownloadNum)
            startNextTask(0);
        m_maxDownloadNum = n;
        break;
    }
    case XPref_Task::MAX_CONVERT_NUM_CHANGED: {
        const int n = v.toInt();
        if (n < 0 || n > m_maxConvertNum)
            startNextTask(1);
        m_maxConvertNum = n;
        break;
    }
    case XPref_Task::GLOBAL_SPEED_CHANGED:
        m_globalSpeed = v.toInt();
        setDownloadSpeed();
        break;
    default:
        break;
    }
}

// A download with a preset has finished: its conversion (new, or the one of
// an earlier run) takes its place in the list and starts or waits.
void XTaskContrl::startConvertTask(XTask* ptask)
{
    if (!ptask || ptask->profileId().isEmpty() || !m_model)
        return;
    XTask* conversion = nullptr;
    if (!ptask->associateId().isEmpty()) {
        conversion = findTask(ptask->associateId());
        if (conversion && !isSameFile(pathOfAddress(conversion->url()), ptask->fileName())) {
            // The download was saved under another name this time (renamed
            // title, other type): the old conversion would read a file that
            // is gone, so a new one replaces it.
            conversion->setAssociateId(QString());
            ptask->setAssociateId(QString());
            m_model->removeTask(conversion);
            conversion = nullptr;
        }
    }
    if (ptask->associateId().isEmpty()) {
        conversion = m_model->createTask(ptask->fileName(), 1);
        if (conversion) {
            ptask->setAssociateId(conversion->id());
            conversion->setAssociateId(ptask->id());
        }
    }
    if (!conversion)
        return;

    conversion->setResult(0);
    conversion->setVisible(true);
    ptask->setVisible(false);
    conversion->setProfileId(ptask->profileId());
    conversion->setSavePath(ptask->savePath());
    conversion->setTitle(ptask->title());
    if (conversion->result() < 1) {
        unfollow(conversion);
        follow(conversion);
        startOrQueue(conversion);
    }
}

// A download without a preset has finished: a conversion left from an
// earlier run of the pair is no longer wanted.
void XTaskContrl::delAssociateConvertTask(XTask* ptask)
{
    if (!ptask || ptask->associateId().isEmpty())
        return;
    const QString partnerId = ptask->associateId();
    ptask->setAssociateId(QString());
    XTask* partner = findTask(partnerId);
    if (partner && m_model) {
        partner->setAssociateId(QString());
        m_model->removeTask(partner);
    }
}

// The pair is run again from the beginning: the download is shown and starts
// with the conversion's preset, folder and title; the conversion is hidden
// and follows when the download has finished.
void XTaskContrl::reStartConvertTask(XTask* ptask)
{
    XTask* download = ptask ? findTask(ptask->associateId()) : nullptr;
    if (!download)
        return;
    download->removeFiles();
    download->setResult(0);
    download->setVisible(true);
    ptask->setVisible(false);
    download->setProfileId(ptask->profileId());
    download->setSavePath(ptask->savePath());
    download->setTitle(ptask->title());
    startTask(download, false);
}

void XTaskContrl::reStartDownloadTask(XTask* ptask)
{
    XTask* conversion = ptask ? findTask(ptask->associateId()) : nullptr;
    if (!conversion)
        return;
    conversion->removeFiles();
    ptask->setResult(0);
    ptask->setVisible(true);
    conversion->setVisible(false);
    ptask->setProfileId(conversion->profileId());
    ptask->setSavePath(conversion->savePath());
    ptask->setTitle(conversion->title());
    if (ptask->result() < 1) {
        unfollow(ptask);
        follow(ptask);
        startOrQueue(ptask);
    }
}

// The conversion of a pair has finished: its source, the downloaded file,
// goes when the user asked for it. Only the file that the partner download
// made is ever deleted.
void XTaskContrl::delTempDownloadFile(XTask* ptask)
{
    if (!ptask || !XPref_General::instance()->autoDelTemp())
        return;
    const QString path = pathOfAddress(ptask->url());
    const XTask* download = findTask(ptask->associateId());
    if (!download || download->type() != 0 || !isSameFile(path, download->fileName()))
        return;
    QFile::remove(path);
}

void XTaskContrl::setDownloadSpeed()
{
    if (!m_model || m_downloadingNum <= 0)
        return;
    int share = m_globalSpeed / m_downloadingNum;
    if (m_globalSpeed > 0 && share == 0)
        share = 1;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        XTask* task = m_model->taskAt(row);
        if (!task || task->type() != 0)
            continue;
        if (task->status() == XTask::WAITING || task->status() == XTask::STOPPED)
            continue;
        static_cast<XDownloadTask*>(task)->setSpeedLimit(share);
    }
}

bool XTaskContrl::isLimitReached(XTask* task)
{
    if (task->status() != XTask::STOPPED)
        return false;
    switch (task->type()) {
    case 0:
        m_maxDownloadNum = XPref_Task::instance()->maxDownloadNum();
        return m_downloadingNum >= m_maxDownloadNum;
    case 1:
        m_maxConvertNum = XPref_Task::instance()->maxConvertNum();
        qCDebug(lcTasks).noquote() << QStringLiteral("m_convertingNum=%1").arg(m_convertingNum);
        return m_convertingNum >= m_maxConvertNum;
    default:
        return false;
    }
}

bool XTaskContrl::isFull(int type)
{
    if (type == 0)
        return m_downloadingNum >= XPref_Task::instance()->maxDownloadNum();
    if (type == 1)
        return m_convertingNum >= XPref_Task::instance()->maxConvertNum();
    return false;
}

// Starts the oldest waiting task of a type; at most one per call. A task
// whose pair cannot run any more is passed over for the next one.
bool XTaskContrl::startNextTask(int type)
{
    Queue* queue = queueOf(type);
    if (!queue)
        return false;
    while (!queue->isEmpty()) {
        const QPointer<XTask> task = queue->takeFirst();
        if (!task)
            continue;
        // A conversion that waited with its pair's finished download starts
        // from that file; the video is never fetched twice.
        const bool restart = !hasDownloadedSource(task);
        if (startTask(task, restart) == -1 && !queue->isEmpty())
            continue;
        return true;
    }
    return false;
}

// True for the conversion of a pair whose download has finished and left
// the very file the conversion reads.
bool XTaskContrl::hasDownloadedSource(XTask* conversion)
{
    if (conversion->type() != 1 || conversion->associateId().isEmpty())
        return false;
    const XTask* download = findTask(conversion->associateId());
    if (!download || download->type() != 0 || download->result() < 1)
        return false;
    const QString source = pathOfAddress(conversion->url());
    return QFileInfo::exists(source) && isSameFile(source, download->fileName());
}

XTaskContrl::Queue* XTaskContrl::queueOf(int type)
{
    if (type == 0)
        return &m_downloadQueue;
    if (type == 1)
        return &m_convertQueue;
    return nullptr;
}

void XTaskContrl::follow(XTask* task)
{
    connect(task, &XTask::statusChanged, this, &XTaskContrl::taskStatusChanged);
}

void XTaskContrl::unfollow(XTask* task)
{
    disconnect(task, &XTask::statusChanged, this, &XTaskContrl::taskStatusChanged);
}

void XTaskContrl::startOrQueue(XTask* task)
{
    if (isLimitReached(task)) {
        task->setResult(0);
        task->setStatus(XTask::WAITING);
    } else {
        task->start();
    }
}

XTask* XTaskContrl::findTask(const QString& id) const
{
    if (id.isEmpty() || !m_model)
        return nullptr;
    return m_model->findTaskById(id);
}

void XTaskContrl::noteEnd(int result)
{
    m_endSeen = true;
    if (result != 0)
        m_endWithResult = true;
}

// Once nothing runs any more: tasksFinished when a task finished or failed on
// the way, tasksTerminated when the user stopped the last one.
void XTaskContrl::reportEndOfWork()
{
    if (!m_endSeen)
        return;
    const bool withResult = m_endWithResult;
    m_endSeen = false;
    m_endWithResult = false;
    if (m_downloadingNum != 0 || m_convertingNum != 0)
        return;
    if (withResult)
        emit tasksFinished();
    else
        emit tasksTerminated();
}
