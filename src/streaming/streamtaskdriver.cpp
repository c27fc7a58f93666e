/*
 * Drives one StreamDownload for one XTask: start builds the download, hands it the stored state
 * for a resume and wires its signals, which then write file name, size, progress, duration, state
 * and result into the task. Starting again destroys the previous download first. stop stores the
 * state of an interrupted download, while a live one is told to finish recording instead.
 */
#include "streamtaskdriver.h"

#include "streamdownload.h"
#include "xpref_videowebsite.h"
#include "xtask.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

StreamTaskDriver::StreamTaskDriver(XTask* task, const SegmentRequest::Sender& sender, QObject* parent)
    : QObject(parent)
    , m_task(task)
    , m_sender(sender)
{
}

StreamTaskDriver::~StreamTaskDriver() = default;

bool StreamTaskDriver::isStreamAddress(const QString& address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    const QString path = url.path().toLower();
    return path.endsWith(QLatin1String(".m3u8")) || path.endsWith(QLatin1String(".m3u"))
        || path.endsWith(QLatin1String(".mpd"));
}

bool StreamTaskDriver::isStreamContentType(const QString& contentType)
{
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return type == QLatin1String("application/vnd.apple.mpegurl") || type == QLatin1String("application/x-mpegurl")
        || type == QLatin1String("audio/mpegurl") || type == QLatin1String("audio/x-mpegurl")
        || type == QLatin1String("application/dash+xml");
}

void StreamTaskDriver::removeWorkFiles(const QString& fileName)
{
    StreamDownload::removeWorkFiles(fileName);
}

int StreamTaskDriver::resultOf(const StreamError& error)
{
    // Codes without a case, and any value outside the enum, end up as the network result -998.
    switch (error.code()) {
    case StreamError::None:
        return 0;
    case StreamError::Protected:
        return -990;
    case StreamError::Malformed:
    case StreamError::Unsupported:
    case StreamError::NoMedia:
        return -991;
    case StreamError::Join:
        return -992;
    case StreamError::Disk:
        return -995;
    case StreamError::Network:
    case StreamError::Redirects:
        return -998;
    }
    return -998;
}

void StreamTaskDriver::start(const QString& manifestUrl)
{
    // Resetting first also drops the old download's connections, so it cannot report into the task
    // during the new run.
    m_download.reset(); // an earlier run's requests end here
    m_error = StreamError();
    XTask* task = m_task;
    // The task's title is the base of the file name, so an empty one is set to "download" before a
    // unique path is asked for.
    auto namer = [task](const QString& ext) {
        if (task->title().isEmpty())
            task->setTitle(QStringLiteral("download"));
        return task->uniqueFilePath(ext);
    };
    m_download = std::make_unique<StreamDownload>(m_sender, namer);
    m_download->setQuality(XPref_VideoWebSite::instance()->streamQuality());
    m_download->setSpeedLimit(m_speedLimit);
    // A resume needs the earlier output file; an unreadable stored state arrives as an empty one.
    if (!task->fileName().isEmpty()) {
        StreamState state;
        StreamState::fromText(task->streamState(), &state);
        m_download->setResume(task->fileName(), state);
    }
    // The signals are connected before start so that any sent during start reaches the task.
    connect(m_download.get(), &StreamDownload::planned, this, &StreamTaskDriver::onPlanned);
    connect(m_download.get(), &StreamDownload::progressed, this, &StreamTaskDriver::onProgressed);
    connect(m_download.get(), &StreamDownload::outputPathChanged, task, &XTask::setFileName);
    connect(m_download.get(), &StreamDownload::finished, this, &StreamTaskDriver::onFinished);
    connect(m_download.get(), &StreamDownload::failed, this, &StreamTaskDriver::onFailed);
    task->setStatus(XTask::DOWNLOADING);
    task->setProgress(0);
    m_download->start(QUrl(manifestUrl));
}

void StreamTaskDriver::stop()
{
    // A download that has ended keeps its outcome (and a finished one no state).
    if (!m_download || !m_download->isRunning())
        return;
    if (m_download->isLive()) {
        // The recording ends: what has arrived becomes the file.
        m_download->finishRecording();
        return;
    }
    // After stopping, the state is stored so that a later start resumes with the missing segments;
    // an empty state leaves the stored one as it is.
    m_download->stop();
    if (!m_download->state().isEmpty())
        m_task->setStreamState(m_download->state().toText());
}

void StreamTaskDriver::setSpeedLimit(int bytesPerMs)
{
    m_speedLimit = bytesPerMs;
    if (m_download)
        m_download->setSpeedLimit(bytesPerMs);
}

int StreamTaskDriver::speed() const
{
    return m_download && m_download->isRunning() ? m_download->speed() : 0;
}

bool StreamTaskDriver::isRecording() const
{
    return m_download && m_download->isLive() && m_download->isRunning();
}

void StreamTaskDriver::onPlanned(bool live, double seconds)
{
    // Seconds are rounded to the nearest whole, 12.6 giving 13; a duration the task already has is
    // kept, and a live playlist gets progress -1 instead.
    if (!live && seconds > 0 && m_task->duration() <= 0)
        m_task->setDuration(int(seconds + 0.5));
    if (live)
        m_task->setProgress(-1);
}

void StreamTaskDriver::onProgressed()
{
    // The state is stored on every progress, so that a restart after an abrupt end resumes from
    // the last report.
    m_task->setStreamState(m_download->state().toText());
    m_task->setFileSize(m_download->bytesDone());
    m_task->setProgress(m_download->progress());
}

void StreamTaskDriver::onFinished()
{
    const QString path = m_download->outputPath();
    const bool live = m_download->isLive();
    // A finished download clears the state, so a later start does not resume it; a live
    // recording's duration is reset to 0.
    m_task->setStreamState(QString());
    m_task->setFileName(path);
    m_task->setFileSize(QFileInfo(path).size());
    if (live)
        m_task->setDuration(0);
    m_task->setProgress(100);
    m_task->setResult(1);
    m_task->setStatus(XTask::STOPPED);
}

void StreamTaskDriver::onFailed(const StreamError& error)
{
    m_error = error;
    // The state is kept on failure so that a restart can pick up the done segments.
    const StreamState state = m_download->state();
    if (!state.isEmpty())
        m_task->setStreamState(state.toText());
    m_task->setResult(resultOf(error));
    m_task->setStatus(XTask::STOPPED);
}
