// The web views and pages on the demo web: requests through the managers,
// the shortened user agent, new windows and Control / middle-button links in
// the same view, wheel zoom, load bookkeeping, the link menu and its
// "Download Video", and the error page.

#include "demowebserver.h"
#include "demowebstreams.h"
#include "minibrowsernetworkaccessmanager.h"
#include "networkaccessmanager.h"
#include "webpage.h"
#include "webview.h"
#include "xwebpage.h"
#include "xwebview.h"

#include <xpref_network.h>
#include <xpref_videowebsite.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QWebElement>
#include <QWebFrame>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Exposes the engine's own user agent for comparison.
class PlainPage : public QWebPage
{
public:
    // Calls the QWebPage base implementation directly, giving the engine's unmodified agent even
    // where the program's page classes override userAgentForUrl.
    QString engineUserAgent(const QUrl& url) const { return QWebPage::userAgentForUrl(url); }
};

// Returns the centre of the first matching element, in main-frame coordinates. A missing element
// has an empty geometry whose centre is (0,0), so callers where the element might be absent check
// isNull.
QPoint elementCenter(QWebView* view, const QString& selector)
{
    return view->page()->mainFrame()->findFirstElement(selector).geometry().center();
}

// The spy exists before start runs, so a loadFinished emitted during start itself, for example by
// setHtml, still counts. Otherwise the function waits up to 30 s and returns true if the signal
// arrives.
bool waitForLoad(QWebView* view, const std::function<void()>& start)
{
    QSignalSpy finished(view, &QWebView::loadFinished);
    start();
    return !finished.isEmpty() || finished.wait(30000);
}

// The vertical angle delta is in eighths of a degree, so 120 is one wheel notch. sendEvent
// delivers the event synchronously, so the zoom can be checked right after the call.
void wheel(QWidget* widget, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPoint pos(20, 20);
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// The engine keeps the zoom in single precision.
bool zoomIs(const QWebView* view, double expected)
{
    // Because of the single precision, 1.1 cannot be compared exactly; a difference under 1e-4
    // counts as equal. On a mismatch the actual value is logged, so a failing QVERIFY shows the
    // numbers.
    const double actual = view->textSizeMultiplier();
    if (qAbs(actual - expected) < 1e-4)
        return true;
    qWarning() << "text zoom" << actual << "expected" << expected;
    return false;
}

QMenu* openContextMenu(WebView* view, const QPoint& pos)
{
    // sendEvent returns only after the view has handled the event. This works only if the view
    // shows its menu without blocking, for example with popup rather than exec.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->mapToGlobal(pos));
    QApplication::sendEvent(view, &event);
    // Only menus that are children of the view and currently visible count. nullptr means no menu
    // was shown, such as over an empty area.
    const QList<QMenu*> menus = view->findChildren<QMenu*>();
    for (QMenu* menu : menus) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    // Separators have no text and are skipped, so expected lists hold only entry titles.
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

void closeMenu(QMenu* menu)
{
    // Waits until the closed menu is destroyed, not just hidden. Otherwise a later findChildren on
    // the same view could still see it.
    QPointer<QMenu> guard(menu);
    menu->close();
    QTRY_VERIFY(guard.isNull());
}

} // namespace

// Slots run in declaration order. The preference singletons keep their values between slots, so
// each test that depends on "any site" sets it itself.
class TestWebView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void captureViewGoesThroughMainManager();
    void miniBrowserViewGoesThroughItsManager();
    void newWindowsOpenInTheSameView();
    void controlAndMiddleClickOpenInOwnView_data();
    void controlAndMiddleClickOpenInOwnView();
    void controlWheelZoomsText();
    void extraButtonsGoBackAndForward();
    void earlyFinishIsOnlyLogged();
    void linkMenu_data();
    void linkMenu();
    void videoMenuOffersItsPage_data();
    void videoMenuOffersItsPage();
    void downloadRequests();
    void failedPagesShowTheErrorPage_data();
    void failedPagesShowTheErrorPage();

private:
    QString linksPage() const;

    DemoWebServer m_server;
    // A video whose site is in the catalogue, taken from the server's "youtube" list.
    DemoWebVideo m_video;   // a supported site
    DemoWebVideo m_vimeo;   // a site the program knows but cannot fetch
};

void TestWebView::initTestCase()
{
    // The engine's default user agent includes the application name. The user-agent test looks for
    // "Tavrio" to find where the program cuts the agent.
    QCoreApplication::setApplicationName(QStringLiteral("Tavrio"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_video = m_server.videos(QStringLiteral("youtube")).first();
    m_vimeo = m_server.videos(QStringLiteral("vimeo")).first();

    XPref_Network* pref = XPref_Network::instance();
    // Points both managers at the demo server as an HTTP proxy, so pages of real site names load
    // from the local server.
    pref->setProxyType(QStringLiteral("http"));
    pref->setProxyHost(QStringLiteral("127.0.0.1"));
    pref->setProxyPort(QString::number(m_server.port()));
    emit pref->dataChanged();
}

QString TestWebView::linksPage() const
{
    // With margin 0 the layout is predictable for clicks. '#blank' points at the same video page
    // as '#video' but asks for a new window. '#empty' is a 300 px area with no link, used where no
    // menu may appear.
    return QStringLiteral("<html><body style='margin:0'>"
                          "<p><a id='video' href='%1'>a video page</a></p>"
                          "<p><a id='vimeo' href='%2'>a page of a site that cannot be fetched</a></p>"
                          "<p><a id='plain' href='http://www.youtube.com/'>a plain page</a></p>"
                          "<p><a id='blank' href='%1' target='_blank'>in a new window</a></p>"
                          "<div id='empty' style='height:300px'></div>"
                          "</body></html>")
        .arg(m_video.pageUrl, m_vimeo.pageUrl);
}

void TestWebView::captureViewGoesThroughMainManager()
{
    XWebView view;
    // XWebView uses the main manager without being told, so its page and stream requests are
    // announced there.
    QCOMPARE(view.page()->networkAccessManager(), NetworkAccessManager::instance());
    QSignalSpy requests(NetworkAccessManager::instance(), &NetworkAccessManager::requestCreated);
    QSignalSpy loaded(&view, &XWebView::pageLoadFinished);
    QSignalSpy urlChanged(&view, &QWebView::urlChanged);
    m_server.clearRequests();

    view.load(QUrl(m_video.pageUrl));
    // pageLoadFinished must come exactly once and report success. The stream address is matched
    // with startsWith, so extra text after it in the request address still matches.
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 30000);
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(requests.first().first().toUrl(), QUrl(m_video.pageUrl));
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(requests.cbegin(), requests.cend(),
                                         [this](const QList<QVariant>& call) {
                                             return call.first().toUrl().toString().startsWith(m_video.streamUrl);
                                         }),
                             30000);
    QVERIFY(std::any_of(urlChanged.cbegin(), urlChanged.cend(),
                        [this](const QList<QVariant>& call) { return call.first().toUrl() == QUrl(m_video.pageUrl); }));
    // Progress is back at 0 once the load has finished.
    QCOMPARE(view.progress(), 0);

    // The user agent stops before the application name.
    PlainPage plain;
    const QString engineAgent = plain.engineUserAgent(QUrl(m_video.pageUrl));
    // The agent the server received must equal the engine's agent up to, but not including,
    // "Tavrio", without surrounding spaces. For example, "A B Tavrio/1.0 C" is sent as "A B". cut
    // > 0 makes sure the name was found and something comes before it.
    const int cut = engineAgent.indexOf(QLatin1String("Tavrio"));
    QVERIFY2(cut > 0, qPrintable(engineAgent));
    const QByteArray sent = m_server.requests(m_video.pageUrl).first().header("User-Agent");
    QCOMPARE(QString::fromLatin1(sent), engineAgent.left(cut).trimmed());
}

void TestWebView::miniBrowserViewGoesThroughItsManager()
{
    WebView view;
    view.page()->setNetworkAccessManager(MiniBrowserNetworkAccessManager::instance());
    QSignalSpy mini(MiniBrowserNetworkAccessManager::instance(), &MiniBrowserNetworkAccessManager::requestCreated);
    QSignalSpy main(NetworkAccessManager::instance(), &NetworkAccessManager::requestCreated);

    // loadUrl logs "load url: " followed by the address; the test fails if that debug line is
    // missing.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("load url: ") + m_video.pageUrl));
    QVERIFY(waitForLoad(&view, [&] { view.loadUrl(QUrl(m_video.pageUrl)); }));
    QCOMPARE(view.url(), QUrl(m_video.pageUrl));
    QCOMPARE(mini.first().first().toUrl(), QUrl(m_video.pageUrl));
    // A view given the mini browser's manager announces nothing through the main manager.
    QCOMPARE(main.count(), 0);
}

void TestWebView::newWindowsOpenInTheSameView()
{
    WebView mini;
    XWebView capture;
    // Both view types are checked the same way. Each is resized and shown so element geometry
    // gives click points inside the visible view.
    for (QWebView* view : {static_cast<QWebView*>(&mini), static_cast<QWebView*>(&capture)}) {
        view->page()->setNetworkAccessManager(NetworkAccessManager::instance());
        view->resize(640, 480);
        view->show();
        QVERIFY(waitForLoad(view, [&] { view->setHtml(linksPage(), QUrl(QStringLiteral("http://www.youtube.com/"))); }));
        // A target='_blank' link loads into the same view, so this view's loadFinished fires and
        // its frame shows the video page.
        QVERIFY(waitForLoad(view, [&] { QTest::mouseClick(view, Qt::LeftButton, {}, elementCenter(view, "#blank")); }));
        QCOMPARE(view->page()->mainFrame()->url(), QUrl(m_video.pageUrl));

        // A script's window of its own lands in the same view as well.
        view->settings()->setAttribute(QWebSettings::JavascriptCanOpenWindows, true);
        QVERIFY(waitForLoad(view, [&] {
            view->page()->mainFrame()->evaluateJavaScript(
                QStringLiteral("window.open('%1', 'other')").arg(m_vimeo.pageUrl));
        }));
        QCOMPARE(view->page()->mainFrame()->url(), QUrl(m_vimeo.pageUrl));
    }
}

void TestWebView::controlAndMiddleClickOpenInOwnView_data()
{
    // Button and modifier are stored as int and turned back into Qt flags when the click is sent.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("control") << int(Qt::LeftButton) << int(Qt::ControlModifier);
    QTest::newRow("middle") << int(Qt::MiddleButton) << int(Qt::NoModifier);
}

void TestWebView::controlAndMiddleClickOpenInOwnView()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);

    WebView mini;
    XWebView capture;
    mini.page()->setNetworkAccessManager(MiniBrowserNetworkAccessManager::instance());
    // page is a generic pointer because the two view types return different page classes; both
    // classes provide keyboardModifiers and pressedButtons.
    const auto check = [&](QWebView* view, auto* page) {
        view->resize(640, 480);
        view->show();
        QVERIFY(waitForLoad(view, [&] { view->setHtml(linksPage(), QUrl(QStringLiteral("http://www.youtube.com/"))); }));
        QVERIFY(waitForLoad(view, [&] {
            QTest::mouseClick(view, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers),
                              elementCenter(view, "#video"));
        }));
        QCOMPARE(view->page()->mainFrame()->url(), QUrl(m_video.pageUrl));
        // The press that opened the link is forgotten.
        QCOMPARE(page->keyboardModifiers(), Qt::KeyboardModifiers(Qt::NoModifier));
        QCOMPARE(page->pressedButtons(), Qt::MouseButtons(Qt::NoButton));
    };
    check(&mini, mini.webPage());
    check(&capture, capture.webPage());

    // A plain click follows the link the usual way; the press stays recorded.
    QVERIFY(waitForLoad(&mini, [&] { mini.setHtml(linksPage(), QUrl(QStringLiteral("http://www.youtube.com/"))); }));
    QVERIFY(waitForLoad(&mini, [&] { QTest::mouseClick(&mini, Qt::LeftButton, {}, elementCenter(&mini, "#video")); }));
    QCOMPARE(mini.page()->mainFrame()->url(), QUrl(m_video.pageUrl));
    QCOMPARE(mini.webPage()->pressedButtons(), Qt::MouseButtons(Qt::LeftButton));
}

void TestWebView::controlWheelZoomsText()
{
    WebView mini;
    XWebView capture;
    for (QWebView* view : {static_cast<QWebView*>(&mini), static_cast<QWebView*>(&capture)}) {
        view->resize(320, 200);
        QVERIFY(waitForLoad(view, [&] { view->setHtml(linksPage()); }));
        // Each notch of 120 with Control changes the text zoom by 0.1. From 1.0, +120 gives 1.1.
        // Then -360, three notches, gives 1.1 - 0.3 = 0.8. +60 is half a notch and leaves 0.8, and
        // without Control the wheel scrolls and the zoom stays 0.8.
        QVERIFY(zoomIs(view, 1.0));
        wheel(view, 120, Qt::ControlModifier);
        QVERIFY(zoomIs(view, 1.1));
        wheel(view, -360, Qt::ControlModifier);
        QVERIFY(zoomIs(view, 0.8));
        wheel(view, 60, Qt::ControlModifier); // less than a notch
        QVERIFY(zoomIs(view, 0.8));
        wheel(view, 120, Qt::NoModifier);     // scrolls, no zoom
        QVERIFY(zoomIs(view, 0.8));
    }
}

void TestWebView::extraButtonsGoBackAndForward()
{
    WebView view;
    view.page()->setNetworkAccessManager(MiniBrowserNetworkAccessManager::instance());
    view.resize(320, 200);
    view.show();
    // Two loads build a history with one entry behind the current page, so back and forward each
    // have somewhere to go.
    QVERIFY(waitForLoad(&view, [&] { view.loadUrl(QUrl(m_video.pageUrl)); }));
    QVERIFY(waitForLoad(&view, [&] { view.loadUrl(QUrl(m_vimeo.pageUrl)); }));

    // XButton1 goes back and XButton2 goes forward. The click at (5,5) is on the page, away from
    // any link.
    QVERIFY(waitForLoad(&view, [&] { QTest::mouseClick(&view, Qt::XButton1, {}, QPoint(5, 5)); }));
    QCOMPARE(view.url(), QUrl(m_video.pageUrl));
    QVERIFY(waitForLoad(&view, [&] { QTest::mouseClick(&view, Qt::XButton2, {}, QPoint(5, 5)); }));
    QCOMPARE(view.url(), QUrl(m_vimeo.pageUrl));
}

void TestWebView::earlyFinishIsOnlyLogged()
{
    XWebView view;
    QSignalSpy loaded(&view, &XWebView::pageLoadFinished);
    // The progress is set by hand to 40 and loadFinished is called directly, as if the engine
    // finished early.
    view.setProgress(40);
    // The pattern is anchored at the start and must match the logged text exactly; the address
    // after "Url: " may be anything.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "^Recieved finished signal while progress is still: 40 Url: ")));
    view.loadFinished(false);
    // The early finish is only logged: progress is still reset to 0, and pageLoadFinished is still
    // emitted once, carrying false.
    QCOMPARE(view.progress(), 0);
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.first().first().toBool(), false);
}

void TestWebView::linkMenu_data()
{
    QTest::addColumn<bool>("anySite");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("offered");
    // The catalogue alone; with "Find videos on any site" on, every web
    // link but a page of a site the program cannot fetch.
    for (const bool anySite : {false, true}) {
        const char* mode = anySite ? "any site" : "catalogue";
        QTest::addRow("%s: video page", mode) << anySite << "#video" << true;
        QTest::addRow("%s: site that cannot be fetched", mode) << anySite << "#vimeo" << false;
        QTest::addRow("%s: plain page", mode) << anySite << "#plain" << anySite;
    }
}

void TestWebView::linkMenu()
{
    QFETCH(bool, anySite);
    QFETCH(QString, link);
    QFETCH(bool, offered);
    // The preference is set before the view and the menu are made.
    XPref_VideoWebSite::instance()->setAnySite(anySite);
    WebView view;
    view.resize(640, 480);
    view.show();
    QVERIFY(waitForLoad(&view, [&] { view.setHtml(linksPage(), QUrl(QStringLiteral("http://www.youtube.com/"))); }));

    // An area with no link gets no menu at all.
    QVERIFY(!openContextMenu(&view, elementCenter(&view, "#empty")));

    QMenu* menu = openContextMenu(&view, elementCenter(&view, link));
    QVERIFY(menu);
    // The link entries always come first; "Download Video" is added last when offered.
    QStringList expected{QStringLiteral("Open Link"), QStringLiteral("Copy Link")};
    if (offered)
        expected << QStringLiteral("Download Video");
    QCOMPARE(actionTexts(menu), expected);
    closeMenu(menu);
}

void TestWebView::videoMenuOffersItsPage_data()
{
    QTest::addColumn<QString>("page");
    // Two demo pages for the same "hls-ts" stream: one shows a <video> element, the other
    // announces the video in an og:video tag.
    QTest::newRow("<video>") << DemoWebStreams::videoPageUrl(QStringLiteral("hls-ts"));
    QTest::newRow("og:video") << DemoWebStreams::ogPageUrl(QStringLiteral("hls-ts"));
}

// A page of a site outside the catalogue that shows a video: with "Find
// videos on any site" on, its menu offers the page, which the capture reads
// as for an address given to the intake; with it off, there is no menu.
void TestWebView::videoMenuOffersItsPage()
{
    QFETCH(QString, page);
    WebView view;
    view.page()->setNetworkAccessManager(MiniBrowserNetworkAccessManager::instance());
    view.resize(640, 480);
    view.show();
    QSignalSpy downloads(&view, &WebView::on_download_video);
    QVERIFY(waitForLoad(&view, [&] { view.loadUrl(QUrl(page)); }));
    // The heading is not a link. A null point would mean the page had no h1, so the check stops
    // the test there.
    const QPoint heading = elementCenter(&view, QStringLiteral("h1"));
    QVERIFY(!heading.isNull());

    // The preference is changed after the page has loaded, so it is read when the menu is asked
    // for.
    XPref_VideoWebSite::instance()->setAnySite(false);
    QVERIFY(!openContextMenu(&view, heading));

    XPref_VideoWebSite::instance()->setAnySite(true);
    QMenu* menu = openContextMenu(&view, heading);
    QVERIFY(menu);
    QCOMPARE(actionTexts(menu), QStringList{QStringLiteral("Download Video")});
    menu->actions().last()->trigger();
    QCOMPARE(downloads.count(), 1);
    // The download signal carries the address of the page itself.
    QCOMPARE(downloads.first().first().toString(), page);
    closeMenu(menu);
}

void TestWebView::downloadRequests()
{
    // Only the catalogue counts until "any site" is switched on near the end of this test.
    XPref_VideoWebSite::instance()->setAnySite(false);
    WebView view;
    view.page()->setNetworkAccessManager(MiniBrowserNetworkAccessManager::instance());
    view.resize(640, 480);
    view.show();
    QSignalSpy downloads(&view, &WebView::on_download_video);
    QVERIFY(waitForLoad(&view, [&] { view.setHtml(linksPage(), QUrl(QStringLiteral("http://www.youtube.com/"))); }));

    // "Download Video" on a link asks for that link.
    QMenu* menu = openContextMenu(&view, elementCenter(&view, "#video"));
    QVERIFY(menu);
    // "Download Video" is the last entry, after the two link entries. QTRY_COMPARE also allows the
    // signal to arrive later through the event loop.
    menu->actions().last()->trigger();
    QTRY_COMPARE(downloads.count(), 1);
    QCOMPARE(downloads.first().first().toString(), m_video.pageUrl);
    closeMenu(menu);

    // A request without an address stands for the page shown: only a video
    // page is asked for.
    view.downloadRequested(QNetworkRequest());
    QCOMPARE(downloads.count(), 1);
    // An explicit site root is also not a video page, so no signal follows.
    view.downloadRequested(QNetworkRequest(QUrl(QStringLiteral("http://www.youtube.com/"))));
    QCOMPARE(downloads.count(), 1);
    QVERIFY(waitForLoad(&view, [&] { view.loadUrl(QUrl(m_video.pageUrl)); }));
    // Once a video page is shown, an empty request emits that page's address.
    view.downloadRequested(QNetworkRequest());
    QCOMPARE(downloads.count(), 2);
    QCOMPARE(downloads.last().first().toString(), m_video.pageUrl);

    // With "Find videos on any site" on, a page of any site is asked for.
    XPref_VideoWebSite::instance()->setAnySite(true);
    // With "any site" on, the same root address that was refused before is asked for.
    view.downloadRequested(QNetworkRequest(QUrl(QStringLiteral("http://www.youtube.com/"))));
    QCOMPARE(downloads.count(), 3);
    QCOMPARE(downloads.last().first().toString(), QStringLiteral("http://www.youtube.com/"));
}

void TestWebView::failedPagesShowTheErrorPage_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("miniBrowser");
    // 404 and 500 are HTTP answers; "drop" closes the connection without an answer. The rows mix
    // the two views.
    QTest::newRow("404, capture view") << QStringLiteral("404") << false;
    QTest::newRow("404, mini browser") << QStringLiteral("404") << true;
    QTest::newRow("500, capture view") << QStringLiteral("500") << false;
    QTest::newRow("dropped, mini browser") << QStringLiteral("drop") << true;
}

void TestWebView::failedPagesShowTheErrorPage()
{
    QFETCH(QString, fault);
    QFETCH(bool, miniBrowser);

    // A metacafe page is used, so the fault rule does not touch the youtube video of the other
    // tests.
    const DemoWebVideo video = m_server.videos(QStringLiteral("metacafe")).first();
    DemoWebFault rule;
    rule.match = video.pageUrl;
    if (fault == QLatin1String("drop"))
        rule.drop = true;
    else
        rule.status = fault.toInt();
    // The fault stays on the server until clearFaults, which runs once the error page has
    // appeared.
    m_server.addFault(rule);

    WebView mini;
    mini.page()->setNetworkAccessManager(MiniBrowserNetworkAccessManager::instance());
    XWebView capture;
    QWebView* view = miniBrowser ? static_cast<QWebView*>(&mini) : static_cast<QWebView*>(&capture);

    // The spy is on the capture view even in mini-browser rows, but it is only checked in capture
    // rows.
    QSignalSpy captureLoads(&capture, &XWebView::pageLoadFinished);
    view->load(QUrl(video.pageUrl));
    const auto html = [view] { return view->page()->mainFrame()->toHtml(); };
    // The error page embeds its icon as a base64 PNG data URL, so the presence of that prefix
    // shows the error page has replaced the load.
    QTRY_VERIFY_WITH_TIMEOUT(html().contains(QLatin1String("data:image/png;base64,")), 30000);
    m_server.clearFaults();

    QCOMPARE(view->title(), QStringLiteral("Error loading page: ") + video.pageUrl);
    // The failed address appears in the page in HTML-escaped form.
    QVERIFY(html().contains(video.pageUrl.toHtmlEscaped()));
    // Takes the text after the first data-URL prefix up to the next double quote, which is the
    // base64 icon data.
    const QString data = html().section(QStringLiteral("data:image/png;base64,"), 1).section(QLatin1Char('"'), 0, 0);
    const QByteArray png = QByteArray::fromBase64(data.toLatin1());
    // The PNG signature must open the data, and the bytes must also decode to an image that is not
    // null.
    QVERIFY(png.startsWith("\x89PNG"));
    QImage icon;
    QVERIFY(icon.loadFromData(png, "PNG"));
    QVERIFY(!icon.isNull());

    // The capture view reports the page as failed, whatever the engine made
    // of the answer's body.
    if (!miniBrowser) {
        // Even for 404 and 500, where the server sent a body, the first pageLoadFinished reports
        // false.
        QVERIFY(!captureLoads.isEmpty());
        QCOMPARE(captureLoads.first().first().toBool(), false);
    }
}

// QTEST_MAIN supplies main() with an application object. The moc include is needed because this
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestWebView)
#include "tst_webview.moc"
