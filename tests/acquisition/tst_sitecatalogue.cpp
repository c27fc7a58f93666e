/*
 * Checks the site catalogue's free functions: edition flags read from the product_codename
 * preference, which addresses count as video pages and which requests as streams under each
 * edition, site icons, text and address helpers, duration and size formatting, title and file name
 * cleaning, and checks against temporary folders on disk. Each edition-dependent test writes a
 * codename into WfPref through setEdition before calling the function under test, so rows do not
 * depend on each other's edition. downloadEditionIsReadOnce relies on being declared first,
 * because the download flag is cached for the process.
 */
#include "sitecatalogue.h"
#include "sitehosts.h"

#include <wfpref.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

// Address rules, text helpers and file helpers of the site catalogue.
class TestSiteCatalogue : public QObject
{
    Q_OBJECT

private:
    // Writes the codename that the edition checks read. Rows call it right before the check so
    // each sees its own edition.
    static void setEdition(const QString& code)
    {
        WfPref::instance()->setProductValue(QStringLiteral("product_codename"), code);
    }

private slots:
    // Runs first: the download flag is read once per process, so it must keep
    // the edition it saw on the first call.
    void downloadEditionIsReadOnce();
    void editionFlags_data();
    void editionFlags();
    void videoPageUrl_data();
    void videoPageUrl();
    void supportedSite_data();
    void supportedSite();
    void streamUrl_data();
    void streamUrl();
    void siteIcon_data();
    void siteIcon();
    void textBetween_data();
    void textBetween();
    void urlFromUserInput_data();
    void urlFromUserInput();
    void webAddressFromUserInput_data();
    void webAddressFromUserInput();
    void formatDuration_data();
    void formatDuration();
    void formatSize_data();
    void formatSize();
    void fileNameHelpers();
    void taskTitleRules_data();
    void taskTitleRules();
    void validVideoFile();
    void freeDiskSpace();
    void validSaveDir_data();
    void validSaveDir();
};

void TestSiteCatalogue::downloadEditionIsReadOnce()
{
    setEdition(QStringLiteral("tavrio_online_download"));
    QVERIFY(isDownloadEdition());
    // This second codename has no "download", yet the flag stays true because the first answer is
    // kept.
    setEdition(QStringLiteral("tavrio_online_youtube"));
    QVERIFY(isDownloadEdition());
}

void TestSiteCatalogue::editionFlags_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("youtube");
    QTest::addColumn<bool>("nico");
    QTest::newRow("default") << "tavrio_online_youtube" << true << false;
    // "youtube" is matched case-sensitively, so "YouTube" sets neither flag.
    QTest::newRow("youtube is case-sensitive") << "tavrio_YouTube" << false << false;
    // "nico" is matched in any case.
    QTest::newRow("nico in any case") << "tavrio_NICO" << false << true;
    QTest::newRow("nico") << "tavrio_nico_download" << false << true;
    QTest::newRow("neither") << "tavrio_dailymotion" << false << false;
}

void TestSiteCatalogue::editionFlags()
{
    QFETCH(QString, code);
    QFETCH(bool, youtube);
    QFETCH(bool, nico);
    setEdition(code);
    QCOMPARE(isYoutubeEdition(), youtube);
    QCOMPARE(isNicoEdition(), nico);
}

void TestSiteCatalogue::videoPageUrl_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("page");

    // An "online" codename covers every listed site except niconico.
    const QString online = QStringLiteral("tavrio_online");
    const QString yt = QStringLiteral("http://www.youtube.com/watch?v=dQw4w9WgXcQ");
    const QString ytUser = QStringLiteral("http://www.youtube.com/user/somechannel");
    const QString mc = QStringLiteral("http://www.metacafe.com/watch/1234567/funny_cat/");
    const QString dm = QStringLiteral("http://www.dailymotion.com/video/x7abcd_evening-news");
    const QString nico = QStringLiteral("http://www.nicovideo.jp/watch/sm9");

    QTest::newRow("online youtube") << online << yt << true;
    // Video page addresses are matched in any case.
    QTest::newRow("online youtube any case") << online << "HTTP://WWW.YouTube.com/Watch?v=ABC" << true;
    QTest::newRow("online youtube user") << online << ytUser << true;
    // A search results page on a covered site is not a video page.
    QTest::newRow("online youtube search") << online << "http://www.youtube.com/results?search_query=cats" << false;
    QTest::newRow("online metacafe") << online << mc << true;
    QTest::newRow("online metacafe without dot") << online << "http://metacafe.com/watch/1234567/" << false;
    QTest::newRow("online dailymotion") << online << dm << true;
    QTest::newRow("online break") << online << "http://www.break.com/index/skater-falls.html" << true;
    QTest::newRow("online aol") << online << "http://video.aol.com/video-detail/some-clip/1234567" << true;
    QTest::newRow("online vimeo") << online << "http://vimeo.com/1234567" << true;
    QTest::newRow("online revver") << online << "http://revver.com/video/123456/a-clip/" << true;
    QTest::newRow("online blip") << online << "http://blip.tv/file/1234567" << true;
    QTest::newRow("online vidilife") << online << "http://www.vidilife.com/video_play_1234_a_clip.htm" << true;
    // Only vidilife's video_play pages count.
    QTest::newRow("online vidilife other") << online << "http://www.vidilife.com/channels.htm" << false;
    QTest::newRow("online stickam") << online << "http://www.stickam.com/viewMedia.do?mId=1234567" << true;
    QTest::newRow("online nico") << online << nico << false;
    QTest::newRow("online other") << online << "http://www.example.com/watch?v=1" << false;
    QTest::newRow("online empty") << online << "" << false;

    const QString both = QStringLiteral("tavrio_online_youtube");
    QTest::newRow("default metacafe") << both << mc << true;
    // Naming both scopes still leaves niconico out.
    QTest::newRow("default nico") << both << nico << false;

    // A "youtube" codename covers YouTube watch and user pages only.
    const QString youtube = QStringLiteral("tavrio_youtube");
    QTest::newRow("youtube youtube") << youtube << yt << true;
    QTest::newRow("youtube user") << youtube << ytUser << true;
    QTest::newRow("youtube metacafe") << youtube << mc << false;
    QTest::newRow("youtube dailymotion") << youtube << dm << false;

    // The nico scope is found in any case, so "Tavrio_Nico" enables niconico watch pages.
    const QString nicoScope = QStringLiteral("Tavrio_Nico");
    QTest::newRow("nico nico") << nicoScope << nico << true;
    // The bare domain with no watch path is not a video page.
    QTest::newRow("nico bare domain") << nicoScope << "http://nicovideo.jp" << false;
    QTest::newRow("nico youtube") << nicoScope << yt << false;

    const QString dmScope = QStringLiteral("tavrio_dailymotion");
    QTest::newRow("dailymotion dailymotion") << dmScope << dm << true;
    QTest::newRow("dailymotion youtube") << dmScope << yt << false;

    // A codename with no scope word accepts no address.
    QTest::newRow("no scope") << "tavrio_basic" << yt << false;
}

void TestSiteCatalogue::videoPageUrl()
{
    QFETCH(QString, code);
    QFETCH(QString, address);
    QFETCH(bool, page);
    setEdition(code);
    QCOMPARE(isVideoPageUrl(address), page);
}

void TestSiteCatalogue::supportedSite_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("supported");
    // This rule depends on no edition: only vimeo and revver are refused, in any case, and unknown
    // sites pass.
    QTest::newRow("youtube") << "http://www.youtube.com/watch?v=1" << true;
    QTest::newRow("vimeo") << "http://vimeo.com/1234567" << false;
    QTest::newRow("vimeo upper case") << "http://www.VIMEO.com/1234567" << false;
    QTest::newRow("revver") << "http://www.revver.com/video/1/" << false;
    QTest::newRow("other") << "http://www.example.com/" << true;
}

void TestSiteCatalogue::supportedSite()
{
    QFETCH(QString, address);
    QFETCH(bool, supported);
    QCOMPARE(isSupportedSite(address), supported);
}

// Each row pairs the page being shown with a request address seen while it loads. isStreamUrl
// decides whether that request is the video stream, under the row's edition.
void TestSiteCatalogue::streamUrl_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<bool>("stream");

    const QString ytPage = QStringLiteral("http://www.youtube.com/watch?v=dQw4w9WgXcQ");
    const QString ytStream = QStringLiteral("http://v3.lscache1.c.youtube.com/videoplayback?id=7f3a&itag=34");
    const QString mcPage = QStringLiteral("http://www.metacafe.com/watch/1234567/funny_cat/");
    const QString mcStream = QStringLiteral("http://akvideos.metacafe.com/ItemFiles/%5BFrom%20www.metacafe.com%5D%201234567.2.flv");
    const QString dmPage = QStringLiteral("http://www.dailymotion.com/video/x7abcd_evening-news");
    const QString dmStream = QStringLiteral("http://www.dailymotion.com/cdn/FLV-320x240/video/x7abcd.flv?auth=1234-abcd&aksessionid=99");
    const QString stPage = QStringLiteral("http://www.stickam.com/viewMedia.do?mId=1234567");
    const QString brPage = QStringLiteral("http://www.break.com/index/skater-falls.html");
    const QString aolPage = QStringLiteral("http://video.aol.com/video-detail/some-clip/1234567");
    const QString viPage = QStringLiteral("http://vimeo.com/1234567");
    const QString rvPage = QStringLiteral("http://revver.com/video/123456/a-clip/");
    const QString blPage = QStringLiteral("http://blip.tv/file/1234567");
    const QString vlPage = QStringLiteral("http://www.vidilife.com/video_play_1234_a_clip.htm");
    const QString nicoStream = QStringLiteral("http://smile-com00.nicovideo.jp/smile?v=1234567.89012");

    const QString yt = QStringLiteral("tavrio_youtube");
    QTest::newRow("youtube scope, youtube") << yt << ytPage << ytStream << true;
    // Thumbnails on the image host are not streams.
    QTest::newRow("youtube scope, thumbnail") << yt << ytPage << "http://i.ytimg.com/vi/dQw4w9WgXcQ/default.jpg" << false;
    // Under the youtube scope, the page itself must be a YouTube page.
    QTest::newRow("youtube scope, other page") << yt << mcPage << ytStream << false;

    const QString on = QStringLiteral("tavrio_online");
    QTest::newRow("youtube") << on << ytPage << ytStream << true;
    QTest::newRow("youtube image") << on << ytPage << "http://i.ytimg.com/vi/x/1.jpg" << false;
    // A dailymotion cdn request counts only with an aksessionid parameter. Compare the "no
    // session" row, which has only auth.
    QTest::newRow("dailymotion session") << on << dmPage << dmStream << true;
    // A proxy-NN host is accepted with auth alone.
    QTest::newRow("dailymotion proxy") << on << dmPage << "http://proxy-21.dailymotion.com/video/x7abcd.flv?auth=1234" << true;
    // The 5min host counts only for .flv files.
    QTest::newRow("dailymotion 5min") << on << dmPage << "http://avideos.5min.com/123/4567/clip.flv" << true;
    QTest::newRow("dailymotion 5min not flv") << on << dmPage << "http://avideos.5min.com/123/4567/clip.jpg" << false;
    QTest::newRow("dailymotion no session") << on << dmPage << "http://www.dailymotion.com/cdn/x7abcd.flv?auth=1234" << false;
    QTest::newRow("stickam") << on << stPage << "http://videos.stickam.com/media/video/converted/12/1234567.flv" << true;
    QTest::newRow("stickam picture") << on << stPage << "http://videos.stickam.com/media/video/converted/12/1234567.jpg" << false;
    QTest::newRow("metacafe") << on << mcPage << mcStream << true;
    // Metacafe and break pages also accept YouTube streams, for videos they embed.
    QTest::newRow("metacafe embedded youtube") << on << mcPage << ytStream << true;
    // On metacafe only the akvideos host serves streams.
    QTest::newRow("metacafe other host") << on << mcPage << "http://www.metacafe.com/ItemFiles/1234567.flv" << false;
    QTest::newRow("break") << on << brPage << "http://video1.break.com/dnet/media/2009/5/skater.flv" << true;
    QTest::newRow("break embedded youtube") << on << brPage << ytStream << true;
    QTest::newRow("break other host") << on << brPage << "http://media1.break.com/dnet/media/skater.flv" << false;
    // An aol request counts when its content= names the pdl.stream or brightcove host.
    QTest::newRow("aol stream") << on << aolPage << "http://cdn.aol.com/player.swf?content=http://pdl.stream.aol.com/aol/us/clip.flv" << true;
    QTest::newRow("aol brightcove") << on << aolPage << "http://cdn.aol.com/p.swf?content=http://brightcove.vo.llnwd.net/d1/clip.flv" << true;
    // On the pdl.stream brightcove path only .flv counts, so the mp4 row is refused.
    QTest::newRow("aol brightcove flv") << on << aolPage << "http://pdl.stream.aol.com/aol/brightcove/clip.flv?t=1" << true;
    QTest::newRow("aol brightcove mp4") << on << aolPage << "http://pdl.stream.aol.com/aol/brightcove/clip.mp4?t=1" << false;
    QTest::newRow("vimeo") << on << viPage << "http://av.vimeo.com/12/345/clip.mp4?token=abc" << true;
    // The vimeo player address is not the stream.
    QTest::newRow("vimeo player") << on << viPage << "http://vimeo.com/moogaloop/play/clip:1234567" << false;
    QTest::newRow("revver") << on << rvPage << "http://flash.revver.com/download/123456.flv" << true;
    // On revver only the flash host serves streams.
    QTest::newRow("revver other host") << on << rvPage << "http://media.revver.com/download/123456.flv" << false;
    QTest::newRow("blip flv") << on << blPage << "http://video2.blip.tv/1234/clip.flv" << true;
    // Blip accepts both .flv and .m4v files.
    QTest::newRow("blip m4v") << on << blPage << "http://video2.blip.tv/1234/clip.m4v" << true;
    QTest::newRow("blip picture") << on << blPage << "http://video2.blip.tv/1234/clip.jpg" << false;
    QTest::newRow("vidilife") << on << vlPage << "http://content.vidilife.com/flash/1234.flv" << true;
    QTest::newRow("vidilife other") << on << vlPage << "http://www.vidilife.com/flash/1234.flv" << false;
    // A page no rule knows refuses even a real YouTube stream.
    QTest::newRow("unknown page") << on << "http://www.example.com/" << ytStream << false;

    // An edition naming both scopes serves every site, streams included.
    const QString both = QStringLiteral("tavrio_online_youtube");
    QTest::newRow("default metacafe") << both << mcPage << mcStream << true;
    QTest::newRow("default youtube") << both << ytPage << ytStream << true;

    const QString nico = QStringLiteral("tavrio_nico");
    QTest::newRow("nico") << nico << "http://www.nicovideo.jp/watch/sm9" << nicoStream << true;
    // The watch page itself is not a stream; only the smile host counts.
    QTest::newRow("nico page") << nico << "http://www.nicovideo.jp/watch/sm9" << "http://www.nicovideo.jp/watch/sm9" << false;

    const QString dm = QStringLiteral("tavrio_dailymotion");
    // Under the dailymotion scope the page is ignored, so even an empty page accepts a dailymotion
    // stream.
    QTest::newRow("dailymotion scope, any page") << dm << "" << dmStream << true;
    // The dailymotion scope refuses other sites' streams.
    QTest::newRow("dailymotion scope, youtube") << dm << ytPage << ytStream << false;

    QTest::newRow("no scope") << "tavrio_basic" << ytPage << ytStream << false;
}

void TestSiteCatalogue::streamUrl()
{
    QFETCH(QString, code);
    QFETCH(QString, page);
    QFETCH(QString, candidate);
    QFETCH(bool, stream);
    setEdition(code);
    QCOMPARE(isStreamUrl(page, candidate), stream);
}

void TestSiteCatalogue::siteIcon_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("icon");
    QTest::newRow("youtube") << "http://www.youtube.com/watch?v=1" << "youtube.ico";
    QTest::newRow("metacafe") << "http://www.metacafe.com/watch/1/" << "metacafe.ico";
    QTest::newRow("dailymotion") << "http://www.dailymotion.com/video/x1" << "dailymotion.ico";
    QTest::newRow("break") << "http://www.break.com/index/a.html" << "break.ico";
    QTest::newRow("aol") << "http://video.aol.com/video-detail/a/1" << "aol.ico";
    QTest::newRow("vimeo") << "http://vimeo.com/1" << "vimeo.ico";
    QTest::newRow("revver") << "http://revver.com/video/1/" << "revver.ico";
    QTest::newRow("blip") << "http://blip.tv/file/1" << "blip.ico";
    QTest::newRow("vidilife") << "http://www.vidilife.com/video_play_1.htm" << "vidilife.ico";
    QTest::newRow("stickam") << "http://www.stickam.com/viewMedia.do?mId=1" << "stickam.ico";
    // The icon follows the first site name found anywhere in the address, and YouTube is checked
    // before metacafe.
    QTest::newRow("youtube stream on a metacafe page") << "http://www.metacafe.com/watch/youtube.com/" << "youtube.ico";
    QTest::newRow("nico has none") << "http://www.nicovideo.jp/watch/sm9" << "";
    // Host names are compared in the case given, so an upper-case address gets no icon.
    QTest::newRow("case as given") << "http://WWW.YOUTUBE.COM/watch?v=1" << "";
    QTest::newRow("other") << "http://www.example.com/" << "";
}

void TestSiteCatalogue::siteIcon()
{
    QFETCH(QString, address);
    QFETCH(QString, icon);
    // The icon lives in the skin folder under the site's file name. An address with no icon gives
    // both an empty path and a null QIcon.
    const QString path = siteIconPath(address);
    if (icon.isEmpty()) {
        QVERIFY(path.isEmpty());
        QVERIFY(::siteIcon(address).isNull());
        return;
    }
    QCOMPARE(path, WfPref::instance()->skinDir() + QLatin1Char('/') + icon);
    // The skin ships every site icon in the two sizes the views draw.
    QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
    const QIcon image = ::siteIcon(address);
    QVERIFY(!image.isNull());
    QVERIFY(image.availableSizes().contains(QSize(16, 16)));
    QVERIFY(image.availableSizes().contains(QSize(32, 32)));
    // A 32x32 pixmap must come out at full size, not scaled up from the 16x16 image.
    QCOMPARE(image.pixmap(QSize(32, 32)).size(), QSize(32, 32));
}

void TestSiteCatalogue::textBetween_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("result");
    QTest::newRow("found") << "<head><title>Cat</title>" << "<title>" << "</title>" << "Cat";
    // The end marker is searched only after the begin marker, so "2" stops at the first '&' after
    // "b=".
    QTest::newRow("first end after begin") << "x a=1&b=2&c=3" << "b=" << "&" << "2";
    // A begin marker at position 0 yields an empty result, the same as no begin marker at all.
    QTest::newRow("begin at the start") << "<title>Cat</title>" << "<title>" << "</title>" << "";
    QTest::newRow("no begin") << "<head>Cat</title>" << "<title>" << "</title>" << "";
    QTest::newRow("no end") << "<head><title>Cat" << "<title>" << "</title>" << "";
    // An end marker that occurs only before the begin marker counts as missing.
    QTest::newRow("end only before begin") << "x</title><title>Cat" << "<title>" << "</title>" << "";
    QTest::newRow("nothing between") << "x<title></title>" << "<title>" << "</title>" << "";
    QTest::newRow("empty text") << "" << "<title>" << "</title>" << "";
}

void TestSiteCatalogue::textBetween()
{
    QFETCH(QString, text);
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(QString, result);
    QCOMPARE(::textBetween(text, begin, end), result);
}

void TestSiteCatalogue::urlFromUserInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QUrl>("url");
    // Surrounding spaces and newlines are trimmed before parsing.
    QTest::newRow("full address, trimmed") << "  http://www.youtube.com/watch?v=1 \n"
                                          << QUrl("http://www.youtube.com/watch?v=1");
    QTest::newRow("no scheme") << "www.youtube.com/watch?v=1" << QUrl("http://www.youtube.com/watch?v=1");
    QTest::newRow("ftp host") << "ftp.example.org/pub/a.flv" << QUrl("ftp://ftp.example.org/pub/a.flv");
    QTest::newRow("ftp host any case") << "FTP.example.org/pub" << QUrl("ftp://FTP.example.org/pub");
    QTest::newRow("other scheme") << "mailto:someone@example.org" << QUrl("mailto:someone@example.org");
    // Non-ASCII text is percent-encoded as UTF-8.
    QTest::newRow("utf-8") << "http://example.org/\xc3\xa9t\xc3\xa9" << QUrl::fromEncoded("http://example.org/%C3%A9t%C3%A9");
    QTest::newRow("absolute path with dot") << "/home/user/clip.flv" << QUrl::fromLocalFile("/home/user/clip.flv");
    // A bare word becomes a file in the current folder, not a web address.
    QTest::newRow("word") << "clip" << QUrl::fromLocalFile(QDir::current().absoluteFilePath("clip"));
}

void TestSiteCatalogue::urlFromUserInput()
{
    QFETCH(QString, text);
    QFETCH(QUrl, url);
    QCOMPARE(::urlFromUserInput(text), url);
}

void TestSiteCatalogue::webAddressFromUserInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("site");
    QTest::newRow("no scheme") << " youtube.com/watch?v=abc " << "http://youtube.com/watch?v=abc" << "youtube.com";
    QTest::newRow("www, no scheme") << "www.vimeo.com/123" << "http://www.vimeo.com/123" << "vimeo.com";
    QTest::newRow("scheme kept") << "https://www.dailymotion.com/video/x1" << "https://www.dailymotion.com/video/x1"
                                 << "dailymotion.com";
    QTest::newRow("ftp host") << "ftp.example.org/a.flv" << "ftp://ftp.example.org/a.flv" << "ftp.example.org";
    // A local path or a bare word comes back unchanged and has no site name. Blank input gives an
    // empty address.
    QTest::newRow("local path") << "/home/user/a.flv" << "/home/user/a.flv" << "";
    QTest::newRow("word") << "hello" << "hello" << "";
    QTest::newRow("empty") << "  " << "" << "";
}

void TestSiteCatalogue::webAddressFromUserInput()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    QFETCH(QString, site);
    QCOMPARE(::webAddressFromUserInput(text), address);
    QCOMPARE(siteNameOf(::webAddressFromUserInput(text)), site);
}

void TestSiteCatalogue::formatDuration_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    // Below an hour the result is MM:SS, both zero-padded.
    QTest::newRow("0") << 0 << "00:00";
    QTest::newRow("59") << 59 << "00:59";
    QTest::newRow("61") << 61 << "01:01";
    QTest::newRow("3599") << 3599 << "59:59";
    // From 3600 s on, the hours come first without padding: 3725 s is 1 h 2 min 5 s, giving
    // "1:02:05".
    QTest::newRow("3600") << 3600 << "1:00:00";
    QTest::newRow("3725") << 3725 << "1:02:05";
    QTest::newRow("36000") << 36000 << "10:00:00";
}

void TestSiteCatalogue::formatDuration()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(::formatDuration(seconds), text);
}

void TestSiteCatalogue::formatSize_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // A value of 1000 or more moves up a unit, but each step divides by 1024 and shows two
    // decimals. So 1000 bytes gives 1000/1024 = 0.977, shown as "0.98 KB". Bytes are shown without
    // decimals.
    QTest::newRow("0") << qint64(0) << "0 Byte";
    QTest::newRow("999") << qint64(999) << "999 Byte";
    QTest::newRow("1000") << qint64(1000) << "0.98 KB";
    QTest::newRow("1024") << qint64(1024) << "1.00 KB";
    QTest::newRow("999999") << qint64(999999) << "976.56 KB";
    QTest::newRow("1000000") << qint64(1000000) << "0.95 MB";
    QTest::newRow("999999999") << qint64(999999999) << "953.67 MB";
    QTest::newRow("1000000000") << qint64(1000000000) << "0.93 GB";
    QTest::newRow("1 GiB") << qint64(1073741824) << "1.00 GB";
    QTest::newRow("999999 MiB") << (qint64(999999) << 20) << "976.56 GB";
    QTest::newRow("1000000 MiB") << (qint64(1000000) << 20) << "0.95 TB";
    // TB is the top unit: 2 << 40 bytes gives "2.00 TB".
    QTest::newRow("2 TiB") << (qint64(2) << 40) << "2.00 TB";
}

void TestSiteCatalogue::formatSize()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(::formatSize(bytes), text);
}

void TestSiteCatalogue::fileNameHelpers()
{
    QCOMPARE(cleanFileName(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j`k!l#m")), QStringLiteral("abcdefghijklm"));
    QCOMPARE(cleanFileName(QString::fromUtf8("Caf\xc3\xa9 - \xe6\x97\xa5\xe6\x9c\xac (1).flv")),
             QString::fromUtf8("Caf\xc3\xa9 - \xe6\x97\xa5\xe6\x9c\xac (1).flv"));
    // A name made only of removed characters yields an empty string.
    QCOMPARE(cleanFileName(QStringLiteral("###")), QString());

    const struct {
        const char* path;
        const char* suffix;
    } files[] = {
        {"clip.flv", "flv"}, {"a.b.MP4", "MP4"}, {".hidden", ""}, {"noext", ""}, {"clip.", ""},
    };
    for (const auto& f : files)
        QCOMPARE(fileSuffix(QString::fromLatin1(f.path)), QString::fromLatin1(f.suffix));

    const struct {
        const char* address;
        const char* suffix;
    } urls[] = {
        {"http://host/a/b.flv", "flv"},          {"http://host/a/x.tar.gz", "gz"}, {"http://host/a/b", ""},
        {"http://host/a.b/c", ""},               {"/a.flv", ""},                   {"a.flv", ""},
        {"http://host/get.php?f=a.flv", "flv"}, {"http://host/c.flv?x=1", "flv?x=1"},
    };
    for (const auto& u : urls)
        QCOMPARE(urlFileSuffix(QString::fromLatin1(u.address)), QString::fromLatin1(u.suffix));
}

// A page title becomes a task title, and a task title a file name.
void TestSiteCatalogue::taskTitleRules_data()
{
    // Each row gives the raw page title, the task title expected from taskTitleFromPage, and that
    // title after cleanFileName.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");

    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80"); // one character, two UTF-16 units
    const QString a247 = QString(247, QLatin1Char('a'));
    QTest::newRow("plain") << QStringLiteral("Granite Quarry") << QStringLiteral("Granite Quarry") << QStringLiteral("Granite Quarry");
    // Named references are decoded in the title. The file name then drops the quotes and '<'.
    QTest::newRow("named references") << QStringLiteral("Tom &amp; Jerry &quot;live&quot; &lt;3 &eacute;t&eacute;")
                                      << QString::fromUtf8("Tom & Jerry \"live\" <3 \xc3\xa9t\xc3\xa9")
                                      << QString::fromUtf8("Tom & Jerry live 3 \xc3\xa9t\xc3\xa9");
    QTest::newRow("numeric references") << QStringLiteral("It&#39;s &#x41;&#66; &#x1F600;") << QStringLiteral("It's AB ") + emoji
                                        << QStringLiteral("It's AB ") + emoji;
    // References are decoded in one pass, so "&amp;amp;" becomes "&amp;".
    QTest::newRow("decoded once") << QStringLiteral("&amp;amp;") << QStringLiteral("&amp;") << QStringLiteral("&amp;");
    // Unknown names, a surrogate code point and &#0; stay as written. The file name drops only
    // their '#'.
    QTest::newRow("not references") << QStringLiteral("R&D &unknownname; &#xD800; &#0; & ;") << QStringLiteral("R&D &unknownname; &#xD800; &#0; & ;")
                                    << QStringLiteral("R&D &unknownname; &xD800; &0; & ;");
    // Markup stays as text in the title. The file name drops '<', '>' and '/'.
    QTest::newRow("markup stays text") << QStringLiteral("<b>bold</b> <img src=/etc/x>") << QStringLiteral("<b>bold</b> <img src=/etc/x>")
                                       << QStringLiteral("bboldb img src=etcx");
    // Newline, tab, DEL and U+0085 each become a space, so DEL followed by a space leaves two
    // spaces.
    QTest::newRow("control characters") << QString::fromUtf8("line\none\ttab\x7f del\xc2\x85")
                                        << QStringLiteral("line one tab  del ") << QStringLiteral("line one tab  del ");
    // Control characters produced by decoding become spaces too.
    QTest::newRow("encoded control characters") << QStringLiteral("a&#10;b&#9;c") << QStringLiteral("a b c") << QStringLiteral("a b c");
    // Titles are cut to 248 UTF-16 units.
    QTest::newRow("long, cut at 248") << QString(300, QLatin1Char('b')) << QString(248, QLatin1Char('b'))
                                      << QString(248, QLatin1Char('b'));
    // 247 units plus a two-unit emoji would end at 249, and a cut at 248 would split the pair, so
    // the whole emoji is dropped, leaving 247 units.
    QTest::newRow("emoji across the cut") << a247 + emoji + "tail" << a247 << a247;
    // 246 units plus the two-unit emoji is exactly 248, so the emoji stays.
    QTest::newRow("emoji before the cut") << QString(246, QLatin1Char('a')) + emoji + "tail"
                                          << QString(246, QLatin1Char('a')) + emoji
                                          << QString(246, QLatin1Char('a')) + emoji;
}

void TestSiteCatalogue::taskTitleRules()
{
    QFETCH(QString, page);
    const QString title = taskTitleFromPage(page);
    QTEST(title, "title");
    QTEST(cleanFileName(title), "fileName");
    QVERIFY(title.size() <= MaxTitleLength);
    // A title never ends with an unpaired high surrogate.
    QVERIFY(title.isEmpty() || !title.back().isHighSurrogate());
    // A title taken from a file name (no references) keeps no control
    // character either.
    for (const QChar c : cleanFileName(page))
        QVERIFY(c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() > 0x9F));
}

void TestSiteCatalogue::validVideoFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    // Every file gets the same four bytes, so only the name and kind of each path decide the
    // result.
    for (const char* name : {"clip.flv", "CLIP2.MP4", "clip.avi", "clip.MKV", "song.m4a", "notes.txt", "clip"}) {
        QFile file(root + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("FLV\x01", 4);
    }
    QVERIFY(QDir(root).mkdir(QStringLiteral("folder.flv")));

    QVERIFY(isValidVideoFile(root + "/clip.flv"));
    QVERIFY(isValidVideoFile(root + "/CLIP2.MP4"));
    QVERIFY(isValidVideoFile("file://" + root + "/clip.flv"));
    QVERIFY(isValidVideoFile(QUrl::fromLocalFile(root + "/clip.flv").toString()));
    QVERIFY(isValidVideoFile("file:///" + root + "/CLIP2.MP4"));
    // Every container the probe reads, video or sound, is a source.
    QVERIFY(isValidVideoFile(root + "/clip.avi"));
    QVERIFY(isValidVideoFile(root + "/clip.MKV"));
    QVERIFY(isValidVideoFile(root + "/song.m4a"));
    QVERIFY(!isValidVideoFile(root + "/notes.txt"));
    QVERIFY(!isValidVideoFile(root + "/clip"));
    // A folder whose name ends in .flv, a missing file and an empty path are all refused.
    QVERIFY(!isValidVideoFile(root + "/folder.flv"));
    QVERIFY(!isValidVideoFile(root + "/missing.flv"));
    QVERIFY(!isValidVideoFile(QString()));
}

void TestSiteCatalogue::freeDiskSpace()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Shifting by 20 turns bytes into whole MiB.
    const qint64 expected = QStorageInfo(dir.path()).bytesAvailable() >> 20;
    QVERIFY(expected > 0);

    // An existing folder, a folder yet to be made, and a path without any
    // drive part all read the free space of the file system that holds them.
    // Other programs write meanwhile, so allow a few MiB of difference.
    for (const QString& path : {dir.path(), dir.path() + "/new/deeper", dir.path() + "/file.flv"}) {
        const qint64 free = freeDiskSpaceMB(path);
        QVERIFY2(qAbs(free - expected) <= 64, qPrintable(path + ": " + QString::number(free)));
    }
    QVERIFY(freeDiskSpaceMB(QStringLiteral("/")) > 0);
    // An empty path reports 0 MiB.
    QCOMPARE(freeDiskSpaceMB(QString()), qint64(0));
}

void TestSiteCatalogue::validSaveDir_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("valid");
    // The '@' in a row's path is replaced with a fresh temporary folder in validSaveDir. That
    // folder holds a plain file named "file".
    QTest::newRow("empty") << "" << false;
    QTest::newRow("relative") << "videos/new" << false;
    // A path with ".." or a doubled slash is not in absolute form and is refused.
    QTest::newRow("not in absolute form") << "@/a/../new" << false;
    QTest::newRow("doubled slash") << "@//new" << false;
    QTest::newRow("new folder") << "@/new/deeper" << true;
    QTest::newRow("existing folder") << "@" << true;
    // A trailing slash is accepted.
    QTest::newRow("trailing slash") << "@/new/" << true;
    // A folder yet to be made needs a writable folder to be made in.
    QTest::newRow("new folder under the root") << "/tavrio-no-such-folder/videos" << QFileInfo("/").isWritable();
    QTest::newRow("new folder below a file") << "@/file/new" << false;
    QTest::newRow("colon right after the root") << "/a:b" << false;
    // One row per forbidden character, each placed inside a folder name.
    for (const char c : QByteArray(":*?\"<>|`!#"))
        QTest::newRow(qPrintable(QStringLiteral("forbidden %1").arg(QLatin1Char(c)))) << QString("@/a%1b").arg(QLatin1Char(c)) << false;
    // An existing file is no folder to save into.
    QTest::newRow("existing file") << "@/file" << false;
}

void TestSiteCatalogue::validSaveDir()
{
    QFETCH(QString, path);
    QFETCH(bool, valid);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.path() + "/file");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    path.replace(QLatin1Char('@'), dir.path());
    QString rewritten = path;
    // The path is passed by reference. On success it is rewritten to its absolute form; on failure
    // it must come back unchanged.
    QCOMPARE(isValidSaveDir(rewritten), valid);
    if (valid)
        QCOMPARE(rewritten, QFileInfo(path).absoluteFilePath());
    else
        QCOMPARE(rewritten, path);
}

QTEST_MAIN(TestSiteCatalogue)
#include "tst_sitecatalogue.moc"
