#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "taskinput.h"
#include "wfmainwindow.h"

#include <QPointer>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>

class QActionGroup;
class QMenu;
class DesktopNotifier;
class QMimeData;
class WfSkin;
class XTask;
class XDownConvertWidget;
class XDropZone;
class XFeedDialog;
class XOutSettingWidget;
class XStatusWidget;
class MainWindowForm;

// The program's one top-level window: tool bar, task list, output settings
// bar and status line, with the menus, the tray icon and the floating drop
// zone. Most commands only forward to the task list; the window keeps the
// actions in step with the selection, shows the scheduler's figures once a
// second, keeps the tray and the drop zone out of the way while a modal
// dialog runs, and asks before it quits with work in progress.
//
// Every road of intake arrives here: the start arguments, the message of a
// later start, the new-download dialog, drops (also those forwarded by the
// drop zone), the conversion file dialog and address lists from the feed
// browser. They all end in the task list's createDownloadTask or
// createConvertTask.
class MainWindow : public WfMainWindow
{
    Q_OBJECT
public:
    // Custom event the window posts to itself after a resize that left the
    // middle tool-bar frame with an even width.
    static const int ToolbarParityEvent = 1135;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start arguments: with more than one entry the last one goes to the
    // new-download dialog; otherwise the window hides itself after start when
    // the user asked for that. The constructor runs this once with the
    // process arguments.
    void processStartArguments(const QStringList& arguments);

    // Output-folder check before tasks are added to `folder`: true adds
    // them. A folder that cannot be written is reported and refused; below
    // the free-space threshold of the task preferences the user is asked
    // whether to add them anyway ("Yes" adds). Messages go to `parent`, or
    // to this window.
    bool checkDiskSpace(const QString& folder, QWidget* parent = nullptr);
    // The pop-up after the task list created tasks, placed so that it hides
    // no row of the list.
    void notifyNewTasks(int count, bool convert);
    // The filter of the conversion file dialog: every container the media
    // probe reads, then the two classic formats and all files.
    static QString conversionFileFilter();

    // The address carried by a later start's message: everything after the
    // marker "-url,", which must follow at least one character. False when
    // the message carries no address.
    static bool addressFromMessage(const QString& param, QString* address);

    XDownConvertWidget* downConvertWidget() const;
    XOutSettingWidget* outSettingWidget() const;
    XStatusWidget* statusWidget() const;
    XDropZone* dropZone() const { return m_dropZone; }
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }
    DesktopNotifier* desktopNotifier() const { return m_notifier; }
    QMenu* trayMenu() const { return m_trayMenu; }
    XFeedDialog* feedDialog() const { return m_feedDialog; }
    // True while a modal dialog of the window runs.
    bool isModalGuardActive() const { return m_modalDepth > 0; }
    // The text the status line shows right now.
    QString statusText() const { return m_statusText; }

public slots:
    void initPosManager();

    void on_actionNewDownload_triggered(bool checked = false);
    void on_actionNewConvert_triggered(bool checked = false);
    void on_actionSetting_triggered(bool checked = false);
    void on_actionStartOnce_triggered(bool checked = false);
    void on_actionPauseOnce_triggered(bool checked = false);
    void on_actionStopOnce_triggered(bool checked = false);
    void on_actionStartAll_triggered(bool checked = false);
    void on_actionPauseAll_triggered(bool checked = false);
    void on_actionStopAll_triggered(bool checked = false);
    void on_actionDelete_triggered(bool checked = false);
    void on_actionTableList_triggered(bool checked = false);
    void on_actionIconList_triggered(bool checked = false);
    void on_actionFinishNone_triggered(bool checked = false);
    void on_actionFinishQuit_triggered(bool checked = false);
    void on_actionFinishShutdown_triggered(bool checked = false);
    void on_actionFinishSleep_triggered(bool checked = false);
    void on_actionFinishStandby_triggered(bool checked = false);
    void on_actionDropZone_triggered(bool checked = false);
    void on_actionPlayVideo_triggered(bool checked = false);
    void on_actionSelectAll_triggered(bool checked = false);
    void on_actionRename_triggered(bool checked = false);
    void on_actionProperty_triggered(bool checked = false);
    void on_actionClearFinished_triggered(bool checked = false);
    void on_actionBrowser_triggered(bool checked = false);
    void on_actionActiveWindow_triggered(QWidget* w);

    void on_taskTableView_SelectionChanged();
    void on_showStatusInfo();
    // A finished or failed task: a desktop notice, or the tray's pop-up when
    // no notification server answers.
    void on_taskEnded(XTask* task);
    void on_updateOutSetting();
    void on_outSetting_pathChanged(QString path);
    void on_outSetting_profileChanged(QString profileId);
    void trayActive(QSystemTrayIcon::ActivationReason reason);
    void toggleMe();
    void on_generalPrefChanged();
    void onToolbarSize();
    void on_helpAbout() override;
    void on_fileExit() override;

    void showCreateDialog(QString url);
    void on_createDownload(QStringList urls);
    // Ctrl+V on the task list: the clipboard's addresses (or files) are
    // taken like a drop.
    void pasteAddress();
    // Opens the new-download dialog with the address of a later start; while
    // another modal dialog runs, the address waits until it has closed.
    void on_messageRecv(QString param);
    void on_autoHide();
    void onSkinChanged(WfSkin* skin);
    void onFeedDialogHide(bool hide);
    void toggleFeedDialog();

protected:
    void retranslate() override;
    void skinChanged() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Keeps the tray icon and the drop zone quiet while a modal dialog runs;
    // nested guards release on the last one.
    class ModalGuard;
    friend class ModalGuard;

    void passUpdatePreference();
    // Cuts every connection from the task list and the other long-lived
    // objects to this window, before its members are destroyed.
    void cutConnections();
    void openPendingDialog();
    void setupActions();
    void setupShortcuts();
    void createTrayIcon();
    void createDropZone();
    void createFeedDialog();
    // The commands' own slots, connected with the form.
    void connectActions();
    // The window's other connections, made once its parts exist.
    void makeConnections();
    void addFrameworkActions();
    void applySkinImages();
    void updateBrowserControls(bool visible);
    void setFinishOption(QAction* action, bool checked);
    void beginModal();
    void endModal();
    bool confirmExit();
    // Restores, raises and activates the top-level window after a later start.
    void bringToFront();
    // Page addresses from a road of intake: each gets "http://" when it names
    // no scheme; those that are no page of a served site are left out and,
    // with `report`, the user is told why.
    void addPages(const QStringList& texts, bool report);
    // A drop or the clipboard: addresses, or local files for conversion.
    // False when it carries neither.
    bool takeMimeData(const QMimeData* data);
    // Local files dropped or chosen for conversion; the names of the files
    // that are no videos go to notVideos.
    QVector<TaskInput> convertInputs(const QStringList& addresses, QStringList* notVideos) const;
    // Conversion tasks for the video files among `addresses`; the others are
    // named to the user.
    void addConvertFiles(const QStringList& addresses);
    void showInvalidFiles(const QStringList& fileNames);
    void placeBesideTaskList(QWidget* pop);
    // Moves the drop zone off the tool bar when it lies over it: below the
    // tool bar, or above the window where there is no room below.
    void keepDropZoneOffToolBar();

    std::unique_ptr<MainWindowForm> form;
    XDropZone* m_dropZone = nullptr;
    QActionGroup* viewGroup = nullptr;
    QActionGroup* finishGroup = nullptr;
    QAction* actionHideOrShowWindow = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    DesktopNotifier* m_notifier = nullptr;
    QMenu* m_trayMenu = nullptr;
    bool updating = false;
    QTimer statusTimer;
    XFeedDialog* m_feedDialog = nullptr;

    int m_modalDepth = 0;
    QStringList m_pendingAddresses;
    QTimer m_pendingTimer;
    QString m_statusText;
};

#endif // MAINWINDOW_H
