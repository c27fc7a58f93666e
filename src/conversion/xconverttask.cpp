#include "xconverttask.h"

#include "convertleftovers.h"
#include "filenamefitter.h"
#include "mediaprobe.h"
#include "sitecatalogue.h"
#include "xpref_general.h"
#include "xpref_task.h"

#include "presetprofile.h"
#include "wfredirect.h"
#include "xcclip.h"
#include "xctaskdata.h"
#include "xcvideoconverttask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcConvertTask, "tavrio.conversion.task")

// What the task reads of a probe.
struct ConvertSourceInfo {
    bool readable = false; // the probe could open it
    qint64 duration = 0;   // microseconds
    bool hasAudio = false;
    bool hasVideo = false;
    int width = 0;         // as displayed: a turned picture has its sides swapped
    int height = 0;
    double aspect = 1.0;
    double frameRate = 0;
    int vbitrate = 0;
    int abitrate = 0;
    QString openType;      // "qt" when only the QuickTime reader opens it
};

namespace {

// Nice value of the thread that probes a source.
constexpr int kPrepareNice = 5;

ConvertSourceInfo probeSource(const QString& path)
{
    ConvertSourceInfo info;
    MediaProbe probe;
    const int kind = probe.probe(path.toStdWString());
    if (kind == MediaProbe::RESULT_FAILED)
        return info;
    info.readable = true;
    info.hasVideo = kind == MediaProbe::RESULT_VIDEO;
    const auto text = [&probe](const wchar_t* key) { return QString::fromStdWString(probe.value(key)); };
    bool ok = false;
    const qint64 duration = text(L"duration").toLongLong(&ok);
    if (ok && duration > 0)
        info.duration = duration;
    info.hasAudio = text(L"hasaudio") == QLatin1String("1");
    info.width = text(L"vwidth").toInt();
    info.height = text(L"vheight").toInt();
    const double aspect = text(L"aspect_ratio").toDouble(&ok);
    if (ok)
        info.aspect = aspect;
    // The converter turns a rotated picture upright, so sizes, aspect and
    // padding follow the picture as it is shown.
    const int rotation = text(L"rotation").toInt();
    if (rotation == 90 || rotation == 270) {
        std::swap(info.width, info.height);
        if (info.aspect > 0.01)
            info.aspect = 1.0 / info.aspect;
    }
    const double average = text(L"vavgframerate").toDouble(&ok);
    info.frameRate = ok && average > 0 ? average : text(L"vframerate").toDouble();
    info.vbitrate = text(L"vbitrate").toInt();
    info.abitrate = text(L"abitrate").toInt();
    if (text(L"fileopen") == QLatin1String("QT"))
        info.openType = QStringLiteral("qt");
    return info;
}

int priorityClassFor(int level)
{
    switch (level) {
    case 1:
        return WfRedirect::NORMAL_PRIORITY_CLASS;
    case 2:
        return WfRedirect::HIGH_PRIORITY_CLASS;
    case 3:
        return WfRedirect::REALTIME_PRIORITY_CLASS;
    default:
        return WfRedirect::IDLE_PRIORITY_CLASS;
    }
}

// Whether anything, a dangling link included, occupies the path.
bool pathTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A link named after the task in the folder, pointing at target; empty when
// it cannot be made.
QString makeLink(const QString& folder, const QString& name, const QString& target)
{
    if (!QDir().mkpath(folder))
        return QString();
    const QString link = folder + QLatin1Char('/') + name;
    if (link.contains(QLatin1Char('"')))
        return QString();
    QFile::remove(link);
    if (!QFile::link(target, link)) {
        qCWarning(lcConvertTask) << "cannot link" << target << "as" << link;
        return QString();
    }
    return link;
}

QString clockText(qint64 us)
{
    const qint64 seconds = us / 1000000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool anyMessageHas(const std::vector<xcTaskData::Message>& messages, const char* text)
{
    const std::wstring needle = QString::fromLatin1(text).toStdWString();
    return std::any_of(messages.cbegin(), messages.cend(),
                       [&needle](const xcTaskData::Message& m) { return m.text.find(needle) != std::wstring::npos; });
}

} // namespace

// What a start needs to know, found on a worker thread.
struct ConvertPrepareRequest {
    QString id;
    QString sourcePath;
    QString savePath;
    QString profileId;
    QString profilesDir;
    QString linkFolder; // the program's temporary folder
    std::shared_ptr<ConvertLeftovers> leftovers; // swept before the run; null when none
};

struct ConvertPreparation {
    QString inputPath;
    QString sourceLink;
    QString outputFolder; // the folder the converter is told to write into
    QString outputLink;
    QString ext;
    ConvertSourceInfo info;
    std::shared_ptr<PresetProfile> preset;
    int presetType = 0;
    QString failure;
};

// Hands a preparation to its task, or cleans up after it when the task has
// gone meanwhile.
struct ConvertPrepareGate {
    std::mutex mutex;
    XConvertTask* task = nullptr;
};

namespace {

// The checks and settings of a start that need no probe: the preset, the
// source file and the output folder. False when the run cannot go on (the
// reason is then in out->failure).
bool prepareOutput(const ConvertPrepareRequest& request, ConvertPreparation* out)
{
    // What a dead run of this task left goes before this run writes anything.
    if (request.leftovers)
        request.leftovers->sweep();
    out->inputPath = request.sourcePath;
    out->outputFolder = request.savePath;
    out->preset = std::make_shared<PresetProfile>();
    out->preset->SetID(request.profileId.toStdWString());
    out->preset->Load(request.profilesDir.toStdWString());
    out->ext = QString::fromStdWString(out->preset->GetExtName());
    out->presetType = out->preset->GetType();

    // Only a regular file is handed on: a pipe or a device would block the
    // probe and the converter for ever.
    struct stat st;
    const QByteArray local = QFile::encodeName(request.sourcePath);
    if (::stat(local.constData(), &st) != 0) {
        out->failure = XConvertTask::tr("The source file cannot be found.");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        out->failure = XConvertTask::tr("The source is not a file that can be converted.");
        return false;
    }
    if (!QDir().mkpath(request.savePath)) {
        out->failure = XConvertTask::tr("The output folder cannot be created.");
        return false;
    }
    if (!QFileInfo(request.savePath).isWritable()) {
        out->failure = XConvertTask::tr("The output folder cannot be written.");
        return false;
    }
    // An output folder with a double quote is reached through a link.
    if (request.savePath.contains(QLatin1Char('"'))) {
        out->outputLink = makeLink(request.linkFolder + QStringLiteral("/outputs"), request.id,
                                   QFileInfo(request.savePath).absoluteFilePath());
        if (!out->outputLink.isEmpty())
            out->outputFolder = out->outputLink;
    }
    return true;
}

// The converter's command line of a sound preset takes nothing from the
// probe (no picture sizes, and the converter opens the source by itself as
// the probe's plain reader does): such a run starts before the probe ends.
bool startsBeforeProbe(const ConvertPrepareRequest& request, const ConvertPreparation& prepared)
{
    return prepared.presetType == 2 && !request.sourcePath.contains(QLatin1Char('"'));
}

// Probes the source.
void probeInput(const ConvertPrepareRequest& request, ConvertPreparation* out)
{
    // The converter's command line cannot carry a double quote, and a source
    // whose length the probe cannot find may still be read under a plain
    // name: such a source is given to the probe and the converter through a
    // link named after the task. The user's own file is never renamed.
    if (!request.sourcePath.contains(QLatin1Char('"')))
        out->info = probeSource(request.sourcePath);
    if (out->info.duration == 0) {
        const QString suffix = fileSuffix(QFileInfo(request.sourcePath).fileName());
        const QString name = FileNameFitter::fit(request.id, suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
        out->sourceLink = makeLink(request.linkFolder + QStringLiteral("/sources"), name,
                                   QFileInfo(request.sourcePath).absoluteFilePath());
        if (!out->sourceLink.isEmpty()) {
            out->inputPath = out->sourceLink;
            out->info = probeSource(out->inputPath);
        }
    }
    if (out->info.readable && !out->info.hasAudio && out->presetType == 2)
        out->failure = XConvertTask::tr("The source has no sound, and the preset makes a sound file.");
}

// Hands a result of the preparation thread to its task on the task's thread;
// false when the task has gone.
template <typename Call>
bool deliver(const std::shared_ptr<ConvertPrepareGate>& gate, Call call)
{
    std::lock_guard<std::mutex> lock(gate->mutex);
    XConvertTask* task = gate->task;
    if (!task)
        return false;
    QMetaObject::invokeMethod(task, [task, call] { call(task); }, Qt::QueuedConnection);
    return true;
}

void removeLinksOf(const ConvertPreparation& prepared)
{
    if (!prepared.sourceLink.isEmpty())
        QFile::remove(prepared.sourceLink);
    if (!prepared.outputLink.isEmpty())
        QFile::remove(prepared.outputLink);
}

// Where the links to sources and output folders are made: the program's
// temporary folder.
QString linkFolder()
{
    const QString folder = XPref_General::instance()->tempPath();
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

// The output size shown until the run ends.
qint64 estimatedSize(const PresetProfile& preset, const ConvertSourceInfo& info)
{
    return preset.CalcAVOutputFileSize(info.duration, info.vbitrate, info.abitrate, info.hasAudio ? 3 : 2);
}

// Containers that cannot be written without a sound track.
bool needsSound(const PresetProfile& preset)
{
    const QString format = QString::fromStdWString(preset.GetFormat()).toLower();
    return format == QLatin1String("psp") || format == QLatin1String("pspext");
}

} // namespace

XConvertTask::XConvertTask()
{
    init();
}

XConvertTask::XConvertTask(const QString& id)
    : XTask(id)
{
    init();
}

XConvertTask::~XConvertTask()
{
    {
        std::lock_guard<std::mutex> lock(m_gate->mutex);
        m_gate->task = nullptr;
    }
    stop();
    removeLinks();
}

void XConvertTask::init()
{
    m_gate = std::make_shared<ConvertPrepareGate>();
    m_gate->task = this;
    m_appDir = QCoreApplication::applicationDirPath();
    m_profilesDir = m_appDir + QStringLiteral("/Profiles");
    m_taskData = std::make_unique<xcTaskData>();
    m_progressTimer.setInterval(PollInterval);
    connect(&m_progressTimer, &QTimer::timeout, this, &XConvertTask::convertProgress);
}

QString XConvertTask::presetExtension() const
{
    if (m_extProfile == profileId() && !m_ext.isEmpty())
        return m_ext;
    PresetProfile preset;
    preset.SetID(profileId().toStdWString());
    preset.Load(m_profilesDir.toStdWString());
    return QString::fromStdWString(preset.GetExtName());
}

void XConvertTask::removeDeadRunLeftovers(const QList<XConvertTask*>& restored)
{
    if (restored.isEmpty())
        return;
    QVector<ConvertLeftovers::Task> tasks;
    tasks.reserve(restored.size());
    for (const XConvertTask* task : restored)
        tasks.append({task->id(), task->savePath(), task->fileName()});
    const auto leftovers = ConvertLeftovers::sweepInBackground(tasks, linkFolder());
    for (XConvertTask* task : restored)
        task->m_leftovers = leftovers;
}

QString XConvertTask::sourcePathOf(const QString& address)
{
    static const QString prefix = QStringLiteral("file:///");
    QString path = QString(address).remove(prefix);
    // "file:///home/a.flv" (a file address) names /home/a.flv just as
    // "file:////home/a.flv" (the prefix before a path) does.
    if (address.startsWith(prefix) && !path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    if (!address.startsWith(prefix) || QFileInfo::exists(path))
        return path;
    // A file address may carry percent-encoded characters.
    const QString decoded = QUrl(address).toLocalFile();
    return !decoded.isEmpty() && QFileInfo::exists(decoded) ? decoded : path;
}

int XConvertTask::start()
{
    if (status() == PAUSED) {
        pause();
        return 0;
    }
    if (status() != WAITING && status() != STOPPED)
        return START_REFUSED;

    setProgress(0);
    setResult(0);
    m_failureReason.clear();
    m_positionUs = 0;
    m_realTimeFactor = 0;
    m_speedClock.invalidate();
    setStatus(CONVERTING);
    // Whoever watches the status may have stopped the run already.
    if (status() != CONVERTING)
        return 0;

    m_job.reset();
    m_probePending = false;
    const quint64 run = ++m_run;
    removeLinks();
    ConvertPrepareRequest request;
    request.id = id();
    request.sourcePath = sourcePathOf(url());
    request.savePath = savePath();
    request.profileId = profileId();
    request.profilesDir = m_profilesDir;
    request.linkFolder = linkFolder();
    request.leftovers = m_leftovers;
    m_inputPath = request.sourcePath;

    // The probe may wait on a slow disk or a network path; the thread is
    // left to end by itself, and its result is dropped when the task has
    // gone or started another run meanwhile.
    std::thread([gate = m_gate, request, run] {
        ConvertPreparation prepared;
        const bool ready = prepareOutput(request, &prepared);
        if (ready && startsBeforeProbe(request, prepared)) {
            // The task gets its own copy of the preset to change.
            ConvertPreparation early = prepared;
            early.preset = std::make_shared<PresetProfile>();
            early.preset->CopyFrom(*prepared.preset);
            deliver(gate, [run, early](XConvertTask* task) { task->startBeforeProbe(run, early); });
        }
        // The probe runs below the window's thread, which must stay
        // responsive meanwhile.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kPrepareNice);
        if (ready)
            probeInput(request, &prepared);
        if (!deliver(gate, [run, prepared](XConvertTask* task) { task->onPrepared(run, prepared); }))
            removeLinksOf(prepared);
    }).detach();
    return 0;
}

void XConvertTask::takePreparation(const ConvertPreparation& prepared)
{
    m_inputPath = prepared.inputPath;
    m_sourceLink = prepared.sourceLink;
    m_outputLink = prepared.outputLink;
    m_extProfile = profileId();
    m_ext = prepared.ext;
    m_tempOutputPath = savePath() + QLatin1Char('/') + FileNameFitter::fit(id(), QLatin1Char('.') + prepared.ext);
    m_presetType = prepared.presetType;
    m_presetCutsSource = prepared.preset->GetDuration() > 0 || prepared.preset->GetStartTime() > 0;
}

void XConvertTask::startBeforeProbe(quint64 run, const ConvertPreparation& prepared)
{
    // A stale start leaves its links to the probe's result, which removes them.
    if (run != m_run || (status() != CONVERTING && status() != PAUSED))
        return;
    takePreparation(prepared);
    // Opened as the converter opens it by itself; the probe confirms it.
    ConvertSourceInfo assumed;
    assumed.readable = true;
    assumed.hasAudio = true;
    m_probePending = true;
    startJob(prepared, assumed);
}

void XConvertTask::onPrepared(quint64 run, const ConvertPreparation& prepared)
{
    if (run != m_run || (status() != CONVERTING && status() != PAUSED)) {
        removeLinksOf(prepared);
        return;
    }
    const bool startedBefore = m_probePending;
    const QString startedInput = m_inputPath;
    m_probePending = false;
    takePreparation(prepared);
    m_sourceDuration = prepared.info.duration;
    setDuration(static_cast<int>(prepared.info.duration / 1000 / 1000));
    if (!prepared.failure.isEmpty()) {
        dropJob();
        failRun(prepared.failure);
        emit runStarted();
        return;
    }
    // A run started before the probe goes on when the probe opened the
    // source with the plain reader, as the converter does by itself (a link
    // the probe needed leads to the same file). Otherwise the converter has
    // most likely failed to open it already, and the run starts again the
    // way the probe found.
    const ConvertSourceInfo& info = prepared.info;
    if (startedBefore && (!info.readable || !info.openType.isEmpty()))
        dropJob();
    if (m_job) {
        m_inputPath = startedInput;
        setFileSize(estimatedSize(*prepared.preset, info));
        emit runStarted();
        // The end of a run that ended while the probe went on, told as any
        // end is: after the start.
        QMetaObject::invokeMethod(this, &XConvertTask::convertProgress, Qt::QueuedConnection);
        return;
    }
    startJob(prepared, info);
    emit runStarted();
}

void XConvertTask::dropJob()
{
    if (!m_job)
        return;
    m_job->stop(true);
    m_job.reset();
}

void XConvertTask::startJob(const ConvertPreparation& prepared, const ConvertSourceInfo& info)
{
    PresetProfile& preset = *prepared.preset;
    const bool silentSound = !info.hasAudio && info.hasVideo && needsSound(preset);
    if (!info.hasAudio && !silentSound)
        preset.SetItemValue(L"an", L"true");
    setFileSize(estimatedSize(preset, info));

    m_job = std::make_unique<xcVideoConvertTask>();
    xcVideoConvertTask::setConverterFolder(m_appDir.toStdWString());
    m_job->setPreset(preset);
    xcClip clip;
    clip.source = m_inputPath.toStdWString();
    clip.width = info.width;
    clip.height = info.height;
    clip.aspect = info.aspect;
    clip.frameRate = info.frameRate;
    clip.length = info.duration;
    // The probe has found how the source opens: no trial run is needed.
    clip.openType = info.openType.toStdWString();
    clip.openTypeKnown = info.readable;
    clip.silentSound = silentSound;
    m_job->addClip(clip);
    m_job->setOutputFolder(prepared.outputFolder.toStdWString());
    m_job->setOutputName(QFileInfo(m_tempOutputPath).fileName().toStdWString());
    m_job->setTaskData(m_taskData.get());
    // The end is seen at once, not at the next poll.
    m_job->setEndNotifier([this] { QMetaObject::invokeMethod(this, &XConvertTask::convertProgress, Qt::QueuedConnection); });

    qCDebug(lcConvertTask) << "start:" << id() << m_inputPath << "->" << m_tempOutputPath;
    m_job->start();
    // Paused while the source was probed (or before a run that starts again).
    if (status() == PAUSED)
        m_job->pause();
    m_job->setPriority(priorityClassFor(XPref_Task::instance()->convertPriorLevel()));
    m_progressTimer.start();
}

QString XConvertTask::failReasonText() const
{
    return m_failureReason.isEmpty() ? XTask::failReasonText() : m_failureReason;
}

void XConvertTask::failRun(const QString& reason)
{
    qCDebug(lcConvertTask) << "failed:" << id() << reason;
    m_failureReason = reason;
    m_progressTimer.stop();
    setResult(RESULT_FAILED);
    finishOutput();
    setProgress(0);
    setStatus(STOPPED);
}

int XConvertTask::pause()
{
    // Only a run pauses: a waiting task keeps the job of its last run, which
    // has ended and must not be taken for a paused one.
    if (status() != CONVERTING && status() != PAUSED)
        return -1;
    if (!m_job) {
        // Still probing: the job starts paused.
        setStatus(status() == CONVERTING ? PAUSED : CONVERTING);
        return -1;
    }
    if (m_job->state() != xcVideoConvertTask::STATE_PAUSED) {
        setStatus(PAUSED);
        m_job->pause();
    } else {
        m_job->resume();
        setStatus(CONVERTING);
    }
    return -1;
}

int XConvertTask::stop()
{
    if (status() == STOPPED)
        return 0;
    // A run that has ended on its own before the poll saw it keeps its
    // outcome: its output is complete (or it failed), not interrupted.
    const bool running = status() == CONVERTING || status() == PAUSED;
    if (running && m_job && !m_probePending && m_job->state() >= xcVideoConvertTask::STATE_FINISHED) {
        convertProgress();
        return 0;
    }
    ++m_run; // a probe still under way is dropped
    m_probePending = false;
    m_progressTimer.stop();
    if (m_job) {
        m_job->stop(true);
        m_job.reset();
    }
    setProgress(0);
    finishOutput();
    setStatus(STOPPED);
    return 0;
}

void XConvertTask::convertProgress()
{
    if (!m_job)
        return;
    measureSpeed(m_job->currentTime());
    setProgress(nextProgress(progress(), m_job->currentTime(), m_sourceDuration));

    const int state = m_job->state();
    if (state < xcVideoConvertTask::STATE_STOPPED)
        return;
    if (status() != CONVERTING && status() != PAUSED)
        return; // an end already handled
    // The end of a run that started before the probe is judged with the
    // probe's findings (a source without sound, the source's length).
    if (m_probePending)
        return;
    if (state >= xcVideoConvertTask::STATE_FAILED_NO_COMMAND) {
        qCDebug(lcConvertTask) << "failed:" << id() << "state" << state
                               << QString::fromStdWString(m_taskData->firstMessage(xcTaskData::KIND_ERROR));
        failRun(failureFromMessages());
        return;
    }
    if (state == xcVideoConvertTask::STATE_FINISHED) {
        const QString damage = damageReason();
        if (!damage.isEmpty()) {
            failRun(damage);
            return;
        }
        setResult(1);
        finishOutput();
        setFileSize(QFileInfo(fileName()).size());
    }
    m_progressTimer.stop();
    setProgress(0);
    setStatus(STOPPED);
}

QString XConvertTask::failureFromMessages() const
{
    const std::vector<xcTaskData::Message> messages = m_taskData->messages();
    if (anyMessageHas(messages, "No space left on device") || anyMessageHas(messages, "Disk quota exceeded"))
        return tr("The disk is full.");
    if (anyMessageHas(messages, "Read-only file system"))
        return tr("The output folder cannot be written.");
    if (anyMessageHas(messages, "need one video and one audio stream")
        || anyMessageHas(messages, "does not contain any stream"))
        return tr("The source has no sound, and the preset needs it.");
    if (anyMessageHas(messages, "Decoder (codec") || anyMessageHas(messages, "Unsupported codec")
        || anyMessageHas(messages, "Could not find codec parameters"))
        return tr("The source uses a codec that cannot be converted.");
    if (anyMessageHas(messages, "partial file") || anyMessageHas(messages, "corrupt input packet")
        || anyMessageHas(messages, "moov atom not found") || anyMessageHas(messages, "Invalid data found"))
        return tr("The source file is damaged or is not a video.");
    if (anyMessageHas(messages, "Permission denied"))
        return tr("The output folder cannot be written.");
    const QString first = QString::fromStdWString(m_taskData->firstMessage(xcTaskData::KIND_ERROR));
    if (!first.isEmpty())
        return tr("The converter reported: %1").arg(first);
    return tr("The converter could not be run.");
}

QString XConvertTask::damageReason() const
{
    if (anyMessageHas(m_taskData->messages(), "partial file")
        || anyMessageHas(m_taskData->messages(), "corrupt input packet"))
        return tr("The source file is damaged or incomplete.");
    // A source that ends early (cut off, index still there) converts without
    // an error to a shorter output.
    if (m_presetType == 3 || m_presetCutsSource || m_sourceDuration <= 0 || !m_job)
        return QString();
    const qint64 reached = m_job->currentTime();
    const qint64 missing = m_sourceDuration - reached;
    if (reached < m_sourceDuration * 9 / 10 && missing > 1000000)
        return tr("The source file is damaged or incomplete: the conversion ended at %1 of %2.")
            .arg(clockText(reached), clockText(m_sourceDuration));
    return QString();
}

// The media time gained since the last poll over the wall time passed; a
// paused run measures nothing and starts a new interval when it goes on.
void XConvertTask::measureSpeed(qint64 positionUs)
{
    if (status() != CONVERTING) {
        m_speedClock.invalidate();
        return;
    }
    if (!m_speedClock.isValid() || positionUs < m_positionUs) {
        m_speedClock.start();
        m_positionUs = positionUs;
        return;
    }
    const qint64 elapsedMs = m_speedClock.restart();
    if (elapsedMs <= 0)
        return;
    const double sample = double(positionUs - m_positionUs) / 1000.0 / double(elapsedMs);
    m_positionUs = positionUs;
    m_realTimeFactor = m_realTimeFactor > 0 ? 0.7 * m_realTimeFactor + 0.3 * sample : sample;
}

int XConvertTask::nextProgress(int current, qint64 positionUs, qint64 durationUs)
{
    double value = 0;
    if (durationUs > 0 && positionUs > 0) {
        const qint64 position = std::min(positionUs, std::numeric_limits<qint64>::max() / 100);
        value = static_cast<double>(static_cast<quint64>(position * 100 / durationUs));
    }
    value = std::min(value, static_cast<double>(std::numeric_limits<int>::max()));
    if (value - current > 0.9)
        return static_cast<int>(value);
    return current;
}

// Puts the converter's output under its final name. An earlier output at that
// name is replaced only by the output of a finished run, or when there is no
// earlier file: a stopped or failed run never costs the user a good file.
void XConvertTask::finishOutput()
{
    removeLinks();
    if (m_tempOutputPath.isEmpty())
        return;
    const QString temp = m_tempOutputPath;
    m_tempOutputPath.clear();
    if (!QFileInfo(temp).isFile()) {
        if (result() > 0)
            finishPictures(temp);
        return;
    }

    const QString ext = presetExtension();
    QString target = fileName();
    if (target.isEmpty() || fileSuffix(target) != ext)
        target = uniqueOutputPath();
    if (pathTaken(target)) {
        if (result() <= 0) {
            qCDebug(lcConvertTask) << "keep:" << target << "remove partial" << temp;
            QFile::remove(temp);
            finishThumbnail(temp, QString());
            return;
        }
        QFile::remove(target);
    }
    if (!QFile::rename(temp, target)) {
        qCWarning(lcConvertTask) << "cannot rename" << temp << "to" << target;
        target = temp;
    }
    finishThumbnail(temp, result() > 0 ? target : QString());
    setFileName(target);
}

// The PSP picture beside the temporary output takes the final output's name,
// so that the player pairs them; without a good output it is removed.
void XConvertTask::finishThumbnail(const QString& temp, const QString& target)
{
    const QFileInfo tempInfo(temp);
    const QString picture = tempInfo.path() + QLatin1Char('/') + tempInfo.completeBaseName() + QStringLiteral(".THM");
    if (!QFileInfo(picture).isFile())
        return;
    if (target.isEmpty() || target == temp) {
        if (target.isEmpty())
            QFile::remove(picture);
        return;
    }
    const QFileInfo targetInfo(target);
    const QString named = targetInfo.path() + QLatin1Char('/') + targetInfo.completeBaseName() + QStringLiteral(".THM");
    QFile::remove(named);
    if (!QFile::rename(picture, named))
        qCWarning(lcConvertTask) << "cannot rename" << picture << "to" << named;
}

// A picture preset writes numbered pictures, "<id>_001.jpg" and so on, beside
// the temporary name; they take the title as their name, with "-n" added to
// it until no picture of the run would replace an existing file.
void XConvertTask::finishPictures(const QString& temp)
{
    const QFileInfo tempInfo(temp);
    const QString ext = tempInfo.suffix();
    const QDir folder = tempInfo.dir();
    const QRegularExpression numbered(QStringLiteral("^%1_(\\d+)\\.%2$")
                                          .arg(QRegularExpression::escape(id()), QRegularExpression::escape(ext)));
    QStringList numbers;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch match = numbered.match(name);
        if (match.hasMatch())
            numbers << match.captured(1);
    }
    if (numbers.isEmpty())
        return;

    if (title().isEmpty())
        setTitle(QStringLiteral("convert"));
    QString base = cleanFileName(title());
    if (base.isEmpty())
        base = id();
    const auto nameOf = [&](const QString& stem, const QString& number) {
        return folder.filePath(FileNameFitter::fit(stem, QLatin1Char('_') + number + QLatin1Char('.') + ext));
    };
    QString stem = base;
    for (int n = 1;; ++n) {
        const bool free = std::none_of(numbers.cbegin(), numbers.cend(),
                                       [&](const QString& number) { return pathTaken(nameOf(stem, number)); });
        if (free)
            break;
        stem = base + QStringLiteral("-%1").arg(n);
    }
    QString first;
    for (const QString& number : numbers) {
        const QString target = nameOf(stem, number);
        const QString source = folder.filePath(id() + QLatin1Char('_') + number + QLatin1Char('.') + ext);
        const QString kept = QFile::rename(source, target) ? target : source;
        if (first.isEmpty())
            first = kept;
    }
    setFileName(first);
}

QString XConvertTask::uniqueOutputPath()
{
    const QString ext = presetExtension();
    if (title().isEmpty())
        setTitle(QStringLiteral("convert"));
    QString base = cleanFileName(title());
    if (base.isEmpty())
        base = id();
    const QString folder = savePath();
    QDir().mkpath(folder);

    const QString dotExt = QLatin1Char('.') + ext;
    QString candidate = folder + QLatin1Char('/') + FileNameFitter::fit(base, dotExt);
    for (int n = 1; pathTaken(candidate); ++n)
        candidate = folder + QLatin1Char('/') + FileNameFitter::fit(base, QStringLiteral("-%1").arg(n) + dotExt);
    return candidate;
}

void XConvertTask::removeLinks()
{
    for (QString* link : {&m_sourceLink, &m_outputLink}) {
        if (!link->isEmpty())
            QFile::remove(*link);
        link->clear();
    }
}
