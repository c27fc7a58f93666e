/*
 * Keeps one lazily created access manager for the mini browser and reports each request it
 * creates. instance() builds it on the first call and registers destroyInstance as a post routine;
 * createRequest lets the base class build the reply and then emits the request's address.
 */
#include "minibrowsernetworkaccessmanager.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>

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
    // Clearing the pointer lets a later instance() call build and register a fresh manager.
    s_instance = nullptr;
}

MiniBrowserNetworkAccessManager::MiniBrowserNetworkAccessManager() = default;

MiniBrowserNetworkAccessManager::~MiniBrowserNetworkAccessManager() = default;

QNetworkReply* MiniBrowserNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                              QIODevice* outgoingData)
{
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    emit requestCreated(request.url());
    return reply;
}
