#include "minibrowsernetworkaccessmanager.h"

#include "browserlogging.h"
#include "cookiejar.h"

#include <xpref_network.h>

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

namespace {
MiniBrowserNetworkAccessManager* s_instance = nullptr;
}

MiniBrowserNetworkAccessManager* MiniBrowserNetworkAccessManager::instance()
{
    if (!s_instance) {
        s_instance = new MiniBrowserNetworkAccessManager;
        // Deleted while the application object still exists, so that the
        // cookie jar can write its pending changes.
        qAddPostRoutine(destroyInstance);
    }
    return s_instance;
}

void MiniBrowserNetworkAccessManager::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

MiniBrowserNetworkAccessManager::MiniBrowserNetworkAccessManager()
    : QNetworkAccessManager(nullptr)
{
    loadSettings();
    connect(XPref_Network::instance(), &XPref_Network::dataChanged, this,
            &MiniBrowserNetworkAccessManager::loadSettings);
    setCookieJar(new CookieJar);

    // Certificate errors end the request: nothing here ever ignores them.
    connect(this, &QNetworkAccessManager::sslErrors, this,
            [](QNetworkReply* reply, const QList<QSslError>& errors) {
                for (const QSslError& error : errors)
                    qCWarning(lcBrowser).noquote() << "TLS error:" << error.errorString()
                                                   << "Url:" << reply->url().toString();
            });
}

MiniBrowserNetworkAccessManager::~MiniBrowserNetworkAccessManager() = default;

CookieJar* MiniBrowserNetworkAccessManager::cookieJar() const
{
    return qobject_cast<CookieJar*>(QNetworkAccessManager::cookieJar());
}

void MiniBrowserNetworkAccessManager::loadSettings()
{
    XPref_Network::instance()->applyProxy(this);
}

QNetworkReply* MiniBrowserNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                              QIODevice* outgoingData)
{
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    emit requestCreated(request.url());
    return reply;
}
