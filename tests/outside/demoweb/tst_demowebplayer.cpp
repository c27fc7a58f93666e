// Every demo page in a real QtWebKit page: its player script must request
// the stream address, and the markers the program reads must survive the
// page's serialisation (QWebFrame::toHtml) and its window title.

#include "demowebserver.h"

#include <QNetworkAccessManager>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

namespace {

// Records the address of every request a page makes, as the program's own
// network access manager sees them.
class RecordingManager : public QNetworkAccessManager
{
public:
    QStringList urls;

protected:
    // Every request the page makes passes through here, including script-made ones, so urls keeps
    // them in issue order before handing each to the normal manager.
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        urls << request.url().toString();
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

// Zero-padded hours, minutes and seconds, with hours not wrapped: 3725 gives 01:02:05, and 90000
// gives 25:00:00.
QString timeText(int seconds)
{
    return QStringLiteral("%1:%2:%3").arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Texts the page markup must hold, per site, as the program looks for them.
QStringList markers(const DemoWebVideo& v)
{
    const QString d = QString::number(v.duration);
    const QString imageSrc = QStringLiteral("<link rel=\"image_src\" href=\"%1\">").arg(v.thumbnailUrl);
    if (v.site == QLatin1String("youtube"))
        return {QStringLiteral("content=\"%1\">").arg(v.title), QStringLiteral("swfHTML"),
                QStringLiteral("&video_id=%1&").arg(v.id), QStringLiteral("&length_seconds=%1&").arg(d)};
    if (v.site == QLatin1String("metacafe"))
        return {QStringLiteral("duration=%1&").arg(d), imageSrc};
    if (v.site == QLatin1String("dailymotion"))
        return {QStringLiteral("info_videoDuration=%1&").arg(d), imageSrc};
    if (v.site == QLatin1String("break"))
        return {QStringLiteral("<div id=\"content-title\"><h1>%1</h1></div>").arg(v.title),
                QStringLiteral("\"embed_video_thumb_url\" content=\"%1\">").arg(v.thumbnailUrl)};
    if (v.site == QLatin1String("aol"))
        return {QStringLiteral("title=\"%1\"><img src=\"%2\" width=").arg(v.title, v.thumbnailUrl)};
    if (v.site == QLatin1String("vimeo"))
        return {QStringLiteral("\"running_time\">%1</div>").arg(timeText(v.duration)), imageSrc};
    if (v.site == QLatin1String("revver"))
        return {imageSrc};
    if (v.site == QLatin1String("blip"))
        return {QStringLiteral(".setThumbnail(\"%1\")").arg(v.thumbnailUrl)};
    if (v.site == QLatin1String("stickam"))
        return {QStringLiteral("<div class=\"mcTitle\">%1</div>").arg(v.title), QStringLiteral("&duration=%1&").arg(d),
                QStringLiteral("<div class=\"cssScrollbarThumbs\"><img src=\"%1\"").arg(v.thumbnailUrl)};
    if (v.site == QLatin1String("niconico")) {
        QString escaped = v.thumbnailUrl;
        escaped.replace(QLatin1Char('/'), QLatin1String("\\/"));
        return {QStringLiteral("thumbnail: '%1',").arg(escaped), QStringLiteral("length: %1,").arg(d)};
    }
    // A site not listed yields no markers, so the marker loop checks nothing for it.
    return {};
}

// The window title the page must show.
QString windowTitle(const DemoWebVideo& v)
{
    if (v.site == QLatin1String("dailymotion"))
        return QStringLiteral("Dailymotion - %1 - a video").arg(v.title);
    if (v.site == QLatin1String("aol"))
        return v.title + QStringLiteral(" - AOL Video");
    if (v.site == QLatin1String("niconico"))
        return v.title + QStringLiteral(" \u2010 Niconico");
    if (v.site == QLatin1String("metacafe") || v.site == QLatin1String("vimeo") || v.site == QLatin1String("revver")
        || v.site == QLatin1String("blip") || v.site == QLatin1String("vidilife"))
        return v.title;
    return QString();   // the program takes these titles from the markup
}

} // namespace

class TestDemoWebPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void playerRequestsTheStream_data();
    void playerRequestsTheStream();
    void droppedPageFailsTheLoad();

private:
    DemoWebServer m_server;
};

void TestDemoWebPlayer::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // With no log-in required, pages that otherwise hold back their player also request the
    // stream, which every row below waits for.
    m_server.setLoginRequired(false);
}

void TestDemoWebPlayer::playerRequestsTheStream_data()
{
    QTest::addColumn<QString>("id");
    // One row per catalogue video, tagged site/id and carrying only the id; the test looks the
    // video up again by it.
    for (const DemoWebVideo& v : m_server.videos())
        QTest::newRow(qPrintable(v.site + QLatin1Char('/') + v.id)) << v.id;
}

void TestDemoWebPlayer::playerRequestsTheStream()
{
    QFETCH(QString, id);
    const DemoWebVideo v = m_server.video(id);
    // A new recording manager per row, so urls holds only this row's requests. It uses the demo
    // web as proxy, like the server tests.
    RecordingManager manager;
    manager.setProxy(m_server.proxy());
    QWebPage page;
    page.setNetworkAccessManager(&manager);
    QSignalSpy loaded(&page, &QWebPage::loadFinished);
    page.mainFrame()->load(QUrl(v.pageUrl));

    // A prefix match, because the player adds a token query to the stream address.
    const auto streamRequested = [&] {
        for (const QString& u : manager.urls) {
            if (u.startsWith(v.streamUrl))
                return true;
        }
        return false;
    };
    // The stream request and loadFinished can come in either order, so each is awaited separately.
    // The load must succeed, and the first recorded request must be the page itself.
    QTRY_VERIFY_WITH_TIMEOUT(streamRequested(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 30000);
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(manager.urls.first(), QUrl(v.pageUrl).toString());

    // Each load asks afresh: the player's token differs between loads.
    const QString first = manager.urls.filter(v.streamUrl).first();
    QVERIFY(first.contains(QLatin1String("r=")));
    QTRY_VERIFY_WITH_TIMEOUT(!m_server.requests(v.streamUrl).isEmpty(), 30000);
    // The server's log must show the stream request carrying the page as Referer, as a page's own
    // player does.
    QCOMPARE(m_server.requests(v.streamUrl).last().header("Referer"), v.pageUrl.toUtf8());

    // Markers are looked for in the frame as re-serialised after its scripts ran, not in the bytes
    // the server sent.
    const QString html = page.mainFrame()->toHtml();
    for (const QString& marker : markers(v))
        QVERIFY2(html.contains(marker), qPrintable(marker));
    const QString title = windowTitle(v);
    // An empty expected title skips the title check for that site.
    if (!title.isEmpty())
        QCOMPARE(page.mainFrame()->title(), title);

    page.mainFrame()->load(QUrl(v.pageUrl));
    // Across both loads exactly two stream requests must be recorded, and the second must not
    // repeat the first address.
    QTRY_VERIFY_WITH_TIMEOUT(manager.urls.filter(v.streamUrl).size() == 2, 30000);
    QVERIFY(manager.urls.filter(v.streamUrl).last() != first);
}

void TestDemoWebPlayer::droppedPageFailsTheLoad()
{
    const DemoWebVideo v = m_server.video(QStringLiteral("2714593"));
    DemoWebFault f;
    // The drop fault makes the server end the page request without an answer, so loadFinished must
    // report false.
    f.match = v.pageUrl;
    f.drop = true;
    m_server.addFault(f);
    QNetworkAccessManager manager;
    manager.setProxy(m_server.proxy());
    QWebPage page;
    page.setNetworkAccessManager(&manager);
    QSignalSpy loaded(&page, &QWebPage::loadFinished);
    page.mainFrame()->load(QUrl(v.pageUrl));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 30000);
    QCOMPARE(loaded.first().first().toBool(), false);
    // Only reached when every check above passed.
    m_server.clearFaults();
}

QTEST_MAIN(TestDemoWebPlayer)
#include "tst_demowebplayer.moc"
