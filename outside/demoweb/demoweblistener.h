#ifndef DEMOWEBLISTENER_H
#define DEMOWEBLISTENER_H

#include <QTcpServer>

class DemoWebServer;

// Accepts the demo web's connections, each as a TLS-capable socket that
// stays plain until a CONNECT tunnel asks for encryption.
class DemoWebListener : public QTcpServer
{
    Q_OBJECT

public:
    explicit DemoWebListener(DemoWebServer* server);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    DemoWebServer* m_server;
};

#endif // DEMOWEBLISTENER_H
