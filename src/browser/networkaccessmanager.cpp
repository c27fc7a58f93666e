#include "networkaccessmanager.h"

#include "browserlogging.h"
#include "cookiejar.h"

#include <xpref_network.h>

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

namespace {
NetworkAccessManager* s_instance = nullptr;
}

NetworkAccessManager* NetworkAccessManager::instance()
{
    if (!s_instance) {
        s_instance = new NetworkAccessManager;
        // Deleted while the application object still exists, so that the
        // cookie jar can write its pending changes.
        qAddPostRoutine(destroyInstance);
    }
    return s_instance;
}

void NetworkAccessManager::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

NetworkAccessManager::NetworkAccessManager()
    : QNetworkAccessManager(nullptr)
{
    loadSettings();
    connect(XPref_Network::instance(), &XPref_Network::dataChanged, this, &NetworkAccessManager::loadSettings);
    setCookieJar(new CookieJar);

    // Certificate errors end the request: nothing here ever ignores them.
    connect(this, &QNetworkAccessManager::sslErrors, this,
            [](QNetworkReply* reply, const QList<QSslError>& errors) {
                for (const QSslError& error : errors)
                    qCWarning(lcBrowser).noquote() << "TLS error:" << error.errorString()
                                                   << "Url:" << reply->url().toString();
            });
}

NetworkAccessManager::~NetworkAccessManager() = default;

CookieJar* NetworkAccessManager::cookieJar() const
{
    return qobject_cast<CookieJar*>(QNetworkAccessManager::cookieJar());
}

void NetworkAccessManager::loadSettings()
{
    XPref_Network::instance()->applyProxy(this);
}

void NetworkAccessManager::setVideoUrl(const QString& url)
{
    m_videoUrl = url;
}

void NetworkAccessManager::clearVideoUrl()
{
    m_videoUrl.clear();
}

QNetworkReply* NetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                   QIODevice* outgoingData)
{
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    const QUrl url = request.url();
    if (!m_videoUrl.isEmpty() && url.toString() == m_videoUrl)
        qCDebug(lcBrowser).noquote() << "It's the video url:" << url.toString();
    else
        emit requestCreated(url);
    return reply;
}
