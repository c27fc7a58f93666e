// The demo web through a real network access manager that uses it as proxy:
// every site's page, stream and thumbnail, byte ranges, each fault, the
// HTTPS log-in through CONNECT with the test authority, and the feed.

#include "demowebserver.h"
#include "demowebtestclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkCookieJar>
#include <QUrlQuery>
#include <QtTest>

namespace {

QUrl url(const QString& text)
{
    return QUrl(text);
}

// How a page's script writes an address inside a string literal.
QByteArray scriptForm(const QString& address)
{
    QString s = address;
    s.replace(QLatin1Char('/'), QLatin1String("\\/"));
    return s.toUtf8();
}

QByteArray form(const QString& user, const QString& password)
{
    // Both fields are percent-encoded, so characters such as &, = and + in a password reach the
    // server as data: "a&b" is sent as a%26b.
    return "mail=" + QUrl::toPercentEncoding(user) + "&password=" + QUrl::toPercentEncoding(password);
}

// The HTTPS log-in address; reaching it through the proxy needs a CONNECT tunnel, so the CA trust
// set on the client decides whether it works.
const char kLoginUrl[] = "https://secure.nicovideo.jp/secure/login?site=niconico";

} // namespace

class TestDemoWebServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void everySiteServesPageStreamAndThumbnail_data();
    void everySiteServesPageStreamAndThumbnail();
    void byteRanges_data();
    void byteRanges();
    void otherHostsAreRefused();
    void syntheticVideo();

    void statusFaultsActTheGivenTimes_data();
    void statusFaultsActTheGivenTimes();
    void transferEndsEarly_data();
    void transferEndsEarly();
    void ignoreRangeSendsTheWholeBody();
    void bodyFaults_data();
    void bodyFaults();
    void stallHoldsTheConnection();
    void slowRatePacesTheBody();
    void pageWithoutStreamAndDroppedLoad();
    void redirectFaultHasNoBody();
    void pagePlayerRequestsAreSpared();
    void controlUrl();

    void login_data();
    void login();
    void untrustedCertificateFailsTheLogin();

    void feed_data();
    void feed();
    void feedEntriesMatchTheCatalogue();

private:
    DemoWebVideo flvVideo() const { return m_server.video(QStringLiteral("Kq3vR8nW2sE")); }

    DemoWebServer m_server;
    // Created in initTestCase once the server's proxy is known, and shared by every test.
    QScopedPointer<DemoWebTestClient> m_client;
    // Default CA set plus the server's own authority. Tests that need HTTPS set it on the shared
    // client; init() does not reset it, so it stays set for later tests.
    QSslConfiguration m_trusting;
};

void TestDemoWebServer::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QVERIFY(m_server.port() > 0);
    m_client.reset(new DemoWebTestClient(m_server.proxy()));
    m_trusting = QSslConfiguration::defaultConfiguration();
    m_trusting.addCaCertificate(m_server.caCertificate());
}

void TestDemoWebServer::init()
{
    m_server.clearFaults();
    m_server.clearRequests();
    m_server.setLoginRequired(true);
    // A new jar per test, so a session cookie from an accepted log-in does not carry over. The
    // manager takes ownership of the jar.
    m_client->manager().setCookieJar(new QNetworkCookieJar);
}

void TestDemoWebServer::everySiteServesPageStreamAndThumbnail_data()
{
    QTest::addColumn<QString>("id");
    QStringList sites;
    for (const DemoWebVideo& v : m_server.videos()) {
        QTest::newRow(qPrintable(v.site + QLatin1Char('/') + v.id)) << v.id;
        sites << v.site;
    }
    sites.removeDuplicates();
    // The catalogue must span 11 distinct sites; the rows themselves are one per video.
    QCOMPARE(sites.size(), 11);
}

void TestDemoWebServer::everySiteServesPageStreamAndThumbnail()
{
    QFETCH(QString, id);
    const DemoWebVideo v = m_server.video(id);
    // Log-in is switched off so that pages which would otherwise hold back their player still
    // contain it.
    m_server.setLoginRequired(false);

    const auto page = m_client->get(url(v.pageUrl));
    QCOMPARE(page.error, QNetworkReply::NoError);
    QCOMPARE(page.status, 200);
    QCOMPARE(page.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
    QVERIFY(page.body.contains(v.title.toUtf8()));
    QVERIFY2(page.body.contains(scriptForm(v.streamUrl)), "the player script requests the stream");
    if (!v.thumbnailUrl.isEmpty())
        QVERIFY(page.body.contains(v.thumbnailUrl.toUtf8()) || page.body.contains(scriptForm(v.thumbnailUrl)));

    // A YouTube user's channel page plays that user's video.
    if (v.site == QLatin1String("youtube")) {
        const auto channel = m_client->get(url(QStringLiteral("http://www.youtube.com/user/") + v.author));
        QCOMPARE(channel.status, 200);
        QVERIFY(channel.body.contains(scriptForm(v.streamUrl)));
    }

    // The player adds a token to the stream address; the stream is served all the same.
    auto stream = m_client->get(url(v.streamUrl + (v.streamUrl.contains(QLatin1Char('?')) ? "&r=1_2" : "?r=1_2")));
    // When the media lives elsewhere, the stream address answers with an empty 302 to it, and the
    // media is then fetched directly.
    if (v.mediaUrl != v.streamUrl) {
        QCOMPARE(stream.status, 302);
        QCOMPARE(stream.header("Location"), QUrl(v.mediaUrl).toEncoded());
        QVERIFY(stream.body.isEmpty());
        stream = m_client->get(url(v.mediaUrl));
    }
    QCOMPARE(stream.error, QNetworkReply::NoError);
    QCOMPARE(stream.status, 200);
    const QByteArray media = m_server.mediaBytes(v.mediaName);
    QVERIFY(media.size() > 10000);
    QCOMPARE(stream.body.size(), media.size());
    QVERIFY(stream.body == media);
    // Content-Length must match the real media size, not only the bytes received.
    QCOMPARE(stream.header("Content-Length").toLongLong(), qint64(media.size()));
    if (v.format == QLatin1String("flv")) {
        QCOMPARE(stream.header("Content-Type"), QByteArray("video/x-flv"));
        QVERIFY(media.startsWith("FLV"));
    } else {
        QCOMPARE(stream.header("Content-Type"), QByteArray("video/mp4"));
        QCOMPARE(media.mid(4, 4), QByteArray("ftyp"));
    }

    if (!v.thumbnailUrl.isEmpty()) {
        const auto thumb = m_client->get(url(v.thumbnailUrl));
        QCOMPARE(thumb.status, 200);
        QCOMPARE(thumb.header("Content-Type"), QByteArray("image/jpeg"));
        QVERIFY(thumb.body.startsWith("\xFF\xD8\xFF"));
        QVERIFY(thumb.body == m_server.mediaBytes(v.thumbName));
    }

    // The log holds what was asked, in order, with the answers.
    const auto log = m_server.requests();
    // At least the page and one more request were logged; the first entry is the page, answered
    // 200 and written completely.
    QVERIFY(log.size() >= 2);
    QCOMPARE(log.first().url, url(v.pageUrl));
    QCOMPARE(log.first().status, 200);
    QVERIFY(log.first().complete);
}

void TestDemoWebServer::byteRanges_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("first");   // -1: the whole body
    QTest::addColumn<qint64>("last");    // -1: to the end

    QTest::newRow("none") << QByteArray() << 200 << qint64(-1) << qint64(-1);
    QTest::newRow("open end, resume") << QByteArray("bytes=999-") << 206 << qint64(999) << qint64(-1);
    QTest::newRow("closed") << QByteArray("bytes=10-19") << 206 << qint64(10) << qint64(19);
    QTest::newRow("last beyond the end") << QByteArray("bytes=100-99999999") << 206 << qint64(100) << qint64(-1);
    QTest::newRow("suffix") << QByteArray("bytes=-100") << 206 << qint64(-100) << qint64(-1);
    // SIZE is replaced by the body size below, so the range starts one byte past the last byte and
    // cannot be satisfied.
    QTest::newRow("from the end") << QByteArray("bytes=SIZE-") << 416 << qint64(0) << qint64(0);
    // Ranges the server does not honour give a full 200 with the whole body, not an error.
    QTest::newRow("reversed is ignored") << QByteArray("bytes=5-2") << 200 << qint64(-1) << qint64(-1);
    QTest::newRow("several are ignored") << QByteArray("bytes=0-1,5-6") << 200 << qint64(-1) << qint64(-1);
    QTest::newRow("other unit is ignored") << QByteArray("items=0-1") << 200 << qint64(-1) << qint64(-1);
}

void TestDemoWebServer::byteRanges()
{
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    const DemoWebVideo v = flvVideo();
    const QByteArray media = m_server.mediaBytes(v.mediaName);
    const qint64 size = media.size();
    range.replace("SIZE", QByteArray::number(size));

    DemoWebTestClient::Headers headers;
    if (!range.isEmpty())
        headers.append(qMakePair(QByteArray("Range"), range));
    const auto r = m_client->get(url(v.streamUrl), headers);
    QCOMPARE(r.status, status);
    QCOMPARE(r.header("Accept-Ranges"), QByteArray("bytes"));
    // Content-Length matches the received body for every status, including the empty 416.
    QCOMPARE(r.header("Content-Length").toLongLong(), qint64(r.body.size()));

    if (status == 416) {
        QCOMPARE(r.header("Content-Range"), "bytes */" + QByteArray::number(size));
        QVERIFY(r.body.isEmpty());
    } else if (status == 200) {
        QVERIFY(!r.hasHeader("Content-Range"));
        QVERIFY(r.body == media);
    } else {
        // A negative first counts from the end and a negative last means the final byte. With a
        // size of 5000, "bytes=-100" gives 4900-4999, and "bytes=100-99999999" gives 100-4999.
        const qint64 from = first < 0 ? size + first : first;
        const qint64 to = last < 0 ? size - 1 : last;
        QCOMPARE(r.header("Content-Range"), "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/'
                                                + QByteArray::number(size));
        QVERIFY(r.body == media.mid(int(from), int(to - from + 1)));
    }
    const auto log = m_server.requests(v.streamUrl);
    // Exactly one stream request was logged, holding the Range header as sent after the SIZE
    // substitution; for the "none" row the expected value is empty.
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().header("Range"), range);
}

void TestDemoWebServer::otherHostsAreRefused()
{
    const auto plain = m_client->get(url(QStringLiteral("http://www.example.org/index.html")));
    QCOMPARE(plain.status, 502);
    // The 502 page names the refused host.
    QVERIFY(plain.body.contains("www.example.org"));
    // A served domain is matched on a label boundary.
    QCOMPARE(m_client->get(url(QStringLiteral("http://www.notyoutube.com/watch?v=Kq3vR8nW2sE"))).status, 502);

    // Trusting the server's CA rules out certificate errors, so the failure comes from the refused
    // tunnel itself.
    m_client->setSslConfiguration(m_trusting);
    const auto secure = m_client->get(url(QStringLiteral("https://www.example.org/")));
    QVERIFY(secure.error != QNetworkReply::NoError);
    QVERIFY(secure.body.isEmpty());

    const auto log = m_server.requests(QStringLiteral("www.example.org"));
    // The plain GET is logged first, then the CONNECT, which the server answered 502.
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.at(1).method, QByteArray("CONNECT"));
    QCOMPARE(log.at(1).status, 502);
}

void TestDemoWebServer::syntheticVideo()
{
    // A body of a few pattern periods (the pattern repeats every 1048573
    // bytes), served whole and in a range across a period boundary.
    const qint64 size = 3 * 1048573 + 12345;
    // The video is added to the catalogue at run time and is then found by id like a built-in one.
    const DemoWebVideo v = m_server.addSyntheticVideo(QStringLiteral("vimeo"), QStringLiteral("9000001"),
                                                      QStringLiteral("Long Synthetic Take"), size);
    QCOMPARE(v.site, QStringLiteral("vimeo"));
    QCOMPARE(m_server.video(QStringLiteral("9000001")).streamUrl, v.streamUrl);
    // The expected body comes from the same generator starting at offset 0; 3158064 bytes fits an
    // int.
    QByteArray expected(int(size), Qt::Uninitialized);
    DemoWebMedia::fillSynthetic(0, expected.data(), size);
    // 1 << 20 is 1048576, three bytes past one period, so this checks that the pattern is not a
    // short repeat that would hide an offset error.
    QVERIFY(expected.left(1000) != expected.mid(1 << 20, 1000));

    QVERIFY(m_client->get(url(v.pageUrl)).body.contains(scriptForm(v.streamUrl)));
    const auto whole = m_client->get(url(v.streamUrl));
    QCOMPARE(whole.status, 200);
    QCOMPARE(whole.header("Content-Type"), QByteArray("video/mp4"));
    QCOMPARE(qint64(whole.body.size()), size);
    QVERIFY(whole.body == expected);
    QVERIFY(whole.body == m_server.mediaBytes(v.mediaName));

    // 1048473 is 100 bytes before the first period ends, so the range crosses the boundary at
    // 1048573.
    const qint64 from = 1048573 - 100;
    const auto part = m_client->get(url(v.streamUrl), {qMakePair(QByteArray("Range"), "bytes=" + QByteArray::number(from) + '-')});
    QCOMPARE(part.status, 206);
    QVERIFY(part.body == expected.mid(int(from)));
    // A synthetic video also gets a thumbnail that is served.
    QCOMPARE(m_client->get(url(v.thumbnailUrl)).status, 200);
}

void TestDemoWebServer::statusFaultsActTheGivenTimes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("times");
    QTest::newRow("404 once") << 404 << 1;
    QTest::newRow("500 twice") << 500 << 2;
}

void TestDemoWebServer::statusFaultsActTheGivenTimes()
{
    QFETCH(int, status);
    QFETCH(int, times);
    const DemoWebVideo v = flvVideo();
    DemoWebFault f;
    f.match = QStringLiteral("/videoplayback?id=") + v.id;
    f.status = status;
    f.times = times;
    // The fault answers with the given status for its first `times` matching requests, then falls
    // away.
    m_server.addFault(f);

    // Another address is untouched.
    QCOMPARE(m_client->get(url(v.thumbnailUrl)).status, 200);
    for (int i = 0; i < times; ++i) {
        const auto r = m_client->get(url(v.streamUrl));
        QCOMPARE(r.status, status);
        // A status fault's answer is an HTML page that shows the status number.
        QCOMPARE(r.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
        QVERIFY(r.body.contains(QByteArray::number(status)));
    }
    const auto after = m_client->get(url(v.streamUrl));
    QCOMPARE(after.status, 200);
    // Once the count is spent, the stream is served whole again.
    QCOMPARE(after.body.size(), m_server.mediaBytes(v.mediaName).size());
}

void TestDemoWebServer::transferEndsEarly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("after");
    QTest::addColumn<bool>("fails");
    // `after` counts body bytes. Cut ends the transfer after that many bytes and reset breaks the
    // connection; both are reported as errors. Short ends at that point without a Content-Length,
    // so the client sees a normal 200.
    QTest::newRow("cut") << "cut" << qint64(100000) << true;
    QTest::newRow("cut before any byte") << "cut" << qint64(0) << true;
    QTest::newRow("reset") << "reset" << qint64(70000) << true;
    QTest::newRow("short end") << "short" << qint64(123457) << false;
}

void TestDemoWebServer::transferEndsEarly()
{
    QFETCH(QString, kind);
    QFETCH(qint64, after);
    QFETCH(bool, fails);
    const DemoWebVideo v = flvVideo();
    const QByteArray media = m_server.mediaBytes(v.mediaName);
    DemoWebFault f;
    f.match = v.streamUrl;
    if (kind == QLatin1String("cut"))
        f.cutAfter = after;
    else if (kind == QLatin1String("reset"))
        f.resetAfter = after;
    else
        f.shortAfter = after;
    m_server.addFault(f);

    const auto r = m_client->get(url(v.streamUrl));
    // Every kind must end the reply within collect's wait rather than hang.
    QVERIFY(r.finished);
    QCOMPARE(r.error != QNetworkReply::NoError, fails);
    // The body is never longer than the limit and is always a prefix of the media. A reset may
    // lose bytes already written, so only cut and short must deliver exactly `after` bytes.
    QVERIFY(r.body.size() <= after);
    QVERIFY(r.body == media.left(r.body.size()));
    if (kind != QLatin1String("reset"))
        QCOMPARE(qint64(r.body.size()), after);
    if (kind == QLatin1String("short")) {
        QCOMPARE(r.status, 200);
        QVERIFY(!r.hasHeader("Content-Length"));
    } else {
        // For cut and reset the server logs the request as incomplete.
        QCOMPARE(m_server.requests(v.streamUrl).value(0).complete, false);
    }

    // The connection is gone, the server is not: the next request is whole.
    m_server.clearFaults();
    QVERIFY(m_client->get(url(v.streamUrl)).body == media);
}

void TestDemoWebServer::ignoreRangeSendsTheWholeBody()
{
    const DemoWebVideo v = flvVideo();
    DemoWebFault f;
    f.match = v.streamUrl;
    f.ignoreRange = true;
    m_server.addFault(f);
    // The fault makes the server ignore the Range header and answer 200 with the whole body, with
    // no Content-Range.
    const auto r = m_client->get(url(v.streamUrl), {qMakePair(QByteArray("Range"), QByteArray("bytes=1000-"))});
    QCOMPARE(r.status, 200);
    QVERIFY(!r.hasHeader("Content-Range"));
    QVERIFY(r.body == m_server.mediaBytes(v.mediaName));
}

// The faults that change what a body is or how it is framed, each written
// as its control-page query.
void TestDemoWebServer::bodyFaults_data()
{
    QTest::addColumn<QString>("faults");
    QTest::addColumn<QByteArray>("range");          // the request's Range header; empty: none
    QTest::addColumn<QByteArray>("acceptEncoding"); // empty: the client's own
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentRange");   // "-": no such header
    QTest::addColumn<int>("from");                  // the body is the media from this byte
    QTest::addColumn<bool>("length");               // a Content-Length is sent
    // badRange=none answers 206 but leaves out Content-Range, and the body still starts at byte 0.
    QTest::newRow("206 without Content-Range") << "badRange=none" << QByteArray("bytes=1000-") << QByteArray()
                                               << 206 << QByteArray("-") << 0 << true;
    QTest::newRow("206 with a bad Content-Range") << "badRange=bytes */{size}" << QByteArray("bytes=1000-")
                                                  << QByteArray() << 206 << QByteArray("bytes */{size}") << 0 << true;
    QTest::newRow("206 to a request without range") << "badRange=none" << QByteArray() << QByteArray() << 206
                                                    << QByteArray("-") << 0 << true;
    // This rule applies only to requests without a range. The request has one, so the rule does
    // not fire and a normal 206 from byte 1000 arrives.
    QTest::newRow("rule for requests without range") << "range=0&status=404" << QByteArray("bytes=1000-")
                                                     << QByteArray() << 206
                                                     << QByteArray("bytes 1000-{last}/{size}") << 1000 << true;
    // The same rule for ranged requests fires and gives 404; from -1 marks the row as an error
    // with no body check.
    QTest::newRow("rule for ranged requests") << "range=1&status=404" << QByteArray("bytes=1000-") << QByteArray()
                                              << 404 << QByteArray("-") << -1 << true;
    QTest::newRow("no length") << "noLength=1" << QByteArray() << QByteArray() << 200 << QByteArray("-") << 0
                               << false;
    QTest::newRow("chunked") << "chunked=1" << QByteArray() << QByteArray() << 200 << QByteArray("-") << 0 << false;
    // The client decodes the body, and drops the length the server sent.
    QTest::newRow("gzip, when the client accepts it") << "gzip=1" << QByteArray() << QByteArray() << 200
                                                      << QByteArray("-") << 0 << false;
    // A client asking for identity gets the plain body, with its length.
    QTest::newRow("gzip, not for identity") << "gzip=1" << QByteArray() << QByteArray("identity") << 200
                                            << QByteArray("-") << 0 << true;
}

void TestDemoWebServer::bodyFaults()
{
    QFETCH(QString, faults);
    QFETCH(QByteArray, range);
    QFETCH(QByteArray, acceptEncoding);
    QFETCH(QByteArray, contentRange);
    QFETCH(int, from);
    QFETCH(bool, length);
    const DemoWebVideo v = flvVideo();
    const QByteArray media = m_server.mediaBytes(v.mediaName);
    const QByteArray size = QByteArray::number(media.size());
    faults.replace(QLatin1String("{size}"), QString::fromLatin1(size));
    DemoWebFault f;
    QString error;
    // The row's text is parsed as the control page would parse it, and the fault is then aimed at
    // this stream.
    QVERIFY2(DemoWebFault::fromQuery(QUrlQuery(faults), &f, &error), qPrintable(error));
    f.match = v.streamUrl;
    m_server.addFault(f);

    DemoWebTestClient::Headers headers;
    if (!range.isEmpty())
        headers << qMakePair(QByteArray("Range"), range);
    if (!acceptEncoding.isEmpty())
        headers << qMakePair(QByteArray("Accept-Encoding"), acceptEncoding);
    const auto r = m_client->get(url(v.streamUrl), headers);
    QVERIFY(r.finished);
    // A row with from -1 must end in an error, which a 404 is for QNetworkReply; every other row
    // must not.
    QCOMPARE(r.error == QNetworkReply::NoError, from >= 0);
    QTEST(r.status, "status");
    // {last} becomes size - 1: for a 5000-byte media, "bytes 1000-{last}/{size}" becomes "bytes
    // 1000-4999/5000".
    contentRange.replace("{size}", size).replace("{last}", QByteArray::number(media.size() - 1));
    QCOMPARE(r.hasHeader("Content-Range"), contentRange != "-");
    if (contentRange != "-")
        QCOMPARE(r.header("Content-Range"), contentRange);
    QCOMPARE(r.hasHeader("Content-Length"), length);
    // Only the chunked row may show Transfer-Encoding, and only the row whose client accepts gzip
    // sees Content-Encoding: gzip.
    QCOMPARE(r.hasHeader("Transfer-Encoding"), QTest::currentDataTag() == QByteArray("chunked"));
    QCOMPARE(r.header("Content-Encoding"),
             QTest::currentDataTag() == QByteArray("gzip, when the client accepts it") ? QByteArray("gzip")
                                                                                       : QByteArray());
    if (from >= 0)
        QVERIFY(r.body == media.mid(from)); // a gzip body is decoded by the client that asked for it
}

void TestDemoWebServer::stallHoldsTheConnection()
{
    const DemoWebVideo v = flvVideo();
    DemoWebFault f;
    f.match = v.streamUrl;
    // After 1000 body bytes the server holds back the rest without closing.
    f.stallAfter = 1000;
    m_server.addFault(f);

    QNetworkReply* reply = m_client->manager().get(QNetworkRequest(url(v.streamUrl)));
    QByteArray received;
    connect(reply, &QNetworkReply::readyRead, reply, [&] { received += reply->readAll(); });
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1000, 20000);
    // The server wrote the head and 1000 bytes, and holds the rest: the
    // request stays open and incomplete on both sides.
    QTRY_VERIFY(!m_server.requests(v.streamUrl).isEmpty()
                && m_server.requests(v.streamUrl).first().bodyBytesSent == 1000);
    QVERIFY(!m_server.requests(v.streamUrl).first().complete);
    QVERIFY(reply->isRunning());
    QVERIFY(received == m_server.mediaBytes(v.mediaName).left(1000));
    // Aborting ends the held request; deleteLater frees the reply from the event loop.
    reply->abort();
    reply->deleteLater();
}

void TestDemoWebServer::slowRatePacesTheBody()
{
    // At 2000 bytes a second the body takes well over a minute, so when the
    // first bytes arrive the server must not have written it all; without the
    // rate one write would have sent everything.
    const DemoWebVideo v = flvVideo();
    const qint64 size = m_server.mediaSize(v.mediaName);
    DemoWebFault f;
    f.match = v.streamUrl;
    f.rate = 2000;
    m_server.addFault(f);

    QNetworkReply* reply = m_client->manager().get(QNetworkRequest(url(v.streamUrl)));
    QByteArray received;
    connect(reply, &QNetworkReply::readyRead, reply, [&] { received += reply->readAll(); });
    QTRY_VERIFY_WITH_TIMEOUT(!received.isEmpty(), 20000);
    const auto log = m_server.requests(v.streamUrl);
    QCOMPARE(log.size(), 1);
    // Exactly one request was logged, and its sent count is reported in the message if the check
    // fails.
    QVERIFY2(log.first().bodyBytesSent < size / 2, qPrintable(QString::number(log.first().bodyBytesSent)));
    QVERIFY(!reply->isFinished());
    reply->abort();
    delete reply;
}

void TestDemoWebServer::pageWithoutStreamAndDroppedLoad()
{
    const DemoWebVideo v = m_server.video(QStringLiteral("x8fk2q"));
    DemoWebFault noStream;
    noStream.match = v.pageUrl;
    noStream.noStream = true;
    // times = 1, so only the first fetch gets the page without its player; the second fetch has it
    // again.
    noStream.times = 1;
    m_server.addFault(noStream);
    const auto silent = m_client->get(url(v.pageUrl));
    QCOMPARE(silent.status, 200);
    QVERIFY(silent.body.contains(v.title.toUtf8()));
    // The page without a stream still holds the duration marker; only the player script is left
    // out.
    QVERIFY(silent.body.contains("info_videoDuration="));
    QVERIFY(!silent.body.contains("XMLHttpRequest"));
    QVERIFY(!silent.body.contains(scriptForm(v.streamUrl)));
    QVERIFY(m_client->get(url(v.pageUrl)).body.contains(scriptForm(v.streamUrl)));

    DemoWebFault drop;
    drop.match = v.pageUrl;
    drop.drop = true;
    // This drop has no count and stays in effect until init() clears faults before the next test.
    m_server.addFault(drop);
    const auto dropped = m_client->get(url(v.pageUrl));
    QVERIFY(dropped.error != QNetworkReply::NoError);
    // Status 0 and an empty body: no HTTP response arrived at all.
    QCOMPARE(dropped.status, 0);
    QVERIFY(dropped.body.isEmpty());
}

void TestDemoWebServer::redirectFaultHasNoBody()
{
    const DemoWebVideo from = flvVideo();
    const DemoWebVideo to = m_server.video(QStringLiteral("P7bXm0aLz4Q"));
    DemoWebFault f;
    f.match = from.streamUrl;
    f.redirectTo = to.streamUrl;
    f.times = 1;
    m_server.addFault(f);
    const auto r = m_client->get(url(from.streamUrl));
    QCOMPARE(r.status, 302);
    QCOMPARE(QUrl::fromEncoded(r.header("Location")), url(to.streamUrl));
    QVERIFY(r.body.isEmpty());
    // The redirect carries an explicit zero length as well as no body.
    QCOMPARE(r.header("Content-Length"), QByteArray("0"));
    // Following the Location yields the other video's media, since the one-time fault is already
    // spent.
    QVERIFY(m_client->get(QUrl::fromEncoded(r.header("Location"))).body == m_server.mediaBytes(to.mediaName));
}

void TestDemoWebServer::pagePlayerRequestsAreSpared()
{
    // A page's own media requests carry a Referer; a fault leaves them alone
    // (and keeps its count) unless it asks for them.
    const DemoWebVideo v = flvVideo();
    const DemoWebTestClient::Headers fromPage{qMakePair(QByteArray("Referer"), v.pageUrl.toUtf8())};
    DemoWebFault f;
    f.match = v.streamUrl;
    f.status = 404;
    f.times = 1;
    m_server.addFault(f);
    // The request marked with a Referer passes untouched and does not use up the fault, so the
    // plain request right after still gets the 404.
    QCOMPARE(m_client->get(url(v.streamUrl), fromPage).status, 200);
    QCOMPARE(m_client->get(url(v.streamUrl)).status, 404);

    f.pageMedia = true;
    // The same fault again, now with pageMedia set: this time the Referer request gets the 404,
    // and the plain request after it gets 200.
    m_server.addFault(f);
    QCOMPARE(m_client->get(url(v.streamUrl), fromPage).status, 404);
    QCOMPARE(m_client->get(url(v.streamUrl)).status, 200);
}

void TestDemoWebServer::controlUrl()
{
    const DemoWebVideo v = flvVideo();
    // The match value is percent-encoded so that its own ? and & stay inside the one parameter.
    const QUrl add(QStringLiteral("http://demoweb.control/fault?times=1&status=500&match=")
                   + QString::fromLatin1(QUrl::toPercentEncoding(v.streamUrl)));
    const auto added = m_client->get(add);
    QCOMPARE(added.status, 200);
    const QJsonObject rule = QJsonDocument::fromJson(added.body).object();
    // The control page echoes the stored rule as JSON, with a positive id.
    QVERIFY(rule.value(QStringLiteral("id")).toInt() > 0);
    QCOMPARE(rule.value(QStringLiteral("match")).toString(), v.streamUrl);
    QCOMPARE(m_server.faults().size(), 1);
    QCOMPARE(m_client->get(url(v.streamUrl)).status, 500);
    QCOMPARE(m_client->get(url(v.streamUrl)).status, 200);

    const auto bad = m_client->get(url(QStringLiteral("http://demoweb.control/fault?cut=many")));
    QCOMPARE(bad.status, 400);
    QCOMPARE(m_client->get(url(QStringLiteral("http://demoweb.control/fault?explode=1"))).status, 400);
    // The spent fault still counts in faults(); neither rejected query added one.
    QCOMPARE(m_server.faults().size(), 1);

    // Reached directly as well as through the proxy.
    QNetworkAccessManager direct;
    // Without a proxy the request goes to the server's own port, and /faults/clear is honoured
    // there too.
    direct.setProxy(QNetworkProxy::NoProxy);
    const auto cleared = DemoWebTestClient::collect(
        direct.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/faults/clear").arg(m_server.port())))));
    QCOMPARE(cleared.status, 200);
    QVERIFY(m_server.faults().isEmpty());

    const QJsonArray log = QJsonDocument::fromJson(m_client->get(url(QStringLiteral("http://demoweb.control/requests"))).body).array();
    QStringList urls;
    for (const QJsonValue& entry : log)
        urls << entry.toObject().value(QStringLiteral("url")).toString();
    // Since init() cleared the log, the stream was requested exactly twice here: once answered 500
    // and once 200.
    QCOMPARE(urls.count(QUrl(v.streamUrl).toString()), 2);

    const QJsonArray videos = QJsonDocument::fromJson(m_client->get(url(QStringLiteral("http://demoweb.control/videos"))).body).array();
    QCOMPARE(videos.size(), m_server.videos().size());
    // ca.pem returns the same PEM the server holds in memory.
    QCOMPARE(m_client->get(url(QStringLiteral("http://demoweb.control/ca.pem"))).body, m_server.caCertificatePem());
}

void TestDemoWebServer::login_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("sentAccount");
    QTest::addColumn<QString>("sentPassword");
    QTest::addColumn<bool>("accepted");
    const QString user = QStringLiteral("viewer@example.com");
    // The password holds &, =, +, a space and a percent sign, each of which would break an
    // unencoded form body.
    const QString odd = QString::fromUtf8("p&ss=w\xC3\xB6rd+1 %41");
    QTest::newRow("right") << user << "secret" << user << "secret" << true;
    QTest::newRow("wrong password") << user << "secret" << user << "Secret" << false;
    QTest::newRow("wrong account") << user << "secret" << "other@example.com" << "secret" << false;
    QTest::newRow("empty password") << user << "secret" << user << "" << false;
    QTest::newRow("encoded odd characters") << user << odd << user << odd << true;
}

void TestDemoWebServer::login()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, sentAccount);
    QFETCH(QString, sentPassword);
    QFETCH(bool, accepted);
    // The server expects this account; the row may send a different one.
    m_server.setAccount(account, password);
    m_client->setSslConfiguration(m_trusting);
    const DemoWebVideo nico = m_server.video(QStringLiteral("sm7315820"));

    // init() does not clear sessions, so the check below compares against the count before this
    // row.
    const int sessions = m_server.sessions().size();

    // Before the log-in the page plays nothing and links to the log-in.
    const auto before = m_client->get(url(nico.pageUrl));
    QVERIFY(before.body.contains("https://secure.nicovideo.jp/secure/login?site=twniconico"));
    QVERIFY(!before.body.contains(scriptForm(nico.streamUrl)));

    const auto r = m_client->post(url(QLatin1String(kLoginUrl)), form(sentAccount, sentPassword),
                                  "application/x-www-form-urlencoded");
    QCOMPARE(r.error, QNetworkReply::NoError);
    QCOMPARE(r.status, 302);
    QVERIFY2(r.body.isEmpty(), "the answer is a bare redirect");
    const QByteArray target = r.header("Location");
    // A rejected log-in redirects to a page containing login_form. Only an accepted one sets a
    // cookie and adds exactly one session.
    QCOMPARE(target.indexOf("login_form") > 0, !accepted);
    QCOMPARE(r.hasHeader("Set-Cookie"), accepted);
    QCOMPARE(m_server.sessions().size(), sessions + (accepted ? 1 : 0));

    const auto after = m_client->get(url(nico.pageUrl));
    // The cookie from an accepted log-in, kept in this test's jar, is what makes the page include
    // its player.
    QCOMPARE(after.body.contains(scriptForm(nico.streamUrl)), accepted);

    const auto posts = m_server.requests(QStringLiteral("/secure/login"));
    QCOMPARE(posts.size(), 1);
    // The POST reached the server inside the tunnel and is logged as secure, with the exact
    // encoded form body.
    QVERIFY(posts.first().secure);
    QCOMPARE(posts.first().method, QByteArray("POST"));
    QCOMPARE(posts.first().body, form(sentAccount, sentPassword));
}

void TestDemoWebServer::untrustedCertificateFailsTheLogin()
{
    // A separate client without the server's CA, so the shared client's trust does not apply here.
    DemoWebTestClient untrusting(m_server.proxy());
    const auto r = untrusting.post(url(QLatin1String(kLoginUrl)), form(m_server.accountUser(), m_server.accountPassword()),
                                   "application/x-www-form-urlencoded");
    QCOMPARE(r.error, QNetworkReply::SslHandshakeFailedError);
    const auto tunnels = m_server.requests(QStringLiteral("https://secure.nicovideo.jp"));
    QCOMPARE(tunnels.size(), 1);
    QCOMPARE(tunnels.first().method, QByteArray("CONNECT"));
    // The CONNECT was logged, but the handshake failed, so the POST never reached the server.
    QCOMPARE(m_server.requests(QStringLiteral("/secure/login")).size(), 0);
}

void TestDemoWebServer::feed_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("firstId");

    // start-index counts from 1: on an 8-entry feed, index 8 gives 1 entry and index 9 gives none
    // with a 200. "*" skips the first-id check, and a total of -1 marks the error rows.
    QTest::newRow("most recent") << "type=most_recent&start-index=1&region=en&theme=native" << 200 << 8 << 8 << "Zr1eNw6Bd3k";
    QTest::newRow("most viewed, two") << "type=most_viewed&max-results=2" << 200 << 8 << 2 << "gT5hYc2Uo9w";
    QTest::newRow("top rated, last page") << "type=top_rated&start-index=8" << 200 << 8 << 1 << "Zr1eNw6Bd3k";
    QTest::newRow("past the end") << "type=top_rated&start-index=9" << 200 << 8 << 0 << "";
    QTest::newRow("mobile: mp4 only") << "type=watch_on_mobile" << 200 << 4 << 4 << "P7bXm0aLz4Q";
    QTest::newRow("every other feed") << "type=most_responded" << 200 << 8 << 8 << "*";
    QTest::newRow("search") << "flag=2&search=night%20train&start-index=1" << 200 << 1 << 1 << "uM8sFq4Jx0c";
    QTest::newRow("search ignores case") << "flag=2&search=ROBOT" << 200 << 1 << 1 << "Ye4kAv5Rm8j";
    QTest::newRow("search without hits") << "flag=2&search=zeppelin" << 200 << 0 << 0 << "";
    QTest::newRow("unknown feed") << "type=most_loved" << 404 << -1 << -1 << "";
    // max-results=0 and a non-numeric start are rejected with 400, not clamped.
    QTest::newRow("bad paging") << "type=most_recent&max-results=0" << 400 << -1 << -1 << "";
    QTest::newRow("bad start") << "type=most_recent&start-index=x" << 400 << -1 << -1 << "";
}

void TestDemoWebServer::feed()
{
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(int, total);
    QFETCH(int, count);
    QFETCH(QString, firstId);
    const auto r = m_client->get(QUrl(QStringLiteral("http://www.youtube.com/feeds/api?") + query));
    QCOMPARE(r.status, status);
    QCOMPARE(r.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(r.body, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Error answers are still JSON and carry a non-empty error text.
    if (status != 200) {
        QVERIFY(!doc.value(QStringLiteral("error")).toString().isEmpty());
        return;
    }
    QCOMPARE(doc.value(QStringLiteral("totalResults")).toInt(), total);
    const QJsonArray entries = doc.value(QStringLiteral("entries")).toArray();
    QCOMPARE(entries.size(), count);
    if (firstId != QLatin1String("*"))
        QCOMPARE(entries.isEmpty() ? QString() : entries.first().toObject().value(QStringLiteral("id")).toString(), firstId);
}

void TestDemoWebServer::feedEntriesMatchTheCatalogue()
{
    const auto r = m_client->get(QUrl(QStringLiteral("http://www.youtube.com/feeds/api?type=most_viewed&callback=feed.show")));
    QCOMPARE(r.header("Content-Type"), QByteArray("application/javascript; charset=utf-8"));
    QVERIFY(r.body.startsWith("feed.show(") && r.body.endsWith(");"));
    // Strips the 10 characters of "feed.show(" and the 2 of ");", leaving the JSON object.
    const QByteArray json = r.body.mid(10, r.body.size() - 12);
    const QJsonArray entries = QJsonDocument::fromJson(json).object().value(QStringLiteral("entries")).toArray();
    QCOMPARE(entries.size(), 8);
    // Starts at the largest value so the first entry always passes; each later entry may not
    // exceed the one before, so the feed runs in descending view order.
    qint64 views = std::numeric_limits<qint64>::max();
    for (const QJsonValue& value : entries) {
        const QJsonObject e = value.toObject();
        const DemoWebVideo v = m_server.video(e.value(QStringLiteral("id")).toString());
        QCOMPARE(v.site, QStringLiteral("youtube"));
        QCOMPARE(e.value(QStringLiteral("pageUrl")).toString(), v.pageUrl);
        QCOMPARE(e.value(QStringLiteral("title")).toString(), v.title);
        QCOMPARE(e.value(QStringLiteral("duration")).toInt(), v.duration);
        QCOMPARE(e.value(QStringLiteral("thumbnailUrl")).toString(), v.thumbnailUrl);
        // JSON numbers are doubles, so views are read as double and truncated to qint64.
        QVERIFY(qint64(e.value(QStringLiteral("views")).toDouble()) <= views);
        views = qint64(e.value(QStringLiteral("views")).toDouble());
    }
    // A callback that is not a plain dotted name, here one with parentheses, is refused with 400.
    QCOMPARE(m_client->get(QUrl(QStringLiteral("http://www.youtube.com/feeds/api?type=most_viewed&callback=alert(1)"))).status, 400);
}

QTEST_GUILESS_MAIN(TestDemoWebServer)
#include "tst_demowebserver.moc"
