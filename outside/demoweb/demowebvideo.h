#ifndef DEMOWEBVIDEO_H
#define DEMOWEBVIDEO_H

#include <QDate>
#include <QString>

// One video of the demo web: where its page, stream and thumbnail live, and
// what a correct reading of its page yields.
struct DemoWebVideo
{
    QString site;          // "youtube", "metacafe", "dailymotion", ... (see README)
    QString id;            // the site's own identifier
    QString title;         // the title a correct reading of the page yields
    int duration = 0;      // real length of the media in whole seconds
    QString format;        // "flv" or "mp4"
    QString pageUrl;       // the video page
    QString streamUrl;     // what the page's player requests (the player adds "r=<token>")
    QString mediaUrl;      // where the bytes come from (differs from streamUrl after a redirect)
    QString thumbnailUrl;  // thumbnail image; empty when the page names none
    QString mediaName;     // name of the media in the server's media store
    QString thumbName;     // name of the thumbnail in the media store; empty when none
    bool pageShowsDuration = false;   // the page markup carries the duration
    bool needsLogin = false;          // the page plays only for a logged-in visitor

    // Feed figures (YouTube videos only).
    QString author;
    qint64 views = 0;
    double rating = 0;
    QDate published;
};

#endif // DEMOWEBVIDEO_H
