/*
 * Builds and runs the program's main window: the task list, the output settings bar, the status
 * line, the tray icon, the floating drop zone and, in one edition, the feed browser dialog. The
 * constructor wires the form's actions to slots, starts a one-second status timer and passes any
 * start argument to the new-task dialog. Addresses come from start arguments, other instances'
 * messages, drag and drop, the clipboard and the feed pages. Each is checked and becomes a
 * download or conversion task in the task list. Modal dialogs run under ModalGuard, which mutes
 * the tray and drop zone while addresses wait in a queue until the last dialog ends.
 */
#include "mainwindow.h"

#include "desktopnotifier.h"
#include "intakecheck.h"
#include "mainwindowform.h"
#include "shelllogging.h"
#include "sitecatalogue.h"
#include "taskprogress.h"
#include "taskregistry.h"
#include "uistate.h"
#include "xcreatetaskdialog.h"
#include "xdownconvertwidget.h"
#include "xdropzone.h"
#include "xfeeddialog.h"
#include "xjstasksmanager.h"
#include "xoutsettingwidget.h"
#include "xpref_general.h"
#include "xpref_task.h"
#include "xpreferencedialog.h"
#include "xstatuswidget.h"
#include "xtaskcontrl.h"
#include "xtaskmodel.h"

#include "wf.h"
#include "wfapplication.h"
#include "wfmessagebox.h"
#include "wfpopwidget.h"
#include "wfpref.h"
#include "wfskin.h"
#include "wfskinitemmodel.h"
#include "wfwidgethelper.h"
#include "wfwidgetposmanager.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QWebSettings>

namespace {

// Appended to the text of every message box shown from here.
const QString kSixSpaces = QStringLiteral("      ");
// Marks the address in a message from another instance; the address is everything after it.
const char kUrlMarker[] = "-url,";

QString productName()
{
    return WfPref::instance()->product_name();
}

// Local files carry "file://" addresses; everything else is a web address.
bool allLocalFiles(const QList<QUrl>& urls)
{
    // An empty list counts as not all local, so a drop that carries text but no uri list is
    // handled as text in takeMimeData.
    if (urls.isEmpty())
        return false;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            return false;
    }
    return true;
}

} // namespace

// Keeps the tray icon and the drop zone quiet for the life of one modal
// dialog, also when the dialog is left early.
class MainWindow::ModalGuard
{
public:
    // Guards may nest: beginModal and endModal keep a depth count, and only the outermost pair
    // acts.
    explicit ModalGuard(MainWindow* window) : m_window(window) { m_window->beginModal(); }
    ~ModalGuard() { m_window->endModal(); }
    // Copying is deleted so that each beginModal is matched by exactly one endModal.
    ModalGuard(const ModalGuard&) = delete;
    ModalGuard& operator=(const ModalGuard&) = delete;

private:
    MainWindow* m_window;
};

MainWindow::MainWindow(QWidget* parent)
    : WfMainWindow(parent)
    , form(std::make_unique<MainWindowForm>())
{
    setObjectName(QStringLiteral("MainWindow"));
    // The interval is 1000 ms; every tick runs on_showStatusInfo once makeConnections has linked
    // the timer.
    statusTimer.setInterval(1000);

    QWebSettings::setIconDatabasePath(Wf::tempPath());
    WfPopWidget::setSkinMode(false);

    // setupUi has to come first: every later step reads widgets and actions of the form.
    form->setupUi(this);
    connectActions();
    passUpdatePreference();

    initialize();
    widgetHelper()->setDefaultSize(QSize(800, 600));
    showAllSkinMenu(false);
    setAcceptDrops(true);
    addFrameworkActions();

    // Every task command starts disabled; on_taskTableView_SelectionChanged enables them once the
    // list reports a selection or a task change.
    for (QAction* action : {form->actionStartOnce, form->actionPauseOnce, form->actionStopOnce,
                            form->actionDelete, form->actionStartAll, form->actionPauseAll,
                            form->actionStopAll, form->actionProperty, form->actionSelectAll,
                            form->actionRename, form->actionClearFinished, form->actionPlayVideo,
                            form->actionPauseResume, form->actionRetry, form->actionOpenFolder,
                            form->actionCopyAddress}) {
        action->setEnabled(false);
    }

    setupActions();
    setupShortcuts();

    // This action is created before createTrayIcon, which places it at the top of the tray menu,
    // and before retranslate, which gives it its text.
    actionHideOrShowWindow = new QAction(this);
    actionHideOrShowWindow->setObjectName(QStringLiteral("actionHideOrShowWindow"));
    QFont bold = actionHideOrShowWindow->font();
    bold.setWeight(QFont::Bold);
    actionHideOrShowWindow->setFont(bold);

    // Order matters here: createDropZone copies the finished tray menu's actions, and on_taskEnded
    // uses m_notifier as soon as makeConnections links the task model.
    createTrayIcon();
    m_notifier = new DesktopNotifier(QDBusConnection::sessionBus(), this);
    createDropZone();
    createFeedDialog();
    // This runs after createFeedDialog, because the browser controls are shown only when the
    // dialog exists.
    updateBrowserControls(feedDialogVisible());
    applySkinImages();
    retranslate();

    // makeConnections connects m_trayIcon and actionHideOrShowWindow, so both have to exist by
    // now.
    makeConnections();
    statusTimer.start();

    processStartArguments(QCoreApplication::arguments());
    // The feed pages follow the task list's own model for live task states.
    XJsTasksManager::instance()->setTaskModel(form->downConvertWidget->taskModel());
    // Queued: the feed page's script calls in from inside the web page, which
    // may go away while the free-space or duplicate question runs.
    connect(XJsTasksManager::instance(), &XJsTasksManager::createTask, this, &MainWindow::on_createDownload,
            Qt::QueuedConnection);

    // An address that arrives while a modal dialog runs waits for it to close.
    m_pendingTimer.setSingleShot(true);
    // While a modal dialog runs, openPendingDialog tries again every 250 ms until the queue is
    // empty.
    m_pendingTimer.setInterval(250);
    connect(&m_pendingTimer, &QTimer::timeout, this, &MainWindow::openPendingDialog);

    // The position manager is set up once the event loop runs, after the constructor has returned.
    QTimer::singleShot(0, this, &MainWindow::initPosManager);
}

MainWindow::~MainWindow()
{
    // Both timers stop first so that no status refresh or queued dialog runs while the window is
    // taken apart.
    statusTimer.stop();
    m_pendingTimer.stop();
    // The task list stops its tasks as it goes, and the output settings bar
    // may report a folder edit when its field loses the focus: neither may
    // reach this window once it is going.
    cutConnections();
    // What runs or waits now is started again at the next program start:
    // noted before the stops below, which would otherwise count as the
    // user's.
    TaskRegistry::instance()->noteTasksAtExit();
    // The tasks end while the window is still whole; running downloads and
    // conversions stop here, not in the task list's destructor after this
    // window's members are gone.
    XTaskContrl::instance()->stopAllTasks();
    // The feed dialog and the drop zone are created without a parent, so this window deletes them
    // itself.
    delete m_feedDialog;
    m_feedDialog = nullptr;
    delete m_dropZone;
    m_dropZone = nullptr;
}

// --- construction -----------------------------------------------------------

void MainWindow::cutConnections()
{
    // This undoes the links made in makeConnections and the constructor, including the new-tasks
    // callback that captured this window.
    XDownConvertWidget* tasks = form->downConvertWidget;
    tasks->disconnect(this);
    tasks->setNewTasksNotifier(nullptr);
    form->outSettingFrame->disconnect(this);
    XPref_General::instance()->disconnect(this);
    XJsTasksManager::instance()->disconnect(this);
    if (WfApplication* app = WfApplication::instance()) {
        app->disconnect(this);
        app->skinModel()->disconnect(this);
    }
}

void MainWindow::passUpdatePreference()
{
    XPref_General* general = XPref_General::instance();
    // No update server exists: the check stays off whatever the choice says.
    setAutoCheckUpdate(general->autoUpdate() && XPref_General::updateServerExists());
    // The interval is passed even when the check is off.
    setAutoCheckUpdateInterval(general->autoUpdateIntervalDays());
}

void MainWindow::setupActions()
{
    viewGroup = new QActionGroup(this);
    finishGroup = new QActionGroup(this);
    // With an exclusive group, only one after-last-task option is checked at a time.
    finishGroup->setExclusive(true);

    // The download edition hides both entry points to conversion.
    if (isDownloadEdition()) {
        form->actionNewConvert->setVisible(false);
        form->tbNewConvert->setVisible(false);
    }
    viewGroup->addAction(form->actionTableList);
    viewGroup->addAction(form->actionIconList);
    for (QAction* action : form->finishActions())
        finishGroup->addAction(action);

    // The choice of what happens after the last task is made anew in every run.
    form->actionFinishNone->setChecked(true);
    // setChecked does not emit triggered, so the option is set directly rather than through
    // on_actionFinishNone_triggered.
    setTaskFinishOption(QStringLiteral("null"));

    // A stored view type of 1 switches to the table list by clicking its tool button, as the user
    // would.
    if (taskViewType() == 1)
        form->tbTableList->click();
}

void MainWindow::createTrayIcon()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("trayIconMenu"));

    // Actions are looked up by object name among this window's children. A missing one yields null
    // and add skips it, so the menu holds only actions that exist.
    const auto find = [this](const char* name) {
        return findChild<QAction*>(QLatin1String(name));
    };
    const auto add = [this](QAction* action) {
        if (action)
            m_trayMenu->addAction(action);
    };

    add(actionHideOrShowWindow);
    m_trayMenu->addSeparator();
    add(find("actionDropZone"));
    m_trayMenu->addSeparator();
    add(find("actionStartAll"));
    add(find("actionPauseAll"));
    add(find("actionStopAll"));
    m_trayMenu->addSeparator();
    add(find("actionNewDownload"));
    if (!isDownloadEdition())
        add(find("actionNewConvert"));
    m_trayMenu->addSeparator();
    add(find("actionSetting"));
    m_trayMenu->addSeparator();
    add(find("actionWfSkin"));
    add(find("actionWfLanguage"));
    m_trayMenu->addSeparator();
    add(find("actionWfAbout"));
    m_trayMenu->addSeparator();
    add(find("actionWfExit"));

    // The installation may carry its own tray picture; the skin's program
    // icon stands in for it.
    const QString trayFile = Wf::appDirPath() + QStringLiteral("/appicon.ico");
    QIcon icon = QFileInfo::exists(trayFile) ? QIcon(trayFile) : QIcon();
    // Without an installed picture, the skin's icon is used, named after the lower-cased product
    // name: product "Abc" looks up "abc.png".
    if (icon.isNull())
        icon = WfSkin::icon(productName().toLower() + QStringLiteral(".png"));

    // The icon is visible from the start; its activation is connected in makeConnections.
    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setObjectName(QStringLiteral("trayIcon"));
    m_trayIcon->setIcon(icon);
    m_trayIcon->setToolTip(productName());
    m_trayIcon->setContextMenu(m_trayMenu);
    m_trayIcon->setVisible(true);
}

void MainWindow::createDropZone()
{
    // Created without a parent so that it is a window of its own; the destructor deletes it.
    m_dropZone = new XDropZone(nullptr);
    m_dropZone->setMainWindow(this);
    // The drop zone is shown at start when the preference says so, and the menu action is checked
    // to match.
    if (XPref_General::instance()->showDropZone()) {
        form->actionDropZone->setChecked(true);
        m_dropZone->show();
    }
    // The drop zone gets the same actions as the tray menu, taken after that menu is complete.
    m_dropZone->addActions(m_trayMenu->actions());
    // The drop zone stays on top of every window; it is kept off this
    // window's tool bar whenever either of them moves or shows.
    m_dropZone->installEventFilter(this);
    widgetFrame()->installEventFilter(this);
}

void MainWindow::createFeedDialog()
{
    // Outside this edition m_feedDialog stays null, which hides the browser controls and makes
    // toggleFeedDialog do nothing.
    if (!isYoutubeEdition())
        return;
    m_feedDialog = new XFeedDialog(nullptr, Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    m_feedDialog->setObjectName(QStringLiteral("feedDialog"));
    connect(m_feedDialog, &XFeedDialog::feedDialogHide, this, &MainWindow::onFeedDialogHide);
    WfWidgetPosManager::instance()->addBuddyWidget(m_feedDialog, WfWidgetPosManager::Right);
}

void MainWindow::addFrameworkActions()
{
    // The framework's language, skin, about and exit commands: the window
    // system draws the title bar, so they live at the end of the File menu
    // (and in the tray menu).
    const char* const names[] = {"actionWfLanguage", "actionWfSkin", nullptr, "actionWfAbout", nullptr,
                                 "actionWfExit"};
    // The null entries end a group. A separator goes in before the first existing action of each
    // group, so a group whose actions are all missing adds none. Without actionWfAbout, for
    // example, the menu gets a separator, Language, Skin, a separator, Exit.
    bool separated = false;
    for (const char* name : names) {
        if (!name) {
            separated = false;
            continue;
        }
        QAction* action = findChild<QAction*>(QLatin1String(name));
        if (!action)
            continue;
        if (!separated) {
            form->menuFile->addSeparator();
            separated = true;
        }
        form->menuFile->addAction(action);
    }
}

void MainWindow::connectActions()
{
    // Each form action goes to its slot here; the per-row commands at the end go straight to the
    // task list.
    MainWindowForm* f = form.get();
    connect(f->actionNewDownload, &QAction::triggered, this, &MainWindow::on_actionNewDownload_triggered);
    connect(f->actionNewConvert, &QAction::triggered, this, &MainWindow::on_actionNewConvert_triggered);
    connect(f->actionSetting, &QAction::triggered, this, &MainWindow::on_actionSetting_triggered);
    connect(f->actionStartOnce, &QAction::triggered, this, &MainWindow::on_actionStartOnce_triggered);
    connect(f->actionPauseOnce, &QAction::triggered, this, &MainWindow::on_actionPauseOnce_triggered);
    connect(f->actionStopOnce, &QAction::triggered, this, &MainWindow::on_actionStopOnce_triggered);
    connect(f->actionStartAll, &QAction::triggered, this, &MainWindow::on_actionStartAll_triggered);
    connect(f->actionPauseAll, &QAction::triggered, this, &MainWindow::on_actionPauseAll_triggered);
    connect(f->actionStopAll, &QAction::triggered, this, &MainWindow::on_actionStopAll_triggered);
    connect(f->actionDelete, &QAction::triggered, this, &MainWindow::on_actionDelete_triggered);
    connect(f->actionTableList, &QAction::triggered, this, &MainWindow::on_actionTableList_triggered);
    connect(f->actionIconList, &QAction::triggered, this, &MainWindow::on_actionIconList_triggered);
    connect(f->actionFinishNone, &QAction::triggered, this, &MainWindow::on_actionFinishNone_triggered);
    connect(f->actionFinishQuit, &QAction::triggered, this, &MainWindow::on_actionFinishQuit_triggered);
    connect(f->actionFinishShutdown, &QAction::triggered, this, &MainWindow::on_actionFinishShutdown_triggered);
    connect(f->actionFinishSleep, &QAction::triggered, this, &MainWindow::on_actionFinishSleep_triggered);
    connect(f->actionFinishStandby, &QAction::triggered, this, &MainWindow::on_actionFinishStandby_triggered);
    connect(f->actionDropZone, &QAction::triggered, this, &MainWindow::on_actionDropZone_triggered);
    connect(f->actionPlayVideo, &QAction::triggered, this, &MainWindow::on_actionPlayVideo_triggered);
    connect(f->actionSelectAll, &QAction::triggered, this, &MainWindow::on_actionSelectAll_triggered);
    connect(f->actionRename, &QAction::triggered, this, &MainWindow::on_actionRename_triggered);
    connect(f->actionProperty, &QAction::triggered, this, &MainWindow::on_actionProperty_triggered);
    connect(f->actionClearFinished, &QAction::triggered, this, &MainWindow::on_actionClearFinished_triggered);
    connect(f->actionBrowser, &QAction::triggered, this, &MainWindow::on_actionBrowser_triggered);
    XDownConvertWidget* tasks = f->downConvertWidget;
    connect(f->actionPasteAddress, &QAction::triggered, this, &MainWindow::pasteAddress);
    connect(f->actionPauseResume, &QAction::triggered, tasks, &XDownConvertWidget::togglePause);
    connect(f->actionRetry, &QAction::triggered, tasks, &XDownConvertWidget::retry);
    connect(f->actionOpenFolder, &QAction::triggered, tasks, &XDownConvertWidget::openFolder);
    connect(f->actionCopyAddress, &QAction::triggered, tasks, &XDownConvertWidget::copyAddress);
}

void MainWindow::setupShortcuts()
{
    // setShortcut replaces any shortcut the form gave the action.
    const auto key = [](QAction* action, const QKeySequence& sequence) { action->setShortcut(sequence); };
    // Commands of the whole window.
    key(form->actionNewDownload, QKeySequence(Qt::CTRL + Qt::Key_N));
    key(form->actionNewConvert, QKeySequence(Qt::CTRL + Qt::Key_O));
    key(form->actionSetting, QKeySequence(Qt::CTRL + Qt::Key_Comma));
    // Ctrl+Q is set only when the framework supplies an exit action.
    if (QAction* exit = findChild<QAction*>(QStringLiteral("actionWfExit")))
        key(exit, QKeySequence(Qt::CTRL + Qt::Key_Q));

    // Commands of the task list: they act while the list has the focus, so
    // that the same keys keep their meaning in the address and folder fields.
    struct ListKey
    {
        QAction* action;
        QList<QKeySequence> keys;
    };
    // Play has two keys so that both the main Return key and the keypad Enter play the file.
    const ListKey listKeys[] = {
        {form->actionPasteAddress, {QKeySequence(Qt::CTRL + Qt::Key_V)}},
        {form->actionSelectAll, {QKeySequence(Qt::CTRL + Qt::Key_A)}},
        {form->actionDelete, {QKeySequence(Qt::Key_Delete)}},
        {form->actionRename, {QKeySequence(Qt::Key_F2)}},
        {form->actionPauseResume, {QKeySequence(Qt::Key_Space)}},
        {form->actionPlayVideo, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}},
    };
    QTableView* table = form->downConvertWidget->taskTable();
    for (const ListKey& entry : listKeys) {
        entry.action->setShortcuts(entry.keys);
        // With WidgetWithChildrenShortcut, a shortcut fires only while the widget it was added to,
        // or a child of it, has the focus. Adding each action to the table is what ties its keys
        // to the list, so Ctrl+V in the address field still pastes text.
        entry.action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        table->addAction(entry.action);
    }
}

void MainWindow::makeConnections()
{
    XDownConvertWidget* tasks = form->downConvertWidget;
    // A new selection and a changed task both bear on what the commands may
    // do and on what the output settings bar shows.
    for (auto signal : {&XDownConvertWidget::selectionChanged, &XDownConvertWidget::taskDataChanged}) {
        // Both slots follow both signals, so any change in the list refreshes both the commands
        // and the bar.
        connect(tasks, signal, this, &MainWindow::on_taskTableView_SelectionChanged);
        connect(tasks, signal, this, &MainWindow::on_updateOutSetting);
    }
    // The callback captures this window; cutConnections clears it before the window goes.
    tasks->setNewTasksNotifier([this](int count, bool convert) { notifyNewTasks(count, convert); });
    connect(&statusTimer, &QTimer::timeout, this, &MainWindow::on_showStatusInfo);
    connect(tasks->taskModel(), &XTaskModel::taskEnded, this, &MainWindow::on_taskEnded);
    connect(form->outSettingFrame, &XOutSettingWidget::savePathChanged, this, &MainWindow::on_outSetting_pathChanged);
    connect(form->outSettingFrame, &XOutSettingWidget::profileChanged, this, &MainWindow::on_outSetting_profileChanged);
    // With UniqueConnection, here and in endModal, there is never more than one link, however
    // often the modal guard drops and restores it.
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::trayActive, Qt::UniqueConnection);
    // A preference change, such as one applied in the settings dialog, shows or hides the drop
    // zone through on_generalPrefChanged.
    connect(XPref_General::instance(), &XPref_General::dataChanged, this, &MainWindow::on_generalPrefChanged);
    if (WfApplication* app = WfApplication::instance()) {
        connect(app, &WfApplication::messageReceived, this, &MainWindow::on_messageRecv);
        connect(app->skinModel(), &WfSkinItemModel::skinChanged, this, &MainWindow::onSkinChanged);
    }
    connect(actionHideOrShowWindow, &QAction::triggered, this, &MainWindow::toggleMe);
}

void MainWindow::initPosManager()
{
    WfWidgetPosManager* places = WfWidgetPosManager::instance();
    // The main widget is set before initAll, and the feed dialog is shown only afterwards, so it
    // appears at the place the manager gives it.
    places->setMainWidget(widgetFrame());
    places->initAll();
    if (m_feedDialog && feedDialogVisible())
        m_feedDialog->show(true);
}

// --- parts ------------------------------------------------------------------

XDownConvertWidget* MainWindow::downConvertWidget() const { return form->downConvertWidget; }
XOutSettingWidget* MainWindow::outSettingWidget() const { return form->outSettingFrame; }
XStatusWidget* MainWindow::statusWidget() const { return form->statusFrame; }

// --- look and language ------------------------------------------------------

void MainWindow::applySkinImages()
{
    struct Picture
    {
        QAction* action;
        const char* image;
    };
    const Picture pictures[] = {
        {form->actionNewDownload, "tb_new_download.png"},
        {form->actionNewConvert, "tb_new_convert.png"},
        {form->actionSetting, "tb_settings.png"},
        {form->actionStartOnce, "tb_start.png"},
        {form->actionPauseOnce, "tb_pause.png"},
        {form->actionStopOnce, "tb_stop.png"},
        {form->actionStartAll, "tb_start_all.png"},
        {form->actionPauseAll, "tb_pause_all.png"},
        {form->actionStopAll, "tb_stop_all.png"},
        {form->actionDelete, "tb_delete.png"},
        {form->actionTableList, "tb_list.png"},
        {form->actionIconList, "tb_thumbnails.png"},
        {form->actionDropZone, "tb_drop_zone.png"},
        {form->actionPlayVideo, "tb_play.png"},
        {form->actionSelectAll, "tb_select_all.png"},
        {form->actionRename, "tb_rename.png"},
        {form->actionProperty, "tb_properties.png"},
        {form->actionClearFinished, "tb_clear_finished.png"},
        {form->actionBrowser, "tb_browser.png"},
    };
    // Icons are looked up by file name in the current skin; skinChanged runs this again.
    for (const Picture& picture : pictures)
        picture.action->setIcon(WfSkin::icon(QLatin1String(picture.image)));
    // Every tool button of the form gets 24 by 24 icons.
    const QSize iconSize(24, 24);
    for (QToolButton* button : form->toolButtons())
        button->setIconSize(iconSize);
}

void MainWindow::retranslate()
{
    // Returns when the form or its actions are not set up yet, so there is nothing to translate.
    if (!form || !form->actionNewDownload)
        return;
    form->retranslateUi(this);
    // The window the user sees is the frame around this one.
    if (widgetFrame() != this)
        widgetFrame()->setWindowTitle(productName());
    // For a product named "Abc", this gives "&Hide/Show Abc".
    actionHideOrShowWindow->setText(tr("&Hide/Show %1").arg(productName()));
    WfMainWindow::retranslate();
}

void MainWindow::skinChanged()
{
    // The base class handles the skin change first; the task icons are then loaded again from the
    // new skin.
    WfMainWindow::skinChanged();
    applySkinImages();
}

void MainWindow::onSkinChanged(WfSkin* skin)
{
    Q_UNUSED(skin);
}

// --- task commands ----------------------------------------------------------

void MainWindow::on_actionStartOnce_triggered(bool) { form->downConvertWidget->start(); }
void MainWindow::on_actionPauseOnce_triggered(bool) { form->downConvertWidget->pause(); }
void MainWindow::on_actionStopOnce_triggered(bool) { form->downConvertWidget->stop(); }
void MainWindow::on_actionStartAll_triggered(bool) { form->downConvertWidget->startAll(); }
void MainWindow::on_actionPauseAll_triggered(bool) { form->downConvertWidget->pauseAll(); }
void MainWindow::on_actionStopAll_triggered(bool) { form->downConvertWidget->stopAll(); }
void MainWindow::on_actionDelete_triggered(bool) { form->downConvertWidget->delSelectedTask(); }
void MainWindow::on_actionTableList_triggered(bool) { form->downConvertWidget->setListView(true); }
void MainWindow::on_actionIconList_triggered(bool) { form->downConvertWidget->setListView(false); }
void MainWindow::on_actionPlayVideo_triggered(bool) { form->downConvertWidget->playFile(); }
void MainWindow::on_actionSelectAll_triggered(bool) { form->downConvertWidget->selectAll(); }
void MainWindow::on_actionRename_triggered(bool) { form->downConvertWidget->rename(); }
void MainWindow::on_actionProperty_triggered(bool) { form->downConvertWidget->showProperty(); }
void MainWindow::on_actionClearFinished_triggered(bool) { form->downConvertWidget->removeFinished(); }
void MainWindow::on_actionBrowser_triggered(bool) { toggleFeedDialog(); }

void MainWindow::on_actionActiveWindow_triggered(QWidget* w)
{
    // A null widget is ignored.
    if (w)
        QApplication::setActiveWindow(w);
}

// --- task-finished option ---------------------------------------------------

void MainWindow::setFinishOption(QAction* action, bool checked)
{
    // The stored option is the object name of the checked action; a call with checked false
    // changes nothing.
    if (checked)
        setTaskFinishOption(action->objectName());
}

void MainWindow::on_actionFinishNone_triggered(bool checked) { setFinishOption(form->actionFinishNone, checked); }
void MainWindow::on_actionFinishQuit_triggered(bool checked) { setFinishOption(form->actionFinishQuit, checked); }
void MainWindow::on_actionFinishShutdown_triggered(bool checked) { setFinishOption(form->actionFinishShutdown, checked); }
void MainWindow::on_actionFinishSleep_triggered(bool checked) { setFinishOption(form->actionFinishSleep, checked); }
void MainWindow::on_actionFinishStandby_triggered(bool checked) { setFinishOption(form->actionFinishStandby, checked); }

// --- selection and output settings ------------------------------------------

void MainWindow::on_taskTableView_SelectionChanged()
{
    // Skipped while on_outSetting_pathChanged or on_outSetting_profileChanged write into the
    // selected tasks, whose change signals may arrive here during the write.
    if (updating)
        return;
    XDownConvertWidget* tasks = form->downConvertWidget;
    // Without a selection, the single-task commands go off, while the list-wide ones below still
    // follow the whole list.
    if (tasks->selectedCount() == 0) {
        form->actionStartOnce->setEnabled(false);
        form->actionPauseOnce->setEnabled(false);
        form->actionStopOnce->setEnabled(false);
        form->actionDelete->setEnabled(false);
    } else {
        form->actionStartOnce->setEnabled(tasks->canStartSelection());
        form->actionPauseOnce->setEnabled(tasks->canPauseSelection());
        form->actionStopOnce->setEnabled(tasks->canStopSelection());
        form->actionDelete->setEnabled(true);
    }
    form->actionStartAll->setEnabled(tasks->canStartAny());
    form->actionPauseAll->setEnabled(tasks->canPauseAny());
    form->actionStopAll->setEnabled(tasks->canStopAny());
    // Properties and play need exactly one finished task selected; rename needs one stopped task.
    const bool singleFinished = tasks->isSingleFinishedSelected();
    form->actionProperty->setEnabled(singleFinished);
    form->actionPlayVideo->setEnabled(singleFinished);
    form->actionSelectAll->setEnabled(tasks->hasTasks());
    form->actionRename->setEnabled(tasks->isSingleStoppedSelected());
    form->actionClearFinished->setEnabled(tasks->hasFinishedTasks());
    // The space-bar command works when the selection can be either paused or started.
    form->actionPauseResume->setEnabled(tasks->canPauseSelection() || tasks->canStartSelection());
    form->actionRetry->setEnabled(tasks->canRetrySelection());
    // Open folder and copy address need a non-empty folder or address from the selection.
    form->actionOpenFolder->setEnabled(!tasks->selectedFolder().isEmpty());
    form->actionCopyAddress->setEnabled(!tasks->selectedSourceAddress().isEmpty());
}

void MainWindow::on_updateOutSetting()
{
    if (updating)
        return;
    XDownConvertWidget* tasks = form->downConvertWidget;
    XOutSettingWidget* bar = form->outSettingFrame;
    // Without a selection, the bar leaves task mode and both of its parts can be edited.
    if (tasks->selectedCount() == 0) {
        bar->setTaskMode(false);
        bar->setEditable(true, true);
        return;
    }
    bar->setTaskMode(true);
    // The first flag asks that every selected task be stopped and unfinished; the second asks that
    // no conversion task be selected.
    bar->setEditable(tasks->allSelectedStoppedUnfinished(), tasks->selectedConvertCount() == 0);
    const QStringList paths = tasks->selectedSavePaths();
    const QStringList profiles = tasks->selectedProfileIds();
    // The bar shows the first selected task's path and profile, and only when both lists have an
    // entry.
    if (!paths.isEmpty() && !profiles.isEmpty()) {
        bar->setSavePath(paths.first());
        bar->setProfileId(profiles.first());
    }
}

void MainWindow::on_outSetting_pathChanged(QString path)
{
    // updating stays set for the whole write so that the list's signals do not rewrite the bar
    // from the half-changed selection.
    updating = true;
    form->downConvertWidget->setSavePathOfSelected(path);
    updating = false;
}

void MainWindow::on_outSetting_profileChanged(QString profileId)
{
    updating = true;
    form->downConvertWidget->setProfileOfSelected(profileId);
    updating = false;
}

// --- status line ------------------------------------------------------------

void MainWindow::on_showStatusInfo()
{
    // No refresh happens while a bar edit is written into the tasks.
    if (updating)
        return;
    // The counts mean what the task list's categories count as running.
    const TaskStatistics stats = XTaskContrl::instance()->statistics();
    const QString speed = TaskProgress::speedText(stats.downloadSpeed, true);
    // The download edition has no Converting count, e.g. "Speed: 1 MB/s; Downloading: 2; Waiting:
    // 1; Paused: 0".
    if (isDownloadEdition()) {
        m_statusText = tr("Speed: %1; Downloading: %2; Waiting: %3; Paused: %4")
                           .arg(speed, QString::number(stats.downloadingNum), QString::number(stats.waitingNum),
                                QString::number(stats.pausedNum));
    } else {
        m_statusText = tr("Speed: %1; Downloading: %2; Converting: %3; Waiting: %4; Paused: %5")
                           .arg(speed, QString::number(stats.downloadingNum), QString::number(stats.convertingNum),
                                QString::number(stats.waitingNum), QString::number(stats.pausedNum));
    }
    form->statusFrame->setStatus(m_statusText, stats.averageProgress);
    // Running rows are redrawn on every tick so their progress moves.
    form->downConvertWidget->taskModel()->refreshRunningRows();
    if (m_dropZone) {
        m_dropZone->updateStatus();
        // The tray tooltip shows the drop zone's status text, and only while a drop zone exists.
        if (m_trayIcon)
            m_trayIcon->setToolTip(m_dropZone->statusText());
    }
}

void MainWindow::on_taskEnded(XTask* task)
{
    // When the desktop notifier is available, it alone handles the task, and notifyTaskEnded
    // decides whether a notice is due.
    if (m_notifier->isAvailable()) {
        m_notifier->notifyTaskEnded(task);
        return;
    }
    // Tray balloons are the fallback, and they need a visible tray icon on a system that supports
    // messages.
    if (!m_trayIcon || !m_trayIcon->isVisible() || !QSystemTrayIcon::supportsMessages())
        return;
    const QString title = task->title().isEmpty() ? task->url() : task->title();
    // A positive result is reported as finished; any other as failed, with XTask's error text on a
    // second line. DesktopNotifier's translations are used so that both paths read alike.
    if (task->result() > 0)
        m_trayIcon->showMessage(productName(), DesktopNotifier::tr("Finished: %1").arg(title));
    else
        m_trayIcon->showMessage(productName(), DesktopNotifier::tr("Failed: %1").arg(title) + QLatin1Char('\n')
                                                   + XTask::errorText(task->result()), QSystemTrayIcon::Warning);
}

// --- modal guard ------------------------------------------------------------

void MainWindow::beginModal()
{
    // Only the outermost guard acts: depth 0 becomes 1 and the tray and drop zone go quiet, while
    // 1 becoming 2 just counts.
    if (m_modalDepth++ > 0)
        return;
    if (m_trayIcon) {
        // Without its menu and activation link, the tray can neither open another command nor
        // toggle the window while the dialog runs.
        m_trayIcon->setContextMenu(nullptr);
        disconnect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::trayActive);
    }
    if (m_dropZone)
        m_dropZone->setEnabled(false);
}

void MainWindow::endModal()
{
    // An endModal at depth 0 is ignored, and an inner one only counts down.
    if (m_modalDepth == 0 || --m_modalDepth > 0)
        return;
    // Queued addresses are opened through the event loop, so the dialog that just ended has fully
    // returned first.
    if (!m_pendingAddresses.isEmpty())
        QTimer::singleShot(0, this, &MainWindow::openPendingDialog);
    if (m_trayIcon) {
        m_trayIcon->setContextMenu(m_trayMenu);
        connect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::trayActive, Qt::UniqueConnection);
    }
    if (m_dropZone)
        m_dropZone->setEnabled(true);
}

// --- dialogs ----------------------------------------------------------------

void MainWindow::on_actionSetting_triggered(bool)
{
    // The guard covers the dialog's whole run, including the exec below.
    ModalGuard guard(this);
    auto* dialog = new XPreferenceDialog(this, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // The dialog's fixed size depends on the edition.
    if (isNicoEdition())
        dialog->setFixedSize(572, 586);
    else
        dialog->setFixedSize(532, 522);
    dialog->setObjectName(QStringLiteral("preferenceDialog"));
    // The dialog deletes itself once closed; the QPointer then turns null, so the delayed
    // activation below skips it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<XPreferenceDialog> alive(dialog);
    // 300 ms after it starts, the dialog is made the active window, unless it has closed by then.
    QTimer::singleShot(300, this, [this, alive] {
        if (alive)
            on_actionActiveWindow_triggered(alive);
    });
    dialog->exec();
}

void MainWindow::on_helpAbout()
{
    // The about box also runs under the guard.
    ModalGuard guard(this);
    WfMainWindow::on_helpAbout();
}

// --- drop zone, tray and window visibility ----------------------------------

void MainWindow::on_actionDropZone_triggered(bool checked)
{
    // The preference is written only when it differs from the new state.
    if (m_dropZone)
        m_dropZone->setVisible(checked);
    XPref_General* general = XPref_General::instance();
    if (general->showDropZone() != checked)
        general->setShowDropZone(checked);
}

void MainWindow::on_generalPrefChanged()
{
    // The drop zone and its menu action follow the stored preference, wherever it was changed.
    const bool show = XPref_General::instance()->showDropZone();
    if (m_dropZone)
        m_dropZone->setVisible(show);
    form->actionDropZone->setChecked(show);
}

void MainWindow::trayActive(QSystemTrayIcon::ActivationReason reason)
{
    // Only a double click toggles the window; other activations do nothing here.
    if (reason != QSystemTrayIcon::DoubleClick)
        return;
    toggleMe();
    // Once the window is visible again, a drop zone that is hidden although the preference asks
    // for it is shown again.
    if (widgetFrame()->isVisible() && m_dropZone && m_dropZone->isHidden()
        && XPref_General::instance()->showDropZone()) {
        form->actionDropZone->setChecked(true);
        on_actionDropZone_triggered(true);
    }
}

void MainWindow::toggleMe()
{
    QWidget* frame = widgetFrame();
    // A minimized window is restored and raised, a hidden one is shown, and a visible one is
    // hidden.
    if (frame->isMinimized()) {
        frame->showNormal();
        frame->activateWindow();
        frame->raise();
    } else if (frame->isHidden()) {
        show(true);
    } else {
        frame->hide();
    }
}

void MainWindow::on_autoHide()
{
    widgetFrame()->hide();
}

// --- feed browser -----------------------------------------------------------

void MainWindow::updateBrowserControls(bool visible)
{
    // The browser controls belong to the feed-browser edition, which has the
    // feed dialog.
    const bool available = m_feedDialog != nullptr;
    // Without the feed dialog, every browser control is hidden; with it, exactly one of the two
    // tool buttons shows, depending on the dialog's visibility.
    form->actionBrowser->setVisible(available);
    form->tbBrowser_Hide->setVisible(available && visible);
    form->tbBrowser_Show->setVisible(available && !visible);
    form->actionBrowser->setChecked(available && visible);
}

void MainWindow::toggleFeedDialog()
{
    // Without a dialog, the action is unchecked again in case triggering it checked it.
    if (!m_feedDialog) {
        form->actionBrowser->setChecked(false);
        return;
    }
    // The stored visibility is flipped, and the controls, the dialog and the stored state all
    // follow it.
    const bool visible = !feedDialogVisible();
    updateBrowserControls(visible);
    m_feedDialog->show(visible);
    setFeedDialogVisible(visible);
}

void MainWindow::onFeedDialogHide(bool hide)
{
    // When the dialog hides or shows itself, the stored state and the controls are kept in step.
    setFeedDialogVisible(!hide);
    updateBrowserControls(!hide);
}

// --- tool-bar width parity --------------------------------------------------

void MainWindow::resizeEvent(QResizeEvent* event)
{
    WfMainWindow::resizeEvent(event);
    // An even middle frame leaves the tool bar's halves a pixel apart; one
    // more pixel of window width evens them out.
    if (form->frmToolBarMid->width() % 2 == 0)
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(ToolbarParityEvent)));
}

bool MainWindow::event(QEvent* event)
{
    // The event is posted from resizeEvent so that the width adjustment runs after the current
    // resize has been handled.
    if (event->type() == ToolbarParityEvent) {
        onToolbarSize();
        event->accept();
        return true;
    }
    return WfMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Moves, resizes and shows of either the drop zone or the window frame may bring the two into
    // overlap.
    const bool placed = type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show;
    if (placed && m_dropZone && (watched == m_dropZone || watched == widgetFrame())) {
        // Not while the user drags the drop zone: it lands where released.
        if (!(QGuiApplication::mouseButtons() & Qt::LeftButton))
            QTimer::singleShot(0, this, &MainWindow::keepDropZoneOffToolBar);
    }
    // The event always goes on to the base class; this filter only watches.
    return WfMainWindow::eventFilter(watched, event);
}

void MainWindow::keepDropZoneOffToolBar()
{
    QWidget* frame = widgetFrame();
    // Nothing moves unless both are visible and the window is not minimized.
    if (!m_dropZone || !m_dropZone->isVisible() || !frame->isVisible() || frame->isMinimized())
        return;
    QWidget* bar = form->frmMainToolBar;
    // The tool bar's rectangle is taken in screen coordinates, as the drop zone's frame geometry
    // is.
    const QRect barRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    QRect zone = m_dropZone->frameGeometry();
    if (!zone.intersects(barRect))
        return;
    const QScreen* screen = frame->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const int gap = 2;
    // The zone moves just below the bar: a bar bottom at y 120 gives a zone top of 123. If that
    // drops it past the screen's usable bottom, it goes above the window instead, its bottom 2
    // pixels over the frame's top.
    zone.moveTop(barRect.bottom() + 1 + gap);
    if (!area.isEmpty() && zone.bottom() > area.bottom())
        zone.moveBottom(frame->frameGeometry().top() - gap);
    m_dropZone->move(zone.topLeft());
}

void MainWindow::onToolbarSize()
{
    QWidget* frame = widgetFrame();
    // Parity is checked again, since later resizes may have changed it. A maximized window is left
    // alone, because its size is set by the screen.
    if (form->frmToolBarMid->width() % 2 == 0 && !frame->isMaximized())
        frame->resize(frame->width() + 1, frame->height());
}

// --- exit -------------------------------------------------------------------

bool MainWindow::confirmExit()
{
    const TaskStatistics stats = XTaskContrl::instance()->statistics();
    // Waiting tasks alone do not call for the question; any downloading, converting or paused task
    // does.
    if (stats.downloadingNum < 1 && stats.convertingNum < 1 && stats.pausedNum < 1)
        return true;
    const QMessageBox::StandardButton answer = WfMessageBox::question(
        tr("There are one or more tasks running. Are you sure you want to exit?") + kSixSpaces,
        productName(), QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No, true);
    return answer == QMessageBox::Yes;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // An ignored close event keeps the window open.
    if (!confirmExit()) {
        event->ignore();
        return;
    }
    statusTimer.stop();
    WfMainWindow::closeEvent(event);
}

void MainWindow::on_fileExit()
{
    // The menu's exit asks the same question as closing the window.
    if (!confirmExit())
        return;
    statusTimer.stop();
    WfMainWindow::on_fileExit();
}

// --- intake -----------------------------------------------------------------

void MainWindow::processStartArguments(const QStringList& arguments)
{
    // With any argument after the program's own name, the last argument is opened in the new-task
    // dialog, and the window does not hide itself.
    if (arguments.size() > 1) {
        showCreateDialog(arguments.last());
        return;
    }
    // The hide is deferred to the event loop, after main has shown the window.
    if (XPref_General::instance()->autoHide())
        QTimer::singleShot(0, this, &MainWindow::on_autoHide);
}

bool MainWindow::addressFromMessage(const QString& param, QString* address)
{
    const int at = param.indexOf(QLatin1String(kUrlMarker));
    if (at <= 0)
        return false;
    *address = param.mid(at + int(sizeof(kUrlMarker)) - 1);
    return true;
}

void MainWindow::on_messageRecv(QString param)
{
    QString address;
    if (!addressFromMessage(param, &address)) {
        qCDebug(lcShell) << "message without an address ignored:" << param;
        return;
    }
    // The window comes forward before the address is queued, so a deferred dialog still finds it
    // on top.
    bringToFront();
    m_pendingAddresses.append(address);
    openPendingDialog();
}

void MainWindow::openPendingDialog()
{
    if (m_pendingAddresses.isEmpty())
        return;
    // One modal dialog at a time: a second one on top of a running dialog
    // (the new-download dialog of an earlier start, a question) would be
    // answered first and hide the one the user is working in.
    if (isModalGuardActive() || QApplication::activeModalWidget()) {
        // The timer retries in 250 ms.
        m_pendingTimer.start();
        return;
    }
    // Addresses open in arrival order. The next one is opened by the timer or by endModal's queued
    // call, whichever comes first; the other then finds a dialog up or the queue empty.
    showCreateDialog(m_pendingAddresses.takeFirst());
    if (!m_pendingAddresses.isEmpty())
        m_pendingTimer.start();
}

void MainWindow::bringToFront()
{
    // The top-level window is the frame's window, the one the user sees.
    QWidget* top = widgetFrame()->window();
    if (top->isMinimized()) {
        // A window that was maximized before it was minimized comes back
        // maximized, with its title bar.
        if (top->windowState() & Qt::WindowMaximized)
            top->showMaximized();
        else
            top->showNormal();
    } else if (top->isHidden()) {
        top->show();
    }
    // The window is raised and activated in every case, also when it was already visible.
    top->raise();
    top->activateWindow();
}

void MainWindow::showCreateDialog(QString url)
{
    // The guard is taken before the early return below, so its destructor still ends the modal
    // state.
    ModalGuard guard(this);
    XDownConvertWidget* tasks = form->downConvertWidget;
    // While the task list reports loginTipShown, no dialog opens and the address is dropped.
    if (tasks->loginTipShown())
        return;

    XCreateTaskDialog dialog(this);
    // Disk-space questions from the dialog go through checkDiskSpace, with the dialog as their
    // parent.
    dialog.setDiskSpaceCheck([this](const QString& folder, QWidget* parent) {
        return checkDiskSpace(folder, parent);
    });
    // An empty url opens a blank dialog.
    if (!url.isEmpty())
        dialog.setUrl(url);
    dialog.exec();

    TaskInput input;
    // A task is created only when the dialog hands back input with a non-empty url.
    if (dialog.taskInput(input) && !input.url.isEmpty())
        tasks->createDownloadTask(QVector<TaskInput>{input});
}

void MainWindow::on_actionNewDownload_triggered(bool)
{
    showCreateDialog(QString());
}

void MainWindow::on_createDownload(QStringList urls)
{
    // The feed browser's lists: what is not a page of a served site is
    // passed over without a word.
    addPages(urls, false);
}

void MainWindow::addPages(const QStringList& texts, bool report)
{
    XDownConvertWidget* tasks = form->downConvertWidget;
    QVector<TaskInput> inputs;
    QStringList problems;
    for (const QString& text : texts) {
        // Each text is turned into a web address and checked. A problem text is collected only
        // once, so ten bad entries of the same kind give one entry in the alert.
        const QString address = webAddressFromUserInput(text);
        const QString problem = IntakeCheck::addressProblem(address);
        if (!problem.isEmpty()) {
            if (!problems.contains(problem))
                problems.append(problem);
            continue;
        }
        inputs.append(TaskInput(address));
    }
    // Problems are reported only when asked for, that is for drops and pastes; feed pages pass
    // report as false.
    if (report && !problems.isEmpty())
        WfMessageBox::alert(problems.join(QLatin1Char('\n')) + kSixSpaces, productName(), this, true);
    if (inputs.isEmpty() || tasks->loginTipShown())
        return;
    // The first input's folder stands for the whole batch; a refusal drops every input.
    if (!checkDiskSpace(inputs.first().savePath))
        return;
    tasks->createDownloadTask(inputs);
}

bool MainWindow::checkDiskSpace(const QString& folder, QWidget* parent)
{
    // Questions use the given parent, or this window when there is none.
    return IntakeCheck::confirmOutputFolder(folder, parent ? parent : this);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Only plain text and uri lists are accepted, the two formats takeMimeData reads.
    if (data && (data->hasFormat(QStringLiteral("text/plain")) || data->hasFormat(QStringLiteral("text/uri-list"))))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    // A drag that starts in the task list itself, the widget named "taskTable", is not taken as
    // new input.
    if (event->source() && event->source()->objectName() == QLatin1String("taskTable"))
        return;
    if (takeMimeData(event->mimeData()))
        event->acceptProposedAction();
}

void MainWindow::pasteAddress()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // The alert appears when the clipboard holds nothing that takeMimeData accepts.
    if (!takeMimeData(data))
        WfMessageBox::alert(tr("The clipboard holds no address.") + kSixSpaces, productName(), this, true);
}

bool MainWindow::takeMimeData(const QMimeData* data)
{
    if (!data)
        return false;
    const bool hasText = data->hasFormat(QStringLiteral("text/plain"));
    const bool hasUris = data->hasFormat(QStringLiteral("text/uri-list"));
    // The urls are read only when a uri list is present.
    const QList<QUrl> urls = hasUris ? data->urls() : QList<QUrl>();

    // The drop is taken over here and handled once the drag has ended: the
    // handling may ask questions, and the drag's data and source are gone
    // then. File managers describe dropped files as text too; a list of local
    // files is always taken as files. A text may hold one address per line.
    if (hasText && !allLocalFiles(urls)) {
        // Lines are trimmed, which also removes carriage returns: " a \r\nb" gives "a" and "b".
        const QStringList lines = data->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList addresses;
        for (const QString& line : lines) {
            if (!line.trimmed().isEmpty())
                addresses.append(line.trimmed());
        }
        if (addresses.isEmpty())
            return false;
        // The lambda holds its own copy of the addresses, since the drag's data is gone by the
        // time it runs.
        QMetaObject::invokeMethod(this, [this, addresses] { addPages(addresses, true); }, Qt::QueuedConnection);
        return true;
    }
    if (!hasUris || urls.isEmpty())
        return false;

    QStringList addresses;
    for (const QUrl& url : urls)
        addresses.append(url.toString());
    // If any url is not a local file, the whole list is handled as addresses, local ones included,
    // and addPages judges each.
    if (!allLocalFiles(urls)) {
        QMetaObject::invokeMethod(this, [this, addresses] { addPages(addresses, true); }, Qt::QueuedConnection);
        return true;
    }
    // An all-local list goes to conversion; in the download edition it is still accepted, but
    // nothing follows.
    if (!isDownloadEdition())
        QMetaObject::invokeMethod(this, [this, addresses] { addConvertFiles(addresses); }, Qt::QueuedConnection);
    return true;
}

void MainWindow::addConvertFiles(const QStringList& addresses)
{
    QStringList notVideos;
    // Inputs are split into video files and the names of the rejected files.
    const QVector<TaskInput> inputs = convertInputs(addresses, &notVideos);
    if (!notVideos.isEmpty())
        showInvalidFiles(notVideos);
    // As in addPages, the first input's folder stands for the batch.
    if (!inputs.isEmpty() && checkDiskSpace(inputs.first().savePath))
        form->downConvertWidget->createConvertTask(inputs);
}

QVector<TaskInput> MainWindow::convertInputs(const QStringList& addresses, QStringList* notVideos) const
{
    QVector<TaskInput> inputs;
    for (const QString& address : addresses) {
        TaskInput input(address);
        if (isValidVideoFile(input.url))
            inputs.append(input);
        else
            notVideos->append(QFileInfo(QUrl(address).toLocalFile()).fileName());
    }
    return inputs;
}

void MainWindow::showInvalidFiles(const QStringList& fileNames)
{
    WfMessageBox::alert(IntakeCheck::notVideoFilesText(fileNames) + kSixSpaces, productName(), this, true);
}

QString MainWindow::conversionFileFilter()
{
    QStringList patterns;
    for (const QString& suffix : videoFileSuffixes())
        patterns.append(QStringLiteral("*.") + suffix);
    // With the suffixes "mp4" and "flv", this gives "All Supported Video Files (*.mp4
    // *.flv);;Flash Video Format ( *.flv );;MPEG4 HD Video (*.mp4);;All Files (*)".
    return tr("All Supported Video Files") + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
        + QStringLiteral(");;Flash Video Format ( *.flv );;MPEG4 HD Video (*.mp4);;") + tr("All Files")
        + QStringLiteral(" (*)");
}

void MainWindow::on_actionNewConvert_triggered(bool)
{
    ModalGuard guard(this);
    // The dialog starts in the selection's save path, or else in the video folder.
    QString start = selectedSavePath();
    if (start.isEmpty())
        start = Wf::videoPath();
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Please choose the files for conversion"), start, conversionFileFilter());
    if (files.isEmpty())
        return;

    // Local paths become "file://" addresses, the form every conversion input has.
    QStringList addresses;
    for (const QString& file : files)
        addresses.append(QUrl::fromLocalFile(file).toString());
    addConvertFiles(addresses);
    // The first chosen file's folder then becomes the selected save path, in native separators.
    setSelectedSavePath(QDir::toNativeSeparators(QFileInfo(files.first()).absolutePath()));
}

void MainWindow::notifyNewTasks(int count, bool convert)
{
    // Nothing is shown for a count below 1 or when the tip preference is off.
    if (count < 1 || !XPref_General::instance()->showTipWindow())
        return;
    const QString text = convert ? tr("Newly added %1 converting task(s).")
                                 : tr("Newly added %1 downloading task(s).");
    WfPopWidget::showText(QString(), text.arg(count), false, Qt::AlignCenter);
    if (WfPopWidget* pop = WfPopWidget::current())
        placeBesideTaskList(pop);
}

void MainWindow::placeBesideTaskList(QWidget* pop)
{
    // The pop-up announces rows of the list: it goes where it hides none of
    // them, over the bars under the list, or else beside the window.
    QWidget* frame = widgetFrame();
    // While the window is hidden, the pop-up stays where showText put it.
    if (!frame->isVisible())
        return;
    QWidget* list = form->downConvertWidget;
    const QRect listRect(list->mapToGlobal(QPoint(0, 0)), list->size());
    const QRect window = frame->frameGeometry();
    const QScreen* screen = frame->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QSize size = pop->frameGeometry().size();
    const int gap = 4;
    // The candidates, in order: right-aligned just under the list, under the window, above it, to
    // its right, and to its left.
    const QList<QPoint> places = {
        QPoint(listRect.right() - size.width(), listRect.bottom() + 1),
        QPoint(window.right() - size.width(), window.bottom() + gap),
        QPoint(window.right() - size.width(), window.top() - size.height() - gap),
        QPoint(window.right() + gap, window.bottom() - size.height()),
        QPoint(window.left() - size.width() - gap, window.bottom() - size.height()),
    };
    // Over the bars when they are tall enough: that is inside the window the
    // user looks at. Else beside the window, where the screen has room; else
    // under it, which never hides a row.
    const QRect overBars(places.first(), size);
    // The first candidate wins whenever the pop-up ends inside the window. With the list's bottom
    // at 500, the window's bottom at 560 and a pop-up 40 pixels high, the rectangle spans 501 to
    // 540, so it is used.
    if (overBars.bottom() <= window.bottom()) {
        pop->move(overBars.topLeft());
        return;
    }
    for (const QPoint& place : places.mid(1)) {
        const QRect rect(place, size);
        // The other candidates must miss the list and fit on the screen, or the screen area is
        // unknown.
        if (!rect.intersects(listRect) && (area.isEmpty() || area.contains(rect))) {
            pop->move(place);
            return;
        }
    }
    // If no candidate fits, the pop-up goes under the window, even if part of it falls off the
    // screen.
    pop->move(places.at(1));
}
