#include "xconverttask.h"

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

Q_LOGGING_CATEGORY(lcConvertTask, "tavrio.conversion.task")

namespace {

// What the task reads of a probe.
struct SourceInfo {
    qint64 duration = 0; // microseconds
    bool hasAudio = false;
    int width = 0;
    int height = 0;
    double aspect = 1.0;
    int vbitrate = 0;
    int abitrate = 0;
};

SourceInfo probeSource(const QString& path)
{
    SourceInfo info;
    MediaProbe probe;
    if (probe.probe(path.toStdWString()) == MediaProbe::RESULT_FAILED)
        return info;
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
    info.vbitrate = text(L"vbitrate").toInt();
    info.abitrate = text(L"abitrate").toInt();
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
    stop();
    removeSourceLink();
}

void XConvertTask::init()
{
    m_appDir = QCoreApplication::applicationDirPath();
    m_profilesDir = m_appDir + QStringLiteral("/Profiles");
    m_taskData = std::make_unique<xcTaskData>();
    m_progressTimer.setInterval(PollInterval);
    connect(&m_progressTimer, &QTimer::timeout, this, &XConvertTask::convertProgress);
}

QString XConvertTask::presetExtension() const
{
    PresetProfile preset;
    preset.SetID(profileId().toStdWString());
    preset.Load(m_profilesDir.toStdWString());
    return QString::fromStdWString(preset.GetExtName());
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
    m_positionUs = 0;
    m_realTimeFactor = 0;
    m_speedClock.invalidate();
    setStatus(CONVERTING);
    // Whoever watches the status may have stopped the run already.
    if (status() != CONVERTING)
        return 0;

    const QString sourcePath = sourcePathOf(url());
    m_inputPath = sourcePath;
    const QString ext = presetExtension();
    m_tempOutputPath = savePath() + QLatin1Char('/') + FileNameFitter::fit(id(), QLatin1Char('.') + ext);

    // The converter's command line cannot carry a double quote, and a source
    // whose length the probe cannot find may still be read under a plain
    // name: such a source is given to the probe and the converter through a
    // link named after the task. The user's own file is never renamed.
    removeSourceLink();
    SourceInfo info;
    if (!sourcePath.contains(QLatin1Char('"')))
        info = probeSource(m_inputPath);
    if (info.duration == 0 && makeSourceLink(sourcePath)) {
        m_inputPath = m_sourceLink;
        info = probeSource(m_inputPath);
    }

    m_sourceDuration = info.duration;
    setDuration(static_cast<int>(info.duration / 1000 / 1000));

    m_job = std::make_unique<xcVideoConvertTask>();

    PresetProfile preset;
    preset.SetID(profileId().toStdWString());
    preset.Load(m_profilesDir.toStdWString());
    if (!info.hasAudio)
        preset.SetItemValue(L"an", L"true");
    setFileSize(preset.CalcAVOutputFileSize(info.duration, info.vbitrate, info.abitrate, info.hasAudio ? 3 : 2));

    xcVideoConvertTask::setConverterFolder(m_appDir.toStdWString());
    m_job->setPreset(preset);
    xcClip clip;
    clip.source = m_inputPath.toStdWString();
    clip.width = info.width;
    clip.height = info.height;
    clip.aspect = info.aspect;
    m_job->addClip(clip);
    m_job->setOutputFolder(savePath().toStdWString());
    QDir().mkpath(savePath());
    m_job->setOutputName(QFileInfo(m_tempOutputPath).fileName().toStdWString());
    m_job->setTaskData(m_taskData.get());

    qCDebug(lcConvertTask) << "start:" << id() << m_inputPath << "->" << m_tempOutputPath;
    m_job->start();
    m_job->setPriority(priorityClassFor(XPref_Task::instance()->convertPriorLevel()));

    m_progressTimer.start();
    return 0;
}

int XConvertTask::pause()
{
    // Only a run pauses: a waiting task keeps the job of its last run, which
    // has ended and must not be taken for a paused one.
    if (!m_job || (status() != CONVERTING && status() != PAUSED))
        return -1;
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
    if (running && m_job && m_job->state() >= xcVideoConvertTask::STATE_FINISHED) {
        convertProgress();
        return 0;
    }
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
    if (state >= xcVideoConvertTask::STATE_FAILED_NO_COMMAND) {
        qCDebug(lcConvertTask) << "failed:" << id() << "state" << state
                               << QString::fromStdWString(m_taskData->firstMessage(xcTaskData::KIND_ERROR));
        setResult(RESULT_FAILED);
        finishOutput();
    } else if (state == xcVideoConvertTask::STATE_FINISHED) {
        setResult(1);
        finishOutput();
        setFileSize(QFileInfo(fileName()).size());
    }
    m_progressTimer.stop();
    setProgress(0);
    setStatus(STOPPED);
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
    removeSourceLink();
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
            return;
        }
        QFile::remove(target);
    }
    if (!QFile::rename(temp, target)) {
        qCWarning(lcConvertTask) << "cannot rename" << temp << "to" << target;
        target = temp;
    }
    setFileName(target);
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

// The folder of source links: the program's temporary folder when one is set.
QString XConvertTask::sourceLinkFolder()
{
    QString folder = XPref_General::instance()->tempPath();
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/sources");
}

bool XConvertTask::makeSourceLink(const QString& sourcePath)
{
    const QFileInfo source(sourcePath);
    if (!source.isFile())
        return false;
    const QString folder = sourceLinkFolder();
    if (!QDir().mkpath(folder))
        return false;
    const QString suffix = fileSuffix(source.fileName());
    const QString link = folder + QLatin1Char('/')
                         + FileNameFitter::fit(id(), suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    if (link.contains(QLatin1Char('"')))
        return false;
    QFile::remove(link);
    if (!QFile::link(source.absoluteFilePath(), link)) {
        qCWarning(lcConvertTask) << "cannot link" << sourcePath << "as" << link;
        return false;
    }
    m_sourceLink = link;
    return true;
}

void XConvertTask::removeSourceLink()
{
    if (m_sourceLink.isEmpty())
        return;
    QFile::remove(m_sourceLink);
    m_sourceLink.clear();
}
