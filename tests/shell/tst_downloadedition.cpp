// The main window of the download-only edition (chosen by the product
// configuration this test runs with): no conversion anywhere, three numbers
// in the status line, and dropped files are not taken.
#include "shellfixture.h"

#include "mainwindow.h"
#include "sitecatalogue.h"
#include "wfmessageboxanswerer.h"
#include "wfpref.h"
#include "xdropzone.h"
#include "xtask.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QtTest>

class TestDownloadEdition : public QObject
{
    Q_OBJECT
private slots:
    // Each test function works on the one window of the ShellFixture, which is started once in
    // initTestCase; cleanup closes that window after every function, so no test relies on what
    // another left open.
    void initTestCase();
    void cleanup();
    void noConversionCommands();
    void statusLineHasNoConversions();
    void droppedFilesAreNotTaken();
    void droppedPagesAreTaken();

private:
    ShellFixture m_fixture;
};

void TestDownloadEdition::initTestCase()
{
    // The whole case stops here when the configuration is not the download-only edition, with the
    // product codename as the message, instead of each test failing on its own later.
    QVERIFY2(isDownloadEdition(), qPrintable(WfPref::instance()->product_codename()));
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
}

void TestDownloadEdition::cleanup()
{
    m_fixture.closeWindow();
}

void TestDownloadEdition::noConversionCommands()
{
    MainWindow* window = m_fixture.window();
    // The conversion action and button are looked up and dereferenced, so they must still exist as
    // children of the window; this edition only hides them, and the checks are on visibility.
    QVERIFY(!window->findChild<QAction*>(QStringLiteral("actionNewConvert"))->isVisible());
    QVERIFY(!window->findChild<QToolButton*>(QStringLiteral("tbNewConvert"))->isVisible());
    QVERIFY(window->findChild<QToolButton*>(QStringLiteral("tbNewDownload"))->isVisible());
    // Every tray menu action is checked by object name, so the conversion entry is left out of the
    // tray menu rather than hidden there, while the download entry is the very same QAction the
    // window holds.
    for (QAction* action : window->trayMenu()->actions())
        QVERIFY(action->objectName() != QLatin1String("actionNewConvert"));
    QVERIFY(window->trayMenu()->actions().contains(window->findChild<QAction*>(QStringLiteral("actionNewDownload"))));
    // Nor is there a feed browser in this edition.
    QVERIFY(!window->feedDialog());
    QVERIFY(!window->findChild<QAction*>(QStringLiteral("actionBrowser"))->isVisible());
    QVERIFY(!window->findChild<QToolButton*>(QStringLiteral("tbBrowser_Show"))->isVisible());
    QVERIFY(!window->findChild<QToolButton*>(QStringLiteral("tbBrowser_Hide"))->isVisible());
}

void TestDownloadEdition::statusLineHasNoConversions()
{
    MainWindow* window = m_fixture.window();
    window->on_showStatusInfo();
    // Speed plus exactly three counts (downloading, waiting, paused) and no converting count; all
    // of them are zero because nothing runs at this point.
    QCOMPARE(window->statusText(), QStringLiteral("Speed: 0 Byte/s; Downloading: 0; Waiting: 0; Paused: 0"));
    // The tray tooltip and the drop zone's status text are compared as whole strings.
    QCOMPARE(window->trayIcon()->toolTip(), window->dropZone()->statusText());
}

void TestDownloadEdition::droppedFilesAreNotTaken()
{
    MainWindow* window = m_fixture.window();
    // Real media bytes from the demo server's first metacafe video are written to a file, so the
    // drop carries an existing local video file; even so no task may be made.
    const QString file = m_fixture.saveDir() + QStringLiteral("/clip.flv");
    QFile clip(file);
    QVERIFY(clip.open(QIODevice::WriteOnly));
    clip.write(m_fixture.server().mediaBytes(m_fixture.server().videos(QStringLiteral("metacafe")).first().mediaName));
    clip.close();

    // The answerer records any message box, so empty records show that the dropped file is refused
    // without a prompt.
    WfMessageBoxAnswerer answerer;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QVERIFY(dropOn(window, &data));
    QVERIFY(m_fixture.tasks().isEmpty());
    QVERIFY(answerer.records().isEmpty());
}

void TestDownloadEdition::droppedPagesAreTaken()
{
    MainWindow* window = m_fixture.window();
    const QString page = m_fixture.pageUrl(QStringLiteral("youtube"));
    QMimeData data;
    data.setUrls({QUrl(page)});
    QVERIFY(dropOn(window, &data));
    QCOMPARE(m_fixture.tasks().size(), 1);
    // No conversion in this edition: the task names no preset.
    QCOMPARE(m_fixture.tasks().first()->profileId(), QString());
}

SHELL_TEST_MAIN(TestDownloadEdition)
#include "tst_downloadedition.moc"
