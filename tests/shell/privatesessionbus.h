#ifndef PRIVATESESSIONBUS_H
#define PRIVATESESSIONBUS_H

#include <QProcess>
#include <QString>

// A D-Bus session bus of the test's own: a dbus-daemon child process on a
// socket in a temporary folder, ended with the object. Nothing of the user's
// desktop is ever reached.
class PrivateSessionBus
{
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Starts the daemon; false (with error()) when it could not be started
    // within a few seconds.
    bool start();
    QString address() const { return m_address; }
    QString error() const { return m_error; }

private:
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};

#endif // PRIVATESESSIONBUS_H
