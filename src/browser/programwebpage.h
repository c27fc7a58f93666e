#ifndef TAVRIO_PROGRAMWEBPAGE_H
#define TAVRIO_PROGRAMWEBPAGE_H

#include <QUrl>
#include <QWebPage>

#include <functional>

class ErrorPageHandler;
class QNetworkReply;

// What both page classes of the program share (WebPage for the mini browser,
// XWebPage for the feed and capture views): new windows stay inside the
// page, the user agent is shortened, links clicked with the Control key or
// the middle button open in the page's own view, and a failed page is
// replaced with an error page.
class ProgramWebPage : public QWebPage
{
    Q_OBJECT
public:
    ~ProgramWebPage() override;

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
    // `errorTitle` gives the translated title format of the error page
    // ("%1": the address), in the translation context of the page class.
    ProgramWebPage(QObject* parent, std::function<QString()> errorTitle);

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

#endif // TAVRIO_PROGRAMWEBPAGE_H
