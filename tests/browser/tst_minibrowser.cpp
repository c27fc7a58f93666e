// The mini browser in its frame, on the demo web: construction, home page and
// favourites in both kinds of edition, typed addresses, the back and forward
// history menus, the history the engine reports, the capture road (Download
// enabled by a captured stream, forgotten on navigation, the link command)
// and a captured stream becoming a download that does not load the page
// again. The layout and the action mapper are checked on their own as well.

#include "browserlayout.h"
#include "browsertoolbar.h"
#include "demowebserver.h"
#include "historycompletionmodel.h"
#include "historymanager.h"
#include "miniwebbrowser.h"
#include "mylineedit.h"
#include "toolbarfavorite.h"
#include "urllineedit.h"
#include "webactionmapper.h"
#include "webview.h"
#include "wfbrowserstatusbar.h"
#include "xwebwrapframe.h"

#include <sitecatalogue.h>
#include <uistate.h>
#include <wf.h>
#include <wfpref.h>
#include <xdownloadtask.h>
#include <xpref_network.h>
#include <xurlcapture.h>
#include <xwebview.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QWebElement>
#include <QWebFrame>
#include <QtTest>

#include <memory>

namespace {

const int LoadTimeoutMs = 30000;

QUrl startPage()
{
    return QUrl::fromLocalFile(Wf::appDirPath() + QStringLiteral("/html/index.html"));
}

bool loadAndWait(WebView* view, const QUrl& url)
{
    QSignalSpy finished(view, &QWebView::loadFinished);
    view->loadUrl(url);
    return finished.wait(LoadTimeoutMs);
}

QStringList texts(const QList<QAction*>& actions)
{
    QStringList list;
    for (const QAction* action : actions)
        list << action->text();
    return list;
}

QList<int> offsets(const QList<QAction*>& actions)
{
    QList<int> list;
    for (const QAction* action : actions)
        list << action->data().toInt();
    return list;
}

// Opens `menu` as the tool button's arrow does, so that it fills itself.
void openMenu(QMenu* menu)
{
    menu->popup(QPoint(0, 0));
    QTRY_VERIFY(menu->isVisible());
}

void closeMenu(QMenu* menu)
{
    menu->close();
    QTRY_VERIFY(!menu->isVisible());
}

// "Download Video" of the link menu on the element `selector`.
bool downloadVideoLink(WebView* view, const QString& selector)
{
    const QPoint pos = view->page()->mainFrame()->findFirstElement(selector).geometry().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->mapToGlobal(pos));
    QApplication::sendEvent(view, &event);
    for (QMenu* menu : view->findChildren<QMenu*>()) {
        if (!menu->isVisible())
            continue;
        bool found = false;
        for (QAction* action : menu->actions()) {
            if (action->text() == QLatin1String("Download Video")) {
                action->trigger();
                found = true;
            }
        }
        menu->close();
        return found;
    }
    return false;
}

QByteArray sha256File(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestMiniBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void frameAndToolBar();
    void onlineHomeAndFavourites();
    void otherEditionHome();
    void typedAddresses_data();
    void typedAddresses();
    void backAndForwardMenus();
    void captureEnablesDownload();
    void capturedStreamBecomesADownload();
    void browserLayoutBands();
    void actionMapperFollowsThePage();

private:
    // A shown frame bound to the URL capture, its home page loaded.
    std::unique_ptr<XWebWrapFrame> makeFrame();

    DemoWebServer m_server;
    std::unique_ptr<XWebView> m_captureView;
    QString m_codename;
};

void TestMiniBrowser::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tavrio Project"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavrio"));
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    XPref_Network* pref = XPref_Network::instance();
    pref->setProxyType(QStringLiteral("http"));
    pref->setProxyHost(QStringLiteral("127.0.0.1"));
    pref->setProxyPort(QString::number(m_server.port()));
    emit pref->dataChanged();

    // The secure pages of the demo web are signed by its own test authority.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificate(m_server.caCertificate());
    QSslConfiguration::setDefaultConfiguration(ssl);

    // The hidden view the URL capture loads task pages in.
    m_captureView = std::make_unique<XWebView>();
    XUrlCapture::instance()->setWebView(m_captureView.get());
    m_codename = WfPref::instance()->product_codename();
}

void TestMiniBrowser::cleanupTestCase()
{
    m_captureView.reset();
}

void TestMiniBrowser::cleanup()
{
    WfPref::instance()->setProductValue(QStringLiteral("product_codename"), m_codename);
    m_server.clearFaults();
}

std::unique_ptr<XWebWrapFrame> TestMiniBrowser::makeFrame()
{
    auto frame = std::make_unique<XWebWrapFrame>();
    QSignalSpy home(frame->miniBrowser()->webView(), &QWebView::loadFinished);
    XUrlCapture* capture = XUrlCapture::instance();
    capture->setMiniBrowser(frame->miniBrowser());
    connect(capture, &XUrlCapture::urlCapturedFromMiniBrowser, frame.get(), &XWebWrapFrame::on_urlCaptured);
    frame->resize(900, 600);
    frame->show();
    if (!home.wait(LoadTimeoutMs))
        qWarning("the home page did not load");
    return frame;
}

void TestMiniBrowser::frameAndToolBar()
{
    const auto frame = makeFrame();
    QCOMPARE(frame->objectName(), QStringLiteral("XWebWrapFrame"));
    QCOMPARE(frame->windowTitle(), QStringLiteral("Frame"));
    QCOMPARE(frame->frameShape(), QFrame::StyledPanel);
    QCOMPARE(frame->frameShadow(), QFrame::Raised);
    QCOMPARE(frame->layout()->objectName(), QStringLiteral("webFrame_horizontalLayout"));
    MiniWebBrowser* browser = frame->miniBrowser();
    QCOMPARE(browser->objectName(), QStringLiteral("miniBrowser"));
    QCOMPARE(browser->parent(), static_cast<QObject*>(frame.get()));

    // The tool buttons in order, with their skin names and tool tips.
    BrowserToolBar* bar = browser->toolBar();
    QCOMPARE(bar->iconSize(), QSize(28, 28));
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    const QList<QAction*> actions = bar->actions();
    QVERIFY(actions.size() >= 7);
    QStringList names, tips;
    for (int i = 0; i < 6; ++i) {
        names << bar->widgetForAction(actions.at(i))->objectName();
        tips << actions.at(i)->toolTip();
        QVERIFY(!actions.at(i)->isIconVisibleInMenu());
        QVERIFY2(!actions.at(i)->icon().isNull(), qPrintable(names.last()));
    }
    QCOMPARE(names, (QStringList{"nv_historyBack", "nv_historyForward", "nv_stop", "nv_freshPage", "nv_download",
                                 "nv_home"}));
    QCOMPARE(tips, (QStringList{"Back", "Forward", "Stop", "Refresh", "Download", "Homepage"}));
    QCOMPARE(actions.at(0), browser->backAction());
    QCOMPARE(actions.at(4), browser->downloadAction());
    QCOMPARE(bar->widgetForAction(actions.at(6)), static_cast<QWidget*>(browser->urlEdit()));
    QCOMPARE(browser->backAction()->shortcuts(), QKeySequence::keyBindings(QKeySequence::Back));
    QCOMPARE(browser->reloadAction()->shortcuts(), QKeySequence::keyBindings(QKeySequence::Refresh));
    for (QAction* action : {browser->backAction(), browser->forwardAction()}) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        QVERIFY(button);
        QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
    }
    QCOMPARE(qobject_cast<QToolButton*>(bar->widgetForAction(browser->backAction()))->menu(), browser->backMenu());

    // At the start page nothing can be downloaded and there is no history.
    QVERIFY(!browser->downloadAction()->isEnabled());
    QVERIFY(!browser->backAction()->isEnabled());
    QVERIFY(!browser->forwardAction()->isEnabled());
    QVERIFY(browser->capturedUrl().isEmpty());

    // The status bar follows the loads but is never shown.
    QVERIFY(browser->statusBar()->isHidden());
    QCOMPARE(browser->statusBar()->objectName(), QStringLiteral("browserStatus"));

    // Tool bar frame on top at full width, the page below it to the bottom.
    QWidget* toolFrame = browser->findChild<QFrame*>(QStringLiteral("toolbarWrapFrame"));
    QVERIFY(toolFrame);
    QCOMPARE(toolFrame->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(toolFrame->width(), browser->width());
    QCOMPARE(browser->webView()->geometry(),
             QRect(0, toolFrame->height(), browser->width(), browser->height() - toolFrame->height()));

    // A language change translates the tool tips and the frame's title.
    QTranslator german;
    QVERIFY(german.load(Wf::appDirPath() + QStringLiteral("/translations/tavrio_de.qm")));
    QCoreApplication::installTranslator(&german);
    QTRY_COMPARE(browser->backAction()->toolTip(), QStringLiteral("Zurück"));
    QCOMPARE(browser->homeAction()->toolTip(), QStringLiteral("Startseite"));
    QCOMPARE(frame->windowTitle(), QStringLiteral("Rahmen"));
    QCoreApplication::removeTranslator(&german);
    QTRY_COMPARE(browser->backAction()->toolTip(), QStringLiteral("Back"));

    // The stream switch flips the stored choice.
    const bool capture = miniBrowserCapture();
    browser->slotCaptureSwitch();
    QCOMPARE(miniBrowserCapture(), !capture);
    browser->slotCaptureSwitch();
    QCOMPARE(miniBrowserCapture(), capture);
}

void TestMiniBrowser::onlineHomeAndFavourites()
{
    QVERIFY(MiniWebBrowser::isOnlineEdition());
    const auto frame = makeFrame();
    MiniWebBrowser* browser = frame->miniBrowser();
    WebView* view = browser->webView();

    // The local start page, linking the served sites.
    QCOMPARE(browser->homePageUrl(), startPage());
    QCOMPARE(view->url(), startPage());
    QCOMPARE(view->title(), QStringLiteral("Tavrio - Start"));
    QCOMPARE(browser->urlEdit()->lineEdit()->text(), QString::fromUtf8(startPage().toEncoded()));
    const QWebElementCollection links = view->page()->mainFrame()->findAllElements(QStringLiteral("#sites a"));
    QVERIFY(links.count() >= 8);
    for (const QWebElement& link : links) {
        const QString href = link.attribute(QStringLiteral("href"));
        QVERIFY2(isSupportedSite(href) && !siteIconPath(href).isEmpty(), qPrintable(href));
    }

    // The favourites, shown in this edition.
    ToolbarFavorite* favourites = browser->favorites();
    QVERIFY(favourites->isVisible());
    QCOMPARE(browser->toolBar()->widgetForAction(browser->toolBar()->actions().at(7)), static_cast<QWidget*>(favourites));
    QCOMPARE(favourites->sizeHint().width(), 150);
    QComboBox* combo = favourites->comboBox();
    QCOMPARE(combo->x(), 20);
    QCOMPARE(combo->width(), favourites->width() - 20);
    QStringList names;
    for (int i = 0; i < combo->count(); ++i) {
        names << combo->itemText(i);
        const QUrl home(combo->itemData(i).toString());
        QVERIFY2(home.host().contains(combo->itemText(i).toLower()), qPrintable(home.toString()));
        QVERIFY(!combo->itemIcon(i).isNull());
    }
    QCOMPARE(names, (QStringList{"YouTube", "Metacafe", "Dailymotion", "Break", "Vimeo", "Revver", "Blip",
                                 "Vidilife", "Stickam"}));

    // Picking a favourite loads its home page.
    QSignalSpy finished(view, &QWebView::loadFinished);
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    QVERIFY(finished.wait(LoadTimeoutMs));
    QCOMPARE(view->url(), QUrl(combo->itemData(2).toString()));

    // Home goes back to the start page.
    browser->homeAction()->trigger();
    QVERIFY(finished.wait(LoadTimeoutMs));
    QCOMPARE(view->url(), startPage());
}

void TestMiniBrowser::otherEditionHome()
{
    WfPref::instance()->setProductValue(QStringLiteral("product_codename"), QStringLiteral("tavrio_youtube"));
    QVERIFY(!MiniWebBrowser::isOnlineEdition());
    const auto frame = makeFrame();
    MiniWebBrowser* browser = frame->miniBrowser();

    // No favourites in the tool bar; home is the first favourite site.
    QVERIFY(browser->favorites()->isHidden());
    QVERIFY(browser->favorites()->comboBox()->isHidden());
    QCOMPARE(browser->toolBar()->actions().size(), 7);
    QCOMPARE(browser->homePageUrl(), QUrl(QStringLiteral("http://www.youtube.com/")));
    QCOMPARE(browser->webView()->url(), QUrl(QStringLiteral("http://www.youtube.com/")));
    QVERIFY(!m_server.requests(QStringLiteral("http://www.youtube.com/")).isEmpty());
}

void TestMiniBrowser::typedAddresses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QUrl>("loaded");
    QTest::addColumn<QString>("title");

    const DemoWebVideo yt = m_server.videos(QStringLiteral("youtube")).first();
    const DemoWebVideo mc = m_server.videos(QStringLiteral("metacafe")).first();
    const QUrl page(yt.pageUrl);
    QUrl secure = page;
    secure.setScheme(QStringLiteral("https"));
    const QString bare = yt.pageUrl.mid(int(qstrlen("http://")));

    QTest::newRow("no scheme") << bare << page << yt.title;
    QTest::newRow("http") << yt.pageUrl << page << yt.title;
    QTest::newRow("upper-case scheme") << QStringLiteral("HTTP://") + bare << page << yt.title;
    QTest::newRow("https keeps its scheme") << secure.toString() << secure << yt.title;
    QTest::newRow("blanks around") << QStringLiteral("  ") + mc.pageUrl.mid(7) + QStringLiteral(" ") << QUrl(mc.pageUrl)
                                   << mc.title;
    QTest::newRow("local file") << startPage().toString() << startPage() << QStringLiteral("Tavrio - Start");
}

void TestMiniBrowser::typedAddresses()
{
    QFETCH(QString, typed);
    QFETCH(QUrl, loaded);
    QFETCH(QString, title);

    const auto frame = makeFrame();
    MiniWebBrowser* browser = frame->miniBrowser();
    WebView* view = browser->webView();
    urlLineEdit* edit = browser->urlEdit();
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    m_server.clearRequests();

    QSignalSpy finished(view, &QWebView::loadFinished);
    edit->lineEdit()->setText(typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(finished.wait(LoadTimeoutMs));
    QVERIFY(finished.first().first().toBool());
    QCOMPARE(view->url(), loaded);
    QTRY_VERIFY(view->hasFocus());
    if (!title.isEmpty())
        QVERIFY2(view->title().contains(title), qPrintable(view->title()));
    if (loaded.scheme() == QLatin1String("https")) {
        // The page came through a tunnel to the site's secure port.
        const QList<DemoWebRequest> requests = m_server.requests(loaded.host());
        QVERIFY(std::any_of(requests.cbegin(), requests.cend(),
                            [](const DemoWebRequest& r) { return r.method == "CONNECT" && r.url.port() == 443; }));
        QVERIFY(std::any_of(requests.cbegin(), requests.cend(),
                            [&](const DemoWebRequest& r) { return r.secure && r.url == loaded; }));
    }
    QVERIFY(m_server.requests(QStringLiteral("http://http")).isEmpty());
    QVERIFY(m_server.requests(QStringLiteral("http://https")).isEmpty());
}

void TestMiniBrowser::backAndForwardMenus()
{
    const auto frame = makeFrame();
    MiniWebBrowser* browser = frame->miniBrowser();
    WebView* view = browser->webView();
    const QList<QUrl> pages = {QUrl(m_server.videos(QStringLiteral("youtube")).first().pageUrl),
                               QUrl(m_server.videos(QStringLiteral("break")).first().pageUrl),
                               QUrl(m_server.videos(QStringLiteral("blip")).first().pageUrl)};
    // The hidden status bar follows the loads: its progress bar shows while
    // a page loads and goes when it is done.
    QProgressBar* progress = browser->statusBar()->progressBar();
    bool shownWhileLoading = true;
    connect(view, &QWebView::loadProgress, this,
            [&](int value) { shownWhileLoading = shownWhileLoading && !progress->isHidden() && progress->value() == value; });
    QStringList titles;
    for (const QUrl& page : pages) {
        QVERIFY(loadAndWait(view, page));
        titles << view->title();
    }
    QVERIFY(shownWhileLoading);
    QVERIFY(progress->isHidden());
    QVERIFY(browser->statusBar()->isHidden());
    QVERIFY(browser->backAction()->isEnabled());
    QVERIFY(!browser->forwardAction()->isEnabled());

    // Back menu: newest first, offsets counting the steps back (the start
    // page is the oldest entry).
    QMenu* back = browser->backMenu();
    openMenu(back);
    QList<QAction*> entries = back->actions();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(texts(entries).mid(0, 2), (QStringList{titles.at(1), titles.at(0)}));
    QCOMPARE(offsets(entries), (QList<int>{-1, -2, -3}));
    QSignalSpy changed(view, &QWebView::urlChanged);
    entries.at(1)->trigger();
    closeMenu(back);
    QTRY_COMPARE(view->url(), pages.at(0));

    // Forward menu from there: the nearest first.
    QTRY_VERIFY(browser->forwardAction()->isEnabled());
    QMenu* forward = browser->forwardMenu();
    openMenu(forward);
    entries = forward->actions();
    QCOMPARE(texts(entries), (QStringList{titles.at(1), titles.at(2)}));
    QCOMPARE(offsets(entries), (QList<int>{1, 2}));
    entries.at(1)->trigger();
    closeMenu(forward);
    QTRY_COMPARE(view->url(), pages.at(2));
    QTRY_VERIFY(!browser->forwardAction()->isEnabled());

    // The Back button goes one step through its mapper.
    browser->backAction()->trigger();
    QTRY_COMPARE(view->url(), pages.at(1));
    QTRY_VERIFY(browser->forwardAction()->isEnabled());
    browser->forwardAction()->trigger();
    QTRY_COMPARE(view->url(), pages.at(2));

    // The engine reported every visit to the history, which completes typed
    // addresses without their scheme too.
    HistoryManager* history = browser->historyManager();
    QCOMPARE(QWebHistoryInterface::defaultInterface(), static_cast<QWebHistoryInterface*>(history));
    QAbstractItemModel* completion = browser->completer()->model();
    QStringList completions;
    for (int row = 0; row < completion->rowCount(); ++row)
        completions << completion->index(row, 0).data().toString();
    for (const QUrl& page : pages) {
        QVERIFY2(history->historyContains(page.toString()), qPrintable(page.toString()));
        QVERIFY(completions.contains(page.toString()));
        QVERIFY(completions.contains(page.toString().mid(7)));
    }

    // A second mini browser shares the one history of the process.
    const auto second = makeFrame();
    QCOMPARE(second->miniBrowser()->historyManager(), history);
}

void TestMiniBrowser::captureEnablesDownload()
{
    const auto frame = makeFrame();
    MiniWebBrowser* browser = frame->miniBrowser();
    WebView* view = browser->webView();
    QSignalSpy streams(frame.get(), &XWebWrapFrame::on_download_urlCaptured);
    QSignalSpy pagesAsked(frame.get(), &XWebWrapFrame::on_download_url);

    // The player of a video page requests its stream: Download lights up.
    const DemoWebVideo first = m_server.videos(QStringLiteral("youtube")).first();
    const DemoWebVideo second = m_server.videos(QStringLiteral("dailymotion")).first();
    QVERIFY(loadAndWait(view, QUrl(first.pageUrl)));
    QTRY_VERIFY_WITH_TIMEOUT(browser->downloadAction()->isEnabled(), LoadTimeoutMs);
    const QString stream = browser->capturedUrl();
    QVERIFY2(stream.startsWith(first.streamUrl), qPrintable(stream));

    // Download sends the captured stream.
    QWidget* button = browser->toolBar()->widgetForAction(browser->downloadAction());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(streams.count(), 1);
    QCOMPARE(streams.first().first().toString(), stream);
    QCOMPARE(pagesAsked.count(), 0);

    // "Download Video" on a link: the page shown gives its captured stream,
    // another video page gives that page's address.
    view->page()->mainFrame()->evaluateJavaScript(
        QStringLiteral("var d = document.createElement('div');"
                       "d.style.cssText = 'position:fixed;left:0;top:0;z-index:99999;background:#fff';"
                       "d.innerHTML = \"<a id='self' href='%1'>this video</a><br><a id='other' href='%2'>another</a>\";"
                       "document.body.appendChild(d);")
            .arg(first.pageUrl, second.pageUrl));
    QVERIFY(downloadVideoLink(view, QStringLiteral("#other")));
    QTRY_COMPARE(pagesAsked.count(), 1);
    QCOMPARE(pagesAsked.first().first().toString(), second.pageUrl);
    QCOMPARE(streams.count(), 1);
    QVERIFY(downloadVideoLink(view, QStringLiteral("#self")));
    QTRY_COMPARE(streams.count(), 2);
    QCOMPARE(streams.last().first().toString(), stream);

    // Another page: Download goes dark as soon as the address changes and
    // stays so while that page's stream is not requested.
    DemoWebFault silent;
    silent.match = second.pageUrl;
    silent.noStream = true;
    const int fault = m_server.addFault(silent);
    QSignalSpy finished(view, &QWebView::loadFinished);
    bool darkOnChange = false;
    connect(view, &QWebView::urlChanged, this,
            [&] { darkOnChange = !browser->downloadAction()->isEnabled() && browser->capturedUrl().isEmpty(); });
    view->loadUrl(QUrl(second.pageUrl));
    QVERIFY(finished.wait(LoadTimeoutMs));
    QVERIFY(darkOnChange);
    QVERIFY(!browser->downloadAction()->isEnabled());
    QVERIFY(browser->capturedUrl().isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(streams.count(), 2);
    QCOMPARE(pagesAsked.count(), 1);
    // Asked without a stream, the page itself is sent.
    browser->slotDownloadButtonClicked();
    QCOMPARE(pagesAsked.count(), 2);
    QCOMPARE(pagesAsked.last().first().toString(), second.pageUrl);

    // Once that page plays, its own stream is the one captured.
    m_server.removeFault(fault);
    browser->reloadAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(browser->downloadAction()->isEnabled(), LoadTimeoutMs);
    QVERIFY2(browser->capturedUrl().startsWith(second.streamUrl), qPrintable(browser->capturedUrl()));
}

void TestMiniBrowser::capturedStreamBecomesADownload()
{
    const auto frame = makeFrame();
    MiniWebBrowser* browser = frame->miniBrowser();
    QSignalSpy streams(frame.get(), &XWebWrapFrame::on_download_urlCaptured);
    const DemoWebVideo video = m_server.videos(QStringLiteral("metacafe")).first();
    QVERIFY(loadAndWait(browser->webView(), QUrl(video.pageUrl)));
    QTRY_VERIFY_WITH_TIMEOUT(browser->downloadAction()->isEnabled(), LoadTimeoutMs);
    browser->downloadAction()->trigger();
    QCOMPARE(streams.count(), 1);
    const QString stream = streams.first().first().toString();

    // The task list makes a download task of the stream address it is sent.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    m_server.clearRequests();
    XDownloadTask task;
    task.setUrl(stream);
    task.setSavePath(folder.path());
    QCOMPARE(task.start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(task.status(), XTask::STOPPED, 60000);
    QCOMPARE(task.result(), 1);
    QCOMPARE(task.srcUrl(), video.pageUrl);
    QCOMPARE(task.title(), video.title);
    QCOMPARE(sha256File(task.fileName()),
             QCryptographicHash::hash(m_server.mediaBytes(video.mediaName), QCryptographicHash::Sha256));
    // The page was not loaded again for it.
    QVERIFY(m_server.requests(video.pageUrl).isEmpty());
}

void TestMiniBrowser::browserLayoutBands()
{
    QWidget host;
    auto* layout = new BrowserLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QWidget top1, top2, bottom, left, right, centre;
    top1.setFixedHeight(30);
    top2.setFixedHeight(20);
    bottom.setFixedHeight(25);
    left.setFixedWidth(40);
    right.setFixedWidth(50);
    layout->addWidget(&centre, BrowserLayout::Center);
    layout->addWidget(&top1, BrowserLayout::North);
    layout->addWidget(&bottom, BrowserLayout::South);
    layout->addWidget(&top2, BrowserLayout::North);
    layout->addWidget(&left, BrowserLayout::West);
    layout->addWidget(&right, BrowserLayout::East);
    QCOMPARE(layout->count(), 6);
    host.resize(500, 400);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QCOMPARE(top1.geometry(), QRect(0, 0, 500, 30));
    QCOMPARE(top2.geometry(), QRect(0, 34, 500, 20));
    QCOMPARE(bottom.geometry(), QRect(0, 375, 500, 25));
    // The middle band runs from 58 to 371 (one gap above the bottom item).
    QCOMPARE(left.geometry(), QRect(0, 58, 40, 313));
    QCOMPARE(right.geometry(), QRect(450, 58, 50, 313));
    QCOMPARE(centre.geometry(), QRect(44, 58, 402, 313));

    // Removing an item leaves the others to the layout.
    QLayoutItem* item = layout->takeAt(1);
    QCOMPARE(item->widget(), &top1);
    delete item;
    layout->activate();
    QCOMPARE(top2.geometry(), QRect(0, 0, 500, 20));
}

void TestMiniBrowser::actionMapperFollowsThePage()
{
    QAction root(nullptr);
    root.setCheckable(true);
    root.setEnabled(true);
    WebActionMapper mapper(&root, QWebPage::Back, nullptr);
    QVERIFY(!root.isEnabled());

    auto page = std::make_unique<QWebPage>();
    connect(page->action(QWebPage::Back), &QAction::changed, &mapper, &WebActionMapper::childChanged);
    mapper.updateCurrent(page.get());
    QCOMPARE(root.isEnabled(), page->action(QWebPage::Back)->isEnabled());

    // The page action's state reaches the root; another page's does not.
    page->action(QWebPage::Back)->setEnabled(false);
    QVERIFY(!root.isEnabled());
    page->action(QWebPage::Back)->setEnabled(true);
    QVERIFY(root.isEnabled());
    QWebPage stranger;
    connect(stranger.action(QWebPage::Back), &QAction::changed, &mapper, &WebActionMapper::childChanged);
    stranger.action(QWebPage::Back)->setEnabled(false);
    QVERIFY(root.isEnabled());

    // A page that goes away leaves the root disabled and unchecked, and a
    // trigger then reaches nothing.
    root.setChecked(true);
    page.reset();
    QVERIFY(!mapper.currentPage());
    QVERIFY(!root.isEnabled());
    QVERIFY(!root.isChecked());
    root.trigger();

    // No page: disabled.
    QWebPage other;
    mapper.updateCurrent(&other);
    mapper.updateCurrent(nullptr);
    QVERIFY(!root.isEnabled());
}

QTEST_MAIN(TestMiniBrowser)
#include "tst_minibrowser.moc"
