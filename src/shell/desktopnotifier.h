#ifndef DESKTOPNOTIFIER_H
#define DESKTOPNOTIFIER_H

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

class XTask;

// Tells the desktop that a task finished or failed, through the desktop's
// notification server (org.freedesktop.Notifications on the session bus),
// which works with or without a system tray. Where the server supports
// actions, a notice carries "Open Folder", which opens the folder of the
// task's file. Every call is asynchronous: the GUI thread never waits on the
// bus, and without a server nothing happens (isAvailable() turns false once
// a call failed).
class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    static const QString Service;
    static const QString Path;
    static const QString Interface;
    static const QString OpenFolderAction;

    explicit DesktopNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

    // False when the bus is not connected or the server did not answer.
    bool isAvailable() const { return m_available; }
    bool supportsActions() const { return m_actions; }

    // A notice for a task that has just finished (result above 0) or failed
    // (result below 0); other tasks raise none. Returns whether the task
    // called for one.
    bool notifyTaskEnded(const XTask* task);
    // Sends a notice; folder, when not empty, is what "Open Folder" opens.
    void notify(const QString& summary, const QString& body, const QString& folder);

signals:
    // The server answered a notice with its id, or a call failed.
    void notified(uint id);
    void failed();

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onNotificationClosed(uint id, uint reason);

private:
    void askCapabilities();

    QDBusConnection m_bus;
    bool m_available;
    bool m_actions = false;
    // Folder to open for each notice that offers "Open Folder".
    QHash<uint, QString> m_folders;
};

#endif // DESKTOPNOTIFIER_H
