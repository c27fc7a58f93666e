// Desktop notices on a session bus of the test's own, with a notification
// server object of the test's own: what a finished and a failed task send,
// "Open Folder" where the server offers actions, plain notices where it does
// not, and silence without a server.
#include "desktopnotifier.h"
#include "notificationserver.h"
#include "privatesessionbus.h"
#include "xdownloadtask.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QtTest>

#include <memory>

// Receives what the program asks the desktop to open.
class OpenedFolders : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class TestDesktopNotifier : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void noticeOfAnEndedTask_data();
    void noticeOfAnEndedTask();
    void openFolderOpensTheTasksFolder();
    void serverWithoutActionsGetsPlainNotices();
    void withoutServerNothingHappens();

private:
    // A server with these capabilities on the bus, and a notifier on a
    // connection of its own that has seen the server's capabilities.
    std::unique_ptr<DesktopNotifier> startServer(const QStringList& capabilities);

    PrivateSessionBus m_bus;
    std::unique_ptr<NotificationServer> m_server;
    OpenedFolders m_opened;
    int m_connections = 0;
};

void TestDesktopNotifier::initTestCase()
{
    QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opened, "open");
}

void TestDesktopNotifier::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestDesktopNotifier::cleanup()
{
    m_server.reset();
    m_opened.urls.clear();
}

std::unique_ptr<DesktopNotifier> TestDesktopNotifier::startServer(const QStringList& capabilities)
{
    m_server = std::make_unique<NotificationServer>(capabilities);
    if (!m_server->registerOn(m_bus.address()))
        return nullptr;
    const QString name = QStringLiteral("client-%1").arg(++m_connections);
    auto notifier = std::make_unique<DesktopNotifier>(QDBusConnection::connectToBus(m_bus.address(), name));
    // A first notice comes back only after the answer about capabilities.
    QSignalSpy sent(notifier.get(), &DesktopNotifier::notified);
    notifier->notify(QStringLiteral("hello"), QString(), QString());
    if (!sent.wait(10000))
        return nullptr;
    return notifier;
}

void TestDesktopNotifier::noticeOfAnEndedTask_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");
    QTest::newRow("finished") << 1 << "Finished: Harbour Lights" << "Harbour Lights.mp4";
    QTest::newRow("failed") << -998 << "Failed: Harbour Lights" << "Network error!";
    QTest::newRow("stopped by the user") << 0 << QString() << QString();
}

void TestDesktopNotifier::noticeOfAnEndedTask()
{
    QFETCH(int, result);
    QFETCH(QString, summary);
    QFETCH(QString, body);
    std::unique_ptr<DesktopNotifier> notifier = startServer({QStringLiteral("actions"), QStringLiteral("body")});
    QVERIFY(notifier);
    QVERIFY(notifier->supportsActions());

    XDownloadTask task;
    task.setTitle(QStringLiteral("Harbour Lights"));
    task.setSavePath(QStringLiteral("/srv/videos"));
    task.setFileName(QStringLiteral("/srv/videos/Harbour Lights.mp4"));
    task.setResult(result);
    QCOMPARE(notifier->notifyTaskEnded(&task), result != 0);
    QSignalSpy sent(notifier.get(), &DesktopNotifier::notified);
    // A running task raises nothing either.
    task.setStatus(XTask::DOWNLOADING);
    QVERIFY(!notifier->notifyTaskEnded(&task));
    if (result == 0) {
        notifier->notify(QStringLiteral("marker"), QString(), QString());
        QVERIFY(sent.wait(10000));
        QCOMPARE(m_server->notices().last().summary, QStringLiteral("marker"));
        QCOMPARE(m_server->notices().size(), 2);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_server->notices().size(), 2, 10000);
    const NotificationServer::Notice notice = m_server->notices().last();
    QCOMPARE(notice.summary, summary);
    QCOMPARE(notice.body, body);
    QCOMPARE(notice.actions, QStringList({DesktopNotifier::OpenFolderAction, QStringLiteral("Open Folder")}));
}

void TestDesktopNotifier::openFolderOpensTheTasksFolder()
{
    std::unique_ptr<DesktopNotifier> notifier = startServer({QStringLiteral("actions")});
    QVERIFY(notifier);
    XDownloadTask task;
    task.setTitle(QStringLiteral("Night Ferry"));
    task.setSavePath(QStringLiteral("/srv/out"));
    task.setFileName(QStringLiteral("/srv/elsewhere/Night Ferry.flv"));
    task.setResult(1);
    QSignalSpy sent(notifier.get(), &DesktopNotifier::notified);
    QVERIFY(notifier->notifyTaskEnded(&task));
    QVERIFY(sent.wait(10000));
    const uint id = sent.last().at(0).toUInt();

    // Another action of the notice opens nothing; "Open Folder" the folder
    // that holds the file.
    m_server->invokeAction(id, QStringLiteral("default"));
    m_server->invokeAction(id, DesktopNotifier::OpenFolderAction);
    QTRY_COMPARE_WITH_TIMEOUT(m_opened.urls.size(), 1, 10000);
    QCOMPARE(m_opened.urls.first(), QUrl::fromLocalFile(QStringLiteral("/srv/elsewhere")));
    // A second click opens it again.
    m_server->invokeAction(id, DesktopNotifier::OpenFolderAction);
    QTRY_COMPARE_WITH_TIMEOUT(m_opened.urls.size(), 2, 10000);
}

void TestDesktopNotifier::serverWithoutActionsGetsPlainNotices()
{
    std::unique_ptr<DesktopNotifier> notifier = startServer({QStringLiteral("body")});
    QVERIFY(notifier);
    QVERIFY(!notifier->supportsActions());
    XDownloadTask task;
    task.setTitle(QStringLiteral("Quiet Pond"));
    task.setSavePath(QStringLiteral("/srv/out"));
    task.setResult(-996);
    QVERIFY(notifier->notifyTaskEnded(&task));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->notices().size(), 2, 10000);
    QCOMPARE(m_server->notices().last().summary, QStringLiteral("Failed: Quiet Pond"));
    QCOMPARE(m_server->notices().last().body, QStringLiteral("Reading/writing to file failed!"));
    QVERIFY(m_server->notices().last().actions.isEmpty());
}

void TestDesktopNotifier::withoutServerNothingHappens()
{
    DesktopNotifier notifier(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("lonely")));
    QVERIFY(notifier.isAvailable());
    QSignalSpy failed(&notifier, &DesktopNotifier::failed);
    notifier.notify(QStringLiteral("nobody listens"), QString(), QString());
    // The question about capabilities fails first and turns the notifier off.
    QTRY_VERIFY_WITH_TIMEOUT(!notifier.isAvailable(), 10000);
    XDownloadTask task;
    task.setResult(1);
    QVERIFY(notifier.notifyTaskEnded(&task));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);

    DesktopNotifier offline{QDBusConnection(QStringLiteral("never connected"))};
    QVERIFY(!offline.isAvailable());
}

QTEST_MAIN(TestDesktopNotifier)
#include "tst_desktopnotifier.moc"
