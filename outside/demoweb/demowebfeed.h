#ifndef DEMOWEBFEED_H
#define DEMOWEBFEED_H

#include "demowebvideo.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrlQuery>

// The feed endpoint the feed pages read: the standard feeds and a title
// search over the YouTube videos of the demo web, as JSON (or JSONP).
class DemoWebFeed
{
public:
    // The feed identifiers, in the order of the feed dialog's buttons.
    static QStringList feedIds();

    // Answers one request of the endpoint. `query` holds the feed pages' own
    // keys ("type", "flag", "search", "start-index") plus "max-results" and
    // an optional "callback". Sets `status` (200, 400 or 404) and
    // `contentType`, returns the body.
    static QByteArray answer(const QList<DemoWebVideo>& videos, const QUrlQuery& query,
                             int* status, QByteArray* contentType);

    // The entries of one feed in their order (no paging).
    static QList<DemoWebVideo> feed(const QList<DemoWebVideo>& videos, const QString& id);
    // The videos whose title holds every word of `words` (case-insensitive).
    static QList<DemoWebVideo> search(const QList<DemoWebVideo>& videos, const QString& words);
};

#endif // DEMOWEBFEED_H
