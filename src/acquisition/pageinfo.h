#ifndef TAVRIO_PAGEINFO_H
#define TAVRIO_PAGEINFO_H

#include <QMetaType>
#include <QString>

// What a video page tells about its video: read from the page's address,
// window title and HTML text by each site's fixed markers.
struct PageInfo
{
    QString pageUrl;      // address of the page the information was read from
    QString title;        // video title
    QString thumbnailUrl; // address of a thumbnail image; empty when none was found
    QString duration;     // length in whole seconds as decimal text; empty when none was found
};

Q_DECLARE_METATYPE(PageInfo)

// Reads title, duration and thumbnail address of the video on a loaded page.
// `pageTitle` is the web view's title of the page and `html` the text of its
// main frame. The site is chosen by its host marker in `pageUrl`; a page of no
// known site, or one without a site's markers, keeps `pageTitle` as its title
// and gets no duration or thumbnail. Never fails.
PageInfo parsePageInfo(const QString& pageUrl, const QString& pageTitle, const QString& html);

#endif // TAVRIO_PAGEINFO_H
