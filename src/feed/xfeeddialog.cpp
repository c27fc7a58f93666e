/*
 * Hosts a local HTML feed page in a web view between a search bar and a category bar. loadFeedPage
 * builds the page's address from the skin, the language and either the chosen feed or the search
 * text, and reloads whenever any of these changes. The page's scripts get the task item and the
 * process-wide tasks manager only while the frame shows one of the program's own pages. The
 * manager reports the selected video and the list size back, which enables the context menu's play
 * and download actions. Proxy settings are applied to the view's network access whenever they
 * change and before each load.
 */
#include "xfeeddialog.h"

#include "feedlogging.h"
#include "menutoolbar.h"
#include "searchbar.h"
#include "xjstaskitem.h"
#include "xjstasksmanager.h"
#include "xpref_network.h"
#include "xwebpage.h"
#include "xwebview.h"

#include "wf.h"
#include "wfapplication.h"
#include "wflangitemmodel.h"
#include "wfskin.h"
#include "wfskinitemmodel.h"
#include "wfwidgethelper.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebSettings>

namespace {

// Matched to FeedTexts and to the category buttons by index: button i loads the feed FeedIds[i],
// sent as "type=" in the page address.
const char* const FeedIds[] = {"most_recent",       "most_viewed",     "top_rated",
                               "recently_featured", "watch_on_mobile", "most_discussed",
                               "top_favorites",     "most_linked",     "most_responded"};

// Only marked for translation here; each use translates them under the same "web_feed_tabPage"
// context.
const char* const FeedTexts[] = {
    QT_TRANSLATE_NOOP("web_feed_tabPage", "Recent Videos"),
    QT_TRANSLATE_NOOP("web_feed_tabPage", "Most Viewed"),
    QT_TRANSLATE_NOOP("web_feed_tabPage", "Top Rated"),
    QT_TRANSLATE_NOOP("web_feed_tabPage", "Rising Videos"),
    QT_TRANSLATE_NOOP("web_feed_tabPage", "Watch on Mobile"),
    QT_TRANSLATE_NOOP("web_feed_tabPage", "Most Discussed"),
    QT_TRANSLATE_NOOP("web_feed_tabPage", "Top Favorited"),
    QT_TRANSLATE_NOOP("web_feed_tabPage", "Spotlight Videos"),
    QT_TRANSLATE_NOOP("web_feed_tabPage", "Most Responded"),
};
// Counted from FeedIds; FeedTexts has to hold the same number of entries.
const int FeedCount = int(sizeof(FeedIds) / sizeof(FeedIds[0]));

// Used when there is no skin or the skin gives no usable size.
const int DefaultFontSize = 12;

// The folder of the program's own pages; isOwnPage accepts only files beneath it.
QString htmlDir()
{
    return Wf::appDirPath() + QStringLiteral("/html");
}

} // namespace

XFeedDialog::XFeedDialog(QWidget* parent, Qt::WindowFlags flags)
    : WfDialog(parent, flags)
{
    setupForm();
    feedWebView->setAcceptDrops(false);
    setMouseTracking(true);
    setSizeGripEnabled(true);
    widgetHelper()->setAllWindowTitle(tr("YouTube Video Browser"));

    // The task item belongs to the dialog, while the tasks manager is one instance shared by the
    // whole process.
    taskItem = new XJsTaskItem(this);
    tasksManager = XJsTasksManager::instance();

    feedWebView->installEventFilter(this);
    QWebSettings* settings = feedWebView->settings();
    settings->setAttribute(QWebSettings::AutoLoadImages, true);
    // The local pages read the feed service with a request of their own
    // (JSON, never a remote script running inside the page).
    settings->setAttribute(QWebSettings::LocalContentCanAccessRemoteUrls, true);

    // The signal comes with each new document before its scripts run, so the objects are offered
    // again for every page.
    connect(feedWebView->page()->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this,
            &XFeedDialog::initJsObject);
    if (WfApplication* app = WfApplication::instance()) {
        connect(app->skinModel(), &WfSkinItemModel::skinAboutToChange, this, &XFeedDialog::skinAboutToChanged);
        connect(app->skinModel(), &WfSkinItemModel::skinChanged, this, &XFeedDialog::onSkinChanged);
    }
    connect(this, &XFeedDialog::languageChanged, tasksManager, &XJsTasksManager::languageChanged);
    connect(XPref_Network::instance(), &XPref_Network::dataChanged, this, &XFeedDialog::proxyChange);

    contextMenu = new QMenu(this);
    contextMenu->addAction(actionPlayFeedVideo);
    contextMenu->addSeparator();
    contextMenu->addAction(actionDownloadFeedVideo);
    contextMenu->addAction(actionDownloadAll);
    // The view shows its own actions on right-click; they are the context menu's actions,
    // including the separator, so that menu is never popped up itself.
    feedWebView->setContextMenuPolicy(Qt::ActionsContextMenu);
    feedWebView->addActions(contextMenu->actions());
    connect(actionPlayFeedVideo, &QAction::triggered, this, &XFeedDialog::onContextMenu_play);
    connect(actionDownloadFeedVideo, &QAction::triggered, this, &XFeedDialog::onContextMenu_download);
    connect(actionDownloadAll, &QAction::triggered, this, &XFeedDialog::onContextMenu_downloadAll);
    connect(tasksManager, &XJsTasksManager::feedSelected, this, &XFeedDialog::onSelectFeed);
    connect(tasksManager, &XJsTasksManager::feedListReset, this, &XFeedDialog::onFeedListReset);
    // Nothing is selected before the page reports a video.
    onSelectFeed(QString(), QString());

    // Buttons are added in FeedIds order, so a button index is also an index into feedIds.
    for (int i = 0; i < FeedCount; ++i) {
        feedIds << QLatin1String(FeedIds[i]);
        menuToolbar_->addButton(QCoreApplication::translate("web_feed_tabPage", FeedTexts[i]));
    }
    connect(menuToolbar_, &MenuToolbar::buttonClicked, this, &XFeedDialog::onFeedChoosed);
    // Without a feed chosen yet, the first one is loaded.
    currentFeedId = feedIds.first();
    setSearchTexts();
    connect(searchBar_, &SearchBar::flush, this, &XFeedDialog::onFeedFlush);
    connect(searchBar_, &SearchBar::downloadAll, this, &XFeedDialog::onDownloadAll);
    connect(searchBar_, &SearchBar::search, this, &XFeedDialog::onFeedSearch);
}

XFeedDialog::~XFeedDialog()
{
    // The page's script connections to the process-wide bridge would outlive
    // its document; the page lets go of them when asked (and on unload).
    feedWebView->stop();
    // The script checks each step, so a page without feedPage or detach raises no error.
    feedWebView->page()->mainFrame()->evaluateJavaScript(
        QStringLiteral("window.feedPage && window.feedPage.detach && window.feedPage.detach();"));
}

void XFeedDialog::setupForm()
{
    setObjectName(QStringLiteral("XFeedDialog"));
    resize(360, 473);
    setMinimumSize(380, 400);
    auto* horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    frmDialogBackground = new QFrame(this);
    frmDialogBackground->setObjectName(QStringLiteral("frmDialogBackground"));
    auto* verticalLayout = new QVBoxLayout(frmDialogBackground);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    searchBar_ = new SearchBar(frmDialogBackground);
    searchBar_->setObjectName(QStringLiteral("searchBar"));
    searchBar_->setFixedHeight(40);
    verticalLayout->addWidget(searchBar_);
    webFrameWrap = new QFrame(frmDialogBackground);
    webFrameWrap->setObjectName(QStringLiteral("webFrameWrap"));
    auto* verticalLayout_2 = new QVBoxLayout(webFrameWrap);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    feedWebView = new XWebView(webFrameWrap);
    feedWebView->setObjectName(QStringLiteral("feedWebView"));
    verticalLayout_2->addWidget(feedWebView);
    verticalLayout->addWidget(webFrameWrap);
    menuToolbar_ = new MenuToolbar(frmDialogBackground);
    menuToolbar_->setObjectName(QStringLiteral("menuToolbar"));
    menuToolbar_->setFixedHeight(40);
    verticalLayout->addWidget(menuToolbar_);
    horizontalLayout->addWidget(frmDialogBackground);

    actionPlayFeedVideo = new QAction(this);
    actionPlayFeedVideo->setObjectName(QStringLiteral("actionPlayFeedVideo"));
    actionDownloadFeedVideo = new QAction(this);
    actionDownloadFeedVideo->setObjectName(QStringLiteral("actionDownloadFeedVideo"));
    actionDownloadAll = new QAction(this);
    actionDownloadAll->setObjectName(QStringLiteral("actionDownloadAll"));
    actionPlayFeedVideo->setText(tr("Play"));
    actionPlayFeedVideo->setToolTip(tr("Play Video"));
    actionDownloadFeedVideo->setText(tr("Download"));
    actionDownloadFeedVideo->setToolTip(tr("Download Video"));
    actionDownloadAll->setText(tr("Download All"));
    actionDownloadAll->setToolTip(tr("Download All Videos"));
}

void XFeedDialog::setSearchTexts()
{
    searchBar_->setTexts({QCoreApplication::translate("web_feed_headPage", "Refresh"),
                          QCoreApplication::translate("web_feed_headPage", "Download All"),
                          QCoreApplication::translate("web_feed_headPage", "Search")},
                         {QCoreApplication::translate("web_feed_headPage", "Refresh"),
                          QCoreApplication::translate("web_feed_headPage", "Download All Videos")});
}

QString XFeedDialog::skinName(WfSkin* skin)
{
    // No skin counts as "native", which selects feed.html.
    if (!skin)
        return QStringLiteral("native");
    return skin->dir().dirName();
}

QString XFeedDialog::languageName()
{
    WfApplication* app = WfApplication::instance();
    // Without an application object the page is asked for in "en".
    return app ? app->langModel()->currentLangName() : QStringLiteral("en");
}

bool XFeedDialog::isOwnPage(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    // Canonical paths resolve links and ".." parts; a path that does not exist gives an empty
    // string and is refused.
    const QString root = QFileInfo(htmlDir()).canonicalFilePath();
    const QString page = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (root.isEmpty() || page.isEmpty())
        return false;
    // The added "/" keeps a sibling folder out: with root "/opt/app/html",
    // "/opt/app/html_old/x.html" does not match.
    return page.startsWith(root + QLatin1Char('/'));
}

void XFeedDialog::loadFeedPage(bool force)
{
    const QString lang = languageName();
    const QString skin = skinName(WfSkin::current());
    // Without force the page is loaded again only when the skin changed.
    if (skin == themeName && !force)
        return;
    themeName = skin;
    // An absolute Linux path brings its own leading "/" after "file://".
    QString appDir = Wf::appDirPath();
    if (appDir.startsWith(QLatin1Char('/')))
        appDir.remove(0, 1);
    QString address = QStringLiteral("file:///") + appDir;
    address += skin == QLatin1String("native") ? QStringLiteral("/html/feed.html?")
                                               : QStringLiteral("/html/feed_") + skin + QStringLiteral(".html?");
    address += currentFeedId.isEmpty() ? QStringLiteral("flag=2&search=") + searchText
                                       : QStringLiteral("type=") + currentFeedId;
    address += QStringLiteral("&start-index=1");
    address += QStringLiteral("&region=") + lang + QStringLiteral("&theme=") + skin;
    qCDebug(lcFeed) << "loadHtml:" << address;
    // Kept as a sign that a page has been asked for, and as the address the load should reach.
    m_pageAddress = address;
    // Proxy and fonts are set before the load so that the new page uses them.
    proxyChange();
    applyFonts();
    // Tolerant mode accepts the mix of encoded search text and plain characters in the address.
    feedWebView->load(QUrl::fromEncoded(address.toUtf8(), QUrl::TolerantMode));
}

void XFeedDialog::applyFonts()
{
    WfSkin* skin = WfSkin::current();
    QWebSettings* settings = feedWebView->settings();
    int size = DefaultFontSize;
    if (skin) {
        const QString family = skin->currentFontFamily();
        for (QWebSettings::FontFamily which :
             {QWebSettings::StandardFont, QWebSettings::FixedFont, QWebSettings::SerifFont,
              QWebSettings::SansSerifFont, QWebSettings::CursiveFont, QWebSettings::FantasyFont}) {
            settings->setFontFamily(which, family);
        }
        // The second entry is the size: " 14px" becomes 14, while text that is not a number, or a
        // value of 0 or less, keeps 12.
        const QStringList sizes = skin->fontSizeSubLevel(skin->fontSizeLevel());
        if (sizes.size() >= 2) {
            QString text = sizes.at(1).trimmed();
            text.remove(QStringLiteral("px"));
            bool ok = false;
            const int value = text.toInt(&ok, 10);
            if (ok && value > 0)
                size = value;
        }
    }
    settings->setFontSize(QWebSettings::DefaultFontSize, size);
}

void XFeedDialog::proxyChange()
{
    // A page without a network access manager gets no proxy.
    if (QNetworkAccessManager* manager = feedWebView->page()->networkAccessManager())
        XPref_Network::instance()->applyProxy(manager);
}

void XFeedDialog::show(bool isShow)
{
    const QString current = feedWebView->url().toString();
    // The page is loaded on the first show only; later shows keep whatever page is displayed.
    if (current.isEmpty() || current.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0)
        loadFeedPage(true);
    if (isShow) {
        // A minimized dialog is restored and brought forward before showing.
        if (isMinimized()) {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            activateWindow();
        }
        WfDialog::show();
    } else {
        hide();
    }
}

// Routes the plain show() through show(true), so the first show also loads the page.
void XFeedDialog::show()
{
    show(true);
}

void XFeedDialog::initJsObject()
{
    QWebPage* page = feedWebView->page();
    if (!page || !page->mainFrame())
        return;
    QWebFrame* frame = page->mainFrame();
    // Only the program's own pages may create tasks or open addresses; a
    // page reached from them (a link, a redirect) gets neither object.
    if (!isOwnPage(frame->url()) || !isOwnPage(frame->requestedUrl())) {
        qCDebug(lcFeed) << "no script objects for" << frame->url();
        return;
    }
    frame->addToJavaScriptWindowObject(QStringLiteral("taskItem"), taskItem);
    frame->addToJavaScriptWindowObject(QStringLiteral("tasksManager"), tasksManager);
}

void XFeedDialog::skinAboutToChanged(WfSkin* skin)
{
    Q_UNUSED(skin)
}

void XFeedDialog::onSkinChanged(WfSkin* skin)
{
    if (!skin)
        return;
    emit skinChanged(skin->dir().dirName());
    // The page is reloaded in the new skin's file, and both bars update their styles and geometry.
    loadFeedPage(true);
    menuToolbar_->restyle();
    searchBar_->relayout();
}

void XFeedDialog::onContextMenu_play(bool)
{
    // Without a selected video the action does nothing.
    if (!selectedHref.isEmpty())
        tasksManager->openUrl(selectedHref);
}

void XFeedDialog::onContextMenu_download(bool)
{
    if (!selectedHref.isEmpty())
        tasksManager->createTasks(QStringList{selectedHref});
}

void XFeedDialog::onContextMenu_downloadAll(bool)
{
    // The dialog creates no tasks itself; it only raises the manager's download-all signal.
    emit tasksManager->notifyDownloadAll();
}

void XFeedDialog::onFeedListReset(int count)
{
    // Download All is enabled only while the list holds at least one video.
    actionDownloadAll->setEnabled(count >= 1);
}

void XFeedDialog::onSelectFeed(QString id, QString href)
{
    selectedTaskId = id;
    selectedHref = href;
    actionPlayFeedVideo->setEnabled(!href.isEmpty());
    // Download is enabled only for a selected video that comes with no task id.
    actionDownloadFeedVideo->setEnabled(!href.isEmpty() && id.isEmpty());
}

void XFeedDialog::onFeedChoosed(int index)
{
    // An index outside the feed list is ignored.
    if (index < 0 || index >= feedIds.size())
        return;
    currentFeedId = feedIds.at(index);
    // Choosing a feed ends any search and starts the list again at its first entry.
    searchText.clear();
    tasksManager->setFeedStartIndex(1);
    loadFeedPage(true);
}

void XFeedDialog::onFeedFlush()
{
    loadFeedPage(true);
}

void XFeedDialog::onDownloadAll()
{
    emit tasksManager->notifyDownloadAll();
}

void XFeedDialog::onFeedSearch(QString str)
{
    // The empty feed id makes loadFeedPage build a search address, and no category stays
    // highlighted.
    currentFeedId.clear();
    menuToolbar_->clearSelection();
    // Percent-encoded for the address: "cats & dogs" becomes "cats%20%26%20dogs".
    searchText = QString::fromLatin1(QUrl::toPercentEncoding(str));
    qCDebug(lcFeed) << "str=" << str << ", encoded: " << searchText;
    tasksManager->setFeedStartIndex(1);
    loadFeedPage(true);
}

void XFeedDialog::retranslate()
{
    actionPlayFeedVideo->setText(tr("Play"));
    actionPlayFeedVideo->setToolTip(tr("Play Video"));
    actionDownloadFeedVideo->setText(tr("Download"));
    actionDownloadFeedVideo->setToolTip(tr("Download Video"));
    actionDownloadAll->setText(tr("Download All"));
    actionDownloadAll->setToolTip(tr("Download All Videos"));
    widgetHelper()->setAllWindowTitle(tr("YouTube Video Browser"));
    // Translated in FeedTexts order, so each text lands on its own button; setButtonTexts ignores
    // a list of another length.
    QStringList texts;
    for (int i = 0; i < FeedCount; ++i)
        texts << QCoreApplication::translate("web_feed_tabPage", FeedTexts[i]);
    menuToolbar_->setButtonTexts(texts);
    setSearchTexts();
    WfDialog::retranslate();
}

void XFeedDialog::changeEvent(QEvent* event)
{
    // The base class handles the change first, then the dialog updates its own texts and fonts.
    WfDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        widgetHelper()->setAllWindowTitle(tr("YouTube Video Browser"));
        applyFonts();
        emit languageChanged(languageName());
        // The page draws its texts, and asks for its feed, in the language of
        // its address: a page already shown is loaded again in the new one.
        if (!m_pageAddress.isEmpty())
            loadFeedPage(true);
    }
}

bool XFeedDialog::event(QEvent* event)
{
    if (event->type() == QEvent::Show) {
        // Shown by other means than show(bool) (setVisible, a restored
        // place): the page still comes with the first showing.
        if (m_pageAddress.isEmpty())
            loadFeedPage(true);
        // false signals that the dialog was shown, and a close sends true.
        emit feedDialogHide(false);
    }
    else if (event->type() == QEvent::Close)
        emit feedDialogHide(true);
    return WfDialog::event(event);
}
