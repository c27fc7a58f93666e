#include "networkaccessmanager.h"

#include "browserlogging.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>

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

NetworkAccessManager::NetworkAccessManager() = default;

NetworkAccessManager::~NetworkAccessManager() = default;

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
    // Announced first: the capture may refuse the page's requests from the
    // stream request on.
    const QUrl url = request.url();
    if (!m_videoUrl.isEmpty() && url.toString() == m_videoUrl)
        qCDebug(lcBrowser).noquote() << "It's the video url:" << url.toString();
    else
        emit requestCreated(url);
    if (isRefused(request))
        return refusedReply(op, request);
    return QNetworkAccessManager::createRequest(op, request, outgoingData);
}
