#ifndef XURLCAPTURE_H
#define XURLCAPTURE_H

#include "pageinfo.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkReply;
class QWebView;
class QWidget;
class XDownloadTask;

// Turns the address of a video page into the address of its stream. The page
// is loaded in a hidden web view; every request the page makes passes the
// main network access manager, and the first one that the site's stream rule
// accepts is the stream. Tasks are served one at a time from a queue; title,
// duration and thumbnail are read from the loaded page. Streams that pages of
// the mini browser request are remembered with their page information, and in
// the Niconico edition the site is logged in before capturing.
//
// With the preference "Find videos on any site" on, a page outside the
// catalogue gives its video from its markup (<video>, og:video), from a
// request for a media file or a manifest, or from an answer of such a type
// (AnySiteCapture); a direct media address needs no page at all.
//
// A stream address is handed to the task that was current when it was found,
// and to no other: removing that task, or any other end of its capture, drops
// the pending hand-over together with the address.
class XUrlCapture : public QObject
{
    Q_OBJECT
public:
    static XUrlCapture* instance();

    // Log-in state codes, also delivered to the tasks as their result.
    enum LOGIN_STATE {
        LOGIN_INCOMPLETE = -1995,
        LOGIN_NOT_SENT = -1996,
        LOGIN_NETWORK_ERROR = -1997,
        LOGIN_REJECTED = -1998
    };
    // Capture failure codes.
    enum FAIL_CODE { CAPTURE_TIMED_OUT = -1999, PAGE_LOAD_FAILED = -2000 };

    static constexpr int CaptureTimeOutMs = 120000;
    static constexpr int ReloadTimeOutMs = 180000;
    static constexpr int HandOverMs = 2000;

    void setWebView(QWebView* view);
    // The mini browser whose web view is watched; a null argument is ignored.
    void setMiniBrowser(QWidget* browser);
    bool addTask(XDownloadTask* task);
    void removeTask(XDownloadTask* task);
    int loginState() const { return m_loginState; }
    void dropLoginReply();

    // Stream detection for the hidden view; always false (the request goes on).
    bool checkRequest(const QUrl& url);
    // Stream detection for the mini browser; true when `url` is the stream of
    // the page it shows.
    bool checkMiniBrowserRequest(const QUrl& url);
    void pageLoadFinished(bool ok);

    // The task being captured, null when idle; the stream found for it.
    XDownloadTask* currentTask() const { return m_current; }
    QString capturedUrl() const { return m_capturedUrl; }
    int queuedCount() const { return m_queue.size(); }
    int failCode() const { return m_failCode; }
    QMap<QString, PageInfo> miniBrowserResults() const { return m_miniBrowserResults; }

    // Shorter time-outs and hand-over for tests; the product keeps the
    // constants above.
    void setIntervalsForTest(int captureMs, int reloadMs, int handOverMs);

signals:
    void urlCapturedFromMiniBrowser(const QString& videoUrl);
    void urlCaptured(const QString& videoUrl);
    void thumbnailCaptured(const QString& imageUrl);
    void failed(int errorCode);
    void loginFailed(int errorCode);

public slots:
    void loginWeb();
    void beginOne();
    void stopCurrent();

private slots:
    void scrollWebView();
    void captureTimeOut();
    void loginReadyRead();
    void loginError();
    void loginMetaChanged();
    void loginFinished();
    void loginInfoChanged();
    void onCaptured();
    void onNotifyDownload();
    void checkReply(QNetworkReply* reply);

private:
    XUrlCapture();

    void connectTask(XDownloadTask* task);
    // The stream of the current task was found: read the page and hand it over.
    void takeStream(const QString& address);
    void disconnectTask(XDownloadTask* task);
    void showPage(const char* html);
    void shrinkView(int size);
    QWebView* miniBrowserView() const;
    static bool pageAsksForLogin(const QString& html);

    QPointer<QWebView> m_webView;
    QPointer<QWidget> m_miniBrowser;
    QString m_pageUrl;
    QString m_capturedUrl;
    QList<QPointer<XDownloadTask>> m_queue;
    QPointer<XDownloadTask> m_current;
    int m_retried = 0;
    bool m_captured = false;
    QTimer m_timer;
    // The queued hand-over steps of the current capture: found -> idle page,
    // then the 2000 ms pause before the task gets its stream.
    QTimer m_capturedTimer;
    QTimer m_handOverTimer;
    int m_failCode = 0;
    int m_loginState = 1;
    QPointer<QNetworkReply> m_loginReply;
    QMap<QString, PageInfo> m_miniBrowserResults;
    int m_captureMs = CaptureTimeOutMs;
    int m_reloadMs = ReloadTimeOutMs;
    int m_handOverMs = HandOverMs;
};

#endif // XURLCAPTURE_H
