#ifndef DEMOWEBFAULT_H
#define DEMOWEBFAULT_H

#include <QByteArray>
#include <QString>
#include <QUrlQuery>

// A fault the demo web injects into the requests it matches.
//
// A rule matches a request when `match` is empty or a substring of the
// request's absolute address (and, with `ranged`, when the request has or
// lacks a "Range" header). It acts on at most `times` requests (-1: all).
// Requests that a page's own script or markup makes for media (they carry a
// Referer header) are left alone unless `pageMedia` is set, so that a fault
// meant for the program's download is not used up by the page's player.
// Several rules may match one request; their effects add up.
struct DemoWebFault
{
    int id = 0;                 // given by the server
    QString match;
    int times = -1;
    bool pageMedia = false;
    int ranged = -1;            // 1: only requests with "Range", 0: only those without, -1: both

    int status = 0;             // answer with this HTTP status and an error page
    QString redirectTo;         // answer 302 with this target
    qint64 cutAfter = -1;       // close the connection after this many body bytes
    qint64 resetAfter = -1;     // reset the connection (TCP RST) after at most this many body bytes
    qint64 shortAfter = -1;     // send no length and end cleanly after this many body bytes
    bool ignoreRange = false;   // answer 200 with the whole body despite "Range"
    qint64 rate = 0;            // body bytes per second; 0: unlimited
    bool noStream = false;      // pages: leave out the player's stream request
    bool drop = false;          // close the connection without any answer (a failed load)
    bool badRange = false;      // a media answer becomes 206 with the whole body and `contentRange`
    QByteArray contentRange;    // the Content-Range of a bad 206; empty: no such header
    bool noLength = false;      // send the whole body without a length, end by closing
    bool chunked = false;       // send the body with chunked transfer coding
    bool gzip = false;          // compress the body when the request accepts gzip
    qint64 stallAfter = -1;     // stop sending after this many body bytes, keep the connection open

    // Reads a rule from control-URL query items (see README); false with a
    // message in `error` for an unknown key or a malformed number.
    static bool fromQuery(const QUrlQuery& query, DemoWebFault* fault, QString* error);

    // Adds the effects of `other` onto this rule.
    void merge(const DemoWebFault& other);

    // `data` in the gzip format (RFC 1952), for the gzip fault.
    static QByteArray gzipped(const QByteArray& data);
};

#endif // DEMOWEBFAULT_H
