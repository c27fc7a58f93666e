#ifndef TAVRIO_WEBPAGE_H
#define TAVRIO_WEBPAGE_H

#include <QUrl>
#include <QWebPage>

class ErrorPageHandler;
class QNetworkReply;

// The page of the mini browser's view (WebView). It keeps new windows inside
// itself, shortens the user agent, opens links clicked with the Control key or
// the middle button in its own view, and replaces a failed page with an error
// page. Its network access manager is given by the mini browser.
class WebPage : public QWebPage
{
    Q_OBJECT
public:
    explicit WebPage(QObject* parent = nullptr);
    ~WebPage() override;

    // The buttons and modifiers of the last mouse press in the view.
    void setMousePress(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    Qt::MouseButtons pressedButtons() const { return m_pressedButtons; }
    Qt::KeyboardModifiers keyboardModifiers() const { return m_keyboardModifiers; }

    bool openInNewTab() const { return m_openInNewTab; }
    void setOpenInNewTab(bool open) { m_openInNewTab = open; }

    // Address of the last navigation of the main frame.
    QUrl lastLoadingUrl() const { return m_loadingUrl; }

signals:
    void loadingUrl(const QUrl& url);

public slots:
    void handleUnsupportedContent(QNetworkReply* reply);

protected:
    QString userAgentForUrl(const QUrl& url) const override;
    QWebPage* createWindow(QWebPage::WebWindowType type) override;
    bool acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type) override;

private:
    Qt::KeyboardModifiers m_keyboardModifiers = Qt::NoModifier;
    Qt::MouseButtons m_pressedButtons = Qt::NoButton;
    bool m_openInNewTab = false;
    QUrl m_loadingUrl;
    ErrorPageHandler* m_errorPages = nullptr;
};

#endif // TAVRIO_WEBPAGE_H
