/*
 * Builds a catalogue of demo videos for several video sites and answers which video, and which of
 * its resources, a requested URL stands for. makeVideo derives each video's page, stream, media
 * and thumbnail URLs from its site, id, title and variant, using an id-derived number for server
 * names. addVideo appends the video and then one route per distinct URL, each holding the kind and
 * the video's index in m_videos. Routes are therefore only valid while m_videos is appended to and
 * never reordered. lookup matches a URL against the routes, newest first, by host, path and query
 * items. mediaSpecs turns the videos into clip and thumbnail specs.
 */
#include "demowebcatalogue.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

// A short stable number taken from a text, for host numbers, colours, tones.
int stableNumber(const QString& text, int modulo)
{
    // MD5 keeps the result the same for the same text on every run; modulo must be positive.
    const QByteArray h = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5);
    // The first three hash bytes, read big-endian, give a value from 0 to 16777215 before the
    // modulo.
    const quint32 v = (quint32(quint8(h[0])) << 16) | (quint32(quint8(h[1])) << 8) | quint8(h[2]);
    return int(v % quint32(modulo));
}

QString slug(const QString& title, QChar blank, bool lower = true)
{
    QString s;
    // Letters and digits are kept, lowercased unless lower is false; other characters are dropped;
    // each run of spaces becomes one blank. For example, "Learning the Banjo Day 30" with '-'
    // gives "learning-the-banjo-day-30". A leading or trailing space still yields a leading or
    // trailing blank.
    for (const QChar c : title) {
        if (c.isLetterOrNumber())
            s += lower ? c.toLower() : c;
        else if (c.isSpace() && !s.endsWith(blank))
            s += blank;
    }
    return s;
}

QString camel(const QString& title)
{
    QString s;
    // Each word gets an upper-case first letter before the words are joined without spaces. The
    // slug call then strips punctuation but keeps case, and it adds no blanks because no spaces
    // are left. So "Weekly Garden Show Episode 12" gives "WeeklyGardenShowEpisode12".
    for (const QString& word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        s += word.at(0).toUpper() + word.mid(1);
    return slug(s, QLatin1Char('-'), false);
}

// One row of the built-in table; an empty variant, author or date and zero views or rating mean
// the field is not set.
struct Standard
{
    const char* site;
    const char* id;
    const char* title;
    int duration;
    const char* variant;
    const char* author;
    qint64 views;
    double rating;
    const char* published;
};

const Standard kStandard[] = {
    {"youtube", "Kq3vR8nW2sE", "Morning Tide at Kestrel Point", 6, "flv", "shorewatcher", 48211, 4.6, "2009-03-14"},
    {"youtube", "P7bXm0aLz4Q", "Paper Boats Race Down the Canal", 4, "mp4", "canalkids", 12940, 4.1, "2009-05-02"},
    {"youtube", "gT5hYc2Uo9w", "Granite Quarry Timelapse", 8, "flv", "stoneandsky", 230455, 4.8, "2008-11-20"},
    {"youtube", "Zr1eNw6Bd3k", "Learning the Banjo Day 30", 5, "mp4", "pickinpete", 3310, 3.9, "2009-06-01"},
    {"youtube", "uM8sFq4Jx0c", "Night Train to Vesterby", 7, "flv", "railfan88", 90122, 4.4, "2009-04-18"},
    {"youtube", "Hc2WpLk7tYe", "How Pendulum Clocks Keep Time", 9, "mp4", "tinkerhall", 155800, 4.7, "2009-01-09"},
    {"youtube", "bN6oTd9Qs1r", "Snow Falling on Pine Street", 3, "flv", "quietlens", 7785, 4.2, "2009-02-27"},
    {"youtube", "Ye4kAv5Rm8j", "Backyard Robot Build Part 1", 5, "mp4", "boltsandbits", 61034, 4.0, "2009-05-23"},
    {"metacafe", "2714593", "Paper Kites over the Bay", 5, "", "", 0, 0, ""},
    {"dailymotion", "x8fk2q", "Street Drummers in Lyon", 6, "proxy", "", 0, 0, ""},
    {"dailymotion", "x8gh7z", "Sunset over the Old Harbour", 4, "5min", "", 0, 0, ""},
    {"dailymotion", "x8jm3a", "Cooking Crepes at Home", 5, "cdn", "", 0, 0, ""},
    {"break", "782214", "Skateboard Trick Gone Right", 4, "", "", 0, 0, ""},
    {"aol", "21043", "City Marathon Highlights", 5, "pdl", "", 0, 0, ""},
    {"aol", "21077", "Owl Rescue at the Barn", 4, "brightcove", "", 0, 0, ""},
    {"vimeo", "4718221", "Ink Drops in Slow Motion", 6, "", "", 0, 0, ""},
    {"revver", "1184502", "Juggling on a Unicycle", 4, "", "", 0, 0, ""},
    {"blip", "2098871", "Weekly Garden Show Episode 12", 5, "", "", 0, 0, ""},
    {"vidilife", "31587", "Harbour Seals at Play", 4, "", "", 0, 0, ""},
    {"stickam", "179554102", "Live Acoustic Session", 5, "", "", 0, 0, ""},
    {"niconico", "sm7315820", "Tea Ceremony in Kyoto", 6, "", "", 0, 0, ""},
};

bool samePath(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    // Only one trailing slash is removed, so "/watch/1/x/" matches "/watch/1/x" but "/a//" does
    // not match "/a".
    const auto strip = [](const QString& p) { return p.endsWith(QLatin1Char('/')) ? p.left(p.size() - 1) : p; };
    return strip(a) == strip(b);
}

} // namespace

DemoWebCatalogue::DemoWebCatalogue()
{
    // Rows go through makeVideo and addVideo in table order. Author, views, rating and date are
    // not makeVideo parameters, so they are set afterwards.
    for (const Standard& s : kStandard) {
        DemoWebVideo v = makeVideo(QLatin1String(s.site), QLatin1String(s.id),
                                   QLatin1String(s.title), s.duration, QLatin1String(s.variant));
        v.author = QLatin1String(s.author);
        v.views = s.views;
        v.rating = s.rating;
        // An empty published text gives an invalid QDate.
        v.published = QDate::fromString(QLatin1String(s.published), Qt::ISODate);
        addVideo(v);
    }
}

QStringList DemoWebCatalogue::sites()
{
    // These names are the ones makeVideo knows; any other site makes it return an empty video.
    return {QStringLiteral("youtube"), QStringLiteral("metacafe"), QStringLiteral("dailymotion"),
            QStringLiteral("break"), QStringLiteral("aol"), QStringLiteral("vimeo"),
            QStringLiteral("revver"), QStringLiteral("blip"), QStringLiteral("vidilife"),
            QStringLiteral("stickam"), QStringLiteral("niconico")};
}

QStringList DemoWebCatalogue::servedDomains()
{
    return {QStringLiteral("youtube.com"), QStringLiteral("ytimg.com"),
            QStringLiteral("metacafe.com"), QStringLiteral("dailymotion.com"),
            QStringLiteral("5min.com"), QStringLiteral("break.com"),
            QStringLiteral("video.aol.com"), QStringLiteral("pdl.stream.aol.com"),
            QStringLiteral("brightcove.vo.llnwd.net"), QStringLiteral("vimeo.com"),
            QStringLiteral("revver.com"), QStringLiteral("blip.tv"),
            QStringLiteral("vidilife.com"), QStringLiteral("stickam.com"),
            QStringLiteral("nicovideo.jp")};
}

bool DemoWebCatalogue::isServedHost(const QString& host)
{
    const QString h = host.toLower();
    for (const QString& d : servedDomains()) {
        // The dot before the domain limits matches to the domain itself or its subdomains:
        // "v3.lscache2.c.youtube.com" matches "youtube.com", but "notyoutube.com" does not.
        if (h == d || h.endsWith(QLatin1Char('.') + d))
            return true;
    }
    return false;
}

DemoWebVideo DemoWebCatalogue::makeVideo(const QString& site, const QString& id, const QString& title,
                                         int duration, const QString& variant)
{
    DemoWebVideo v;
    v.site = site;
    v.id = id;
    v.title = title;
    v.duration = duration;
    v.format = QStringLiteral("flv");
    // n is from 1 to 24 and depends only on the id, so a video keeps the same server numbers in
    // every run.
    const int n = stableNumber(id, 24) + 1;

    if (site == QLatin1String("youtube")) {
        const bool mp4 = variant == QLatin1String("mp4");
        // Only the "mp4" variant switches YouTube to mp4; every other variant, including an empty
        // one, stays flv.
        v.format = mp4 ? QStringLiteral("mp4") : QStringLiteral("flv");
        v.pageUrl = QStringLiteral("http://www.youtube.com/watch?v=%1").arg(id);
        v.streamUrl = QStringLiteral("http://v%1.lscache%2.c.youtube.com/videoplayback?id=%3&itag=%4&key=yt1")
                          .arg(n % 8 + 1).arg(n % 5 + 1).arg(id, mp4 ? QStringLiteral("18") : QStringLiteral("5"));
        v.thumbnailUrl = QStringLiteral("http://i.ytimg.com/vi/%1/0.jpg").arg(id);
        v.pageShowsDuration = true;
    } else if (site == QLatin1String("metacafe")) {
        v.pageUrl = QStringLiteral("http://www.metacafe.com/watch/%1/%2/").arg(id, slug(title, QLatin1Char('_')));
        v.streamUrl = QStringLiteral("http://akvideos.metacafe.com/ItemFiles/%1.flv?__gda__=1250000000_demo").arg(id);
        v.thumbnailUrl = QStringLiteral("http://www.metacafe.com/thumb/%1.jpg").arg(id);
        v.pageShowsDuration = true;
    } else if (site == QLatin1String("dailymotion")) {
        v.pageUrl = QStringLiteral("http://www.dailymotion.com/video/%1_%2").arg(id, slug(title, QLatin1Char('-')));
        // Dailymotion variants "5min" and "cdn" pick other hosts; any other variant, such as
        // "proxy", uses the proxy host.
        if (variant == QLatin1String("5min")) {
            v.streamUrl = QStringLiteral("http://avideos.5min.com/%1/%2.flv").arg(n).arg(id);
        } else if (variant == QLatin1String("cdn")) {
            v.format = QStringLiteral("mp4");
            // %1 occurs twice here, and both places receive the id.
            v.streamUrl = QStringLiteral("http://www.dailymotion.com/cdn/H264-320x240/video/%1.mp4"
                                         "?auth=1250000000-demo&aksessionid=%1demo").arg(id);
        } else {
            v.streamUrl = QStringLiteral("http://proxy-%1.dailymotion.com/video/%2.flv?auth=1250000000-demo-%2")
                              .arg(n).arg(id);
        }
        v.thumbnailUrl = QStringLiteral("http://ak2.static.dailymotion.com/static/video/%1.jpg").arg(id);
        v.pageShowsDuration = true;
    } else if (site == QLatin1String("break")) {
        const QString s = slug(title, QLatin1Char('-'));
        v.pageUrl = QStringLiteral("http://www.break.com/index/%1-%2.html").arg(s, id);
        v.streamUrl = QStringLiteral("http://video1.break.com/dnet/media/2009/6/%1-%2.flv").arg(s, id);
        v.thumbnailUrl = QStringLiteral("http://media1.break.com/dnet/media/2009/6/%1-%2.jpg").arg(s, id);
    } else if (site == QLatin1String("aol")) {
        v.pageUrl = QStringLiteral("http://video.aol.com/video/%1/%2").arg(slug(title, QLatin1Char('-')), id);
        // Only this branch gives a media URL that differs from the stream URL, so addRoutes adds a
        // Media route for it. The stream URL carries the media URL as its content query item.
        if (variant == QLatin1String("brightcove")) {
            v.mediaUrl = QStringLiteral("http://brightcove.vo.llnwd.net/e1/pd/%1.flv").arg(id);
            v.streamUrl = QStringLiteral("http://video.aol.com/player/progressive?content=%1").arg(v.mediaUrl);
        } else {
            v.streamUrl = QStringLiteral("http://pdl.stream.aol.com/aol/brightcove/%1/video.flv?token=demo").arg(id);
        }
        v.thumbnailUrl = QStringLiteral("http://video.aol.com/thumbs/%1.jpg").arg(id);
    } else if (site == QLatin1String("vimeo")) {
        v.format = QStringLiteral("mp4");
        v.pageUrl = QStringLiteral("http://vimeo.com/%1").arg(id);
        v.streamUrl = QStringLiteral("http://av.vimeo.com/%1/%2.mp4?token=1250000000_demo").arg(n).arg(id);
        v.thumbnailUrl = QStringLiteral("http://ats.vimeo.com/thumbs/%1_100.jpg").arg(id);
        v.pageShowsDuration = true;
    } else if (site == QLatin1String("revver")) {
        v.pageUrl = QStringLiteral("http://www.revver.com/video/%1/%2/").arg(id, slug(title, QLatin1Char('-')));
        v.streamUrl = QStringLiteral("http://flash.revver.com/download/%1.flv?affiliate=0").arg(id);
        v.thumbnailUrl = QStringLiteral("http://frames.revver.com/frame/120x90/%1.jpg").arg(id);
    } else if (site == QLatin1String("blip")) {
        v.pageUrl = QStringLiteral("http://blip.tv/file/%1").arg(id);
        v.streamUrl = QStringLiteral("http://video2.blip.tv/%1-%2.flv").arg(camel(title), id);
        v.thumbnailUrl = QStringLiteral("http://a.images.blip.tv/%1-%2.jpg").arg(camel(title), id);
    } else if (site == QLatin1String("vidilife")) {
        v.pageUrl = QStringLiteral("http://www.vidilife.com/video_play_%1_%2.htm").arg(id, camel(title));
        v.streamUrl = QStringLiteral("http://content.vidilife.com/flash/%1.flv").arg(id);
    } else if (site == QLatin1String("stickam")) {
        v.pageUrl = QStringLiteral("http://www.stickam.com/viewMedia.do?mId=%1").arg(id);
        v.streamUrl = QStringLiteral("http://static.stickam.com/media/video/converted/%1.flv").arg(id);
        v.thumbnailUrl = QStringLiteral("http://static.stickam.com/media/image/converted/%1.jpg").arg(id);
        v.pageShowsDuration = true;
    } else if (site == QLatin1String("niconico")) {
        QString number = id;
        // Leading lower-case letters are stripped, so "sm7315820" gives "7315820" for the stream
        // and thumbnail URLs, while the page URL keeps the full id.
        number.remove(QRegularExpression(QStringLiteral("^[a-z]+")));
        v.pageUrl = QStringLiteral("http://www.nicovideo.jp/watch/%1").arg(id);
        v.streamUrl = QStringLiteral("http://smile-com%1.nicovideo.jp/smile?v=%2.demo").arg(n).arg(number);
        v.thumbnailUrl = QStringLiteral("http://tn.nicovideo.jp/thumb/%1.jpg").arg(number);
        v.pageShowsDuration = true;
        v.needsLogin = true;
    } else {
        // The returned video has no mediaName, so mediaSpecs skips it.
        return DemoWebVideo();
    }
    // With no separate media URL, media and stream are the same resource, and addRoutes then adds
    // no Media route.
    if (v.mediaUrl.isEmpty())
        v.mediaUrl = v.streamUrl;
    // Example: "v1-youtube-Kq3vR8nW2sE.flv". Thumbnail names exist only for sites that set a
    // thumbnail URL, so vidilife videos have none.
    v.mediaName = QStringLiteral("v1-%1-%2.%3").arg(site, id, v.format);
    if (!v.thumbnailUrl.isEmpty())
        v.thumbName = QStringLiteral("v1-%1-%2.jpg").arg(site, id);
    return v;
}

void DemoWebCatalogue::addVideo(const DemoWebVideo& video)
{
    m_videos.append(video);
    // After the append the new video's index is size minus one, and its routes must point at that
    // index.
    addRoutes(m_videos.size() - 1);
}

void DemoWebCatalogue::addRoutes(int index)
{
    const DemoWebVideo& v = m_videos.at(index);
    // Page and Stream routes are always added; Media and Thumbnail routes only when their
    // conditions hold.
    m_routes.append({QUrl(v.pageUrl), {Kind::Page, index}});
    m_routes.append({QUrl(v.streamUrl), {Kind::Stream, index}});
    if (v.mediaUrl != v.streamUrl)
        m_routes.append({QUrl(v.mediaUrl), {Kind::Media, index}});
    if (!v.thumbnailUrl.isEmpty())
        m_routes.append({QUrl(v.thumbnailUrl), {Kind::Thumbnail, index}});
}

bool DemoWebCatalogue::lookup(const QUrl& url, Match* match) const
{
    // Only the requested host is lowercased here; the route's host is compared as stored in its
    // QUrl.
    const QString host = url.host().toLower();
    const QUrlQuery query(url);
    // Later videos win, so that an added video can shadow a standard one.
    for (int i = m_routes.size() - 1; i >= 0; --i) {
        const Route& r = m_routes.at(i);
        if (r.url.host() != host || !samePath(r.url.path(), url.path()))
            continue;
        bool all = true;
        // Every query item on the route must be present in the request with the same decoded
        // value. Extra items in the request are allowed, so a YouTube stream request with another
        // parameter besides id, itag and key still matches.
        for (const auto& item : QUrlQuery(r.url).queryItems(QUrl::FullyDecoded)) {
            if (!query.hasQueryItem(item.first)
                || query.queryItemValue(item.first, QUrl::FullyDecoded) != item.second) {
                all = false;
                break;
            }
        }
        if (all) {
            *match = r.match;
            return true;
        }
    }
    return false;
}

QList<DemoWebMedia::Spec> DemoWebCatalogue::mediaSpecs() const
{
    QList<DemoWebMedia::Spec> specs;
    for (const DemoWebVideo& v : m_videos) {
        // Only videos with the "v1-" name pattern from makeVideo produce media.
        if (!v.mediaName.startsWith(QLatin1String("v1-")))
            continue;
        DemoWebMedia::Spec clip;
        clip.name = v.mediaName;
        clip.format = v.format;
        // Clips last at least 2, even when the video's duration is shorter.
        clip.duration = qMax(2, v.duration);
        // Hue is from 0 to 359 and frequency from 220 to 879. Both are taken from the id with
        // different suffixes, so they vary independently.
        clip.hue = stableNumber(v.id + QLatin1String("hue"), 360);
        clip.frequency = 220 + stableNumber(v.id + QLatin1String("tone"), 660);
        specs.append(clip);
        if (!v.thumbName.isEmpty()) {
            DemoWebMedia::Spec thumb;
            thumb.name = v.thumbName;
            thumb.format = QStringLiteral("jpg");
            // The thumbnail spec names its clip as its source and leaves duration, hue and
            // frequency at their defaults.
            thumb.source = v.mediaName;
            specs.append(thumb);
        }
    }
    return specs;
}
