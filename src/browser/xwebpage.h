#ifndef TAVRIO_XWEBPAGE_H
#define TAVRIO_XWEBPAGE_H

#include <QUrl>
#include <QWebPage>

class ErrorPageHandler;
class QNetworkReply;

// The page of the feed view and of the hidden capture view (XWebView). Its
// requests go through the program's main NetworkAccessManager, where the URL
// capture sees them. Like the mini browser's page, it keeps new windows inside
// itself, shortens the user agent, opens links clicked with the Control key or
// the middle button in its own view, and replaces a failed page with an error
// page.
class XWebPage : public QWebPage
{
    Q_OBJECT
public:
    explicit XWebPage(QObject* parent = nullptr);
    ~XWebPage() override;

    // The buttons and modifiers of the last mouse press in the view.
    void setMousePress(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    Qt::MouseButtons pressedButtons() const { return m_pressedButtons; }
    Qt::KeyboardModifiers keyboardModifiers() const { return m_keyboardModifiers; }

    bool openInNewTab() const { return m_openInNewTab; }
    void setOpenInNewTab(bool open) { m_openInNewTab = open; }

    // Address of the last navigation of the main frame.
    QUrl lastLoadingUrl() const { return m_loadingUrl; }

    // True when the main frame's current document came with an error answer
    // (it is being replaced by the error page).
    bool mainFrameFailed() const;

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

#endif // TAVRIO_XWEBPAGE_H
