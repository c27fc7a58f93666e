#include "taskregistry.h"

#include "autosaver.h"
#include "sitecatalogue.h"
#include "taskslog.h"
#include "wf.h"
#include "xconverttask.h"
#include "xdownloadtask.h"

#include <QDir>
#include <QSettings>

namespace {

const QString DownloadKind = QStringLiteral("download");
const QString ConvertKind = QStringLiteral("convert");

QString groupName(const QString& kind, int index)
{
    return QStringLiteral("%1_%2").arg(kind).arg(index);
}

QString addressText(const void* p)
{
    return QStringLiteral("0x%1").arg(quintptr(p), 0, 16);
}

// Reads the stored fields into a task in the order that keeps files in place:
// the file name comes after the title and the folders, so setting those does
// not rename or move anything.
void applyStoredFields(XTask* task, const QSettings& ini)
{
    const QString srcUrl = ini.value(QStringLiteral("srcUrl")).toString();
    task->setSrcUrl(srcUrl);
    if (!srcUrl.isEmpty() && isSupportedSite(srcUrl))
        task->setUrl(srcUrl);
    else
        task->setUrl(ini.value(QStringLiteral("url")).toString());
    task->setAssociateId(ini.value(QStringLiteral("associateId")).toString());
    task->setTitle(ini.value(QStringLiteral("title")).toString());
    task->setSavePath(ini.value(QStringLiteral("savePath")).toString());
    task->setTempSavePath(ini.value(QStringLiteral("tempSavePath")).toString());
    task->setProfileId(ini.value(QStringLiteral("profileId")).toString());
    task->setFileName(ini.value(QStringLiteral("fileName")).toString());
    task->setThumbFileName(ini.value(QStringLiteral("thumbFileName")).toString());
    task->setFileSize(ini.value(QStringLiteral("fileSize")).toLongLong());
    task->setDuration(ini.value(QStringLiteral("duration")).toInt());
    task->setResult(ini.value(QStringLiteral("result")).toInt());
    task->setVisible(ini.value(QStringLiteral("visible"), false).toBool());
}

void writeStoredFields(QSettings& ini, const XTask* task)
{
    ini.setValue(QStringLiteral("id"), task->id());
    ini.setValue(QStringLiteral("associateId"), task->associateId());
    ini.setValue(QStringLiteral("srcUrl"), task->srcUrl());
    ini.setValue(QStringLiteral("url"), task->url());
    ini.setValue(QStringLiteral("title"), task->title());
    ini.setValue(QStringLiteral("savePath"), task->savePath());
    ini.setValue(QStringLiteral("tempSavePath"), task->tempSavePath());
    ini.setValue(QStringLiteral("profileId"), task->profileId());
    ini.setValue(QStringLiteral("fileName"), task->fileName());
    ini.setValue(QStringLiteral("thumbFileName"), task->thumbFileName());
    ini.setValue(QStringLiteral("fileSize"), task->fileSize());
    ini.setValue(QStringLiteral("duration"), task->duration());
    ini.setValue(QStringLiteral("result"), task->result());
    ini.setValue(QStringLiteral("visible"), task->visible());
}

// Changes of fields that the files do not hold need no save.
bool isStoredField(XTask::DATA_CHANGED changed)
{
    return changed != XTask::PROGRESS_CHANGED && changed != XTask::STATUS_CHANGED;
}

template <typename Map>
QList<XTask*> liveTasks(const Map& map)
{
    QList<XTask*> tasks;
    tasks.reserve(map.size());
    for (XTask* task : map)
        if (!task->removed())
            tasks.append(task);
    return tasks;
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
    return nullptr;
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
    if (!partnerId.isEmpty())
        if (XTask* partner = findById(partnerId))
            partner->setRemoved(true);
    m_rowsValid = false;
    m_saver->changeOccurred();
    return std::unique_ptr<XTask>(task);
}

bool TaskRegistry::isSavePending() const
{
    return m_saver->isPending();
}

bool TaskRegistry::save()
{
    const bool downloadsWritten = writeFile(DownloadKind, liveTasks(m_downloads));
    const bool conversionsWritten = writeFile(ConvertKind, liveTasks(m_conversions));
    return downloadsWritten && conversionsWritten;
}

void TaskRegistry::onTaskDataChanged(XTask* ptask, XTask::DATA_CHANGED changed)
{
    Q_UNUSED(ptask)
    if (isStoredField(changed))
        m_saver->changeOccurred();
}

void TaskRegistry::load()
{
    loadFile(DownloadKind);
    loadFile(ConvertKind);
    showOrphans();
    for (XTask* task : qAsConst(m_downloads))
        watch(task);
    for (XTask* task : qAsConst(m_conversions))
        watch(task);
}

void TaskRegistry::loadFile(const QString& kind)
{
    QSettings ini(filePath(kind), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        qCWarning(lcTasks) << "unreadable lines in" << ini.fileName();
    const int count = ini.value(kind + QStringLiteral("/count"), 0).toInt();
    const bool isDownload = kind == DownloadKind;
    for (int i = 0; i < count; ++i) {
        ini.beginGroup(groupName(kind, i));
        const QString id = ini.value(QStringLiteral("id")).toString();
        if (id.isEmpty()) {
            // A group without an id ends its file; the tasks before it stay.
            ini.endGroup();
            break;
        }
        if (findById(id)) {
            qCWarning(lcTasks) << "skipping a second task with the id" << id << "in" << ini.fileName();
            ini.endGroup();
            continue;
        }
        if (isDownload) {
            auto task = new XDownloadTask(id);
            m_downloads.insert(id, task);
            applyStoredFields(task, ini);
        } else {
            auto task = new XConvertTask(id);
            m_conversions.insert(id, task);
            applyStoredFields(task, ini);
        }
        ini.endGroup();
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

bool TaskRegistry::writeFile(const QString& kind, const QList<XTask*>& tasks) const
{
    QSettings ini(filePath(kind), QSettings::IniFormat);
    int i = 0;
    for (const XTask* task : tasks) {
        ini.beginGroup(groupName(kind, i));
        writeStoredFields(ini, task);
        ini.endGroup();
        ++i;
    }
    ini.setValue(kind + QStringLiteral("/count"), i);
    ini.sync();
    // A format error comes from reading the old file (lines that were not
    // understood); the new file is written all the same.
    if (ini.status() == QSettings::AccessError) {
        qCWarning(lcTasks) << "cannot write" << ini.fileName();
        return false;
    }
    return true;
}

void TaskRegistry::watch(XTask* task)
{
    connect(task, &XTask::dataChanged, this, &TaskRegistry::onTaskDataChanged);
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
