#include "taskregistry.h"

#include "autosaver.h"
#include "sitecatalogue.h"
#include "taskfile.h"
#include "taskslog.h"
#include "wf.h"
#include "xconverttask.h"
#include "xdownloadtask.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString DownloadKind = QStringLiteral("download");
const QString ConvertKind = QStringLiteral("convert");

QString addressText(const void* p)
{
    return QStringLiteral("0x%1").arg(quintptr(p), 0, 16);
}

// Applies the stored fields in the order that keeps files in place: the file
// name comes after the title and the folders, so setting those does not
// rename or move anything.
void applyRecord(XTask* task, const TaskFile::Record& r)
{
    task->setSrcUrl(r.srcUrl);
    if (!r.srcUrl.isEmpty() && isSupportedSite(r.srcUrl))
        task->setUrl(r.srcUrl);
    else
        task->setUrl(r.url);
    task->setAssociateId(r.associateId);
    task->setTitle(r.title);
    task->setSavePath(r.savePath);
    task->setTempSavePath(r.tempSavePath);
    task->setProfileId(r.profileId);
    task->setFileName(r.fileName);
    task->setThumbFileName(r.thumbFileName);
    task->setFileSize(r.fileSize);
    task->setStreamState(r.streamState);
    task->setDuration(r.duration);
    task->setResult(r.result);
    if (r.result < 0)
        task->setStoredFailReason(r.failReason);
    task->setVisible(r.visible);
    // The per cent a stopped task had reached; an outcome starts afresh.
    if (r.result == 0)
        task->setProgress(r.progress);
    // Files without the key: every unfinished shown task counts as wanted,
    // as all of them were started again before the key existed.
    task->setResumeWanted(r.resume < 0 ? (r.visible && r.result <= 0) : r.resume > 0);
    // A download the user paused comes back paused, its partial file kept;
    // resuming it continues from the file's length.
    task->setPausedWanted(r.paused && r.result == 0);
    if (task->pausedWanted())
        task->setStatus(XTask::PAUSED);
}

// Changes of fields that the files do not hold need no save.
bool isStoredField(XTask::DATA_CHANGED changed)
{
    return changed != XTask::PROGRESS_CHANGED && changed != XTask::STATUS_CHANGED;
}

// True when the download of a pair holds no file of the user's own: its file
// (if any) lies in its temporary folder, which is not its output folder, and
// is not the conversion's output.
bool isIntermediate(const XTask* download, const XTask* conversion)
{
    if (download->fileName().isEmpty())
        return true;
    if (download->profileId().isEmpty() || download->tempSavePath().isEmpty())
        return false;
    const QFileInfo file(download->fileName());
    const QString tempDir = QDir(download->tempSavePath()).absolutePath();
    return file.absolutePath() == tempDir && tempDir != QDir(download->savePath()).absolutePath()
        && file.absoluteFilePath() != QFileInfo(conversion->fileName()).absoluteFilePath();
}

// The records of the tasks that are written: all but those marked removed.
template <typename Map>
QList<TaskFile::Record> liveRecords(const Map& map)
{
    QList<TaskFile::Record> records;
    records.reserve(map.size());
    for (XTask* task : map)
        if (!task->removed())
            records.append(TaskFile::recordOf(task));
    return records;
}

} // namespace

TaskRegistry* TaskRegistry::instance()
{
    static TaskRegistry registry;
    return &registry;
}

TaskRegistry::TaskRegistry(const QString& configDir, QObject* parent)
    : QObject(parent)
    , m_configDir(configDir.isEmpty() ? defaultConfigDir() : configDir)
    , m_saver(new AutoSaver(this))
{
    QDir().mkpath(m_configDir);
    load();
}

TaskRegistry::~TaskRegistry()
{
    m_saver->saveIfNeeded();
    // Nobody is told about the tasks' last status changes here: at this point
    // the views and the scheduler may already be gone.
    for (XDownloadTask* task : qAsConst(m_downloads)) {
        task->disconnect();
        delete task;
    }
    for (XConvertTask* task : qAsConst(m_conversions)) {
        task->disconnect();
        delete task;
    }
}

QString TaskRegistry::defaultConfigDir()
{
    return Wf::appDataPath() + QStringLiteral("/config");
}

QString TaskRegistry::filePath(const QString& kind) const
{
    return m_configDir + QLatin1Char('/') + kind + QStringLiteral(".ini");
}

XTask* TaskRegistry::taskAt(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    ensureRows();
    return m_rows.at(row);
}

int TaskRegistry::rowOf(const XTask* task) const
{
    if (!task)
        return -1;
    ensureRows();
    return m_rowOf.value(task, -1);
}

XTask* TaskRegistry::findById(const QString& id) const
{
    if (XDownloadTask* download = m_downloads.value(id))
        return download;
    return m_conversions.value(id);
}

XDownloadTask* TaskRegistry::findByUrl(const QString& url) const
{
    for (XDownloadTask* task : m_downloads)
        if (!task->removed() && task->url() == url)
            return task;
    // The same page reaches the program in many spellings: from the feed
    // pages, the mini browser, a typed or dropped address.
    const QString key = pageKey(url);
    if (key.isEmpty())
        return nullptr;
    for (XDownloadTask* task : m_downloads)
        if (!task->removed() && (pageKey(task->url()) == key || pageKey(task->srcUrl()) == key))
            return task;
    return nullptr;
}

QString TaskRegistry::pageKey(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    QString host = url.host().toLower();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    QString path = url.path(QUrl::FullyDecoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Parameters that say where a link was found or where to start playing,
    // not which video it is.
    static const QStringList noise = {QStringLiteral("feature"), QStringLiteral("fbclid"), QStringLiteral("gclid"),
                                      QStringLiteral("ref"), QStringLiteral("t"), QStringLiteral("list"),
                                      QStringLiteral("index"), QStringLiteral("NR")};
    QStringList items;
    for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        if (!noise.contains(item.first) && !item.first.startsWith(QLatin1String("utm_")))
            items << item.first + QLatin1Char('=') + item.second;
    items.sort();
    return host + path + QLatin1Char('?') + items.join(QLatin1Char('&'));
}

std::unique_ptr<XTask> TaskRegistry::newTask(const QString& url, int type)
{
    std::unique_ptr<XTask> task;
    if (type == 0)
        task = std::make_unique<XDownloadTask>();
    else if (type == 1)
        task = std::make_unique<XConvertTask>();
    else
        return task;
    task->setUrl(url);
    if (type == 0)
        qCDebug(lcTasks).noquote() << "create:" + task->id() + QLatin1Char(',') + addressText(task.get());
    return task;
}

int TaskRegistry::rowForNew(const XTask* task) const
{
    if (!task)
        return -1;
    if (task->type() == 0)
        return int(std::distance(m_downloads.cbegin(), m_downloads.lowerBound(task->id())));
    return m_downloads.size()
        + int(std::distance(m_conversions.cbegin(), m_conversions.lowerBound(task->id())));
}

bool TaskRegistry::insert(std::unique_ptr<XTask> task)
{
    if (!task || findById(task->id()))
        return false;
    XTask* raw = task.get();
    if (auto download = qobject_cast<XDownloadTask*>(raw))
        m_downloads.insert(download->id(), download);
    else if (auto conversion = qobject_cast<XConvertTask*>(raw))
        m_conversions.insert(conversion->id(), conversion);
    else
        return false;
    task.release();
    watch(raw);
    m_rowsValid = false;
    m_saver->changeOccurred();
    return true;
}

std::unique_ptr<XTask> TaskRegistry::take(XTask* task)
{
    if (!task)
        return nullptr;
    const QString id = task->id();
    if (m_downloads.value(id) != task && m_conversions.value(id) != task)
        return nullptr;

    const QString partnerId = task->associateId();
    task->removeFiles();
    if (m_downloads.value(id) == task)
        m_downloads.remove(id);
    else
        m_conversions.remove(id);
    disconnect(task, nullptr, this, nullptr);
    if (!partnerId.isEmpty()) {
        if (XTask* partner = findById(partnerId)) {
            partner->setRemoved(true);
            // The download of a deleted conversion leaves nothing behind in
            // the temporary folder: its raw download and its thumbnail go.
            // Nobody is told: the partner is never shown again, and the rows
            // are in the middle of a removal.
            if (task->type() == 1 && partner->type() == 0 && isIntermediate(partner, task)) {
                const QSignalBlocker quiet(partner);
                partner->removeFiles();
            }
        }
    }
    m_rowsValid = false;
    m_saver->changeOccurred();
    return std::unique_ptr<XTask>(task);
}

bool TaskRegistry::isSavePending() const
{
    return m_saver->isPending();
}

void TaskRegistry::noteTasksAtExit()
{
    noteActiveTasks();
    m_exitNoted = true;
}

QVector<XTask*> TaskRegistry::tasksToResume() const
{
    QVector<XTask*> tasks;
    ensureRows();
    for (XTask* task : qAsConst(m_rows))
        if (task->resumeWanted() && task->visible() && !task->removed() && task->result() <= 0
            && task->status() == XTask::STOPPED)
            tasks.append(task);
    return tasks;
}

// What is running or waiting now is what a later start resumes; after the
// program has noted its tasks at exit, the stops that follow change nothing.
void TaskRegistry::noteActiveTasks()
{
    if (m_exitNoted)
        return;
    auto note = [](XTask* task) {
        task->setResumeWanted(task->isActive());
        task->setPausedWanted(task->status() == XTask::PAUSED);
    };
    for (XTask* task : qAsConst(m_downloads))
        note(task);
    for (XTask* task : qAsConst(m_conversions))
        note(task);
}

bool TaskRegistry::save()
{
    noteActiveTasks();
    const bool downloadsWritten = TaskFile::write(filePath(DownloadKind), DownloadKind, liveRecords(m_downloads));
    const bool conversionsWritten = TaskFile::write(filePath(ConvertKind), ConvertKind, liveRecords(m_conversions));
    return downloadsWritten && conversionsWritten;
}

void TaskRegistry::onTaskDataChanged(XTask* ptask, XTask::DATA_CHANGED changed)
{
    if (!isStoredField(changed))
        return;
    m_saver->changeOccurred();
    // The new file name of a running download is written at once, before
    // its first byte lands: a process killed in the first seconds then
    // resumes into that file instead of leaving it behind and starting
    // another. (Names changed on stopped tasks, in bulk, wait as usual.)
    const bool downloading = ptask && ptask->type() == 0
        && (ptask->status() == XTask::DOWNLOADING || ptask->status() == XTask::CAPTURING);
    if (changed == XTask::FILE_NAME_CHANGED && downloading && !ptask->fileName().isEmpty()
        && findById(ptask->id()) == ptask)
        m_saver->saveIfNeeded();
}

void TaskRegistry::load()
{
    loadFile(DownloadKind);
    loadFile(ConvertKind);
    // Nothing runs yet: a temporary output of a conversion is what a run of
    // an earlier process left when it died.
    XConvertTask::removeDeadRunLeftovers(m_conversions.values());
    showOrphans();
    for (XTask* task : qAsConst(m_downloads))
        watch(task);
    for (XTask* task : qAsConst(m_conversions))
        watch(task);
}

void TaskRegistry::loadFile(const QString& kind)
{
    const bool isDownload = kind == DownloadKind;
    for (const TaskFile::Record& record : TaskFile::read(filePath(kind), kind)) {
        // Ids name files (thumbnails, temporary outputs): one that breaks
        // the id rule could point outside the program's folders.
        if (!XTask::isValidId(record.id)) {
            qCWarning(lcTasks) << "dropping a task whose id breaks the id rule:" << record.id << "in"
                               << filePath(kind);
            continue;
        }
        if (findById(record.id)) {
            qCWarning(lcTasks) << "skipping a second task with the id" << record.id << "in" << filePath(kind);
            continue;
        }
        if (isDownload) {
            auto task = new XDownloadTask(record.id);
            m_downloads.insert(record.id, task);
            applyRecord(task, record);
        } else {
            auto task = new XConvertTask(record.id);
            m_conversions.insert(record.id, task);
            applyRecord(task, record);
        }
    }
    m_rowsValid = false;
}

// A hidden task is the half of a pair that the other half stands for in the
// list. When the other half is missing (files edited by hand, or a crash
// between the writes of the two files), the hidden one is shown again, as
// nothing else would ever show it or let the user remove it.
void TaskRegistry::showOrphans()
{
    const auto check = [this](XTask* task) {
        if (task->visible())
            return;
        const QString partnerId = task->associateId();
        if (partnerId.isEmpty() || !findById(partnerId)) {
            qCWarning(lcTasks) << "showing the hidden task" << task->id() << "whose partner is missing";
            task->setVisible(true);
        }
    };
    for (XTask* task : qAsConst(m_downloads))
        check(task);
    for (XTask* task : qAsConst(m_conversions))
        check(task);
}

void TaskRegistry::watch(XTask* task)
{
    connect(task, &XTask::dataChanged, this, &TaskRegistry::onTaskDataChanged);
    // A conversion that starts is in the file before its converter writes:
    // should the process die during the run, the next start finds the task
    // and removes its temporary output. Conversions that start together are
    // written once, after the starts.
    if (task->type() == 1)
        connect(task, &XTask::statusChanged, this, [this](XTask*, XTask::TASK_STATUS, XTask::TASK_STATUS now) {
            if (now != XTask::CONVERTING || m_startSavePosted)
                return;
            m_startSavePosted = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_startSavePosted = false;
                    m_saver->saveIfNeeded();
                },
                Qt::QueuedConnection);
        });
}

void TaskRegistry::ensureRows() const
{
    if (m_rowsValid)
        return;
    m_rows.clear();
    m_rows.reserve(count());
    m_rowOf.clear();
    m_rowOf.reserve(count());
    for (XDownloadTask* task : m_downloads) {
        m_rowOf.insert(task, m_rows.size());
        m_rows.append(task);
    }
    for (XConvertTask* task : m_conversions) {
        m_rowOf.insert(task, m_rows.size());
        m_rows.append(task);
    }
    m_rowsValid = true;
}
