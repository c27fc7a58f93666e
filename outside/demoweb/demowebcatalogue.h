#ifndef DEMOWEBCATALOGUE_H
#define DEMOWEBCATALOGUE_H

#include "demowebmedia.h"
#include "demowebvideo.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// The videos of the demo web and the addresses that lead to them.
class DemoWebCatalogue
{
public:
    enum class Kind { Page, Stream, Media, Thumbnail };
    struct Match
    {
        Kind kind = Kind::Page;
        int video = -1;     // index into videos()
    };

    // Fills the standard set: several YouTube videos and at least one video
    // of every other site (Dailymotion and AOL once per stream variant).
    DemoWebCatalogue();

    // The site names, in the order of the README.
    static QStringList sites();
    // The domains the demo web answers for (a host is served when it is one
    // of them or ends with "." and one of them).
    static QStringList servedDomains();
    static bool isServedHost(const QString& host);

    // A video of `site` with its addresses laid out the way that site lays
    // them out. `variant` picks a stream variant: Dailymotion "proxy", "5min"
    // or "cdn"; AOL "pdl" or "brightcove"; YouTube "flv" or "mp4"; empty:
    // the site's first one.
    static DemoWebVideo makeVideo(const QString& site, const QString& id, const QString& title,
                                  int duration, const QString& variant = QString());

    const QList<DemoWebVideo>& videos() const { return m_videos; }
    void addVideo(const DemoWebVideo& video);

    // What `url` addresses. The path must be equal (a trailing "/" aside) and
    // every query item of the catalogue address must be present with the same
    // value; extra query items (tokens) are ignored.
    bool lookup(const QUrl& url, Match* match) const;

    // The ffmpeg work for every video whose media is not synthetic.
    QList<DemoWebMedia::Spec> mediaSpecs() const;

private:
    struct Route
    {
        QUrl url;
        Match match;
    };
    void addRoutes(int index);

    QList<DemoWebVideo> m_videos;
    QList<Route> m_routes;
};

#endif // DEMOWEBCATALOGUE_H
