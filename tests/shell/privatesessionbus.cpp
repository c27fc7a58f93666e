/*
 * Runs a dbus-daemon child with a configuration written for it and hands back the bus address the
 * daemon prints, while the destructor ends that child. start() writes the configuration into the
 * temporary folder and launches the daemon with --nofork, so the QProcess is the daemon itself.
 * --print-address=1 makes the first line of its standard output the address, which start() then
 * reads.
 */
#include "privatesessionbus.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

PrivateSessionBus::~PrivateSessionBus()
{
    // Ends the daemon gently first: terminate, up to 5 s to exit, then kill and wait once more, so
    // the child does not outlive the object.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

bool PrivateSessionBus::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon is not installed (scripts/install-deps)");
        return false;
    }
    // A configuration of its own: the session defaults would listen in /tmp
    // and may start services.
    const QString dir = QDir::tempPath();
    const QString config = dir + QStringLiteral("/test-session-bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = QStringLiteral("cannot write ") + config;
        return false;
    }
    file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir=");
    file.write(dir.toUtf8());
    // The policy lets any connection own any name and send to any destination, so a test's own
    // server can take a well-known service name on this bus.
    file.write("</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    file.close();

    m_daemon.start(program, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10000)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return false;
    }
    // The address can arrive in pieces, so this waits until a whole line is buffered. A 10 s gap
    // with no new output fails, and the error then carries the daemon's standard error.
    while (!m_daemon.canReadLine()) {
        if (!m_daemon.waitForReadyRead(10000)) {
            m_error = QStringLiteral("dbus-daemon printed no address: ")
                + QString::fromLocal8Bit(m_daemon.readAllStandardError());
            return false;
        }
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    // A line that is empty after trimming still yields false.
    return !m_address.isEmpty();
}
