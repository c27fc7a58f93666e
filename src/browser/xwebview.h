#ifndef TAVRIO_XWEBVIEW_H
#define TAVRIO_XWEBVIEW_H

#include <QNetworkRequest>
#include <QWebView>

class XWebPage;

// The web view of the feed dialog and the hidden capture view. Its page goes
// through the main NetworkAccessManager; every finished load is announced with
// pageLoadFinished(), which the URL capture follows for the view it captures
// with. Control + wheel zooms the text; a middle click on empty space loads
// the address held in the selection clipboard.
class XWebView : public QWebView
{
    Q_OBJECT
public:
    explicit XWebView(QWidget* parent = nullptr);
    ~XWebView() override;

    XWebPage* webPage() const { return m_page; }

    int progress() const { return m_progress; }
    QString statusBarText() const { return m_statusBarText; }

signals:
    // A load of this view's page ended (after the load bookkeeping).
    void pageLoadFinished(bool ok);

public slots:
    void setProgress(int progress);
    void loadFinished(bool ok);
    void setStatusBarText(const QString& string);
    void downloadRequested(const QNetworkRequest& request);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    XWebPage* m_page = nullptr;
    QString m_statusBarText;
    int m_progress = 0;
};

#endif // TAVRIO_XWEBVIEW_H
