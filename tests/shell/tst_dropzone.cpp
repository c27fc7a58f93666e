/*
 * Checks XDropZone as a real window: its fixed flags, size and attributes, where it places itself
 * from the stored position, how download statistics become its label and tooltip, how its picture
 * cycles through the skin images, which drags it accepts, how drops pass on to the main window it
 * was given, and its dragging and double-click. A zone writes its position back only when it is
 * destroyed, so each test that depends on placement sets the stored position first with
 * setDropZonePos. Drag and drop events go straight to the zone's event() through deliver.
 * DropReceiver stands in for the main window, and StyleChangeCounter counts how often a style
 * sheet reaches the picture.
 */
#include "sitecatalogue.h"
#include "taskstatistics.h"
#include "uistate.h"
#include "xdropzone.h"

#include <wf.h>
#include <wfpref.h>
#include <wfskin.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QtTest>

#include <memory>

// Stands where the main window stands: takes the drops the drop zone passes on.
class DropReceiver : public QWidget
{
public:
    DropReceiver() { setAcceptDrops(true); }
    QStringList texts;
    QList<QList<QUrl>> urlLists;

protected:
    // Text and URLs of each drop are recorded in separate lists, so a test can tell a text drop
    // from a link drop; accepting the proposed action marks the drop as taken.
    void dropEvent(QDropEvent* event) override
    {
        texts << event->mimeData()->text();
        urlLists << event->mimeData()->urls();
        event->acceptProposedAction();
    }
};

// Counts the style changes of a widget, that is how often a style sheet was
// applied to it.
class StyleChangeCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count;
        // Returning false lets every event go on to the widget; the filter only counts.
        return false;
    }
};

// The drop zone as a real frameless window under the offscreen platform. Also
// run in the download-only edition (see the CMake file).
class TestDropZone : public QObject
{
    Q_OBJECT

private slots:
    void window();
    void placement_data();
    void placement();
    void positionStoredOnDestruction();
    void speedTexts_data();
    void speedTexts();
    void statusTemplate();
    void animationCycle();
    void skinPictures();
    void dragEnter_data();
    void dragEnter();
    void dropsGoToMainWindow();
    void dragWithLeftButton();
    void doubleClickToggles();

private:
    static QSize screenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }
    static QLabel* title(XDropZone& zone) { return zone.findChild<QLabel*>(QStringLiteral("lblTitle")); }
    static QWidget* picture(XDropZone& zone) { return zone.findChild<QWidget*>(QStringLiteral("lblImage")); }
    // Hands a drag or drop event to the zone's own handlers, as the window
    // system's drag does; Qt routes synthetic drop events through its drag
    // manager, which only knows drags it runs itself.
    static void deliver(XDropZone& zone, QEvent* event) { static_cast<QObject*>(&zone)->event(event); }
};

void TestDropZone::window()
{
    XDropZone zone;
    // The exact flag value is pinned as an int, so changing any window flag of the zone changes
    // it; the 40 by 40 size must also hold after showing.
    QCOMPARE(int(zone.windowFlags()), 0x0204080B);
    QCOMPARE(zone.size(), QSize(40, 40));
    QVERIFY(zone.acceptDrops());
    QCOMPARE(zone.contextMenuPolicy(), Qt::ActionsContextMenu);
    QVERIFY(zone.testAttribute(Qt::WA_AlwaysShowToolTips));
    QVERIFY(zone.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(zone.windowTitle(), QStringLiteral("Drop Zone"));
    QCOMPARE(zone.objectName(), QStringLiteral("XDropZone"));
    QVERIFY(picture(zone) && title(zone));
    QCOMPARE(title(zone)->alignment(), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(zone.statusText(), QString());
    zone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&zone));
    QCOMPARE(zone.size(), QSize(40, 40));
}

void TestDropZone::placement_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<bool>("kept");

    const QSize screen = screenSize();
    // The rows keep a stored position only when x and y are both above 0 and it lies at least 31
    // pixels inside the right and bottom edges of the primary screen; on a 1920 wide screen x 1890
    // is dropped and x 1889 kept. (0, 0) means nothing stored.
    QTest::newRow("none stored") << QPoint(0, 0) << false;
    QTest::newRow("inside") << QPoint(100, 120) << true;
    QTest::newRow("x at 0") << QPoint(0, 120) << false;
    QTest::newRow("y at 0") << QPoint(100, 0) << false;
    QTest::newRow("negative") << QPoint(-50, 120) << false;
    QTest::newRow("30 from the right edge") << QPoint(screen.width() - 30, 120) << false;
    QTest::newRow("31 from the right edge") << QPoint(screen.width() - 31, 120) << true;
    QTest::newRow("30 from the bottom") << QPoint(100, screen.height() - 30) << false;
    QTest::newRow("31 from the bottom") << QPoint(100, screen.height() - 31) << true;
    QTest::newRow("another screen") << QPoint(screen.width() + 200, 120) << false;
}

void TestDropZone::placement()
{
    QFETCH(QPoint, stored);
    QFETCH(bool, kept);
    setDropZonePos(stored);
    XDropZone zone;
    // A dropped position falls back to the top right corner: zone width 40 plus a 30 pixel margin
    // from the right edge, 30 from the top, so (1850, 30) on a 1920 wide screen.
    const QPoint corner(screenSize().width() - 40 - 30, 30);
    QCOMPARE(zone.pos(), kept ? stored : corner);
}

void TestDropZone::positionStoredOnDestruction()
{
    setDropZonePos(QPoint(0, 0));
    auto zone = std::make_unique<XDropZone>();
    zone->move(140, 160);
    // Moving the zone does not write the setting; only destruction does, and the next zone starts
    // at the stored point because (140, 160) lies inside the allowed area.
    QCOMPARE(dropZonePos(), QPoint(0, 0)); // only at the end
    zone.reset();
    QCOMPARE(dropZonePos(), QPoint(140, 160));
    XDropZone next;
    QCOMPARE(next.pos(), QPoint(140, 160));
}

void TestDropZone::speedTexts_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("text");

    // Speeds are in KB/s: below 1024 they show whole, from 1024 on they are divided by 1024 and
    // shown with one decimal in M/s (1536 gives 1.5M/s), and above 102400, that is 100 M/s, they
    // show as >100M/s.
    QTest::newRow("0") << 0 << "0KB/s";
    QTest::newRow("512") << 512 << "512KB/s";
    QTest::newRow("1023") << 1023 << "1023KB/s";
    QTest::newRow("1024") << 1024 << "1.0M/s";
    QTest::newRow("1536") << 1536 << "1.5M/s";
    QTest::newRow("102400") << 102400 << "100.0M/s";
    QTest::newRow("102401") << 102401 << ">100M/s";
}

void TestDropZone::speedTexts()
{
    QFETCH(int, speed);
    QFETCH(QString, text);
    XDropZone zone;
    TaskStatistics statistics;
    statistics.downloadSpeed = speed;
    statistics.downloadingNum = 1;
    zone.updateStatus(statistics);
    QCOMPARE(title(zone)->text(), text);
    // The summary carries the speed text and the downloading count as "Speed:<text>, <n> item(s)".
    QVERIFY(zone.statusText().contains("Speed:" + text + ", 1 item(s)"));

    // Without a running download the label is empty; the summary keeps the speed.
    statistics.downloadingNum = 0;
    zone.updateStatus(statistics);
    QCOMPARE(title(zone)->text(), QString());
    QVERIFY(zone.statusText().contains("Speed:" + text + ", 0 item(s)"));
}

void TestDropZone::statusTemplate()
{
    XDropZone zone;
    TaskStatistics statistics;
    statistics.downloadSpeed = 2048;
    statistics.downloadingNum = 2;
    statistics.convertingNum = 1;
    statistics.pausedNum = 3;
    statistics.waitingNum = 4;
    zone.updateStatus(statistics);

    const QString product = WfPref::instance()->product_name();
    // Product name, speed line, a converting line only outside the download edition, then the
    // paused line; the waiting count of 4 appears nowhere, and the tooltip must be the same text.
    const QString expected = isDownloadEdition()
        ? product + "\nSpeed:2.0M/s, 2 item(s)\nPaused: 3 item(s)"
        : product + "\nSpeed:2.0M/s, 2 item(s)\nConverting:1 item(s)\nPaused: 3 item(s)";
    QCOMPARE(zone.statusText(), expected);
    QCOMPARE(zone.toolTip(), expected);

    // From the program's scheduler, which has no tasks here.
    zone.updateStatus();
    // With no tasks the label is empty and the speed reads 0KB/s; only the start and end are
    // checked because the middle differs between editions.
    QCOMPARE(title(zone)->text(), QString());
    QVERIFY(zone.statusText().startsWith(product + "\nSpeed:0KB/s, 0 item(s)\n"));
    QVERIFY(zone.statusText().endsWith("Paused: 0 item(s)"));
}

void TestDropZone::animationCycle()
{
    XDropZone zone;
    const QString skin = Wf::appDirPath() + QStringLiteral("/skins/native/");
    const QStringList images{skin + "dropzone_0.png", skin + "dropzone_1.png", skin + "dropzone_2.png",
                             skin + "dropzone_3.png", skin + "dropzone.png"};
    // The pictures are set as properties here, without the skin, so the test knows each path the
    // zone should apply.
    zone.setProperty("image0", images[0]);
    zone.setProperty("image1", images[1]);
    zone.setProperty("image2", images[2]);
    zone.setProperty("image3", images[3]);
    zone.setProperty("defaultImage", images[4]);
    QCOMPARE(zone.property("image2").toString(), images[2]);
    zone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&zone));
    StyleChangeCounter changes;
    picture(zone)->installEventFilter(&changes);

    // The exact style sheet the zone is expected to put on its lblImage picture for a given image.
    auto sheet = [](const QString& image) {
        return QStringLiteral("XDropZone>QFrame#lblImage{background-image: url(\"%1\");}").arg(image);
    };
    // Through the four steps and back to the first, each one applied.
    for (int step : {0, 1, 2, 3, 0}) {
        const int before = changes.count;
        // Each call with a positive count moves one step: 0, 1, 2, 3, then back to 0, and every
        // step sets both the picture's sheet and appliedStyleSheet and raises at least one
        // StyleChange.
        zone.showImagesFor(1);
        QCOMPARE(picture(zone)->styleSheet(), sheet(images[step]));
        QCOMPARE(zone.appliedStyleSheet(), sheet(images[step]));
        QVERIFY(changes.count > before);
    }

    // At rest: the default picture, applied once however often asked.
    zone.showImagesFor(0);
    QCOMPARE(picture(zone)->styleSheet(), sheet(images[4]));
    // Asking for the rest picture again while it is shown applies nothing, so the counter stays
    // unchanged.
    const int atRest = changes.count;
    zone.showImagesFor(0);
    zone.showImagesFor(0);
    QCOMPARE(changes.count, atRest);

    // The next run of downloads goes on where the cycle stopped.
    zone.showImagesFor(3);
    // The loop ended on step 0, so the next positive call shows image1: the step survives the rest
    // picture, and a count of 3 still advances only one step.
    QCOMPARE(picture(zone)->styleSheet(), sheet(images[1]));

    // The zone's own timer shows the rest picture while the scheduler runs
    // no download.
    QTRY_COMPARE_WITH_TIMEOUT(picture(zone)->styleSheet(), sheet(images[4]), 5000);
}

void TestDropZone::skinPictures()
{
    // The native skin gives the pictures through its style sheet.
    const QString sheet = WfSkin::styleSheet();
    // The native skin's sheet must set the picture properties; applied to the whole application,
    // ensurePolished makes the zone take them before they are read.
    QVERIFY(sheet.contains("qproperty-image0"));
    qApp->setStyleSheet(sheet);
    XDropZone zone;
    zone.ensurePolished();
    const QString skinDir = Wf::appDirPath() + QStringLiteral("/skins/native/");
    const struct {
        const char* property;
        const char* file;
    } expected[] = {{"defaultImage", "dropzone.png"}, {"image0", "dropzone_0.png"}, {"image1", "dropzone_1.png"},
                    {"image2", "dropzone_2.png"}, {"image3", "dropzone_3.png"}};
    for (const auto& entry : expected) {
        const QString image = zone.property(entry.property).toString();
        // Canonical paths are compared so that different spellings of the same file match, and
        // each picture must be 40 by 40, the zone's own size.
        QCOMPARE(QFileInfo(image).canonicalFilePath(), QFileInfo(skinDir + entry.file).canonicalFilePath());
        QVERIFY2(QImage(image).size() == QSize(40, 40), qPrintable(image));
    }
    // The application sheet is cleared so later tests start unstyled.
    qApp->setStyleSheet(QString());
}

void TestDropZone::dragEnter_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("accepted");
    // The same link text goes under each format; only plain text and a URI list are accepted.
    QTest::newRow("plain text") << "text/plain" << true;
    QTest::newRow("list of links") << "text/uri-list" << true;
    QTest::newRow("picture") << "image/png" << false;
    QTest::newRow("html") << "text/html" << false;
}

void TestDropZone::dragEnter()
{
    QFETCH(QString, format);
    QFETCH(bool, accepted);
    XDropZone zone;
    QMimeData data;
    data.setData(format, "http://www.youtube.com/watch?v=abcdefghijk");
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Events start out accepted, so ignoring first makes the checked state come from the zone
    // alone.
    enter.ignore();
    deliver(zone, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    if (accepted)
        QCOMPARE(enter.dropAction(), enter.proposedAction());
}

void TestDropZone::dropsGoToMainWindow()
{
    XDropZone zone;
    QMimeData text;
    text.setText("http://www.youtube.com/watch?v=abcdefghijk");
    QDropEvent unsent(QPoint(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    deliver(zone, &unsent); // no main window yet: nothing happens
    QVERIFY(!unsent.isAccepted());

    DropReceiver mainWindow;
    // Once a main window is set, drops pass to it and are accepted.
    zone.setMainWindow(&mainWindow);
    QCOMPARE(zone.mainWindow(), &mainWindow);
    QDropEvent drop(QPoint(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    deliver(zone, &drop);
    QCOMPARE(mainWindow.texts, QStringList{"http://www.youtube.com/watch?v=abcdefghijk"});
    QVERIFY(drop.isAccepted());

    QMimeData links;
    const QList<QUrl> urls{QUrl("http://www.dailymotion.com/video/x1abcd"), QUrl::fromLocalFile("/tmp/a clip.flv")};
    links.setUrls(urls);
    QDropEvent dropLinks(QPoint(5, 5), Qt::CopyAction, &links, Qt::LeftButton, Qt::NoModifier);
    deliver(zone, &dropLinks);
    // Two entries because the text drop also appended its empty URL list before this one.
    QCOMPARE(mainWindow.urlLists.size(), 2);
    QCOMPARE(mainWindow.urlLists.last(), urls);
}

void TestDropZone::dragWithLeftButton()
{
    setDropZonePos(QPoint(100, 100));
    XDropZone zone;
    zone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&zone));
    // Mouse events go straight to the zone with explicit local and global positions, so the drag
    // maths can be traced exactly.
    auto send = [&](QEvent::Type type, QPoint local, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, local, global, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&zone, &event);
    };

    // A right-button press does not start dragging.
    send(QEvent::MouseButtonPress, {10, 12}, {110, 112}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, {10, 12}, {300, 300}, Qt::NoButton, Qt::RightButton);
    QCOMPARE(zone.pos(), QPoint(100, 100));
    send(QEvent::MouseButtonRelease, {10, 12}, {300, 300}, Qt::RightButton, Qt::NoButton);

    send(QEvent::MouseButtonPress, {10, 12}, {110, 112}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {10, 12}, {250, 212}, Qt::NoButton, Qt::LeftButton);
    // The zone follows the global pointer minus the press offset: a press at global (110, 112) on
    // a zone at (100, 100) gives offset (10, 12), so a move to (250, 212) puts the zone at (240,
    // 200).
    QCOMPARE(zone.pos(), QPoint(240, 200));
    send(QEvent::MouseMove, {10, 12}, {260, 232}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(zone.pos(), QPoint(250, 220));
    // A right-button release does not end the drag; the left one does.
    send(QEvent::MouseButtonRelease, {10, 12}, {260, 232}, Qt::RightButton, Qt::LeftButton);
    send(QEvent::MouseMove, {10, 12}, {270, 242}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(zone.pos(), QPoint(260, 230));
    send(QEvent::MouseButtonRelease, {10, 12}, {270, 242}, Qt::LeftButton, Qt::NoButton);
    // After the left release, further moves leave the zone in place even with the left button
    // reported held.
    send(QEvent::MouseMove, {10, 12}, {400, 400}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(zone.pos(), QPoint(260, 230));
}

void TestDropZone::doubleClickToggles()
{
    XDropZone zone;
    // Actions are found by object name: a left double-click triggers only actionHideOrShowWindow,
    // never actionStartAll, and a right double-click triggers nothing.
    QAction other(&zone);
    other.setObjectName("actionStartAll");
    QAction toggle(&zone);
    toggle.setObjectName("actionHideOrShowWindow");
    QSignalSpy otherSpy(&other, &QAction::triggered);
    QSignalSpy toggleSpy(&toggle, &QAction::triggered);

    QTest::mouseDClick(&zone, Qt::LeftButton); // no actions yet: nothing happens
    zone.addAction(&other);
    zone.addAction(&toggle);
    QTest::mouseDClick(&zone, Qt::RightButton);
    QCOMPARE(toggleSpy.count(), 0);
    QTest::mouseDClick(&zone, Qt::LeftButton);
    QCOMPARE(toggleSpy.count(), 1);
    QCOMPARE(otherSpy.count(), 0);
}

QTEST_MAIN(TestDropZone)
#include "tst_dropzone.moc"
