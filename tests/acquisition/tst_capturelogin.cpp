// The Niconico log-in of the URL capture, in the edition that serves the
// site, against the demo web's HTTPS log-in (trusted through its test
// certificate authority): missing account data, a rejected log-in, a broken
// log-in connection, and a log-in with a password full of form characters
// that then captures and downloads the video.

#include "capturefixture.h"

#include "networkaccessmanager.h"
#include "sitecatalogue.h"
#include "xdownloadtask.h"
#include "xpref_videowebsite.h"
#include "xurlcapture.h"

#include <wfpref.h>

#include <QSignalSpy>
#include <QSslConfiguration>
#include <QtTest>

namespace {
constexpr int TaskTimeoutMs = 60000;
const QString User = QStringLiteral("demo@example.com");
}

class TestCaptureLogin : public QObject
{
    Q_OBJECT

private:
    CaptureFixture fx;
    QSignalSpy* loginFailed = nullptr;
    DemoWebVideo nico;

    static void setAccount(const QString& user, const QString& password)
    {
        XPref_VideoWebSite* site = XPref_VideoWebSite::instance();
        site->setUserName(user, XPref_VideoWebSite::NICO_SITE);
        site->setPassword(password, XPref_VideoWebSite::NICO_SITE);
        emit site->dataChanged(XPref_VideoWebSite::NICO_SITE);
    }

    QList<DemoWebRequest> loginPosts()
    {
        QList<DemoWebRequest> posts;
        for (const DemoWebRequest& r : fx.server().requests(QStringLiteral("/secure/login"))) {
            if (r.method == "POST")
                posts << r;
        }
        return posts;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    // In this order: the capture's log-in state carries from one to the next.
    void incompleteAccountFailsEveryTask();
    void untrustedCertificate();
    void rejectedLogInFailsTheQueueOnce();
    void brokenLogInConnection();
    void logInRedirectOutOfTheWebIsRejected();
    void logInWithFormCharactersThenDownload();
};

void TestCaptureLogin::initTestCase()
{
    WfPref::instance()->setProductValue(QStringLiteral("product_codename"), QStringLiteral("tavrio_nico"));
    QVERIFY(isNicoEdition());
    loginFailed = new QSignalSpy(XUrlCapture::instance(), &XUrlCapture::loginFailed);

    // No account yet: handing over the hidden view reports it at once.
    QVERIFY2(fx.start(), qPrintable(fx.error()));
    XUrlCapture* capture = XUrlCapture::instance();
    QCOMPARE(capture->loginState(), -1995);
    QCOMPARE(loginFailed->size(), 1);
    QCOMPARE(loginFailed->takeFirst().first().toInt(), -1995);
    capture->setIntervalsForTest(XUrlCapture::CaptureTimeOutMs, XUrlCapture::ReloadTimeOutMs, 20);

    nico = fx.server().videos(QStringLiteral("niconico")).value(0);
    QVERIFY(nico.needsLogin);
}

void TestCaptureLogin::cleanupTestCase()
{
    delete loginFailed;
}

void TestCaptureLogin::cleanup()
{
    fx.server().clearFaults();
    fx.server().clearRequests();
    loginFailed->clear();
}

void TestCaptureLogin::incompleteAccountFailsEveryTask()
{
    setAccount(User, QString());
    XDownloadTask* task = fx.makeTask(nico.pageUrl);
    QCOMPARE(task->start(), 0);
    QCOMPARE(task->status(), XTask::STOPPED);
    QCOMPARE(task->result(), -1995);
    QCOMPARE(task->statusText(), QStringLiteral("Login failed!"));
    QCOMPARE(loginFailed->size(), 1);
    QCOMPARE(loginFailed->first().first().toInt(), -1995);
    QVERIFY(loginPosts().isEmpty());
}

void TestCaptureLogin::rejectedLogInFailsTheQueueOnce()
{
    // From here on the demo web's test authority is trusted.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(tls.caCertificates() << fx.server().caCertificate());
    QSslConfiguration::setDefaultConfiguration(tls);
    // Connections made under the old trust are not reused.
    NetworkAccessManager::instance()->clearConnectionCache();

    setAccount(User, QStringLiteral("wrong"));
    XUrlCapture* capture = XUrlCapture::instance();
    QCOMPARE(capture->loginState(), 0);

    QList<XDownloadTask*> tasks;
    for (int i = 0; i < 3; ++i) {
        tasks << fx.makeTask(fx.server().videos(QStringLiteral("niconico")).value(i % 2).pageUrl);
        QCOMPARE(tasks.last()->start(), 0);
    }
    for (XDownloadTask* task : tasks) {
        QTRY_COMPARE_WITH_TIMEOUT(task->status(), XTask::STOPPED, TaskTimeoutMs);
        QCOMPARE(task->result(), -1998);
    }
    QCOMPARE(loginFailed->size(), 1);
    QCOMPARE(loginFailed->first().first().toInt(), -1998);
    QCOMPARE(capture->loginState(), -1998);
    QCOMPARE(loginPosts().size(), 1);
    QVERIFY(!capture->currentTask());
}

void TestCaptureLogin::brokenLogInConnection()
{
    DemoWebFault drop;
    drop.match = QStringLiteral("/secure/login?site=niconico");
    drop.drop = true;
    fx.server().addFault(drop);
    setAccount(User, fx.server().accountPassword());

    XDownloadTask* task = fx.makeTask(nico.pageUrl);
    QCOMPARE(task->start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), XTask::STOPPED, TaskTimeoutMs);
    QCOMPARE(task->result(), -1997);
    QCOMPARE(task->statusText(), QStringLiteral("Network error!"));
    QCOMPARE(loginFailed->size(), 1);
    QCOMPARE(loginFailed->first().first().toInt(), -1997);
}

// A log-in answered by a redirect to a local file is no log-in the site
// confirmed, whatever the account.
void TestCaptureLogin::logInRedirectOutOfTheWebIsRejected()
{
    DemoWebFault away;
    away.match = QStringLiteral("/secure/login?site=niconico");
    away.redirectTo = QStringLiteral("file:///etc/hostname");
    fx.server().addFault(away);
    setAccount(User, fx.server().accountPassword());

    XDownloadTask* task = fx.makeTask(nico.pageUrl);
    QCOMPARE(task->start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), XTask::STOPPED, TaskTimeoutMs);
    QCOMPARE(task->result(), -1998);
    QCOMPARE(loginPosts().size(), 1);
    QCOMPARE(loginPosts().first().status, 302);
}

void TestCaptureLogin::untrustedCertificate()
{
    // Until the test authority is trusted, the log-in host's certificate is
    // refused and the account never leaves the program.
    setAccount(User, fx.server().accountPassword());
    XDownloadTask* task = fx.makeTask(nico.pageUrl);
    QCOMPARE(task->start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), XTask::STOPPED, TaskTimeoutMs);
    QCOMPARE(task->result(), -1997);
    QCOMPARE(loginFailed->size(), 1);
    QVERIFY(loginPosts().isEmpty());
    QVERIFY(fx.server().sessions().isEmpty());
}

void TestCaptureLogin::logInWithFormCharactersThenDownload()
{
    const QString password = QStringLiteral("p&ss=w+rd %\u00fc\u00df");
    fx.server().setAccount(User, password);
    setAccount(User, password);

    XDownloadTask* task = fx.makeTask(nico.pageUrl);
    QCOMPARE(task->start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), XTask::STOPPED, TaskTimeoutMs);
    QCOMPARE(task->result(), 1);
    QCOMPARE(XUrlCapture::instance()->loginState(), 1);
    QVERIFY(loginFailed->isEmpty());

    const QList<DemoWebRequest> posts = loginPosts();
    QCOMPARE(posts.size(), 1);
    QVERIFY(posts.first().secure);
    QCOMPARE(posts.first().body, QByteArray("mail=demo%40example.com&password=p%26ss%3Dw%2Brd%20%25%C3%BC%C3%9F"));
    QCOMPARE(fx.server().sessions().size(), 1);

    QCOMPARE(task->title(), nico.title);
    QCOMPARE(task->duration(), nico.duration);
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(fx.streamBytes(nico)));
}

QTEST_MAIN(TestCaptureLogin)
#include "tst_capturelogin.moc"
