#ifndef TAVRIO_MAINWINDOWFORM_H
#define TAVRIO_MAINWINDOWFORM_H

#include <QList>

class QAction;
class QFrame;
class QHBoxLayout;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolButton;
class QVBoxLayout;
class QWidget;
class XDownConvertWidget;
class XOutSettingWidget;
class XStatusWidget;

// The widgets, actions and menus of the main window, built in code the way a
// designer form would build them: every object carries its fixed object name,
// the texts live in the translation context "MainWindow", and no icons or
// shortcuts are set here (the skin supplies the look).
//
// Layout, top to bottom: the tool bar frame "frmMainToolBar" with its left,
// middle and right frames, the task list "downConvertWidget", the line
// "line", the output settings bar "outSettingFrame" and the status line
// "statusFrame"; the menu bar "menuBar" above them. The window sets the
// keyboard shortcuts, which the menus show.
class MainWindowForm
{
public:
    void setupUi(QMainWindow* window);
    void retranslateUi(QMainWindow* window);

    // The actions in the order of the window's action table.
    QList<QAction*> tableActions() const;
    // The five "when all tasks have finished" actions.
    QList<QAction*> finishActions() const;
    // The commands beyond the action table: paste address, pause/resume,
    // retry, open folder, copy address.
    QList<QAction*> listActions() const;
    // Every tool button with the action it is bound to.
    QList<QToolButton*> toolButtons() const;

    QAction* actionNewDownload = nullptr;
    QAction* actionNewConvert = nullptr;
    QAction* actionSetting = nullptr;
    QAction* actionStartOnce = nullptr;
    QAction* actionPauseOnce = nullptr;
    QAction* actionStopOnce = nullptr;
    QAction* actionStartAll = nullptr;
    QAction* actionPauseAll = nullptr;
    QAction* actionStopAll = nullptr;
    QAction* actionDelete = nullptr;
    QAction* actionTableList = nullptr;
    QAction* actionIconList = nullptr;
    QAction* actionFinishNone = nullptr;
    QAction* actionFinishQuit = nullptr;
    QAction* actionFinishShutdown = nullptr;
    QAction* actionFinishSleep = nullptr;
    QAction* actionFinishStandby = nullptr;
    QAction* actionDropZone = nullptr;
    QAction* actionPlayVideo = nullptr;
    QAction* actionSelectAll = nullptr;
    QAction* actionRename = nullptr;
    QAction* actionProperty = nullptr;
    QAction* actionClearFinished = nullptr;
    QAction* actionBrowser = nullptr;
    // Task list commands beyond the window's action table.
    QAction* actionPasteAddress = nullptr;
    QAction* actionPauseResume = nullptr;
    QAction* actionRetry = nullptr;
    QAction* actionOpenFolder = nullptr;
    QAction* actionCopyAddress = nullptr;

    QWidget* centralWidget = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QFrame* frmMainToolBar = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QFrame* frmToolBarLeft = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QToolButton* tbNewDownload = nullptr;
    QToolButton* tbNewConvert = nullptr;
    QToolButton* tbStartOnce = nullptr;
    QToolButton* tbPauseOnce = nullptr;
    QToolButton* tbStopOnce = nullptr;
    QToolButton* tbDelete = nullptr;
    QToolButton* tbStartAll = nullptr;
    QToolButton* tbPauseAll = nullptr;
    QToolButton* tbStopAll = nullptr;
    QFrame* frmToolBarMid = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QFrame* frmToolBarRight = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QToolButton* tbTableList = nullptr;
    QToolButton* tbIconList = nullptr;
    QToolButton* tbBrowser_Hide = nullptr;
    QToolButton* tbBrowser_Show = nullptr;
    XDownConvertWidget* downConvertWidget = nullptr;
    QFrame* line = nullptr;
    XOutSettingWidget* outSettingFrame = nullptr;
    XStatusWidget* statusFrame = nullptr;

    QMenuBar* menuBar = nullptr;
    QMenu* menuFile = nullptr;
    QMenu* menuEdit = nullptr;
    QMenu* menuOperate = nullptr;
    QMenu* menu = nullptr;
    QMenu* menuTools = nullptr;

private:
    QAction* makeAction(QMainWindow* window, const char* name, bool checkable = false);
    QToolButton* makeToolButton(QWidget* parent, const char* name, QAction* action);
    void buildActions(QMainWindow* window);
    void buildToolBar();
    void buildMenus(QMainWindow* window);
};

#endif // TAVRIO_MAINWINDOWFORM_H
