/*
 * Sends desktop notices for ended tasks to the desktop's notification server over D-Bus, and
 * handles their "Open Folder" action. The constructor subscribes to the server's ActionInvoked and
 * NotificationClosed signals, then asks for the server's capabilities without waiting; the answer
 * decides whether later notices offer an action. notifyTaskEnded picks a title, body and folder
 * for a stopped task and hands them to notify. The reply handler in notify records the server's
 * notice id against the folder in m_folders. An invoked action looks the id up there, and a closed
 * notice removes its entry.
 */
#include "desktopnotifier.h"

#include "shelllogging.h"
#include "xtask.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QVariantMap>

// These bus coordinates are used for every method call and signal subscription below.
const QString DesktopNotifier::Service = QStringLiteral("org.freedesktop.Notifications");
const QString DesktopNotifier::Path = QStringLiteral("/org/freedesktop/Notifications");
const QString DesktopNotifier::Interface = QStringLiteral("org.freedesktop.Notifications");
// The action key is sent with a notice and compared in onActionInvoked; the translated label
// travels next to it.
const QString DesktopNotifier::OpenFolderAction = QStringLiteral("open-folder");

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
    , m_available(bus.isConnected())
{
    // Without a connected bus, no subscription and no call is made, so notify returns at once from
    // then on.
    if (!m_available)
        return;
    // The SLOT strings must match the D-Bus signal arguments (uint id, string key), or connect
    // returns false and no action ever reaches this object.
    m_bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
    askCapabilities();
}

void DesktopNotifier::askCapabilities()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("GetCapabilities"));
    // The watcher is parented to this notifier, and the handler deletes it once the reply has been
    // read.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QStringList> reply = *w;
        w->deleteLater();
        // An error reply is taken to mean that no server runs: m_available turns false, and every
        // later notify returns early.
        if (reply.isError()) {
            qCDebug(lcShell) << "no notification server:" << reply.error().message();
            m_available = false;
            return;
        }
        // m_actions stays false until this reply arrives, so notices sent before then carry no
        // "Open Folder" action.
        m_actions = reply.value().contains(QStringLiteral("actions"));
    });
}

bool DesktopNotifier::notifyTaskEnded(const XTask* task)
{
    // Only a stopped task with a nonzero result gets a notice; a null task or a result of 0
    // returns false.
    if (!task || task->status() != XTask::STOPPED || task->result() == 0)
        return false;
    // For example, a task with an empty title and the url "u" gets the summary "Finished: u".
    const QString title = task->title().isEmpty() ? task->url() : task->title();
    QString folder = task->savePath();
    if (task->result() > 0) {
        // A finished task's folder becomes its file's own folder, so fileName "/v/a/b.mp4" gives
        // "/v/a" and the body "b.mp4"; without a file name, the save path is kept.
        if (!task->fileName().isEmpty())
            folder = QFileInfo(task->fileName()).absolutePath();
        notify(tr("Finished: %1").arg(title), QFileInfo(task->fileName()).fileName(), folder);
    } else {
        notify(tr("Failed: %1").arg(title), XTask::errorText(task->result()), folder);
    }
    return true;
}

void DesktopNotifier::notify(const QString& summary, const QString& body, const QString& folder)
{
    // Without a bus or a server, the notice is dropped silently.
    if (!m_available)
        return;
    QStringList actions;
    if (m_actions && !folder.isEmpty())
        actions << OpenFolderAction << tr("Open Folder");
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tavrio"));
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    // These are the Notify arguments in order: app name, replaces-id 0 for a new notice, no icon,
    // summary, body, actions as key/label pairs, hints, and expire timeout -1 for the server's
    // default.
    call << QCoreApplication::applicationName() << uint(0) << QString() << summary << body << actions << hints
         << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // This is worked out before the call so that the reply handler knows whether to remember the
    // folder.
    const bool withAction = !actions.isEmpty();
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, folder, withAction](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        if (reply.isError()) {
            qCDebug(lcShell) << "notification refused:" << reply.error().message();
            emit failed();
            return;
        }
        // Only notices that offer the action are stored, keyed by the id the server returned.
        if (withAction)
            m_folders.insert(reply.value(), folder);
        emit notified(reply.value());
    });
}

void DesktopNotifier::onActionInvoked(uint id, const QString& action)
{
    // The subscription receives this signal for every notice on the bus, so ids not stored here
    // and other action keys are ignored.
    const auto found = m_folders.constFind(id);
    if (found == m_folders.constEnd() || action != OpenFolderAction)
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(found.value()));
}

void DesktopNotifier::onNotificationClosed(uint id, uint)
{
    // Removing an id that was never stored does nothing.
    m_folders.remove(id);
}
