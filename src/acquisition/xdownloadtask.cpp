#include "xdownloadtask.h"

#include "contentrange.h"
#include "networkaccessmanager.h"
#include "sitecatalogue.h"
#include "streamtaskdriver.h"
#include "xpref_general.h"
#include "xpref_task.h"
#include "xurlcapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

Q_LOGGING_CATEGORY(lcDownload, "tavrio.download")

namespace {

// Largest single read of the unlimited path; bounds the copy buffer.
constexpr qint64 MaxChunk = 4 * 1024 * 1024;

qint64 wholeBlocks(qint64 bytes, int blockSize)
{
    return bytes - bytes % blockSize;
}

// The head of a network-layer answer, as the worker-thread road reads it.
HttpAnswerHead headOf(const QNetworkReply& reply)
{
    QList<HttpAnswerHead::Field> fields;
    for (const QNetworkReply::RawHeaderPair& pair : reply.rawHeaderPairs())
        fields.append(HttpAnswerHead::Field(pair.first, pair.second));
    return HttpAnswerHead::fromFields(reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), fields);
}

// The proxy the program's network access manager uses for `url`.
QNetworkProxy proxyFor(QNetworkAccessManager* manager, const QUrl& url)
{
    const QNetworkProxyQuery query(url);
    QNetworkProxy proxy = manager->proxy();
    if (QNetworkProxyFactory* factory = manager->proxyFactory())
        proxy = factory->queryProxy(query).value(0, QNetworkProxy(QNetworkProxy::NoProxy));
    if (proxy.type() == QNetworkProxy::DefaultProxy)
        proxy = QNetworkProxyFactory::proxyForQuery(query).value(0, QNetworkProxy(QNetworkProxy::NoProxy));
    return proxy;
}

// The Cookie field the network layer would send to `url`.
QByteArray cookieField(QNetworkAccessManager* manager, const QUrl& url)
{
    QNetworkCookieJar* jar = manager->cookieJar();
    QByteArray field;
    if (!jar)
        return field;
    for (const QNetworkCookie& cookie : jar->cookiesForUrl(url)) {
        if (!field.isEmpty())
            field += "; ";
        field += cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    return field;
}

// True when the folder of `path` exists and can be written.
bool folderWritable(const QString& path)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    return folder.isDir() && folder.isWritable();
}

} // namespace

XDownloadTask::XDownloadTask()
{
    init();
}

XDownloadTask::XDownloadTask(const QString& id)
    : XTask(id)
{
    init();
}

void XDownloadTask::init()
{
    m_reReadTimer.setSingleShot(true);
    m_reReadTimer.setInterval(ReReadMs);
    connect(&m_reReadTimer, &QTimer::timeout, this, &XDownloadTask::downloadTimeOut);
    m_noDataTimer.setSingleShot(true);
    m_noDataTimer.setInterval(NoDataTimeoutMs);
    connect(&m_noDataTimer, &QTimer::timeout, this, &XDownloadTask::noDataTimeOut);
    m_progressTimer.setInterval(ProgressMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &XDownloadTask::directProgress);
}

XDownloadTask::~XDownloadTask()
{
    // The capture must never keep a task that no longer exists; the replies
    // must not call back into a half-destroyed object.
    if (status() == CAPTURING)
        XUrlCapture::instance()->removeTask(this);
    m_reReadTimer.stop();
    m_noDataTimer.stop();
    releaseReply();
    releaseThumbReply();
    m_file.close();
    m_thumbFile.close();
}

void XDownloadTask::removeFiles()
{
    m_stream.reset(); // nothing more is written into the work folder
    StreamTaskDriver::removeWorkFiles(fileName());
    if (!profileId().isEmpty()) {
        if (!fileName().isEmpty())
            QFile::remove(fileName());
        clearFileNameQuietly();
    }
    if (!m_thumbTempName.isEmpty())
        QFile::remove(m_thumbTempName);
    if (!thumbFileName().isEmpty())
        QFile::remove(thumbFileName());
    m_thumbTempName.clear();
    clearThumbFileNameQuietly();
    setFileSize(0);
}

int XDownloadTask::start()
{
    if (status() == PAUSED)
        return resumeTransfer();
    if (status() != WAITING && status() != STOPPED)
        return -1000;
    m_pausedStreamUrl.clear();
    m_bytesDone = 0;
    m_streamUrl.clear();
    if (result() > 0)
        setFileName(QString());
    setProgress(0);
    // A stream address taken from the mini browser can expire: after an
    // outcome the page it came from is captured afresh.
    if (result() != 0 && !srcUrl().isEmpty())
        replaceUrlQuietly(srcUrl());
    setResult(0);
    setFailReason(NO_REASON);
    m_retries = 0;
    m_expected = 0;
    m_speed = 0;
    m_withoutRange = false;
    m_redirects.reset();
    m_thumbRedirects.reset();
    setStatus(CAPTURING);
    if (!XUrlCapture::instance()->addTask(this)) {
        setResult(-998);
        setStatus(STOPPED);
        return -998;
    }
    return 0;
}

// Pausing ends the transfer at once and keeps the partial file; pausing a
// paused download resumes it, like a start does.
int XDownloadTask::pause()
{
    if (status() == PAUSED)
        return resumeTransfer();
    if (status() != CAPTURING && status() != DOWNLOADING)
        return -1;
    if (status() == CAPTURING)
        XUrlCapture::instance()->removeTask(this);
    m_reReadTimer.stop();
    if (m_reply && m_file.isOpen() && checkAnswer() == Body && readToFile(m_reply->bytesAvailable()) < 0) {
        failWith(-995);
        return -1;
    }
    releaseReply();
    m_file.close();
    m_pausedStreamUrl = m_streamUrl;
    m_streamUrl.clear();
    m_speed = 0;
    setStatus(PAUSED);
    return 0;
}

// Continues a paused download from the end of its partial file: with the
// stream address of the paused transfer when there is one, else through a
// new capture of the page.
int XDownloadTask::resumeTransfer()
{
    const QString stream = m_pausedStreamUrl;
    m_pausedStreamUrl.clear();
    m_retries = 0;
    m_speed = 0;
    setStatus(CAPTURING);
    // Whoever watches the status may have stopped the task already.
    if (status() != CAPTURING)
        return 0;
    if (!stream.isEmpty()) {
        urlCaptured(stream);
        return 0;
    }
    if (!XUrlCapture::instance()->addTask(this)) {
        setResult(-998);
        setStatus(STOPPED);
        return -998;
    }
    return 0;
}

int XDownloadTask::stop()
{
    if (m_stream)
        m_stream->stop();
    const bool running = status() != STOPPED;
    if (running) {
        if (status() == CAPTURING)
            XUrlCapture::instance()->removeTask(this);
        m_speed = 0;
        setStatus(STOPPED);
    }
    m_reReadTimer.stop();
    m_noDataTimer.stop();
    releaseReply();
    // The scheduler stops every task that has ended; a thumbnail still on
    // its way then finishes. Stopping a running task drops it.
    if (running) {
        releaseThumbReply();
        if (m_thumbFile.isOpen())
            thumbnailError(); // an unfinished picture is not kept
        m_thumbnailUrl.clear();
    }
    // A stopped download keeps its partial file closed; the next start
    // resumes from its length.
    m_file.close();
    m_streamUrl.clear();
    m_pausedStreamUrl.clear();
    return 0;
}

void XDownloadTask::setSpeedLimit(int bytesPerMs)
{
    m_speedLimit = bytesPerMs;
    if (m_direct)
        m_direct->setSpeedLimit(bytesPerMs);
    if (m_stream)
        m_stream->setSpeedLimit(bytesPerMs);
}

int XDownloadTask::speed() const
{
    return m_stream ? m_stream->speed() + m_speed : m_speed;
}

QString XDownloadTask::statusText() const
{
    if (status() == DOWNLOADING && m_stream && m_stream->isRecording())
        return QCoreApplication::translate("XTaskModel", "Recording...");
    return XTask::statusText();
}

void XDownloadTask::startStream(const QString& manifestUrl)
{
    if (!m_stream) {
        auto sender = [](const QNetworkRequest& request) {
            NetworkAccessManager* manager = NetworkAccessManager::instance();
            manager->setVideoUrl(request.url().toString());
            QNetworkReply* reply = manager->get(request);
            manager->clearVideoUrl();
            return reply;
        };
        m_stream = std::make_unique<StreamTaskDriver>(this, sender);
        m_stream->setSpeedLimit(m_speedLimit);
    }
    m_streamUrl = manifestUrl; // a second hand-over of the capture changes nothing
    m_stream->start(manifestUrl);
}

void XDownloadTask::urlCaptured(const QString& videoUrl)
{
    if (!m_streamUrl.isEmpty() || status() == STOPPED || status() == PAUSED)
        return;
    // A stored stream state: the stream goes on (its manifest may have an
    // address that does not say what it is).
    if (StreamTaskDriver::isStreamAddress(videoUrl) || !streamState().isEmpty()) {
        startStream(videoUrl);
        return;
    }
    m_redirects.reset();
    sendRequest(videoUrl);
}

// Sends the GET for `url`, resuming the file with a range unless the server's
// ranges proved unusable. Never fetches anything but http and https.
void XDownloadTask::sendRequest(const QString& url)
{
    m_streamUrl = url;
    const QUrl address(url);
    if (!RedirectPolicy::isWebUrl(address)) {
        qCDebug(lcDownload) << "not a web address" << url;
        failWith(-998, REDIRECT_REFUSED);
        return;
    }
    QNetworkRequest request{address};
    // Compressed answers lose their length in the network layer, and the
    // length is what tells a complete transfer from a short one.
    request.setRawHeader("Accept-Encoding", "identity");

    qint64 existing = 0;
    if (!fileName().isEmpty() && !m_withoutRange)
        existing = QFileInfo(fileName()).size();
    m_overlapChecked = true;
    if (existing > 0) {
        // One byte is fetched again: the answer then always carries data, and
        // its first byte, which overwrites the file's last one, must equal it.
        m_resumeOffset = existing - 1;
        QFile current(fileName());
        if (current.open(QIODevice::ReadOnly) && current.seek(m_resumeOffset) && current.getChar(&m_overlapByte))
            m_overlapChecked = false;
        request.setRawHeader("Range", QStringLiteral("bytes=%1-").arg(m_resumeOffset).toLatin1());
    } else {
        m_resumeOffset = 0;
    }
    m_rangeSent = existing > 0;
    m_expected = 0;
    m_expectedEnd = -1;
    m_answer = Unchecked;
    m_wroteThisReply = false;
    m_stalled = false;
    m_head = HttpAnswerHead();
    m_requestUrl = address;

    if (startDirect(address)) {
        setStatus(DOWNLOADING);
        setProgress(0);
        m_noDataTimer.start();
        return;
    }

    NetworkAccessManager* manager = NetworkAccessManager::instance();
    manager->setVideoUrl(m_streamUrl);
    m_reply = manager->get(request);
    manager->clearVideoUrl();
    if (m_reply)
        m_reply->setReadBufferSize(m_speedLimit > 0 ? limitedBufferSize() : unlimitedBufferSize());

    if (!m_reply || m_reply->url().isEmpty()) {
        releaseReply();
        setResult(-998);
        setStatus(STOPPED);
        return;
    }
    setStatus(DOWNLOADING);
    setProgress(0);
    m_clock.start();
    m_window = 0;
    m_lastAvailable = 0;
    m_trend = 0;
    m_noDataTimer.start();
    connect(m_reply, &QNetworkReply::readyRead, this, &XDownloadTask::downloadReadyRead);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &XDownloadTask::error);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &XDownloadTask::downloadProgress);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &XDownloadTask::metaDataChanged);
    connect(m_reply, &QNetworkReply::finished, this, &XDownloadTask::finished);
    if (m_reply->error() != QNetworkReply::NoError) {
        setResult(-998);
        finished();
    }
}

XDownloadTask::Answer XDownloadTask::checkAnswer()
{
    if (m_answer != Unchecked || (!m_reply && !m_direct))
        return m_answer;
    if (m_reply)
        m_head = headOf(*m_reply);
    const int status = m_head.status();
    if (status == 0) {
        // Only HTTP answers are ever taken.
        m_answer = Refused;
        return m_answer;
    }
    const qint64 length = m_head.contentLength();
    m_lengthKnown = length >= 0;
    if (status >= 300 && status < 400 && !m_head.field("Location").isEmpty()) {
        m_answer = Redirect;
    } else if (status == 200) {
        // The server ignored the range: its body is the whole stream.
        m_resumeOffset = 0;
        m_overlapChecked = true;
        m_expectedEnd = length;
        m_answer = Body;
    } else if (status == 206) {
        m_answer = checkPartialAnswer();
    } else if (status == 416 && m_rangeSent) {
        // The file is longer than the stream: it is not this stream's start.
        m_answer = Misfit;
    } else {
        m_answer = Refused;
    }
    if (m_answer == Refused || m_answer == Misfit)
        qCDebug(lcDownload) << "refused answer" << status << m_head.field("Content-Range") << m_streamUrl;
    return m_answer;
}

// A 206 answer is placed in the file only when its Content-Range says where:
// it must start at the requested byte (0 without a range), and its length
// must agree with the Content-Length when there is one.
XDownloadTask::Answer XDownloadTask::checkPartialAnswer()
{
    const ContentRange range = ContentRange::parse(m_head.field("Content-Range"));
    if (!range.isValid() || range.first() != m_resumeOffset)
        return Misfit;
    const qint64 length = m_head.contentLength();
    if (length >= 0 && length != range.length())
        return Misfit;
    m_lengthKnown = true;
    // A range that stops before the end leaves the rest for a resume.
    m_expectedEnd = range.total() >= 0 ? range.total() : range.last() + 1;
    return Body;
}

// The first byte of a resumed answer overwrites the file's last byte; when
// they differ, the server sends another stream than the file holds.
bool XDownloadTask::firstByteFits()
{
    if (m_overlapChecked)
        return true;
    char first = 0;
    if (m_reply->peek(&first, 1) != 1)
        return true; // decided at the next read
    m_overlapChecked = true;
    return first == m_overlapByte;
}

QString XDownloadTask::extensionFromContentType() const
{
    QString type = QString::fromLatin1(m_head.field("Content-Type"));
    type = type.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    const int slash = type.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return QString();
    const QString ext = type.mid(slash + 1);
    const bool plain = !ext.isEmpty() && std::all_of(ext.cbegin(), ext.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
    if (!plain || ext.size() >= 4)
        return QStringLiteral("flv");
    return ext;
}

bool XDownloadTask::openOutput()
{
    if (m_file.isOpen())
        return true;
    if (!nameOutput())
        return false;
    // Never O_APPEND: an append-mode file writes at its end whatever the
    // position, so the re-fetched last byte would be doubled.
    m_file.setFileName(fileName());
    if (!m_file.open(QIODevice::ReadWrite)) {
        setResult(-996);
        if (!folderWritable(fileName()))
            setFailReason(FOLDER_NOT_WRITABLE);
        return false;
    }
    if (m_file.size() < m_resumeOffset || !m_file.resize(m_resumeOffset) || !m_file.seek(m_resumeOffset)) {
        m_file.close();
        setResult(-996);
        return false;
    }
    m_blockSize = XPref_Task::instance()->cacheSize();
    if (m_blockSize <= 0)
        m_blockSize = 4096;
    m_window = 0;
    return true;
}

// Names the output file of the answer (a partial file keeps its name); false
// with the result and its reason when there is no name.
bool XDownloadTask::nameOutput()
{
    if (m_expectedEnd > 0)
        setFileSize(m_expectedEnd);

    QString ext = extensionFromContentType();
    // A partial file keeps its name: the bytes it holds are the beginning of
    // this stream whatever type the server names now.
    const bool resuming = m_resumeOffset > 0;
    const bool newName = fileName().isEmpty() || (!resuming && !ext.isEmpty() && ext != fileSuffix(fileName()));
    if (newName) {
        if (ext.isEmpty())
            ext = QStringLiteral("flv");
        if (title().isEmpty())
            setTitle(QStringLiteral("download"));
        // The name is announced (and so stored) before the file is made or
        // any byte lands in it: a process killed at any moment resumes into
        // this same file.
        setFileName(uniqueFilePath(ext));
    }
    if (fileName().isEmpty()) {
        setResult(-997);
        const QString folder = tempSavePath().isEmpty() ? savePath() : tempSavePath();
        if (!folder.isEmpty() && !QFileInfo(folder).isWritable())
            setFailReason(FOLDER_NOT_WRITABLE);
        return false;
    }
    return true;
}

// A failed write names a full disk as such.
void XDownloadTask::failOnFileError(int code, const QFileDevice& file)
{
    const bool full = file.error() == QFileDevice::ResourceError;
    failWith(code, full ? DISK_FULL : NO_REASON);
}

qint64 XDownloadTask::readToFile(qint64 n)
{
    qint64 done = 0;
    while (done < n) {
        const qint64 chunk = std::min(n - done, MaxChunk);
        if (m_buffer.size() < chunk)
            m_buffer.resize(int(chunk));
        const qint64 got = m_reply->read(m_buffer.data(), chunk);
        if (got <= 0)
            break;
        if (m_file.write(m_buffer.constData(), got) != got)
            return -1;
        m_wroteThisReply = true;
        done += got;
    }
    return done;
}

void XDownloadTask::downloadTimeOut()
{
    if (m_reply)
        downloadReadyRead();
}

void XDownloadTask::downloadReadyRead()
{
    if (!m_reply || status() == STOPPED)
        return;
    if (m_reply->bytesAvailable() > 0)
        m_noDataTimer.start();
    const Answer answer = checkAnswer();
    if (answer == Redirect)
        return; // finished() follows the target
    if (answer == Refused) {
        failWith(-998, HTTP_STATUS, m_head.status());
        return;
    }
    if (answer == Misfit || !firstByteFits()) {
        restartWithoutRange();
        return;
    }
    if (!m_file.isOpen() && answer == Body
        && StreamTaskDriver::isStreamContentType(QString::fromLatin1(m_head.field("Content-Type")))) {
        // A manifest at an address that does not say so.
        const QString manifest = m_streamUrl;
        releaseReply();
        m_streamUrl.clear();
        startStream(manifest);
        return;
    }
    if (!m_file.isOpen() && !openOutput()) {
        failWith(result(), failReason());
        return;
    }

    const qint64 e = m_clock.elapsed();
    qint64 n = 0;
    const qint64 waiting = wholeBlocks(m_reply->bytesAvailable(), m_blockSize);
    if (m_speedLimit <= 0) {
        n = waiting;
        m_window += n;
        if (e > SpeedWindowMs) {
            m_clock.restart();
            m_speed = int(m_window / e);
            m_window = 0;
        }
    } else if (e > SpeedWindowMs) {
        const qint64 allowed = wholeBlocks(qint64(m_speedLimit) * e, m_blockSize);
        n = std::min(allowed, waiting);
        m_window += n;
        if (m_window > 0) {
            m_speed = int(m_window / e);
            m_window = 0;
        }
        if (n > 0)
            m_clock.restart();
    }

    if (n > 0 && readToFile(n) < 0) {
        failOnFileError(-995, m_file);
        return;
    }
    if (m_speedLimit <= 0) {
        setReadBuffer(unlimitedBufferSize());
        // What is left is less than a block: let the network layer go on.
        if (m_reply->bytesAvailable() > 0)
            requestMore();
    } else {
        throttleReadBuffer(n);
    }
}

// A reply with a bounded read buffer is handed new data only once its reader
// has asked for more than the reply holds; reading whole blocks leaves a
// remainder, so the reply is asked past its end without taking anything.
void XDownloadTask::requestMore()
{
    m_reply->peek(m_reply->bytesAvailable() + 1);
}

// Every change of a reply's read buffer is a message to the network thread:
// only real changes are sent.
void XDownloadTask::setReadBuffer(qint64 size)
{
    if (m_reply->readBufferSize() != size)
        m_reply->setReadBufferSize(size);
}

// The read buffer of an unlimited download. Without a bound the network layer
// takes in data faster than the disk is written and memory grows with the
// download; 1 MiB keeps both threads busy and memory flat.
qint64 XDownloadTask::unlimitedBufferSize() const
{
    return std::max(qint64(1024 * 1024), 4 * qint64(m_blockSize));
}

// The read buffer a limited download allows when nothing piles up: two
// measurement windows at the limit. Unlimited, the network layer would take
// in a fast server's whole answer at once, and the limit could not hold.
qint64 XDownloadTask::limitedBufferSize() const
{
    return std::max(qint64(m_speedLimit) * SpeedWindowMs * 2, 4 * qint64(m_blockSize));
}

// Ends the download at once with a failure: the answer is dropped so that
// nothing more of it is read, and the file keeps what it holds.
void XDownloadTask::failWith(int code, FAIL_REASON reason, int httpStatus)
{
    m_reReadTimer.stop();
    m_noDataTimer.stop();
    releaseReply();
    m_file.close();
    m_speed = 0;
    setResult(code);
    setFailReason(reason, httpStatus);
    setStatus(STOPPED);
}

// The server's partial answer does not continue the file (no or a wrong
// Content-Range, a range past the stream, another first byte): nothing of it
// is written. The stream is asked for again without a range and replaces the
// file from byte 0 once it arrives; when even that does not fit, the task
// fails and the partial file stays as it is.
void XDownloadTask::restartWithoutRange()
{
    if (m_withoutRange) {
        failWith(-998, BAD_RANGE);
        return;
    }
    qCDebug(lcDownload) << "the partial answer does not fit; starting again from byte 0" << m_streamUrl;
    m_withoutRange = true;
    m_reReadTimer.stop();
    releaseReply();
    m_file.close();
    const QString again = m_streamUrl;
    m_streamUrl.clear();
    sendRequest(again);
}

// A transfer that ended early (a broken connection, a stall, a short body)
// is resumed from the file's length, up to MaxRetries times.
void XDownloadTask::resumeAfterShortEnd()
{
    ++m_retries;
    if (m_retries >= MaxRetries) {
        failWith(-998, m_stalled ? NO_DATA : RETRIES_USED_UP);
        return;
    }
    qCDebug(lcDownload) << "resume" << m_retries << m_streamUrl;
    releaseReply();
    const QString again = m_streamUrl;
    m_streamUrl.clear();
    m_redirects.reset();
    sendRequest(again);
}

// Nothing arrived for too long (or the connection was never made): the
// transfer is dropped and resumed like any short end.
void XDownloadTask::noDataTimeOut()
{
    if (m_direct && status() != STOPPED) {
        qCDebug(lcDownload) << "no data for" << m_noDataTimer.interval() << "ms" << m_streamUrl;
        m_stalled = true;
        HttpStreamReader::Outcome stalled;
        stalled.end = HttpStreamReader::Broken;
        stalled.wrote = m_direct->received() > 0;
        directEnded(stalled);
        return;
    }
    if (!m_reply || status() == STOPPED)
        return;
    qCDebug(lcDownload) << "no data for" << m_noDataTimer.interval() << "ms" << m_streamUrl;
    m_stalled = true;
    m_reply->abort(); // finished() follows
}

// Steers the reply's read buffer of a limited download: while data piles up
// the network layer is held back with a tiny buffer and gets nothing more;
// as soon as the pile is smaller than what the next follow-up read may take,
// the buffer is released and the network layer asked for more, so that the
// reads never run dry below the limit.
void XDownloadTask::throttleReadBuffer(qint64 n)
{
    const qint64 a = m_reply->bytesAvailable();
    const qint64 p = m_lastAvailable;
    const qint64 nextRead = qint64(m_speedLimit) * ReReadMs;
    if (n == 0 && a == p && a < m_blockSize && a > 0) {
        // A tail smaller than a block that no longer grows: take it.
        readToFile(a);
        m_trend = -3;
    } else if (p > m_blockSize && a > p) {
        ++m_trend;
    } else if (a <= p && a < nextRead) {
        m_trend = -3;
    }
    m_lastAvailable = m_reply->bytesAvailable();
    if (m_trend >= 3) {
        setReadBuffer(8);
    } else if (m_trend <= -3) {
        setReadBuffer(limitedBufferSize());
        requestMore();
    }
    if (m_reply->bytesAvailable() > 0 && !m_reReadTimer.isActive())
        m_reReadTimer.start();
}

void XDownloadTask::error()
{
    // The outcome is decided in finished(), which always follows: a broken
    // transfer resumes from the bytes already written.
    if (m_reply)
        qCDebug(lcDownload) << "network error" << m_reply->error() << m_reply->errorString() << m_streamUrl;
}

void XDownloadTask::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    if (!m_reply)
        return;
    m_noDataTimer.start();
    if (checkAnswer() != Body)
        return;
    // At its end the network layer reports an answer without a length as
    // complete; only a length the server announced can tell a short end.
    if (!m_lengthKnown)
        bytesTotal = -1;
    m_bytesDone = m_resumeOffset + bytesReceived;
    if (bytesTotal == -1) {
        setProgress(-1);
        return;
    }
    if (bytesTotal <= 0)
        return;
    m_expected = bytesTotal;
    setFileSize(m_resumeOffset + bytesTotal);
    setProgress(int((m_resumeOffset + bytesReceived) * 100 / (m_resumeOffset + bytesTotal)));
}

void XDownloadTask::metaDataChanged()
{
}

void XDownloadTask::finished()
{
    m_speed = 0;
    m_reReadTimer.stop();
    m_noDataTimer.stop();
    if (!m_reply)
        return;
    const QNetworkReply::NetworkError netError = m_reply->error();
    const Answer answer = checkAnswer();

    // A redirect before any data restarts the request at its target.
    if (answer == Redirect && !m_file.isOpen() && !m_stalled) {
        followRedirect();
        return;
    }
    if (answer == Misfit || (answer == Body && m_reply->bytesAvailable() > 0 && !firstByteFits())) {
        restartWithoutRange();
        return;
    }

    if (answer == Refused && !m_stalled) {
        setResult(-998);
        setFailReason(HTTP_STATUS, m_head.status());
    } else if (answer == Body && result() >= 0 && m_reply->bytesAvailable() > 0) {
        // What is still waiting: the remainder below a block, or the whole
        // answer when it arrived at once.
        if (!m_file.isOpen() && !openOutput()) {
            // openOutput() set the result and its reason.
        } else if (readToFile(m_reply->bytesAvailable()) < 0) {
            setResult(-995);
            if (m_file.error() == QFileDevice::ResourceError)
                setFailReason(DISK_FULL);
        }
    }
    // An error before any byte of this answer arrived is a failure; one in
    // the middle of the transfer, or a stall, is an early end whose bytes
    // are kept.
    if (result() == 0 && netError != QNetworkReply::NoError && !m_wroteThisReply && !m_stalled) {
        setResult(-998);
        setFailReason(answer == Refused ? HTTP_STATUS : CONNECTION_FAILED, m_head.status());
    }

    if (m_file.isOpen()) {
        if (result() == 0 && netError == QNetworkReply::NoError && !m_stalled && m_wroteThisReply) {
            const qint64 size = m_file.size();
            // Complete: exactly the announced length, or, without one, an
            // answer that ended cleanly.
            if (m_expectedEnd < 0 || size == m_expectedEnd) {
                setFileSize(size);
                setProgress(100);
                setResult(1);
            }
        }
        m_file.close();
    }

    if (status() != STOPPED) {
        if (result() == 0) {
            resumeAfterShortEnd();
            return;
        }
        setStatus(STOPPED);
    }
    releaseReply();
}

// Follows a redirect of the stream before any data: only to http and https,
// and not for ever.
void XDownloadTask::followRedirect()
{
    const QUrl target = QUrl::fromEncoded(m_head.field("Location"));
    switch (m_redirects.next(m_requestUrl, target)) {
    case RedirectPolicy::NotWeb:
        qCDebug(lcDownload) << "redirect refused" << m_redirects.target();
        failWith(-998, REDIRECT_REFUSED);
        return;
    case RedirectPolicy::TooMany:
        failWith(-998, TOO_MANY_REDIRECTS);
        return;
    case RedirectPolicy::Follow:
        break;
    }
    releaseReply();
    m_streamUrl.clear();
    sendRequest(m_redirects.target().toString(QUrl::FullyEncoded));
}

void XDownloadTask::urlCaptureFailed(int error)
{
    setResult(error);
    setStatus(STOPPED);
}

void XDownloadTask::thumbnailCaptured(const QString& imageUrl)
{
    if (!thumbFileName().isEmpty() || status() == STOPPED)
        return;
    releaseThumbReply();
    // The address comes from the page: only a web address is fetched.
    if (!RedirectPolicy::isWebUrl(QUrl(imageUrl))) {
        qCDebug(lcDownload) << "thumbnail address refused" << imageUrl;
        m_thumbnailUrl.clear();
        return;
    }
    m_thumbnailUrl = imageUrl;
    QNetworkRequest request{QUrl(imageUrl)};
    request.setTransferTimeout(NoDataTimeoutMs);
    m_thumbReply = NetworkAccessManager::instance()->get(request);
    if (!m_thumbReply || m_thumbReply->error() != QNetworkReply::NoError) {
        thumbnailFinished();
        return;
    }
    connect(m_thumbReply, &QNetworkReply::readyRead, this, &XDownloadTask::thumbnailDownloadReadyRead);
    connect(m_thumbReply, &QNetworkReply::errorOccurred, this, &XDownloadTask::thumbnailError);
    connect(m_thumbReply, &QNetworkReply::finished, this, &XDownloadTask::thumbnailFinished);
}

void XDownloadTask::thumbnailDownloadReadyRead()
{
    if (!m_thumbReply)
        return;
    const int status = m_thumbReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        return; // redirects and error pages are never written as a picture
    if (!m_thumbFile.isOpen()) {
        const QString folder = XPref_General::instance()->tempPath();
        QDir().mkpath(folder);
        m_thumbTempName = folder + QLatin1Char('/') + id() + QLatin1String(".jpg");
        m_thumbFile.setFileName(m_thumbTempName);
        if (!m_thumbFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
    }
    m_thumbFile.write(m_thumbReply->readAll());
}

void XDownloadTask::thumbnailError()
{
    closeThumbFile();
    if (!m_thumbTempName.isEmpty())
        QFile::remove(m_thumbTempName);
}

void XDownloadTask::thumbnailFinished()
{
    if (!m_thumbReply) {
        m_thumbnailUrl.clear();
        return;
    }
    if (m_thumbReply->error() == QNetworkReply::NoError && !m_thumbFile.isOpen()) {
        const QUrl target = m_thumbReply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (!target.isEmpty()) {
            const bool follow = m_thumbRedirects.next(m_thumbReply->url(), target) == RedirectPolicy::Follow;
            const QString next = m_thumbRedirects.target().toString(QUrl::FullyEncoded);
            releaseThumbReply();
            if (!follow) {
                qCDebug(lcDownload) << "thumbnail redirect refused" << next;
                m_thumbnailUrl.clear();
                return;
            }
            setThumbFileName(QString());
            thumbnailCaptured(next);
            return;
        }
    }
    if (m_thumbFile.isOpen()) {
        thumbnailDownloadReadyRead();
        const qint64 size = m_thumbFile.size();
        m_thumbFile.close();
        if (size > 0 && m_thumbReply->error() == QNetworkReply::NoError)
            setThumbFileName(m_thumbTempName);
    }
    releaseThumbReply();
    m_thumbnailUrl.clear();
}

void XDownloadTask::releaseReply()
{
    releaseDirect();
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    // An error answer is reported by the network layer itself; aborting it
    // as well would report a second error.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status < 400)
        reply->abort();
    reply->deleteLater();
}

void XDownloadTask::releaseThumbReply()
{
    if (!m_thumbReply)
        return;
    QNetworkReply* reply = m_thumbReply;
    m_thumbReply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    if (reply->error() == QNetworkReply::NoError)
        reply->abort();
    reply->deleteLater();
}

void XDownloadTask::closeThumbFile()
{
    if (m_thumbFile.isOpen()) {
        m_thumbFile.resize(0);
        m_thumbFile.close();
    }
}

// Starts the worker-thread transfer of a plain-HTTP stream, direct or
// through an HTTP proxy, with what the network access manager would send;
// false for anything it does not take (https, other proxies).
bool XDownloadTask::startDirect(const QUrl& address)
{
    if (address.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return false;
    NetworkAccessManager* manager = NetworkAccessManager::instance();
    const QNetworkProxy proxy = proxyFor(manager, address);
    HttpStreamReader::Request request;
    request.url = address;
    switch (proxy.type()) {
    case QNetworkProxy::NoProxy:
        request.connectHost = address.host();
        request.connectPort = quint16(address.port(80));
        break;
    case QNetworkProxy::HttpProxy:
    case QNetworkProxy::HttpCachingProxy:
        request.connectHost = proxy.hostName();
        request.connectPort = proxy.port();
        request.viaProxy = true;
        if (!proxy.user().isEmpty())
            request.proxyAuthorization =
                "Basic " + (proxy.user() + QLatin1Char(':') + proxy.password()).toUtf8().toBase64();
        break;
    default:
        return false;
    }
    // The network layer's own user agent, as every stream request had it.
    request.userAgent = "Mozilla/5.0";
    request.cookie = cookieField(manager, address);
    request.rangeFrom = m_rangeSent ? m_resumeOffset : -1;
    request.speedLimit = m_speedLimit;

    const int generation = ++m_directGeneration;
    // Called on the worker thread only while this task holds the reader:
    // releaseDirect() aborts it before the task can go.
    auto notify = [this, generation] {
        QMetaObject::invokeMethod(this, [this, generation] { directEvent(generation); }, Qt::QueuedConnection);
    };
    m_direct = HttpStreamReader::start(request, notify, m_lastDirect);
    m_lastDirect.reset();
    m_lastReceived = 0;
    m_speed = 0;
    m_progressClock.start();
    m_progressTimer.start();
    return true;
}

// The worker-thread transfer has news: its answer's head, or its end.
void XDownloadTask::directEvent(int generation)
{
    if (generation != m_directGeneration || !m_direct)
        return;
    if (m_answer == Unchecked) {
        HttpAnswerHead head;
        if (!m_direct->head(&head))
            return;
        m_head = head;
        m_noDataTimer.start();
        directHead();
        if (generation != m_directGeneration || !m_direct)
            return;
    }
    HttpStreamReader::Outcome outcome;
    if (m_direct->outcome(&outcome))
        directEnded(outcome);
}

// Decides on the head of a worker-thread answer: follow, refuse, fetch again
// without a range, or write its body into the named file.
void XDownloadTask::directHead()
{
    storeCookies();
    switch (checkAnswer()) {
    case Redirect:
        followRedirect();
        return;
    case Refused:
        failWith(-998, HTTP_STATUS, m_head.status());
        return;
    case Misfit:
        restartWithoutRange();
        return;
    case Unchecked:
    case Body:
        break;
    }
    if (StreamTaskDriver::isStreamContentType(QString::fromLatin1(m_head.field("Content-Type")))) {
        // A manifest at an address that does not say so.
        const QString manifest = m_streamUrl;
        releaseReply();
        m_streamUrl.clear();
        startStream(manifest);
        return;
    }
    if (!nameOutput()) {
        failWith(result(), failReason());
        return;
    }
    // A name is unique only while a file holds it: the file is made now, so
    // that a download named next does not get the same name.
    if (!QFileInfo::exists(fileName())) {
        QFile made(fileName());
        if (!made.open(QIODevice::ReadWrite)) {
            failWith(-996, folderWritable(fileName()) ? NO_REASON : FOLDER_NOT_WRITABLE);
            return;
        }
    }
    // The body's first byte must be the partial file's last one.
    m_direct->writeTo(fileName(), m_resumeOffset, m_overlapChecked ? -1 : int(uchar(m_overlapByte)));
    m_overlapChecked = true;
}

// The end of a worker-thread answer, decided as for any answer: complete
// only with exactly the announced length (or a clean end without one);
// nothing written by an error before its first byte is a failure; any other
// early end resumes.
void XDownloadTask::directEnded(const HttpStreamReader::Outcome& outcome)
{
    m_noDataTimer.stop();
    m_bytesDone = m_resumeOffset + m_direct->received();
    m_wroteThisReply = outcome.wrote;
    releaseDirect();
    m_speed = 0;
    switch (outcome.end) {
    case HttpStreamReader::Misfit:
        restartWithoutRange();
        return;
    case HttpStreamReader::FileFailed:
        if (outcome.openFailed)
            failWith(-996, folderWritable(fileName()) ? NO_REASON : FOLDER_NOT_WRITABLE);
        else
            failWith(-995, outcome.diskFull ? DISK_FULL : NO_REASON);
        return;
    case HttpStreamReader::Running:
    case HttpStreamReader::Dropped:
        return;
    case HttpStreamReader::NoAnswer:
    case HttpStreamReader::Malformed:
        if (m_stalled)
            resumeAfterShortEnd();
        else
            failWith(-998, CONNECTION_FAILED);
        return;
    case HttpStreamReader::Complete:
    case HttpStreamReader::Broken:
        break;
    }
    const bool complete = outcome.end == HttpStreamReader::Complete && outcome.wrote
        && (m_expectedEnd < 0 || outcome.fileSize == m_expectedEnd);
    if (complete) {
        setFileSize(outcome.fileSize);
        setProgress(100);
        setResult(1);
        setStatus(STOPPED);
    } else if (outcome.end == HttpStreamReader::Broken && !outcome.wrote && !m_stalled) {
        failWith(-998, CONNECTION_FAILED);
    } else {
        resumeAfterShortEnd();
    }
}

// Reads the progress of the worker-thread transfer: the bytes written, the
// speed since the last reading, and whether anything arrived at all.
void XDownloadTask::directProgress()
{
    if (!m_direct)
        return;
    const qint64 received = m_direct->received();
    const qint64 ms = m_progressClock.restart();
    if (received != m_lastReceived)
        m_noDataTimer.start();
    if (ms > 0) {
        m_speed = int((received - m_lastReceived) / ms);
        // A limited transfer catches up after a short hold-up; what it shows
        // is the limit it keeps.
        if (m_speedLimit > 0)
            m_speed = std::min(m_speed, m_speedLimit);
    }
    m_lastReceived = received;
    m_bytesDone = m_resumeOffset + received;
    if (m_answer != Body)
        return;
    if (m_expectedEnd > 0)
        setProgress(int(m_bytesDone * 100 / m_expectedEnd));
    else
        setProgress(-1);
}

// Lets go of the worker-thread transfer: it is aborted (a finished one is
// not touched by that) and kept only so that the next one waits for its end.
void XDownloadTask::releaseDirect()
{
    if (!m_direct)
        return;
    m_direct->abort();
    m_lastDirect = std::move(m_direct);
    m_direct.reset();
    ++m_directGeneration;
    m_progressTimer.stop();
}

// Cookies the stream's answer sets go into the program's jar, as the network
// layer does with its own answers.
void XDownloadTask::storeCookies()
{
    QNetworkCookieJar* jar = static_cast<QNetworkAccessManager*>(NetworkAccessManager::instance())->cookieJar();
    if (!jar)
        return;
    for (const QByteArray& value : m_head.fields("Set-Cookie"))
        jar->setCookiesFromUrl(QNetworkCookie::parseCookies(value), m_requestUrl);
}
