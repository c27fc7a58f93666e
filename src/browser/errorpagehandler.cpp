#include "errorpagehandler.h"

#include "webpagesupport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>

ErrorPageHandler::ErrorPageHandler(QWebPage* page, std::function<QString()> titleFormat)
    : QObject(page)
    , m_page(page)
    , m_titleFormat(std::move(titleFormat))
{
}

void ErrorPageHandler::watch(QNetworkAccessManager* manager)
{
    if (manager == m_manager)
        return;
    if (m_manager)
        disconnect(m_manager, nullptr, this, nullptr);
    m_manager = manager;
    if (m_manager)
        connect(m_manager, &QNetworkAccessManager::finished, this, &ErrorPageHandler::onReplyFinished);
}

void ErrorPageHandler::stopWatching()
{
    watch(nullptr);
    m_stopped = true;
}

void ErrorPageHandler::noteNavigation(QWebFrame* frame, const QUrl& url)
{
    // The page's manager may be set after construction; every request of a
    // document follows a navigation, so this is early enough.
    if (!m_stopped)
        watch(m_page->networkAccessManager());
    if (frame == m_page->mainFrame()) {
        ++m_navigations;
        m_documents.clear();
        m_mainUrl = url;
        m_mainFrameFailed = false;
    }
    m_documents.insert(url);
}

void ErrorPageHandler::handleReply(QNetworkReply* reply)
{
    if (!reply || reply->error() == QNetworkReply::NoError)
        return;
    show(reply->url(), reply->errorString());
}

void ErrorPageHandler::onReplyFinished(QNetworkReply* reply)
{
    if (reply->error() == QNetworkReply::NoError || reply->error() == QNetworkReply::OperationCanceledError)
        return;
    const QWebFrame* frame = qobject_cast<QWebFrame*>(reply->request().originatingObject());
    if (!frame || frame->page() != m_page || !m_documents.contains(reply->url()))
        return;

    const QUrl url = reply->url();
    if (url == m_mainUrl)
        m_mainFrameFailed = true;

    // The engine finishes its own handling of the answer first (the manager
    // announces the end before the engine hears of it); the error page then
    // replaces whatever it showed, unless the page went elsewhere meanwhile.
    const QString errorString = reply->errorString();
    const quint64 navigation = m_navigations;
    QTimer::singleShot(0, this, [this, url, errorString, navigation] {
        if (navigation == m_navigations)
            show(url, errorString);
    });
}

void ErrorPageHandler::show(const QUrl& url, const QString& errorString)
{
    const QString html = WebPageSupport::errorPageHtml(url, errorString, m_titleFormat(), m_page->view());
    if (QWebFrame* frame = WebPageSupport::frameWithUrl(m_page, url))
        frame->setHtml(html, url);
    else if (m_mainUrl == url)
        m_page->mainFrame()->setHtml(html, url);
}
