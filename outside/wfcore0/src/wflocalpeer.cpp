/*
 * Decides whether this process is the first instance and, if so, serves a local socket on which
 * later instances send a text message. isClient takes a lock file beside the socket and probes for
 * a listener; when none answers it calls listen, which replaces a stale socket file. sendMessage
 * frames the text with a length prefix and waits for the one-byte acknowledgement. Incoming data
 * is gathered per connection in a dynamic property until a whole message has arrived, and the
 * message is emitted later from the event loop. Socket paths are built in a folder checked to
 * belong to the current user, and hashed when too long.
 */
#include "wflocalpeer.h"

#include "wflog.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kAck = 0x06;
// A receiver drops any message whose declared length exceeds 1 MiB instead of buffering it.
const quint32 kMaxMessage = 1024 * 1024;
const int kMaxSocketPath = 100; // sun_path holds 108 bytes with the terminator
// Each connection keeps its partial bytes in this dynamic property between readyRead calls.
const char kBufferProperty[] = "wfPeerBuffer";

QString safeName(const QString& text)
{
    QString out;
    // Example: "My App.v2" becomes "My_App_v2", so the name cannot add path separators.
    for (const QChar c : text)
        out += (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')) ? c : QLatin1Char('_');
    return out;
}

} // namespace

WfLocalPeer::WfLocalPeer(const QString& socketPath, QObject* parent)
    : QObject(parent)
    , m_path(socketPath)
{
}

WfLocalPeer::~WfLocalPeer() = default;

QString WfLocalPeer::socketPathFor(const QString& codename, const QString& id)
{
    const QString dir = privateFolder();
    // For example, codename "demo", uid 1000 and id "main" give "demo-1000-main.sock" in the
    // private folder; an empty codename uses "wfcore0".
    QString base = safeName(codename.isEmpty() ? QStringLiteral("wfcore0") : codename)
                   + QLatin1Char('-') + QString::number(::getuid());
    if (!id.isEmpty())
        base += QLatin1Char('-') + safeName(id);
    const QString path = dir + QLatin1Char('/') + base + QStringLiteral(".sock");
    // The limit is checked on the local 8-bit encoding, since that byte length is what the socket
    // address has to hold.
    if (path.toLocal8Bit().size() <= kMaxSocketPath)
        return path;
    // Too long for a socket address: a hashed name, in the short private
    // folder of the temporary area when the first one is long as well.
    const QString hashed = QStringLiteral("wf-")
        + QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16))
        + QStringLiteral(".sock");
    const QString beside = dir + QLatin1Char('/') + hashed;
    if (beside.toLocal8Bit().size() <= kMaxSocketPath)
        return beside;
    // Last resort: a short folder directly under /tmp; if it cannot be made private, the hashed
    // name goes into the long folder anyway.
    const QString shortDir = QStringLiteral("/tmp/wf-") + QString::number(::getuid());
    return (ensurePrivateFolder(shortDir) ? shortDir : dir) + QLatin1Char('/') + hashed;
}

bool WfLocalPeer::isPrivateFolder(const QString& dir)
{
    struct stat info {};
    // lstat does not follow links, so a symbolic link to a folder fails the S_ISDIR test.
    if (dir.isEmpty() || ::lstat(QFile::encodeName(dir).constData(), &info) != 0)
        return false;
    // Masking with 077 keeps the group and other permission bits, and all of them must be clear:
    // 0700 passes, 0755 fails.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

bool WfLocalPeer::ensurePrivateFolder(const QString& dir)
{
    const QByteArray name = QFile::encodeName(dir);
    ::mkdir(name.constData(), 0700); // an existing folder is checked below
    struct stat info {};
    // A file, a link or another user's folder at that name is refused rather than changed.
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    // A folder of this user's own that is open to others, such as 0755, is narrowed to 0700.
    if ((info.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0)
        return false;
    // Checked once more, so the result reflects the folder's state after chmod.
    return isPrivateFolder(dir);
}

QString WfLocalPeer::privateFolder()
{
    // Other users must not be able to reach the socket, nor put a socket of
    // their own where this one is looked for.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // XDG_RUNTIME_DIR is used only when it is set and private; it is never created or changed
    // here.
    if (isPrivateFolder(runtime))
        return runtime;
    const QString uid = QString::number(::getuid());
    const QString temp = QDir::tempPath() + QStringLiteral("/wf-") + uid;
    if (ensurePrivateFolder(temp))
        return temp;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // The cache folder must exist before mkdir can make the private subfolder inside it.
    QDir().mkpath(cache);
    const QString own = cache + QStringLiteral("/wf-") + uid;
    if (ensurePrivateFolder(own))
        return own;
    qCWarning(lcWfApp) << "no private folder for the single-instance socket;" << temp << "and" << own
                       << "are not this user's own";
    // Returns the cache path even when it failed the checks, so callers still get a path.
    return own;
}

bool WfLocalPeer::isListening() const
{
    return m_server && m_server->isListening();
}

bool WfLocalPeer::isClient()
{
    // The listening process itself is never a client.
    if (isListening())
        return false;
    // The lock keeps two processes that start together from both deciding to
    // listen; QLockFile takes over a lock whose owner died.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    // Waits up to 5 s for another starting process to finish its own probe and listen; a timeout
    // is logged, and the probe goes ahead.
    if (!lock.tryLock(5000))
        qCWarning(lcWfApp) << "single-instance lock busy:" << m_path;

    QLocalSocket probe;
    probe.connectToServer(m_path);
    // A connection within 1 s means another instance serves this path.
    if (probe.waitForConnected(1000)) {
        probe.disconnectFromServer();
        return true;
    }
    // Listening starts while the lock is still held, so a process waiting on the lock then finds
    // this server.
    listen();
    return false;
}

bool WfLocalPeer::listen()
{
    m_server = new QLocalServer(this);
    // Restricts access to the socket to the current user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The probe found no server, so a failed first listen is taken as a leftover socket file,
    // which is removed before one more try.
    if (!m_server->listen(m_path)) {
        // Nobody answered, so a socket file that is still there is stale.
        QLocalServer::removeServer(m_path);
        if (!m_server->listen(m_path)) {
            qCWarning(lcWfApp) << "cannot listen on" << m_path << m_server->errorString();
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &WfLocalPeer::onNewConnection);
    qCDebug(lcWfApp) << "single instance listening on" << m_path;
    return true;
}

bool WfLocalPeer::sendMessage(const QString& message, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const QByteArray text = message.toUtf8();
    QByteArray packet;
    QDataStream out(&packet, QIODevice::WriteOnly);
    // QDataStream writes the quint32 big-endian, giving the 4-byte header; "open" is sent as 00 00
    // 00 04 followed by its four bytes.
    out << quint32(text.size());
    packet += text;
    socket.write(packet);
    // Blocks until every byte has left, each wait bounded by timeoutMs, so the total time can
    // exceed it.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    if (!socket.waitForReadyRead(timeoutMs))
        return false;
    // Only one byte is read; anything other than the acknowledgement counts as failure.
    const bool acked = socket.read(1) == QByteArray(1, kAck);
    socket.disconnectFromServer();
    return acked;
}

void WfLocalPeer::onNewConnection()
{
    // Several clients can connect before this slot runs, so every pending socket is taken.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Each socket deletes itself once its client disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Bytes that arrived before readyRead was connected are handled now rather than left for a
        // later readyRead.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void WfLocalPeer::onReadyRead(QLocalSocket* socket)
{
    // Appends the new bytes to what earlier calls stored on this socket.
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    // Fewer than 4 bytes cannot hold the length header yet.
    if (buffer.size() < 4) {
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    quint32 size = 0;
    {
        QDataStream in(buffer.left(4));
        in >> size;
    }
    // An oversized length ends the connection without an acknowledgement.
    if (size > kMaxMessage) {
        qCWarning(lcWfApp) << "single-instance message too long, dropped";
        socket->abort();
        return;
    }
    // Trace: a header of 5 with 2 body bytes gives 2 < 5, so the 6 bytes are stored until at least
    // 9 have arrived.
    if (quint32(buffer.size() - 4) < size) {
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    // Clearing the buffer lets a later message on the same socket start fresh.
    socket->setProperty(kBufferProperty, QVariant());
    const QString message = QString::fromUtf8(buffer.mid(4, int(size)));
    // The acknowledgement is written before the message is handled, so the sender's wait does not
    // depend on the receiver's work.
    socket->write(QByteArray(1, kAck));
    socket->flush();
    // Delivered once this handler has returned: a receiver may run a modal
    // dialog, and the socket may be deleted while that dialog's loop runs.
    QMetaObject::invokeMethod(this, [this, message] { emit messageReceived(message); }, Qt::QueuedConnection);
}
