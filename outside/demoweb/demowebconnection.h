#ifndef DEMOWEBCONNECTION_H
#define DEMOWEBCONNECTION_H

#include "demowebrequest.h"
#include "demowebresponse.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class DemoWebServer;
class QSslSocket;

// One client connection of the demo web: reads HTTP/1.x requests (proxy
// form, origin form, CONNECT), has the server answer them, and writes the
// answers with their transfer faults (rate, cut, reset, short end). Keeps
// the connection open between requests unless either side asks to close.
class DemoWebConnection : public QObject
{
    Q_OBJECT

public:
    DemoWebConnection(QSslSocket* socket, DemoWebServer* server, QObject* parent);
    ~DemoWebConnection() override;

private slots:
    void onReadyRead();
    void onBytesWritten();
    void onEncrypted();
    void onDisconnected();
    void pump();

private:
    enum class State { ReadingHead, ReadingBody, Writing, Handshaking, Closed };

    void processInput();
    bool parseHead(int headEnd);
    void dispatch();
    void begin(const DemoWebResponse& response);
    void endOfBody();
    void finish();
    void sendError(int status, const QByteArray& reason);
    void close(bool reset);
    QByteArray headText(const DemoWebResponse& response) const;

    QSslSocket* m_socket;
    DemoWebServer* m_server;
    State m_state = State::ReadingHead;
    QByteArray m_input;

    DemoWebRequest m_request;
    QByteArray m_version;
    qint64 m_bodyExpected = 0;
    bool m_keepAlive = true;

    QString m_tunnelHost;       // set inside a CONNECT tunnel
    int m_tunnelPort = 443;

    DemoWebResponse m_response;
    bool m_headOnly = false;
    qint64 m_sent = 0;          // body bytes written
    qint64 m_limit = 0;         // body bytes to write before the end (cut, reset, short or all)
    bool m_ending = false;      // waiting for the socket to drain before the end
    QElapsedTimer m_rateClock;
    QTimer m_rateTimer;
};

#endif // DEMOWEBCONNECTION_H
