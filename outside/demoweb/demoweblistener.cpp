#include "demoweblistener.h"

#include "demowebconnection.h"
#include "demowebserver.h"

#include <QSslSocket>

DemoWebListener::DemoWebListener(DemoWebServer* server)
    : QTcpServer(server)
    , m_server(server)
{
}

void DemoWebListener::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // The connection owns the socket and deletes itself when it closes; as a
    // child of the listener it also goes when the server stops.
    new DemoWebConnection(socket, m_server, this);
}
