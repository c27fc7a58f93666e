/*
 * Turns a loaded video page into a PageInfo by searching its HTML for fixed text markers.
 * parsePageInfo stores the address and window title, picks the first SiteRules entry whose marker
 * the address contains, and lets that site's parser refine or overwrite title, duration and
 * thumbnail in place; all three are trimmed afterwards. Every search goes through textBetween,
 * which treats a begin marker at index 0 as missing, so fragmentBetween pads fragments with a
 * leading space. A parser that finds nothing leaves empty fields instead of failing.
 */
#include "pageinfo.h"

#include "sitecatalogue.h"
#include "sitehosts.h"

#include <QChar>
#include <QStringList>

namespace {
const QLatin1String ImageSrcLink("<link rel=\"image_src\"");

// The second step of a two-step extraction: the text between `begin` and
// `end` in a fragment cut out of the page. Unlike a search of the whole page,
// `begin` may stand at the very start of the fragment, where it usually is
// ("<div id=\"content-title\"><h1>...").
QString fragmentBetween(const QString& fragment, const QString& begin, const QString& end)
{
    // The leading space moves a begin that opens the fragment to index 1: fragment "<h1>Clip</h1>"
    // with begin "<h1>" then yields "Clip".
    return textBetween(QLatin1Char(' ') + fragment, begin, end);
}

// The address of the page's <link rel="image_src" href="..."> element.
QString imageSrcHref(const QString& html)
{
    // The first step cuts from after the link marker to the next ">", e.g. ' href="a.jpg" /', so
    // the second step can only take the href of that element.
    return fragmentBetween(textBetween(html, ImageSrcLink, QStringLiteral(">")),
                           QStringLiteral("href=\""), QStringLiteral("\""));
}

void parseYoutube(PageInfo& info, const QString& html)
{
    const QString swf = textBetween(html, QStringLiteral("swfHTML"), QStringLiteral(";"));
    // The first content="..."> anywhere on the page is taken as the title, with title=...& as
    // fallback; the result, even an empty one, replaces the window title before swfHTML is
    // checked.
    info.title = textBetween(html, QStringLiteral("content=\""), QStringLiteral("\">"));
    if (info.title.isEmpty())
        info.title = textBetween(html, QStringLiteral("title="), QStringLiteral("&"));
    if (swf.isEmpty())
        return;
    const QString videoId = textBetween(swf, QStringLiteral("&video_id="), QStringLiteral("&"));
    info.duration = textBetween(swf, QStringLiteral("&length_seconds="), QStringLiteral("&"));
    // The thumbnail is built from YT_THUMB_BASE and the id, not read from the page, so it needs
    // the id.
    if (!videoId.isEmpty())
        info.thumbnailUrl = QLatin1String(YT_THUMB_BASE) + videoId + QLatin1String("/0.jpg");
}

void parseDailymotion(PageInfo& info, const QString& html)
{
    // "Site - Title - Tail": keep the part between the first and last dash.
    const int first = info.title.indexOf(QLatin1Char('-'));
    const int last = info.title.lastIndexOf(QLatin1Char('-'));
    // Needs two dashes with a character between them. "Site - Title - Tail" has dashes at 5 and
    // 13, giving mid(6, 7) = " Title ", which the final trim makes "Title".
    if (first > 0 && last > 0 && last > first + 1)
        info.title = info.title.mid(first + 1, last - first - 1);

    info.thumbnailUrl = imageSrcHref(html);
    info.duration = textBetween(html, QStringLiteral("info_videoDuration="), QStringLiteral("&"));
    if (info.duration.isEmpty())
        info.duration = textBetween(html, QStringLiteral("&DMDURATION="), QStringLiteral("&"));
}

void parseNiconico(PageInfo& info, const QString& html)
{
    // Cuts at the last U+2010 hyphen, not the ASCII one; one at index 0 is ignored.
    const int hyphen = info.title.lastIndexOf(QChar(0x2010));
    if (hyphen > 0)
        info.title = info.title.left(hyphen);

    QString thumbnail = textBetween(html, QStringLiteral("thumbnail:"), QStringLiteral(","));
    // The value sits in quotes with escaped slashes, e.g. 'a\/b.jpg', which becomes a/b.jpg.
    thumbnail.remove(QLatin1Char('\''));
    thumbnail.remove(QLatin1Char('\\'));
    info.thumbnailUrl = thumbnail;
    info.duration = textBetween(html, QStringLiteral("length:"), QStringLiteral(","));
}

void parseStickam(PageInfo& info, const QString& html)
{
    const QString title = textBetween(html, QStringLiteral("<div class=\"mcTitle\">"), QStringLiteral("</div>"));
    if (!title.isEmpty())
        info.title = title;
    info.duration = textBetween(html, QStringLiteral("&duration="), QStringLiteral("&"));
    info.thumbnailUrl = fragmentBetween(
        textBetween(html, QStringLiteral("<div class=\"cssScrollbarThumbs\">"), QStringLiteral("</div>")),
        QStringLiteral("img src=\""), QStringLiteral("\""));
}

void parseMetacafe(PageInfo& info, const QString& html)
{
    info.duration = textBetween(html, QStringLiteral("duration="), QStringLiteral("&"));
    info.thumbnailUrl = imageSrcHref(html);
}

void parseBreak(PageInfo& info, const QString& html)
{
    // Unlike the Stickam rule, an empty result here also replaces the window title.
    info.title = fragmentBetween(textBetween(html, QStringLiteral("<div id=\"content-title\">"), QStringLiteral("</div>")),
                                 QStringLiteral("<h1>"), QStringLiteral("</h1>"));
    info.thumbnailUrl = fragmentBetween(textBetween(html, QStringLiteral("\"embed_video_thumb_url\""), QStringLiteral(">")),
                                        QStringLiteral("content=\""), QStringLiteral("\""));
}

void parseAol(PageInfo& info, const QString& html)
{
    // The page writes the title's commas as "&sbquo;" in its attributes.
    info.title.replace(QLatin1Char(','), QLatin1String("&sbquo;"));
    info.title.remove(QLatin1String(" - AOL Video"));
    // The thumbnail is the image right after title="<title>", which is why the title was made to
    // match the page's spelling; info.title keeps the &sbquo; form afterwards.
    const QString begin = QLatin1String("title=\"") + info.title + QLatin1String("\"><img src=\"");
    info.thumbnailUrl = textBetween(html, begin, QStringLiteral("\" width="));
}

// "h:mm:ss" in seconds; fewer than three parts give 0, a part that is no
// number counts 0.
int runningTimeSeconds(const QString& time)
{
    // "1:02:03" gives (1*60+2)*60+3 = 3723; KeepEmptyParts keeps positions, so "1::03" is 1 hour,
    // 0 minutes, 3 seconds.
    const QStringList parts = time.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() < 3)
        return 0;
    const int hours = parts.at(0).toInt(nullptr, 10);
    const int minutes = parts.at(1).toInt(nullptr, 10);
    const int seconds = parts.at(2).toInt(nullptr, 10);
    return (hours * 60 + minutes) * 60 + seconds;
}

void parseVimeo(PageInfo& info, const QString& html)
{
    const QString time = textBetween(html, QStringLiteral("\"running_time\">"), QStringLiteral("</div>"));
    // Always set: a missing running time gives "0", not an empty duration.
    info.duration = QString::number(runningTimeSeconds(time));
    info.thumbnailUrl = imageSrcHref(html);
}

void parseRevver(PageInfo& info, const QString& html)
{
    info.thumbnailUrl = imageSrcHref(html);
}

void parseBlip(PageInfo& info, const QString& html)
{
    info.thumbnailUrl = textBetween(html, QStringLiteral(".setThumbnail(\""), QStringLiteral("\")"));
}

using SiteParser = void (*)(PageInfo&, const QString&);

struct SiteRule
{
    const char* marker;
    SiteParser parse; // null: the page title is all there is
};

// Tested in this order; the first marker the page address contains wins.
const SiteRule SiteRules[] = {
    {YT_DOMAIN, parseYoutube},
    {DM_NAME, parseDailymotion},
    {NICO_DOMAIN, parseNiconico},
    {STICKAM_DOMAIN, parseStickam},
    {MC_DOMAIN, parseMetacafe},
    {BREAK_DOMAIN, parseBreak},
    {AOL_VIDEO_PREFIX, parseAol},
    {VIMEO_DOMAIN, parseVimeo},
    {REVVER_DOMAIN, parseRevver},
    {BLIP_DOMAIN, parseBlip},
    {VIDILIFE_DOMAIN, nullptr},
};
} // namespace

PageInfo parsePageInfo(const QString& pageUrl, const QString& pageTitle, const QString& html)
{
    PageInfo info;
    info.pageUrl = pageUrl;
    info.title = pageTitle;

    for (const SiteRule& rule : SiteRules) {
        // Case-sensitive on the address as given; an address whose marker differs in case matches
        // no rule.
        if (!pageUrl.contains(QLatin1String(rule.marker), Qt::CaseSensitive))
            continue;
        if (rule.parse)
            rule.parse(info, html);
        // The search stops at the first matching marker even when its parser is null, so later
        // rules never see that page.
        break;
    }

    info.title = info.title.trimmed();
    info.duration = info.duration.trimmed();
    info.thumbnailUrl = info.thumbnailUrl.trimmed();
    return info;
}
