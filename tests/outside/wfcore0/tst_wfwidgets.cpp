/*
 * Checks the window framework widgets under a real QApplication. It covers the pop-up notice,
 * WfMainWindow hosted inside a WfWidgetFrame, the update-check settings, WfDialog's hooks and
 * window flags, WfWidgetHelper's geometry restore and WfWidgetPosManager's buddy placement. Two
 * small subclasses count calls to retranslate and updateUiState and can refuse to close, so the
 * hooks can be watched from outside. The last case writes extreme geometry straight into the
 * WfPref file. It expects the store to clamp it and the widgets to stay on the primary screen.
 */
#include "wfdialog.h"
#include "wfmainwindow.h"
#include "wfpopwidget.h"
#include "wfpref.h"
#include "wfwidgetframe.h"
#include "wfwidgethelper.h"
#include "wfwidgetposmanager.h"

#include <QAction>
#include <QDataStream>
#include <QFile>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QtTest>

#include <climits>

namespace {

// Centres agree to a pixel (odd sizes round either way).
bool sameCentre(const QRect& a, const QRect& b)
{
    // A limit of 2 allows one pixel per axis; for example, centres at (150,100) and (151,101)
    // agree.
    return (a.center() - b.center()).manhattanLength() <= 2;
}

class Window : public WfMainWindow
{
public:
    // When set, the close event is ignored, so the frame's close() must return false.
    bool refuseClose = false;
    int retranslations = 0;

protected:
    // Counts each call, then lets the base class set its texts.
    void retranslate() override
    {
        ++retranslations;
        WfMainWindow::retranslate();
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (refuseClose)
            e->ignore();
        else
            WfMainWindow::closeEvent(e);
    }
};

class Dialog : public WfDialog
{
public:
    int retranslations = 0;
    int uiUpdates = 0;

protected:
    // Only counts and does not call the base class, so each call shows up exactly once.
    void retranslate() override { ++retranslations; }
    void updateUiState() override { ++uiUpdates; }
};

} // namespace

class TestWfWidgets : public QObject
{
    Q_OBJECT
private slots:
    void popNoticeShowsAndFades();
    void mainWindowLivesInAFrame();
    void frameCloseAsksTheWindow();
    void updateCheckSettings_data();
    void updateCheckSettings();
    void dialogHooks();
    void dialogsHaveNoMinimizeOrMaximize();
    void helperRestoresGeometry();
    void buddyFollowsMainWindow();
    void hostileStoredGeometry_data();
    void hostileStoredGeometry();
};

void TestWfWidgets::popNoticeShowsAndFades()
{
    // A short display time lets the notice fade within the poll below; the default is restored at
    // the end.
    WfPopWidget::setDisplayTime(50);
    // The title is empty and the text is centred; the notice must be frameless and centred on the
    // available screen area.
    WfPopWidget::showText(QString(), QStringLiteral("Newly added 2 downloading task(s)."), false, Qt::AlignCenter);
    QCOMPARE(WfPopWidget::lastText(), QStringLiteral("Newly added 2 downloading task(s)."));
    QPointer<WfPopWidget> pop = WfPopWidget::current();
    QVERIFY(pop);
    QVERIFY(pop->isVisible());
    QVERIFY(pop->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(pop->text(), QStringLiteral("Newly added 2 downloading task(s)."));
    QVERIFY(sameCentre(pop->frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry()));

    WfPopWidget::showText(QStringLiteral("T"), QStringLiteral("second"));
    // The second call reuses the same widget and replaces its text.
    QCOMPARE(WfPopWidget::current(), pop.data()); // one notice at a time
    QCOMPARE(pop->text(), QStringLiteral("second"));
    QTRY_VERIFY_WITH_TIMEOUT(pop.isNull(), 10000); // faded and gone
    QVERIFY(!WfPopWidget::current());
    WfPopWidget::setDisplayTime(3000);
}

void TestWfWidgets::mainWindowLivesInAFrame()
{
    QPointer<Window> w = new Window;
    // initialize() must succeed, and it must leave the framework's named actions reachable from
    // the frame.
    QVERIFY(w->initialize());
    QWidget* frame = w->widgetFrame();
    QPointer<QWidget> guard = frame;
    QCOMPARE(frame->metaObject()->className(), "WfWidgetFrame");
    QVERIFY(frame->isWindow());
    // The window's top-level window is the frame, so the main window is embedded inside it.
    QCOMPARE(w->window(), frame);
    // The framework's actions are found by name from the frame.
    for (const char* name : {"actionWfSkin", "actionWfLanguage", "actionWfAbout", "actionWfExit"}) {
        QAction* a = frame->findChild<QAction*>(QLatin1String(name));
        QVERIFY2(a && !a->text().isEmpty(), name);
    }
    w->widgetHelper()->setAllWindowTitle(QStringLiteral("Testo"));
    QCOMPARE(frame->windowTitle(), QStringLiteral("Testo"));
    // show(true) shows both the frame and the window; show(false) below hides the frame.
    w->show(true);
    QVERIFY(frame->isVisible() && w->isVisible());
    const int before = w->retranslations;
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers at once, so exactly one more retranslate is expected.
    QApplication::sendEvent(w, &change);
    QCOMPARE(w->retranslations, before + 1);
    w->show(false);
    QVERIFY(!frame->isVisible());
    delete w.data();
    QVERIFY(guard.isNull()); // the frame goes with the window

    QPointer<Window> w2 = new Window;
    // w2 never had initialize() called, yet it already has a frame whose deletion takes the window
    // with it.
    delete w2->widgetFrame(); // and the window with the frame
    QVERIFY(w2.isNull());
}

void TestWfWidgets::frameCloseAsksTheWindow()
{
    Window w;
    w.show(true);
    w.refuseClose = true;
    // The refused close leaves the frame visible; once allowed, the same call closes it.
    QVERIFY(!w.widgetFrame()->close());
    QVERIFY(w.widgetFrame()->isVisible());
    w.refuseClose = false;
    QVERIFY(w.widgetFrame()->close());
    QVERIFY(!w.widgetFrame()->isVisible());
}

void TestWfWidgets::updateCheckSettings_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("stored");
    // The interval is snapped to 1, 7 or 30 days: 5 becomes 7, 365 becomes 30 and 0 becomes 1. The
    // snapped value is what gets stored.
    QTest::newRow("day") << 1 << 1;
    QTest::newRow("week") << 7 << 7;
    QTest::newRow("month") << 30 << 30;
    QTest::newRow("near a week") << 5 << 7;
    QTest::newRow("far") << 365 << 30;
    QTest::newRow("zero") << 0 << 1;
}

void TestWfWidgets::updateCheckSettings()
{
    QFETCH(int, days);
    QFETCH(int, stored);
    Window w;
    w.setAutoCheckUpdate(false);
    QVERIFY(!w.autoCheckUpdate());
    w.setAutoCheckUpdate(true);
    QVERIFY(w.autoCheckUpdate());
    w.setAutoCheckUpdateInterval(days);
    QCOMPARE(w.autoCheckUpdateInterval(), stored);
    QCOMPARE(WfPref::instance()->value(QStringLiteral("Wf_AutoCheckUpdateInterval")), QVariant(stored));
}

void TestWfWidgets::dialogHooks()
{
    QWidget parent;
    parent.setGeometry(100, 100, 600, 400);
    parent.show();
    Dialog d;
    // Passing the dialog's own flags keeps it a separate dialog window while it gains a parent to
    // be centred on.
    d.setParent(&parent, d.windowFlags());
    d.setMyFixedSize(QSize(200, 100));
    d.show();
    // Showing the dialog runs updateUiState exactly once.
    QCOMPARE(d.uiUpdates, 1);
    QCOMPARE(d.size(), QSize(200, 100));
    QVERIFY(sameCentre(d.frameGeometry(), parent.frameGeometry()));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&d, &change);
    QCOMPARE(d.retranslations, 1);
    // done() must record the result and hide the dialog.
    d.done(QDialog::Accepted);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.isVisible());
}

void TestWfWidgets::dialogsHaveNoMinimizeOrMaximize()
{
    // A plain dialog has a custom frame, a title and a close button, no minimize or maximize
    // buttons, and the Dialog window type.
    const auto plain = [](Qt::WindowFlags flags) {
        return (flags & Qt::CustomizeWindowHint) && (flags & Qt::WindowCloseButtonHint)
            && (flags & Qt::WindowTitleHint) && !(flags & Qt::WindowMinimizeButtonHint)
            && !(flags & Qt::WindowMaximizeButtonHint) && (flags & Qt::WindowType_Mask) == Qt::Dialog;
    };
    Dialog d;
    QVERIFY(plain(d.windowFlags()));
    // Flags given by the caller are still reduced to the plain set.
    WfDialog fixed(nullptr, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    QVERIFY(plain(fixed.windowFlags()));
    // A window that asks for the buttons (a browser window) keeps them.
    WfDialog browser(nullptr, Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    QVERIFY(browser.windowFlags() & Qt::WindowMaximizeButtonHint);
}

void TestWfWidgets::helperRestoresGeometry()
{
    const QRect place(120, 90, 420, 260);
    {
        QWidget w;
        w.setObjectName(QStringLiteral("mediaInfo"));
        auto* helper = new WfWidgetHelper(&w);
        helper->setDefaultSize(QSize(300, 200));
        helper->enableRestoreFrameGeometry(true);
        // setDefaultSize resizes at once, before the widget is shown.
        QCOMPARE(w.size(), QSize(300, 200));
        w.show();
        w.setGeometry(place);
        w.hide();
    }
    QWidget again;
    again.setObjectName(QStringLiteral("mediaInfo"));
    auto* helper = new WfWidgetHelper(&again);
    helper->setDefaultSize(QSize(300, 200));
    helper->enableRestoreFrameGeometry(true);
    again.show();
    // A new widget with the same object name gets the saved rectangle back.
    QCOMPARE(again.geometry(), place);

    QWidget off; // restoring switched off keeps the default
    off.setObjectName(QStringLiteral("mediaInfo"));
    auto* offHelper = new WfWidgetHelper(&off);
    offHelper->enableRestoreFrameGeometry(false, false, false);
    offHelper->setDefaultSize(QSize(300, 200));
    off.show();
    QCOMPARE(off.size(), QSize(300, 200));
}

void TestWfWidgets::buddyFollowsMainWindow()
{
    // The manager is a singleton, so the test clears its buddy and main widget at the end.
    WfWidgetPosManager* pm = WfWidgetPosManager::instance();
    QWidget main;
    main.setObjectName(QStringLiteral("posMain"));
    main.resize(300, 200);
    QWidget buddy;
    buddy.setObjectName(QStringLiteral("posBuddy"));
    buddy.resize(150, 200);
    pm->setMainWidget(&main);
    pm->addBuddyWidget(&buddy, WfWidgetPosManager::Right);
    pm->initAll();
    main.show();
    buddy.show();
    QVERIFY(sameCentre(main.frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry()));
    // topRight().x() is left + width - 1, so adding 1 puts the buddy flush. For example, a main
    // frame at x 100 with width 300 has right edge 399, and the buddy starts at 400.
    QCOMPARE(buddy.frameGeometry().topLeft(), main.frameGeometry().topRight() + QPoint(1, 0));

    main.move(main.pos() + QPoint(-40, 30));
    // Polled, because the move reaches the buddy through events.
    QTRY_COMPARE_WITH_TIMEOUT(buddy.frameGeometry().topLeft(), main.frameGeometry().topRight() + QPoint(1, 0), 5000);

    // Moved away from the main window, the buddy stays where the user put it.
    buddy.move(buddy.pos() + QPoint(100, 0));
    const QPoint alone = buddy.pos();
    main.move(main.pos() + QPoint(-20, 0));
    // Gives any follow-up move time to happen; none must occur.
    QTest::qWait(50);
    QCOMPARE(buddy.pos(), alone);
    pm->removeBuddyWidget(&buddy);
    pm->setMainWidget(nullptr);
}

void TestWfWidgets::hostileStoredGeometry_data()
{
    QTest::addColumn<QString>("rect");

    // The rows put corners and sizes at the int limits, where left + width would leave the int
    // range.
    QTest::newRow("lowest corner, highest size") << "rect:-2147483648,-2147483648,2147483647,2147483647";
    QTest::newRow("highest corner and size") << "rect:2147483647,2147483647,2147483647,2147483647";
    QTest::newRow("everything lowest") << "rect:-2147483648,-2147483648,-2147483648,-2147483648";
    QTest::newRow("sane corner, huge size") << "rect:100,100,2147483647,2147483647";
    QTest::newRow("corner near the top, small size") << "rect:2147483000,2147483000,800,600";
    // The same corners in the binary form of a "variant:" entry.
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // The stream version is fixed, so the binary QRect covering INT_MIN to INT_MAX is encoded in a
    // known form before base64.
    out.setVersion(QDataStream::Qt_5_15);
    out << QVariant(QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX)));
    QTest::newRow("variant from lowest to highest") << "variant:" + QString::fromLatin1(data.toBase64());
}

void TestWfWidgets::hostileStoredGeometry()
{
    QFETCH(QString, rect);
    WfPref* pref = WfPref::instance();
    // sync() first, so a pending write cannot overwrite the hand-written file before reload()
    // reads it.
    pref->sync();
    QFile file(pref->fileName());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("[Preferences]\nWf_Pos_hostileMain=%1\nWf_Geometry_hostileDialog=%1\n"
                              "point=point:2147483647,-2147483648\nsize=size:2147483647,-2147483648\n")
                   .arg(rect)
                   .toUtf8());
    file.close();
    pref->reload();

    // What the store hands out leaves room for any arithmetic.
    const QRect stored = pref->value(QStringLiteral("Wf_Pos_hostileMain")).toRect();
    for (const int edge : {stored.left(), stored.top(), stored.right(), stored.bottom()})
        QVERIFY2(qAbs(edge) <= (1 << 25), qPrintable(QString::number(edge)));
    // Point and size coordinates are clamped to plus or minus (1 << 24) - 1, that is 16777215.
    QCOMPARE(pref->value(QStringLiteral("point")).toPoint(), QPoint((1 << 24) - 1, -(1 << 24) + 1));
    QCOMPARE(pref->value(QStringLiteral("size")).toSize(), QSize((1 << 24) - 1, -(1 << 24) + 1));

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    WfWidgetPosManager* pm = WfWidgetPosManager::instance();
    QWidget main;
    main.setObjectName(QStringLiteral("hostileMain"));
    main.resize(300, 200);
    pm->setMainWidget(&main);
    // initAll() places the main widget from its Wf_Pos_ entry, and the result must overlap the
    // screen and fit in it.
    pm->initAll();
    main.show();
    QVERIFY2(area.intersects(main.geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(main.x()).arg(main.y())
                                                              .arg(main.width()).arg(main.height())));
    QVERIFY(main.width() <= area.width() && main.height() <= area.height());
    pm->setMainWidget(nullptr);

    QWidget dialog;
    dialog.setObjectName(QStringLiteral("hostileDialog"));
    // The helper restores from Wf_Geometry_hostileDialog and must keep the dialog on screen as
    // well.
    auto* helper = new WfWidgetHelper(&dialog);
    helper->setDefaultSize(QSize(300, 200));
    helper->enableRestoreFrameGeometry(true);
    dialog.show();
    QVERIFY(area.intersects(dialog.geometry()));
    QVERIFY(dialog.width() <= area.width() && dialog.height() <= area.height());
}

QTEST_MAIN(TestWfWidgets)
#include "tst_wfwidgets.moc"
