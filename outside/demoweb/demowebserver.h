#ifndef DEMOWEBSERVER_H
#define DEMOWEBSERVER_H

#include "demowebcatalogue.h"
#include "demowebfault.h"
#include "demowebmedia.h"
#include "demowebrequest.h"
#include "demowebstreams.h"
#include "demowebresponse.h"
#include "demowebtls.h"
#include "demowebvideo.h"

#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QVector>

class DemoWebListener;

// The demo web: a local stand-in for the video sites.
//
// It listens on 127.0.0.1 and is used as an HTTP proxy: it answers for the
// real host names of every served site (see DemoWebCatalogue) and forwards
// nothing anywhere; any other host gets a 502 page of its own. HTTPS goes
// through CONNECT to a certificate signed by the server's own test
// authority (caCertificate()). Everything runs in the thread that owns the
// object, driven by its event loop.
class DemoWebServer : public QObject
{
    Q_OBJECT

public:
    explicit DemoWebServer(QObject* parent = nullptr);
    ~DemoWebServer() override;

    // Before start(): where media is made and kept (default:
    // DemoWebMedia::defaultDirectory()) and where the certificates are made
    // (default: a fresh temporary folder).
    void setMediaDirectory(const QString& dir);
    QString mediaDirectory() const;
    void setCertificateDirectory(const QString& dir);

    // Makes the media and the certificates and listens on 127.0.0.1:`port`
    // (0: any free port). False with errorString() on failure.
    bool start(quint16 port = 0);
    void stop();
    bool isListening() const;
    quint16 port() const;
    QString errorString() const;
    // An HTTP proxy that leads to this server.
    QNetworkProxy proxy() const;

    // The catalogue.
    QList<DemoWebVideo> videos() const;
    QList<DemoWebVideo> videos(const QString& site) const;
    // The first video with this identifier; an empty video when none.
    DemoWebVideo video(const QString& id) const;
    // Adds a video of `site` whose stream is a synthetic body of `size`
    // bytes (its thumbnail is that of the site's first video).
    DemoWebVideo addSyntheticVideo(const QString& site, const QString& id, const QString& title, qint64 size);
    // The bytes a medium serves (stream or thumbnail), by media name.
    QByteArray mediaBytes(const QString& mediaName) const;
    qint64 mediaSize(const QString& mediaName) const;
    const DemoWebMedia& media() const { return m_media; }
    // The streams of the site outside the catalogue (DemoWebStreams).
    DemoWebStreams& streams() { return m_streams; }

    // Faults (see DemoWebFault). addFault() returns the rule's id.
    int addFault(const DemoWebFault& fault);
    void removeFault(int id);
    void clearFaults();
    QList<DemoWebFault> faults() const;

    // The request log, oldest first.
    QList<DemoWebRequest> requests() const;
    // The requests whose absolute address contains `urlPart`.
    QList<DemoWebRequest> requests(const QString& urlPart) const;
    void clearRequests();

    // The one Niconico account the log-in accepts, and whether Niconico pages
    // play only for a logged-in visitor (default: yes).
    void setAccount(const QString& user, const QString& password);
    QString accountUser() const { return m_user; }
    QString accountPassword() const { return m_password; }
    void setLoginRequired(bool required);
    bool loginRequired() const { return m_loginRequired; }
    // The session cookie values handed out by successful log-ins.
    QStringList sessions() const;

    QSslCertificate caCertificate() const;
    QByteArray caCertificatePem() const;

    // For the connections: answers one parsed request (logs it first).
    DemoWebResponse respond(DemoWebRequest& request);
    // For the connections: body bytes written so far, and the end.
    void noteProgress(int index, qint64 bodyBytes, bool complete);
    QSslConfiguration tlsConfiguration() const;

signals:
    // A request was added to the log.
    void requestLogged(int index, const QUrl& url);
    // The answer to a logged request has been written in full.
    void requestCompleted(int index);

private:
    DemoWebResponse answer(const DemoWebRequest& request);
    DemoWebResponse answerSite(const DemoWebRequest& request, const DemoWebFault& fault);
    DemoWebResponse answerLogin(const DemoWebRequest& request);
    DemoWebResponse answerStreams(const DemoWebRequest& request, const DemoWebFault& fault);
    DemoWebResponse answerMedia(const DemoWebRequest& request, const QString& name, bool ignoreRange);
    DemoWebFault takeFaults(const QString& url, bool pageMedia, bool ranged);
    void applyBodyFaults(const DemoWebRequest& request, const DemoWebFault& fault, DemoWebResponse* r);
    bool hasSession(const DemoWebRequest& request) const;
    DemoWebRequest* logEntry(int index);

    static DemoWebResponse htmlResponse(int status, const QByteArray& html);
    static DemoWebResponse errorResponse(int status, const QString& detail);
    static DemoWebResponse redirectResponse(int status, const QString& target);

    DemoWebListener* m_listener = nullptr;
    DemoWebCatalogue m_catalogue;
    DemoWebMedia m_media;
    DemoWebStreams m_streams;
    DemoWebTls m_tls;
    QString m_certDir;
    QString m_error;
    QList<DemoWebFault> m_faults;
    int m_nextFaultId = 1;
    QVector<DemoWebRequest> m_log;
    int m_logBase = 0;          // index of m_log's first entry (the log may be cleared)
    int m_sessionCount = 0;
    QString m_user = QStringLiteral("demo@example.com");
    QString m_password = QStringLiteral("demo-password");
    bool m_loginRequired = true;
    QSet<QString> m_sessions;
    bool m_prepared = false;
};

#endif // DEMOWEBSERVER_H
