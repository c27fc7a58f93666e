#include "dashmanifest.h"
#include "hlsplaylist.h"
#include "mp4index.h"
#include "streamquality.h"
#include "streamstate.h"

#include <QtTest>

class TestManifests : public QObject
{
    Q_OBJECT
private slots:
    void hlsMaster();
    void hlsMediaTs();
    void hlsMediaFmp4WithRanges();
    void hlsAes128();
    void hlsLive();
    void hlsRefused_data();
    void hlsRefused();
    void quality_data();
    void quality();
    void dashTemplateNumber();
    void dashTemplateTime();
    void dashSegmentList();
    void dashSegmentBaseAndIndex();
    void dashRefused_data();
    void dashRefused();
    void dashDuration_data();
    void dashDuration();
    void stateRoundTrip();
    void stateMalformed_data();
    void stateMalformed();
};

void TestManifests::hlsMaster()
{
    const QByteArray text = "#EXTM3U\n"
                            "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English\",DEFAULT=NO,URI=\"audio/en.m3u8\"\n"
                            "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"Main, stereo\",DEFAULT=YES,URI=\"audio/main.m3u8\"\n"
                            "#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=640x360,CODECS=\"avc1.4d401e,mp4a.40.2\"\n"
                            "low/index.m3u8\n"
                            "#EXT-X-STREAM-INF:BANDWIDTH=2500000,RESOLUTION=1280x720,AUDIO=\"aud\"\n"
                            "http://cdn.example.net/hi/index.m3u8?tok=1\n";
    HlsPlaylist p;
    QVERIFY(p.parse(text, QUrl("http://videos.example.net/show/master.m3u8")));
    QVERIFY(p.isMaster());
    QCOMPARE(p.variants().size(), 2);
    const HlsVariant low = p.variants().at(0);
    QCOMPARE(low.url, QUrl("http://videos.example.net/show/low/index.m3u8"));
    QCOMPARE(low.height, 360);
    QCOMPARE(low.codecs, QString("avc1.4d401e,mp4a.40.2"));
    QVERIFY(p.audioFor(low).url.isEmpty());
    const HlsVariant high = p.variants().at(1);
    QCOMPARE(high.url, QUrl("http://cdn.example.net/hi/index.m3u8?tok=1"));
    QCOMPARE(high.bandwidth, qint64(2500000));
    // The default rendition of the group wins; a comma inside quotes stays.
    QCOMPARE(p.audioFor(high).name, QString("Main, stereo"));
    QCOMPARE(p.audioFor(high).url, QUrl("http://videos.example.net/show/audio/main.m3u8"));
}

void TestManifests::hlsMediaTs()
{
    const QByteArray text = "\xEF\xBB\xBF#EXTM3U\r\n#EXT-X-VERSION:3\r\n#EXT-X-TARGETDURATION:4\r\n"
                            "#EXT-X-MEDIA-SEQUENCE:7\r\n#EXTINF:4.0,\r\nseg7.ts\r\n#EXTINF:3.5,title\r\nseg8.ts\r\n"
                            "#EXT-X-DISCONTINUITY\r\n#EXTINF:2.25,\r\nad/seg0.ts\r\n#EXT-X-ENDLIST\r\n";
    HlsPlaylist p;
    QVERIFY(p.parse(text, QUrl("http://h.example/a/list.m3u8")));
    QVERIFY(!p.isMaster());
    const StreamTrack t = p.track();
    QCOMPARE(t.format, QString("ts"));
    QVERIFY(!t.live);
    QVERIFY(!t.hasInit);
    QCOMPARE(t.segments.size(), 3);
    QCOMPARE(t.segments.at(0).url, QUrl("http://h.example/a/seg7.ts"));
    QCOMPARE(t.segments.at(0).sequence, quint64(7));
    QCOMPARE(t.segments.at(2).url, QUrl("http://h.example/a/ad/seg0.ts"));
    QVERIFY(!t.segments.at(1).discontinuity);
    QVERIFY(t.segments.at(2).discontinuity);
    QCOMPARE(t.duration(), 9.75);
    QCOMPARE(t.segments.at(1).key, -1);
}

void TestManifests::hlsMediaFmp4WithRanges()
{
    const QByteArray text = "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-PLAYLIST-TYPE:VOD\n"
                            "#EXT-X-MAP:URI=\"main.mp4\",BYTERANGE=\"720@0\"\n"
                            "#EXTINF:2,\n#EXT-X-BYTERANGE:1000@720\nmain.mp4\n"
                            "#EXTINF:2,\n#EXT-X-BYTERANGE:500\nmain.mp4\n"
                            "#EXTINF:1,\n#EXT-X-BYTERANGE:300@5000\nmain.mp4\n";
    HlsPlaylist p;
    QVERIFY(p.parse(text, QUrl("http://h.example/v/list.m3u8")));
    const StreamTrack t = p.track();
    QCOMPARE(t.format, QString("mp4"));
    QVERIFY(!t.live); // VOD without an end tag is complete
    QVERIFY(t.hasInit);
    QCOMPARE(t.init.url, QUrl("http://h.example/v/main.mp4"));
    QCOMPARE(t.init.offset, qint64(0));
    QCOMPARE(t.init.length, qint64(720));
    QCOMPARE(t.segments.size(), 3);
    QCOMPARE(t.segments.at(0).offset, qint64(720));
    QCOMPARE(t.segments.at(1).offset, qint64(1720)); // continues the previous range
    QCOMPARE(t.segments.at(1).length, qint64(500));
    QCOMPARE(t.segments.at(2).offset, qint64(5000));
}

void TestManifests::hlsAes128()
{
    const QByteArray text = "#EXTM3U\n#EXT-X-MEDIA-SEQUENCE:3\n"
                            "#EXT-X-KEY:METHOD=AES-128,URI=\"key.bin\"\n#EXTINF:2,\na.ts\n"
                            "#EXT-X-KEY:METHOD=AES-128,URI=\"https://k.example/k2\",IV=0x0102\n#EXTINF:2,\nb.ts\n"
                            "#EXT-X-KEY:METHOD=NONE\n#EXTINF:2,\nc.ts\n#EXT-X-ENDLIST\n";
    HlsPlaylist p;
    QVERIFY(p.parse(text, QUrl("http://h.example/e/list.m3u8")));
    const StreamTrack t = p.track();
    QCOMPARE(t.keys.size(), 2);
    QCOMPARE(t.keys.at(0).url, QUrl("http://h.example/e/key.bin"));
    QVERIFY(t.keys.at(0).iv.isEmpty()); // the sequence number is the IV
    QCOMPARE(t.keys.at(1).url, QUrl("https://k.example/k2"));
    QCOMPARE(t.keys.at(1).iv, QByteArray(14, '\0') + QByteArray("\x01\x02", 2));
    QCOMPARE(t.segments.at(0).key, 0);
    QCOMPARE(t.segments.at(0).sequence, quint64(3));
    QCOMPARE(t.segments.at(1).key, 1);
    QCOMPARE(t.segments.at(2).key, -1);
}

void TestManifests::hlsLive()
{
    HlsPlaylist p;
    QVERIFY(p.parse("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:40\n#EXTINF:2,\n40.ts\n",
                    QUrl("http://h.example/live.m3u8")));
    QVERIFY(p.track().live);
    QCOMPARE(p.track().segments.first().sequence, quint64(40));
    // A live playlist may still be empty; a finished one may not.
    QVERIFY(p.parse("#EXTM3U\n#EXT-X-TARGETDURATION:2\n", QUrl("http://h.example/live.m3u8")));
    QVERIFY(!p.parse("#EXTM3U\n#EXT-X-ENDLIST\n", QUrl("http://h.example/vod.m3u8")));
    QCOMPARE(p.error().code(), StreamError::NoMedia);
}

void TestManifests::hlsRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("detail");
    const QByteArray seg = "#EXTINF:2,\na.ts\n#EXT-X-ENDLIST\n";
    QTest::newRow("FairPlay") << ("#EXTM3U\n#EXT-X-KEY:METHOD=SAMPLE-AES,URI=\"skd://x\","
                                  "KEYFORMAT=\"com.apple.streamingkeydelivery\",KEYFORMATVERSIONS=\"1\"\n" + seg)
                              << int(StreamError::Protected) << "FairPlay";
    QTest::newRow("Widevine") << ("#EXTM3U\n#EXT-X-KEY:METHOD=SAMPLE-AES-CTR,URI=\"data:text/plain;base64,AAA\","
                                  "KEYFORMAT=\"urn:uuid:edef8ba9-79d6-4ace-a3c8-27dcd51d21ed\"\n" + seg)
                              << int(StreamError::Protected) << "Widevine";
    QTest::newRow("PlayReady session key in a master")
        << QByteArray("#EXTM3U\n#EXT-X-SESSION-KEY:METHOD=SAMPLE-AES,URI=\"x\",KEYFORMAT=\"com.microsoft.playready\"\n"
                      "#EXT-X-STREAM-INF:BANDWIDTH=1\nv.m3u8\n")
        << int(StreamError::Protected) << "PlayReady";
    QTest::newRow("SAMPLE-AES without a key format")
        << ("#EXTM3U\n#EXT-X-KEY:METHOD=SAMPLE-AES,URI=\"k\"\n" + seg) << int(StreamError::Protected)
        << "SAMPLE-AES";
    QTest::newRow("AES-128 through a key system")
        << ("#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"k\",KEYFORMAT=\"com.example.drm\"\n" + seg)
        << int(StreamError::Protected) << "com.example.drm";
    QTest::newRow("not a playlist") << QByteArray("<html>") << int(StreamError::Malformed) << "no #EXTM3U";
    QTest::newRow("bad duration") << QByteArray("#EXTM3U\n#EXTINF:abc,\na.ts\n") << int(StreamError::Malformed)
                                  << "#EXTINF:abc,";
    QTest::newRow("range without start") << QByteArray("#EXTM3U\n#EXTINF:1,\n#EXT-X-BYTERANGE:10\na.ts\n")
                                         << int(StreamError::Malformed) << "#EXT-X-BYTERANGE:10";
    QTest::newRow("master without variants")
        << QByteArray("#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",URI=\"a.m3u8\"\n") << int(StreamError::NoMedia)
        << "";
}

void TestManifests::hlsRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(int, code);
    QFETCH(QString, detail);
    HlsPlaylist p;
    QVERIFY(!p.parse(text, QUrl("http://h.example/list.m3u8")));
    QCOMPARE(int(p.error().code()), code);
    QCOMPARE(p.error().detail(), detail);
    QVERIFY(!p.error().text().isEmpty());
    if (code == StreamError::Protected)
        QVERIFY(p.error().text().contains(detail));
}

void TestManifests::quality_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("expected");
    // Offers: 720p, 360p, 1080p (two bit rates), 2160p.
    QTest::newRow("highest") << int(StreamQuality::Highest) << 4;
    QTest::newRow("up to 2160") << int(StreamQuality::UpTo2160) << 4;
    QTest::newRow("up to 1080, the higher bit rate") << int(StreamQuality::UpTo1080) << 3;
    QTest::newRow("up to 720") << int(StreamQuality::UpTo720) << 0;
    QTest::newRow("up to 480") << int(StreamQuality::UpTo480) << 1;
    QTest::newRow("lowest") << int(StreamQuality::Lowest) << 1;
    QTest::newRow("unknown value is highest") << 99 << 4;
}

void TestManifests::quality()
{
    QFETCH(int, choice);
    QFETCH(int, expected);
    const QVector<StreamQuality::Offer> offers{{720, 2000}, {360, 700}, {1080, 4000}, {1080, 5000}, {2160, 9000}};
    QCOMPARE(StreamQuality::choose(offers, choice), expected);
    // Every offer taller than the limit: the smallest one.
    QCOMPARE(StreamQuality::choose({{1080, 1}, {720, 1}}, StreamQuality::UpTo480), 1);
    QCOMPARE(StreamQuality::choose({}, StreamQuality::Highest), -1);
    // Unknown heights fall back to the bit rate.
    QCOMPARE(StreamQuality::choose({{0, 100}, {0, 300}, {0, 200}}, StreamQuality::Highest), 1);
}

void TestManifests::dashTemplateNumber()
{
    const QByteArray text = R"(<?xml version="1.0"?>
<MPD xmlns="urn:mpeg:dash:schema:mpd:2011" type="static" mediaPresentationDuration="PT0H0M9.5S">
 <BaseURL>media/</BaseURL>
 <Period>
  <AdaptationSet mimeType="video/mp4" contentType="video">
   <SegmentTemplate timescale="1000" duration="4000" startNumber="1"
     initialization="init-$RepresentationID$.m4s" media="chunk-$RepresentationID$-$Number%05d$.m4s"/>
   <Representation id="v1" bandwidth="500000" width="640" height="360" codecs="avc1.64001e"/>
   <Representation id="v2" bandwidth="900000" width="1280" height="720"/>
  </AdaptationSet>
  <AdaptationSet contentType="audio">
   <Representation id="a1" mimeType="audio/mp4" bandwidth="64000">
    <SegmentTemplate timescale="48000" duration="96000" initialization="a/init.mp4" media="a/$Number$.m4s$$"/>
   </Representation>
  </AdaptationSet>
  <AdaptationSet mimeType="text/vtt"><Representation id="s" bandwidth="1"/></AdaptationSet>
 </Period>
</MPD>)";
    DashManifest m;
    QVERIFY2(m.parse(text, QUrl("http://d.example/show/manifest.mpd")), qPrintable(m.error().text()));
    QCOMPARE(m.duration(), 9.5);
    QCOMPARE(m.videos().size(), 2);
    QCOMPARE(m.audios().size(), 1);
    const DashRepresentation v = m.videos().at(1);
    QCOMPARE(v.height, 720);
    QCOMPARE(v.track.kind, StreamTrack::Video);
    QVERIFY(v.track.hasInit);
    QCOMPARE(v.track.init.url, QUrl("http://d.example/show/media/init-v2.m4s"));
    QCOMPARE(v.track.segments.size(), 3);
    QCOMPARE(v.track.segments.at(0).url, QUrl("http://d.example/show/media/chunk-v2-00001.m4s"));
    QCOMPARE(v.track.segments.at(2).url, QUrl("http://d.example/show/media/chunk-v2-00003.m4s"));
    QCOMPARE(v.track.segments.at(2).duration, 1.5);
    const DashRepresentation a = m.audios().at(0);
    QCOMPARE(a.track.segments.size(), 5);
    QCOMPARE(a.track.segments.at(4).url, QUrl("http://d.example/show/media/a/5.m4s$"));
}

void TestManifests::dashTemplateTime()
{
    const QByteArray text = R"(<MPD type="static" mediaPresentationDuration="PT10S"><Period>
  <AdaptationSet mimeType="video/mp4"><Representation id="v" bandwidth="1" height="240">
   <SegmentTemplate timescale="90000" media="v/$Time$.m4s" initialization="v/init.mp4">
    <SegmentTimeline><S t="0" d="270000" r="1"/><S d="180000"/><S d="90000" r="-1"/></SegmentTimeline>
   </SegmentTemplate></Representation></AdaptationSet></Period></MPD>)";
    DashManifest m;
    QVERIFY2(m.parse(text, QUrl("http://d.example/m.mpd")), qPrintable(m.error().text()));
    const StreamTrack t = m.videos().at(0).track;
    QStringList names;
    for (const StreamSegment& s : t.segments)
        names << s.url.fileName();
    // 3 + 3 + 2 seconds, then 1-second pieces up to 10 seconds.
    QCOMPARE(names, QStringList({"0.m4s", "270000.m4s", "540000.m4s", "720000.m4s", "810000.m4s"}));
    QCOMPARE(t.duration(), 10.0);
}

void TestManifests::dashSegmentList()
{
    const QByteArray text = R"(<MPD type="static" mediaPresentationDuration="PT4S"><Period>
  <AdaptationSet mimeType="audio/mp4"><Representation id="a" bandwidth="1">
   <BaseURL>http://cdn.example/a.mp4</BaseURL>
   <SegmentList timescale="10" duration="20"><Initialization range="0-99"/>
    <SegmentURL mediaRange="100-199"/><SegmentURL media="b.m4s"/></SegmentList>
  </Representation></AdaptationSet></Period></MPD>)";
    DashManifest m;
    QVERIFY2(m.parse(text, QUrl("http://d.example/m.mpd")), qPrintable(m.error().text()));
    const StreamTrack t = m.audios().at(0).track;
    QCOMPARE(t.init.url, QUrl("http://cdn.example/a.mp4"));
    QCOMPARE(t.init.length, qint64(100));
    QCOMPARE(t.segments.size(), 2);
    QCOMPARE(t.segments.at(0).offset, qint64(100));
    QCOMPARE(t.segments.at(0).length, qint64(100));
    QCOMPARE(t.segments.at(1).url, QUrl("http://cdn.example/b.m4s"));
    QVERIFY(!t.segments.at(1).isRange());
    QCOMPARE(t.segments.at(1).duration, 2.0);
}

// A version-0 sidx box with two references.
static QByteArray sidxBox()
{
    QByteArray b;
    auto put = [&b](quint64 v, int n) {
        for (int i = n - 1; i >= 0; --i)
            b.append(char((v >> (8 * i)) & 0xff));
    };
    put(32 + 24, 4);
    b.append("sidx");
    put(0, 4);      // version, flags
    put(1, 4);      // reference id
    put(1000, 4);   // timescale
    put(0, 4);      // earliest presentation time
    put(10, 4);     // first offset
    put(0, 2);
    put(2, 2);      // two references
    put(5000, 4);
    put(2000, 4);
    put(0x90000000, 4);
    put(3000, 4);
    put(1500, 4);
    put(0x90000000, 4);
    return b;
}

void TestManifests::dashSegmentBaseAndIndex()
{
    const QByteArray text = R"(<MPD type="static" mediaPresentationDuration="PT3.5S"><Period>
  <AdaptationSet mimeType="video/mp4"><Representation id="v" bandwidth="1"><BaseURL>v.mp4</BaseURL>
   <SegmentBase indexRange="800-855"><Initialization range="0-799"/></SegmentBase>
  </Representation></AdaptationSet></Period></MPD>)";
    DashManifest m;
    QVERIFY2(m.parse(text, QUrl("http://d.example/x/m.mpd")), qPrintable(m.error().text()));
    const DashRepresentation r = m.videos().at(0);
    QVERIFY(r.indexed);
    QCOMPARE(r.indexOffset, qint64(800));
    QCOMPARE(r.indexLength, qint64(56));
    QCOMPARE(r.track.init.length, qint64(800));

    QVector<StreamSegment> segments;
    QVERIFY(Mp4Index::segments(sidxBox(), 800, QUrl("http://d.example/x/v.mp4"), &segments));
    QCOMPARE(segments.size(), 2);
    QCOMPARE(segments.at(0).offset, qint64(800 + 56 + 10));
    QCOMPARE(segments.at(0).length, qint64(5000));
    QCOMPARE(segments.at(0).duration, 2.0);
    QCOMPARE(segments.at(1).offset, qint64(800 + 56 + 10 + 5000));
    QCOMPARE(segments.at(1).duration, 1.5);
    // Cut short or not an index at all.
    QVERIFY(!Mp4Index::segments(sidxBox().left(40), 800, QUrl(), &segments));
    QByteArray other = sidxBox();
    other.replace(4, 4, "moof");
    QVERIFY(!Mp4Index::segments(other, 800, QUrl(), &segments));
}

void TestManifests::dashRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("detail");
    const QByteArray rep = "<Representation id=\"v\" bandwidth=\"1\"><BaseURL>v.mp4</BaseURL></Representation>";
    auto mpd = [&](const QByteArray& inside) {
        return "<MPD type=\"static\" mediaPresentationDuration=\"PT2S\"><Period>"
               "<AdaptationSet mimeType=\"video/mp4\">" + inside + rep + "</AdaptationSet></Period></MPD>";
    };
    QTest::newRow("Widevine") << mpd("<ContentProtection schemeIdUri=\"urn:mpeg:dash:mp4protection:2011\" value=\"cenc\"/>"
                                     "<ContentProtection schemeIdUri=\"urn:uuid:EDEF8BA9-79D6-4ACE-A3C8-27DCD51D21ED\"/>")
                              << int(StreamError::Protected) << "Widevine";
    QTest::newRow("PlayReady") << mpd("<ContentProtection schemeIdUri=\"urn:uuid:9a04f079-9840-4286-ab92-e65be0885f95\"/>")
                               << int(StreamError::Protected) << "PlayReady";
    QTest::newRow("common encryption alone")
        << mpd("<ContentProtection schemeIdUri=\"urn:mpeg:dash:mp4protection:2011\"/>") << int(StreamError::Protected)
        << "Common Encryption";
    QTest::newRow("live") << QByteArray("<MPD type=\"dynamic\"><Period/></MPD>") << int(StreamError::Unsupported)
                          << "live DASH";
    QTest::newRow("not XML") << QByteArray("<MPD><Period>") << int(StreamError::Malformed) << "";
    QTest::newRow("template without duration")
        << mpd("<SegmentTemplate media=\"$Number$.m4s\"/>") << int(StreamError::Malformed)
        << "SegmentTemplate without duration or timeline";
}

void TestManifests::dashRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(int, code);
    QFETCH(QString, detail);
    DashManifest m;
    QVERIFY(!m.parse(text, QUrl("http://d.example/m.mpd")));
    QCOMPARE(int(m.error().code()), code);
    if (!detail.isEmpty())
        QCOMPARE(m.error().detail(), detail);
}

void TestManifests::dashDuration_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("seconds");
    QTest::newRow("seconds") << "PT9.5S" << 9.5;
    QTest::newRow("all parts") << "P1DT1H2M3S" << 86400.0 + 3723.0;
    QTest::newRow("minutes only") << "PT10M" << 600.0;
    QTest::newRow("empty time") << "PT" << -1.0;
    QTest::newRow("garbage") << "10 s" << -1.0;
}

void TestManifests::dashDuration()
{
    QFETCH(QString, text);
    QFETCH(double, seconds);
    QCOMPARE(DashManifest::parseDuration(text), seconds);
}

void TestManifests::stateRoundTrip()
{
    StreamState s;
    s.manifest = QStringLiteral("http://h.example/a b/master.m3u8?x=1&y=%41");
    s.variant = QStringLiteral("1280x720@2500000 & more");
    StreamState::Track video;
    video.appended = 3;
    video.appendedBytes = 123456;
    video.done = {0, 1, 2, 5, 6, 7, 9};
    StreamState::Track audio;
    s.tracks = {video, audio};
    QCOMPARE(StreamState::rangesText(video.done), QString("0-2,5-7,9"));
    StreamState back;
    QVERIFY(StreamState::fromText(s.toText(), &back));
    QVERIFY(back == s);
    QVERIFY(!s.toText().contains(QLatin1Char('\n')));
}

void TestManifests::stateMalformed_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("other version") << "v=2&m=http%3A%2F%2Fx";
    QTest::newRow("no manifest") << "v=1&t0=0:0:";
    QTest::newRow("reversed range") << "v=1&m=x&t0=0:0:5-3";
    QTest::newRow("appended beyond done") << "v=1&m=x&t0=3:10:0-1";
    QTest::newRow("huge range") << "v=1&m=x&t0=0:0:0-2000000000";
    QTest::newRow("negative bytes") << "v=1&m=x&t0=0:-5:";
}

void TestManifests::stateMalformed()
{
    QFETCH(QString, text);
    StreamState s;
    QVERIFY(!StreamState::fromText(text, &s));
    QVERIFY(s.isEmpty());
}

QTEST_GUILESS_MAIN(TestManifests)
#include "tst_manifests.moc"
