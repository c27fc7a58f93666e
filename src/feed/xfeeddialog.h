#ifndef TAVRIO_XFEEDDIALOG_H
#define TAVRIO_XFEEDDIALOG_H

#include "wfdialog.h"

#include <QString>
#include <QStringList>

class MenuToolbar;
class QAction;
class QFrame;
class QMenu;
class SearchBar;
class WfSkin;
class XJsTaskItem;
class XJsTasksManager;
class XWebView;

// The feed browser: the video service's standard feeds and a video search,
// drawn by the program's own pages (html/feed.html, or feed_<skin>.html for
// another skin) in a web view. The dialog builds the page address, publishes
// "tasksManager" and "taskItem" to the page while it shows one of those
// pages (never to a page from elsewhere), and carries the category bar, the
// search bar and a menu with Play, Download and Download All. Downloads leave
// through the bridge's createTask.
class XFeedDialog : public WfDialog
{
    Q_OBJECT
public:
    explicit XFeedDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XFeedDialog() override;

    XWebView* webView() const { return feedWebView; }
    MenuToolbar* menuToolbar() const { return menuToolbar_; }
    SearchBar* searchBar() const { return searchBar_; }
    QMenu* feedContextMenu() const { return contextMenu; }
    QAction* playAction() const { return actionPlayFeedVideo; }
    QAction* downloadAction() const { return actionDownloadFeedVideo; }
    QAction* downloadAllAction() const { return actionDownloadAll; }
    XJsTaskItem* jsTaskItem() const { return taskItem; }
    QString currentFeed() const { return currentFeedId; }
    QString searchWords() const { return searchText; }
    QString selectedId() const { return selectedTaskId; }
    QString selectedAddress() const { return selectedHref; }
    QStringList feeds() const { return feedIds; }
    // The address the page was last loaded from.
    QString pageAddress() const { return m_pageAddress; }
    // True when url is one of the program's own pages in its html folder;
    // only those pages get the script objects.
    static bool isOwnPage(const QUrl& url);

signals:
    void feedDialogHide(bool hide);
    void skinChanged(QString path);
    void languageChanged(QString lang);

public slots:
    void show(bool isShow);
    void show();
    void initJsObject();
    void skinAboutToChanged(WfSkin* skin);
    void onSkinChanged(WfSkin* skin);
    void proxyChange();
    void onContextMenu_play(bool checked = false);
    void onContextMenu_download(bool checked = false);
    void onContextMenu_downloadAll(bool checked = false);
    void onFeedListReset(int count);
    void onSelectFeed(QString id, QString href);
    void onFeedChoosed(int index);
    void onFeedFlush();
    void onDownloadAll();
    void onFeedSearch(QString str);

protected:
    void retranslate() override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setupForm();
    void loadFeedPage(bool force);
    void applyFonts();
    void setSearchTexts();
    static QString skinName(WfSkin* skin);
    static QString languageName();

    XJsTaskItem* taskItem = nullptr;
    XJsTasksManager* tasksManager = nullptr;
    // Form.
    QFrame* frmDialogBackground = nullptr;
    SearchBar* searchBar_ = nullptr;
    QFrame* webFrameWrap = nullptr;
    XWebView* feedWebView = nullptr;
    MenuToolbar* menuToolbar_ = nullptr;
    QAction* actionPlayFeedVideo = nullptr;
    QAction* actionDownloadFeedVideo = nullptr;
    QAction* actionDownloadAll = nullptr;

    QMenu* contextMenu = nullptr;
    QString selectedTaskId;
    QString selectedHref;
    QString themeName;
    QStringList feedIds;
    QString currentFeedId;
    QString searchText;
    QString m_pageAddress;
};

#endif // TAVRIO_XFEEDDIALOG_H
