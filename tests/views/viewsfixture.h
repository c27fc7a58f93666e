#ifndef VIEWSFIXTURE_H
#define VIEWSFIXTURE_H

#include "demowebserver.h"
#include "wfapplication.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <functional>

class XTaskModel;

// The demo web in this process with the program's proxy preference pointing
// at it, so every request of a test stays on 127.0.0.1, and an output folder
// that the task preferences name as the default save folder. New tasks wait
// for the user unless a test says otherwise.
class ViewsEnvironment
{
public:
    ViewsEnvironment();
    ~ViewsEnvironment();

    bool start();
    QString error() const { return m_error; }
    DemoWebServer& server() { return m_server; }
    QString saveDir() const { return m_saveDir.path(); }
    QString pageUrl(const QString& site, int index = 0) const;

    static void setAutoStart(bool on);
    // Removes every task of the model (stopping running ones first).
    static void clearTasks(XTaskModel* model);

private:
    DemoWebServer m_server;
    QTemporaryDir m_saveDir;
    QString m_error;
};

// Takes the place of the desktop for "file", "http" and "https" addresses
// while it exists: what the program opens is recorded, nothing is launched.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    OpenedUrls();
    ~OpenedUrls() override;

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url);
};

// Drives the next application-modal dialog once it is open: `act` gets it
// and usually accepts or rejects it. Gives up after timeoutMs, so a test
// never hangs on a dialog.
class ModalDriver : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void(QWidget* dialog)>;
    explicit ModalDriver(Action act, int timeoutMs = 20000);

    bool seen() const { return m_seen; }

private:
    void poll();

    Action m_act;
    QTimer m_timer;
    int m_left;
    bool m_seen = false;
};

// The test programs' main: an application object set up as the program sets
// up its own (preferences, translations, skin), then the tests of T.
void setUpViewsApplication(WfApplication& app);

#define VIEWS_TEST_MAIN(TestClass)                                             \
    int main(int argc, char** argv)                                            \
    {                                                                          \
        int appArgc = 1;                                                       \
        char* appArgv[] = { argv[0], nullptr };                                \
        WfApplication app(QString(), appArgc, appArgv);                        \
        setUpViewsApplication(app);                                            \
        TestClass test;                                                        \
        return QTest::qExec(&test, argc, argv);                                \
    }

#endif // VIEWSFIXTURE_H
