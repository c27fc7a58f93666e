#ifndef TAVRIO_MINIWEBBROWSER_H
#define TAVRIO_MINIWEBBROWSER_H

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

class BrowserToolBar;
class HistoryManager;
class QAction;
class QCompleter;
class QFrame;
class QMenu;
class ToolbarFavorite;
class WebActionMapper;
class WebView;
class WfBrowserStatusBar;
class WfSkin;
class urlLineEdit;

// The mini browser: a navigation tool bar (back and forward with their
// history menus, stop, refresh, Download, home, the address field and, in the
// online edition, the favourite sites) above a web view whose page goes
// through the mini browser's own network access manager.
//
// The URL capture watches that manager's requests; when it recognises the
// stream of the page shown it calls setCapturedUrl(), which enables Download.
// Download then asks for the captured stream (on_download_urlCaptured) or,
// without one, for the page (on_download_url). Every address change forgets
// the captured stream.
class MiniWebBrowser : public QWidget
{
    Q_OBJECT
public:
    explicit MiniWebBrowser(QWidget* parent = nullptr);
    ~MiniWebBrowser() override;

    WebView* webView() const { return m_webView; }
    urlLineEdit* urlEdit() const { return m_urlEdit; }
    BrowserToolBar* toolBar() const { return m_toolbar; }
    ToolbarFavorite* favorites() const { return m_favorites; }
    WfBrowserStatusBar* statusBar() const { return m_statusBar; }
    QCompleter* completer() const { return m_completer; }
    HistoryManager* historyManager() const { return m_historyManager; }

    QAction* backAction() const { return m_backAction; }
    QAction* forwardAction() const { return m_forwardAction; }
    QAction* stopAction() const { return m_stopAction; }
    QAction* reloadAction() const { return m_reloadAction; }
    QAction* downloadAction() const { return m_downloadAction; }
    QAction* homeAction() const { return m_homeAction; }
    QMenu* backMenu() const { return m_backMenu; }
    QMenu* forwardMenu() const { return m_forwardMenu; }

    // The stream captured for the page shown; empty when none was.
    QString capturedUrl() const { return m_capturedUrl; }
    // Remembers the stream captured for the page shown and enables Download.
    void setCapturedUrl(const QString& url);

    // The page the home button loads: the local start page in the online
    // edition, otherwise the site of the current favourite entry.
    QUrl homePageUrl() const;
    // True in the edition that serves every site (its code contains
    // "online", in any case).
    static bool isOnlineEdition();
    // Turns typed text into the address to load: a text that begins with a
    // scheme ("https://...", "file:///...") keeps it, any other text gets
    // "http://" in front.
    static QUrl addressFromTypedText(const QString& text);

signals:
    void on_download_urlCaptured(const QString& url);
    void on_download_url(const QString& url);

public slots:
    void lineEditReturnPressed();
    void slotAboutToShowBackMenu();
    void slotAboutToShowForwardMenu();
    void slotOpenActionUrl(QAction* action);
    void slotGoHomePage();
    void slotUrlChanged(const QUrl& url);
    void slotCaptureSwitch();
    void slotDownloadUrl(const QString& url);
    void slotDownloadButtonClicked();
    void favoriteSelected(int index);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void loadSkinImages();

private:
    void setupWebView();
    void setupDataFolder();
    void setupActions();
    void setupCompletion();
    void setupMappers();
    void setupFavorites();
    void setupStatusBar();
    void retranslateUi();
    QAction* addToolAction(QAction* action, const char* buttonName);

    QFrame* m_toolbarWrapFrame = nullptr;
    BrowserToolBar* m_toolbar = nullptr;
    ToolbarFavorite* m_favorites = nullptr;
    WfBrowserStatusBar* m_statusBar = nullptr;
    QAction* m_stopAction = nullptr;
    QAction* m_reloadAction = nullptr;
    QAction* m_downloadAction = nullptr;
    QAction* m_homeAction = nullptr;
    QAction* m_backAction = nullptr;
    QAction* m_forwardAction = nullptr;
    QMenu* m_backMenu = nullptr;
    QMenu* m_forwardMenu = nullptr;
    WebView* m_webView = nullptr;
    urlLineEdit* m_urlEdit = nullptr;
    QCompleter* m_completer = nullptr;
    HistoryManager* m_historyManager = nullptr;
    QList<WebActionMapper*> m_mappers;
    QString m_capturedUrl;
};

#endif // TAVRIO_MINIWEBBROWSER_H
