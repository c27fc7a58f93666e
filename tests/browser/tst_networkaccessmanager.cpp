// The two network access managers on the demo web: the proxy of the network
// preferences and its re-application, the announcement of every request and
// the download's own address, and certificate errors.

#include "cookiejar.h"
#include "demowebserver.h"
#include "minibrowsernetworkaccessmanager.h"
#include "networkaccessmanager.h"

#include <xpref_network.h>

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QtTest>

#include <memory>

namespace {

// Writes all three values first and emits dataChanged last, so anything listening to that signal
// sees type, host and port together. The tests read a manager's proxy right after this call.
void setProxyPreference(const QString& type, const QString& host, const QString& port)
{
    XPref_Network* pref = XPref_Network::instance();
    pref->setProxyType(type);
    pref->setProxyHost(host);
    pref->setProxyPort(port);
    emit pref->dataChanged();
}

// Routes requests through the given demo server as an HTTP proxy on loopback. Addresses of
// real-looking sites, such as the video page, are then answered by that server, and it records
// each request.
void useDemoWeb(const DemoWebServer& server)
{
    setProxyPreference(QStringLiteral("http"), QStringLiteral("127.0.0.1"), QString::number(server.port()));
}

// Only the exact string "main" selects NetworkAccessManager; any other value, such as "mini",
// gives the mini browser's manager.
QNetworkAccessManager* manager(const QString& which)
{
    if (which == QLatin1String("main"))
        return NetworkAccessManager::instance();
    return MiniBrowserNetworkAccessManager::instance();
}

// Sends a GET and waits for its end; the reply is deleted with the pointer.
std::unique_ptr<QNetworkReply> fetch(QNetworkAccessManager* manager, const QNetworkRequest& request)
{
    // The reply is held in a unique_ptr, so assigning a new fetch result to the same variable in a
    // test deletes the previous reply.
    std::unique_ptr<QNetworkReply> reply(manager->get(request));
    // The spy is attached before the isFinished check, so a finish in between is still recorded. A
    // timeout after 30 s is not reported here; callers check the reply's error and contents
    // instead.
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(30000);
    return reply;
}

std::unique_ptr<QNetworkReply> fetch(QNetworkAccessManager* manager, const QString& url)
{
    return fetch(manager, QNetworkRequest(QUrl(url)));
}

// Turns each recorded emission's first argument into a URL string, in emission order. Tests
// compare the whole list, so an extra or missing announcement fails the comparison.
QStringList urls(const QSignalSpy& spy)
{
    QStringList list;
    for (const QList<QVariant>& call : spy)
        list << call.first().toUrl().toString();
    return list;
}

} // namespace

// QtTest runs these slots in declaration order. The managers and preferences are singletons shared
// by all of them, and the servers and the video are started once in initTestCase.
class TestNetworkAccessManagers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void proxyChangeAppliesToNewRequests_data();
    void proxyChangeAppliesToNewRequests();
    void proxyFromPreferences_data();
    void proxyFromPreferences();
    void everyRequestIsAnnounced();
    void videoUrlIsNotAnnounced();
    void certificateErrorsAreNeverIgnored();
    void managersOwnSeparateCookieJars();

private:
    DemoWebServer m_first;
    // Used only to prove that a proxy change sends the next request to a different server.
    DemoWebServer m_second;
    DemoWebVideo m_video;
};

void TestNetworkAccessManagers::initTestCase()
{
    // A failure in initTestCase stops every test in this class, since none can run without the
    // servers.
    QVERIFY2(m_first.start(), qPrintable(m_first.errorString()));
    QVERIFY2(m_second.start(), qPrintable(m_second.errorString()));
    // first() requires the first server's catalogue to list at least one video for this site.
    m_video = m_first.videos(QStringLiteral("metacafe")).first();
}

void TestNetworkAccessManagers::proxyChangeAppliesToNewRequests_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("main") << QStringLiteral("main");
    QTest::newRow("mini browser") << QStringLiteral("mini");
}

// An empty type with port "80" must give NoProxy, so the test starts from a known state. Both
// servers' request logs are then cleared, because earlier tests may already have fetched the same
// page.
void TestNetworkAccessManagers::proxyChangeAppliesToNewRequests()
{
    QFETCH(QString, which);
    setProxyPreference(QString(), QString(), QStringLiteral("80"));
    QNetworkAccessManager* nam = manager(which);
    QCOMPARE(nam->proxy().type(), QNetworkProxy::NoProxy);

    m_first.clearRequests();
    m_second.clearRequests();

    useDemoWeb(m_first);
    auto reply = fetch(nam, m_video.pageUrl);
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(m_first.requests(m_video.pageUrl).size(), 1);

    // The same manager object is reused after the preference change. The second server must
    // receive the request, and the first server's count must stay at 1.
    useDemoWeb(m_second);
    reply = fetch(nam, m_video.pageUrl);
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(m_second.requests(m_video.pageUrl).size(), 1);
    QCOMPARE(m_first.requests(m_video.pageUrl).size(), 1);
}

// Each row pins one conversion. "http" gives HttpProxy and "socks5" gives Socks5Proxy, while
// upper-case "HTTP" also ends up as Socks5Proxy. A port that is not a number, such as "eighty",
// becomes 0. An empty type gives NoProxy.
void TestNetworkAccessManagers::proxyFromPreferences_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("proxyType");
    QTest::addColumn<int>("proxyPort");

    QTest::newRow("none") << QString() << QStringLiteral("8080") << int(QNetworkProxy::NoProxy) << 0;
    QTest::newRow("http") << QStringLiteral("http") << QStringLiteral("8080") << int(QNetworkProxy::HttpProxy) << 8080;
    QTest::newRow("socks5") << QStringLiteral("socks5") << QStringLiteral("1080") << int(QNetworkProxy::Socks5Proxy) << 1080;
    QTest::newRow("upper-case http is socks") << QStringLiteral("HTTP") << QStringLiteral("3128")
                                               << int(QNetworkProxy::Socks5Proxy) << 3128;
    QTest::newRow("port no number") << QStringLiteral("http") << QStringLiteral("eighty")
                                    << int(QNetworkProxy::HttpProxy) << 0;
}

void TestNetworkAccessManagers::proxyFromPreferences()
{
    QFETCH(QString, type);
    QFETCH(QString, port);
    QFETCH(int, proxyType);
    QFETCH(int, proxyPort);

    XPref_Network* pref = XPref_Network::instance();
    // User and password are set before setProxyPreference, so its dataChanged emission carries
    // them together with type, host and port. The password contains '&' and a space to show it is
    // passed on unchanged.
    pref->setProxyUser(QStringLiteral("walker"));
    pref->setProxyPassword(QStringLiteral("p&ss word"));
    setProxyPreference(type, QStringLiteral("proxy.example.test"), port);

    // Both managers are checked against the same preference values. For NoProxy rows only the type
    // is compared.
    for (QNetworkAccessManager* nam : {manager(QStringLiteral("main")), manager(QStringLiteral("mini"))}) {
        const QNetworkProxy proxy = nam->proxy();
        QCOMPARE(int(proxy.type()), proxyType);
        if (proxyType == QNetworkProxy::NoProxy)
            continue;
        QCOMPARE(proxy.hostName(), QStringLiteral("proxy.example.test"));
        QCOMPARE(int(proxy.port()), proxyPort);
        QCOMPARE(proxy.user(), QStringLiteral("walker"));
        QCOMPARE(proxy.password(), QStringLiteral("p&ss word"));
    }
    // These setters emit nothing, so the managers keep the credentials until the next
    // setProxyPreference call emits dataChanged.
    pref->setProxyUser(QString());
    pref->setProxyPassword(QString());
}

void TestNetworkAccessManagers::everyRequestIsAnnounced()
{
    useDemoWeb(m_first);
    NetworkAccessManager* main = NetworkAccessManager::instance();
    MiniBrowserNetworkAccessManager* mini = MiniBrowserNetworkAccessManager::instance();
    QSignalSpy mainSpy(main, &NetworkAccessManager::requestCreated);
    QSignalSpy miniSpy(mini, &MiniBrowserNetworkAccessManager::requestCreated);

    // A request through the main manager is announced only by the main manager, and it announces
    // exactly the one page address.
    auto reply = fetch(main, m_video.pageUrl);
    QCOMPARE(urls(mainSpy), QStringList{m_video.pageUrl});
    QCOMPARE(miniSpy.count(), 0);

    // The mini browser's manager has no download address: it announces all.
    main->setVideoUrl(m_video.streamUrl);
    // The video address set on the main manager does not affect the mini browser's manager, which
    // still announces the stream request. clearVideoUrl right after keeps later tests free of a
    // video address.
    reply = fetch(mini, m_video.streamUrl);
    main->clearVideoUrl();
    QCOMPARE(urls(miniSpy), QStringList{m_video.streamUrl});
    QCOMPARE(mainSpy.count(), 1);
}

void TestNetworkAccessManagers::videoUrlIsNotAnnounced()
{
    useDemoWeb(m_first);
    NetworkAccessManager* main = NetworkAccessManager::instance();
    QSignalSpy spy(main, &NetworkAccessManager::requestCreated);

    // While the address is set, a request for it is logged instead of announced. ignoreMessage
    // also makes the test fail if that exact debug line never appears.
    main->setVideoUrl(m_video.streamUrl);
    QCOMPARE(main->videoUrl(), m_video.streamUrl);
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("It's the video url: ") + m_video.streamUrl));
    auto reply = fetch(main, m_video.streamUrl);
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    // The unannounced request still delivers the whole body, byte for byte as the server holds it.
    QCOMPARE(reply->readAll(), m_first.mediaBytes(m_video.mediaName));
    QCOMPARE(spy.count(), 0);

    // Other addresses are still announced while the video address is set.
    reply = fetch(main, m_video.pageUrl);
    QCOMPARE(urls(spy), QStringList{m_video.pageUrl});

    main->clearVideoUrl();
    QVERIFY(main->videoUrl().isEmpty());
    reply = fetch(main, m_video.streamUrl);
    // Once the address is cleared, the stream request is announced again, after the page request.
    QCOMPARE(urls(spy), (QStringList{m_video.pageUrl, m_video.streamUrl}));
}

void TestNetworkAccessManagers::certificateErrorsAreNeverIgnored()
{
    useDemoWeb(m_first);
    // An https address, so the request goes through the HTTP proxy to the demo server's TLS
    // endpoint.
    const QUrl login(QStringLiteral("https://secure.nicovideo.jp/secure/login"));

    // The demo web's certificates come from a test authority nobody trusts.
    auto reply = fetch(NetworkAccessManager::instance(), QNetworkRequest(login));
    // The handshake fails before any HTTP answer arrives, so the reply has no status code and the
    // attribute reads 0.
    QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 0);
    reply = fetch(MiniBrowserNetworkAccessManager::instance(), QNetworkRequest(login));
    QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);

    // A request that trusts the test authority gets through the same manager
    // (on a new connection: the failed ones are not reused).
    NetworkAccessManager::instance()->clearConnectionCache();
    // The test authority is added only to this request's copy of the default configuration. The
    // manager itself still does not ignore certificate errors, yet this request gets a 200.
    QNetworkRequest trusting(login);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificate(m_first.caCertificate());
    trusting.setSslConfiguration(tls);
    reply = fetch(NetworkAccessManager::instance(), trusting);
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
}

void TestNetworkAccessManagers::managersOwnSeparateCookieJars()
{
    // Each manager has its own jar. The main jar's parent is the main manager, so that manager
    // owns and deletes it.
    CookieJar* mainJar = NetworkAccessManager::instance()->cookieJar();
    CookieJar* miniJar = MiniBrowserNetworkAccessManager::instance()->cookieJar();
    QVERIFY(mainJar);
    QVERIFY(miniJar);
    QVERIFY(mainJar != miniJar);
    QCOMPARE(mainJar->parent(), NetworkAccessManager::instance());

    // A cookie set through one manager stays in its jar.
    useDemoWeb(m_first);
    const QUrl page(m_video.pageUrl);
    // setCookiesFromUrl returns true when the cookie was stored. The mini jar must still have
    // nothing for the same page.
    QVERIFY(mainJar->setCookiesFromUrl(QNetworkCookie::parseCookies("kind=main; path=/"), page));
    QCOMPARE(mainJar->cookiesForUrl(page).size(), 1);
    QVERIFY(miniJar->cookiesForUrl(page).isEmpty());

    // ... and goes with the request to the site.
    m_first.clearRequests();
    auto reply = fetch(NetworkAccessManager::instance(), m_video.pageUrl);
    // The demo server's record of the request shows the cookie was sent with it. first() requires
    // that one request was recorded after the clear.
    QCOMPARE(m_first.requests(m_video.pageUrl).first().header("Cookie"), QByteArray("kind=main"));
}

// QTEST_MAIN supplies main(). The moc include is needed because this Q_OBJECT class is declared in
// a .cpp file.
QTEST_MAIN(TestNetworkAccessManagers)
#include "tst_networkaccessmanager.moc"
