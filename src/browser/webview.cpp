#include "webview.h"

#include "browserlogging.h"
#include "webpage.h"
#include "webviewsupport.h"

#include <sitecatalogue.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWebFrame>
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
    if (isVideoPageUrl(address))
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

void WebView::contextMenuEvent(QContextMenuEvent* event)
{
    const QWebHitTestResult hit = m_page->mainFrame()->hitTestContent(event->pos());
    if (hit.linkUrl().isEmpty())
        return;

    // Points the page's link actions at the link under the pointer.
    m_page->updatePositionDependentActions(event->pos());

    QMenu* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);

    QAction* openLink = m_page->action(QWebPage::OpenLink);
    openLink->setText(tr("Open Link"));
    menu->addAction(openLink);
    menu->addSeparator();
    QAction* copyLink = m_page->action(QWebPage::CopyLinkToClipboard);
    copyLink->setText(tr("Copy Link"));
    menu->addAction(copyLink);

    const QString link = hit.linkUrl().toString();
    if (isVideoPageUrl(link) && isSupportedSite(link)) {
        QAction* download = m_page->action(QWebPage::DownloadLinkToDisk);
        download->setText(tr("Download Video"));
        menu->addAction(download);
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
