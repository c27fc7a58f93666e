/*
 * Builds the mini browser widget: a framed tool bar of navigation actions, an address edit that
 * completes from the shared history, a favourites box, a hidden status bar and the web view, laid
 * out with the tool bar above the view. The view's page loads through the mini browser's own
 * access manager. Back and forward buttons open menus built from the view's history, each entry
 * carrying a step offset that slotOpenActionUrl turns back into a history item. The download
 * action stays disabled until setCapturedUrl stores a captured stream address, and a new page
 * address clears it again.
 */
#include "miniwebbrowser.h"

#include "browserlayout.h"
#include "browserlogging.h"
#include "browsertoolbar.h"
#include "historycompletionmodel.h"
#include "historyfiltermodel.h"
#include "historymanager.h"
#include "minibrowsernetworkaccessmanager.h"
#include "mylineedit.h"
#include "toolbarfavorite.h"
#include "urllineedit.h"
#include "webactionmapper.h"
#include "webpage.h"
#include "webview.h"
#include "wfbrowserstatusbar.h"

#include <uistate.h>
#include <wf.h>
#include <wfapplication.h>
#include <wfpref.h>
#include <wfskin.h>
#include <wfskinitemmodel.h>

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolButton>
#include <QWebHistory>
#include <QWebSettings>

namespace {

// Skin images of the tool buttons, named after the buttons.
struct ToolImage {
    // A pointer to an action member of MiniWebBrowser, so one static table can set the icons of
    // whichever object calls loadSkinImages.
    QAction* MiniWebBrowser::*action;
    const char* image;
};

} // namespace

MiniWebBrowser::MiniWebBrowser(QWidget* parent)
    : QWidget(parent)
{
    // The tool bar in a frame of its own, which the skin styles.
    m_toolbarWrapFrame = new QFrame(this);
    m_toolbarWrapFrame->setObjectName(QStringLiteral("toolbarWrapFrame"));
    auto* toolbarLayout = new QHBoxLayout(m_toolbarWrapFrame);
    toolbarLayout->setObjectName(QStringLiteral("horizontalLayout_toolbar"));
    toolbarLayout->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new BrowserToolBar(m_toolbarWrapFrame);
    m_toolbar->setObjectName(QStringLiteral("navigationToolBar"));
    toolbarLayout->addWidget(m_toolbar);

    // The order matters: actions connect to the web view, completion needs the address edit made
    // with the actions, the mappers need the back and forward actions, and favourites need the
    // address edit.
    setupWebView();
    setupDataFolder();
    setupActions();
    setupCompletion();
    setupMappers();

    // The address edit is added after the buttons, so it follows them in the tool bar.
    m_toolbar->addWidget(m_urlEdit);
    setupFavorites();
    setupStatusBar();

    auto* layout = new BrowserLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbarWrapFrame, BrowserLayout::North);
    layout->addWidget(m_webView, BrowserLayout::Center);

    for (WebActionMapper* mapper : qAsConst(m_mappers))
        mapper->updateCurrent(m_webView->page());
    // Every request of this page passes through the mini browser's manager, so its requestCreated
    // signal reports each one.
    m_webView->page()->setNetworkAccessManager(MiniBrowserNetworkAccessManager::instance());

    retranslateUi();
    loadSkinImages();
    // Icons follow skin changes only when WfApplication::instance() returns an object.
    if (WfApplication* app = WfApplication::instance())
        connect(app->skinModel(), &WfSkinItemModel::skinChanged, this, &MiniWebBrowser::loadSkinImages);

    // Loading the home page comes last because homePageUrl may read the favourites box.
    slotGoHomePage();
}

MiniWebBrowser::~MiniWebBrowser() = default;

void MiniWebBrowser::setupWebView()
{
    m_webView = new WebView(this);
    m_webView->setObjectName(QStringLiteral("webView"));
    QWebSettings* settings = m_webView->settings();
    settings->setAttribute(QWebSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebSettings::PluginsEnabled, true);
    settings->setAttribute(QWebSettings::AutoLoadImages, true);
    settings->setAttribute(QWebSettings::JavascriptCanOpenWindows, false);
    connect(m_webView, &WebView::on_download_video, this, &MiniWebBrowser::slotDownloadUrl);
    connect(m_webView, &QWebView::urlChanged, this, &MiniWebBrowser::slotUrlChanged);
}

void MiniWebBrowser::setupDataFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Without a writable data location the folder falls back to a hidden folder in the home
    // directory named after the application, such as "~/.foo" for "foo".
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.") + QCoreApplication::applicationName();
    QDir().mkpath(folder);
    QWebSettings::setIconDatabasePath(folder);
    QWebSettings::setOfflineStoragePath(folder);
}

QAction* MiniWebBrowser::addToolAction(QAction* action, const char* buttonName)
{
    action->setIconVisibleInMenu(false);
    m_toolbar->addAction(action);
    // The tool bar made a button for the action and it gets the given object name; when there is
    // no button the name is skipped.
    if (QWidget* button = m_toolbar->widgetForAction(action))
        button->setObjectName(QLatin1String(buttonName));
    return action;
}

void MiniWebBrowser::setupActions()
{
    m_backAction = addToolAction(new QAction(this), "nv_historyBack");
    m_backAction->setShortcuts(QKeySequence::Back);
    m_backMenu = new QMenu(this);
    connect(m_backMenu, &QMenu::aboutToShow, this, &MiniWebBrowser::slotAboutToShowBackMenu);
    connect(m_backMenu, &QMenu::triggered, this, &MiniWebBrowser::slotOpenActionUrl);

    m_forwardAction = addToolAction(new QAction(this), "nv_historyForward");
    m_forwardAction->setShortcuts(QKeySequence::Forward);
    m_forwardMenu = new QMenu(this);
    connect(m_forwardMenu, &QMenu::aboutToShow, this, &MiniWebBrowser::slotAboutToShowForwardMenu);
    connect(m_forwardMenu, &QMenu::triggered, this, &MiniWebBrowser::slotOpenActionUrl);

    // A click goes back or forward; holding the arrow opens the history menu.
    const QList<QPair<QAction*, QMenu*>> menuButtons = {{m_backAction, m_backMenu},
                                                        {m_forwardAction, m_forwardMenu}};
    for (const auto& entry : menuButtons) {
        // Only a tool button can carry a menu; any other widget keeps a plain click.
        if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(entry.first))) {
            button->setMenu(entry.second);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }

    m_stopAction = addToolAction(new QAction(this), "nv_stop");
    connect(m_stopAction, &QAction::triggered, m_webView, &QWebView::stop);

    m_reloadAction = addToolAction(new QAction(this), "nv_freshPage");
    m_reloadAction->setShortcuts(QKeySequence::Refresh);
    connect(m_reloadAction, &QAction::triggered, m_webView, &QWebView::reload);

    m_downloadAction = addToolAction(new QAction(this), "nv_download");
    // Disabled until setCapturedUrl stores a captured address.
    m_downloadAction->setEnabled(false);
    connect(m_downloadAction, &QAction::triggered, this, &MiniWebBrowser::slotDownloadButtonClicked);

    m_homeAction = addToolAction(new QAction(this), "nv_home");
    connect(m_homeAction, &QAction::triggered, this, &MiniWebBrowser::slotGoHomePage);

    m_urlEdit = new urlLineEdit(m_toolbar);
    m_urlEdit->setObjectName(QStringLiteral("urlEdit"));
    m_urlEdit->setWebView(m_webView);
}

void MiniWebBrowser::setupCompletion()
{
    // One history serves every web view of the process: a manager that
    // already answers for the engine is shared rather than replaced.
    m_historyManager = qobject_cast<HistoryManager*>(QWebHistoryInterface::defaultInterface());
    if (!m_historyManager)
        m_historyManager = new HistoryManager;

    auto* completionModel = new HistoryCompletionModel(this);
    // Completion draws on the filter model, so each address is offered once, at its latest visit.
    completionModel->setSourceModel(m_historyManager->filterModel());
    m_completer = new QCompleter(completionModel, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_urlEdit->lineEdit()->setCompleter(m_completer);
    connect(m_urlEdit->lineEdit(), &QLineEdit::returnPressed, this, &MiniWebBrowser::lineEditReturnPressed);
}

void MiniWebBrowser::setupMappers()
{
    const QList<QPair<QAction*, QWebPage::WebAction>> pairs = {{m_backAction, QWebPage::Back},
                                                               {m_forwardAction, QWebPage::Forward}};
    for (const auto& pair : pairs) {
        auto* mapper = new WebActionMapper(pair.first, pair.second, this);
        m_mappers.append(mapper);
        // Each mapper follows changes of the page's own Back or Forward action.
        connect(m_webView->page()->action(pair.second), &QAction::changed, mapper, &WebActionMapper::childChanged);
    }
}

void MiniWebBrowser::setupFavorites()
{
    m_favorites = new ToolbarFavorite(m_toolbar);
    m_favorites->setObjectName(QStringLiteral("favorites"));
    m_favorites->setUrlEdit(m_urlEdit);
    if (isOnlineEdition()) {
        m_toolbar->addWidget(m_favorites);
        // Sizes the box for 255 characters of item text.
        m_favorites->comboBox()->setMinimumContentsLength(255);
    } else {
        // Outside the online edition the box stays hidden, yet homePageUrl still reads its current
        // item.
        m_favorites->comboBox()->hide();
        m_favorites->hide();
    }
    connect(m_favorites->comboBox(), QOverload<int>::of(&QComboBox::activated), this,
            &MiniWebBrowser::favoriteSelected);
}

void MiniWebBrowser::setupStatusBar()
{
    m_statusBar = new WfBrowserStatusBar(this);
    // The bar starts hidden; it still receives every load and link signal connected below.
    m_statusBar->hide();
    connect(m_webView, &QWebView::loadStarted, m_statusBar, &WfBrowserStatusBar::on_loadStart);
    connect(m_webView, &QWebView::loadProgress, m_statusBar, &WfBrowserStatusBar::on_loadProgress);
    connect(m_webView, &QWebView::loadFinished, m_statusBar, &WfBrowserStatusBar::on_loadFinished);
    connect(m_webView, &QWebView::statusBarMessage, m_statusBar, &WfBrowserStatusBar::on_statusBarMessage);
    connect(m_webView->page(), &QWebPage::linkHovered, m_statusBar, &WfBrowserStatusBar::on_linkHovered);
}

void MiniWebBrowser::retranslateUi()
{
    m_backAction->setToolTip(tr("Back"));
    m_forwardAction->setToolTip(tr("Forward"));
    m_stopAction->setToolTip(tr("Stop"));
    m_reloadAction->setToolTip(tr("Refresh"));
    m_downloadAction->setToolTip(tr("Download"));
    m_homeAction->setToolTip(tr("Homepage"));
    // The actions show icons only; their texts name them in menus and for
    // accessibility.
    m_backAction->setText(tr("Back"));
    m_forwardAction->setText(tr("Forward"));
    m_stopAction->setText(tr("Stop"));
    m_reloadAction->setText(tr("Refresh"));
    m_downloadAction->setText(tr("Download"));
    m_homeAction->setText(tr("Homepage"));
}

void MiniWebBrowser::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void MiniWebBrowser::loadSkinImages()
{
    static const ToolImage images[] = {
        {&MiniWebBrowser::m_backAction, "nv_historyBack.png"},
        {&MiniWebBrowser::m_forwardAction, "nv_historyForward.png"},
        {&MiniWebBrowser::m_stopAction, "nv_stop.png"},
        {&MiniWebBrowser::m_reloadAction, "nv_freshPage.png"},
        {&MiniWebBrowser::m_downloadAction, "nv_download.png"},
        {&MiniWebBrowser::m_homeAction, "nv_home.png"},
    };
    for (const ToolImage& image : images)
        (this->*image.action)->setIcon(WfSkin::icon(QLatin1String(image.image)));
}

bool MiniWebBrowser::isOnlineEdition()
{
    // The edition counts as online when the product code name contains "online" in any case.
    return WfPref::instance()->product_codename().contains(QLatin1String("online"), Qt::CaseInsensitive);
}

QUrl MiniWebBrowser::homePageUrl() const
{
    // The online edition opens a local page under the application folder.
    if (isOnlineEdition())
        return QUrl::fromLocalFile(Wf::appDirPath() + QStringLiteral("/html/index.html"));
    const QComboBox* combo = m_favorites->comboBox();
    // qMax turns a missing selection, index -1, into item 0; an empty box gives an empty address.
    return QUrl(combo->itemData(qMax(0, combo->currentIndex())).toString());
}

void MiniWebBrowser::slotGoHomePage()
{
    m_webView->loadUrl(homePageUrl());
}

void MiniWebBrowser::favoriteSelected(int index)
{
    const QString address = m_favorites->comboBox()->itemData(index).toString();
    // An item without address data loads nothing.
    if (!address.isEmpty())
        m_webView->loadUrl(QUrl(address));
}

QUrl MiniWebBrowser::addressFromTypedText(const QString& text)
{
    // "scheme://" at the start: the user named the scheme.
    static const QRegularExpression withScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QString address = withScheme.match(text).hasMatch() ? text : QStringLiteral("http://") + text;
    return QUrl(address, QUrl::TolerantMode);
}

void MiniWebBrowser::lineEditReturnPressed()
{
    // sender() is null when the slot is called directly; the browser's own edit is read then.
    auto* edit = qobject_cast<QLineEdit*>(sender());
    if (!edit)
        edit = m_urlEdit->lineEdit();
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return;
    m_webView->loadUrl(addressFromTypedText(text));
    // Focus moves to the view once the load starts, leaving the address edit.
    m_webView->setFocus();
}

void MiniWebBrowser::slotAboutToShowBackMenu()
{
    m_backMenu->clear();
    // backItems returns the back entries oldest first, at most count of them, so count covers them
    // all.
    const QList<QWebHistoryItem> items = m_webView->history()->backItems(m_webView->history()->count());
    // Newest first; the offset counts the steps back.
    for (int i = items.size() - 1; i >= 0; --i) {
        const QWebHistoryItem& item = items.at(i);
        auto* action = new QAction(WebView::iconForUrl(item.url()), item.title(), m_backMenu);
        // With three back items the loop visits indexes 2, 1, 0 and stores -1, -2, -3: the nearest
        // page is one step back.
        action->setData(i - items.size());
        m_backMenu->addAction(action);
    }
}

void MiniWebBrowser::slotAboutToShowForwardMenu()
{
    m_forwardMenu->clear();
    const QList<QWebHistoryItem> items = m_webView->history()->forwardItems(m_webView->history()->count());
    // Nearest first; the offset counts the steps forward.
    for (int i = 0; i < items.size(); ++i) {
        const QWebHistoryItem& item = items.at(i);
        auto* action = new QAction(WebView::iconForUrl(item.url()), item.title(), m_forwardMenu);
        // The nearest forward page gets 1, the next 2.
        action->setData(i + 1);
        m_forwardMenu->addAction(action);
    }
}

void MiniWebBrowser::slotOpenActionUrl(QAction* action)
{
    const int offset = action->data().toInt();
    QWebHistory* history = m_webView->history();
    // An offset of -2 asks for the two nearest back items, and the first of them, the older, is
    // two steps back; a forward offset of 2 takes the last of two forward items.
    if (offset < 0) {
        const QList<QWebHistoryItem> items = history->backItems(-offset);
        // The count check skips an offset the history no longer reaches since the menu was built.
        if (items.size() == -offset)
            history->goToItem(items.first());
    } else if (offset > 0) {
        const QList<QWebHistoryItem> items = history->forwardItems(offset);
        if (items.size() == offset)
            history->goToItem(items.last());
    }
}

void MiniWebBrowser::slotUrlChanged(const QUrl&)
{
    m_downloadAction->setEnabled(false);
    // A new address drops the stream captured for the previous page.
    m_capturedUrl.clear();
}

void MiniWebBrowser::setCapturedUrl(const QString& url)
{
    m_capturedUrl = url;
    m_downloadAction->setEnabled(true);
}

void MiniWebBrowser::slotCaptureSwitch()
{
    // Flips the capture setting that miniBrowserCapture() reads.
    setMiniBrowserCapture(!miniBrowserCapture());
}

void MiniWebBrowser::slotDownloadButtonClicked()
{
    // A captured stream address goes out in preference to the page's own address.
    if (!m_capturedUrl.isEmpty())
        emit on_download_urlCaptured(m_capturedUrl);
    else
        emit on_download_url(m_webView->url().toString());
}

void MiniWebBrowser::slotDownloadUrl(const QString& url)
{
    // When the view asks to download the current page and a stream was captured, the stream is
    // sent instead; any other address is sent unchanged.
    if (url == m_webView->url().toString() && !m_capturedUrl.isEmpty())
        emit on_download_urlCaptured(m_capturedUrl);
    else
        emit on_download_url(url);
}
