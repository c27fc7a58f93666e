#ifndef TAVRIO_ERRORPAGEHANDLER_H
#define TAVRIO_ERRORPAGEHANDLER_H

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QWebFrame;
class QWebPage;

// Puts the error page in place of a document that failed to load in a page or
// one of its frames.
//
// The page tells it each navigation it lets through. The handler then watches
// the page's network access manager: when the answer for one of those
// documents ends in an error (a network failure, or an HTTP error status whose
// body the engine would show as if it were the page), the error page replaces
// it, unless the frame has navigated elsewhere meanwhile. Aborted loads are
// left alone. Contents the engine cannot show reach handleReply() directly.
class ErrorPageHandler : public QObject
{
    Q_OBJECT
public:
    // `titleFormat` gives the translated title, with %1 for the address.
    ErrorPageHandler(QWebPage* page, std::function<QString()> titleFormat);

    // A navigation of `frame` to `url` that the page accepted.
    void noteNavigation(QWebFrame* frame, const QUrl& url);

    // Shows the error page for `reply` at once when it failed.
    void handleReply(QNetworkReply* reply);

    // True when the answer for the main frame's current document was an
    // error, until the next navigation of the main frame.
    bool mainFrameFailed() const { return m_mainFrameFailed; }

    // Stops following the page's network access manager (the page is going).
    void stopWatching();

private slots:
    void onReplyFinished(QNetworkReply* reply);

private:
    void watch(QNetworkAccessManager* manager);
    void show(const QUrl& url, const QString& errorString);

    QWebPage* m_page;
    std::function<QString()> m_titleFormat;
    QPointer<QNetworkAccessManager> m_manager;
    QSet<QUrl> m_documents;   // addresses of the documents of the current page
    QUrl m_mainUrl;           // the main frame's last navigation
    quint64 m_navigations = 0;
    bool m_mainFrameFailed = false;
    bool m_stopped = false;
};

#endif // TAVRIO_ERRORPAGEHANDLER_H
