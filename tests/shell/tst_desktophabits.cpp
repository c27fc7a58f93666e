// What a desktop user expects of the real main window: keyboard shortcuts
// shown in the menus and acting on the task list, the task context menu and
// its commands, the words for refused addresses, folders and players, the
// drop zone and the pop-up kept clear of what they would hide, and the demo
// driver as a real second process that never waits on a dialog.
#include "shellfixture.h"

#include "mainwindow.h"
#include "wfmessageboxanswerer.h"
#include "wfpopwidget.h"
#include "wfpref.h"
#include "xdownconvertwidget.h"
#include "xdropzone.h"
#include "xpref_general.h"
#include "xpref_task.h"
#include "xpref_videowebsite.h"
#include "xtask.h"
#include "xtaskcontrl.h"
#include "xtaskmodel.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kSixSpaces = QStringLiteral("      ");

QAction* action(MainWindow* window, const char* name)
{
    return window->findChild<QAction*>(QLatin1String(name));
}

QStringList entryNames(const QMenu* menu)
{
    QStringList names;
    for (QAction* entry : menu->actions())
        names << (entry->isSeparator() ? QStringLiteral("-") : entry->objectName());
    return names;
}

// True when a menu of the menu bar lists `entry`, so that its shortcut shows.
bool inMenuBar(MainWindow* window, QAction* entry)
{
    for (QMenu* menu : window->findChild<QMenuBar*>(QStringLiteral("menuBar"))->findChildren<QMenu*>()) {
        if (menu->actions().contains(entry))
            return true;
    }
    return false;
}

// Runs the new-download dialog with `address` typed into it and OK clicked;
// the dialog is closed afterwards when it stayed open. False when no dialog
// came.
bool typeIntoNewDownload(MainWindow* window, const QString& address, bool* stayedOpen)
{
    ModalDriver driver([&](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("urlLineEdit"))->setText(address);
        dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        *stayedOpen = dialog->isVisible();
        if (*stayedOpen)
            qobject_cast<QDialog*>(dialog)->reject();
    });
    window->showCreateDialog(QString());
    return driver.seen();
}

} // namespace

// Takes the place of the desktop for "file" addresses while it exists: what
// the program opens is recorded, nothing is launched.
class FileOpener : public QObject
{
    Q_OBJECT
public:
    FileOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~FileOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class TestDesktopHabits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void shortcutsShownInMenus_data();
    void shortcutsShownInMenus();
    void listKeysActOnTheList();
    void contextMenuCommands();
    void addressWithoutScheme();
    void unsupportedSiteIsNamed();
    void unwritableOutputFolder();
    void playWithoutPlayer();
    void dropZoneKeepsOffToolBar();
    void newTasksPopUpLeavesRowsFree();
    void demoDriverNeverWaits_data();
    void demoDriverNeverWaits();

private:
    // Two stopped download tasks in the list, shown under "All".
    QList<XTask*> twoTasks();
    void activate(MainWindow* window);

    ShellFixture m_fixture;
    FileOpener* m_opened = nullptr;
};

void TestDesktopHabits::initTestCase()
{
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
}

void TestDesktopHabits::cleanup()
{
    delete m_opened;
    m_opened = nullptr;
    m_fixture.closeWindow();
    m_fixture.server().clearFaults();
    XPref_Task::instance()->setSavePath(m_fixture.saveDir());
    XPref_General::instance()->setShowDropZone(false);
    ShellFixture::setAutoStart(false);
}

QList<XTask*> TestDesktopHabits::twoTasks()
{
    MainWindow* window = m_fixture.window();
    window->on_createDownload({m_fixture.pageUrl(QStringLiteral("youtube"), 0),
                               m_fixture.pageUrl(QStringLiteral("youtube"), 1)});
    window->downConvertWidget()->setCurrentCategory(1);
    return m_fixture.tasks();
}

void TestDesktopHabits::activate(MainWindow* window)
{
    QWidget* frame = window->widgetFrame();
    frame->show();
    QApplication::setActiveWindow(frame);
    QVERIFY(QTest::qWaitForWindowActive(frame));
    window->downConvertWidget()->taskTable()->setFocus();
    QTRY_VERIFY(window->downConvertWidget()->taskTable()->hasFocus());
}

void TestDesktopHabits::shortcutsShownInMenus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("listOnly");
    QTest::newRow("new download") << "actionNewDownload" << "Ctrl+N" << false;
    QTest::newRow("convert files") << "actionNewConvert" << "Ctrl+O" << false;
    QTest::newRow("preferences") << "actionSetting" << "Ctrl+," << false;
    QTest::newRow("quit") << "actionWfExit" << "Ctrl+Q" << false;
    QTest::newRow("paste address") << "actionPasteAddress" << "Ctrl+V" << true;
    QTest::newRow("select all") << "actionSelectAll" << "Ctrl+A" << true;
    QTest::newRow("remove") << "actionDelete" << "Del" << true;
    QTest::newRow("rename") << "actionRename" << "F2" << true;
    QTest::newRow("pause or resume") << "actionPauseResume" << "Space" << true;
    QTest::newRow("play") << "actionPlayVideo" << "Return" << true;
}

void TestDesktopHabits::shortcutsShownInMenus()
{
    QFETCH(QString, name);
    QFETCH(QString, keys);
    QFETCH(bool, listOnly);
    MainWindow* window = m_fixture.window();
    QAction* entry = action(window, qPrintable(name));
    QVERIFY(entry);
    QCOMPARE(entry->shortcut(), QKeySequence(keys));
    QVERIFY(inMenuBar(window, entry));
    // List commands act while the list has the focus, so the same keys keep
    // their meaning in the address and folder fields.
    QCOMPARE(entry->shortcutContext(), listOnly ? Qt::WidgetWithChildrenShortcut : Qt::WindowShortcut);
    QCOMPARE(window->downConvertWidget()->taskTable()->actions().contains(entry), listOnly);
}

void TestDesktopHabits::listKeysActOnTheList()
{
    const QList<XTask*> tasks = twoTasks();
    QCOMPARE(tasks.size(), 2);
    MainWindow* window = m_fixture.window();
    XDownConvertWidget* list = window->downConvertWidget();
    QTableView* table = list->taskTable();
    activate(window);
    WfMessageBoxAnswerer answerer;

    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(list->selectedTasks().size(), 2);

    // Delete asks first; No keeps the tasks.
    answerer.queueAnswer(QMessageBox::No);
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(answerer.records().size(), 1);
    QCOMPARE(answerer.records().first().text,
             QStringLiteral("Are you sure you want to delete the selected task(s)?") + kSixSpaces);
    QCOMPARE(m_fixture.tasks().size(), 2);

    // F2 renames the one selected task.
    table->selectRow(0);
    QTRY_COMPARE(list->selectedTasks().size(), 1);
    {
        ModalDriver driver([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
        QTest::keyClick(table, Qt::Key_F2);
        QVERIFY(driver.seen());
        QCOMPARE(driver.className(), QStringLiteral("XRenameDialog"));
    }

    // Space resumes a task the user stopped.
    activate(window);
    XTask* selected = list->selectedTasks().first();
    QCOMPARE(selected->status(), XTask::STOPPED);
    QTest::keyClick(table, Qt::Key_Space);
    QTRY_VERIFY(selected->status() != XTask::STOPPED || selected->result() != 0);
    XTaskContrl::instance()->stopTask(selected);

    // Ctrl+V takes the address in the clipboard, typed without its scheme.
    const QString third = m_fixture.pageUrl(QStringLiteral("metacafe"));
    QApplication::clipboard()->setText(QString(third).remove(QStringLiteral("http://")));
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(m_fixture.tasks().size(), 3);
    QVERIFY(m_fixture.taskFor(third));
    QCOMPARE(answerer.records().size(), 1);

    // In the output folder field the same keys edit the text.
    auto* folder = window->findChild<QLineEdit*>(QStringLiteral("savPathLineEdit"));
    folder->setFocus();
    QTRY_VERIFY(folder->hasFocus());
    folder->setCursorPosition(0);
    const QString before = folder->text();
    QTest::keyClick(folder, Qt::Key_Delete);
    QCOMPARE(folder->text(), before.mid(1));
    QCOMPARE(answerer.records().size(), 1);
    QCOMPARE(m_fixture.tasks().size(), 3);
}

void TestDesktopHabits::contextMenuCommands()
{
    const QList<XTask*> tasks = twoTasks();
    MainWindow* window = m_fixture.window();
    XDownConvertWidget* list = window->downConvertWidget();
    QTableView* table = list->taskTable();
    auto* menu = list->findChild<QMenu*>(QStringLiteral("taskContextMenu"));
    QVERIFY(menu);
    QCOMPARE(table->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(entryNames(menu),
             (QStringList{"actionStartOnce", "actionPauseOnce", "actionStopOnce", "actionRetry", "-",
                          "actionPlayVideo", "actionOpenFolder", "actionCopyAddress", "-", "actionNewDownload",
                          "actionNewConvert", "-", "actionDelete", "actionRename", "-", "actionStartAll",
                          "actionPauseAll", "actionStopAll", "-", "actionClearFinished", "-", "actionProperty"}));

    // The menu comes up on request over the list.
    emit table->customContextMenuRequested(QPoint(10, 10));
    QTRY_VERIFY(menu->isVisible());
    menu->hide();

    m_opened = new FileOpener;
    table->selectRow(0);
    XTask* task = list->selectedTasks().value(0);
    QVERIFY(task);
    QTRY_VERIFY(action(window, "actionCopyAddress")->isEnabled());
    action(window, "actionCopyAddress")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), task->url());

    QVERIFY(action(window, "actionOpenFolder")->isEnabled());
    action(window, "actionOpenFolder")->trigger();
    QCOMPARE(m_opened->urls, QList<QUrl>{QUrl::fromLocalFile(m_fixture.saveDir())});

    // Retry is for failed tasks: it runs them again.
    QVERIFY(!action(window, "actionRetry")->isEnabled());
    task->setResult(-998);
    emit list->selectionChanged();
    QTRY_VERIFY(action(window, "actionRetry")->isEnabled());
    action(window, "actionRetry")->trigger();
    QTRY_VERIFY(task->status() != XTask::STOPPED || task->result() != -998);
    XTaskContrl::instance()->stopTask(task);
    QCOMPARE(tasks.size(), 2);
}

void TestDesktopHabits::addressWithoutScheme()
{
    MainWindow* window = m_fixture.window();
    WfMessageBoxAnswerer answerer;
    const QString page = m_fixture.pageUrl(QStringLiteral("youtube"));
    bool stayedOpen = true;
    QVERIFY(typeIntoNewDownload(window, QString(page).remove(QStringLiteral("http://")), &stayedOpen));
    QVERIFY(!stayedOpen);
    QVERIFY(answerer.records().isEmpty());
    QCOMPARE(m_fixture.tasks().size(), 1);
    QCOMPARE(m_fixture.tasks().first()->url(), page);
}

void TestDesktopHabits::unsupportedSiteIsNamed()
{
    // The roads as designed: pages of the catalogue only (with "Find videos
    // on any site" on, other sites' pages are taken).
    XPref_VideoWebSite* videoWeb = XPref_VideoWebSite::instance();
    const bool anySite = videoWeb->anySite();
    videoWeb->setAnySite(false);
    auto restore = qScopeGuard([=] { videoWeb->setAnySite(anySite); });
    MainWindow* window = m_fixture.window();
    WfMessageBoxAnswerer answerer;
    const QString page = m_fixture.pageUrl(QStringLiteral("vimeo"));
    const QString site = QUrl(page).host().remove(QStringLiteral("www."));
    bool stayedOpen = false;
    QVERIFY(typeIntoNewDownload(window, page, &stayedOpen));
    QVERIFY(stayedOpen);
    QCOMPARE(answerer.records().size(), 1);
    QCOMPARE(answerer.records().first().text,
             QStringLiteral("Videos of %1 cannot be downloaded: the site is not supported.").arg(site) + kSixSpaces);
    QVERIFY(m_fixture.tasks().isEmpty());

    // Another site is named as well; text that is no address keeps the old words.
    QVERIFY(typeIntoNewDownload(window, QStringLiteral("www.example.org/clip/1"), &stayedOpen));
    QCOMPARE(answerer.records().last().text, QStringLiteral("example.org is not a supported video site.") + kSixSpaces);
    QVERIFY(typeIntoNewDownload(window, QStringLiteral("no address"), &stayedOpen));
    QCOMPARE(answerer.records().last().text,
             QStringLiteral("Invalid download link. Cannot create downloading task.") + kSixSpaces);
    QVERIFY(m_fixture.tasks().isEmpty());
}

void TestDesktopHabits::unwritableOutputFolder()
{
    // A folder below a plain file can never be made, even by root.
    QFile plain(m_fixture.saveDir() + QStringLiteral("/plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString folder = plain.fileName() + QStringLiteral("/videos");
    const QString said =
        QStringLiteral("The output folder \"%1\" cannot be written. Please choose another folder.").arg(folder)
        + kSixSpaces;
    XPref_Task::instance()->setSavePath(folder);
    MainWindow* window = m_fixture.window();
    WfMessageBoxAnswerer answerer;

    // Through the dialog: told at once, nothing asked about space, no task.
    bool stayedOpen = false;
    QVERIFY(typeIntoNewDownload(window, m_fixture.pageUrl(QStringLiteral("youtube")), &stayedOpen));
    QVERIFY(stayedOpen);
    QCOMPARE(answerer.records().size(), 1);
    QCOMPARE(answerer.records().first().kind, QStringLiteral("alert"));
    QCOMPARE(answerer.records().first().text, said);

    // Through a drop of pages: the same words, before any task exists.
    QMimeData data;
    data.setUrls({QUrl(m_fixture.pageUrl(QStringLiteral("youtube")))});
    QVERIFY(dropOn(window, &data));
    QCOMPARE(answerer.records().size(), 2);
    QCOMPARE(answerer.records().last().text, said);
    QVERIFY(m_fixture.tasks().isEmpty());
}

void TestDesktopHabits::playWithoutPlayer()
{
    // The test's desktop has a player for videos, and none for a file of
    // bytes of no known type.
    const QList<XTask*> tasks = twoTasks();
    MainWindow* window = m_fixture.window();
    XTask* task = tasks.first();
    QFile unknown(m_fixture.saveDir() + QStringLiteral("/finished.bin"));
    QVERIFY(unknown.open(QIODevice::WriteOnly));
    for (int i = 0; i < 4096; ++i)
        unknown.putChar(char(i * 7 % 256));
    unknown.close();
    task->setFileName(unknown.fileName());
    task->setResult(1);
    XDownConvertWidget* list = window->downConvertWidget();
    list->setCurrentCategory(1);
    list->taskTable()->clearSelection();
    for (int row = 0; row < list->taskTable()->model()->rowCount(); ++row) {
        list->taskTable()->selectRow(row);
        if (list->selectedTasks().value(0) == task)
            break;
    }
    QCOMPARE(list->selectedTasks().value(0), task);
    QTRY_VERIFY(action(window, "actionPlayVideo")->isEnabled());

    // The desktop services would start their launcher for any file; the
    // program says there is no player before it gets that far.
    m_opened = new FileOpener;
    WfMessageBoxAnswerer answerer;
    action(window, "actionPlayVideo")->trigger();
    QTRY_COMPARE(answerer.records().size(), 1);
    QCOMPARE(answerer.records().first().text,
             QStringLiteral("No program to play \"finished.bin\" is available. Please install a video player.")
                 + kSixSpaces);
    QVERIFY(m_opened->urls.isEmpty());

    // A video has its player: Enter on the list plays it.
    QFile media(m_fixture.saveDir() + QStringLiteral("/finished.mp4"));
    QVERIFY(media.open(QIODevice::WriteOnly));
    media.write(m_fixture.server().mediaBytes(m_fixture.server().videos(QStringLiteral("vimeo")).first().mediaName));
    media.close();
    task->setFileName(media.fileName());
    activate(window);
    QTest::keyClick(list->taskTable(), Qt::Key_Return);
    QTRY_COMPARE(m_opened->urls, QList<QUrl>{QUrl::fromLocalFile(media.fileName())});
    QCOMPARE(answerer.records().size(), 1);
}

void TestDesktopHabits::dropZoneKeepsOffToolBar()
{
    XPref_General::instance()->setShowDropZone(true);
    MainWindow* window = m_fixture.window();
    window->on_generalPrefChanged();
    XDropZone* zone = window->dropZone();
    QTRY_VERIFY(zone->isVisible());
    QWidget* frame = window->widgetFrame();
    frame->move(100, 100);
    auto* bar = window->findChild<QWidget*>(QStringLiteral("frmMainToolBar"));
    const auto barRect = [bar] { return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()); };

    // Put over the tool bar, it moves off it.
    zone->move(barRect().center() - QPoint(20, 20));
    QTRY_VERIFY(!zone->frameGeometry().intersects(barRect()));
    QVERIFY(zone->isVisible());

    // The window moving under it has the same effect.
    zone->move(300, 500);
    QTRY_COMPARE(zone->pos(), QPoint(300, 500));
    frame->move(frame->pos() + zone->frameGeometry().center() - barRect().center());
    QTRY_VERIFY(!zone->frameGeometry().intersects(barRect()));
    QVERIFY(zone->pos() != QPoint(300, 500));
}

void TestDesktopHabits::newTasksPopUpLeavesRowsFree()
{
    XPref_General::instance()->setShowTipWindow(true);
    MainWindow* window = m_fixture.window();
    window->widgetFrame()->move(0, 0);
    QCoreApplication::processEvents();
    window->on_createDownload({m_fixture.pageUrl(QStringLiteral("youtube"), 0),
                               m_fixture.pageUrl(QStringLiteral("youtube"), 1)});
    WfPopWidget* pop = WfPopWidget::current();
    QVERIFY(pop);
    QVERIFY(pop->isVisible());
    QCOMPARE(pop->text(), QStringLiteral("Newly added 2 downloading task(s)."));
    QWidget* list = window->downConvertWidget();
    const QRect listRect(list->mapToGlobal(QPoint(0, 0)), list->size());
    QVERIFY2(!pop->frameGeometry().intersects(listRect), "the pop-up covers the task list");
    pop->close();
}

void TestDesktopHabits::demoDriverNeverWaits_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<bool>("noStream");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::addColumn<int>("timeout");
    // A refused site: the dialog is closed and the refusal printed.
    QTest::newRow("refused site") << "vimeo" << "ipod" << false << 3 << "the site is not supported" << 120;
    // A page whose stream never comes: the time-out ends the run.
    QTest::newRow("time-out") << "youtube" << "ipod" << true << 2 << "nothing finished within 4 s" << 4;
    // No preset: the download is kept as it came.
    QTest::newRow("no conversion") << "youtube" << "" << false << 0 << "task created" << 120;
}

void TestDesktopHabits::demoDriverNeverWaits()
{
    QFETCH(QString, site);
    QFETCH(QString, preset);
    QFETCH(bool, noStream);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(int, timeout);
    const DemoWebVideo video = m_fixture.server().videos(site).first();
    if (noStream) {
        DemoWebFault fault;
        fault.match = video.pageUrl;
        fault.noStream = true;
        m_fixture.server().addFault(fault);
    }

    // A profile of its own, as scripts/demo gives it.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString dir = root.filePath(QLatin1String(name));
        QVERIFY(QDir().mkpath(dir));
        env.insert(QLatin1String(name), dir);
    }
    QProcess driver;
    driver.setProcessEnvironment(env);
    const QString out = root.filePath(QStringLiteral("out"));
    driver.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrio-demo-driver"),
                 {QStringLiteral("--proxy-port"), QString::number(m_fixture.server().port()), QStringLiteral("--out"),
                  out, QStringLiteral("--preset"), preset, QStringLiteral("--timeout"), QString::number(timeout),
                  video.pageUrl});
    QVERIFY(driver.waitForStarted(10000));
    // The demo web answers in this process: run the loop while waiting.
    QTRY_VERIFY_WITH_TIMEOUT(driver.state() == QProcess::NotRunning, 180000);
    const QString errors = QString::fromLocal8Bit(driver.readAllStandardError());
    const QString report = QString::fromLocal8Bit(driver.readAllStandardOutput());
    QVERIFY2(driver.exitStatus() == QProcess::NormalExit, qPrintable(errors));
    QVERIFY2(driver.exitCode() == exitCode, qPrintable(errors));
    QVERIFY2(errors.contains(said), qPrintable(errors));
    if (exitCode == 0) {
        const QString file = report.section(QStringLiteral("output: "), 1).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(report));
        QCOMPARE(QFileInfo(file).suffix(), video.format);
        QCOMPARE(QFileInfo(file).size(), m_fixture.server().mediaSize(video.mediaName));
    }
}

SHELL_TEST_MAIN(TestDesktopHabits)
#include "tst_desktophabits.moc"
