// Page metadata: each site's markers on small pages written for the case, and
// every video page of the demo web loaded through the program's network
// access manager in a real web view.

#include "demowebserver.h"
#include "networkaccessmanager.h"
#include "pageinfo.h"
#include "xwebview.h"

#include <xpref_network.h>

#include <QWebFrame>
#include <QtTest>

// Fixture for two data-driven tests: siteRules feeds parsePageInfo hand-written pages, and
// demoPages loads each page of the demo server through a real web view. The server is a member, so
// it stays up for every demoPages row.
class TestPageInfo : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the page address, page title and HTML, then the title, thumbnail and duration
    // expected back as strings. An empty string means parsePageInfo found nothing for that field.
    void siteRules_data();
    void siteRules();
    void demoPages_data();
    void demoPages();

private:
    // Started once in demoPages_data and kept for the object's lifetime, so every demoPages row
    // reaches the same port.
    DemoWebServer m_server;
    // Guards the server start and proxy setup in demoPages_data so they run only once.
    bool m_started = false;
};

void TestPageInfo::siteRules_data()
{
    QTest::addColumn<QString>("pageUrl");
    QTest::addColumn<QString>("pageTitle");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("thumbnail");
    QTest::addColumn<QString>("duration");

    const QString yt = QStringLiteral("http://www.youtube.com/watch?v=abc");
    const QString swf = QStringLiteral("<script>var swfHTML = \"x&video_id=abc&length_seconds=93&t=1&title=Flash%20Title&\";</script>");
    // The meta title content " Sea Cliffs " is trimmed to "Sea Cliffs" and wins over the title in
    // the flash variables.
    QTest::newRow("youtube")
        << yt << "YouTube - page" << "<head><meta name=\"title\" content=\" Sea Cliffs \"></head>" + swf
        << "Sea Cliffs" << "http://i.ytimg.com/vi/abc/0.jpg" << "93";
    // With no meta title, the title is the flash variable's title= value up to the next '&', still
    // percent-encoded.
    QTest::newRow("youtube, title from the flash variables")
        << yt << "YouTube - page" << "<head></head>" + swf << "Flash%20Title" << "http://i.ytimg.com/vi/abc/0.jpg" << "93";
    // With no marker in the HTML, all three fields are empty. The page title "YouTube - page" is
    // not used as a fallback for this site.
    QTest::newRow("youtube, no title at all")
        << yt << "YouTube - page" << "<html><body>nothing</body></html>" << "" << "" << "";
    // Any content="..." attribute gives the title "T". Without video_id there is no thumbnail, yet
    // length_seconds=7 still gives the duration.
    QTest::newRow("youtube, player without id")
        << yt << "" << "<p content=\"T\">x</p><script>var swfHTML = \"x&length_seconds=7&\";</script>"
        << "T" << "" << "7";
    // The first marker the address holds decides: YouTube comes first.
    QTest::newRow("youtube before dailymotion")
        << "http://www.dailymotion.com/video/x1?from=youtube.com" << "Dailymotion - A - b"
        << "<p>info_videoDuration=5&</p>" << "" << "" << "";

    const QString dm = QStringLiteral("http://www.dailymotion.com/video/x7_slug");
    // The image_src link gives the thumbnail, and info_videoDuration=42 between '&' signs gives
    // the duration.
    const QString dmHtml = QStringLiteral("<head><link rel=\"image_src\" href=\"http://ak2.static.dailymotion.com/x7.jpg\" />"
                                          "</head><p>a&info_videoDuration=42&b</p>");
    // With two " - " separators, the middle part "Harbour" becomes the title.
    QTest::newRow("dailymotion, three parts")
        << dm << "Dailymotion - Harbour - a video" << dmHtml << "Harbour" << "http://ak2.static.dailymotion.com/x7.jpg" << "42";
    // With a single separator, the whole page title is kept.
    QTest::newRow("dailymotion, one dash")
        << dm << "Dailymotion - Harbour" << dmHtml << "Dailymotion - Harbour" << "http://ak2.static.dailymotion.com/x7.jpg" << "42";
    // A title opening with a dash is kept whole. DMDURATION= is read as a second duration marker.
    QTest::newRow("dailymotion, dash first")
        << dm << "-Harbour-x" << "<p>a&DMDURATION=17&b</p>" << "-Harbour-x" << "" << "17";
    // Adjacent dashes leave an empty middle part, so "a--b" is kept whole. Empty HTML leaves the
    // thumbnail and duration empty.
    QTest::newRow("dailymotion, adjacent dashes")
        << dm << "a--b" << "" << "a--b" << "" << "";

    const QString nico = QStringLiteral("http://www.nicovideo.jp/watch/sm9");
    // The thumbnail's escaped slashes "\/" come back as "/", and "length: 61" gives the duration.
    const QString nicoHtml = QStringLiteral("<script>var v = { thumbnail: 'http:\\/\\/tn.nicovideo.jp\\/thumb\\/9.jpg', length: 61, };</script>");
    // The title is cut before the U+2010 hyphen and trimmed, giving "Night Train".
    QTest::newRow("niconico")
        << nico << QStringLiteral("Night Train \u2010 Niconico") << nicoHtml
        << "Night Train" << "http://tn.nicovideo.jp/thumb/9.jpg" << "61";
    // A U+2010 hyphen at the very start does not cut, so the title is kept whole.
    QTest::newRow("niconico, hyphen first")
        << nico << QStringLiteral("\u2010Night Train") << "" << QStringLiteral("\u2010Night Train") << "" << "";
    // An ASCII dash is no separator on this site.
    QTest::newRow("niconico, ascii dash only")
        << nico << "Night - Train" << "" << "Night - Train" << "" << "";

    const QString stickam = QStringLiteral("http://www.stickam.com/viewMedia.do?mId=5");
    // The trimmed mcTitle block gives the title, duration=12 the duration, and the img inside the
    // cssScrollbarThumbs block the thumbnail.
    QTest::newRow("stickam")
        << stickam << "Stickam page"
        << "<body><div class=\"mcTitle\"> Live Set </div><p>x&duration=12&y</p>"
           "<div class=\"cssScrollbarThumbs\"><img src=\"http://static.stickam.com/5.jpg\" /></div>"
        << "Live Set" << "http://static.stickam.com/5.jpg" << "12";
    // An empty mcTitle block falls back to the page title.
    QTest::newRow("stickam, empty title block")
        << stickam << "Stickam page" << "<div class=\"mcTitle\"></div>" << "Stickam page" << "" << "";

    // The page title is trimmed. The thumbnail comes from image_src and the duration from
    // duration= inside the embed's flashvars.
    QTest::newRow("metacafe")
        << "http://www.metacafe.com/watch/11/slug/" << " Kite Surfing "
        << "<head><link rel=\"image_src\" href=\"http://www.metacafe.com/thumb/11.jpg\"><embed flashvars=\"a&duration=33&b\">"
        << "Kite Surfing" << "http://www.metacafe.com/thumb/11.jpg" << "33";

    // The title block opens straight with its heading.
    QTest::newRow("break")
        << "http://www.break.com/index/slug-3.html" << "Break page"
        << "<meta name=\"embed_video_thumb_url\" content=\"http://media1.break.com/3.jpg\">"
           "<div id=\"content-title\"><h1>Big Jump</h1></div>"
        << "Big Jump" << "http://media1.break.com/3.jpg" << "";

    // The title is the link's title attribute with its entity left undecoded. The page title with
    // its own comma is not used.
    QTest::newRow("aol, comma in the title")
        << "http://video.aol.com/video/slug/8" << "Rain, Again - AOL Video"
        << "<a href=\"/v/8\" title=\"Rain&sbquo; Again\"><img src=\"http://video.aol.com/thumbs/8.jpg\" width=\"120\"></a>"
        << "Rain&sbquo; Again" << "http://video.aol.com/thumbs/8.jpg" << "";

    const QString vimeo = QStringLiteral("http://vimeo.com/4");
    const QString image = QStringLiteral("<head><link rel=\"image_src\" href=\"http://ats.vimeo.com/4.jpg\"></head>");
    // 0:04:05 counts as 0*3600 + 4*60 + 5 = 245 seconds.
    QTest::newRow("vimeo, hours minutes seconds")
        << vimeo << "Glacier" << image + "<div class=\"running_time\">0:04:05</div>" << "Glacier" << "http://ats.vimeo.com/4.jpg" << "245";
    // A running time with only two parts yields "0", not an empty string.
    QTest::newRow("vimeo, minutes and seconds only")
        << vimeo << "Glacier" << "<div class=\"running_time\">04:05</div>" << "Glacier" << "" << "0";
    // The part that is no number counts as 0, so x:01:02 gives 0 + 60 + 2 = 62.
    QTest::newRow("vimeo, a part that is no number")
        << vimeo << "Glacier" << "<div class=\"running_time\">x:01:02</div>" << "Glacier" << "" << "62";
    // Without a running_time block this site still reports "0", unlike the other sites, which
    // leave the duration empty.
    QTest::newRow("vimeo, no running time")
        << vimeo << "Glacier" << "<p>x</p>" << "Glacier" << "" << "0";

    QTest::newRow("revver")
        << "http://www.revver.com/video/6/slug/" << "Pottery"
        << "<head><link rel=\"image_src\" href=\"http://frames.revver.com/6.jpg\">" << "Pottery" << "http://frames.revver.com/6.jpg" << "";
    // The setThumbnail argument is trimmed of its surrounding spaces.
    QTest::newRow("blip")
        << "http://blip.tv/file/7" << "Comet" << "<script>player.setThumbnail(\" http://a.images.blip.tv/7.jpg \");</script>"
        << "Comet" << "http://a.images.blip.tv/7.jpg" << "";
    // Only the page title is read here: the duration= marker in the HTML is ignored.
    QTest::newRow("vidilife")
        << "http://www.vidilife.com/video_play_2_X.htm" << "  Dunes  " << "<p>duration=9&</p>" << "Dunes" << "" << "";
    // For an address no rule knows, only the trimmed page title comes back, and the duration= and
    // content= markers are ignored.
    QTest::newRow("unknown site")
        << "http://www.example.com/watch?v=1" << " Elsewhere " << "<p>a&duration=9&b content=\"x\"></p>"
        << "Elsewhere" << "" << "";
}

void TestPageInfo::siteRules()
{
    QFETCH(QString, pageUrl);
    QFETCH(QString, pageTitle);
    QFETCH(QString, html);

    // parsePageInfo is given the address, title and HTML separately, and the address must come
    // back unchanged.
    const PageInfo info = parsePageInfo(pageUrl, pageTitle, html);
    QCOMPARE(info.pageUrl, pageUrl);
    QTEST(info.title, "title");
    QTEST(info.thumbnailUrl, "thumbnail");
    QTEST(info.duration, "duration");
}

// Points the program's HTTP proxy preference at the local demo server, so requests to the real
// site hosts are answered by the demo pages. Login is switched off so the pages load directly.
// dataChanged announces the new proxy settings before any row loads a page.
void TestPageInfo::demoPages_data()
{
    if (!m_started) {
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        m_server.setLoginRequired(false);
        XPref_Network* pref = XPref_Network::instance();
        pref->setProxyType(QStringLiteral("http"));
        pref->setProxyHost(QStringLiteral("127.0.0.1"));
        pref->setProxyPort(QString::number(m_server.port()));
        emit pref->dataChanged();
        m_started = true;
    }
    QTest::addColumn<QString>("id");
    // One row per demo video, named site/id so a failing row shows which page broke.
    for (const DemoWebVideo& video : m_server.videos())
        QTest::newRow(qPrintable(video.site + QLatin1Char('/') + video.id)) << video.id;
}

void TestPageInfo::demoPages()
{
    QFETCH(QString, id);
    const DemoWebVideo video = m_server.video(id);

    XWebView view;
    // The view must use the shared NetworkAccessManager instance, the one the proxy preference
    // applies to.
    QCOMPARE(view.page()->networkAccessManager(), NetworkAccessManager::instance());
    QSignalSpy loaded(&view, &XWebView::pageLoadFinished);
    view.load(QUrl(video.pageUrl));
    // Waits up to 30 s for pageLoadFinished. Its first argument must be true, meaning the load
    // succeeded.
    QVERIFY(loaded.wait(30000));
    QCOMPARE(loaded.first().first().toBool(), true);

    // Parses the rendered main frame and the view's title rather than the served bytes, the way
    // the program reads a page it has shown.
    const PageInfo info = parsePageInfo(video.pageUrl, view.title(), view.page()->mainFrame()->toHtml());
    QCOMPARE(info.pageUrl, video.pageUrl);
    QCOMPARE(info.title, video.title);
    QCOMPARE(info.thumbnailUrl, video.thumbnailUrl);
    // The expected duration is the demo's number only when the page shows it. Otherwise it is "0"
    // for vimeo, matching the siteRules vimeo rows, and empty for every other site.
    QString duration;
    if (video.pageShowsDuration)
        duration = QString::number(video.duration);
    else if (video.site == QLatin1String("vimeo"))
        duration = QStringLiteral("0");
    QCOMPARE(info.duration, duration);
}

QTEST_MAIN(TestPageInfo)
#include "tst_pageinfo.moc"
