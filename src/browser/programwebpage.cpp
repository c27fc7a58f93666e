/*
 * Common page behaviour: a navigation first checks whether the click opens in the page's own view,
 * then reports main-frame addresses, and accepted ones go to the error-page handler, which also
 * receives unsupported content and answers mainFrameFailed().
 */
#include "programwebpage.h"

#include "errorpagehandler.h"
#include "webpagesupport.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebFrame>

ProgramWebPage::ProgramWebPage(QObject* parent, std::function<QString()> errorTitle)
    : QWebPage(parent)
    , m_errorPages(new ErrorPageHandler(this, std::move(errorTitle)))
{
    connect(this, &QWebPage::unsupportedContent, this, &ProgramWebPage::handleUnsupportedContent);
}

ProgramWebPage::~ProgramWebPage()
{
    // Replies aborted while the engine takes the page down are no concern
    // of the error page any more.
    m_errorPages->stopWatching();
}

void ProgramWebPage::setMousePress(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    m_pressedButtons = buttons;
    m_keyboardModifiers = modifiers;
}

QString ProgramWebPage::userAgentForUrl(const QUrl& url) const
{
    return WebPageSupport::shortenedUserAgent(QWebPage::userAgentForUrl(url));
}

QWebPage* ProgramWebPage::createWindow(QWebPage::WebWindowType)
{
    // Any new-window request is served by this same page, so the link loads here.
    return this;
}

bool ProgramWebPage::acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type)
{
    if (WebPageSupport::opensInOwnView(type, m_keyboardModifiers, m_pressedButtons)) {
        // Cleared so that later navigations without a fresh mouse press are not redirected too.
        m_keyboardModifiers = Qt::NoModifier;
        m_pressedButtons = Qt::NoButton;
        WebPageSupport::loadInOwnView(this, request);
        return false;
    }
    if (frame && frame == mainFrame()) {
        // Announced before the base class decides, so the signal comes even for a navigation it
        // then rejects.
        m_loadingUrl = request.url();
        emit loadingUrl(m_loadingUrl);
    }
    const bool accepted = QWebPage::acceptNavigationRequest(frame, request, type);
    if (accepted && frame)
        m_errorPages->noteNavigation(frame, request.url());
    return accepted;
}

void ProgramWebPage::handleUnsupportedContent(QNetworkReply* reply)
{
    m_errorPages->handleReply(reply);
}

bool ProgramWebPage::mainFrameFailed() const
{
    return m_errorPages->mainFrameFailed();
}
