/*
 * Serves one accepted socket as an HTTP/1.x connection through a small state machine. Bytes from
 * readyRead collect in m_input, processInput cuts off each head, parseHead turns it into a
 * DemoWebRequest, and dispatch asks the server for a DemoWebResponse, which begin starts writing.
 * pump then feeds the body in pieces, paced by socket drain, a byte rate and the fault limits, and
 * endOfBody chooses between a clean end, a graceful close or a TCP reset. After a CONNECT the same
 * object runs a TLS handshake on the socket and reads the tunnelled requests as https URLs.
 */
#include "demowebconnection.h"

#include "demowebserver.h"

#include <QDateTime>
#include <QLocale>
#include <QLoggingCategory>
#include <QSslSocket>

#include <sys/socket.h>

Q_LOGGING_CATEGORY(lcDemoWebConnection, "demoweb.connection", QtInfoMsg)

namespace {

// A head may grow to 64 KiB before it gets 431, and a declared body may be up to 8 MiB before it
// gets 413. onReadyRead drops the connection once the buffered input passes the sum of the two.
constexpr int kMaxHead = 64 * 1024;
constexpr qint64 kMaxBody = 8 * 1024 * 1024;
// pump writes at most 1 MiB per write. It stops queuing once 4 MiB wait unsent in the socket and
// resumes on bytesWritten.
constexpr qint64 kChunk = 1 << 20;
constexpr qint64 kHighWater = 4 << 20;
// A rate-limited body that is ahead of its allowance retries after this many milliseconds.
constexpr int kRateTickMs = 20;

// Codes that are not listed fall back to a phrase chosen only by whether they are below 400, so
// 204 gives "OK" and 418 gives "Error".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return status < 400 ? "OK" : "Error";
    }
}

// The C locale keeps the day and month names in English whatever the system locale is, as the HTTP
// date format needs.
QByteArray httpDate()
{
    return QLocale::c()
        .toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

// Compares whole comma-separated tokens, case-insensitively. "Keep-Alive, Upgrade" contains
// keep-alive, but "keep-alive-x" does not.
bool hasToken(const QByteArray& value, const char* token)
{
    for (const QByteArray& part : value.split(',')) {
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// 1xx, 204 and 304 answers carry no body, so headText writes no length header for them and begin
// sets their body length to zero.
bool bodyAllowed(int status)
{
    return status >= 200 && status != 204 && status != 304;
}

} // namespace

DemoWebConnection::DemoWebConnection(QSslSocket* socket, DemoWebServer* server, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_server(server)
{
    // The connection owns the socket, so deleting the connection frees the socket too.
    m_socket->setParent(this);
    m_rateTimer.setSingleShot(true);
    m_rateTimer.setInterval(kRateTickMs);
    // The timer is single-shot, and pump arms it again only while a rated body is ahead of its
    // allowance.
    connect(&m_rateTimer, &QTimer::timeout, this, &DemoWebConnection::pump);
    connect(m_socket, &QIODevice::readyRead, this, &DemoWebConnection::onReadyRead);
    connect(m_socket, &QIODevice::bytesWritten, this, &DemoWebConnection::onBytesWritten);
    connect(m_socket, &QSslSocket::encrypted, this, &DemoWebConnection::onEncrypted);
    connect(m_socket, &QAbstractSocket::disconnected, this, &DemoWebConnection::onDisconnected);
    // An error that leaves the socket unconnected ends the connection here; an error on a
    // still-connected socket is only logged.
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        qCDebug(lcDemoWebConnection) << "socket error" << e << m_socket->errorString();
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            onDisconnected();
    });
    // Data that arrived before these connections were made raises no readyRead of its own, so it
    // is read at once.
    if (m_socket->bytesAvailable() > 0)
        onReadyRead();
}

DemoWebConnection::~DemoWebConnection()
{
    // A connection destroyed in the middle of a body still reports the bytes it sent, marked
    // incomplete.
    if (m_state == State::Writing && m_request.index >= 0)
        m_server->noteProgress(m_request.index, m_sent, false);
}

void DemoWebConnection::onReadyRead()
{
    // Input is buffered even while an answer is being written, so pipelined requests wait here
    // until finish resumes parsing.
    m_input += m_socket->readAll();
    if (m_input.size() > kMaxHead + kMaxBody) {
        close(false);
        return;
    }
    // Only the two reading states parse; while writing, handshaking or closed, the bytes just
    // accumulate.
    if (m_state == State::ReadingHead || m_state == State::ReadingBody)
        processInput();
}

void DemoWebConnection::processInput()
{
    // Loops so that several pipelined requests in one buffer are each handled. dispatch normally
    // moves the state to Writing, which ends the loop until finish sets ReadingHead again.
    while (m_state == State::ReadingHead || m_state == State::ReadingBody) {
        if (m_state == State::ReadingHead) {
            const int end = m_input.indexOf("\r\n\r\n");
            if (end < 0) {
                // There is no blank line yet, so it waits for more bytes unless the partial head
                // already exceeds the cap.
                if (m_input.size() > kMaxHead)
                    sendError(431, "request head too large");
                return;
            }
            const bool ok = parseHead(end);
            // The head is removed even when parsing fails, because sendError has already started
            // the error answer.
            m_input.remove(0, end + 4);
            if (!ok)
                return;
            // Without a body the request is dispatched at once, and the loop then checks the new
            // state.
            if (m_bodyExpected == 0) {
                dispatch();
                continue;
            }
            m_state = State::ReadingBody;
        }
        // Waits until the whole declared body is buffered; any bytes after it stay for the next
        // request.
        if (m_input.size() < m_bodyExpected)
            return;
        m_request.body = m_input.left(int(m_bodyExpected));
        m_input.remove(0, int(m_bodyExpected));
        dispatch();
    }
}

bool DemoWebConnection::parseHead(int headEnd)
{
    // Splits on LF alone and trims each line, so heads with CR LF and heads with a bare LF both
    // parse.
    const QList<QByteArray> lines = m_input.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    m_request = DemoWebRequest();
    m_bodyExpected = 0;
    if (first.size() != 3 || first.at(0).isEmpty() || first.at(1).isEmpty()) {
        sendError(400, "malformed request line");
        return false;
    }
    m_request.method = first.at(0);
    const QByteArray target = first.at(1);
    m_version = first.at(2);
    if (m_version != "HTTP/1.1" && m_version != "HTTP/1.0") {
        sendError(505, "only HTTP/1.0 and HTTP/1.1 are spoken here");
        return false;
    }
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        const int colon = line.indexOf(':');
        // Rejects lines with no colon and lines that start with one, such as ": x".
        if (colon <= 0) {
            sendError(400, "malformed header line");
            return false;
        }
        // Headers keep their order of arrival, and duplicates are kept.
        m_request.headers.append(qMakePair(line.left(colon).trimmed(), line.mid(colon + 1).trimmed()));
    }
    if (m_request.hasHeader("Transfer-Encoding")) {
        sendError(501, "request bodies must carry Content-Length");
        return false;
    }
    if (m_request.hasHeader("Content-Length")) {
        bool ok = false;
        // A value that is not a number fails toLongLong and gets 400, and so does a negative one.
        m_bodyExpected = m_request.header("Content-Length").toLongLong(&ok);
        if (!ok || m_bodyExpected < 0) {
            sendError(400, "bad Content-Length");
            return false;
        }
        if (m_bodyExpected > kMaxBody) {
            sendError(413, "request body too large");
            return false;
        }
    }

    // Builds an absolute URL from the target form that arrived. A CONNECT "host:port" becomes an
    // https URL. An origin-form path takes its authority from the tunnel, with the port shown only
    // when it is not 443, or else from the Host header. An absolute http or https target is used
    // as it stands. Any other form leaves the URL invalid and gets 400.
    QUrl url;
    if (m_request.method == "CONNECT") {
        url = QUrl(QStringLiteral("https://") + QString::fromLatin1(target));
    } else if (target.startsWith('/')) {
        if (!m_tunnelHost.isEmpty()) {
            QString authority = m_tunnelHost;
            if (m_tunnelPort != 443)
                authority += QLatin1Char(':') + QString::number(m_tunnelPort);
            url = QUrl::fromEncoded("https://" + authority.toLatin1() + target, QUrl::TolerantMode);
        } else if (m_request.hasHeader("Host")) {
            url = QUrl::fromEncoded("http://" + m_request.header("Host") + target, QUrl::TolerantMode);
        }
    } else if (target.toLower().startsWith("http://") || target.toLower().startsWith("https://")) {
        url = QUrl::fromEncoded(target, QUrl::TolerantMode);
    }
    if (!url.isValid() || url.host().isEmpty()) {
        sendError(400, "cannot read the request target");
        return false;
    }
    m_request.url = url;
    // A request counts as secure only inside a CONNECT tunnel.
    m_request.secure = !m_tunnelHost.isEmpty();

    // Both headers are read as one token list. HTTP/1.1 stays open unless "close" appears, while
    // HTTP/1.0 stays open only when "keep-alive" appears.
    const QByteArray connection = m_request.header("Connection") + ',' + m_request.header("Proxy-Connection");
    if (m_version == "HTTP/1.1")
        m_keepAlive = !hasToken(connection, "close");
    else
        m_keepAlive = hasToken(connection, "keep-alive");
    return true;
}

void DemoWebConnection::dispatch()
{
    // A HEAD request gets the full head of the answer, but begin sets its body length to zero.
    m_headOnly = m_request.method == "HEAD";
    begin(m_server->respond(m_request));
}

QByteArray DemoWebConnection::headText(const DemoWebResponse& r) const
{
    // Always answers as HTTP/1.1, even to an HTTP/1.0 request.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
    for (const auto& h : r.headers)
        head += h.first + ": " + h.second + "\r\n";
    head += "Date: " + httpDate() + "\r\nServer: demoweb\r\n";
    // A short end or a body without length ends where the connection does.
    if (bodyAllowed(r.status) && r.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (bodyAllowed(r.status) && r.shortAfter < 0 && !r.noLength)
        head += "Content-Length: " + QByteArray::number(r.bodySize()) + "\r\n";
    // Keep-alive is advertised only when the body has a known end; a short end or a missing length
    // forces "close".
    const bool keep = m_keepAlive && r.shortAfter < 0 && !r.noLength;
    head += keep ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    return head;
}

void DemoWebConnection::begin(const DemoWebResponse& response)
{
    m_response = response;
    m_sent = 0;
    m_ending = false;
    // A drop fault closes the connection without sending any answer.
    if (response.drop) {
        close(false);
        return;
    }
    // The 200 reply is queued in plain text before TLS starts; then the socket turns into a TLS
    // server with the server's configuration. onEncrypted resumes reading, and later requests take
    // their authority from m_tunnelHost.
    if (response.tunnel) {
        m_tunnelHost = m_request.url.host();
        m_tunnelPort = m_request.url.port(443);
        m_socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
        m_server->noteProgress(m_request.index, 0, true);
        m_state = State::Handshaking;
        m_socket->setSslConfiguration(m_server->tlsConfiguration());
        m_socket->startServerEncryption();
        return;
    }
    if (response.shortAfter >= 0 || response.noLength)
        m_keepAlive = false;

    // m_limit is the smallest of the full body and each fault offset that is set. For example, a
    // 1000-byte body with cut 300 and reset 500 gets 300, so endOfBody sees a cut rather than a
    // reset and closes gracefully.
    const qint64 full = (m_headOnly || !bodyAllowed(response.status)) ? 0 : response.bodySize();
    m_limit = full;
    if (response.shortAfter >= 0)
        m_limit = qMin(m_limit, response.shortAfter);
    if (response.cutAfter >= 0)
        m_limit = qMin(m_limit, response.cutAfter);
    if (response.resetAfter >= 0)
        m_limit = qMin(m_limit, response.resetAfter);

    m_socket->write(headText(response));
    m_state = State::Writing;
    // The rate allowance is counted from the moment the head is queued.
    m_rateClock.start();
    pump();
}

void DemoWebConnection::pump()
{
    if (m_state != State::Writing || m_ending)
        return;
    // A stall sends its first bytes, then nothing, and never ends the body.
    const bool stalls = m_response.stallAfter >= 0 && m_response.stallAfter < m_limit;
    const qint64 stopAt = stalls ? m_response.stallAfter : m_limit;
    while (m_sent < stopAt) {
        // Waits for bytesWritten instead of growing the socket buffer without bound.
        if (m_socket->bytesToWrite() >= kHighWater)
            return;
        qint64 n = qMin(stopAt - m_sent, kChunk);
        if (m_response.rate > 0) {
            // The allowance is the rate times the elapsed milliseconds over 1000, minus the bytes
            // already sent. At 100000 B/s and 50 ms it is 5000 bytes in all, so with 3000 sent the
            // next piece is at most 2000.
            const qint64 allowed = m_response.rate * m_rateClock.elapsed() / 1000 - m_sent;
            if (allowed <= 0) {
                m_rateTimer.start();
                return;
            }
            n = qMin(n, allowed);
        }
        QByteArray chunk;
        // An inline body is sliced without copying it. A media body is read from the media store
        // at offset plus sent, so a range answer starts in the middle of the file.
        if (m_response.media.isEmpty())
            chunk = QByteArray::fromRawData(m_response.body.constData() + m_sent, int(n));
        else
            chunk = m_server->media().read(m_response.media, m_response.offset + m_sent, n);
        // An empty read stops writing and goes on to endOfBody as if the limit had been reached.
        if (chunk.isEmpty())
            break;
        // Chunk framing is the size in hex, CRLF, the data and CRLF, so a 4096-byte piece is
        // prefixed "1000".
        if (m_response.chunked)
            m_socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
        else
            m_socket->write(chunk);
        m_sent += chunk.size();
        m_server->noteProgress(m_request.index, m_sent, false);
    }
    // A stalled body returns without an end; the connection stays open until the client
    // disconnects.
    if (stalls)
        return;
    endOfBody();
}

void DemoWebConnection::endOfBody()
{
    const DemoWebResponse& r = m_response;
    const qint64 full = (m_headOnly || !bodyAllowed(r.status)) ? 0 : r.bodySize();
    // A reset is chosen only when the reset offset lies inside the body and is the effective
    // limit, for example reset 500 on a 1000-byte body with no smaller cut or short end.
    const bool reset = r.resetAfter >= 0 && r.resetAfter < full && m_limit == r.resetAfter;
    if (reset) {
        // Let the bytes before the reset reach the kernel first.
        if (m_socket->bytesToWrite() > 0) {
            m_ending = true;
            return;
        }
        close(true);
        return;
    }
    // A cut or a short end closes gracefully after a partial body, so the client sees the stream
    // end early rather than reset.
    const bool cut = m_limit < full;
    if (cut || r.shortAfter >= 0) {
        close(false);
        return;
    }
    // The zero-size chunk ends a chunked body. HEAD answers and answers that may not have a body
    // never had chunks.
    if (r.chunked && bodyAllowed(r.status) && !m_headOnly)
        m_socket->write("0\r\n\r\n");
    // With no length given, only the close marks the end, so completion is reported first and the
    // connection is then closed.
    if (r.noLength) {
        m_server->noteProgress(m_request.index, m_sent, true);
        close(false);
        return;
    }
    finish();
}

// Reports completion, then either closes the connection or goes back to reading. Leftover
// pipelined input is parsed later from the event loop, so the next request does not start inside
// the current call chain.
void DemoWebConnection::finish()
{
    m_server->noteProgress(m_request.index, m_sent, true);
    if (!m_keepAlive) {
        close(false);
        return;
    }
    m_state = State::ReadingHead;
    if (!m_input.isEmpty())
        QTimer::singleShot(0, this, &DemoWebConnection::processInput);
}

void DemoWebConnection::onBytesWritten()
{
    if (m_ending) {
        // Draining before a reset: endOfBody() waits again while bytes remain.
        m_ending = false;
        endOfBody();
        return;
    }
    pump();
}

void DemoWebConnection::onEncrypted()
{
    // Once TLS is up, parsing resumes on the decrypted stream with the tunnel host set.
    m_state = State::ReadingHead;
    processInput();
}

void DemoWebConnection::onDisconnected()
{
    if (m_state == State::Writing && m_request.index >= 0)
        m_server->noteProgress(m_request.index, m_sent, false);
    // The state is set to Closed before deleteLater, so pump, close and the timer do nothing from
    // here on.
    m_state = State::Closed;
    m_rateTimer.stop();
    deleteLater();
}

void DemoWebConnection::sendError(int status, const QByteArray& reason)
{
    // An error answer always closes the connection afterwards. It carries no request index and
    // ignores HEAD, so the reason text is always sent.
    m_keepAlive = false;
    m_headOnly = false;
    m_request.index = -1;
    DemoWebResponse r;
    r.status = status;
    r.setHeader("Content-Type", "text/plain; charset=utf-8");
    r.body = reason + "\n";
    begin(r);
}

void DemoWebConnection::close(bool reset)
{
    // A second close does nothing, because the state is already Closed.
    if (m_state == State::Closed)
        return;
    m_state = State::Closed;
    m_rateTimer.stop();
    if (reset) {
        // A zero linger time makes the close send a TCP reset.
        const struct linger hard = {1, 0};
        ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        // abort drops any unsent data and closes at once; the object is deleted without waiting
        // for the disconnected signal.
        m_socket->abort();
        deleteLater();
        return;
    }
    // A graceful close sends pending writes first. Deletion then waits for the disconnected
    // signal, unless the socket is already unconnected.
    m_socket->disconnectFromHost();
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        deleteLater();
}
