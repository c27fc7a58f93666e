/*
 * Finds the stream address of each queued download task's web page, one task at a time, and hands
 * it to that task through the urlCaptured signal. beginOne takes the next live task and connects
 * it. It then either hands the address over at once, when the mini browser already saw it as a
 * stream or it is a media address, or it loads the page into the hidden view and starts the
 * capture timer. When checkRequest, checkReply or pageLoadFinished find a match, they call
 * takeStream, which queues onCaptured; onCaptured shows the idle page and starts the hand-over
 * timer, and onNotifyDownload emits the address and moves on. In the nico edition a form log-in
 * runs first: the queue waits for it, and a failed log-in fails every queued task with its code.
 */
#include "xurlcapture.h"

#include "anysitecapture.h"
#include "minibrowsernetworkaccessmanager.h"
#include "networkaccessmanager.h"
#include "redirectpolicy.h"
#include "sitecatalogue.h"
#include "sitehosts.h"
#include "xdownloadtask.h"
#include "xpref_videowebsite.h"
#include "xwebview.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

Q_LOGGING_CATEGORY(lcCapture, "tavrio.capture")

namespace {

const char IdlePage[] = "<html><body>Url Capture Finished!</body></html>";
const char LoginSuccessPage[] = "<html><body>Login success!</body></html>";
const char LoginFailPage[] = "<html><body>Login fail!</body></html>";

// A title the task already has is kept; only an empty one is replaced by one derived from the page
// title. The duration is always overwritten with toInt's result, which is 0 when the value does
// not convert.
void applyPageInfo(XDownloadTask* task, const PageInfo& info)
{
    if (task->title().isEmpty())
        task->setTitle(taskTitleFromPage(info.title));
    task->setDuration(info.duration.toInt());
}

} // namespace

namespace {
// Created on the first instance() call and deleted by destroyInstance when QCoreApplication runs
// its post routines.
XUrlCapture* s_instance = nullptr;

void destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}
} // namespace

XUrlCapture* XUrlCapture::instance()
{
    if (!s_instance) {
        s_instance = new XUrlCapture;
        // Gone with the application object, before the network managers.
        qAddPostRoutine(destroyInstance);
    }
    return s_instance;
}

// m_capturedTimer has interval 0, so onCaptured runs from the event loop after the manager's
// request creation has returned. m_timer and m_handOverTimer get their intervals when they are
// started.
XUrlCapture::XUrlCapture()
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &XUrlCapture::captureTimeOut);
    m_capturedTimer.setSingleShot(true);
    m_capturedTimer.setInterval(0);
    connect(&m_capturedTimer, &QTimer::timeout, this, &XUrlCapture::onCaptured);
    m_handOverTimer.setSingleShot(true);
    connect(&m_handOverTimer, &QTimer::timeout, this, &XUrlCapture::onNotifyDownload);

    connect(XPref_VideoWebSite::instance(), &XPref_VideoWebSite::dataChanged, this,
            &XUrlCapture::loginInfoChanged);
    // Every request of the two managers is shown to the capture while it is
    // being created, before any answer can arrive.
    connect(NetworkAccessManager::instance(), &NetworkAccessManager::requestCreated, this,
            &XUrlCapture::checkRequest, Qt::DirectConnection);
    connect(MiniBrowserNetworkAccessManager::instance(), &MiniBrowserNetworkAccessManager::requestCreated,
            this, &XUrlCapture::checkMiniBrowserRequest, Qt::DirectConnection);
    // Pages of other sites may name their video only by an answer's type.
    connect(NetworkAccessManager::instance(), &QNetworkAccessManager::finished, this, &XUrlCapture::checkReply);
}

// captureMs is the first wait after a page load, reloadMs the wait after the single reload, and
// handOverMs the delay between onCaptured and the emission of the address.
void XUrlCapture::setIntervalsForTest(int captureMs, int reloadMs, int handOverMs)
{
    m_captureMs = captureMs;
    m_reloadMs = reloadMs;
    m_handOverMs = handOverMs;
}

// A null view leaves the current view in place. Replacing a view first disconnects all of the old
// view's signals from the capture. In the nico edition, missing log-in settings set
// LOGIN_INCOMPLETE and run loginFinished at once, which fails every task already queued.
void XUrlCapture::setWebView(QWebView* view)
{
    if (!view)
        return;
    if (m_webView)
        disconnect(m_webView, nullptr, this, nullptr);
    m_webView = view;
    // Only the hidden view's own loads concern the capture.
    if (auto* xview = qobject_cast<XWebView*>(view))
        connect(xview, &XWebView::pageLoadFinished, this, &XUrlCapture::pageLoadFinished);
    else
        connect(view, &QWebView::loadFinished, this, &XUrlCapture::pageLoadFinished);
    showPage(IdlePage);
    view->show();
    m_pageUrl.clear();
    if (isNicoEdition()) {
        XPref_VideoWebSite* site = XPref_VideoWebSite::instance();
        const int nico = XPref_VideoWebSite::NICO_SITE;
        if (site->loginUrl(nico).isEmpty() || site->userName(nico).isEmpty() || site->password(nico).isEmpty()) {
            m_loginState = LOGIN_INCOMPLETE;
            loginFinished();
        }
    }
}

void XUrlCapture::setMiniBrowser(QWidget* browser)
{
    if (browser)
        m_miniBrowser = browser;
}

bool XUrlCapture::addTask(XDownloadTask* task)
{
    // Without a web view or with a null task nothing is queued and false is returned.
    if (!m_webView || !task)
        return false;
    m_queue.append(task);
    // While a log-in is on its way the task waits: the log-in's end serves
    // the queue.
    if (m_loginState < 0)
        loginWeb();
    else if (!m_current && !m_loginReply)
        beginOne();
    return true;
}

// For the current task, beginOne drops it through stopCurrent, so it receives no further signal,
// and then starts the next task. Otherwise every queued entry equal to the task, and every entry
// whose task is already gone, is removed. The loop runs backwards so that removeAt never shifts an
// entry that is still to be visited.
void XUrlCapture::removeTask(XDownloadTask* task)
{
    if (!m_webView || !task)
        return;
    if (task == m_current) {
        beginOne();
        return;
    }
    for (int i = m_queue.size() - 1; i >= 0; --i) {
        if (m_queue.at(i) == task || m_queue.at(i).isNull())
            m_queue.removeAt(i);
    }
}

void XUrlCapture::connectTask(XDownloadTask* task)
{
    connect(this, &XUrlCapture::urlCaptured, task, &XDownloadTask::urlCaptured);
    connect(this, &XUrlCapture::thumbnailCaptured, task, &XDownloadTask::thumbnailCaptured);
    connect(this, &XUrlCapture::failed, task, &XDownloadTask::urlCaptureFailed);
}

void XUrlCapture::disconnectTask(XDownloadTask* task)
{
    disconnect(this, &XUrlCapture::urlCaptured, task, &XDownloadTask::urlCaptured);
    disconnect(this, &XUrlCapture::thumbnailCaptured, task, &XDownloadTask::thumbnailCaptured);
    disconnect(this, &XUrlCapture::failed, task, &XDownloadTask::urlCaptureFailed);
}

void XUrlCapture::stopCurrent()
{
    // Resets the single-reload count of captureTimeOut and disconnects the current task, so it
    // receives no further capture signals.
    m_retried = 0;
    if (m_current) {
        disconnectTask(m_current);
        m_current = nullptr;
    }
    m_timer.stop();
    // A hand-over still pending belongs to the task that just stopped being
    // current: drop it with its address, so that no other task receives it
    // and the next capture can find its own stream.
    m_capturedTimer.stop();
    m_handOverTimer.stop();
    m_capturedUrl.clear();
    m_captured = false;
    showPage(IdlePage);
    m_pageUrl.clear();
    // Lifts the refusal only when it was set for this view's page, so the next page the view loads
    // can fetch its requests again.
    if (m_webView && NetworkAccessManager::instance()->refusedPage() == m_webView->page())
        NetworkAccessManager::instance()->setRefusedPage(nullptr);
}

void XUrlCapture::beginOne()
{
    if (!m_webView)
        return;
    // Zero size keeps the page's player from starting until scrollWebView grows the view to one
    // pixel.
    shrinkView(0);
    stopCurrent();
    // Entries whose task was deleted while waiting are skipped.
    while (!m_queue.isEmpty() && m_queue.first().isNull())
        m_queue.removeFirst();
    if (m_queue.isEmpty())
        return;
    XDownloadTask* task = m_queue.takeFirst();
    m_current = task;
    connectTask(task);

    const auto found = m_miniBrowserResults.constFind(task->url());
    if (found != m_miniBrowserResults.constEnd()) {
        // The address is a stream that the mini browser saw: nothing to load.
        const PageInfo info = found.value();
        task->setSrcUrl(info.pageUrl);
        applyPageInfo(task, info);
        if (!info.thumbnailUrl.isEmpty())
            emit thumbnailCaptured(info.thumbnailUrl);
        m_capturedUrl = task->url();
        // Zero delay: onNotifyDownload emits the address from the event loop after beginOne has
        // returned, without the idle page or handOverMs.
        m_handOverTimer.start(0);
        return;
    }
    if (AnySiteCapture::appliesTo(task->url()) && AnySiteCapture::isMediaAddress(task->url())) {
        // A media file or a manifest itself: nothing to load.
        applyPageInfo(task, AnySiteCapture::pageInfoOfAddress(task->url()));
        m_capturedUrl = task->url();
        m_handOverTimer.start(0);
        return;
    }
    const QUrl url(task->url());
    m_pageUrl = url.toString();
    m_webView->load(url);
    m_timer.start(m_captureMs);
}

// Returns false in every case. Only the first matching request is taken, because takeStream sets
// m_capturedUrl and that makes every later call return early.
bool XUrlCapture::checkRequest(const QUrl& url)
{
    if (!m_current || !m_capturedUrl.isEmpty() || !m_webView)
        return false;
    const QString address = url.toString();
    const bool otherSite = AnySiteCapture::appliesTo(m_pageUrl);
    if (!isStreamUrl(m_pageUrl, address) && !(otherSite && AnySiteCapture::isMediaAddress(address)))
        return false;
    takeStream(address);
    return false;
}

// Other sites take their page info from AnySiteCapture. Known sites parse the page's HTML. The
// thumbnail is emitted now, the stream address only at the hand-over.
void XUrlCapture::takeStream(const QString& address)
{
    QWebFrame* frame = m_webView->page()->mainFrame();
    const PageInfo info = AnySiteCapture::appliesTo(m_pageUrl)
        ? AnySiteCapture::pageInfoOf(frame, m_pageUrl, m_webView->title())
        : parsePageInfo(m_pageUrl, m_webView->title(), frame->toHtml());
    applyPageInfo(m_current, info);
    if (!info.thumbnailUrl.isEmpty())
        emit thumbnailCaptured(info.thumbnailUrl);
    m_capturedUrl = address;
    qCDebug(lcCapture).noquote() << "captured:" << address << "page:" << m_pageUrl;
    // The download fetches the stream; the page's own player must not (it
    // would fetch megabytes of every stream alongside), so the page's
    // requests, this one included, are refused from here on.
    NetworkAccessManager::instance()->setRefusedPage(m_webView->page());
    // Queued: the hand-over never runs inside the manager's request creation.
    m_capturedTimer.start();
}

// Runs for every finished reply of the main manager, but acts only for pages of other sites whose
// stream is not yet found.
void XUrlCapture::checkReply(QNetworkReply* reply)
{
    if (!m_current || !m_capturedUrl.isEmpty() || !m_webView || !reply || !AnySiteCapture::appliesTo(m_pageUrl))
        return;
    // Only the captured page's own requests count, never another task's download.
    auto* frame = qobject_cast<QWebFrame*>(reply->request().originatingObject());
    if (!frame || frame->page() != m_webView->page())
        return;
    if (AnySiteCapture::isMediaContentType(reply->header(QNetworkRequest::ContentTypeHeader).toString()))
        takeStream(reply->url().toString());
}

// m_captured makes pageLoadFinished ignore the failed load end caused by the idle page replacing
// the video page, so the task is not failed with PAGE_LOAD_FAILED.
void XUrlCapture::onCaptured()
{
    m_captured = true;
    // The idle page stops the video page and its player.
    showPage(IdlePage);
    m_handOverTimer.start(m_handOverMs);
}

// The address reaches the current task while it is still connected; stopCurrent then disconnects
// it before the next task begins.
void XUrlCapture::onNotifyDownload()
{
    emit urlCaptured(m_capturedUrl);
    stopCurrent();
    m_capturedUrl.clear();
    beginOne();
    m_captured = false;
}

// The first timeout reloads the page once; the second fails the task with CAPTURE_TIMED_OUT and
// moves on. With captureMs 30000 and reloadMs 20000, a page that never shows a stream fails after
// 50 seconds.
void XUrlCapture::captureTimeOut()
{
    if (!m_capturedUrl.isEmpty() || !m_current)
        return;
    if (m_retried == 1) {
        m_failCode = CAPTURE_TIMED_OUT;
        emit failed(CAPTURE_TIMED_OUT);
        beginOne();
        return;
    }
    m_retried = 1;
    // m_captured is true only during the reload call, so a failed load end delivered inside that
    // call does not fail the task.
    m_captured = true;
    if (m_webView)
        m_webView->reload();
    m_captured = false;
    m_timer.start(m_reloadMs);
}

// In the nico edition a page asking for a log-in starts one, and loginWeb puts the current task
// back at the end of the queue. On other sites a video element of the loaded page is taken
// directly. Otherwise the view is grown and scrolled so the player starts, and its requests reach
// checkRequest.
void XUrlCapture::pageLoadFinished(bool ok)
{
    if (!m_current || !m_webView)
        return;
    if (ok) {
        if (isNicoEdition() && pageAsksForLogin(m_webView->page()->mainFrame()->toHtml())) {
            loginWeb();
            return;
        }
        if (m_capturedUrl.isEmpty() && AnySiteCapture::appliesTo(m_pageUrl)) {
            const QString video = AnySiteCapture::videoOfPage(m_webView->page()->mainFrame());
            if (!video.isEmpty()) {
                takeStream(video);
                return;
            }
        }
        scrollWebView();
    } else if (!m_captured) {
        m_failCode = PAGE_LOAD_FAILED;
        emit failed(PAGE_LOAD_FAILED);
        m_timer.stop();
        beginOne();
    }
}

// True when the HTML links to the log-in or the register path on NICO_LOGIN_HOST over https.
bool XUrlCapture::pageAsksForLogin(const QString& html)
{
    const QString secure = QStringLiteral("https://") + QLatin1String(NICO_LOGIN_HOST);
    return html.contains(secure + QLatin1String("/secure/login?site=twniconico"))
        || html.contains(secure + QLatin1String("/secure/register"));
}

void XUrlCapture::scrollWebView()
{
    if (!m_webView)
        return;
    // A view of at least one pixel lets the page's player start.
    shrinkView(1);
    m_webView->page()->mainFrame()->scroll(100, 360);
}

// Null when no browser is set or it is gone; otherwise the browser itself if it is a QWebView,
// else its first QWebView child.
QWebView* XUrlCapture::miniBrowserView() const
{
    if (!m_miniBrowser)
        return nullptr;
    if (auto* view = qobject_cast<QWebView*>(m_miniBrowser.data()))
        return view;
    return m_miniBrowser->findChild<QWebView*>();
}

// Returns true only for stream addresses. Page info is stored once per address, so the first
// sighting is kept; beginOne uses it when a task with that address is queued later. The signal is
// emitted on every matching request.
bool XUrlCapture::checkMiniBrowserRequest(const QUrl& url)
{
    QWebView* view = miniBrowserView();
    if (!view)
        return false;
    QWebFrame* frame = view->page()->mainFrame();
    // While a page is still on its way the view has no address yet; the
    // address asked for stands in for it.
    QString pageAddress = view->url().toString();
    if (pageAddress.isEmpty())
        pageAddress = frame->requestedUrl().toString();
    const QString address = url.toString();
    if (!isStreamUrl(pageAddress, address))
        return false;
    qCDebug(lcCapture).noquote() << "capture in mini browser:" << address;
    if (!m_miniBrowserResults.contains(address))
        m_miniBrowserResults.insert(address, parsePageInfo(pageAddress, view->title(), frame->toHtml()));
    emit urlCapturedFromMiniBrowser(address);
    return true;
}

void XUrlCapture::loginWeb()
{
    // State 0 marks a log-in under way. Non-nico editions finish at once with state 0, which
    // loginFinished treats as success, so the queue is served.
    m_loginState = 0;
    if (!isNicoEdition()) {
        loginFinished();
        return;
    }
    if (m_current) {
        m_queue.append(m_current);
        stopCurrent();
    }
    dropLoginReply();

    XPref_VideoWebSite* site = XPref_VideoWebSite::instance();
    const int nico = XPref_VideoWebSite::NICO_SITE;
    // value(0) gives an empty string when no log-in address is configured, which counts as
    // incomplete settings.
    const QString loginUrl = site->loginUrls().value(0);
    const QString user = site->userName(nico);
    const QString password = site->password(nico);
    if (loginUrl.isEmpty() || user.isEmpty() || password.isEmpty()) {
        m_loginState = LOGIN_INCOMPLETE;
        loginFinished();
        return;
    }
    // The password goes to a web address only.
    if (!RedirectPolicy::isWebUrl(QUrl(loginUrl))) {
        m_loginState = LOGIN_NOT_SENT;
        loginFinished();
        return;
    }
    // Both values are percent-encoded, so that "&", "=", "+" and non-ASCII
    // characters reach the site as typed.
    const QByteArray body = "mail=" + QUrl::toPercentEncoding(user) + "&password=" + QUrl::toPercentEncoding(password);
    QNetworkRequest request{QUrl(loginUrl)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(XDownloadTask::NoDataTimeoutMs);
    m_loginReply = NetworkAccessManager::instance()->post(request, body);
    // A null reply or one without an address counts as never sent.
    if (!m_loginReply || m_loginReply->url().isEmpty()) {
        m_loginState = LOGIN_NOT_SENT;
        loginFinished();
        return;
    }
    connect(m_loginReply, &QNetworkReply::readyRead, this, &XUrlCapture::loginReadyRead);
    connect(m_loginReply, &QNetworkReply::errorOccurred, this, &XUrlCapture::loginError);
    connect(m_loginReply, &QNetworkReply::finished, this, &XUrlCapture::loginFinished);
    connect(m_loginReply, &QNetworkReply::metaDataChanged, this, &XUrlCapture::loginMetaChanged);
    // A reply that has already failed when post returns is finished at once, without waiting for
    // its signals.
    if (m_loginReply->error() != QNetworkReply::NoError) {
        m_loginState = LOGIN_NETWORK_ERROR;
        loginFinished();
    }
}

// The member is cleared and the reply disconnected before abort, so the signals abort may emit
// cannot reach loginFinished.
void XUrlCapture::dropLoginReply()
{
    if (!m_loginReply)
        return;
    QNetworkReply* reply = m_loginReply;
    m_loginReply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void XUrlCapture::loginReadyRead()
{
    // The site answered with a page: its form came back.
    if (m_loginReply && m_loginReply->bytesAvailable() > 0)
        m_loginState = LOGIN_REJECTED;
}

void XUrlCapture::loginError()
{
    m_loginState = LOGIN_NETWORK_ERROR;
}

void XUrlCapture::loginMetaChanged()
{
}

// State 0 here means no error and no answer body were seen. A 302 whose target contains either
// marker, or whose target resolves outside the web, rejects the log-in. Any other status leaves
// state 0 and counts as success.
void XUrlCapture::loginFinished()
{
    if (m_loginReply && m_loginState == 0) {
        const int status = m_loginReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 302) {
            const QUrl targetUrl = m_loginReply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
            const QString target = targetUrl.toString();
            if (target.indexOf(QLatin1String("login_form")) > 0 || target.indexOf(QLatin1String("cant_login")) > 0)
                m_loginState = LOGIN_REJECTED;
            // The redirect is never followed; one that leaves the web is no
            // log-in the site confirmed.
            if (!RedirectPolicy::isWebUrl(m_loginReply->url().resolved(targetUrl)))
                m_loginState = LOGIN_REJECTED;
        }
    }
    dropLoginReply();
    if (m_loginState == 0) {
        showPage(LoginSuccessPage);
        m_loginState = 1;
        beginOne();
        return;
    }
    showPage(LoginFailPage);
    const int code = m_loginState;
    // Each live task is made current and connected only for the failure emission, so it alone
    // receives the code; the task is checked again after the emission because a slot may have
    // deleted it. The state keeps the failure code, so the next addTask starts a new log-in.
    while (!m_queue.isEmpty()) {
        QPointer<XDownloadTask> task = m_queue.takeFirst();
        if (!task)
            continue;
        m_current = task;
        connect(this, &XUrlCapture::urlCaptured, task.data(), &XDownloadTask::urlCaptured);
        connect(this, &XUrlCapture::failed, task.data(), &XDownloadTask::urlCaptureFailed);
        emit failed(code);
        if (task) {
            disconnect(this, &XUrlCapture::urlCaptured, task.data(), &XDownloadTask::urlCaptured);
            disconnect(this, &XUrlCapture::failed, task.data(), &XDownloadTask::urlCaptureFailed);
        }
        m_current = nullptr;
    }
    emit loginFailed(code);
}

// A failed state becomes 0 once both a user name and a password are set. The next addTask then
// loads the page without a log-in; a page that asks for one starts it from pageLoadFinished.
void XUrlCapture::loginInfoChanged()
{
    XPref_VideoWebSite* site = XPref_VideoWebSite::instance();
    const int nico = XPref_VideoWebSite::NICO_SITE;
    if (m_loginState < 0 && !site->userName(nico).isEmpty() && !site->password(nico).isEmpty())
        m_loginState = 0;
}

// The HTML is read as Latin-1 and has no base address. Showing the idle page also stops the page
// that was playing.
void XUrlCapture::showPage(const char* html)
{
    if (m_webView)
        m_webView->setHtml(QString::fromLatin1(html), QUrl());
}

// Fixes both dimensions of the view: 0 keeps the player from starting, 1 lets it play.
void XUrlCapture::shrinkView(int size)
{
    if (!m_webView)
        return;
    m_webView->setMinimumSize(size, size);
    m_webView->setMaximumSize(size, size);
}
