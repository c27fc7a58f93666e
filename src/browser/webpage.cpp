#include "webpage.h"

#include "errorpagehandler.h"
#include "webpagesupport.h"

#include <QAction>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebFrame>

WebPage::WebPage(QObject* parent)
    : QWebPage(parent)
    , m_errorPages(new ErrorPageHandler(this, [this] { return tr("Error loading page: %1"); }))
{
    connect(this, &QWebPage::unsupportedContent, this, &WebPage::handleUnsupportedContent);
    action(QWebPage::SelectAll)->setEnabled(true);
}

WebPage::~WebPage()
{
    // Replies aborted while the engine takes the page down are no concern
    // of the error page any more.
    m_errorPages->stopWatching();
}

void WebPage::setMousePress(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    m_pressedButtons = buttons;
    m_keyboardModifiers = modifiers;
}

QString WebPage::userAgentForUrl(const QUrl& url) const
{
    return WebPageSupport::shortenedUserAgent(QWebPage::userAgentForUrl(url));
}

QWebPage* WebPage::createWindow(QWebPage::WebWindowType)
{
    return this;
}

bool WebPage::acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type)
{
    if (WebPageSupport::opensInOwnView(type, m_keyboardModifiers, m_pressedButtons)) {
        m_keyboardModifiers = Qt::NoModifier;
        m_pressedButtons = Qt::NoButton;
        WebPageSupport::loadInOwnView(this, request);
        return false;
    }
    if (frame && frame == mainFrame()) {
        m_loadingUrl = request.url();
        emit loadingUrl(m_loadingUrl);
    }
    const bool accepted = QWebPage::acceptNavigationRequest(frame, request, type);
    if (accepted && frame)
        m_errorPages->noteNavigation(frame, request.url());
    return accepted;
}

void WebPage::handleUnsupportedContent(QNetworkReply* reply)
{
    m_errorPages->handleReply(reply);
}
