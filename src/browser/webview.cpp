#include "webview.h"

#include "browserlogging.h"
#include "webpage.h"
#include "webviewsupport.h"

#include <sitecatalogue.h>
#include <xpref_videowebsite.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWebFrame>
#include <QWebElement>
#include <QWebHitTestResult>
#include <QWebSettings>
#include <QWheelEvent>

WebView::WebView(QWidget* parent)
    : QWebView(parent)
    , m_page(new WebPage(this))
{
    setPage(m_page);
    connect(m_page, &QWebPage::statusBarMessage, this, &WebView::setStatusBarText);
    connect(m_page, &QWebPage::loadProgress, this, &WebView::setProgress);
    connect(m_page, &QWebPage::loadFinished, this, &WebView::loadFinished);
    connect(m_page, &QWebPage::downloadRequested, this, &WebView::downloadRequested);
    m_page->setForwardUnsupportedContent(true);
}

void WebView::loadUrl(const QUrl& url)
{
    qCDebug(lcBrowser).noquote() << "load url:" << url.toString();
    m_initialUrl = url;
    load(url);
}

QUrl WebView::url() const
{
    const QUrl current = QWebView::url();
    return current.isEmpty() ? m_initialUrl : current;
}

QIcon WebView::iconForUrl(const QUrl& url)
{
    const QIcon icon = QWebSettings::iconForUrl(url);
    return icon.isNull() ? siteIcon(url.toString()) : icon;
}

WebView::~WebView()
{
    // The base class deletes the page, which still reports progress while it
    // goes; this object is no longer a WebView by then.
    disconnect(m_page, nullptr, this, nullptr);
}

void WebView::setProgress(int progress)
{
    m_progress = progress;
}

void WebView::loadFinished()
{
    if (m_progress != 100)
        WebViewSupport::warnEarlyFinish(this, m_progress);
    m_progress = 0;
}

void WebView::setStatusBarText(const QString& string)
{
    m_statusBarText = string;
}

void WebView::downloadRequested(const QNetworkRequest& request)
{
    QString address = request.url().toString();
    if (address.isEmpty())
        address = url().toString();
    if (acceptsVideoAddress(address, XPref_VideoWebSite::instance()->anySite()))
        emit on_download_video(address);
}

void WebView::openLinkInNewTab()
{
    m_page->setOpenInNewTab(true);
    m_page->triggerAction(QWebPage::OpenLinkInNewWindow);
}

void WebView::downloadAllVideos()
{
}

// What "Download Video" hands on for the place under the pointer: a link the
// intake takes; elsewhere, with "Find videos on any site" on, the page shown
// when it shows a video (a <video> element, or one named by its og:video
// meta tag): the capture finds the video there, as for a page address given
// to the intake. The engine draws no <video> element, so the whole page
// stands for it.
QString WebView::videoUnder(const QWebHitTestResult& hit) const
{
    const bool anySite = XPref_VideoWebSite::instance()->anySite();
    const QString link = hit.linkUrl().toString();
    if (!link.isEmpty())
        return acceptsVideoAddress(link, anySite) ? link : QString();
    if (!anySite)
        return QString();
    const QWebElement video = m_page->mainFrame()->findFirstElement(
        QStringLiteral("video, meta[property=\"og:video\"], meta[name=\"og:video\"]"));
    const QString page = url().toString();
    return !video.isNull() && acceptsVideoAddress(page, anySite) ? page : QString();
}

void WebView::contextMenuEvent(QContextMenuEvent* event)
{
    const QWebHitTestResult hit = m_page->mainFrame()->hitTestContent(event->pos());
    const QString video = videoUnder(hit);
    if (hit.linkUrl().isEmpty() && video.isEmpty())
        return;

    // Points the page's link actions at the link under the pointer.
    m_page->updatePositionDependentActions(event->pos());

    QMenu* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);

    if (!hit.linkUrl().isEmpty()) {
        QAction* openLink = m_page->action(QWebPage::OpenLink);
        openLink->setText(tr("Open Link"));
        menu->addAction(openLink);
        menu->addSeparator();
        QAction* copyLink = m_page->action(QWebPage::CopyLinkToClipboard);
        copyLink->setText(tr("Copy Link"));
        menu->addAction(copyLink);
    }
    if (!video.isEmpty()) {
        QAction* download = menu->addAction(tr("Download Video"));
        connect(download, &QAction::triggered, this, [this, video] { emit on_download_video(video); });
    }
    menu->popup(event->globalPos());
    event->accept();
}

void WebView::wheelEvent(QWheelEvent* event)
{
    if (!WebViewSupport::zoomOnWheel(this, event))
        QWebView::wheelEvent(event);
}

void WebView::mousePressEvent(QMouseEvent* event)
{
    m_page->setMousePress(event->buttons(), event->modifiers());
    QWebView::mousePressEvent(event);
}

void WebView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_page->pressedButtons() & Qt::XButton1)
        m_page->triggerAction(QWebPage::Back);
    else if (m_page->pressedButtons() & Qt::XButton2)
        m_page->triggerAction(QWebPage::Forward);
    QWebView::mouseReleaseEvent(event);
}
