#ifndef NOTIFICATIONSERVER_H
#define NOTIFICATIONSERVER_H

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A small notification server of the test's own on a private bus: it owns
// org.freedesktop.Notifications, records every notice it is sent, and can
// report a click on one of a notice's actions.
class NotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notice
    {
        uint id;
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    // capabilities: what GetCapabilities answers ("actions", "body", ...).
    explicit NotificationServer(const QStringList& capabilities, QObject* parent = nullptr);
    ~NotificationServer() override;

    // Connects to the bus at address and takes the service name.
    bool registerOn(const QString& address);
    QList<Notice> notices() const { return m_notices; }
    // Emits ActionInvoked for a notice, as a click on the action would.
    void invokeAction(uint id, const QString& action);

public slots:
    QStringList GetCapabilities();
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);

private:
    QStringList m_capabilities;
    QList<Notice> m_notices;
    QString m_connectionName;
    uint m_nextId = 1;
};

#endif // NOTIFICATIONSERVER_H
