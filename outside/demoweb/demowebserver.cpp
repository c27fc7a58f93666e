/*
 * Answers every request the local proxy's connections parse, using local data only. respond() logs
 * the request first. answer() then routes it by host to the control handler, the stream host or
 * the catalogue's sites, and the DemoWebResponse it returns carries either a body or a media-store
 * name with a byte window. Matching fault rules are merged for each request by takeFaults() and
 * act in three layers: they can replace the answer (drop, status, redirect), rewrite its body (bad
 * range, gzip) and set how the connection writes it. start() prepares the media store, the streams
 * and the certificates once. The log, the fault list and the session set are plain members that
 * every connection of the owning thread shares.
 */
#include "demowebserver.h"

#include "demowebcontrol.h"
#include "demowebfeed.h"
#include "demoweblistener.h"
#include "demowebpages.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcDemoWeb, "demoweb", QtInfoMsg)

namespace {

const QString kLoginHost = QStringLiteral("secure.nicovideo.jp");
const QString kLoginFailedTarget = QStringLiteral("https://secure.nicovideo.jp/secure/login_form?message=cant_login");
const QString kLoginDoneTarget = QStringLiteral("http://www.nicovideo.jp/");

// Decodes a form-encoded body. '+' becomes a space before percent-decoding, so an encoded "%2B"
// still ends up as '+'. A pair without '=' gets an empty value, and a repeated key keeps its last
// value because QHash::insert replaces. Example: "mail=a%40b&password=x+y" gives mail "a@b" and
// password "x y".
QHash<QString, QString> readForm(const QByteArray& body)
{
    QHash<QString, QString> form;
    for (const QByteArray& pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const int eq = pair.indexOf('=');
        QByteArray key = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        key.replace('+', ' ');
        value.replace('+', ' ');
        form.insert(QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value));
    }
    return form;
}

// Returns the value of the first cookie whose name matches exactly, case included. For "a=1;
// user_session=xyz" and the name "user_session" the result is "xyz". An absent cookie or an empty
// header gives a null string.
QString cookieValue(const QByteArray& header, const QByteArray& name)
{
    for (const QByteArray& part : header.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.startsWith(name + '='))
            return QString::fromLatin1(p.mid(name.size() + 1));
    }
    return QString();
}

// Reads one "bytes=" range; false for anything else (the range is then
// ignored, as HTTP allows). `first` = -1 marks a suffix range of `last` bytes.
bool readRange(const QByteArray& header, qint64* first, qint64* last)
{
    const QByteArray h = header.trimmed();
    // A header with several ranges (a comma) is refused, so the caller serves the whole body.
    if (!h.startsWith("bytes=") || h.contains(','))
        return false;
    const QByteArray spec = h.mid(6).trimmed();
    const int dash = spec.indexOf('-');
    if (dash < 0)
        return false;
    const QByteArray a = spec.left(dash).trimmed();
    const QByteArray b = spec.mid(dash + 1).trimmed();
    bool okA = true;
    bool okB = true;
    // Suffix form: "bytes=-200" sets first to -1 and last to 200. "bytes=-" fails because nothing
    // follows the dash.
    if (a.isEmpty()) {
        *first = -1;
        *last = b.toLongLong(&okB);
        return okB && !b.isEmpty() && *last >= 0;
    }
    *first = a.toLongLong(&okA);
    *last = b.isEmpty() ? -1 : b.toLongLong(&okB);
    // An open end such as "bytes=500-" leaves last at -1, and a reversed range such as
    // "bytes=200-100" is refused. An end past the body is accepted here and clipped later by
    // answerMedia().
    return okA && okB && *first >= 0 && (*last < 0 || *last >= *first);
}

} // namespace

DemoWebServer::DemoWebServer(QObject* parent)
    : QObject(parent)
{
}

DemoWebServer::~DemoWebServer()
{
    // Deleting the listener also removes its connections, so no connection outlives the server.
    stop();
}

void DemoWebServer::setMediaDirectory(const QString& dir)
{
    m_media.setDirectory(dir);
}

QString DemoWebServer::mediaDirectory() const
{
    // An unset directory reports the store's default rather than an empty string.
    return m_media.directory().isEmpty() ? DemoWebMedia::defaultDirectory() : m_media.directory();
}

void DemoWebServer::setCertificateDirectory(const QString& dir)
{
    m_certDir = dir;
}

bool DemoWebServer::start(quint16 port)
{
    // Returns true at once when a listener exists. Preparation runs only until it has succeeded
    // once (m_prepared), so stop() followed by start() reuses the media, streams and certificates
    // and only opens a new listener. A failed preparation leaves m_prepared false and is tried
    // again on the next call.
    if (m_listener)
        return true;
    if (!m_prepared) {
        if (!m_media.prepare(m_catalogue.mediaSpecs(), &m_error))
            return false;
        // The streams are prepared after the media because their files go into the same store and
        // are written under its directory.
        if (!m_streams.prepare(m_media.directory(), &m_media, &m_error))
            return false;
        if (!m_tls.prepare(m_certDir, &m_error))
            return false;
        // A missing TLS backend only produces a warning: plain HTTP keeps working and only CONNECT
        // tunnels fail later.
        if (!QSslSocket::supportsSsl())
            qCWarning(lcDemoWeb) << "TLS is not available: HTTPS tunnels will fail";
        m_prepared = true;
    }
    m_listener = new DemoWebListener(this);
    // Binds to the loopback address only. Port 0 lets the system choose, and the chosen port is
    // read back through port().
    if (!m_listener->listen(QHostAddress::LocalHost, port)) {
        m_error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(m_listener->errorString());
        // The failed listener is dropped so that isListening() and port() report no listener and a
        // later start() can try again.
        delete m_listener;
        m_listener = nullptr;
        return false;
    }
    qCDebug(lcDemoWeb) << "listening on 127.0.0.1 port" << m_listener->serverPort();
    return true;
}

void DemoWebServer::stop()
{
    // The connections are children of the listener and go with it.
    delete m_listener;
    m_listener = nullptr;
}

bool DemoWebServer::isListening() const
{
    return m_listener && m_listener->isListening();
}

quint16 DemoWebServer::port() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

QString DemoWebServer::errorString() const
{
    return m_error;
}

QNetworkProxy DemoWebServer::proxy() const
{
    // Without a listener port() is 0, so the returned proxy then points at port 0.
    return QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port());
}

QList<DemoWebVideo> DemoWebServer::videos() const
{
    return m_catalogue.videos();
}

QList<DemoWebVideo> DemoWebServer::videos(const QString& site) const
{
    QList<DemoWebVideo> out;
    for (const DemoWebVideo& v : m_catalogue.videos()) {
        // Site names are compared exactly, case included.
        if (v.site == site)
            out.append(v);
    }
    return out;
}

DemoWebVideo DemoWebServer::video(const QString& id) const
{
    // A linear scan in catalogue order, so the first video with a repeated id wins.
    for (const DemoWebVideo& v : m_catalogue.videos()) {
        if (v.id == id)
            return v;
    }
    return DemoWebVideo();
}

DemoWebVideo DemoWebServer::addSyntheticVideo(const QString& site, const QString& id, const QString& title, qint64 size)
{
    DemoWebVideo v = DemoWebCatalogue::makeVideo(site, id, title, 60);
    // An empty site from makeVideo, an empty id or a negative size each give an empty video, and
    // nothing is added.
    if (v.site.isEmpty() || id.isEmpty() || size < 0)
        return DemoWebVideo();
    // Example: site "s", id "x1" and format "mp4" name the medium "syn-s-x1.mp4".
    v.mediaName = QStringLiteral("syn-%1-%2.%3").arg(site, id, v.format);
    // value(0) yields an empty video when the site has none, and the thumbnail name is then empty.
    // The URL is cleared whenever no name remains, so URL and name are either both set or both
    // empty.
    const QString thumb = videos(site).value(0).thumbName;
    v.thumbName = v.thumbnailUrl.isEmpty() ? QString() : thumb;
    if (v.thumbName.isEmpty())
        v.thumbnailUrl.clear();
    // The synthetic bytes are registered before the catalogue entry that names them.
    m_media.addSynthetic(v.mediaName, size);
    m_catalogue.addVideo(v);
    return v;
}

QByteArray DemoWebServer::mediaBytes(const QString& mediaName) const
{
    return m_media.bytes(mediaName);
}

qint64 DemoWebServer::mediaSize(const QString& mediaName) const
{
    return m_media.size(mediaName);
}

int DemoWebServer::addFault(const DemoWebFault& fault)
{
    DemoWebFault f = fault;
    // Ids come from a counter that starts at 1 and is never reset, even by removeFault() or
    // clearFaults(). Any id already in the passed rule is overwritten.
    f.id = m_nextFaultId++;
    m_faults.append(f);
    return f.id;
}

void DemoWebServer::removeFault(int id)
{
    // Removes the first rule with this id; an unknown id changes nothing.
    for (int i = 0; i < m_faults.size(); ++i) {
        if (m_faults.at(i).id == id) {
            m_faults.removeAt(i);
            return;
        }
    }
}

void DemoWebServer::clearFaults()
{
    m_faults.clear();
}

QList<DemoWebFault> DemoWebServer::faults() const
{
    return m_faults;
}

QList<DemoWebRequest> DemoWebServer::requests() const
{
    return m_log.toList();
}

QList<DemoWebRequest> DemoWebServer::requests(const QString& urlPart) const
{
    QList<DemoWebRequest> out;
    for (const DemoWebRequest& r : m_log) {
        // A case-sensitive substring test on the whole URL string.
        if (r.url.toString().contains(urlPart))
            out.append(r);
    }
    return out;
}

void DemoWebServer::clearRequests()
{
    // m_logBase grows by the number of dropped entries, so indexes keep rising across clears. An
    // index handed out before a clear then finds no entry in logEntry().
    m_logBase += m_log.size();
    m_log.clear();
}

void DemoWebServer::setAccount(const QString& user, const QString& password)
{
    m_user = user;
    m_password = password;
}

void DemoWebServer::setLoginRequired(bool required)
{
    m_loginRequired = required;
}

QStringList DemoWebServer::sessions() const
{
    return m_sessions.values();
}

QSslCertificate DemoWebServer::caCertificate() const
{
    return m_tls.caCertificate();
}

QByteArray DemoWebServer::caCertificatePem() const
{
    return m_tls.caCertificate().toPem();
}

QSslConfiguration DemoWebServer::tlsConfiguration() const
{
    return m_tls.serverConfiguration();
}

DemoWebRequest* DemoWebServer::logEntry(int index)
{
    // Maps a log index to its slot: after a clear of 5 entries m_logBase is 5, so index 7 is
    // m_log[2]. Indexes from before a clear, negative indexes and indexes not logged yet give
    // null.
    const int at = index - m_logBase;
    return (index >= 0 && at >= 0 && at < m_log.size()) ? &m_log[at] : nullptr;
}

void DemoWebServer::noteProgress(int index, qint64 bodyBytes, bool complete)
{
    // Unknown or cleared indexes are ignored. requestCompleted is emitted only the first time an
    // entry is reported complete.
    DemoWebRequest* r = logEntry(index);
    if (!r)
        return;
    r->bodyBytesSent = bodyBytes;
    if (complete && !r->complete) {
        r->complete = true;
        emit requestCompleted(index);
    }
}

DemoWebResponse DemoWebServer::respond(DemoWebRequest& request)
{
    // The request gets its index and a copy goes into the log before it is answered, so
    // requestLogged fires even for requests that are later dropped.
    request.index = m_logBase + m_log.size();
    m_log.append(request);
    qCDebug(lcDemoWeb) << request.method << request.url.toString();
    emit requestLogged(request.index, request.url);
    const DemoWebResponse r = answer(request);
    // The entry is found again by index rather than through a pointer kept from before answer().
    // If the log was cleared in the meantime, logEntry() is null and no status is recorded. A
    // dropped request keeps status 0.
    if (DemoWebRequest* entry = logEntry(request.index))
        entry->status = r.drop ? 0 : r.status;
    return r;
}

DemoWebResponse DemoWebServer::answer(const DemoWebRequest& request)
{
    // One answer per request, in a fixed order: the control host, hosts that are not served (502),
    // CONNECT, then the faults, then the stream host or the catalogue's sites.
    const QString host = request.url.host().toLower();
    if (DemoWebControl::isControlHost(host))
        return DemoWebControl::answer(this, request);
    if (!DemoWebCatalogue::isServedHost(host) && !DemoWebStreams::isStreamHost(host)) {
        return errorResponse(502, QStringLiteral("The demo web does not serve %1, and it forwards nothing "
                                                 "off this machine.").arg(host));
    }
    if (request.method == "CONNECT") {
        // port(443) yields 443 when the CONNECT target names no port. An accepted CONNECT keeps
        // the default 200 with `tunnel` set.
        if (request.url.port(443) != 443)
            return errorResponse(502, QStringLiteral("The demo web tunnels to port 443 only."));
        DemoWebResponse r;
        r.tunnel = true;
        return r;
    }

    DemoWebCatalogue::Match match;
    const bool known = m_catalogue.lookup(request.url, &match);
    // pageMedia marks a known catalogue address that is not a page and carries a Referer. Rules
    // without `pageMedia` skip such requests in takeFaults().
    const bool pageMedia = known && match.kind != DemoWebCatalogue::Kind::Page && request.hasHeader("Referer");
    // Faults are taken before the answer is built, so a matching rule is counted down even when
    // the request later gets a 404 or a 405.
    const DemoWebFault fault = takeFaults(request.url.toString(), pageMedia, request.hasHeader("Range"));

    DemoWebResponse r;
    // drop wins over everything, then a forced status, then a redirect. The normal answer is built
    // only when none of these applies.
    if (fault.drop) {
        r.drop = true;
        return r;
    }
    if (fault.status)
        r = errorResponse(fault.status, QStringLiteral("This answer was asked for through the demo web's faults."));
    else if (!fault.redirectTo.isEmpty())
        r = redirectResponse(302, fault.redirectTo);
    else if (DemoWebStreams::isStreamHost(host))
        r = answerStreams(request, fault);
    else
        r = answerSite(request, fault);
    // The body faults act on whichever answer was chosen. The transfer faults below are copied
    // onto every answer that is not dropped, error pages and redirects included.
    applyBodyFaults(request, fault, &r);
    r.cutAfter = fault.cutAfter;
    r.resetAfter = fault.resetAfter;
    r.shortAfter = fault.shortAfter;
    r.rate = fault.rate;
    r.noLength = fault.noLength;
    r.chunked = fault.chunked;
    r.stallAfter = fault.stallAfter;
    return r;
}

// The faults that change what a body is: a 206 that does not fit, and a
// gzip-coded body for a request that accepts it.
void DemoWebServer::applyBodyFaults(const DemoWebRequest& request, const DemoWebFault& fault, DemoWebResponse* r)
{
    // Only a media body answered with 200 or 206 counts here. Error pages and 416 answers, whose
    // media name is cleared, are left alone.
    const bool mediaBody = !r->media.isEmpty() && (r->status == 200 || r->status == 206);
    // A bad range sends the whole medium as a 206, so the status and any supplied Content-Range no
    // longer describe the bytes sent. An empty contentRange removes the header altogether.
    if (fault.badRange && mediaBody) {
        r->status = 206;
        r->offset = 0;
        r->length = m_media.size(r->media);
        if (fault.contentRange.isEmpty())
            r->removeHeader("Content-Range");
        else
            r->setHeader("Content-Range", fault.contentRange);
    }
    // gzip applies to media bodies and to any 200 answer, and only when Accept-Encoding mentions
    // gzip. The medium's window is read into memory and the media name cleared, so bodySize()
    // becomes the compressed size. Because this step runs after the bad-range step, a faulted 206
    // is compressed from the whole medium.
    if (fault.gzip && (mediaBody || r->status == 200) && request.header("Accept-Encoding").contains("gzip")) {
        const QByteArray plain = r->media.isEmpty() ? r->body : m_media.read(r->media, r->offset, r->length);
        r->media.clear();
        r->body = DemoWebFault::gzipped(plain);
        r->setHeader("Content-Encoding", "gzip");
    }
}

DemoWebResponse DemoWebServer::answerSite(const DemoWebRequest& request, const DemoWebFault& fault)
{
    const QUrl& url = request.url;
    const QString host = url.host().toLower();
    // The log-in host is handled before the feed, channel and catalogue checks.
    if (host == kLoginHost)
        return answerLogin(request);

    // GET and HEAD count as reads. Other methods get a 405 on feed and catalogue addresses.
    const bool readOnly = request.method == "GET" || request.method == "HEAD";
    if ((host == QLatin1String("www.youtube.com") || host == QLatin1String("youtube.com"))
        && url.path() == QLatin1String("/feeds/api")) {
        if (!readOnly)
            return errorResponse(405, QStringLiteral("The feed is read with GET."));
        DemoWebResponse r;
        QByteArray type;
        // DemoWebFeed sets the status and the content type itself from the query.
        r.body = DemoWebFeed::answer(m_catalogue.videos(), QUrlQuery(url), &r.status, &type);
        r.setHeader("Content-Type", type);
        r.setHeader("Cache-Control", "no-cache");
        r.setHeader("Access-Control-Allow-Origin", "*");
        return r;
    }

    // A user's channel page plays the user's latest video.
    if ((host == QLatin1String("www.youtube.com") || host == QLatin1String("youtube.com"))
        && url.path().startsWith(QLatin1String("/user/")) && readOnly) {
        // Example: "/user/alice/videos" gives the author "alice". The newest video of that author
        // on that site, by `published`, is played. With no such video, or with a method other than
        // GET or HEAD, the request falls through to the catalogue lookup, then the www redirect,
        // then the 404.
        const QString author = url.path().mid(6).section(QLatin1Char('/'), 0, 0);
        const DemoWebVideo* latest = nullptr;
        for (const DemoWebVideo& v : m_catalogue.videos()) {
            if (v.site == QLatin1String("youtube") && v.author == author && (!latest || v.published > latest->published))
                latest = &v;
        }
        if (latest)
            return htmlResponse(200, DemoWebPages::videoPage(*latest, !fault.noStream));
    }

    DemoWebCatalogue::Match match;
    if (m_catalogue.lookup(url, &match)) {
        if (!readOnly) {
            DemoWebResponse r = errorResponse(405, QStringLiteral("Only GET and HEAD are served here."));
            r.setHeader("Allow", "GET, HEAD");
            return r;
        }
        // match.video is an index into the catalogue's video list.
        const DemoWebVideo& v = m_catalogue.videos().at(match.video);
        switch (match.kind) {
        case DemoWebCatalogue::Kind::Page:
            // A login-only page is held back only when the server requires log-in and the request
            // carries no session cookie this server issued. The notice page still comes with
            // status 200.
            if (v.needsLogin && m_loginRequired && !hasSession(request))
                return htmlResponse(200, DemoWebPages::loginRequiredPage(v));
            return htmlResponse(200, DemoWebPages::videoPage(v, !fault.noStream));
        case DemoWebCatalogue::Kind::Stream:
            // A stream address whose medium has another address redirects there. Otherwise the
            // stream address serves the medium directly.
            if (v.mediaUrl != v.streamUrl)
                return redirectResponse(302, v.mediaUrl);
            return answerMedia(request, v.mediaName, fault.ignoreRange);
        case DemoWebCatalogue::Kind::Media:
            return answerMedia(request, v.mediaName, fault.ignoreRange);
        case DemoWebCatalogue::Kind::Thumbnail:
            return answerMedia(request, v.thumbName, fault.ignoreRange);
        }
    }

    // A page asked for without (or with a surplus) "www." moves to its usual host.
    QUrl other = url;
    other.setHost(host.startsWith(QLatin1String("www.")) ? host.mid(4) : QStringLiteral("www.") + host);
    if (m_catalogue.lookup(other, &match) && match.kind == DemoWebCatalogue::Kind::Page)
        return redirectResponse(301, other.toString(QUrl::FullyEncoded));

    return errorResponse(404, QStringLiteral("There is nothing at %1.").arg(url.toString()));
}

DemoWebResponse DemoWebServer::answerStreams(const DemoWebRequest& request, const DemoWebFault& fault)
{
    QString media;
    // The stream host answers pages, manifests and 404s itself. When it names a stored file
    // instead, answerMedia() serves that file with range support and its own headers, and the
    // headers DemoWebStreams set are discarded.
    const DemoWebResponse r = m_streams.answer(request, &media);
    return media.isEmpty() ? r : answerMedia(request, media, fault.ignoreRange);
}

DemoWebResponse DemoWebServer::answerLogin(const DemoWebRequest& request)
{
    const QString path = request.url.path();
    // A log-in succeeds only when an account user is set, the mail field equals it, and a password
    // field is present and equal. A refusal redirects back to the form with the failure message.
    if (path == QLatin1String("/secure/login") && request.method == "POST") {
        const QHash<QString, QString> form = readForm(request.body);
        const bool accepted = !m_user.isEmpty() && form.value(QStringLiteral("mail")) == m_user
            && form.contains(QStringLiteral("password")) && form.value(QStringLiteral("password")) == m_password;
        if (!accepted) {
            qCDebug(lcDemoWeb) << "log-in refused for" << form.value(QStringLiteral("mail"));
            return redirectResponse(302, kLoginFailedTarget);
        }
        // The value joins a running count with 64 random bits written as 16 zero-padded hex
        // digits. Because the count rises, no two log-ins share a value.
        const QString session = QStringLiteral("user_session_%1_%2")
                                    .arg(++m_sessionCount)
                                    .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        m_sessions.insert(session);
        DemoWebResponse r = redirectResponse(302, kLoginDoneTarget);
        // Max-Age 2592000 seconds is 30 days. The Domain attribute makes the cookie go to the
        // domain and its subdomains.
        r.setHeader("Set-Cookie", "user_session=" + session.toLatin1()
                                      + "; Max-Age=2592000; Path=/; Domain=.nicovideo.jp");
        return r;
    }
    if (request.method == "GET"
        && (path == QLatin1String("/secure/login") || path == QLatin1String("/secure/login_form")
            || path == QLatin1String("/secure/register"))) {
        // The log-in, form and registration addresses all show the same form. message=cant_login,
        // the target of a refused log-in, adds the failure notice.
        const bool failed = QUrlQuery(request.url).queryItemValue(QStringLiteral("message")) == QLatin1String("cant_login");
        return htmlResponse(200, DemoWebPages::loginFormPage(failed));
    }
    return errorResponse(404, QStringLiteral("There is nothing at %1.").arg(request.url.toString()));
}

DemoWebResponse DemoWebServer::answerMedia(const DemoWebRequest& request, const QString& name, bool ignoreRange)
{
    const qint64 size = m_media.size(name);
    // A negative size means the store has no medium of that name.
    if (size < 0)
        return errorResponse(404, QStringLiteral("The media %1 is missing.").arg(name));
    DemoWebResponse r;
    r.setHeader("Content-Type", m_media.contentType(name).toLatin1());
    r.setHeader("Accept-Ranges", "bytes");
    r.setHeader("Last-Modified", "Sat, 13 Jun 2009 12:00:00 GMT");
    // The ETag depends only on the name's hash and the size, so the same medium gets the same tag
    // on every request. Last-Modified is a fixed date.
    r.setHeader("ETag", '"' + QByteArray::number(qHash(name), 16) + '-' + QByteArray::number(size, 16) + '"');
    r.setHeader("Cache-Control", "no-store");
    r.setHeader("Access-Control-Allow-Origin", "*");
    r.media = name;
    r.offset = 0;
    r.length = size;

    qint64 first = 0;
    qint64 last = 0;
    const QByteArray range = request.header("Range");
    // With no usable Range header, or when a fault says to ignore it, the whole medium goes out as
    // a 200.
    if (ignoreRange || range.isEmpty() || !readRange(range, &first, &last))
        return r;
    // Suffix range: with size 1000, "bytes=-200" gives first 800 and last 999. "bytes=-0", or any
    // suffix on an empty medium, leaves nothing to send and becomes a 416.
    if (first < 0) {          // the last `last` bytes
        first = qMax<qint64>(0, size - last);
        last = size - 1;
        if (size == 0 || first > last)
            first = size;     // nothing to send: not satisfiable
    } else if (last < 0 || last >= size) {
        // An open or overlong end is clipped: "bytes=500-" and "bytes=500-5000" on 1000 bytes both
        // end at 999.
        last = size - 1;
    }
    if (first >= size) {
        r.status = 416;
        r.media.clear();
        r.length = 0;
        r.setHeader("Content-Range", "bytes */" + QByteArray::number(size));
        return r;
    }
    // Example: "bytes=100-199" on 1000 bytes gives offset 100, length 100 and "bytes
    // 100-199/1000".
    r.status = 206;
    r.offset = first;
    r.length = last - first + 1;
    r.setHeader("Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                                     + QByteArray::number(size));
    return r;
}

DemoWebFault DemoWebServer::takeFaults(const QString& url, bool pageMedia, bool ranged)
{
    // Merges every applicable rule into one effect, in list order. times 0 marks a used-up rule,
    // which is skipped. A positive count drops by one per matching request, and a negative count
    // never changes, so that rule applies every time. ranged -1 accepts any request, 1 only
    // requests with a Range header, 0 only requests without one. An empty match applies to every
    // URL.
    DemoWebFault effect;
    for (DemoWebFault& f : m_faults) {
        if (f.times == 0 || (pageMedia && !f.pageMedia))
            continue;
        if (f.ranged >= 0 && (f.ranged == 1) != ranged)
            continue;
        if (!f.match.isEmpty() && !url.contains(f.match))
            continue;
        effect.merge(f);
        if (f.times > 0)
            --f.times;
    }
    return effect;
}

bool DemoWebServer::hasSession(const DemoWebRequest& request) const
{
    // Only values handed out by this server object count. They are kept in memory and never
    // removed.
    const QString session = cookieValue(request.header("Cookie"), "user_session");
    return !session.isEmpty() && m_sessions.contains(session);
}

DemoWebResponse DemoWebServer::htmlResponse(int status, const QByteArray& html)
{
    DemoWebResponse r;
    r.status = status;
    r.setHeader("Content-Type", "text/html; charset=utf-8");
    r.setHeader("Cache-Control", "no-cache");
    r.body = html;
    return r;
}

DemoWebResponse DemoWebServer::errorResponse(int status, const QString& detail)
{
    QString reason = QStringLiteral("Error");
    // Statuses not listed keep the reason "Error".
    switch (status) {
    case 400: reason = QStringLiteral("Bad Request"); break;
    case 403: reason = QStringLiteral("Forbidden"); break;
    case 404: reason = QStringLiteral("Not Found"); break;
    case 405: reason = QStringLiteral("Method Not Allowed"); break;
    case 500: reason = QStringLiteral("Internal Server Error"); break;
    case 502: reason = QStringLiteral("Bad Gateway"); break;
    case 503: reason = QStringLiteral("Service Unavailable"); break;
    default: break;
    }
    return htmlResponse(status, DemoWebPages::errorPage(status, reason, detail));
}

// Redirects carry no body, as the sites' own redirects do: a client sees the
// target before any data.
DemoWebResponse DemoWebServer::redirectResponse(int status, const QString& target)
{
    DemoWebResponse r;
    r.status = status;
    // Passing the target through QUrl percent-encodes the Location header. No Content-Type or body
    // is set.
    r.setHeader("Location", QUrl(target).toEncoded());
    return r;
}
