// The real main window under the offscreen platform: its form, the actions
// and their enabled state, the tray, the drop-zone switch, the status line,
// the output settings bar, the modal guard, the exit question, the tool-bar
// parity resize, the live language switch, and the end of the program with
// a real download and a real conversion running.
#include "shellfixture.h"

#include "mainwindow.h"
#include "mediafixture.h"
#include "taskinput.h"
#include "taskregistry.h"
#include "uistate.h"
#include "wfapplication.h"
#include "wflangitemmodel.h"
#include "wfpref.h"
#include "wfmessageboxanswerer.h"
#include "xdownconvertwidget.h"
#include "xdropzone.h"
#include "xfeeddialog.h"
#include "xjstasksmanager.h"
#include "xoutsettingwidget.h"
#include "xpref_general.h"
#include "xpref_task.h"
#include "xstatuswidget.h"
#include "xtask.h"
#include "xtaskcontrl.h"
#include "xtaskmodel.h"
#include "xtextprogressbar.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <unistd.h>

namespace {

// Process ids of this process's children that run `program`.
QList<qint64> childrenRunning(const QString& program)
{
    QList<qint64> found;
    const QString self = QString::number(::getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(status.readAll());
        if (text.contains(QStringLiteral("\nPPid:\t") + self + QLatin1Char('\n'))
            && text.startsWith(QStringLiteral("Name:\t") + program + QLatin1Char('\n')))
            found << pid.toLongLong();
    }
    return found;
}

const QString kSixSpaces = QStringLiteral("      ");

QStringList entryNames(const QWidget* menu)
{
    QStringList names;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            names << QStringLiteral("-");
        else if (action->objectName().isEmpty() && action->menu())
            names << action->menu()->objectName();
        else
            names << action->objectName();
    }
    return names;
}

QAction* action(MainWindow* window, const char* name)
{
    return window->findChild<QAction*>(QLatin1String(name));
}

// Runs the event loop until the program asks to end or `ms` pass; true when
// it asked to end. (Running the loop also clears the request again, so later
// tests run normally.)
bool endRequestedWithin(int ms)
{
    bool timedOut = false;
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    fallback.start(ms);
    QCoreApplication::exec();
    return !timedOut;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void builtForm();
    void menusAndTray();
    void finishOptionStartsAtNothing();
    void viewModeFollowsPreference();
    void selectionDrivesActions();
    void outputSettingsFollowSelection();
    void statusLine();
    void trayDoubleClick();
    void dropZoneSwitch();
    void feedBrowserSwitch();
    void toolbarParity();
    void preferencesDialogIsGuarded();
    void languageSwitchesLive();
    void exitWithoutWorkEnds();
    void exitWithWorkAsks();
    void exitStopsRunningDownloadAndConversion();

private:
    QStringList addTasks(int count);
    // A window with one download that runs on while the test works: the
    // stream comes slowly.
    MainWindow* startSlowDownload();

    ShellFixture m_fixture;
};

void TestMainWindow::initTestCase()
{
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
}

void TestMainWindow::cleanup()
{
    m_fixture.closeWindow();
    m_fixture.server().clearFaults();
    ShellFixture::setAutoStart(false);
    XPref_General::instance()->setShowDropZone(false);
}

QStringList TestMainWindow::addTasks(int count)
{
    QStringList pages;
    for (const DemoWebVideo& video : m_fixture.server().videos(QStringLiteral("youtube"))) {
        if (pages.size() == count)
            break;
        pages << video.pageUrl;
    }
    m_fixture.window()->on_createDownload(pages);
    return pages;
}

MainWindow* TestMainWindow::startSlowDownload()
{
    DemoWebFault slow;
    slow.match = QStringLiteral("videoplayback");
    slow.rate = 20000;
    m_fixture.server().addFault(slow);
    ShellFixture::setAutoStart(true);
    MainWindow* window = m_fixture.window();
    addTasks(1);
    return window;
}

void TestMainWindow::builtForm()
{
    MainWindow* window = m_fixture.window();
    QCOMPARE(window->objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window->minimumSize(), QSize(760, 500));
    QVERIFY(window->acceptDrops());
    for (const char* name : {"centralWidget", "frmMainToolBar", "frmToolBarLeft", "frmToolBarMid",
                             "frmToolBarRight", "downConvertWidget", "line", "outSettingFrame",
                             "statusFrame", "menuBar"}) {
        QVERIFY2(window->findChild<QWidget*>(QLatin1String(name)), name);
    }
    QCOMPARE(window->findChild<QFrame*>(QStringLiteral("frmToolBarMid"))->minimumWidth(), 12);

    // Tool buttons: no text, raised on hover, sharing their action's state.
    const QList<QPair<const char*, const char*>> bound = {
        {"tbNewDownload", "actionNewDownload"}, {"tbNewConvert", "actionNewConvert"},
        {"tbStartOnce", "actionStartOnce"}, {"tbPauseOnce", "actionPauseOnce"},
        {"tbStopOnce", "actionStopOnce"}, {"tbDelete", "actionDelete"},
        {"tbStartAll", "actionStartAll"}, {"tbPauseAll", "actionPauseAll"},
        {"tbStopAll", "actionStopAll"}, {"tbTableList", "actionTableList"},
        {"tbIconList", "actionIconList"}, {"tbBrowser_Hide", "actionBrowser"},
        {"tbBrowser_Show", "actionBrowser"}};
    for (const auto& pair : bound) {
        auto* button = window->findChild<QToolButton*>(QLatin1String(pair.first));
        QVERIFY2(button, pair.first);
        QCOMPARE(button->defaultAction(), action(window, pair.second));
        QVERIFY(button->autoRaise());
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // The skin gives every button its picture.
        QVERIFY2(!button->icon().isNull(), pair.first);
    }
    QCOMPARE(window->findChild<QToolButton*>(QStringLiteral("tbNewDownload"))->toolTip(), QStringLiteral("New Download"));
    QCOMPARE(window->findChild<QToolButton*>(QStringLiteral("tbDelete"))->toolTip(), QStringLiteral("Remove"));

    // Nothing to act on yet.
    for (const char* name : {"actionStartOnce", "actionPauseOnce", "actionStopOnce", "actionDelete",
                             "actionStartAll", "actionPauseAll", "actionStopAll", "actionProperty",
                             "actionSelectAll", "actionRename", "actionClearFinished", "actionPlayVideo"}) {
        QVERIFY2(!action(window, name)->isEnabled(), name);
    }
    for (const char* name : {"actionNewDownload", "actionNewConvert", "actionSetting", "actionDropZone"})
        QVERIFY2(action(window, name)->isEnabled(), name);

    // The commands show their pictures on the tool bar only.
    for (const char* name : {"actionNewDownload", "actionStartAll", "actionFinishStandby", "actionDropZone"})
        QVERIFY2(!action(window, name)->isIconVisibleInMenu(), name);
    QVERIFY(action(window, "actionPlayVideo")->isIconVisibleInMenu());

    // This edition has the feed browser; it starts hidden.
    QVERIFY(window->feedDialog());
    QCOMPARE(window->feedDialog()->objectName(), QStringLiteral("feedDialog"));
    QVERIFY(action(window, "actionBrowser")->isVisible());
    QVERIFY(window->findChild<QToolButton*>(QStringLiteral("tbBrowser_Show"))->isVisible());
    QVERIFY(!window->findChild<QToolButton*>(QStringLiteral("tbBrowser_Hide"))->isVisible());
    // The feed pages hear of tasks that the window's task list creates.
    QSignalSpy appended(XJsTasksManager::instance(), &XJsTasksManager::appendItem);
    TaskInput input(QStringLiteral("http://www.youtube.com/watch?v=bridged"));
    input.autoStart = false;
    window->downConvertWidget()->createDownloadTask({ input });
    QCOMPARE(appended.count(), 1);
    QCOMPARE(appended.first().at(0).toInt(), 0);
    window->downConvertWidget()->taskModel()->removeTask(m_fixture.tasks().value(0));
    // The new-download command shows the dialog; without a choice nothing is added.
    ModalDriver driver([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    window->findChild<QToolButton*>(QStringLiteral("tbNewDownload"))->click();
    QVERIFY(driver.seen());
    QCOMPARE(driver.className(), QStringLiteral("XCreateTaskDialog"));
    QVERIFY(m_fixture.tasks().isEmpty());
}

void TestMainWindow::menusAndTray()
{
    MainWindow* window = m_fixture.window();
    auto* bar = window->findChild<QMenuBar*>(QStringLiteral("menuBar"));
    QVERIFY(bar);
    QCOMPARE(entryNames(bar), (QStringList{"menuFile", "menuEdit", "menuOperate", "menuTools"}));

    const QStringList file = entryNames(window->findChild<QMenu*>(QStringLiteral("menuFile")));
    QCOMPARE(file.mid(0, 5),
             (QStringList{"actionNewDownload", "actionNewConvert", "actionPasteAddress", "-", "actionProperty"}));
    QVERIFY(file.contains(QStringLiteral("actionWfExit")));
    QCOMPARE(entryNames(window->findChild<QMenu*>(QStringLiteral("menuEdit"))),
             (QStringList{"actionSelectAll", "-", "actionDelete", "actionRename", "-", "actionCopyAddress", "-",
                          "actionClearFinished"}));
    QCOMPARE(entryNames(window->findChild<QMenu*>(QStringLiteral("menuOperate"))),
             (QStringList{"actionStartOnce", "actionPauseOnce", "actionStopOnce", "actionPauseResume", "actionRetry",
                          "-", "actionStartAll", "actionPauseAll", "actionStopAll", "-", "menu"}));
    QCOMPARE(entryNames(window->findChild<QMenu*>(QStringLiteral("menu"))),
             (QStringList{"actionFinishNone", "actionFinishQuit", "actionFinishShutdown", "actionFinishSleep",
                          "actionFinishStandby"}));
    QCOMPARE(entryNames(window->findChild<QMenu*>(QStringLiteral("menuTools"))),
             (QStringList{"-", "actionBrowser", "actionDropZone", "-", "actionIconList", "actionTableList", "-",
                          "actionPlayVideo", "actionOpenFolder", "-", "actionSetting"}));

    QMenu* tray = window->trayMenu();
    QCOMPARE(tray->objectName(), QStringLiteral("trayIconMenu"));
    QCOMPARE(entryNames(tray),
             (QStringList{"actionHideOrShowWindow", "-", "actionDropZone", "-", "actionStartAll", "actionPauseAll",
                          "actionStopAll", "-", "actionNewDownload", "actionNewConvert", "-", "actionSetting", "-",
                          "actionWfSkin", "actionWfLanguage", "-", "actionWfAbout", "-", "actionWfExit"}));
    QAction* hideShow = tray->actions().first();
    QCOMPARE(hideShow->text(), QStringLiteral("&Hide/Show %1").arg(WfPref::instance()->product_name()));
    QCOMPARE(hideShow->font().weight(), 75);
    QCOMPARE(window->trayIcon()->contextMenu(), tray);
    QVERIFY(!window->trayIcon()->icon().isNull());
    QVERIFY(window->trayIcon()->isVisible());
    // The drop zone offers the tray's commands as its own.
    QCOMPARE(window->dropZone()->actions(), tray->actions());
    QCOMPARE(window->dropZone()->mainWindow(), window);
}

void TestMainWindow::finishOptionStartsAtNothing()
{
    setTaskFinishOption(QStringLiteral("actionFinishShutdown"));
    MainWindow* window = m_fixture.window();
    QVERIFY(action(window, "actionFinishNone")->isChecked());
    QCOMPARE(taskFinishOption(), QStringLiteral("null"));

    action(window, "actionFinishSleep")->trigger();
    QCOMPARE(taskFinishOption(), QStringLiteral("actionFinishSleep"));
    QVERIFY(!action(window, "actionFinishNone")->isChecked());
    action(window, "actionFinishStandby")->trigger();
    QCOMPARE(taskFinishOption(), QStringLiteral("actionFinishStandby"));
    QVERIFY(!action(window, "actionFinishSleep")->isChecked());
    action(window, "actionFinishNone")->trigger();
    QCOMPARE(taskFinishOption(), QStringLiteral("actionFinishNone"));
}

void TestMainWindow::viewModeFollowsPreference()
{
    setTaskViewType(1);
    MainWindow* window = m_fixture.window();
    QVERIFY(action(window, "actionTableList")->isChecked());
    QVERIFY(!action(window, "actionIconList")->isChecked());
    QVERIFY(window->downConvertWidget()->isListView());

    window->findChild<QToolButton*>(QStringLiteral("tbIconList"))->click();
    QCOMPARE(taskViewType(), 0);
    QVERIFY(!window->downConvertWidget()->isListView());
    QVERIFY(!action(window, "actionTableList")->isChecked());

    m_fixture.closeWindow();
    window = m_fixture.window();
    QVERIFY(action(window, "actionIconList")->isChecked());
    QVERIFY(!window->downConvertWidget()->isListView());
}

void TestMainWindow::selectionDrivesActions()
{
    MainWindow* window = m_fixture.window();
    addTasks(2);
    QCOMPARE(m_fixture.tasks().size(), 2);
    // New tasks bring the list to the front with them selected.
    XDownConvertWidget* tasks = window->downConvertWidget();
    QCOMPARE(tasks->currentCategory(), 1);
    QCOMPARE(tasks->selectedTasks().size(), 2);
    tasks->taskTable()->clearSelection();
    // A changed list alone updates what the list as a whole allows.
    QTRY_VERIFY(action(window, "actionSelectAll")->isEnabled());
    QVERIFY(action(window, "actionStartAll")->isEnabled());
    QVERIFY(!action(window, "actionStopAll")->isEnabled());
    QVERIFY(!action(window, "actionDelete")->isEnabled());

    tasks->setCurrentCategory(1);
    QTableView* table = tasks->taskTable();
    table->selectRow(0);
    QTRY_VERIFY(action(window, "actionDelete")->isEnabled());
    QVERIFY(action(window, "actionStartOnce")->isEnabled());
    QVERIFY(action(window, "actionStopOnce")->isEnabled() == tasks->canStopSelection());
    QVERIFY(!action(window, "actionPauseOnce")->isEnabled());
    QVERIFY(action(window, "actionRename")->isEnabled());
    QVERIFY(!action(window, "actionPlayVideo")->isEnabled());
    QVERIFY(!action(window, "actionProperty")->isEnabled());
    QVERIFY(!action(window, "actionClearFinished")->isEnabled());

    action(window, "actionSelectAll")->trigger();
    QTRY_COMPARE(tasks->selectedTasks().size(), 2);
    QVERIFY(!action(window, "actionRename")->isEnabled());

    table->clearSelection();
    QTRY_VERIFY(!action(window, "actionDelete")->isEnabled());
    QVERIFY(!action(window, "actionStartOnce")->isEnabled());
}

void TestMainWindow::outputSettingsFollowSelection()
{
    MainWindow* window = m_fixture.window();
    addTasks(2);
    XDownConvertWidget* tasks = window->downConvertWidget();
    XOutSettingWidget* bar = window->outSettingWidget();
    tasks->taskTable()->clearSelection();
    QTRY_VERIFY(!bar->taskMode());

    tasks->setCurrentCategory(1);
    action(window, "actionSelectAll")->trigger();
    QTRY_VERIFY(bar->taskMode());
    QCOMPARE(QDir::fromNativeSeparators(bar->savePath()), m_fixture.saveDir());

    // A preset chosen in the bar goes to both selected tasks.
    auto* combo = bar->findChild<QComboBox*>(QStringLiteral("formatComboBox"));
    QVERIFY(combo);
    int other = -1;
    for (int i = 0; i < combo->count(); ++i) {
        const QString id = combo->itemData(i).toString();
        if (!id.isEmpty() && id != XPref_Task::instance()->profileId()) {
            other = i;
            break;
        }
    }
    QVERIFY(other >= 0);
    const QString chosen = combo->itemData(other).toString();
    combo->setCurrentIndex(other);
    bar->profileSelectChanged(other);
    for (XTask* task : m_fixture.tasks())
        QCOMPARE(task->profileId(), chosen);
    // The default preset for new tasks is untouched.
    QVERIFY(XPref_Task::instance()->profileId() != chosen);

    // A folder typed into the bar goes to the selected tasks too.
    const QString folder = m_fixture.saveDir() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(folder));
    bar->findChild<QLineEdit*>(QStringLiteral("savPathLineEdit"))->setText(folder);
    bar->savePathTextFinished();
    for (XTask* task : m_fixture.tasks())
        QCOMPARE(QDir::fromNativeSeparators(task->savePath()), folder);

    tasks->taskTable()->clearSelection();
    QTRY_VERIFY(!bar->taskMode());
}

void TestMainWindow::statusLine()
{
    MainWindow* window = m_fixture.window();
    window->on_showStatusInfo();
    const QString text = QStringLiteral("Speed: 0 Byte/s; Downloading: 0; Converting: 0; Waiting: 0; Paused: 0");
    QCOMPARE(window->statusText(), text);
    QCOMPARE(window->statusWidget()->progressBar()->text(), text);
    QCOMPARE(window->trayIcon()->toolTip(), window->dropZone()->statusText());
    QVERIFY(window->trayIcon()->toolTip().startsWith(WfPref::instance()->product_name()));
}

void TestMainWindow::trayDoubleClick()
{
    MainWindow* window = m_fixture.window();
    QWidget* frame = window->widgetFrame();
    XPref_General::instance()->setShowDropZone(true);
    window->dropZone()->hide();
    frame->hide();

    window->trayActive(QSystemTrayIcon::Trigger);
    QVERIFY(!frame->isVisible());
    window->trayActive(QSystemTrayIcon::DoubleClick);
    QVERIFY(frame->isVisible());
    QVERIFY(window->dropZone()->isVisible());
    QVERIFY(action(window, "actionDropZone")->isChecked());

    // The tray's first command hides and shows the window.
    window->trayMenu()->actions().first()->trigger();
    QVERIFY(!frame->isVisible());
    window->trayMenu()->actions().first()->trigger();
    QVERIFY(frame->isVisible());

    frame->showMinimized();
    window->toggleMe();
    QVERIFY(!frame->isMinimized());
    QVERIFY(frame->isVisible());
}

void TestMainWindow::dropZoneSwitch()
{
    MainWindow* window = m_fixture.window();
    QVERIFY(!window->dropZone()->isVisible());
    QAction* zone = action(window, "actionDropZone");
    zone->trigger();
    QVERIFY(zone->isChecked());
    QVERIFY(window->dropZone()->isVisible());
    QVERIFY(XPref_General::instance()->showDropZone());

    // A change of the preference made elsewhere shows here.
    XPref_General::instance()->setShowDropZone(false);
    QVERIFY(!zone->isChecked());
    QVERIFY(!window->dropZone()->isVisible());

    // The next window starts with the drop zone shown.
    XPref_General::instance()->setShowDropZone(true);
    m_fixture.closeWindow();
    window = m_fixture.window();
    QVERIFY(action(window, "actionDropZone")->isChecked());
    QVERIFY(window->dropZone()->isVisible());
}

void TestMainWindow::feedBrowserSwitch()
{
    setFeedDialogVisible(false);
    MainWindow* window = m_fixture.window();
    QWidget* feed = window->feedDialog();
    QVERIFY(feed && !feed->isVisible());
    auto* showButton = window->findChild<QToolButton*>(QStringLiteral("tbBrowser_Show"));
    auto* hideButton = window->findChild<QToolButton*>(QStringLiteral("tbBrowser_Hide"));

    showButton->click();
    QVERIFY(feed->isVisible());
    QVERIFY(feedDialogVisible());
    QVERIFY(action(window, "actionBrowser")->isChecked());
    QVERIFY(hideButton->isVisible());
    QVERIFY(!showButton->isVisible());

    hideButton->click();
    QVERIFY(!feed->isVisible());
    QVERIFY(!feedDialogVisible());
    QVERIFY(!action(window, "actionBrowser")->isChecked());
    QVERIFY(showButton->isVisible());

    // The dialog reports that it was shown or hidden by other means.
    window->onFeedDialogHide(false);
    QVERIFY(feedDialogVisible());
    QVERIFY(hideButton->isVisible() && !showButton->isVisible());
    window->onFeedDialogHide(true);
    QVERIFY(!feedDialogVisible());
    QVERIFY(showButton->isVisible() && !hideButton->isVisible());

    // Shown at the last exit, it comes back with the next window.
    setFeedDialogVisible(true);
    m_fixture.closeWindow();
    window = m_fixture.window();
    QTRY_VERIFY(window->feedDialog()->isVisible());
    QVERIFY(window->findChild<QToolButton*>(QStringLiteral("tbBrowser_Hide"))->isVisible());
    setFeedDialogVisible(false);
}

void TestMainWindow::toolbarParity()
{
    MainWindow* window = m_fixture.window();
    QWidget* frame = window->widgetFrame();
    auto* mid = window->findChild<QFrame*>(QStringLiteral("frmToolBarMid"));
    for (int width : {770, 771, 772, 773}) {
        frame->resize(width, 560);
        // An even middle frame costs the window one more pixel, once.
        QTRY_VERIFY(mid->width() % 2 == 1);
        QVERIFY2(frame->width() == width || frame->width() == width + 1,
                 qPrintable(QStringLiteral("%1 for %2").arg(frame->width()).arg(width)));
        QCOMPARE(frame->height(), 560);
    }

    frame->showMaximized();
    QTRY_VERIFY(frame->isMaximized());
    const int maximized = frame->width();
    window->onToolbarSize();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(frame->width(), maximized);
    frame->showNormal();
}

void TestMainWindow::preferencesDialogIsGuarded()
{
    MainWindow* window = m_fixture.window();
    QString name;
    QSize size;
    bool guarded = false;
    ModalDriver driver([&](QWidget* dialog) {
        name = dialog->objectName();
        size = dialog->size();
        guarded = window->isModalGuardActive() && !window->trayIcon()->contextMenu()
            && !window->dropZone()->isEnabled();
        dialog->close();
    });
    action(window, "actionSetting")->trigger();
    QVERIFY(driver.seen());
    QCOMPARE(name, QStringLiteral("preferenceDialog"));
    QCOMPARE(size, QSize(532, 522));
    QVERIFY(guarded);
    QVERIFY(!window->isModalGuardActive());
    QCOMPARE(window->trayIcon()->contextMenu(), window->trayMenu());
    QVERIFY(window->dropZone()->isEnabled());
    // The tray answers double clicks again.
    window->widgetFrame()->hide();
    emit window->trayIcon()->activated(QSystemTrayIcon::DoubleClick);
    QVERIFY(window->widgetFrame()->isVisible());
}

void TestMainWindow::languageSwitchesLive()
{
    MainWindow* window = m_fixture.window();
    WfLangItemModel* languages = WfApplication::instance()->langModel();
    QVERIFY(languages->languages().contains(QStringLiteral("de")));
    QVERIFY(languages->setCurrentLanguage(QStringLiteral("de")));
    QCoreApplication::sendPostedEvents();

    QCOMPARE(action(window, "actionNewDownload")->text(), QStringLiteral("&Neuer Download..."));
    QCOMPARE(window->findChild<QMenu*>(QStringLiteral("menuFile"))->title(), QStringLiteral("&Datei"));
    QCOMPARE(window->trayMenu()->actions().first()->text(),
             QStringLiteral("&Ein-/Ausblenden: %1").arg(WfPref::instance()->product_name()));
    window->on_showStatusInfo();
    QVERIFY2(window->statusText().startsWith(QStringLiteral("Geschwindigkeit: 0 Byte/s; Download: 0; Umwandlung: 0")),
             qPrintable(window->statusText()));

    QVERIFY(languages->setCurrentLanguage(QStringLiteral("en")));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(action(window, "actionNewDownload")->text(), QStringLiteral("&New Download..."));
}

void TestMainWindow::exitWithoutWorkEnds()
{
    MainWindow* window = m_fixture.window();
    addTasks(1);
    WfMessageBoxAnswerer answerer;
    // Stopped tasks are no work in progress: no question, the program ends.
    QVERIFY(window->widgetFrame()->close());
    QVERIFY(answerer.records().isEmpty());
    QVERIFY(endRequestedWithin(10000));
}

void TestMainWindow::exitWithWorkAsks()
{
    MainWindow* window = startSlowDownload();
    QTRY_VERIFY_WITH_TIMEOUT(XTaskContrl::instance()->statistics().downloadingNum >= 1, 30000);

    WfMessageBoxAnswerer answerer;
    answerer.queueAnswer(QMessageBox::No);
    QVERIFY(!window->widgetFrame()->close());
    QVERIFY(window->widgetFrame()->isVisible());
    QCOMPARE(answerer.records().size(), 1);
    const WfMessageBoxAnswerer::Record question = answerer.records().first();
    QCOMPARE(question.kind, QStringLiteral("question"));
    QCOMPARE(question.text, QStringLiteral("There are one or more tasks running. Are you sure you want to exit?") + kSixSpaces);
    QCOMPARE(question.title, WfPref::instance()->product_name());
    QCOMPARE(question.defaultButton, QMessageBox::No);
    QVERIFY(!endRequestedWithin(300));

    // Exit from the menu asks the same; Yes ends the program.
    answerer.queueAnswer(QMessageBox::Yes);
    window->on_fileExit();
    QCOMPARE(answerer.records().size(), 2);
    QVERIFY(endRequestedWithin(10000));
}

void TestMainWindow::exitStopsRunningDownloadAndConversion()
{
    // A paced stream keeps a real download running, a long clip a real
    // conversion by the converter program.
    QTemporaryDir media;
    QVERIFY(media.isValid());
    const QString clip = media.filePath(QStringLiteral("long.mp4"));
    QVERIFY(MediaFixture::makeClip(clip, 300, QStringLiteral("320x240"), 25, true,
                                   {QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"),
                                    QStringLiteral("31"), QStringLiteral("-c:a"), QStringLiteral("aac")}));
    MainWindow* window = startSlowDownload();
    TaskInput conversion(QUrl::fromLocalFile(clip).toString());
    QVERIFY(conversion.autoStart);
    window->downConvertWidget()->createConvertTask({conversion});
    XTaskContrl* scheduler = XTaskContrl::instance();
    QTRY_VERIFY_WITH_TIMEOUT(scheduler->downloadingNum() >= 1 && scheduler->convertingNum() >= 1, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!childrenRunning(QStringLiteral("trakon")).isEmpty(), 30000);
    const QList<qint64> converters = childrenRunning(QStringLiteral("trakon"));

    // File > Exit > Yes, then the window goes as at the end of the program.
    WfMessageBoxAnswerer answerer;
    answerer.queueAnswer(QMessageBox::Yes);
    action(window, "actionWfExit")->trigger();
    QCOMPARE(answerer.records().size(), 1);
    QCOMPARE(answerer.records().first().text,
             QStringLiteral("There are one or more tasks running. Are you sure you want to exit?") + kSixSpaces);
    QVERIFY(endRequestedWithin(10000));
    m_fixture.destroyWindow();

    QCOMPARE(scheduler->downloadingNum(), 0);
    QCOMPARE(scheduler->convertingNum(), 0);
    // Both ran when the program ended: the next start takes them up again.
    QCOMPARE(TaskRegistry::instance()->tasksToResume().size(), 2);
    for (const qint64 pid : converters)
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/%1").arg(pid)), 10000);
}

SHELL_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
