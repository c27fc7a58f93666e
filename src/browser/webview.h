#ifndef TAVRIO_WEBVIEW_H
#define TAVRIO_WEBVIEW_H

#include <QIcon>
#include <QNetworkRequest>
#include <QUrl>
#include <QWebView>

class QWebHitTestResult;
class WebPage;

// The mini browser's web view. Its menu offers "Download Video" for the
// addresses the intake takes: links to video pages of supported sites, and
// with "Find videos on any site" on, links of any site and, elsewhere on a
// page that shows a video, the page. Such requests go up as
// on_download_video().
// Control + wheel zooms the text; the extra mouse buttons go back and
// forward.
class WebView : public QWebView
{
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    WebPage* webPage() const { return m_page; }

    // Loads `url`, remembering it as the address to show until the page has
    // one of its own.
    void loadUrl(const QUrl& url);
    // The page's address, or the address last given to loadUrl() while the
    // page has none yet.
    QUrl url() const;

    int progress() const { return m_progress; }
    QString statusBarText() const { return m_statusBarText; }

    // The page icon for `url`: the engine's icon, or the site icon.
    static QIcon iconForUrl(const QUrl& url);

signals:
    void on_download_video(const QString& url);

public slots:
    void setProgress(int progress);
    void loadFinished();
    void setStatusBarText(const QString& string);
    void downloadRequested(const QNetworkRequest& request);
    void openLinkInNewTab();
    void downloadAllVideos();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString videoUnder(const QWebHitTestResult& hit) const;

    QUrl m_initialUrl;
    int m_progress = 0;
    WebPage* m_page = nullptr;
    QString m_statusBarText;
};

#endif // TAVRIO_WEBVIEW_H
