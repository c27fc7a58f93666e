#ifndef SHELLFIXTURE_H
#define SHELLFIXTURE_H

#include "demowebserver.h"
#include "wfapplication.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

class MainWindow;
class QMimeData;
class XTask;

// Delivers a real drag-and-drop of `data` onto `target` as the event loop
// would: the drag enters (true when it was accepted), then it is dropped and
// the handling the drop queued runs.
bool dropOn(QWidget* target, QMimeData* data);

// What the shell tests share: the demo web in this process with the
// program's proxy preference pointing at it (no request leaves the machine),
// an output folder that the task preferences name as the default save path,
// and the real main window.
class ShellFixture
{
public:
    ShellFixture();
    ~ShellFixture();

    // Starts the demo web and sets the preferences. False with error().
    bool start();
    QString error() const { return m_error; }

    DemoWebServer& server() { return m_server; }
    QString saveDir() const { return m_saveDir.path(); }
    // A video page address of the demo web, by site.
    QString pageUrl(const QString& site, int index = 0) const;

    // New tasks start at once (true) or wait for the user (false).
    static void setAutoStart(bool on);

    // A new main window (shown), or the one that exists.
    MainWindow* window();
    // Destroys the window and removes every task it left behind, so the next
    // test starts from an empty list.
    void closeWindow();
    // Destroys the window as the program's end does, with its tasks as they are.
    void destroyWindow();

    // The tasks of the window's list, in row order.
    QList<XTask*> tasks() const;
    XTask* taskFor(const QString& url) const;

private:
    DemoWebServer m_server;
    QTemporaryDir m_saveDir;
    std::unique_ptr<MainWindow> m_window;
    QString m_error;
};

// Drives the next application-modal dialog: once it is open, `act` gets it
// (and typically accepts or rejects it). Polls while event loops run, and
// gives up after `timeoutMs`, so no test ever hangs on a dialog; any further
// modal dialog that opens in that time is rejected and counted.
class ModalDriver : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void(QWidget* dialog)>;
    explicit ModalDriver(Action act, int timeoutMs = 30000);

    bool seen() const { return m_seen; }
    QString className() const { return m_className; }
    int unexpected() const { return m_unexpected; }

private:
    void poll();

    Action m_act;
    QTimer m_timer;
    int m_left;
    bool m_seen = false;
    QPointer<QWidget> m_handled;
    int m_unexpected = 0;
    QString m_className;
};

// The test programs' main: the application object set up as the program's
// main sets it up, but with no arguments of its own (the window reads the
// process arguments as start arguments); then the tests of T.
std::unique_ptr<WfApplication> makeShellApplication(char* program);

template <class T>
int runShellTests(int argc, char** argv)
{
    std::unique_ptr<WfApplication> app = makeShellApplication(argv[0]);
    T test;
    return QTest::qExec(&test, argc, argv);
}

#define SHELL_TEST_MAIN(TestClass)                                            \
    int main(int argc, char** argv) { return runShellTests<TestClass>(argc, argv); }

#endif // SHELLFIXTURE_H
