#include "xwebpage.h"

#include "errorpagehandler.h"
#include "networkaccessmanager.h"
#include "webpagesupport.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebFrame>

XWebPage::XWebPage(QObject* parent)
    : QWebPage(parent)
    , m_errorPages(new ErrorPageHandler(this, [this] { return tr("Error loading page: %1"); }))
{
    setNetworkAccessManager(NetworkAccessManager::instance());
    connect(this, &QWebPage::unsupportedContent, this, &XWebPage::handleUnsupportedContent);
}

XWebPage::~XWebPage()
{
    // Replies aborted while the engine takes the page down are no concern
    // of the error page any more.
    m_errorPages->stopWatching();
}

void XWebPage::setMousePress(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    m_pressedButtons = buttons;
    m_keyboardModifiers = modifiers;
}

QString XWebPage::userAgentForUrl(const QUrl& url) const
{
    return WebPageSupport::shortenedUserAgent(QWebPage::userAgentForUrl(url));
}

QWebPage* XWebPage::createWindow(QWebPage::WebWindowType)
{
    return this;
}

bool XWebPage::acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type)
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

void XWebPage::handleUnsupportedContent(QNetworkReply* reply)
{
    m_errorPages->handleReply(reply);
}

bool XWebPage::mainFrameFailed() const
{
    return m_errorPages->mainFrameFailed();
}
