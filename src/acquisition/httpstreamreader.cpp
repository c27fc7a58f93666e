/*
 * Downloads one HTTP GET over a raw POSIX socket on a worker thread and streams its body into a
 * file. The worker connects, sends the request, reads and publishes the head, notifies the owner,
 * then blocks until writeTo or drop. Only after Write does it wait for the previous reader and
 * read the body. m_mutex and m_changed guard what the owner reads (head, decision, outcome, end
 * flags). An atomic abort flag plus an eventfd let abort interrupt any blocking poll, and the
 * speed limit is a token bucket checked before each read.
 */
#include "httpstreamreader.h"

#include "chunkeddecoder.h"
#include "transferthreads.h"

#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcDownload)

namespace {

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How long the worker waits for the reader of the previous request to end
// before it opens the file; an aborted reader ends within one write.
constexpr int PreviousWaitMs = 10000;

} // namespace

std::shared_ptr<HttpStreamReader> HttpStreamReader::start(const Request& request, const Notify& notify,
                                                          const std::shared_ptr<HttpStreamReader>& previous)
{
    // Each worker callback captures the shared pointer, so the reader stays alive as long as any
    // of them is kept.
    std::shared_ptr<HttpStreamReader> reader(new HttpStreamReader(request, notify, previous));
    TransferThreads::Worker worker;
    worker.stop = [reader] { reader->abort(); };
    worker.waitEnded = [reader](int timeoutMs) { return reader->waitEnded(timeoutMs); };
    worker.hasEnded = [reader] { return reader->hasEnded(); };
    TransferThreads::start(worker, [reader] { reader->run(); });
    return reader;
}

HttpStreamReader::HttpStreamReader(const Request& request, const Notify& notify,
                                   const std::shared_ptr<HttpStreamReader>& previous)
    : m_request(request)
    , m_notify(notify)
    , m_previous(previous)
{
    // The eventfd only wakes polls. If it cannot be made, transfer ends at once with NoAnswer.
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_limit.store(request.speedLimit);
}

HttpStreamReader::~HttpStreamReader()
{
    if (m_socket >= 0)
        ::close(m_socket);
    if (m_wake >= 0)
        ::close(m_wake);
}

bool HttpStreamReader::head(HttpAnswerHead* head) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_headReady)
        return false;
    *head = m_head;
    return true;
}

void HttpStreamReader::writeTo(const QString& path, qint64 offset, int firstByte)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_path = path;
    m_offset = offset;
    m_firstByte = firstByte;
    m_decision = Write;
    m_changed.notify_all();
}

void HttpStreamReader::drop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_decision = Drop;
    m_changed.notify_all();
}

void HttpStreamReader::abort()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_aborted = true;
        // The atomic copy lets the worker test for abort without m_mutex. The eventfd write below
        // wakes a poll already in progress.
        m_abortFlag.store(true);
        m_changed.notify_all();
    }
    if (m_wake >= 0) {
        const quint64 one = 1;
        // The counter cannot overflow with one write per abort.
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    }
}

bool HttpStreamReader::outcome(Outcome* outcome) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_ended)
        return false;
    *outcome = m_outcome;
    return true;
}

bool HttpStreamReader::hasEnded() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threadDone;
}

bool HttpStreamReader::waitEnded(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_threadDone; });
}

void HttpStreamReader::run()
{
    const Outcome result = transfer();
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    m_buffer = QByteArray();
    m_previous.reset();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outcome = result;
        m_ended = true;
    }
    // m_ended is set before tell, so the notified owner can already read the outcome. m_threadDone
    // is set only after tell returns, so waitEnded and hasEnded report the end after notification
    // is over.
    tell();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_threadDone = true;
    m_changed.notify_all();
}

// Tells the owner, unless it has let go of the reader.
void HttpStreamReader::tell()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // After abort the owner is not called back.
    if (!m_aborted && m_notify)
        m_notify();
}

HttpStreamReader::Outcome HttpStreamReader::transfer()
{
    Outcome result;
    result.end = NoAnswer;
    if (m_wake < 0)
        return result;
    m_buffer.resize(BufferSize);
    if (!connectToServer() || !sendAll(requestText()))
        return result;
    result.end = readHead();
    if (result.end != Running)
        return result;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_headReady = true;
    }
    tell();
    // From here on, an abort or a Drop decision ends as Dropped.
    result.end = Dropped;
    if (awaitDecision() != Write)
        return result;
    if (m_previous) {
        // Checks the previous reader's end in 100 ms steps for at most PreviousWaitMs, stopping on
        // abort. If it is still running after that, this reader goes on anyway.
        for (int waited = 0; waited < PreviousWaitMs && !aborted() && !m_previous->waitEnded(100); waited += 100) {
        }
        m_previous.reset();
    }
    if (aborted())
        return result;
    return readBody();
}

bool HttpStreamReader::connectToServer()
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray host = m_request.connectHost.toUtf8();
    const QByteArray port = QByteArray::number(m_request.connectPort);
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0 || !found)
        return false;
    bool connected = false;
    for (addrinfo* a = found; a && !connected && !aborted(); a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        // Set before waiting because waitSocket polls m_socket. The wait has no timeout, so only
        // the connect result or an abort ends it.
        m_socket = fd;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            connected = true;
        } else if (errno == EINPROGRESS && waitSocket(POLLOUT, -1)) {
            int error = 0;
            socklen_t length = sizeof error;
            // After a non-blocking connect, writability alone is not success; SO_ERROR holds the
            // connect's result.
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
        if (!connected) {
            ::close(fd);
            m_socket = -1;
        }
    }
    ::freeaddrinfo(found);
    return connected;
}

QByteArray HttpStreamReader::requestText() const
{
    const QUrl& url = m_request.url;
    QByteArray target;
    if (m_request.viaProxy) {
        // Through a proxy the request line carries the absolute URL without user info. Directly,
        // it carries only path and query, with "/" for an empty path.
        target = url.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    } else {
        target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        if (target.isEmpty())
            target = "/";
    }
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // A host with a colon is an IPv6 literal and gets brackets. The port is added only when the
    // URL names one, e.g. "[::1]:8080".
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());

    QByteArray text = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    if (!m_request.userAgent.isEmpty())
        text += "User-Agent: " + m_request.userAgent + "\r\n";
    // Compressed answers would lose the length that tells a short end.
    text += "Accept-Encoding: identity\r\n";
    if (m_request.rangeFrom >= 0)
        text += "Range: bytes=" + QByteArray::number(m_request.rangeFrom) + "-\r\n";
    if (!m_request.cookie.isEmpty())
        text += "Cookie: " + m_request.cookie + "\r\n";
    if (!m_request.proxyAuthorization.isEmpty())
        text += "Proxy-Authorization: " + m_request.proxyAuthorization + "\r\n";
    // Closing after the answer lets a body with neither length nor chunking end at EOF.
    text += "Connection: close\r\n\r\n";
    return text;
}

bool HttpStreamReader::sendAll(const QByteArray& data)
{
    qint64 sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL turns a closed peer into a failed send instead of SIGPIPE.
        const ssize_t n = ::send(m_socket, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!waitSocket(POLLOUT, -1))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Waits until the socket is ready for `events` (or has failed); false when
// the reader is aborted or the time is up.
bool HttpStreamReader::waitSocket(short events, int timeoutMs)
{
    pollfd fds[2] = {{m_socket, events, 0}, {m_wake, POLLIN, 0}};
    const int count = m_socket >= 0 ? 2 : 1;
    // Without a socket only the eventfd is polled, starting at the second entry. fds[1] is the
    // eventfd either way, so its revents shows an abort.
    pollfd* first = m_socket >= 0 ? fds : fds + 1;
    for (;;) {
        if (aborted())
            return false;
        const int n = ::poll(first, nfds_t(count), timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || aborted() || fds[1].revents != 0)
            return false;
        // A socket error or hang-up also returns true; the following recv or getsockopt reports
        // it.
        return true;
    }
}

HttpStreamReader::Read HttpStreamReader::readSome(char* data, qint64 max, qint64* got)
{
    for (;;) {
        if (aborted())
            return Aborted;
        const ssize_t n = ::recv(m_socket, data, size_t(max), 0);
        if (n > 0) {
            *got = n;
            return Data;
        }
        if (n == 0)
            return Eof;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return Error;
        // waitSocket has no timeout here, so false is reported as Aborted.
        if (!waitSocket(POLLIN, -1))
            return Aborted;
    }
}

// Reads up to the end of the final head (interim 1xx heads are skipped);
// the body bytes that came with it stay at the start of the buffer.
HttpStreamReader::End HttpStreamReader::readHead()
{
    char* buffer = m_buffer.data();
    qint64 used = 0;
    for (;;) {
        if (used > 0) {
            HttpAnswerHead head;
            int length = 0;
            const auto parsed = head.parse(QByteArray::fromRawData(buffer, int(used)), &length);
            if (parsed == HttpAnswerHead::Malformed) {
                qCDebug(lcDownload) << "malformed answer head" << m_request.url;
                return Malformed;
            }
            if (parsed == HttpAnswerHead::Complete) {
                // Leftover bytes move to the front, so the head after an interim one is parsed
                // from offset 0 on the next pass.
                std::memmove(buffer, buffer + length, size_t(used - length));
                used -= length;
                if (head.isInterim())
                    continue;
                // Body bytes already in the buffer, which readBody uses before reading the socket.
                m_pending = used;
                std::lock_guard<std::mutex> lock(m_mutex);
                m_head = head;
                return Running;
            }
        }
        qint64 got = 0;
        const qint64 room = std::min<qint64>(BufferSize - used, HttpAnswerHead::MaxSize + 1);
        const Read read = readSome(buffer + used, room, &got);
        if (read == Aborted)
            return Dropped;
        if (read != Data)
            return used > 0 ? Malformed : NoAnswer;
        used += got;
    }
}

HttpStreamReader::Decision HttpStreamReader::awaitDecision()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_decision != Undecided || m_aborted; });
    // An abort overrides a decision already made.
    return m_aborted ? Drop : m_decision;
}

HttpStreamReader::Outcome HttpStreamReader::readBody()
{
    Outcome result;
    result.end = Broken;
    char* buffer = m_buffer.data();
    const bool chunked = m_head.isChunked();
    // 1xx, 204 and 304 mean an empty body whatever the fields say.
    qint64 remaining = m_head.hasNoBody() ? 0 : m_head.contentLength(); // -1: up to the end
    ChunkedDecoder decoder;
    bool checkFirst = m_firstByte >= 0;
    qint64 pending = m_pending;
    m_pending = 0;
    // Negative tokens make the first allowance repay these bytes. For example, 300 pending at a
    // limit of 100 waits about 5 ms: 3 ms of debt plus one 2 ms step.
    if (pending > 0 && m_limit.load() > 0) {
        // Body bytes that came with the head are paid for like any others.
        m_lastRefillNs = steadyNs();
        m_tokens = -double(pending);
    }
    if (!chunked && remaining == 0)
        result.end = Complete;

    while (result.end == Broken) {
        qint64 n = 0;
        if (pending > 0) {
            n = pending;
            pending = 0;
        } else {
            qint64 max = allowance();
            if (max <= 0)
                break; // aborted
            if (!chunked && remaining > 0)
                max = std::min(max, remaining);
            const Read read = readSome(buffer, max, &n);
            if (read == Eof) {
                // At EOF a chunked body is whole only once the decoder saw the last chunk and
                // trailer. A plain body is whole only if it had no length, since bytes still owed
                // mean it was cut short.
                const bool whole = chunked ? decoder.isDone() : remaining < 0;
                result.end = whole ? Complete : Broken;
                break;
            }
            if (read != Data)
                break;
            m_tokens -= double(n);
        }
        if (chunked) {
            n = decoder.decode(buffer, n);
            if (n < 0) {
                qCDebug(lcDownload) << "malformed chunked body" << m_request.url;
                break;
            }
        } else if (remaining > 0) {
            // Bytes past Content-Length are cut off.
            n = std::min(n, remaining);
            remaining -= n;
        }
        if (n > 0) {
            if (checkFirst) {
                checkFirst = false;
                // The first decoded byte is checked before the file is ever opened, so a mismatch
                // leaves the file untouched.
                if (uchar(buffer[0]) != m_firstByte) {
                    result.end = Misfit;
                    break;
                }
            }
            // The file is opened at the first body byte, so an empty body never opens it.
            if (aborted() || (!m_file.isOpen() && !openFile(&result)))
                break;
            if (m_file.write(buffer, n) != n) {
                result.end = FileFailed;
                result.diskFull = m_file.error() == QFileDevice::ResourceError;
                break;
            }
            result.wrote = true;
            // Atomic, so progress can be read from another thread while it grows.
            m_received.fetch_add(n);
        }
        if ((chunked && decoder.isDone()) || (!chunked && remaining == 0))
            result.end = Complete;
    }
    if (m_file.isOpen()) {
        result.fileSize = m_file.size();
        m_file.close();
    }
    return result;
}

// The bytes the speed limit lets be read now, after waiting for them when
// there are too few; unlimited, a whole buffer. 0 when aborted.
qint64 HttpStreamReader::allowance()
{
    for (;;) {
        const int limit = m_limit.load();
        if (limit <= 0) {
            // Forgetting the refill time makes a limit set later start from zero tokens.
            m_lastRefillNs = -1;
            return BufferSize;
        }
        const qint64 now = steadyNs();
        if (m_lastRefillNs < 0) {
            m_lastRefillNs = now;
            m_tokens = 0;
        }
        // limit is bytes per millisecond (elapsed ns / 1e6 gives ms). The bucket holds at most
        // BurstMs milliseconds' worth.
        m_tokens = std::min(m_tokens + double(now - m_lastRefillNs) / 1e6 * limit, double(limit) * BurstMs);
        m_lastRefillNs = now;
        // At least two milliseconds of the limit at a time: fewer reads.
        const double step = std::min(std::max(1.0, limit * 2.0), double(BufferSize));
        if (m_tokens >= step)
            return std::min(qint64(m_tokens), qint64(BufferSize));
        // For example, at limit 100 with 50 tokens the step is 200, so it waits ceil(150 / 100) =
        // 2 ms and retries.
        const int waitMs = std::max(1, int(std::ceil((step - m_tokens) / limit)));
        pollfd wake{m_wake, POLLIN, 0};
        // The poll doubles as the sleep; a readable eventfd means abort.
        if (::poll(&wake, 1, waitMs) > 0 || aborted())
            return 0;
    }
}

// Opens the file at the body's place; a file made after an abort (its owner
// may have removed it meanwhile) is not left behind.
bool HttpStreamReader::openFile(Outcome* result)
{
    // Checked before opening, since opening ReadWrite creates a missing file.
    const bool existed = QFile::exists(m_path);
    m_file.setFileName(m_path);
    // Never append: the body's first byte may overwrite the file's last one.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        result->end = FileFailed;
        result->openFailed = true;
        return false;
    }
    if (aborted()) {
        m_file.close();
        if (!existed)
            QFile::remove(m_path);
        return false;
    }
    // The file must already hold m_offset bytes and is cut to exactly that. A 1000-byte file with
    // offset 999 loses its last byte, which the body then rewrites.
    if (m_file.size() < m_offset || !m_file.resize(m_offset) || !m_file.seek(m_offset)) {
        m_file.close();
        result->end = FileFailed;
        result->openFailed = true;
        return false;
    }
    return true;
}
