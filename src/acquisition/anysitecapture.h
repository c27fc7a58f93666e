#ifndef TAVRIO_ANYSITECAPTURE_H
#define TAVRIO_ANYSITECAPTURE_H

#include "pageinfo.h"

#include <QString>

class QWebFrame;

// Videos of sites outside the catalogue, taken while the preference "Find
// videos on any site" is on: from what a page shows (<video> and <source>
// elements, og:video meta tags) and from the requests it makes (an address
// of a media file or a manifest, or an answer whose content type is a video,
// an HLS playlist or a DASH manifest). With the preference off nothing here
// accepts anything, so the catalogue's rules alone apply.
namespace AnySiteCapture {

// The preference is on and the address is an http/https page outside the
// catalogue.
bool appliesTo(const QString& pageUrl);
// Whether an intake road takes this address: a page of the catalogue, or,
// with the preference on, any http/https address.
bool acceptsAddress(const QString& address);
// An address whose path names a media file or a manifest (.mp4, .webm,
// .m3u8, .mpd, ...); segments of a stream (.ts, .m4s) are not.
bool isMediaAddress(const QString& address);
// A content type of a video, an HLS playlist or a DASH manifest.
bool isMediaContentType(const QString& contentType);
// The video a loaded page shows: og:video first, then the first <video>
// (its src, or its first <source>). Resolved against the page; empty when none.
QString videoOfPage(QWebFrame* frame);
// Title from og:title or the window title, thumbnail from og:image.
PageInfo pageInfoOf(QWebFrame* frame, const QString& pageUrl, const QString& windowTitle);
// The page information of a direct media address: its file name as title.
PageInfo pageInfoOfAddress(const QString& address);

} // namespace AnySiteCapture

#endif // TAVRIO_ANYSITECAPTURE_H
