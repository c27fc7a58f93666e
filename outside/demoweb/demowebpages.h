#ifndef DEMOWEBPAGES_H
#define DEMOWEBPAGES_H

#include "demowebvideo.h"

#include <QByteArray>
#include <QString>

// The HTML of the demo web: a page per video laid out the way its site lays
// out its pages (the same title, duration and thumbnail markers), with a
// player script that requests the stream once the page has loaded, and the
// few fixed pages around them.
class DemoWebPages
{
public:
    // The video page. Without `player` the page has no stream request at all.
    static QByteArray videoPage(const DemoWebVideo& video, bool player);
    // The page a visitor who has not logged in gets for a page that needs it:
    // it links to the site's log-in and registration pages and plays nothing.
    static QByteArray loginRequiredPage(const DemoWebVideo& video);
    // The site's log-in form (GET of the log-in addresses).
    static QByteArray loginFormPage(bool failed);
    // A plain error page.
    static QByteArray errorPage(int status, const QString& reason, const QString& detail);
    // Escapes text for HTML element content and attribute values.
    static QString escape(const QString& text);

    // Log-in addresses the site's pages link to.
    static const char* loginLinkUrl();
    static const char* registerLinkUrl();

private:
    static QString playerScript(const DemoWebVideo& video);
};

#endif // DEMOWEBPAGES_H
