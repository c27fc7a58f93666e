/*
 * Serves the feed endpoint over a video catalogue. answer() reads and checks the query, then uses
 * search() or feed() to pick and order the videos, slices one page out of that list and writes it
 * as compact JSON, wrapped in a callback call when one is given. Both feed() and search() start
 * from youtubeOnly() and keep catalogue order wherever their own rule does not decide. Nothing is
 * cached: each answer rebuilds its list from `videos`.
 */
#include "demowebfeed.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int kDefaultMaxResults = 10;
constexpr int kLimitMaxResults = 50;

// Keeps the videos whose `site` is one fixed value, in input order; every feed and every search
// starts from this list.
QList<DemoWebVideo> youtubeOnly(const QList<DemoWebVideo>& videos)
{
    QList<DemoWebVideo> out;
    for (const DemoWebVideo& v : videos) {
        if (v.site == QLatin1String("youtube"))
            out.append(v);
    }
    return out;
}

// A fixed, arbitrary order for feeds the catalogue has no figure for.
quint32 shuffleKey(const QString& feed, const QString& id)
{
    // The first four bytes of the MD5 digest, read big-endian, form the key, so one feed always
    // gives the same order while two feeds give different orders of the same videos.
    const QByteArray h = QCryptographicHash::hash((feed + id).toUtf8(), QCryptographicHash::Md5);
    return (quint32(quint8(h[0])) << 24) | (quint32(quint8(h[1])) << 16) | (quint32(quint8(h[2])) << 8) | quint8(h[3]);
}

QJsonObject entry(const DemoWebVideo& v)
{
    return QJsonObject{{QStringLiteral("id"), v.id},
                       {QStringLiteral("title"), v.title},
                       {QStringLiteral("pageUrl"), v.pageUrl},
                       {QStringLiteral("duration"), v.duration},
                       {QStringLiteral("thumbnailUrl"), v.thumbnailUrl},
                       {QStringLiteral("author"), v.author},
                       {QStringLiteral("views"), double(v.views)},
                       {QStringLiteral("rating"), v.rating},
                       {QStringLiteral("published"), v.published.toString(Qt::ISODate)}};
}

QByteArray errorBody(const QString& message)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}).toJson(QJsonDocument::Compact);
}

} // namespace

QStringList DemoWebFeed::feedIds()
{
    return {QStringLiteral("most_recent"), QStringLiteral("most_viewed"), QStringLiteral("top_rated"),
            QStringLiteral("recently_featured"), QStringLiteral("watch_on_mobile"),
            QStringLiteral("most_discussed"), QStringLiteral("top_favorites"),
            QStringLiteral("most_linked"), QStringLiteral("most_responded")};
}

// The sorts are stable, so ties keep catalogue order. Any id without a rule of its own, including
// one not in feedIds(), falls to the hashed order.
QList<DemoWebVideo> DemoWebFeed::feed(const QList<DemoWebVideo>& videos, const QString& id)
{
    QList<DemoWebVideo> list = youtubeOnly(videos);
    if (id == QLatin1String("most_recent")) {
        std::stable_sort(list.begin(), list.end(), [](const DemoWebVideo& a, const DemoWebVideo& b) { return a.published > b.published; });
    } else if (id == QLatin1String("most_viewed")) {
        std::stable_sort(list.begin(), list.end(), [](const DemoWebVideo& a, const DemoWebVideo& b) { return a.views > b.views; });
    } else if (id == QLatin1String("top_rated")) {
        std::stable_sort(list.begin(), list.end(), [](const DemoWebVideo& a, const DemoWebVideo& b) { return a.rating > b.rating; });
    } else if (id == QLatin1String("watch_on_mobile")) {
        // This feed filters instead of sorting: only mp4 videos, in catalogue order.
        list.erase(std::remove_if(list.begin(), list.end(), [](const DemoWebVideo& v) { return v.format != QLatin1String("mp4"); }),
                   list.end());
    } else {
        std::stable_sort(list.begin(), list.end(), [&id](const DemoWebVideo& a, const DemoWebVideo& b) {
            return shuffleKey(id, a.id) < shuffleKey(id, b.id);
        });
        if (id == QLatin1String("recently_featured"))
            list = list.mid(0, 5);
    }
    return list;
}

QList<DemoWebVideo> DemoWebFeed::search(const QList<DemoWebVideo>& videos, const QString& words)
{
    // Words are split on any run of whitespace. With no words at all, nothing matches because
    // `all` starts false. For example, "cat  Dog" keeps the title "Dog and Cat": each word only
    // has to occur somewhere in the title, in any case.
    const QStringList parts = words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QList<DemoWebVideo> out;
    for (const DemoWebVideo& v : youtubeOnly(videos)) {
        bool all = !parts.isEmpty();
        for (const QString& w : parts)
            all = all && v.title.contains(w, Qt::CaseInsensitive);
        if (all)
            out.append(v);
    }
    return out;
}

QByteArray DemoWebFeed::answer(const QList<DemoWebVideo>& videos, const QUrlQuery& query, int* status,
                               QByteArray* contentType)
{
    const QString callback = query.queryItemValue(QStringLiteral("callback"), QUrl::FullyDecoded);
    const QString type = query.queryItemValue(QStringLiteral("type"), QUrl::FullyDecoded);
    const QString words = query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
    // A present "search" key makes this a search even when its value is empty (and then there are
    // no results), as does "flag" equal to 2; otherwise "type" names the feed.
    const bool isSearch = query.hasQueryItem(QStringLiteral("search"))
        || query.queryItemValue(QStringLiteral("flag")) == QLatin1String("2");

    bool ok = true;
    int start = 1;
    int max = kDefaultMaxResults;
    if (query.hasQueryItem(QStringLiteral("start-index")))
        start = query.queryItemValue(QStringLiteral("start-index")).toInt(&ok);
    bool okMax = true;
    if (query.hasQueryItem(QStringLiteral("max-results")))
        max = query.queryItemValue(QStringLiteral("max-results")).toInt(&okMax);

    QByteArray body;
    *status = 200;
    // The callback must look like a script identifier or a dotted path, such as "cb" or
    // "app.load", before it is written in front of the body.
    const bool badCallback = !callback.isEmpty()
        && !QRegularExpression(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$.]*$")).match(callback).hasMatch();
    // A malformed query gives 400 before an unknown feed can give 404.
    if (!ok || !okMax || start < 1 || max < 1 || max > kLimitMaxResults || badCallback) {
        *status = 400;
        body = errorBody(QStringLiteral("bad start-index, max-results or callback"));
    } else if (!isSearch && !feedIds().contains(type)) {
        *status = 404;
        body = errorBody(QStringLiteral("unknown feed \"%1\"").arg(type));
    } else {
        const QList<DemoWebVideo> all = isSearch ? search(videos, words) : feed(videos, type);
        QJsonArray entries;
        // Paging: start=11 with max=10 over 25 videos gives entries 11 to 20. A start past the end
        // gives no entries, while totalResults still counts the whole list.
        for (const DemoWebVideo& v : all.mid(start - 1, max))
            entries.append(entry(v));
        body = QJsonDocument(QJsonObject{{QStringLiteral("feed"), isSearch ? QString() : type},
                                         {QStringLiteral("search"), isSearch ? words : QString()},
                                         {QStringLiteral("startIndex"), start},
                                         {QStringLiteral("maxResults"), max},
                                         {QStringLiteral("totalResults"), all.size()},
                                         {QStringLiteral("entries"), entries}})
                   .toJson(QJsonDocument::Compact);
    }
    // A rejected callback still gets the 400 body as plain JSON, not script.
    if (callback.isEmpty() || badCallback) {
        *contentType = "application/json; charset=utf-8";
        return body;
    }
    *contentType = "application/javascript; charset=utf-8";
    // The pattern admits only ASCII, so toLatin1() keeps the name exact.
    return callback.toLatin1() + '(' + body + ");";
}
