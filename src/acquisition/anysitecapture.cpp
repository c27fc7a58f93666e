/*
 * Gates pages and requests outside the catalogue on the any-site preference, classifies requests
 * by path suffix or content type, and reads a loaded frame's DOM for a video, title and thumbnail.
 * Every address taken from the page goes through resolved and then isWebAddress, so relative
 * values become absolute and anything not http/https yields nothing.
 */
#include "anysitecapture.h"

#include "redirectpolicy.h"
#include "sitecatalogue.h"
#include "xpref_videowebsite.h"

#include <QFileInfo>
#include <QUrl>
#include <QWebElement>
#include <QWebFrame>

namespace {

bool isWebAddress(const QString& address)
{
    return RedirectPolicy::isWebUrl(QUrl(address));
}

QString metaContent(QWebFrame* frame, const QString& property)
{
    // One selector matches both property= and name= forms. The first match in document order wins,
    // and a missing element gives an empty string.
    const QString selector = QStringLiteral("meta[property=\"%1\"], meta[name=\"%1\"]").arg(property);
    return frame->findFirstElement(selector).attribute(QStringLiteral("content")).trimmed();
}

QString resolved(QWebFrame* frame, const QString& address)
{
    // An empty value stays empty. Resolving it would give the page's base URL itself, which passes
    // isWebAddress and would be taken as a video.
    if (address.isEmpty())
        return QString();
    return frame->baseUrl().resolved(QUrl(address)).toString();
}

} // namespace

bool AnySiteCapture::appliesTo(const QString& pageUrl)
{
    return XPref_VideoWebSite::instance()->anySite() && isWebAddress(pageUrl) && !isVideoPageUrl(pageUrl);
}

bool AnySiteCapture::acceptsAddress(const QString& address)
{
    return acceptsVideoAddress(address, XPref_VideoWebSite::instance()->anySite());
}

bool AnySiteCapture::isMediaAddress(const QString& address)
{
    if (!isWebAddress(address))
        return false;
    static const char* const suffixes[] = {"mp4", "m4v", "webm", "mkv", "mov", "flv", "ogv", "3gp", "m3u8", "m3u", "mpd"};
    const QString suffix = QFileInfo(QUrl(address).path()).suffix().toLower();
    for (const char* s : suffixes)
        if (suffix == QLatin1String(s))
            return true;
    return false;
}

bool AnySiteCapture::isMediaContentType(const QString& contentType)
{
    // Parameters and case are dropped, so "Video/MP4; codecs=avc1" becomes "video/mp4". MPEG-TS
    // and ISO segment types are pieces of a stream and are excluded from video/.
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return (type.startsWith(QLatin1String("video/")) && type != QLatin1String("video/mp2t")
            && type != QLatin1String("video/iso.segment"))
        || type == QLatin1String("application/vnd.apple.mpegurl") || type == QLatin1String("application/x-mpegurl")
        || type == QLatin1String("audio/mpegurl") || type == QLatin1String("audio/x-mpegurl")
        || type == QLatin1String("application/dash+xml");
}

QString AnySiteCapture::videoOfPage(QWebFrame* frame)
{
    if (!frame)
        return QString();
    for (const char* property : {"og:video:secure_url", "og:video:url", "og:video"}) {
        const QString address = resolved(frame, metaContent(frame, QLatin1String(property)));
        if (isWebAddress(address))
            return address;
    }
    const QWebElement video = frame->findFirstElement(QStringLiteral("video"));
    if (video.isNull())
        return QString();
    QString source = video.attribute(QStringLiteral("src")).trimmed();
    if (source.isEmpty())
        source = video.findFirst(QStringLiteral("source")).attribute(QStringLiteral("src")).trimmed();
    const QString address = resolved(frame, source);
    return isWebAddress(address) ? address : QString();
}

PageInfo AnySiteCapture::pageInfoOf(QWebFrame* frame, const QString& pageUrl, const QString& windowTitle)
{
    PageInfo info;
    info.pageUrl = pageUrl;
    info.title = windowTitle.trimmed();
    if (!frame)
        return info;
    const QString ogTitle = metaContent(frame, QStringLiteral("og:title"));
    if (!ogTitle.isEmpty())
        info.title = ogTitle;
    const QString image = resolved(frame, metaContent(frame, QStringLiteral("og:image")));
    if (isWebAddress(image))
        info.thumbnailUrl = image;
    return info;
}

PageInfo AnySiteCapture::pageInfoOfAddress(const QString& address)
{
    PageInfo info;
    info.pageUrl = address;
    // completeBaseName keeps everything before the last dot, so ".../my.clip.mp4" gives the title
    // "my.clip".
    info.title = QFileInfo(QUrl(address).path()).completeBaseName();
    return info;
}
