#ifndef XDOWNCONVERTWIDGET_H
#define XDOWNCONVERTWIDGET_H

#include "playeropener.h"
#include "taskinput.h"
#include "wfskin.h"

#include <QFrame>
#include <QModelIndex>
#include <QPair>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>

class QListWidget;
class QMenu;
class QTableView;
class QWebView;

class XFilterProxyModel;
class XStatusDelegate;
class XTableItemDelegate;
class XTask;
class XTaskModel;
class XThumbnailEditorDelegate;

namespace Ui {
class XDownConvertWidget;
}

// The central area of the main window: a category list on the left
// ("Browser", "All", "Downloading", "Downloaded", "Converting", "Finished",
// each with its task count) and, on the right, the mini browser pane or the
// task table in a list view or a thumbnail view. The widget owns the task
// list model and its filter, turns TaskInput records into tasks, carries out
// the user's task commands with their questions, and answers the main
// window's questions about what the current selection allows.
class XDownConvertWidget : public QFrame
{
    Q_OBJECT
public:
    // Called after tasks were created: count new tasks, convert true for
    // conversions. The main window installs its pop-up notice here; without
    // one the widget shows the notice itself.
    using NewTasksNotifier = std::function<void(int count, bool convert)>;

    explicit XDownConvertWidget(QWidget* parent = nullptr);
    ~XDownConvertWidget() override;

    void setNewTasksNotifier(NewTasksNotifier notifier);

    // View mode: stored as "TaskViewType" (1 list view, else thumbnails).
    void setListView(bool list);
    bool isListView() const;

    // Answers about the current selection of the task table.
    int selectedCount() const;
    QVector<XTask*> selectedTasks() const;
    bool canStartSelection() const;
    bool canPauseSelection() const;
    bool canStopSelection() const;
    // Answers about every task the table shows.
    bool canStartAny() const;
    bool canPauseAny() const;
    bool canStopAny() const;
    bool hasTasks() const;
    bool hasFinishedTasks() const;
    bool isSingleFinishedSelected() const;
    bool isSingleStoppedSelected() const;
    // True when a selected task failed and can be run again.
    bool canRetrySelection() const;
    // The web page (or, for a conversion of a local file, the file) that the
    // single selected task came from; empty otherwise.
    QString selectedSourceAddress() const;
    // The folder that holds the single selected task's file (its output
    // folder while it has none yet); empty otherwise.
    QString selectedFolder() const;
    int selectedConvertCount() const;
    QStringList selectedSavePaths() const;
    QStringList selectedProfileIds() const;
    void setSavePathOfSelected(const QString& path);
    void setProfileOfSelected(const QString& profileId);
    bool allSelectedStoppedUnfinished() const;
    // True when a failed site log-in blocks new downloads; the user has then
    // been offered the settings and the caller creates nothing.
    bool loginTipShown();

    // Parts for the main window, the script bridge and tests.
    XTaskModel* taskModel() const;
    XFilterProxyModel* proxyModel() const;
    QTableView* taskTable() const;
    QListWidget* taskTypeList() const;
    QFrame* webWrapView() const;
    QWebView* loginView() const;
    // The category row shown (0 the browser pane, 1 "All" ... 5 "Finished").
    int currentCategory() const;
    void setCurrentCategory(int row);

    // How often a waiting re-sort checks whether the user left the list.
    static constexpr int ResortCheckMs = 500;
    // What the list view keeps for the title and the status at the least.
    static constexpr int MinimumTitleWidth = 120;
    static constexpr int MinimumStatusWidth = 160;

signals:
    void selectionChanged();
    void taskDataChanged();

public slots:
    void createDownloadTask(QVector<TaskInput> inputs);
    void createConvertTask(QVector<TaskInput> inputs);
    void delSelectedTask();
    void start();
    void stop();
    void pause();
    void startAll();
    // Starts the tasks that were running or waiting when the program ended.
    void resumeTasks();
    void stopAll();
    void pauseAll();
    void showProperty();
    void selectAll();
    void rename();
    void removeFinished();
    void playFile();
    void openUrl(QModelIndex index);
    // Pauses the selected running tasks; with none running, starts the
    // selected paused or stopped tasks that have not finished.
    void togglePause();
    // Runs the selected failed tasks again.
    void retry();
    void openFolder();
    // Puts selectedSourceAddress() on the clipboard.
    void copyAddress();

private slots:
    void on_taskAdded(QModelIndex parent, int start, int end);
    void on_taskRemoved(QModelIndex parent, int start, int end);
    void on_taskDataChanged(QModelIndex topLeft, QModelIndex bottomRight);
    void on_downloadFromMiniBrowser(QString url);
    void on_downloadCapturedFromMiniBrowser(QString url);
    void updateTaskListWidget();
    void setFilterType(int type);
    void on_loginWeb(int error);
    void showTipForloginWeb();
    void showPowerSettings();
    void switchTaskView();
    void on_tasksTerminated();
    void on_tasksFinished();
    void on_skinChanged(WfSkin* skin);
    // Opens the view mode's persistent editors for the rows in the window
    // and closes the others, whose widgets the delegates reuse.
    void openVisibleEditors();
    void resortWhenFree();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initCategoryList();
    void loadCategoryIcons();
    void initTaskTable();
    void initContextMenu();
    void initLoginView();
    void applyColumnVisibility();
    // The rows that carry an editor: those in the table's window and a
    // small margin (first > last when there are none).
    QPair<int, int> editorRows() const;
    void refreshOrder();
    bool isOrderFree() const;
    void fitStatusColumn();
    // Power check before tasks start: false when the user declined (the
    // power settings were then offered).
    bool powerCheckPassed();
    void notifyNewTasks(int count, bool convert);
    void showTasks(const QVector<XTask*>& tasks);
    void createFromMiniBrowser(const QString& url);
    QAction* frameAction(const QString& name) const;
    void alert(const QString& text);
    void playEnded(const QString& fileName, PlayerOpener::Outcome outcome);
    // The task whose source the single selected row stands for: for a
    // conversion that follows a download, the download.
    XTask* selectedSourceTask() const;
    // A stopped task that ended in failure.
    static bool isFailed(const XTask* task);
    // Starts the selected tasks for which `which` is true (after the power
    // check), without the restart question.
    void startSelected(const std::function<bool(const XTask*)>& which);
    QWidget* enclosingFrame() const;
    int question(const QString& text);
    QVector<XTask*> shownTasks() const;

    Ui::XDownConvertWidget* form;
    XTaskModel* model;
    XFilterProxyModel* proxy;
    QWebView* m_loginView;
    QMenu* contextMenu;
    XTableItemDelegate* m_itemDelegate;
    XStatusDelegate* m_statusDelegate;
    XThumbnailEditorDelegate* m_thumbnailDelegate;
    PlayerOpener* m_player;
    NewTasksNotifier m_notifier;
    // The cells whose persistent editors are open.
    QVector<QPersistentModelIndex> m_editorIndexes;
    bool m_switchingView = false;
    // True while a task from the mini browser's pane is created.
    bool m_keepBrowsing = false;
    // Runs while a re-sort waits for the user to leave the list alone.
    QTimer m_resortTimer;
};

#endif // XDOWNCONVERTWIDGET_H
