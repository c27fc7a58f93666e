#include "mainwindow.h"

#include "desktopnotifier.h"

#include "mainwindowform.h"
#include "shelllogging.h"
#include "sitecatalogue.h"
#include "taskprogress.h"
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
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QToolButton>
#include <QUrl>
#include <QWebSettings>

namespace {

const QString kSixSpaces = QStringLiteral("      ");
const char kUrlMarker[] = "-url,";

QString productName()
{
    return WfPref::instance()->product_name();
}

// Local files carry "file://" addresses; everything else is a web address.
bool allLocalFiles(const QList<QUrl>& urls)
{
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
    explicit ModalGuard(MainWindow* window) : m_window(window) { m_window->beginModal(); }
    ~ModalGuard() { m_window->endModal(); }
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
    statusTimer.setInterval(1000);

    QWebSettings::setIconDatabasePath(Wf::tempPath());
    WfPopWidget::setSkinMode(false);

    form->setupUi(this);
    connectActions();
    passUpdatePreference();

    initialize();
    widgetHelper()->setDefaultSize(QSize(800, 600));
    showAllSkinMenu(false);
    setAcceptDrops(true);
    addFrameworkActions();

    for (QAction* action : {form->actionStartOnce, form->actionPauseOnce, form->actionStopOnce,
                            form->actionDelete, form->actionStartAll, form->actionPauseAll,
                            form->actionStopAll, form->actionProperty, form->actionSelectAll,
                            form->actionRename, form->actionClearFinished, form->actionPlayVideo}) {
        action->setEnabled(false);
    }

    setupActions();

    actionHideOrShowWindow = new QAction(this);
    actionHideOrShowWindow->setObjectName(QStringLiteral("actionHideOrShowWindow"));
    QFont bold = actionHideOrShowWindow->font();
    bold.setWeight(QFont::Bold);
    actionHideOrShowWindow->setFont(bold);

    createTrayIcon();
    m_notifier = new DesktopNotifier(QDBusConnection::sessionBus(), this);
    createDropZone();
    createFeedDialog();
    updateBrowserControls(feedDialogVisible());
    applySkinImages();
    retranslate();

    makeConnections();
    statusTimer.start();

    processStartArguments(QCoreApplication::arguments());
    // The feed pages follow the task list's own model for live task states.
    XJsTasksManager::instance()->setTaskModel(form->downConvertWidget->taskModel());
    connect(XJsTasksManager::instance(), &XJsTasksManager::createTask, this, &MainWindow::on_createDownload);

    QTimer::singleShot(0, this, &MainWindow::initPosManager);
}

MainWindow::~MainWindow()
{
    statusTimer.stop();
    delete m_feedDialog;
    m_feedDialog = nullptr;
    delete m_dropZone;
    m_dropZone = nullptr;
}

// --- construction -----------------------------------------------------------

void MainWindow::passUpdatePreference()
{
    XPref_General* general = XPref_General::instance();
    setAutoCheckUpdate(general->autoUpdate());
    setAutoCheckUpdateInterval(general->autoUpdateIntervalDays());
}

void MainWindow::setupActions()
{
    viewGroup = new QActionGroup(this);
    finishGroup = new QActionGroup(this);
    finishGroup->setExclusive(true);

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
    setTaskFinishOption(QStringLiteral("null"));

    if (taskViewType() == 1)
        form->tbTableList->click();
}

void MainWindow::createTrayIcon()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("trayIconMenu"));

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
    if (icon.isNull())
        icon = WfSkin::icon(productName().toLower() + QStringLiteral(".png"));

    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setObjectName(QStringLiteral("trayIcon"));
    m_trayIcon->setIcon(icon);
    m_trayIcon->setToolTip(productName());
    m_trayIcon->setContextMenu(m_trayMenu);
    m_trayIcon->setVisible(true);
}

void MainWindow::createDropZone()
{
    m_dropZone = new XDropZone(nullptr);
    m_dropZone->setMainWindow(this);
    if (XPref_General::instance()->showDropZone()) {
        form->actionDropZone->setChecked(true);
        m_dropZone->show();
    }
    m_dropZone->addActions(m_trayMenu->actions());
}

void MainWindow::createFeedDialog()
{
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
}

void MainWindow::makeConnections()
{
    XDownConvertWidget* tasks = form->downConvertWidget;
    // A new selection and a changed task both bear on what the commands may
    // do and on what the output settings bar shows.
    for (auto signal : {&XDownConvertWidget::selectionChanged, &XDownConvertWidget::taskDataChanged}) {
        connect(tasks, signal, this, &MainWindow::on_taskTableView_SelectionChanged);
        connect(tasks, signal, this, &MainWindow::on_updateOutSetting);
    }
    tasks->setNewTasksNotifier([this](int count, bool convert) { notifyNewTasks(count, convert); });
    connect(&statusTimer, &QTimer::timeout, this, &MainWindow::on_showStatusInfo);
    connect(tasks->taskModel(), &XTaskModel::taskEnded, this, &MainWindow::on_taskEnded);
    connect(form->outSettingFrame, &XOutSettingWidget::savePathChanged, this, &MainWindow::on_outSetting_pathChanged);
    connect(form->outSettingFrame, &XOutSettingWidget::profileChanged, this, &MainWindow::on_outSetting_profileChanged);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::trayActive, Qt::UniqueConnection);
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
    for (const Picture& picture : pictures)
        picture.action->setIcon(WfSkin::icon(QLatin1String(picture.image)));
    const QSize iconSize(24, 24);
    for (QToolButton* button : form->toolButtons())
        button->setIconSize(iconSize);
}

void MainWindow::retranslate()
{
    if (!form || !form->actionNewDownload)
        return;
    form->retranslateUi(this);
    // The window the user sees is the frame around this one.
    if (widgetFrame() != this)
        widgetFrame()->setWindowTitle(productName());
    actionHideOrShowWindow->setText(tr("&Hide/Show %1").arg(productName()));
    WfMainWindow::retranslate();
}

void MainWindow::skinChanged()
{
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
    if (w)
        QApplication::setActiveWindow(w);
}

// --- task-finished option ---------------------------------------------------

void MainWindow::setFinishOption(QAction* action, bool checked)
{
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
    if (updating)
        return;
    XDownConvertWidget* tasks = form->downConvertWidget;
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
    const bool singleFinished = tasks->isSingleFinishedSelected();
    form->actionProperty->setEnabled(singleFinished);
    form->actionPlayVideo->setEnabled(singleFinished);
    form->actionSelectAll->setEnabled(tasks->hasTasks());
    form->actionRename->setEnabled(tasks->isSingleStoppedSelected());
    form->actionClearFinished->setEnabled(tasks->hasFinishedTasks());
}

void MainWindow::on_updateOutSetting()
{
    if (updating)
        return;
    XDownConvertWidget* tasks = form->downConvertWidget;
    XOutSettingWidget* bar = form->outSettingFrame;
    if (tasks->selectedCount() == 0) {
        bar->setTaskMode(false);
        bar->setEditable(true, true);
        return;
    }
    bar->setTaskMode(true);
    bar->setEditable(tasks->allSelectedStoppedUnfinished(), tasks->selectedConvertCount() == 0);
    const QStringList paths = tasks->selectedSavePaths();
    const QStringList profiles = tasks->selectedProfileIds();
    if (!paths.isEmpty() && !profiles.isEmpty()) {
        bar->setSavePath(paths.first());
        bar->setProfileId(profiles.first());
    }
}

void MainWindow::on_outSetting_pathChanged(QString path)
{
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
    if (updating)
        return;
    // The counts mean what the task list's categories count as running.
    const TaskStatistics stats = XTaskContrl::instance()->statistics();
    const QString speed = TaskProgress::speedText(stats.downloadSpeed, true);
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
    form->downConvertWidget->taskModel()->refreshRunningRows();
    if (m_dropZone) {
        m_dropZone->updateStatus();
        if (m_trayIcon)
            m_trayIcon->setToolTip(m_dropZone->statusText());
    }
}

void MainWindow::on_taskEnded(XTask* task)
{
    if (m_notifier->isAvailable()) {
        m_notifier->notifyTaskEnded(task);
        return;
    }
    if (!m_trayIcon || !m_trayIcon->isVisible() || !QSystemTrayIcon::supportsMessages())
        return;
    const QString title = task->title().isEmpty() ? task->url() : task->title();
    if (task->result() > 0)
        m_trayIcon->showMessage(productName(), DesktopNotifier::tr("Finished: %1").arg(title));
    else
        m_trayIcon->showMessage(productName(), DesktopNotifier::tr("Failed: %1").arg(title) + QLatin1Char('\n')
                                                   + XTask::errorText(task->result()), QSystemTrayIcon::Warning);
}

// --- modal guard ------------------------------------------------------------

void MainWindow::beginModal()
{
    if (m_modalDepth++ > 0)
        return;
    if (m_trayIcon) {
        m_trayIcon->setContextMenu(nullptr);
        disconnect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::trayActive);
    }
    if (m_dropZone)
        m_dropZone->setEnabled(false);
}

void MainWindow::endModal()
{
    if (m_modalDepth == 0 || --m_modalDepth > 0)
        return;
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
    ModalGuard guard(this);
    auto* dialog = new XPreferenceDialog(this, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    if (isNicoEdition())
        dialog->setFixedSize(572, 586);
    else
        dialog->setFixedSize(532, 522);
    dialog->setObjectName(QStringLiteral("preferenceDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<XPreferenceDialog> alive(dialog);
    QTimer::singleShot(300, this, [this, alive] {
        if (alive)
            on_actionActiveWindow_triggered(alive);
    });
    dialog->exec();
}

void MainWindow::on_helpAbout()
{
    ModalGuard guard(this);
    WfMainWindow::on_helpAbout();
}

// --- drop zone, tray and window visibility ----------------------------------

void MainWindow::on_actionDropZone_triggered(bool checked)
{
    if (m_dropZone)
        m_dropZone->setVisible(checked);
    XPref_General* general = XPref_General::instance();
    if (general->showDropZone() != checked)
        general->setShowDropZone(checked);
}

void MainWindow::on_generalPrefChanged()
{
    const bool show = XPref_General::instance()->showDropZone();
    if (m_dropZone)
        m_dropZone->setVisible(show);
    form->actionDropZone->setChecked(show);
}

void MainWindow::trayActive(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::DoubleClick)
        return;
    toggleMe();
    if (widgetFrame()->isVisible() && m_dropZone && m_dropZone->isHidden()
        && XPref_General::instance()->showDropZone()) {
        form->actionDropZone->setChecked(true);
        on_actionDropZone_triggered(true);
    }
}

void MainWindow::toggleMe()
{
    QWidget* frame = widgetFrame();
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
    form->actionBrowser->setVisible(available);
    form->tbBrowser_Hide->setVisible(available && visible);
    form->tbBrowser_Show->setVisible(available && !visible);
    form->actionBrowser->setChecked(available && visible);
}

void MainWindow::toggleFeedDialog()
{
    if (!m_feedDialog) {
        form->actionBrowser->setChecked(false);
        return;
    }
    const bool visible = !feedDialogVisible();
    updateBrowserControls(visible);
    m_feedDialog->show(visible);
    setFeedDialogVisible(visible);
}

void MainWindow::onFeedDialogHide(bool hide)
{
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
    if (event->type() == ToolbarParityEvent) {
        onToolbarSize();
        event->accept();
        return true;
    }
    return WfMainWindow::event(event);
}

void MainWindow::onToolbarSize()
{
    QWidget* frame = widgetFrame();
    if (form->frmToolBarMid->width() % 2 == 0 && !frame->isMaximized())
        frame->resize(frame->width() + 1, frame->height());
}

// --- exit -------------------------------------------------------------------

bool MainWindow::confirmExit()
{
    const TaskStatistics stats = XTaskContrl::instance()->statistics();
    if (stats.downloadingNum < 1 && stats.convertingNum < 1 && stats.pausedNum < 1)
        return true;
    const QMessageBox::StandardButton answer = WfMessageBox::question(
        tr("There are one or more tasks running. Are you sure you want to exit?") + kSixSpaces,
        productName(), QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No, true);
    return answer == QMessageBox::Yes;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!confirmExit()) {
        event->ignore();
        return;
    }
    statusTimer.stop();
    WfMainWindow::closeEvent(event);
}

void MainWindow::on_fileExit()
{
    if (!confirmExit())
        return;
    statusTimer.stop();
    WfMainWindow::on_fileExit();
}

// --- intake -----------------------------------------------------------------

void MainWindow::processStartArguments(const QStringList& arguments)
{
    if (arguments.size() > 1) {
        showCreateDialog(arguments.last());
        return;
    }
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
    bringToFront();
    showCreateDialog(address);
}

void MainWindow::bringToFront()
{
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
    top->raise();
    top->activateWindow();
}

void MainWindow::showCreateDialog(QString url)
{
    ModalGuard guard(this);
    XDownConvertWidget* tasks = form->downConvertWidget;
    if (tasks->loginTipShown())
        return;

    XCreateTaskDialog dialog(this);
    dialog.setDiskSpaceCheck([this](const QString& folder, QWidget* parent) {
        return checkDiskSpace(folder, parent);
    });
    if (!url.isEmpty())
        dialog.setUrl(url);
    dialog.exec();

    TaskInput input;
    if (dialog.taskInput(input) && !input.url.isEmpty())
        tasks->createDownloadTask(QVector<TaskInput>{input});
}

void MainWindow::on_actionNewDownload_triggered(bool)
{
    showCreateDialog(QString());
}

void MainWindow::on_createDownload(QStringList urls)
{
    XDownConvertWidget* tasks = form->downConvertWidget;
    QVector<TaskInput> inputs;
    for (const QString& url : urls) {
        if (!isVideoPageUrl(url) || !isSupportedSite(url))
            continue;
        if (tasks->loginTipShown())
            continue;
        const TaskInput input(url);
        if (!checkDiskSpace(input.savePath))
            break;
        inputs.append(input);
    }
    tasks->createDownloadTask(inputs);
}

bool MainWindow::checkDiskSpace(const QString& folder, QWidget* parent)
{
    const qint64 threshold = XPref_Task::instance()->diskLimitWriteSize();
    if (threshold < freeDiskSpaceMB(folder))
        return true;
    const QMessageBox::StandardButton answer = WfMessageBox::question(
        tr("Not enough space available on disk. Please clear up enough space or select another disk."),
        productName(), QMessageBox::Yes | QMessageBox::No, parent ? parent : this, QMessageBox::No, true);
    return answer != QMessageBox::Yes;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data && (data->hasFormat(QStringLiteral("text/plain")) || data->hasFormat(QStringLiteral("text/uri-list"))))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (event->source() && event->source()->objectName() == QLatin1String("taskTable"))
        return;
    const QMimeData* data = event->mimeData();
    if (!data)
        return;
    const bool hasText = data->hasFormat(QStringLiteral("text/plain"));
    const bool hasUris = data->hasFormat(QStringLiteral("text/uri-list"));
    const QList<QUrl> urls = hasUris ? data->urls() : QList<QUrl>();

    // File managers describe dropped files as text too; a list of local files
    // is always taken as files.
    if (hasText && !allLocalFiles(urls)) {
        on_createDownload(QStringList{data->text().trimmed()});
        event->acceptProposedAction();
        return;
    }
    if (!hasUris)
        return;
    event->acceptProposedAction();

    QStringList addresses;
    for (const QUrl& url : urls)
        addresses.append(url.toString());
    if (!addresses.isEmpty() && isVideoPageUrl(addresses.first()) && isSupportedSite(addresses.first())) {
        on_createDownload(addresses);
        return;
    }
    if (addresses.isEmpty() || isDownloadEdition())
        return;

    const TaskInput defaults;
    if (!checkDiskSpace(defaults.savePath))
        return;
    int invalid = 0;
    const QVector<TaskInput> inputs = convertInputs(addresses, &invalid);
    if (invalid > 0)
        showInvalidFiles(addresses.size());
    form->downConvertWidget->createConvertTask(inputs);
}

QVector<TaskInput> MainWindow::convertInputs(const QStringList& addresses, int* invalid) const
{
    QVector<TaskInput> inputs;
    for (const QString& address : addresses) {
        TaskInput input(address);
        if (isValidVideoFile(input.url))
            inputs.append(input);
        else
            ++*invalid;
    }
    return inputs;
}

void MainWindow::showInvalidFiles(int offered)
{
    const QString text = offered > 1 ? tr("Some video files are invalid and cannot be added.")
                                     : tr("Invalid video file. Cannot be added.");
    WfMessageBox::alert(text + kSixSpaces, productName(), this, true);
}

void MainWindow::on_actionNewConvert_triggered(bool)
{
    ModalGuard guard(this);
    QString start = selectedSavePath();
    if (start.isEmpty())
        start = Wf::videoPath();
    const QString filter = tr("All Supported Video Files")
        + QStringLiteral(" (*.flv *.mp4);;Flash Video Format ( *.flv );;MPEG4 HD Video (*.mp4)");
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Please choose the files for conversion"), start, filter);
    if (files.isEmpty())
        return;

    // Local paths become "file://" addresses, the form every conversion input has.
    QStringList addresses;
    for (const QString& file : files)
        addresses.append(QUrl::fromLocalFile(file).toString());
    int invalid = 0;
    const QVector<TaskInput> inputs = convertInputs(addresses, &invalid);
    if (invalid > 0)
        showInvalidFiles(files.size());
    if (!inputs.isEmpty() && checkDiskSpace(TaskInput().savePath))
        form->downConvertWidget->createConvertTask(inputs);
    setSelectedSavePath(QDir::toNativeSeparators(QFileInfo(files.first()).absolutePath()));
}

void MainWindow::notifyNewTasks(int count, bool convert)
{
    if (count < 1 || !XPref_General::instance()->showTipWindow())
        return;
    const QString text = convert ? tr("Newly added %1 converting task(s).")
                                 : tr("Newly added %1 downloading task(s).");
    WfPopWidget::showText(QString(), text.arg(count), false, Qt::AlignCenter);
}
