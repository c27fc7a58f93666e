#include "xwebview.h"

#include "webviewsupport.h"
#include "xwebpage.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QWheelEvent>

XWebView::XWebView(QWidget* parent)
    : QWebView(parent)
    , m_page(new XWebPage(this))
{
    setPage(m_page);
    connect(m_page, &QWebPage::statusBarMessage, this, &XWebView::setStatusBarText);
    connect(m_page, &QWebPage::loadProgress, this, &XWebView::setProgress);
    connect(m_page, &QWebPage::loadFinished, this, &XWebView::loadFinished);
    connect(m_page, &QWebPage::downloadRequested, this, &XWebView::downloadRequested);
    connect(m_page, &XWebPage::loadingUrl, this, &QWebView::urlChanged);
    m_page->setForwardUnsupportedContent(true);
}

XWebView::~XWebView()
{
    // The base class deletes the page, which still reports progress while it
    // goes; this object is no longer a XWebView by then.
    disconnect(m_page, nullptr, this, nullptr);
}

void XWebView::setProgress(int progress)
{
    m_progress = progress;
}

void XWebView::loadFinished(bool ok)
{
    if (m_progress != 100)
        WebViewSupport::warnEarlyFinish(this, m_progress);
    m_progress = 0;
    // A document that came with an error answer counts as a failed load,
    // although the engine showed the answer's body.
    emit pageLoadFinished(ok && !m_page->mainFrameFailed());
}

void XWebView::setStatusBarText(const QString& string)
{
    m_statusBarText = string;
}

void XWebView::downloadRequested(const QNetworkRequest&)
{
}

void XWebView::wheelEvent(QWheelEvent* event)
{
    if (!WebViewSupport::zoomOnWheel(this, event))
        QWebView::wheelEvent(event);
}

void XWebView::mousePressEvent(QMouseEvent* event)
{
    m_page->setMousePress(event->buttons(), event->modifiers());
    QWebView::mousePressEvent(event);
}

void XWebView::mouseReleaseEvent(QMouseEvent* event)
{
    QWebView::mouseReleaseEvent(event);
    if (event->isAccepted() || !(m_page->pressedButtons() & Qt::MiddleButton))
        return;
    const QUrl url(QApplication::clipboard()->text(QClipboard::Selection));
    if (!url.isEmpty() && url.isValid() && !url.scheme().isEmpty())
        setUrl(url);
}
