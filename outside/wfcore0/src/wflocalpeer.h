#ifndef WFLOCALPEER_H
#define WFLOCALPEER_H

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// One end of the single-instance link. The first process listens on a local
// socket; a later one connects to it and sends one text message.
//
// Wire format: a 32-bit big-endian byte count, the UTF-8 text, then the
// receiver answers with one acknowledgement byte (0x06).
class WfLocalPeer : public QObject
{
    Q_OBJECT
public:
    WfLocalPeer(const QString& socketPath, QObject* parent = nullptr);
    ~WfLocalPeer() override;

    // True when another process already listens; otherwise this process
    // starts listening (replacing a socket file left by a crashed process).
    bool isClient();
    bool isListening() const;
    bool sendMessage(const QString& message, int timeoutMs);
    QString socketPath() const { return m_path; }

    // <private folder>/<code name>-<uid>[-<id>].sock; a hashed name when the
    // path is too long for a socket address.
    static QString socketPathFor(const QString& codename, const QString& id);
    // A folder only this user can enter: XDG_RUNTIME_DIR when it is one,
    // else "wf-<uid>" made with mode 0700 in the temporary folder, else in
    // the user's cache folder.
    static QString privateFolder();

signals:
    // Queued: emitted from the event loop after the socket's handler returned.
    void messageReceived(const QString& message);

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    bool listen();
    // A real folder (no link) owned by this user, closed to group and others.
    static bool isPrivateFolder(const QString& dir);
    // Makes dir (mode 0700) or tightens a folder of this user's own.
    static bool ensurePrivateFolder(const QString& dir);

    QString m_path;
    QLocalServer* m_server = nullptr;
};

#endif // WFLOCALPEER_H
