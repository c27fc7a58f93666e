/*
 * Serves the freedesktop notification interface on a private D-Bus connection: registerOn connects
 * to the given address, exports the public slots at the standard path and claims the service name.
 * Notify records each notice under an increasing id, GetCapabilities returns the list given at
 * construction, and invokeAction sends ActionInvoked to clients.
 */
#include "notificationserver.h"

#include <QDBusMessage>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

NotificationServer::NotificationServer(const QStringList& capabilities, QObject* parent)
    : QObject(parent)
    , m_capabilities(capabilities)
    , m_connectionName(QStringLiteral("notification-server-%1").arg(quintptr(this)))
{
}

NotificationServer::~NotificationServer()
{
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool NotificationServer::registerOn(const QString& address)
{
    QDBusConnection bus = QDBusConnection::connectToBus(address, m_connectionName);
    // Registration is only attempted once the connection is up; any failed step makes this false.
    return bus.isConnected() && bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots)
        && bus.registerService(kService);
}

void NotificationServer::invokeAction(uint id, const QString& action)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << action;
    QDBusConnection(m_connectionName).send(signal);
}

QStringList NotificationServer::GetCapabilities()
{
    return m_capabilities;
}

uint NotificationServer::Notify(const QString& appName, uint, const QString&, const QString& summary,
                                const QString& body, const QStringList& actions, const QVariantMap& hints, int)
{
    const Notice notice{m_nextId++, appName, summary, body, actions, hints};
    m_notices << notice;
    return notice.id;
}

void NotificationServer::CloseNotification(uint)
{
}
