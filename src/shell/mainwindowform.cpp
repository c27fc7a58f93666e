/*
 * Builds the main window's actions, tool bar, central widget stack and menu bar in code, then
 * gives them their translatable texts. setupUi drives everything in a fixed order: it names and
 * sizes the window, then runs buildActions, the central widget and its vertical layout,
 * buildToolBar, the three content widgets, buildMenus and finally retranslateUi. Each step reads
 * fields that an earlier step filled, so the order cannot be shuffled. Each tool button and menu
 * entry is bound to one shared QAction, so enabled and checked state live in one place. Every
 * object gets the window or one of its children as parent, so Qt frees them with the window, while
 * the form keeps raw pointers only.
 */
#include "mainwindowform.h"

#include "xdownconvertwidget.h"
#include "xoutsettingwidget.h"
#include "xstatuswidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes a borderless, unshaded frame that serves purely as a container for a row layout.
QFrame* makeFrame(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Plain);
    return frame;
}

// Installs the layout on parent, with 2 px between items and no margins; callers that need margins
// override them afterwards, as buildToolBar does for the outer row.
QHBoxLayout* makeRow(QWidget* parent, const char* name)
{
    auto* layout = new QHBoxLayout(parent);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

// The window is the parent, so it owns the action; the action is checkable only when asked, which
// buildActions does for the view, finish, drop zone and browser switches.
QAction* MainWindowForm::makeAction(QMainWindow* window, const char* name, bool checkable)
{
    auto* action = new QAction(window);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(checkable);
    return action;
}

// Auto-raise keeps the button flat until hovered, and the icon-only style leaves the text to the
// tool tip. NoFocus keeps a click from pulling keyboard focus away from the task list.
QToolButton* MainWindowForm::makeToolButton(QWidget* parent, const char* name, QAction* action)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFocusPolicy(Qt::NoFocus);
    // The button shares the action's enabled and checked state and its tool tip.
    button->setDefaultAction(action);
    return button;
}

void MainWindowForm::setupUi(QMainWindow* window)
{
    // A name the caller already gave the window is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainWindow"));
    // The start size of 800×600 sits above the 760×500 floor set next, so the first show is not
    // clamped.
    window->resize(800, 600);
    window->setMinimumSize(760, 500);

    // Actions must exist first, because buildToolBar binds buttons to them and buildMenus adds
    // them to menus.
    buildActions(window);

    centralWidget = new QWidget(window);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    verticalLayout = new QVBoxLayout(centralWidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    // Runs only after verticalLayout exists; it appends the tool bar frame to that layout, which
    // puts the tool bar above the widgets added below.
    buildToolBar();

    downConvertWidget = new XDownConvertWidget(centralWidget);
    downConvertWidget->setObjectName(QStringLiteral("downConvertWidget"));
    // Stretch 1 gives all spare height to the task list; the line, settings bar and status line
    // keep their size hints.
    verticalLayout->addWidget(downConvertWidget, 1);

    line = new QFrame(centralWidget);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout->addWidget(line);

    outSettingFrame = new XOutSettingWidget(centralWidget);
    outSettingFrame->setObjectName(QStringLiteral("outSettingFrame"));
    verticalLayout->addWidget(outSettingFrame);

    statusFrame = new XStatusWidget(centralWidget);
    statusFrame->setObjectName(QStringLiteral("statusFrame"));
    verticalLayout->addWidget(statusFrame);

    // The window takes ownership of the central widget and, through it, of every widget built
    // above.
    window->setCentralWidget(centralWidget);

    // The menus come after the central widget, and retranslateUi must run last because it sets
    // titles on menuFile, menu and the other menus, which are null until buildMenus has made them.
    buildMenus(window);
    retranslateUi(window);
}

void MainWindowForm::buildActions(QMainWindow* window)
{
    actionNewDownload = makeAction(window, "actionNewDownload");
    actionNewConvert = makeAction(window, "actionNewConvert");
    actionSetting = makeAction(window, "actionSetting");
    actionStartOnce = makeAction(window, "actionStartOnce");
    actionPauseOnce = makeAction(window, "actionPauseOnce");
    actionStopOnce = makeAction(window, "actionStopOnce");
    actionStartAll = makeAction(window, "actionStartAll");
    actionPauseAll = makeAction(window, "actionPauseAll");
    actionStopAll = makeAction(window, "actionStopAll");
    actionDelete = makeAction(window, "actionDelete");
    actionTableList = makeAction(window, "actionTableList", true);
    actionIconList = makeAction(window, "actionIconList", true);
    // Thumbnails is the starting view. No QActionGroup is made here, so checking one view action
    // does not uncheck the other through this code alone; the same holds for the five finish
    // actions.
    actionIconList->setChecked(true);
    actionFinishNone = makeAction(window, "actionFinishNone", true);
    actionFinishQuit = makeAction(window, "actionFinishQuit", true);
    actionFinishShutdown = makeAction(window, "actionFinishShutdown", true);
    actionFinishSleep = makeAction(window, "actionFinishSleep", true);
    actionFinishStandby = makeAction(window, "actionFinishStandby", true);
    actionDropZone = makeAction(window, "actionDropZone", true);
    actionPlayVideo = makeAction(window, "actionPlayVideo");
    actionSelectAll = makeAction(window, "actionSelectAll");
    actionRename = makeAction(window, "actionRename");
    actionProperty = makeAction(window, "actionProperty");
    actionClearFinished = makeAction(window, "actionClearFinished");
    actionBrowser = makeAction(window, "actionBrowser", true);
    actionPasteAddress = makeAction(window, "actionPasteAddress");
    actionPauseResume = makeAction(window, "actionPauseResume");
    actionRetry = makeAction(window, "actionRetry");
    actionOpenFolder = makeAction(window, "actionOpenFolder");
    actionCopyAddress = makeAction(window, "actionCopyAddress");

    // The task commands and switches carry their pictures on the tool bar
    // only; the menus list them as text.
    const QList<QAction*> actions = tableActions();
    // The cap of 18 covers tableActions entries 0 to 17, from actionNewDownload through
    // actionDropZone; actionPlayVideo onward keep Qt's default. The size check stops the loop if
    // that list ever holds fewer entries, and reordering tableActions moves the cutoff.
    // tableActions reads the fields, so this loop only works after every makeAction call above.
    for (int i = 0; i < 18 && i < actions.size(); ++i)
        actions.at(i)->setIconVisibleInMenu(false);
}

// The tool bar is a row of three frames: the left frame holds the command buttons, the middle one
// stretches, and the right one holds the view and browser switches.
void MainWindowForm::buildToolBar()
{
    frmMainToolBar = makeFrame(centralWidget, "frmMainToolBar");
    horizontalLayout = makeRow(frmMainToolBar, "horizontalLayout");
    // Only the outer row gets a 4 px side and 2 px top and bottom inset; the inner rows keep
    // makeRow's zero margins.
    horizontalLayout->setContentsMargins(4, 2, 4, 2);

    frmToolBarLeft = makeFrame(frmMainToolBar, "frmToolBarLeft");
    horizontalLayout_2 = makeRow(frmToolBarLeft, "horizontalLayout_2");
    tbNewDownload = makeToolButton(frmToolBarLeft, "tbNewDownload", actionNewDownload);
    tbNewConvert = makeToolButton(frmToolBarLeft, "tbNewConvert", actionNewConvert);
    tbStartOnce = makeToolButton(frmToolBarLeft, "tbStartOnce", actionStartOnce);
    tbPauseOnce = makeToolButton(frmToolBarLeft, "tbPauseOnce", actionPauseOnce);
    tbStopOnce = makeToolButton(frmToolBarLeft, "tbStopOnce", actionStopOnce);
    tbDelete = makeToolButton(frmToolBarLeft, "tbDelete", actionDelete);
    tbStartAll = makeToolButton(frmToolBarLeft, "tbStartAll", actionStartAll);
    tbPauseAll = makeToolButton(frmToolBarLeft, "tbPauseAll", actionPauseAll);
    tbStopAll = makeToolButton(frmToolBarLeft, "tbStopAll", actionStopAll);
    horizontalLayout_2->addWidget(tbNewDownload);
    horizontalLayout_2->addWidget(tbNewConvert);
    // Fixed 12 px gaps split the left buttons into three groups: new download or convert, then the
    // single-task start, pause, stop and delete, then the all-task buttons.
    horizontalLayout_2->addSpacerItem(new QSpacerItem(12, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    horizontalLayout_2->addWidget(tbStartOnce);
    horizontalLayout_2->addWidget(tbPauseOnce);
    horizontalLayout_2->addWidget(tbStopOnce);
    horizontalLayout_2->addWidget(tbDelete);
    horizontalLayout_2->addSpacerItem(new QSpacerItem(12, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    horizontalLayout_2->addWidget(tbStartAll);
    horizontalLayout_2->addWidget(tbPauseAll);
    horizontalLayout_2->addWidget(tbStopAll);

    frmToolBarMid = makeFrame(frmMainToolBar, "frmToolBarMid");
    // Keeps at least 12 px between the left and right groups when the window is narrow.
    frmToolBarMid->setMinimumWidth(12);
    horizontalLayout_3 = makeRow(frmToolBarMid, "horizontalLayout_3");
    // The expanding spacer, together with stretch 1 on this frame, pushes the right frame to the
    // window's right edge.
    horizontalLayout_3->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    frmToolBarRight = makeFrame(frmMainToolBar, "frmToolBarRight");
    horizontalLayout_4 = makeRow(frmToolBarRight, "horizontalLayout_4");
    tbTableList = makeToolButton(frmToolBarRight, "tbTableList", actionTableList);
    tbIconList = makeToolButton(frmToolBarRight, "tbIconList", actionIconList);
    // Both browser buttons share actionBrowser, so they always show the same checked and enabled
    // state. Both are added to the row, and nothing here hides either one.
    tbBrowser_Hide = makeToolButton(frmToolBarRight, "tbBrowser_Hide", actionBrowser);
    tbBrowser_Show = makeToolButton(frmToolBarRight, "tbBrowser_Show", actionBrowser);
    horizontalLayout_4->addWidget(tbTableList);
    horizontalLayout_4->addWidget(tbIconList);
    horizontalLayout_4->addWidget(tbBrowser_Hide);
    horizontalLayout_4->addWidget(tbBrowser_Show);

    horizontalLayout->addWidget(frmToolBarLeft);
    horizontalLayout->addWidget(frmToolBarMid, 1);
    horizontalLayout->addWidget(frmToolBarRight);
    // Added before downConvertWidget, so the tool bar is the top item of the central column.
    verticalLayout->addWidget(frmMainToolBar);
}

// Makes the menu bar, the four top menus and the "Task Finished" submenu, then fills them with the
// actions that buildActions made. The same QAction in a menu and on a tool button stays in step in
// both places.
void MainWindowForm::buildMenus(QMainWindow* window)
{
    menuBar = new QMenuBar(window);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    menuFile = new QMenu(menuBar);
    menuFile->setObjectName(QStringLiteral("menuFile"));
    menuEdit = new QMenu(menuBar);
    menuEdit->setObjectName(QStringLiteral("menuEdit"));
    menuOperate = new QMenu(menuBar);
    menuOperate->setObjectName(QStringLiteral("menuOperate"));
    // The finish submenu's parent is menuOperate, not the menu bar, and it is reached only through
    // the entry added further down.
    menu = new QMenu(menuOperate);
    menu->setObjectName(QStringLiteral("menu"));
    menuTools = new QMenu(menuBar);
    menuTools->setObjectName(QStringLiteral("menuTools"));
    // The window takes ownership of the menu bar, and with it the menus parented to it.
    window->setMenuBar(menuBar);

    // The order of these calls fixes the left-to-right order of the menus: File, Edit, Actions,
    // Tools.
    menuBar->addAction(menuFile->menuAction());
    menuBar->addAction(menuEdit->menuAction());
    menuBar->addAction(menuOperate->menuAction());
    menuBar->addAction(menuTools->menuAction());

    menuFile->addAction(actionNewDownload);
    menuFile->addAction(actionNewConvert);
    menuFile->addAction(actionPasteAddress);
    menuFile->addSeparator();
    menuFile->addAction(actionProperty);

    menuEdit->addAction(actionSelectAll);
    menuEdit->addSeparator();
    menuEdit->addAction(actionDelete);
    menuEdit->addAction(actionRename);
    menuEdit->addSeparator();
    menuEdit->addAction(actionCopyAddress);
    menuEdit->addSeparator();
    menuEdit->addAction(actionClearFinished);

    menuOperate->addAction(actionStartOnce);
    menuOperate->addAction(actionPauseOnce);
    menuOperate->addAction(actionStopOnce);
    menuOperate->addAction(actionPauseResume);
    menuOperate->addAction(actionRetry);
    menuOperate->addSeparator();
    menuOperate->addAction(actionStartAll);
    menuOperate->addAction(actionPauseAll);
    menuOperate->addAction(actionStopAll);
    menuOperate->addSeparator();
    menuOperate->addAction(menu->menuAction());
    // The submenu lists the finish choices in finishActions order, from Do Nothing to Stand By.
    for (QAction* action : finishActions())
        menu->addAction(action);

    menuTools->addSeparator();
    menuTools->addAction(actionBrowser);
    menuTools->addAction(actionDropZone);
    menuTools->addSeparator();
    menuTools->addAction(actionIconList);
    menuTools->addAction(actionTableList);
    menuTools->addSeparator();
    menuTools->addAction(actionPlayVideo);
    menuTools->addAction(actionOpenFolder);
    menuTools->addSeparator();
    menuTools->addAction(actionSetting);
}

// Sets only texts, under the translation context "MainWindow", so it can run again after a
// language change without rebuilding anything. An "&" marks the mnemonic letter in menus. Actions
// given no setToolTip here fall back to QAction's default tool tip, which is derived from the
// text.
void MainWindowForm::retranslateUi(QMainWindow* window)
{
    window->setWindowTitle(QCoreApplication::translate("MainWindow", "Main Window"));

    actionNewDownload->setText(QCoreApplication::translate("MainWindow", "&New Download..."));
    actionNewDownload->setToolTip(QCoreApplication::translate("MainWindow", "New Download"));
    actionNewConvert->setText(QCoreApplication::translate("MainWindow", "New Conver&t..."));
    actionNewConvert->setToolTip(QCoreApplication::translate("MainWindow", "New Convert"));
    actionSetting->setText(QCoreApplication::translate("MainWindow", "&Settings..."));
    actionStartOnce->setText(QCoreApplication::translate("MainWindow", "&Start"));
    actionStartOnce->setToolTip(QCoreApplication::translate("MainWindow", "Start"));
    actionPauseOnce->setText(QCoreApplication::translate("MainWindow", "&Pause"));
    actionPauseOnce->setToolTip(QCoreApplication::translate("MainWindow", "Pause"));
    actionStopOnce->setText(QCoreApplication::translate("MainWindow", "S&top"));
    actionStopOnce->setToolTip(QCoreApplication::translate("MainWindow", "Stop"));
    actionStartAll->setText(QCoreApplication::translate("MainWindow", "Start &All"));
    actionStartAll->setToolTip(QCoreApplication::translate("MainWindow", "Start All"));
    actionPauseAll->setText(QCoreApplication::translate("MainWindow", "Pa&use All"));
    actionPauseAll->setToolTip(QCoreApplication::translate("MainWindow", "Pause All"));
    actionStopAll->setText(QCoreApplication::translate("MainWindow", "Stop A&ll"));
    actionStopAll->setToolTip(QCoreApplication::translate("MainWindow", "Stop All"));
    actionDelete->setText(QCoreApplication::translate("MainWindow", "&Remove"));
    actionDelete->setToolTip(QCoreApplication::translate("MainWindow", "Remove"));
    actionTableList->setText(QCoreApplication::translate("MainWindow", "Lis&t"));
    actionTableList->setToolTip(QCoreApplication::translate("MainWindow", "List"));
    actionIconList->setText(QCoreApplication::translate("MainWindow", "Thu&mbnails"));
    actionIconList->setToolTip(QCoreApplication::translate("MainWindow", "Thumbnails"));
    actionFinishNone->setText(QCoreApplication::translate("MainWindow", "Do &Nothing"));
    actionFinishQuit->setText(QCoreApplication::translate("MainWindow", "E&xit"));
    actionFinishShutdown->setText(QCoreApplication::translate("MainWindow", "&Shut Down"));
    actionFinishSleep->setText(QCoreApplication::translate("MainWindow", "&Hibernate"));
    actionFinishStandby->setText(QCoreApplication::translate("MainWindow", "Stand &By"));
    actionDropZone->setText(QCoreApplication::translate("MainWindow", "&Drop Zone..."));
    // Drop Zone gets its own icon text, so the short label shows no "..." and no mnemonic mark.
    actionDropZone->setIconText(QCoreApplication::translate("MainWindow", "Drop Zone"));
    actionPlayVideo->setText(QCoreApplication::translate("MainWindow", "&Play Output File"));
    actionSelectAll->setText(QCoreApplication::translate("MainWindow", "Select &All"));
    actionRename->setText(QCoreApplication::translate("MainWindow", "Rena&me"));
    actionProperty->setText(QCoreApplication::translate("MainWindow", "Pr&operties"));
    actionClearFinished->setText(QCoreApplication::translate("MainWindow", "&Clear Finished Task(s)"));
    actionBrowser->setText(QCoreApplication::translate("MainWindow", "&Browser..."));
    actionBrowser->setToolTip(QCoreApplication::translate("MainWindow", "Browse videos"));
    actionPasteAddress->setText(QCoreApplication::translate("MainWindow", "P&aste Address"));
    actionPauseResume->setText(QCoreApplication::translate("MainWindow", "Pause/R&esume"));
    actionRetry->setText(QCoreApplication::translate("MainWindow", "Retr&y"));
    actionOpenFolder->setText(QCoreApplication::translate("MainWindow", "Open F&older"));
    actionCopyAddress->setText(QCoreApplication::translate("MainWindow", "Copy A&ddress"));

    menuFile->setTitle(QCoreApplication::translate("MainWindow", "&File"));
    menuEdit->setTitle(QCoreApplication::translate("MainWindow", "&Edit"));
    menuOperate->setTitle(QCoreApplication::translate("MainWindow", "&Actions"));
    menu->setTitle(QCoreApplication::translate("MainWindow", "Task &Finished"));
    menuTools->setTitle(QCoreApplication::translate("MainWindow", "&Tools"));
}

// Returns all 24 action-table entries in table order; buildActions relies on the first 18 entries
// being the ones whose menu icons are hidden. Before setupUi runs, every entry is null.
QList<QAction*> MainWindowForm::tableActions() const
{
    return {actionNewDownload, actionNewConvert, actionSetting, actionStartOnce, actionPauseOnce,
            actionStopOnce, actionStartAll, actionPauseAll, actionStopAll, actionDelete,
            actionTableList, actionIconList, actionFinishNone, actionFinishQuit,
            actionFinishShutdown, actionFinishSleep, actionFinishStandby, actionDropZone,
            actionPlayVideo, actionSelectAll, actionRename, actionProperty, actionClearFinished,
            actionBrowser};
}

// Returns the five actions that tableActions leaves out; together the two lists name all 29
// actions that buildActions makes.
QList<QAction*> MainWindowForm::listActions() const
{
    return {actionPasteAddress, actionPauseResume, actionRetry, actionOpenFolder, actionCopyAddress};
}

// Returns a subset of tableActions (entries 12 to 16) in the order that buildMenus adds them to
// the finish submenu.
QList<QAction*> MainWindowForm::finishActions() const
{
    return {actionFinishNone, actionFinishQuit, actionFinishShutdown, actionFinishSleep,
            actionFinishStandby};
}

// Returns all 13 tool buttons, left frame first and then right frame, matching their layout order;
// the last two are both bound to actionBrowser.
QList<QToolButton*> MainWindowForm::toolButtons() const
{
    return {tbNewDownload, tbNewConvert, tbStartOnce, tbPauseOnce, tbStopOnce, tbDelete,
            tbStartAll, tbPauseAll, tbStopAll, tbTableList, tbIconList, tbBrowser_Hide,
            tbBrowser_Show};
}
