/*
 * Answers the control pages. answer picks a page by the request path alone, reads its parameters
 * from the query string, changes or reads the state of DemoWebServer, and returns JSON for every
 * page except the help text and the CA certificate. faultJson, videoJson and requestJson turn
 * server records into JSON objects for the list pages. No state is kept here; every change goes to
 * the server.
 */
#include "demowebcontrol.h"

#include "demowebserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {

// QJsonDocument takes either an array or an object, so the two are serialised separately. Any
// other JSON value becomes an empty object.
DemoWebResponse json(int status, const QJsonValue& value)
{
    DemoWebResponse r;
    r.status = status;
    r.setHeader("Content-Type", "application/json; charset=utf-8");
    r.setHeader("Cache-Control", "no-cache");
    r.body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented)
                             : QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
    return r;
}

// Errors share one shape, {"error": message}, with the HTTP status given.
DemoWebResponse failure(int status, const QString& message)
{
    return json(status, QJsonObject{{QStringLiteral("error"), message}});
}

// Writes only the fields that are set. Negative offsets, a zero status or rate, false flags and an
// empty redirect are left out, so a plain fault lists only id, match and times.
QJsonObject faultJson(const DemoWebFault& f)
{
    QJsonObject o{{QStringLiteral("id"), f.id}, {QStringLiteral("match"), f.match}, {QStringLiteral("times"), f.times}};
    if (f.pageMedia) o.insert(QStringLiteral("pageMedia"), true);
    if (f.ranged >= 0) o.insert(QStringLiteral("range"), f.ranged);
    if (f.status) o.insert(QStringLiteral("status"), f.status);
    if (!f.redirectTo.isEmpty()) o.insert(QStringLiteral("redirect"), f.redirectTo);
    if (f.cutAfter >= 0) o.insert(QStringLiteral("cut"), double(f.cutAfter));
    if (f.resetAfter >= 0) o.insert(QStringLiteral("reset"), double(f.resetAfter));
    if (f.shortAfter >= 0) o.insert(QStringLiteral("short"), double(f.shortAfter));
    if (f.ignoreRange) o.insert(QStringLiteral("ignoreRange"), true);
    if (f.rate > 0) o.insert(QStringLiteral("rate"), double(f.rate));
    if (f.noStream) o.insert(QStringLiteral("noStream"), true);
    if (f.drop) o.insert(QStringLiteral("drop"), true);
    // Writes "none" when no Content-Range is to be sent, the same word fromQuery accepts for it.
    if (f.badRange)
        o.insert(QStringLiteral("badRange"),
                 f.contentRange.isEmpty() ? QStringLiteral("none") : QString::fromLatin1(f.contentRange));
    if (f.noLength) o.insert(QStringLiteral("noLength"), true);
    if (f.chunked) o.insert(QStringLiteral("chunked"), true);
    if (f.gzip) o.insert(QStringLiteral("gzip"), true);
    if (f.stallAfter >= 0) o.insert(QStringLiteral("stall"), double(f.stallAfter));
    return o;
}

// mediaSize and mediaFile come from the server, looked up by mediaName, not from the video record
// itself.
QJsonObject videoJson(const DemoWebServer* server, const DemoWebVideo& v)
{
    return QJsonObject{{QStringLiteral("site"), v.site},
                       {QStringLiteral("id"), v.id},
                       {QStringLiteral("title"), v.title},
                       {QStringLiteral("duration"), v.duration},
                       {QStringLiteral("format"), v.format},
                       {QStringLiteral("pageUrl"), v.pageUrl},
                       {QStringLiteral("streamUrl"), v.streamUrl},
                       {QStringLiteral("mediaUrl"), v.mediaUrl},
                       {QStringLiteral("thumbnailUrl"), v.thumbnailUrl},
                       {QStringLiteral("mediaSize"), double(server->mediaSize(v.mediaName))},
                       {QStringLiteral("mediaFile"), server->media().filePath(v.mediaName)},
                       {QStringLiteral("needsLogin"), v.needsLogin}};
}

QJsonObject requestJson(const DemoWebRequest& r)
{
    // A JSON object holds one value per key, so a repeated header name keeps only its last value.
    QJsonObject headers;
    for (const auto& h : r.headers)
        headers.insert(QString::fromLatin1(h.first), QString::fromLatin1(h.second));
    return QJsonObject{{QStringLiteral("index"), r.index},
                       {QStringLiteral("method"), QString::fromLatin1(r.method)},
                       {QStringLiteral("url"), r.url.toString()},
                       {QStringLiteral("headers"), headers},
                       {QStringLiteral("status"), r.status},
                       {QStringLiteral("bodyBytesSent"), double(r.bodyBytesSent)},
                       {QStringLiteral("complete"), r.complete}};
}

// The help text lists the same paths and fault keys that answer and fromQuery handle.
const char kHelp[] =
    "demoweb control\n"
    "  /fault?match=TEXT&times=N&status=CODE&redirect=URL&cut=N&reset=N&short=N\n"
    "         &ignoreRange=1&rate=BYTES_PER_S&noStream=1&drop=1&pageMedia=1\n"
    "         &badRange=TEXT|none&noLength=1&chunked=1&gzip=1&stall=N&range=0|1   add a fault\n"
    "  /faults              list the faults      /faults/clear     remove them all\n"
    "  /requests            the request log      /requests/clear   empty it\n"
    "  /videos              the catalogue\n"
    "  /video/add?site=SITE&id=ID&title=TEXT&size=BYTES             add a synthetic video\n"
    "  /account?user=NAME&password=TEXT                              the Niconico account\n"
    "  /login-required?value=0|1                                     Niconico pages need a log-in\n"
    "  /ca.pem              the test certificate authority\n";

} // namespace

bool DemoWebControl::isControlHost(const QString& host)
{
    // Besides the control name, the loopback names count as control hosts, so direct requests to
    // the listening port reach these pages.
    return host == QLatin1String("demoweb.control") || host == QLatin1String("127.0.0.1")
        || host == QLatin1String("localhost");
}

DemoWebResponse DemoWebControl::answer(DemoWebServer* server, const DemoWebRequest& request)
{
    const QString path = request.url.path();
    const QUrlQuery query(request.url);
    // Returns the first value of a key, fully decoded, or an empty string when the key is absent.
    const auto value = [&query](const char* key) {
        return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    };

    if (path == QLatin1String("/fault")) {
        DemoWebFault f;
        QString error;
        // fromQuery rejects unknown keys and bad values. The server assigns the id only after the
        // fault is accepted.
        if (!DemoWebFault::fromQuery(query, &f, &error))
            return failure(400, error);
        f.id = server->addFault(f);
        return json(200, faultJson(f));
    }
    if (path == QLatin1String("/faults")) {
        QJsonArray list;
        for (const DemoWebFault& f : server->faults())
            list.append(faultJson(f));
        return json(200, list);
    }
    if (path == QLatin1String("/faults/clear")) {
        // The count is taken before clearing, so the reply says how many faults were removed.
        const int n = server->faults().size();
        server->clearFaults();
        return json(200, QJsonObject{{QStringLiteral("cleared"), n}});
    }
    if (path == QLatin1String("/requests")) {
        QJsonArray list;
        for (const DemoWebRequest& r : server->requests()) {
            // The request that asks for the log is left out of it, matched by its index.
            if (r.index != request.index)
                list.append(requestJson(r));
        }
        return json(200, list);
    }
    if (path == QLatin1String("/requests/clear")) {
        server->clearRequests();
        return json(200, QJsonObject{{QStringLiteral("cleared"), true}});
    }
    if (path == QLatin1String("/videos")) {
        QJsonArray list;
        for (const DemoWebVideo& v : server->videos())
            list.append(videoJson(server, v));
        return json(200, list);
    }
    if (path == QLatin1String("/video/add")) {
        bool ok = false;
        const qint64 size = value("size").toLongLong(&ok);
        // A size that does not parse skips the server call. An empty site in the result, from
        // either path, means 400.
        const DemoWebVideo v = ok ? server->addSyntheticVideo(value("site"), value("id"), value("title"), size)
                                  : DemoWebVideo();
        if (v.site.isEmpty())
            return failure(400, QStringLiteral("need a known site, an id and a size"));
        return json(200, videoJson(server, v));
    }
    if (path == QLatin1String("/account")) {
        server->setAccount(value("user"), value("password"));
        return json(200, QJsonObject{{QStringLiteral("user"), server->accountUser()}});
    }
    if (path == QLatin1String("/login-required")) {
        // Any value other than "0", including a missing one, turns the log-in requirement on.
        server->setLoginRequired(value("value") != QLatin1String("0"));
        return json(200, QJsonObject{{QStringLiteral("loginRequired"), server->loginRequired()}});
    }
    // The certificate is returned as PEM text with the default status rather than as JSON.
    if (path == QLatin1String("/ca.pem")) {
        DemoWebResponse r;
        r.setHeader("Content-Type", "application/x-pem-file");
        r.body = server->caCertificatePem();
        return r;
    }
    // The root path, or an empty path, shows the help text.
    if (path == QLatin1String("/") || path.isEmpty()) {
        DemoWebResponse r;
        r.setHeader("Content-Type", "text/plain; charset=utf-8");
        r.body = kHelp;
        return r;
    }
    // Any other path gets a JSON 404 that names it.
    return failure(404, QStringLiteral("no control page %1").arg(path));
}
