// The feed dialog with the real pages from html/ in its web view: the page
// addresses of feeds, searches and skins, the selection and list rules of
// its menu, and a run against the demo web's feed endpoint through the
// program's proxy preference: the page lists the feed, Download All asks
// for one task per listed video, and the list follows the tasks' states.
// A page from elsewhere shown in the same view gets no script objects.

#include "demowebserver.h"
#include "menutoolbar.h"
#include "searchbar.h"
#include "taskregistry.h"
#include "xfeeddialog.h"
#include "xjstasksmanager.h"
#include "xpref_network.h"
#include "xtask.h"
#include "xdownloadtask.h"
#include "xtaskmodel.h"
#include "xwebview.h"

#include "wf.h"
#include "wfapplication.h"
#include "wflangitemmodel.h"
#include "wfskinitemmodel.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebElement>
#include <QWebFrame>
#include <QtTest>

#include <memory>

namespace {

// Stands in as the handler for http addresses through QDesktopServices::setUrlHandler, so Play can
// be observed without opening a browser. The handler is invoked by slot name, which is why open is
// declared under public slots.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Every address handed to open, in order of arrival.
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// Runs script in the main frame of the dialog's web view and returns the result as text. The tests
// use it both to read page state and to act as the page's own script would.
QString evaluate(XFeedDialog* dialog, const QString& script)
{
    return dialog->webView()->page()->mainFrame()->evaluateJavaScript(script).toString();
}

// Copies the folder from into to, recursing into subfolders, and returns false at the first folder
// that can't be made or file that can't be copied. QFile::copy does not overwrite, so a target
// file that already exists counts as a failure. Hidden entries are not listed by this filter and
// are skipped.
bool copyTree(const QString& from, const QString& to)
{
    QDir source(from);
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& info : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + info.fileName();
        // A folder is copied by recursion and a plain file by QFile::copy; either failing ends the
        // whole copy.
        if (info.isDir() ? !copyTree(info.filePath(), target) : !QFile::copy(info.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

// m_appDir and m_server live for the whole run and are set up once in initTestCase. The task
// store, model and dialog are built anew in init for each test function and data row, and torn
// down in cleanup.
class TestFeedDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void firstShowLoadsOnce();
    void searchAddresses_data();
    void searchAddresses();
    void skinPage();
    void selectionRules();
    void listsFeedAndDownloadsAll();
    void languageChangeReloadsInRegion();
    void otherPagesGetNoObjects_data();
    void otherPagesGetNoObjects();

private:
    // Waits until the page for the dialog's current address reports itself ready and returns its
    // number of list rows. It returns -1 after about 15 seconds (300 polls of 50 ms).
    int waitForReady();
    // True only when the ready page shows exactly expectedRows rows; a timeout (-1) or any other
    // count is logged and gives false.
    bool waitForPage(int expectedRows);
    // The file address of feed.html in the copied tree, ending in "?" so a query can be appended
    // directly.
    QString expectedBase() const;

    // The program's run-time tree for this run; Wf::setAppDirPath points at it until
    // cleanupTestCase clears the path.
    QTemporaryDir m_appDir;
    // Its port becomes the program's HTTP proxy port, so the page's requests reach this server.
    DemoWebServer m_server;
    // Not reset in cleanup; the assignment in the next init replaces it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TaskRegistry> m_registry;
    std::unique_ptr<XTaskModel> m_model;
    std::unique_ptr<XFeedDialog> m_dialog;
};

// Needs TAVRIO_APP_DIR to name a real run-time tree. The program is pointed at the copy and its
// proxy at the demo server, and the skin and proxy state set here is shared by every test.
void TestFeedDialog::initTestCase()
{
    // A run-time tree of our own, so that a second skin can be added.
    const QString realApp = qEnvironmentVariable("TAVRIO_APP_DIR");
    QVERIFY(!realApp.isEmpty());
    for (const char* folder : {"html", "skins/native", "translations"})
        QVERIFY(copyTree(realApp + QLatin1Char('/') + QLatin1String(folder), m_appDir.filePath(QLatin1String(folder))));
    QVERIFY(QFile::copy(realApp + QStringLiteral("/product.ini"), m_appDir.filePath(QStringLiteral("product.ini"))));
    // Set before refresh so the skin model scans the copied tree, where native is the only skin
    // until skinPage adds one.
    Wf::setAppDirPath(m_appDir.path());
    WfApplication::instance()->skinModel()->refresh();
    // The theme=native that firstShowLoadsOnce expects depends on this choice.
    QVERIFY(WfApplication::instance()->skinModel()->setCurrentSkin(QStringLiteral("native")));

    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    XPref_Network* network = XPref_Network::instance();
    network->setProxyType(QStringLiteral("http"));
    network->setProxyHost(QStringLiteral("127.0.0.1"));
    // The preference takes the port as text.
    network->setProxyPort(QString::number(m_server.port()));
    network->save();
}

// The registry's configuration lives in a fresh temporary folder, so no tasks carry over between
// tests. The bridge singleton is given this test's model before the dialog is created.
void TestFeedDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_registry = std::make_unique<TaskRegistry>(m_dir->filePath(QStringLiteral("config")));
    m_model = std::make_unique<XTaskModel>(m_registry.get(), nullptr);
    XJsTasksManager::instance()->setTaskModel(m_model.get());
    m_dialog = std::make_unique<XFeedDialog>();
}

// Torn down in reverse order of creation. The model holds the registry's pointer and the bridge
// holds the model's, so the bridge lets go before the model is destroyed, and the model goes
// before the registry.
void TestFeedDialog::cleanup()
{
    m_dialog.reset();
    XJsTasksManager::instance()->setTaskModel(nullptr);
    m_model.reset();
    m_registry.reset();
}

void TestFeedDialog::cleanupTestCase()
{
    // Cleared before the test object, and with it m_appDir, is destroyed.
    Wf::setAppDirPath(QString());
}

QString TestFeedDialog::expectedBase() const
{
    return QUrl::fromLocalFile(m_appDir.path()).toString() + QStringLiteral("/html/feed.html?");
}

int TestFeedDialog::waitForReady()
{
    // The document of the address loaded last, once it has drawn its list.
    QWebFrame* frame = m_dialog->webView()->page()->mainFrame();
    // Parsed as an encoded address so that percent escapes such as a%20b compare the way the
    // frame's own URL does. Matching the address keeps the previous page, still shown while the
    // new one loads, from being counted.
    const QUrl address = QUrl::fromEncoded(m_dialog->pageAddress().toUtf8(), QUrl::TolerantMode);
    for (int i = 0; i < 300; ++i) {
        // The body guard makes the script return something other than "1" before the document has
        // a body.
        if (frame->url() == address
            && frame->evaluateJavaScript(QStringLiteral("document.body && document.body.getAttribute('data-ready')"))
                       .toString() == QLatin1String("1"))
            return frame->findAllElements(QStringLiteral("#list .item")).count();
        QTest::qWait(50);
    }
    // On timeout, the frame's address and the start of its text help tell a wrong page from one
    // that never finished.
    qWarning() << "page not ready:" << frame->url() << frame->toPlainText().left(300);
    return -1;
}

bool TestFeedDialog::waitForPage(int expectedRows)
{
    const int rows = waitForReady();
    if (rows != expectedRows)
        qWarning() << "rows" << rows << "expected" << expectedRows;
    return rows == expectedRows;
}

// The page address stays empty until the first show. show(true) then builds it from the current
// language and skin and loads it once, and a later show of the same dialog does not load again.
void TestFeedDialog::firstShowLoadsOnce()
{
    QCOMPARE(m_dialog->pageAddress(), QString());
    QSignalSpy hidden(m_dialog.get(), &XFeedDialog::feedDialogHide);
    QSignalSpy started(m_dialog->webView(), &QWebView::loadStarted);
    m_dialog->show(true);
    const QString lang = WfApplication::instance()->langModel()->currentLangName();
    QCOMPARE(m_dialog->pageAddress(),
             expectedBase() + QStringLiteral("type=most_recent&start-index=1&region=") + lang + QStringLiteral("&theme=native"));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(hidden.count(), 1);
    // The signal's argument is false when the dialog shows here and true after close below.
    QCOMPARE(hidden.at(0).at(0).toBool(), false);
    QTRY_COMPARE(started.count(), 1);
    QVERIFY(waitForPage(8));

    m_dialog->show(false);
    QVERIFY(!m_dialog->isVisible());
    m_dialog->show(true);
    // Gives a second load, if one were started, time to be counted.
    QTest::qWait(100);
    QCOMPARE(started.count(), 1);
    m_dialog->close();
    QCOMPARE(hidden.last().at(0).toBool(), true);

    // A dialog made visible by other means loads its page too.
    XFeedDialog other;
    QSignalSpy otherStarted(other.webView(), &QWebView::loadStarted);
    // setVisible instead of show(true) still sets an address and starts one load.
    other.setVisible(true);
    QVERIFY(other.pageAddress().contains(QStringLiteral("/html/feed.html?type=most_recent&")));
    QTRY_COMPARE(otherStarted.count(), 1);
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("YouTube Video Browser"));
}

void TestFeedDialog::searchAddresses_data()
{
    // Each row holds the search words and the form they must take in the page address, UTF-8
    // percent-encoded.
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("two words") << "a b" << "a%20b";
    // In UTF-8, ß is the bytes C3 9F and é is C3 A9, each byte written as %XX; the blank becomes
    // %20.
    QTest::newRow("non-ASCII") << QStringLiteral("Stra\u00dfe caf\u00e9") << "Stra%C3%9Fe%20caf%C3%A9";
    // & and = become %26 and %3D, so the words can't add a type=x parameter of their own; the
    // check for no "type=" below relies on this.
    QTest::newRow("reserved characters") << "granite&type=x" << "granite%26type%3Dx";
}

void TestFeedDialog::searchAddresses()
{
    QFETCH(QString, words);
    QFETCH(QString, encoded);
    m_dialog->show(true);
    QVERIFY(waitForPage(8));
    // A start index past the first page; a new search must begin again at 1.
    XJsTasksManager::instance()->setFeedStartIndex(11);
    // The search bar's signal is emitted directly, as if the user had searched.
    emit m_dialog->searchBar()->search(words);
    QCOMPARE(XJsTasksManager::instance()->getFeedStartIndex(), 1);
    QVERIFY(m_dialog->pageAddress().contains(QStringLiteral("?flag=2&search=") + encoded + QStringLiteral("&start-index=1&")));
    QVERIFY(!m_dialog->pageAddress().contains(QStringLiteral("type=")));
    // A search deselects the category menu, leaving no current index and no selected button.
    QCOMPARE(m_dialog->menuToolbar()->currentIndex(), -1);
    QCOMPARE(m_dialog->menuToolbar()->selectedButtonWidget(), nullptr);
    // The page reads the words back from its address and searches for them.
    const int rows = waitForReady();
    // The number of matches is not fixed here, so any ready page passes. Only an empty result is
    // checked, for a message that names the words.
    QVERIFY(rows >= 0);
    const QString status = evaluate(m_dialog.get(), QStringLiteral("document.getElementById('status').textContent"));
    if (rows == 0)
        QVERIFY2(status.contains(QStringLiteral("No eligible videos found for")) && status.contains(words), qPrintable(status));

    // Choosing a category leaves the search.
    QTest::mouseClick(m_dialog->menuToolbar()->button(2), Qt::LeftButton);
    QVERIFY(m_dialog->pageAddress().contains(QStringLiteral("?type=top_rated&start-index=1&")));
    QVERIFY(!m_dialog->pageAddress().contains(QStringLiteral("search")));
    QCOMPARE(m_dialog->searchWords(), QString());
    QVERIFY(waitForPage(8));
}

void TestFeedDialog::skinPage()
{
    // A second skin is made on the fly: a folder with a style sheet, which refresh picks up, and
    // its own feed page. That page's script puts typeof window.tasksManager into the document
    // title.
    const QString skinDir = m_appDir.filePath(QStringLiteral("skins/ray_matter"));
    QVERIFY(QDir().mkpath(skinDir));
    QFile style(skinDir + QStringLiteral("/style.qss"));
    QVERIFY(style.open(QIODevice::WriteOnly));
    style.write("MenuToolbar { qproperty-selectedTextColor: \"red\"; }\n");
    style.close();
    QFile page(m_appDir.filePath(QStringLiteral("html/feed_ray_matter.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<!DOCTYPE html><html><body><script>document.title = typeof window.tasksManager;</script></body></html>");
    page.close();
    WfSkinItemModel* skins = WfApplication::instance()->skinModel();
    skins->refresh();

    m_dialog->show(true);
    // The spies are made after show(true), so only the skin switch is counted.
    QSignalSpy changed(m_dialog.get(), &XFeedDialog::skinChanged);
    QSignalSpy loaded(m_dialog->webView(), &QWebView::loadFinished);
    // Changing the skin moves the dialog to feed_<skin>.html with theme=<skin> last, for example
    // "feed_ray_matter.html?type=most_recent&...&theme=ray_matter".
    QVERIFY(skins->setCurrentSkin(QStringLiteral("ray_matter")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("ray_matter"));
    QVERIFY(m_dialog->pageAddress().startsWith(QUrl::fromLocalFile(m_appDir.path()).toString()
                                               + QStringLiteral("/html/feed_ray_matter.html?type=most_recent&")));
    QVERIFY(m_dialog->pageAddress().endsWith(QStringLiteral("&theme=ray_matter")));
    QTRY_VERIFY(loaded.count() >= 1);
    // A skin's own page is one of the program's pages: it gets the objects.
    QTRY_COMPARE(m_dialog->webView()->title(), QStringLiteral("object"));
    // Back to native for the tests that follow; the two added files stay in the copied tree.
    QVERIFY(skins->setCurrentSkin(QStringLiteral("native")));
    QVERIFY(m_dialog->pageAddress().contains(QStringLiteral("/html/feed.html?")));
}

void TestFeedDialog::selectionRules()
{
    // The dialog is never shown here; the bridge's calls drive its selection and actions directly.
    XJsTasksManager* bridge = XJsTasksManager::instance();
    const QString page = QStringLiteral("http://www.youtube.com/watch?v=known");
    XTask* task = m_model->createTask(page, 0);
    // A known address selects its task's id. Download is off because a task already exists, while
    // Play stays on.
    bridge->selectFeed(page);
    QCOMPARE(m_dialog->selectedId(), task->id());
    QVERIFY(!m_dialog->downloadAction()->isEnabled());
    QVERIFY(m_dialog->playAction()->isEnabled());
    bridge->selectFeed(QStringLiteral("http://www.youtube.com/watch?v=new"));
    QVERIFY(m_dialog->downloadAction()->isEnabled());
    QVERIFY(m_dialog->playAction()->isEnabled());
    // An empty address clears the selection and turns both actions off.
    bridge->selectFeed(QString());
    QVERIFY(!m_dialog->downloadAction()->isEnabled());
    QVERIFY(!m_dialog->playAction()->isEnabled());

    // Play and Download act on the selected video.
    UrlRecorder recorder;
    // The recorder handles http addresses only while registered. It is removed right after the
    // triggers, before the local recorder goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
    QSignalSpy create(bridge, &XJsTasksManager::createTask);
    bridge->selectFeed(QStringLiteral("http://www.youtube.com/watch?v=new"));
    m_dialog->playAction()->trigger();
    m_dialog->downloadAction()->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl(QStringLiteral("http://www.youtube.com/watch?v=new"))});
    // Download asks for the one selected address through the bridge's createTask signal.
    QCOMPARE(create.takeFirst().at(0).toStringList(), QStringList{QStringLiteral("http://www.youtube.com/watch?v=new")});

    // An empty list disables the menu's Download All; the search bar's still
    // asks, and the bridge asks for nothing.
    bridge->setFeedHrefList({}, {}, {}, {});
    QVERIFY(!m_dialog->downloadAllAction()->isEnabled());
    QTest::mouseClick(m_dialog->searchBar()->downloadAllButton(), Qt::LeftButton);
    QCOMPARE(create.count(), 1);
    QCOMPARE(create.takeFirst().at(0).toStringList(), QStringList());
    // Only the first of the four lists is filled here. A one-address list turns Download All back
    // on, and triggering it asks for exactly that list.
    bridge->setFeedHrefList({page}, {}, {}, {});
    QVERIFY(m_dialog->downloadAllAction()->isEnabled());
    m_dialog->downloadAllAction()->trigger();
    QCOMPARE(create.takeFirst().at(0).toStringList(), QStringList{page});

    // The menu of the web view holds exactly these entries.
    const QList<QAction*> actions = m_dialog->webView()->actions();
    QCOMPARE(m_dialog->webView()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions.at(0), m_dialog->playAction());
    QVERIFY(actions.at(1)->isSeparator());
    QCOMPARE(actions.at(2), m_dialog->downloadAction());
    QCOMPARE(actions.at(3), m_dialog->downloadAllAction());
}

void TestFeedDialog::listsFeedAndDownloadsAll()
{
    XJsTasksManager* bridge = XJsTasksManager::instance();
    // The intake: every address asked for becomes a download task.
    QStringList asked;
    // The model is the connection's context, so the lambda is disconnected when cleanup destroys
    // the model. asked records every request in order.
    connect(bridge, &XJsTasksManager::createTask, m_model.get(), [&](const QStringList& urls) {
        asked << urls;
        for (const QString& url : urls)
            m_model->createTask(url, 0);
    });
    m_dialog->show(true);
    QVERIFY(waitForPage(8));
    // Button 1 switches to most_viewed, whose list is the demo server's YouTube videos with the
    // most views first.
    QTest::mouseClick(m_dialog->menuToolbar()->button(1), Qt::LeftButton);
    QVERIFY(m_dialog->pageAddress().contains(QStringLiteral("type=most_viewed")));
    QVERIFY(waitForPage(8));

    QList<DemoWebVideo> youtube = m_server.videos(QStringLiteral("youtube"));
    // For example, view counts 900, 40 and 7 put those three videos in that order, and feedHrefs
    // must match it.
    std::sort(youtube.begin(), youtube.end(), [](const DemoWebVideo& a, const DemoWebVideo& b) { return a.views > b.views; });
    QStringList expected;
    for (const DemoWebVideo& video : youtube)
        expected << video.pageUrl;
    QCOMPARE(bridge->feedHrefs(), expected);
    QWebFrame* frame = m_dialog->webView()->page()->mainFrame();
    const QWebElementCollection rows = frame->findAllElements(QStringLiteral("#list .item"));
    QCOMPARE(rows.at(0).findFirst(QStringLiteral(".title")).toPlainText(), youtube.first().title);
    // A video without a task shows state -1.
    QCOMPARE(rows.at(0).attribute(QStringLiteral("data-state")), QStringLiteral("-1"));
    QVERIFY(m_dialog->downloadAllAction()->isEnabled());

    // Clicking a row selects it in the dialog.
    const QPoint second = rows.at(1).geometry().center();
    QTest::mouseClick(m_dialog->webView(), Qt::LeftButton, Qt::NoModifier, second);
    QTRY_COMPARE(m_dialog->selectedAddress(), expected.at(1));
    QVERIFY(m_dialog->downloadAction()->isEnabled());

    // The search bar's Download All asks for every listed address at once, in list order, and the
    // intake makes one task for each.
    QTest::mouseClick(m_dialog->searchBar()->downloadAllButton(), Qt::LeftButton);
    QCOMPARE(asked, expected);
    // In the check below, each row gives its data-state followed by "+" when its download button
    // is still visible. With eight rows the expected text is "0,0,0,0,0,0,0,0".
    QCOMPARE(m_registry->downloads().size(), expected.size());
    // The page shows every new task's state (stopped) and hides its button.
    QTRY_COMPARE(evaluate(m_dialog.get(), QStringLiteral(
        "Array.prototype.map.call(document.querySelectorAll('#list .item'), function (r) {"
        " return r.getAttribute('data-state') + (r.querySelector('button.download').style.display === 'none' ? '' : '+'); }).join(',')")),
        QStringList(QVector<QString>(expected.size(), QStringLiteral("0")).toList()).join(QLatin1Char(',')));

    // State changes reach the page as they happen.
    XTask* first = m_registry->findByUrl(expected.at(0));
    XTask* third = m_registry->findByUrl(expected.at(2));
    // rows was taken before any change and is read again. These checks therefore need the page to
    // update its existing rows in place, since a list drawn anew would leave these elements stale.
    first->setStatus(XTask::WAITING);
    // WAITING shows as 3 and DOWNLOADING as 1.
    QTRY_COMPARE(rows.at(0).attribute(QStringLiteral("data-state")), QStringLiteral("3"));
    third->setStatus(XTask::DOWNLOADING);
    QTRY_COMPARE(rows.at(2).attribute(QStringLiteral("data-state")), QStringLiteral("1"));
    // A task that ends stops with its result.
    third->setResult(1);
    // The result is set before the status, so it is already in place when the stop is reported. A
    // stop with result 1 shows as 5.
    third->setStatus(XTask::STOPPED);
    QTRY_COMPARE(rows.at(2).attribute(QStringLiteral("data-state")), QStringLiteral("5"));
    // Removing the task returns its row to -1 and shows its download button again.
    m_model->removeTask(first);
    QTRY_COMPARE(rows.at(0).attribute(QStringLiteral("data-state")), QStringLiteral("-1"));
    QCOMPARE(frame->findAllElements(QStringLiteral("#list .item"))
                 .at(0).findFirst(QStringLiteral("button.download")).styleProperty(QStringLiteral("display"), QWebElement::InlineStyle),
             QStringLiteral("inline"));

    // The page asks for one video with its own button.
    asked.clear();
    // The first row's own button, clicked by script, asks for that video alone.
    evaluate(m_dialog.get(), QStringLiteral("document.querySelector('#list .item button.download').click()"));
    QCOMPARE(asked, QStringList{expected.at(0)});
}

void TestFeedDialog::languageChangeReloadsInRegion()
{
    WfLangItemModel* languages = WfApplication::instance()->langModel();
    const QString before = languages->currentLangName();
    // The server keeps its requests, so the region the page sent, the current language name, can
    // be looked up afterwards.
    m_dialog->show(true);
    QVERIFY(waitForPage(8));
    // The page asks the feed for its region.
    QVERIFY(!m_server.requests(QStringLiteral("region=") + before).isEmpty());
    const QString script = QStringLiteral("document.querySelector('#list .item button.download').textContent");
    // The button text is English before the switch.
    QCOMPARE(evaluate(m_dialog.get(), script), QStringLiteral("Download"));

    // A new language: the shown page comes again in it, without a reload by
    // the user, and asks the feed for the new region.
    m_server.clearRequests();
    QVERIFY(languages->setCurrentLanguage(QStringLiteral("de")));
    const QString german = languages->currentLangName();
    QVERIFY(german != before);
    QTRY_VERIFY(m_dialog->pageAddress().contains(QStringLiteral("&region=") + german + QLatin1Char('&')));
    QVERIFY(waitForPage(8));
    // The page's text comes from the program's translations under the context
    // web_feed_contentPage. The next line makes sure the translation differs from English, so this
    // check can't pass on untranslated text.
    QCOMPARE(evaluate(m_dialog.get(), script), QCoreApplication::translate("web_feed_contentPage", "Download"));
    QVERIFY(evaluate(m_dialog.get(), script) != QStringLiteral("Download"));
    QVERIFY(!m_server.requests(QStringLiteral("region=") + german).isEmpty());
    // The language is restored so that later tests see the original region in the address.
    QVERIFY(languages->setCurrentLanguage(before));
    QTRY_VERIFY(m_dialog->pageAddress().contains(QStringLiteral("&region=") + before + QLatin1Char('&')));
    QVERIFY(waitForPage(8));
}

void TestFeedDialog::otherPagesGetNoObjects_data()
{
    QTest::addColumn<QString>("redirect");
    QTest::newRow("link to a site page") << QString();
    QTest::newRow("redirect to a site page") << QStringLiteral("/feeds/elsewhere");
}

void TestFeedDialog::otherPagesGetNoObjects()
{
    QFETCH(QString, redirect);
    const QString remote = m_server.videos(QStringLiteral("youtube")).first().pageUrl;
    QString target = remote;
    if (!redirect.isEmpty()) {
        DemoWebFault fault;
        fault.match = redirect;
        fault.redirectTo = remote;
        m_server.addFault(fault);
        target = QStringLiteral("http://www.youtube.com") + redirect;
    }
    m_dialog->show(true);
    QVERIFY(waitForPage(8));
    // The feed page itself has both script objects.
    QCOMPARE(evaluate(m_dialog.get(), QStringLiteral("typeof window.tasksManager + typeof window.taskItem")),
             QStringLiteral("objectobject"));

    QSignalSpy create(XJsTasksManager::instance(), &XJsTasksManager::createTask);
    QSignalSpy loaded(m_dialog->webView(), &QWebView::loadFinished);
    // Navigation is started by page script, as a link or script on the page would start it.
    evaluate(m_dialog.get(), QStringLiteral("window.location.href = '%1'").arg(target));
    // Allows up to 30 seconds for the other site's page, possibly reached through a redirect, to
    // finish loading.
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 30000);
    // After a redirect, the view shows the final video page.
    QCOMPARE(m_dialog->webView()->url(), QUrl(remote));
    // What a script of that page would try.
    QCOMPARE(evaluate(m_dialog.get(), QStringLiteral(
                 "(typeof window.tasksManager) + ',' + (typeof window.taskItem) + ',' +"
                 "(function () { try { tasksManager.createTasks(['http://www.youtube.com/watch?v=x']); return 'called'; }"
                 " catch (e) { return 'refused'; } })()")),
             QStringLiteral("undefined,undefined,refused"));
    // Nothing from that page reached the bridge.
    QCOMPARE(create.count(), 0);
    // Removes the redirect before the next row or test.
    m_server.clearFaults();
}

int main(int argc, char** argv)
{
    // WfApplication sees only the program name. The full argument list goes to QTest::qExec, which
    // handles test names and options.
    int appArgc = 1;
    // appArgc and appArgv live in main's scope as long as the application object does, which a Qt
    // application object requires.
    char* appArgv[] = {argv[0], nullptr};
    WfApplication app(QString(), appArgc, appArgv);
    app.setWfcoreVersion(1030);
    app.installTranslators();
    app.initCfg(nullptr, true);
    TestFeedDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_feeddialog.moc"
