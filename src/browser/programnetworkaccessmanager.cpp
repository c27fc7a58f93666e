/*
 * Shared base of both managers: the proxy comes from the network preferences and follows their
 * changes, a cookie jar is installed and certificate errors are logged; subclasses consult
 * isRefused() in createRequest() and answer a refused page with refusedReply().
 */
#include "programnetworkaccessmanager.h"

#include "browserlogging.h"
#include "cookiejar.h"

#include <xpref_network.h>

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QWebFrame>
#include <QWebPage>

ProgramNetworkAccessManager::ProgramNetworkAccessManager()
    : QNetworkAccessManager(nullptr)
{
    loadSettings();
    connect(XPref_Network::instance(), &XPref_Network::dataChanged, this,
            &ProgramNetworkAccessManager::loadSettings);
    // The manager takes ownership of the jar, as QNetworkAccessManager::setCookieJar reparents it.
    setCookieJar(new CookieJar);

    // Certificate errors end the request: nothing here ever ignores them.
    connect(this, &QNetworkAccessManager::sslErrors, this,
            [](QNetworkReply* reply, const QList<QSslError>& errors) {
                for (const QSslError& error : errors)
                    qCWarning(lcBrowser).noquote() << "TLS error:" << error.errorString()
                                                   << "Url:" << reply->url().toString();
            });
}

ProgramNetworkAccessManager::~ProgramNetworkAccessManager() = default;

CookieJar* ProgramNetworkAccessManager::cookieJar() const
{
    return qobject_cast<CookieJar*>(QNetworkAccessManager::cookieJar());
}

void ProgramNetworkAccessManager::loadSettings()
{
    XPref_Network::instance()->applyProxy(this);
}

void ProgramNetworkAccessManager::setRefusedPage(QWebPage* page)
{
    m_refusedPage = page;
}

bool ProgramNetworkAccessManager::isRefused(const QNetworkRequest& request) const
{
    // The pointer is guarded, so deleting the page lifts the refusal.
    if (!m_refusedPage)
        return false;
    // Page requests carry one of its frames as origin, so frames are matched by their page; other
    // origins must be the page itself, and a request with no origin is never refused.
    const QObject* origin = request.originatingObject();
    if (const auto* frame = qobject_cast<const QWebFrame*>(origin))
        return frame->page() == m_refusedPage;
    return origin && origin == m_refusedPage;
}

QNetworkReply* ProgramNetworkAccessManager::refusedReply(Operation op, const QNetworkRequest& request)
{
    qCDebug(lcBrowser).noquote() << "refused:" << request.url().toString();
    // A request without an address fails in the network layer itself, before
    // anything is sent, and reports that like any other failed request.
    QNetworkRequest nowhere(request);
    nowhere.setUrl(QUrl());
    // The original body is not passed on, so nothing is read from it.
    return QNetworkAccessManager::createRequest(op, nowhere, nullptr);
}
