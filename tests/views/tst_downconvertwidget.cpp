// The task list widget in a framework frame with the main window's actions,
// over the program's registry and scheduler, with the demo web as the only
// peer. Questions are answered by the message-box answerer, opened files and
// addresses are recorded by the desktop stand-in, power actions are dry runs.

#include "sitecatalogue.h"
#include "taskregistry.h"
#include "uistate.h"
#include "viewsfixture.h"
#include "xdownconvertwidget.h"
#include "xwebwrapframe.h"
#include "xfilterproxymodel.h"
#include "xpref_general.h"
#include "xpref_videowebsite.h"
#include "xstatusdelegate.h"
#include "xstatuseditor.h"
#include "xtask.h"
#include "xtaskcontrl.h"
#include "xtaskmodel.h"
#include "xthumbnaileditor.h"
#include "xthumbnaileditordelegate.h"
#include "xdownloadtask.h"
#include "xurlcapture.h"

#include "wfmessageboxanswerer.h"
#include "wfpopwidget.h"
#include "wfpowerstate.h"
#include "wfpref.h"
#include "wfwidgetframe.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QMenu>
#include <QTableView>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWebView>
#include <QtTest>

namespace {

const QString kSixSpaces = QStringLiteral("      ");
// The object names of the main window's actions. initTestCase makes one action for each; all but
// actionSetting are expected in the context menu, while actionSetting is counted when it fires.
const char* const kFrameActions[] = { "actionNewDownload", "actionNewConvert", "actionDelete", "actionRename",
                                      "actionStartAll", "actionPauseAll", "actionStopAll", "actionClearFinished",
                                      "actionPlayVideo", "actionProperty", "actionSetting" };

// The texts of all recorded message boxes, in the order they appeared, so a test can compare the
// whole sequence of questions at once.
QStringList questionTexts(const WfMessageBoxAnswerer& answerer)
{
    QStringList texts;
    for (const WfMessageBoxAnswerer::Record& record : answerer.records())
        texts << record.text;
    return texts;
}

} // namespace

// One frame, widget and model are built in initTestCase and shared by every slot. init returns the
// widget to All with nothing selected, and cleanup empties the model and the server's faults after
// each slot, so the slots stay independent.
class TestDownConvertWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void startsOnTheBrowserPane();
    void miniBrowserDownloadsBecomeTasks();
    void countsCategoriesOverAllVisibleTasks();
    void contextMenuTakesTheFrameActions();
    void switchesViewModes();
    void wholeRowChangesRefilterAndResort();
    void editorsFollowTheWindow_data();
    void editorsFollowTheWindow();
    void orderHoldsWhileTheUserWorks();
    void newTasksShowInTheListSelected();
    void samePageFromAnotherRoadIsOneTask_data();
    void samePageFromAnotherRoadIsOneTask();
    void startResumesWhatRanAtExit();
    void createsDownloadsAndOffersDuplicates_data();
    void createsDownloadsAndOffersDuplicates();
    void emptyInputCreatesNothing();
    void showsItsOwnNoticeWithoutANotifier();
    void declinedPowerCheckOpensTheSettings();
    void createsConversionTasks();
    void downloadsEndToEndInBothViews();
    void startAsksAboutFinishedTasks_data();
    void startAsksAboutFinishedTasks();
    void stopAsksFirst();
    void deletingARunningTaskStopsItFirst();
    void deleteKeyNeedsASelection();
    void removeFinishedClearsOnlyFinishedTasks();
    void answersAboutTheSelection();
    void appliesOutputSettingsToTheSelection();
    void playsTheOutputFile();
    void titleClickOpensThePageAddress();
    void renamesTheSelectedTask();
    void finishedWorkRunsThePowerAction_data();
    void finishedWorkRunsThePowerAction();
    void loginFailureOffersTheSettings();
    void retranslatesOnLanguageChange();

private:
    // Adds a task straight to the model with a made-up address and title unless an address is
    // given; result is set before the row is refreshed.
    XTask* addTask(int type, const QString& url, int result = 0);
    // Two downloads in the list view, sorted by duration: the first, then
    // the second.
    QPair<XTask*, XTask*> twoTasksByDuration();
    // Selects whole rows of the given tasks in the table, replacing any earlier selection.
    void selectTasks(const QList<XTask*>& tasks);
    // The task's row in the proxy, that is, under the table's current filter and sort.
    int rowOf(XTask* task) const { return m_widget->proxyModel()->rowOfTask(task); }
    // The category list's texts in row order, counts included.
    QStringList categoryTexts() const;
    // The status column's delegate, which owns the list view's editors.
    XStatusDelegate* statusDelegate() const;
    // The log-in question's full text, trailing spaces included.
    static QString loginTipText();
    // The thumbnail column's delegate, which owns the thumbnail view's editors.
    XThumbnailEditorDelegate* thumbnailDelegate() const;
    // Empty when the editors match the rows in view; otherwise a description of the first fault
    // found.
    QString windowEditorFault() const;
    // The editor widgets of the current view mode.
    QList<QWidget*> editorWidgets() const;
    // Runs pending deferred deletions and then the other posted events.
    void settle();

    ViewsEnvironment m_env;
    // Parent of the content widget, its actions and the task widget; deleting it in
    // cleanupTestCase frees them all.
    WfWidgetFrame* m_frame = nullptr;
    XDownConvertWidget* m_widget = nullptr;
    // Taken from the widget, so tasks added here show in its views.
    XTaskModel* m_model = nullptr;
    // The frame's settings action, counted by m_settingTriggered.
    QAction* m_setting = nullptr;
    // Reset in init, so each slot counts only its own openings of the settings.
    int m_settingTriggered = 0;
    // Each (count, convert) pair passed to the new-tasks notifier, in order; cleared in init.
    QVector<QPair<int, bool>> m_notified;
    // Makes made-up addresses and titles unique. It is never reset, so addresses stay distinct
    // across slots and duplicate detection does not merge tasks.
    int m_counter = 0;
};

void TestDownConvertWidget::initTestCase()
{
    // If the environment cannot start, its error is the failure message and no slot runs.
    QVERIFY2(m_env.start(), qPrintable(m_env.error()));
    // Power actions are recorded rather than carried out.
    WfPowerState::setDryRun(true);
    // Pop-up notices are on; showsItsOwnNoticeWithoutANotifier relies on it.
    XPref_General::instance()->setShowTipWindow(true);

    // The main window's frame with the actions the widget looks up by name.
    m_frame = new WfWidgetFrame;
    // The widget looks for its actions in this content widget of the frame.
    auto* content = new QWidget;
    m_frame->setContentWidget(content);
    for (const char* name : kFrameActions) {
        // Each action is a child of the content widget and is named after its entry, so a lookup
        // by object name finds it.
        auto* action = new QAction(QString::fromLatin1(name), content);
        action->setObjectName(QString::fromLatin1(name));
    }
    // Connected to a counter, so tests can see whether the widget opened the settings.
    m_setting = content->findChild<QAction*>(QStringLiteral("actionSetting"));
    connect(m_setting, &QAction::triggered, this, [this] { ++m_settingTriggered; });

    // In the Niconico edition without a stored account the log-in cannot run;
    // the first report of that offers the settings once, right at start.
    WfMessageBoxAnswerer startup;
    // Yes to the log-in question, so the settings action fires once and the settings open on tab
    // 3, as checked below.
    startup.queueAnswer(QMessageBox::Yes);

    // Built while the startup answerer exists, so a question raised during construction is
    // answered by it.
    m_widget = new XDownConvertWidget(content);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(m_widget);
    // At 900 by 600, only part of a long task list fits on screen, which the editor window checks
    // depend on.
    m_frame->resize(900, 600);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    m_model = m_widget->taskModel();

    if (isNicoEdition()) {
        // QTRY, because the question comes after construction and not during it.
        QTRY_COMPARE(questionTexts(startup), QStringList{ loginTipText() });
        QCOMPARE(m_settingTriggered, 1);
        QCOMPARE(settingTabIndex(), 3);
    }
    // A short wait for any late question; other editions must have asked nothing at all.
    QTest::qWait(50);
    QCOMPARE(startup.records().size(), isNicoEdition() ? 1 : 0);
    // Set last, so m_notified holds only what the slots create.
    m_widget->setNewTasksNotifier([this](int count, bool convert) { m_notified.append({ count, convert }); });
}

void TestDownConvertWidget::init()
{
    m_notified.clear();
    m_settingTriggered = 0;
    ViewsEnvironment::setAutoStart(false);
    // Category 1 is All; 0 is the browser pane.
    m_widget->setCurrentCategory(1);
    // No selection is left over, since a selection holds the sort order and changes what the
    // widget's actions act on.
    m_widget->taskTable()->clearSelection();
}

void TestDownConvertWidget::cleanup()
{
    // Every task is removed after each slot, so counts and rows start from zero.
    ViewsEnvironment::clearTasks(m_model);
    // Paced transfers set by one slot do not slow the next.
    m_env.server().clearFaults();
    // declinedPowerCheckOpensTheSettings turns this off; restored here whatever the outcome.
    WfPref::instance()->setValue(QStringLiteral("Wf_Power_PreventSleep"), true);
}

void TestDownConvertWidget::cleanupTestCase()
{
    // Deleting the frame deletes the content, the actions and the widget with it.
    delete m_frame;
}

XTask* TestDownConvertWidget::addTask(int type, const QString& url, int result)
{
    // Downloads get a watch address, conversions a file address. With m_counter at 0, an empty
    // address for type 0 gives watch?v=tw1, and the title below takes the next number, task 2.
    const QString address = !url.isEmpty()
                                ? url
                                : (type == 0 ? QStringLiteral("http://www.youtube.com/watch?v=tw%1").arg(++m_counter)
                                             : QStringLiteral("file:///videos/tw%1.flv").arg(++m_counter));
    // The model creates the row for the address and type (0 download, 1 conversion).
    XTask* task = m_model->createTask(address, type);
    task->setTitle(QStringLiteral("task %1").arg(++m_counter));
    task->setResult(result);
    // A new result shows in the categories with the next whole-row refresh,
    // as when the task's status changes.
    m_model->taskDataChanged(task, XTask::STATUS_CHANGED);
    // The task stays owned by the model; cleanup removes it.
    return task;
}

void TestDownConvertWidget::selectTasks(const QList<XTask*>& tasks)
{
    QTableView* table = m_widget->taskTable();
    table->clearSelection();
    for (XTask* task : tasks) {
        // Column 0 of the task's proxy row, selected with Rows so the whole row is taken.
        const QModelIndex index = m_widget->proxyModel()->index(rowOf(task), 0);
        table->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

QStringList TestDownConvertWidget::categoryTexts() const
{
    QStringList texts;
    QListWidget* list = m_widget->taskTypeList();
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

XStatusDelegate* TestDownConvertWidget::statusDelegate() const
{
    // In the list view the status column holds a live status editor for each row.
    return qobject_cast<XStatusDelegate*>(m_widget->taskTable()->itemDelegateForColumn(XTaskModel::StatusColumn));
}

XThumbnailEditorDelegate* TestDownConvertWidget::thumbnailDelegate() const
{
    // In the thumbnail view the thumbnail column holds a live editor for each row.
    return qobject_cast<XThumbnailEditorDelegate*>(
        m_widget->taskTable()->itemDelegateForColumn(XTaskModel::ThumbnailViewColumn));
}

// Empty when every row in the table's window (and no row far from it) carries
// the registered editor of its own task, showing that task in the row's
// selection state; otherwise what is wrong.
QString TestDownConvertWidget::windowEditorFault() const
{
    QTableView* table = m_widget->taskTable();
    XFilterProxyModel* proxy = m_widget->proxyModel();
    const bool list = m_widget->isListView();
    // Editors sit in the status column in the list view and in the thumbnail column otherwise.
    const int column = list ? XTaskModel::StatusColumn : XTaskModel::ThumbnailViewColumn;
    const int top = table->rowAt(0);
    // When the rows end above the viewport's bottom edge, rowAt gives -1 and the last row is used
    // as the bottom.
    int bottom = table->rowAt(table->viewport()->height() - 1);
    if (bottom < 0)
        bottom = proxy->rowCount() - 1;
    for (int row = 0; row < proxy->rowCount(); ++row) {
        XTask* task = proxy->taskAt(row);
        // The task's pointer value as a number, the key under which the delegates keep their
        // editors.
        const qint64 key = qint64(quintptr(task));
        QWidget* editor = table->indexWidget(proxy->index(row, column));
        const bool selected = table->selectionModel()->isRowSelected(row, QModelIndex());
        // Rows more than three away from the window must have no editor; the three on each side
        // may keep one or not. With top 10 and bottom 30, an editor at row 6 or 34 is a fault,
        // while rows 7 to 9 and 31 to 33 are not checked.
        if (row < top - 3 || row > bottom + 3) {
            if (editor)
                return QStringLiteral("row %1 far outside the window has an editor").arg(row);
            continue;
        }
        // The margin rows are skipped either way.
        if (row < top || row > bottom)
            continue;
        // Every row in view needs an editor that is actually shown.
        if (!editor || !editor->isVisible())
            return QStringLiteral("row %1 has no visible editor").arg(row);
        if (list) {
            auto* status = qobject_cast<XStatusEditor*>(editor);
            // The widget in the cell must be the one the delegate has registered for this task,
            // not one left over from another row.
            if (status != statusDelegate()->editorOf(key))
                return QStringLiteral("row %1: the editor is not its task's").arg(row);
            // The editor must show the task's current status text and the row's selection state.
            if (status->statusText() != XTaskModel::statusText(task) || status->isSelected() != selected)
                return QStringLiteral("row %1 shows %2, selected %3")
                    .arg(row)
                    .arg(status->statusText())
                    .arg(status->isSelected());
        } else {
            auto* thumbnail = qobject_cast<XThumbnailEditor*>(editor);
            // A thumbnail editor must also point at its own task.
            if (thumbnail != thumbnailDelegate()->editorOf(key) || thumbnail->task() != task)
                return QStringLiteral("row %1: the editor is not its task's").arg(row);
            const QString title = thumbnail->label(QStringLiteral("titleLabel"))->text();
            const QString status = thumbnail->label(QStringLiteral("statusLabel"))->text();
            // Title, status, address and selection must all match the task and the row.
            if (title != task->title() || status != XTaskModel::statusText(task) || thumbnail->url() != task->url()
                || thumbnail->isSelected() != selected)
                return QStringLiteral("row %1 shows %2, %3, selected %4")
                    .arg(row)
                    .arg(title, status)
                    .arg(thumbnail->isSelected());
        }
    }
    // No fault; the tests use this with QTRY_COMPARE, so the checks repeat until the editors have
    // caught up.
    return QString();
}

// The editor widgets of the view mode in the table, open or kept for reuse.
QList<QWidget*> TestDownConvertWidget::editorWidgets() const
{
    // Direct children of the viewport only: both the editors in use and those kept for reuse.
    QWidget* viewport = m_widget->taskTable()->viewport();
    QList<QWidget*> widgets;
    if (m_widget->isListView()) {
        // Only the status editors count in the list view.
        for (QWidget* editor : viewport->findChildren<XStatusEditor*>(QString(), Qt::FindDirectChildrenOnly))
            widgets << editor;
    } else {
        // Only the thumbnail editors count in the thumbnail view.
        for (QWidget* editor : viewport->findChildren<XThumbnailEditor*>(QString(), Qt::FindDirectChildrenOnly))
            widgets << editor;
    }
    return widgets;
}

void TestDownConvertWidget::settle()
{
    // Closed editors go at the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The remaining posted events, such as layout and repaint, run afterwards.
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------

void TestDownConvertWidget::startsOnTheBrowserPane()
{
    // A second widget takes over the scheduler and the capture view; the
    // frame's widget gets them back afterwards.
    auto restore = qScopeGuard([this] {
        // Hands the scheduler and the capture view back to the frame's widget, even when a check
        // fails.
        XTaskContrl::instance()->setModel(m_model);
        XUrlCapture::instance()->setWebView(m_widget->loginView());
    });
    // A widget without a frame, so the defaults are checked away from the frame's own actions.
    XDownConvertWidget widget;
    QCOMPARE(widget.objectName(), QStringLiteral("XDownConvertWidget"));
    QCOMPARE(widget.taskTypeList()->objectName(), QStringLiteral("taskTypeList"));
    QCOMPARE(widget.taskTable()->objectName(), QStringLiteral("taskTable"));
    QCOMPARE(widget.loginView()->objectName(), QStringLiteral("webView"));
    // The category list has a fixed width of 130.
    QCOMPARE(widget.taskTypeList()->width(), 130);
    // A new widget with no tasks opens on the browser pane: the table is hidden and the browser
    // shown.
    QCOMPARE(widget.currentCategory(), 0);
    QVERIFY(widget.taskTable()->isHidden());
    QVERIFY(!widget.webWrapView()->isHidden());
    QVERIFY(widget.taskTable()->verticalHeader()->isHidden());
    QVERIFY(widget.taskTable()->isSortingEnabled());
    // Sorted on column 0, descending, from the start.
    QCOMPARE(widget.taskTable()->horizontalHeader()->sortIndicatorSection(), 0);
    QCOMPARE(widget.taskTable()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Without a framework frame there is no context menu.
    QCOMPARE(widget.taskTable()->contextMenuPolicy(), Qt::DefaultContextMenu);

    // The download-only edition has four categories, the others six.
    QStringList expected = { QStringLiteral("Browser"), QStringLiteral("All(0)"), QStringLiteral("Downloading(0)"),
                             QStringLiteral("Downloaded(0)") };
    if (!isDownloadEdition())
        expected << QStringLiteral("Converting(0)") << QStringLiteral("Finished(0)");
    QStringList texts;
    for (int row = 0; row < widget.taskTypeList()->count(); ++row)
        texts << widget.taskTypeList()->item(row)->text();
    QCOMPARE(texts, expected);

}

void TestDownConvertWidget::countsCategoriesOverAllVisibleTasks()
{
    // Adding tasks has to announce a change to the widget's listeners.
    QSignalSpy changed(m_widget, &XDownConvertWidget::taskDataChanged);
    addTask(0, QString());
    addTask(0, QString(), 1);
    // Results 0 and 1 give one task in Downloading and one in Downloaded.
    XTask* hidden = addTask(0, QString(), 1);
    // A hidden task is left out of every count.
    hidden->setVisible(false);
    if (!isDownloadEdition()) {
        // In the full edition the conversion with result -994 counts under Converting and the one
        // with 3 under Finished.
        addTask(1, QString(), -994);
        addTask(1, QString(), 3);
    }
    // At least one change was announced.
    QVERIFY(!changed.isEmpty());

    // Download edition: two visible downloads give All(2). Full edition: those two plus two
    // conversions give All(4).
    const QStringList all = isDownloadEdition()
                                ? QStringList{ "Browser", "All(2)", "Downloading(1)", "Downloaded(1)" }
                                : QStringList{ "Browser", "All(4)", "Downloading(1)", "Downloaded(1)", "Converting(1)",
                                               "Finished(1)" };
    QCOMPARE(categoryTexts(), all);

    // The table shows the chosen category; the counts stay as they are.
    m_widget->setCurrentCategory(3);
    // Category 3, Downloaded, shows the table with its single finished download.
    QVERIFY(!m_widget->taskTable()->isHidden());
    QVERIFY(m_widget->webWrapView()->isHidden());
    QCOMPARE(m_widget->proxyModel()->rowCount(), 1);
    QCOMPARE(categoryTexts(), all);
    // Back to the browser pane: the table is hidden again.
    m_widget->setCurrentCategory(0);
    QVERIFY(m_widget->taskTable()->isHidden());
    QCOMPARE(categoryTexts(), all);
}

void TestDownConvertWidget::contextMenuTakesTheFrameActions()
{
    // The menu is built from the frame's actions that exist (here the ones
    // this test's frame offers) and shown on request; the table itself may
    // carry more actions for their keys.
    QTableView* table = m_widget->taskTable();
    // The frame's presence switched the table to a custom context menu.
    QCOMPARE(table->contextMenuPolicy(), Qt::CustomContextMenu);
    // The menu is a child of the widget with this object name.
    auto* menu = m_widget->findChild<QMenu*>(QStringLiteral("taskContextMenu"));
    QVERIFY(menu);
    QStringList names;
    for (QAction* action : menu->actions())
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    QStringList expected = { "-", "actionPlayVideo", "-", "actionNewDownload", "actionNewConvert", "-",
                             "actionDelete", "actionRename", "-", "actionStartAll", "actionPauseAll",
                             "actionStopAll", "-", "actionClearFinished", "-", "actionProperty" };
    // Without conversions there is no new-conversion entry.
    if (isDownloadEdition())
        expected.removeAll(QStringLiteral("actionNewConvert"));
    QCOMPARE(names, expected);
    // The request signal is emitted directly instead of by a right click; QTRY waits until the
    // menu is shown.
    emit table->customContextMenuRequested(QPoint(5, 5));
    QTRY_VERIFY(menu->isVisible());
    // Hidden again so that the menu does not stay open into later slots.
    menu->hide();
}

void TestDownConvertWidget::switchesViewModes()
{
    // Three downloads with results 0, 1 and -998.
    const QList<XTask*> tasks = { addTask(0, QString()), addTask(0, QString(), 1), addTask(0, QString(), -998) };
    QTableView* table = m_widget->taskTable();

    m_widget->setListView(true);
    // settle deletes the editors of the view mode just left, so the counts below see only the new
    // mode.
    settle();
    QVERIFY(m_widget->isListView());
    // The mode is stored: 1 for the list, 0 for thumbnails.
    QCOMPARE(taskViewType(), 1);
    QVERIFY(table->showGrid());
    QVERIFY(!table->horizontalHeader()->isHidden());
    QList<int> shown;
    for (int column = 0; column < XTaskModel::ColumnCount; ++column) {
        if (!table->isColumnHidden(column))
            shown << column;
    }
    // The download-only edition also hides column 2.
    QCOMPARE(shown, isDownloadEdition() ? QList<int>({ 0, 1, 3, 4, 8 }) : QList<int>({ 0, 1, 2, 3, 4, 8 }));
    QCOMPARE(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    // List rows are 26 high; thumbnail rows are 155.
    QCOMPARE(table->rowHeight(0), 26);
    QVERIFY(m_model->listViewMode());
    // One status editor per task and no thumbnail editor remain.
    QCOMPARE(statusDelegate()->editorCount(), tasks.size());
    QCOMPARE(thumbnailDelegate()->editorCount(), 0);
    for (XTask* task : tasks)
        QVERIFY(statusDelegate()->editorOf(qint64(quintptr(task))));

    m_widget->setListView(false);
    settle();
    QVERIFY(!m_widget->isListView());
    QCOMPARE(taskViewType(), 0);
    QVERIFY(!table->showGrid());
    QVERIFY(table->horizontalHeader()->isHidden());
    for (int column = 0; column < XTaskModel::ColumnCount; ++column)
        QCOMPARE(table->isColumnHidden(column), column != XTaskModel::ThumbnailViewColumn);
    QCOMPARE(table->rowHeight(2), 155);
    QVERIFY(!m_model->listViewMode());
    // Switching back replaces every status editor with a thumbnail editor.
    QCOMPARE(thumbnailDelegate()->editorCount(), tasks.size());
    QCOMPARE(statusDelegate()->editorCount(), 0);

    // A new task gets its editor at once.
    XTask* added = addTask(0, QString());
    // A task added while the thumbnail view is showing has its editor without settle.
    QVERIFY(thumbnailDelegate()->editorOf(qint64(quintptr(added))));
    QCOMPARE(table->rowHeight(rowOf(added)), 155);

    // Asking for the mode in force changes nothing.
    m_widget->setListView(false);
    // Still the thumbnail mode, as stored.
    QCOMPARE(taskViewType(), 0);
}

QPair<XTask*, XTask*> TestDownConvertWidget::twoTasksByDuration()
{
    // Switched to the list so the duration column can be sorted.
    m_widget->setListView(true);
    XTask* a = addTask(0, QString());
    XTask* b = addTask(0, QString());
    a->setDuration(10);
    b->setDuration(20);
    // Ascending by duration: a (10) comes before b (20).
    m_widget->taskTable()->sortByColumn(XTaskModel::DurationColumn, Qt::AscendingOrder);
    return { a, b };
}

void TestDownConvertWidget::wholeRowChangesRefilterAndResort()
{
    // a has duration 10 and b 20 at this point.
    const auto [a, b] = twoTasksByDuration();
    QCOMPARE(m_widget->proxyModel()->taskAt(0), a);

    // A change of one column does not move rows.
    a->setDuration(30);
    // a now lasts 30, more than b, but a change to one column leaves it at row 0.
    QCOMPARE(m_widget->proxyModel()->taskAt(0), a);
    // A whole-row change sorts again.
    a->setStatus(XTask::WAITING);
    // The status change refreshes the whole row, and b with 20 now comes first.
    QCOMPARE(m_widget->proxyModel()->taskAt(0), b);
    // Back to stopped, so that only the result decides the category below.
    a->setStatus(XTask::STOPPED);

    // A download that finishes leaves "Downloading" and enters "Downloaded".
    m_widget->setCurrentCategory(2);
    // Category 2 is Downloading; both unfinished downloads are in it.
    QCOMPARE(m_widget->proxyModel()->rowCount(), 2);
    a->setResult(1);
    // A new result alone does not refilter.
    QCOMPARE(m_widget->proxyModel()->rowCount(), 2);
    a->setStatus(XTask::WAITING);
    a->setStatus(XTask::STOPPED);
    // The status round trip is a whole-row change, and a, now finished, leaves Downloading.
    QCOMPARE(m_widget->proxyModel()->rowCount(), 1);
    QCOMPARE(m_widget->proxyModel()->taskAt(0), b);
    QVERIFY(categoryTexts().contains(QStringLiteral("Downloaded(1)")));
    m_widget->setCurrentCategory(3);
    // Category 3, Downloaded, now holds a.
    QCOMPARE(m_widget->proxyModel()->taskAt(0), a);
    // The refreshed rows keep their editors.
    QVERIFY(statusDelegate()->editorOf(qint64(quintptr(a))));
}

void TestDownConvertWidget::editorsFollowTheWindow_data()
{
    QTest::addColumn<bool>("list");
    QTest::newRow("list") << true;
    QTest::newRow("thumbnails") << false;
}

void TestDownConvertWidget::editorsFollowTheWindow()
{
    // The data rows run this slot once in the list view and once with thumbnails.
    QFETCH(bool, list);
    OpenedUrls opened;
    // 120 tasks, far more than the 600-high frame shows. Every third one (i 0, 3, ..., 117), 40 in
    // all, is finished, so rows differ in status.
    const int count = 120;
    for (int i = 0; i < count; ++i)
        addTask(0, QString(), i % 3 == 0 ? 1 : 0);
    m_widget->setListView(list);
    QTableView* table = m_widget->taskTable();
    table->scrollToTop();
    // Row 0 is selected, so its editor must show itself as selected.
    table->selectRow(0);
    settle();
    QTRY_COMPARE(windowEditorFault(), QString());
    // Editors exist only for the rows around the window, fewer than 60 of the 120.
    const int live = list ? statusDelegate()->editorCount() : thumbnailDelegate()->editorCount();
    QVERIFY2(live < count / 2, qPrintable(QString::number(live)));
    // Kept to show that scrolling reuses these widgets instead of making new ones.
    const QList<QWidget*> widgets = editorWidgets();

    // Scrolling moves the same widgets to the rows that come into view; the
    // selected first row's editor serves an unselected row now.
    table->scrollToBottom();
    settle();
    QTRY_COMPARE(windowEditorFault(), QString());
    // The same number of editors, each one from the earlier set.
    QCOMPARE(editorWidgets().size(), widgets.size());
    for (QWidget* editor : editorWidgets())
        QVERIFY(widgets.contains(editor));

    // A row scrolled into view shows its task's live data and its links.
    const int lastRow = m_widget->proxyModel()->rowCount() - 1;
    XTask* last = m_widget->proxyModel()->taskAt(lastRow);
    // The changed result must show in the last row's editor.
    last->setResult(-998);
    QTRY_COMPARE(windowEditorFault(), QString());
    // Selecting the last row must show in its editor too.
    table->selectRow(lastRow);
    QTRY_COMPARE(windowEditorFault(), QString());
    if (!list) {
        XThumbnailEditor* editor = thumbnailDelegate()->editorOf(qint64(quintptr(last)));
        QLabel* link = editor->label(QStringLiteral("urlContentLabel"));
        // A click near the left edge of the link label, halfway down, where the link text starts.
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(4, link->height() / 2));
        QCOMPARE(opened.urls, QList<QUrl>{ QUrl(last->url()) });
    }

    // Rows that move into the window as others go, and a taller window, get
    // their editors.
    ViewsEnvironment::clearTasks(m_model);
    // 60 tasks this time, still more than the window shows.
    for (int i = 0; i < count / 2; ++i)
        addTask(0, QString());
    table->scrollToBottom();
    settle();
    // The second-to-last row is removed while scrolled to the bottom, so the rows above slide into
    // the window and need editors.
    m_model->removeTask(m_widget->proxyModel()->taskAt(m_widget->proxyModel()->rowCount() - 2));
    QTRY_COMPARE(windowEditorFault(), QString());
    const QSize size = m_frame->size();
    // The guard restores the frame's size even when a QTRY check fails and returns early.
    auto restore = qScopeGuard([&] { m_frame->resize(size); });
    // 300 taller, so more rows come into view and must get editors.
    m_frame->resize(size.width(), size.height() + 300);
    QTRY_COMPARE(windowEditorFault(), QString());
}

// While a row is selected or the pointer is over the list, a status change
// updates the categories but moves no row; the order catches up once the
// user leaves the list alone, and a header click sorts at any time.
void TestDownConvertWidget::orderHoldsWhileTheUserWorks()
{
    // a lasts 10 and b 20, so a is first.
    const auto [a, b] = twoTasksByDuration();
    QTableView* table = m_widget->taskTable();
    QCOMPARE(m_widget->proxyModel()->taskAt(0), a);

    // A selected row holds the order.
    selectTasks({ b });
    a->setDuration(30);
    // Duration 30 and a whole-row status change would normally put b first, but a stays at row 0.
    a->setStatus(XTask::WAITING);
    QCOMPARE(m_widget->proxyModel()->taskAt(0), a);
    // The selection is not moved either.
    QCOMPARE(m_widget->selectedTasks(), QVector<XTask*>{ b });

    // The pointer over the list holds the order too.
    table->clearSelection();
    // Marks the viewport as under the pointer without moving any real pointer.
    table->viewport()->setAttribute(Qt::WA_UnderMouse, true);
    a->setStatus(XTask::STOPPED);
    // Three check periods pass without a resort while the pointer is over the list.
    QTest::qWait(3 * XDownConvertWidget::ResortCheckMs);
    QCOMPARE(m_widget->proxyModel()->taskAt(0), a);
    table->viewport()->setAttribute(Qt::WA_UnderMouse, false);
    // Once the pointer leaves, a later check sorts again: b (20) before a (30).
    QTRY_COMPARE(m_widget->proxyModel()->taskAt(0), b);

    // A header click sorts while a row is selected.
    selectTasks({ a });
    // The header click below toggles the sort order on the duration column.
    QHeaderView* header = table->horizontalHeader();
    const QPoint onDuration(header->sectionViewportPosition(XTaskModel::DurationColumn) + 5, header->height() / 2);
    // Clicked five pixels into the duration section, halfway down the header.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, onDuration);
    QCOMPARE(header->sortIndicatorSection(), int(XTaskModel::DurationColumn));
    // Ascending puts b (20) first, descending puts a (30) first.
    QCOMPARE(m_widget->proxyModel()->taskAt(0), header->sortIndicatorOrder() == Qt::AscendingOrder ? b : a);

    // While the order waits, categories still follow the tasks.
    m_widget->setCurrentCategory(2);
    // b is selected, so the order waits while a changes.
    selectTasks({ b });
    a->setResult(1);
    a->setStatus(XTask::WAITING);
    a->setStatus(XTask::STOPPED);
    // a is finished and leaves Downloading even though the order waits.
    QCOMPARE(m_widget->proxyModel()->rowCount(), 1);
    QCOMPARE(m_widget->proxyModel()->taskAt(0), b);
}

void TestDownConvertWidget::newTasksShowInTheListSelected()
{
    // Starts from the browser pane.
    m_widget->setCurrentCategory(0);
    const QString page = m_env.pageUrl(QStringLiteral("dailymotion"));
    m_widget->createDownloadTask({ TaskInput(page) });
    XTask* created = m_model->findTaskByUrl(page);
    QVERIFY(created);
    // Creating a task switches to All and shows the table.
    QCOMPARE(m_widget->currentCategory(), 1);
    QVERIFY(!m_widget->taskTable()->isHidden());
    QCOMPARE(m_widget->selectedTasks(), QVector<XTask*>{ created });

    // A category that does not show the new task gives way to "All".
    const int finishedCategory = isDownloadEdition() ? 3 : 5;
    m_widget->setCurrentCategory(finishedCategory);
    const QString file = m_env.saveDir() + QStringLiteral("/clip.flv");
    // A conversion task from a local file; the download-only edition makes no such task, so the
    // checks are limited to the full edition.
    m_widget->createConvertTask({ TaskInput(QUrl::fromLocalFile(file).toString()) });
    if (!isDownloadEdition()) {
        QCOMPARE(m_widget->currentCategory(), 1);
        QCOMPARE(m_widget->selectedTasks().size(), 1);
        // The only selected task is the new conversion, type 1.
        QCOMPARE(m_widget->selectedTasks().first()->type(), 1);
    }

    // A download asked for in the mini browser's pane leaves the user there.
    m_widget->setCurrentCategory(0);
    // The pane showing the browser is the frame that emits download requests.
    auto* pane = qobject_cast<XWebWrapFrame*>(m_widget->webWrapView());
    emit pane->on_download_url(QStringLiteral("http://www.youtube.com/watch?v=stayhere"));
    // Taken once the page's signal has returned.
    QTRY_VERIFY(m_model->findTaskByUrl(QStringLiteral("http://www.youtube.com/watch?v=stayhere")));
    // The category stays on the browser pane.
    QCOMPARE(m_widget->currentCategory(), 0);
}

void TestDownConvertWidget::samePageFromAnotherRoadIsOneTask_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // same tells whether the second address must count as the first one's page.
    QTest::addColumn<bool>("same");
    const QString feed = QStringLiteral("http://www.youtube.com/watch?v=road12345ab");
    // The scheme and the www prefix do not make another page.
    QTest::newRow("https and without www") << feed << "https://youtube.com/watch?v=road12345ab" << true;
    QTest::newRow("where the link was found") << feed << "http://www.youtube.com/watch?feature=related&v=road12345ab"
                                              << true;
    // A start time and a fragment are ignored.
    QTest::newRow("a start time and a fragment") << feed << "http://www.youtube.com/watch?v=road12345ab&t=42#c" << true;
    // A different video id makes another task.
    QTest::newRow("another video") << feed << "http://www.youtube.com/watch?v=road12345ac" << false;
    // A trailing slash makes no difference either.
    QTest::newRow("trailing slash") << "http://www.dailymotion.com/video/x1road_clip"
                                    << "https://www.dailymotion.com/video/x1road_clip/" << true;
}

// The feed pages, the mini browser, a typed or dropped address: whichever
// road a page comes by, it is one task, and a finished one is offered again.
void TestDownConvertWidget::samePageFromAnotherRoadIsOneTask()
{
    // Each row adds the first address, marks it finished and then adds the second.
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    WfMessageBoxAnswerer answerer;
    // No to the "already exists" question, which comes only when both addresses are the same page.
    answerer.queueAnswer(QMessageBox::No);
    m_widget->createDownloadTask({ TaskInput(first) });
    XTask* task = m_model->findTaskByUrl(first);
    QVERIFY(task);
    // Finished, so the second address is offered again with a question rather than merged without
    // one.
    task->setResult(1);
    m_widget->createDownloadTask({ TaskInput(second) });
    // One row when the pages are the same, two otherwise.
    QCOMPARE(m_model->rowCount(), same ? 1 : 2);
    QCOMPARE(m_model->findTaskByUrl(second) == task, same);
    QCOMPARE(answerer.records().size(), same ? 1 : 0);
    if (same)
        QCOMPARE(m_widget->selectedTasks(), QVector<XTask*>{ task });

    // A stream captured in the mini browser is found by its page too.
    if (same) {
        // A captured stream: the media address is the task's url and the page is its source url.
        XTask* stream = m_model->createTask(QStringLiteral("http://cdn.example.test/v/road.flv"), 0);
        stream->setSrcUrl(QStringLiteral("http://www.metacafe.com/watch/777/road/"));
        // The page is found with https, without www and without the trailing slash.
        QCOMPARE(m_model->findTaskByUrl(QStringLiteral("https://metacafe.com/watch/777/road")), stream);
    }
}

// A program start resumes the tasks that ran or waited when the program
// last ended, and no others; with tasks in the list it opens on the list.
void TestDownConvertWidget::startResumesWhatRanAtExit()
{
    // The second widget takes over the scheduler and the capture view; the guard hands them back
    // on every exit.
    auto restore = qScopeGuard([this] {
        XTaskContrl::instance()->setModel(m_model);
        XUrlCapture::instance()->setWebView(m_widget->loginView());
    });
    XTask* ran = addTask(0, m_env.pageUrl(QStringLiteral("youtube")));
    XTask* stopped = addTask(0, m_env.pageUrl(QStringLiteral("dailymotion")));
    XTask* failed = addTask(0, m_env.pageUrl(QStringLiteral("metacafe")), -998);
    // Only ran is marked as wanted on resume.
    ran->setResumeWanted(true);
    stopped->setResumeWanted(false);
    failed->setResumeWanted(false);
    // Automatic resume at start is on.
    XPref_General::instance()->setAutoTask(true);

    XDownConvertWidget widget;
    // With tasks present, the new widget opens on All rather than the browser.
    QCOMPARE(widget.currentCategory(), 1);
    // ran leaves stopped within 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(ran->status() != XTask::STOPPED, 10000);
    QCOMPARE(stopped->status(), XTask::STOPPED);
    QCOMPARE(failed->status(), XTask::STOPPED);
    // The failed task keeps its result.
    QCOMPARE(failed->result(), -998);
    // Stopped, so the transfer does not run into the next slot.
    XTaskContrl::instance()->stopTask(ran);
}

void TestDownConvertWidget::createsDownloadsAndOffersDuplicates_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(QMessageBox::Yes);
    QTest::newRow("no") << int(QMessageBox::No);
}

void TestDownConvertWidget::createsDownloadsAndOffersDuplicates()
{
    QFETCH(int, answer);
    WfMessageBoxAnswerer answerer;
    // One answer for the one question expected.
    answerer.queueAnswer(QMessageBox::StandardButton(answer));
    const QString finishedUrl = m_env.pageUrl(QStringLiteral("metacafe"));
    const QString runningUrl = m_env.pageUrl(QStringLiteral("break"));
    const QString newUrl = m_env.pageUrl(QStringLiteral("dailymotion"));
    XTask* finished = addTask(0, finishedUrl, 1);
    // finished (result 1) and unfinished (result 0) sit at the pages that the inputs repeat.
    XTask* unfinished = addTask(0, runningUrl, 0);

    TaskInput fresh(newUrl);
    // A profile for the new task, except in the download-only edition.
    fresh.profileId = isDownloadEdition() ? QString() : QStringLiteral("mp4");
    fresh.savePath = m_env.saveDir() + QStringLiteral("/fresh");
    fresh.autoStart = true;
    // The same page as the finished task, which brings up the question.
    TaskInput again(finishedUrl);
    // The same page as the unfinished task: autoStart is set, but no task is added and it does not
    // start.
    TaskInput twice(runningUrl);
    twice.autoStart = true;
    // The three inputs are handled in one call.
    m_widget->createDownloadTask({ again, twice, fresh });

    // The two existing tasks plus the fresh one.
    QCOMPARE(m_model->rowCount(), 3);
    XTask* created = m_model->findTaskByUrl(newUrl);
    QVERIFY(created && created != finished && created != unfinished);
    QCOMPARE(created->savePath(), fresh.savePath);
    QCOMPARE(created->profileId(), fresh.profileId);
    // A temporary path is set only when a profile is chosen.
    QCOMPARE(created->tempSavePath(),
             fresh.profileId.isEmpty() ? QString() : XPref_General::instance()->tempPath());
    // The fresh task starts.
    QVERIFY(created->status() != XTask::STOPPED);
    // The unfinished duplicate stays stopped despite autoStart.
    QCOMPARE(unfinished->status(), XTask::STOPPED);
    // One question, about the finished duplicate only.
    QCOMPARE(questionTexts(answerer),
             QStringList{ QStringLiteral("This downloading task already exists. Do you want to download it again?")
                          + kSixSpaces });
    QCOMPARE(answerer.records().first().defaultButton, QMessageBox::No);
    QCOMPARE(answerer.records().first().title, WfPref::instance()->product_name());
    if (answer == QMessageBox::Yes) {
        // Yes restarts the finished task and resets its result to 0.
        QVERIFY(finished->status() != XTask::STOPPED);
        QCOMPARE(finished->result(), 0);
    } else {
        // No leaves it stopped and finished.
        QCOMPARE(finished->status(), XTask::STOPPED);
        QCOMPARE(finished->result(), 1);
    }
    // One notice of one new download: the restarted task does not count.
    QCOMPARE(m_notified, (QVector<QPair<int, bool>>{ { 1, false } }));
    // The started work left the sleep-stop count at 1.
    QCOMPARE(WfPowerState::ref_StopPowerSleep(), 1);
}

void TestDownConvertWidget::emptyInputCreatesNothing()
{
    WfMessageBoxAnswerer answerer;
    // An empty list asks nothing and adds nothing.
    m_widget->createDownloadTask({});
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(answerer.records().isEmpty());
    // The notifier is still called, with count 0.
    QCOMPARE(m_notified, (QVector<QPair<int, bool>>{ { 0, false } }));
    // No work was started, so the sleep-stop count stays 0.
    QCOMPARE(WfPowerState::ref_StopPowerSleep(), 0);
}

void TestDownConvertWidget::miniBrowserDownloadsBecomeTasks()
{
    // The pane holds the real mini browser, and a download it asks for
    // arrives in the task list as a download task for that address.
    auto* pane = qobject_cast<XWebWrapFrame*>(m_widget->webWrapView());
    // The cast works only if the pane is the frame type that holds the mini browser.
    QVERIFY(pane);
    QVERIFY(pane->miniBrowser());
    const QString page = QStringLiteral("http://www.youtube.com/watch?v=frompane");
    // Emitted as the page would, with a watch address.
    emit pane->on_download_url(page);
    // Taken once the page's own handler has returned.
    QCOMPARE(m_model->rowCount(), 0);
    // QTRY waits for that moment.
    QTRY_COMPARE(m_model->rowCount(), 1);
    QCOMPARE(m_model->taskAt(0)->url(), page);
}

void TestDownConvertWidget::showsItsOwnNoticeWithoutANotifier()
{
    // Without a notifier the widget shows a pop-up notice itself.
    m_widget->setNewTasksNotifier(nullptr);
    // The last notice text, so that an unchanged text proves no new notice.
    const QString before = WfPopWidget::lastText();
    m_widget->createDownloadTask({});
    // An empty list gives no notice.
    QCOMPARE(WfPopWidget::lastText(), before);

    m_widget->createDownloadTask({ TaskInput(QStringLiteral("http://www.youtube.com/watch?v=notice1")) });
    // One task, one notice with its count.
    QCOMPARE(WfPopWidget::lastText(), QStringLiteral("Newly added 1 downloading task(s)."));
    // With tip windows off, the next two tasks are added without a notice.
    XPref_General::instance()->setShowTipWindow(false);
    m_widget->createDownloadTask({ TaskInput(QStringLiteral("http://www.youtube.com/watch?v=notice2")),
                                   TaskInput(QStringLiteral("http://www.youtube.com/watch?v=notice3")) });
    XPref_General::instance()->setShowTipWindow(true);
    // The notifier is restored for the later slots that check m_notified.
    m_widget->setNewTasksNotifier([this](int count, bool convert) { m_notified.append({ count, convert }); });
    QCOMPARE(m_model->rowCount(), 3);
    // Still the earlier notice: nothing was shown for the second call.
    QCOMPARE(WfPopWidget::lastText(), QStringLiteral("Newly added 1 downloading task(s)."));
}

void TestDownConvertWidget::declinedPowerCheckOpensTheSettings()
{
    // Sleep prevention off and the sleep alert on bring up a question when a task starts by
    // itself.
    WfPref::instance()->setValue(QStringLiteral("Wf_Power_PreventSleep"), false);
    WfPref::instance()->setValue(QStringLiteral("Wf_Power_AlertSleep"), true);
    WfMessageBoxAnswerer answerer;
    // No to that question.
    answerer.queueAnswer(QMessageBox::No);
    TaskInput input(m_env.pageUrl(QStringLiteral("youtube")));
    input.autoStart = true;
    m_widget->createDownloadTask({ input });

    XTask* task = m_model->findTaskByUrl(input.url);
    QVERIFY(task);
    // The task is created but not started.
    QCOMPARE(task->status(), XTask::STOPPED);
    QCOMPARE(answerer.records().size(), 1);
    // Declining opens the settings once; the tab is 4 in the Niconico edition and 3 in the others.
    QCOMPARE(m_settingTriggered, 1);
    QCOMPARE(settingTabIndex(), isNicoEdition() ? 4 : 3);
    // The notifier still gets one new download.
    QCOMPARE(m_notified, (QVector<QPair<int, bool>>{ { 1, false } }));
}

void TestDownConvertWidget::createsConversionTasks()
{
    // Only the editions that convert have something to test.
    if (isDownloadEdition())
        QSKIP("the download-only edition converts nothing");
    // Only the last extension leaves the title: "My Holiday.2009.flv" becomes "My Holiday.2009".
    TaskInput input(QStringLiteral("file:///videos/My Holiday.2009.flv"));
    input.profileId = QStringLiteral("mp3");
    input.savePath = m_env.saveDir();
    input.autoStart = false;
    // The same file again with no profile; both inputs become tasks.
    TaskInput other(QStringLiteral("file:///videos/My Holiday.2009.flv"));
    other.autoStart = false;
    m_widget->createConvertTask({ input, other });

    // Two conversions of the same file, both kept.
    QCOMPARE(m_model->rowCount(), 2);
    XTask* task = m_model->taskAt(0);
    QCOMPARE(task->type(), 1);
    QCOMPARE(task->title(), QStringLiteral("My Holiday.2009"));
    QCOMPARE(task->profileId(), QStringLiteral("mp3"));
    QCOMPARE(task->savePath(), m_env.saveDir());
    QCOMPARE(task->status(), XTask::STOPPED);
    // One notice for two tasks, marked as conversions.
    QCOMPARE(m_notified, (QVector<QPair<int, bool>>{ { 2, true } }));
    // Both stopped conversions count under Converting.
    QVERIFY(categoryTexts().contains(QStringLiteral("Converting(2)")));
}

void TestDownConvertWidget::downloadsEndToEndInBothViews()
{
    // The first demo video of the youtube site.
    const DemoWebVideo video = m_env.server().videos(QStringLiteral("youtube")).first();
    // A paced stream, so that the transfer can be watched in both views.
    DemoWebFault slow;
    // Matches the media address up to '?', whatever query follows. For "…/a.flv?x=1" it is
    // "…/a.flv"; without a '?', indexOf gives -1 and left(-1) keeps the whole address.
    slow.match = video.mediaUrl.left(video.mediaUrl.indexOf(QLatin1Char('?')));
    // The pace for the matched transfer.
    slow.rate = 60000;
    m_env.server().addFault(slow);
    OpenedUrls opened;
    m_widget->setListView(true);

    TaskInput input(video.pageUrl);
    input.autoStart = true;
    // No profile: a plain download without conversion.
    input.profileId.clear();
    m_widget->createDownloadTask({ input });
    XTask* task = m_model->findTaskByUrl(video.pageUrl);
    QVERIFY(task);
    // The key the delegates use for this task's editors.
    const qint64 key = qint64(quintptr(task));

    XStatusEditor* status = statusDelegate()->editorOf(key);
    // The list view gets its editor as soon as the task exists.
    QVERIFY(status);
    // Up to a minute for the page to be read and the transfer to start.
    QTRY_VERIFY_WITH_TIMEOUT(task->status() == XTask::DOWNLOADING, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(status->isProgressShown(), 10000);

    // The thumbnail view gets its own editor for the same task.
    m_widget->setListView(false);
    XThumbnailEditor* thumb = thumbnailDelegate()->editorOf(key);
    QVERIFY(thumb);
    // The bar may already be gone if the download finished in the meantime.
    QTRY_VERIFY_WITH_TIMEOUT(thumb->isProgressShown() || task->result() == 1, 10000);

    QTRY_COMPARE_WITH_TIMEOUT(task->result(), 1, 60000);
    QCOMPARE(task->title(), video.title);
    QCOMPARE(task->duration(), video.duration);
    // The thumbnail image was saved.
    QVERIFY(QFile::exists(task->thumbFileName()));
    // The file on disk is as large as the server's media.
    QCOMPARE(QFileInfo(task->fileName()).size(), m_env.server().mediaSize(video.mediaName));
    QVERIFY(categoryTexts().contains(QStringLiteral("Downloaded(1)")));

    // The thumbnail view shows what the page told.
    QTRY_COMPARE(thumb->label(QStringLiteral("titleLabel"))->text(), video.title);
    QTRY_COMPARE(thumb->label(QStringLiteral("statusLabel"))->text(), QStringLiteral("Finished"));
    // No progress bar once the task has finished.
    QVERIFY(!thumb->isProgressShown());
    QCOMPARE(thumb->label(QStringLiteral("durationLabel"))->text(), formatDuration(video.duration));
    QVERIFY(!thumb->label(QStringLiteral("imageLabel"))->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(!thumb->label(QStringLiteral("playLabel"))->pixmap(Qt::ReturnByValue).isNull());

    m_widget->setListView(true);
    // Fetched again, since switching views replaced the editors.
    status = statusDelegate()->editorOf(key);
    QTRY_COMPARE(status->statusText(), QStringLiteral("Finished"));
    QVERIFY(!status->isProgressShown());

    selectTasks({ task });
    // The finished file is opened through the desktop.
    m_widget->playFile();
    QTRY_COMPARE(opened.urls, QList<QUrl>{ QUrl::fromLocalFile(task->fileName()) });
    // The scheduler has nothing running afterwards.
    QCOMPARE(XTaskContrl::instance()->downloadingNum(), 0);
}

void TestDownConvertWidget::startAsksAboutFinishedTasks_data()
{
    QTest::addColumn<bool>("withStopped");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("text");
    // With a stopped task in the selection the question speaks of some tasks; a finished task
    // alone gets the restart question.
    QTest::newRow("finished and stopped, no")
        << true << int(QMessageBox::No) << "Some tasks have been completed. Do you want to start again?";
    QTest::newRow("finished alone, yes")
        << false << int(QMessageBox::Yes) << "The task has been completed. Do you want to restart it?";
}

void TestDownConvertWidget::startAsksAboutFinishedTasks()
{
    QFETCH(bool, withStopped);
    QFETCH(int, answer);
    QFETCH(QString, text);
    WfMessageBoxAnswerer answerer;
    // One answer for the one question.
    answerer.queueAnswer(QMessageBox::StandardButton(answer));
    XTask* finished = addTask(0, m_env.pageUrl(QStringLiteral("metacafe")), 1);
    QList<XTask*> selection{ finished };
    XTask* stopped = nullptr;
    if (withStopped) {
        stopped = addTask(0, m_env.pageUrl(QStringLiteral("blip")), 0);
        selection << stopped;
    }
    selectTasks(selection);
    // Both rows are selected, or just the one.
    QCOMPARE(m_widget->selectedCount(), selection.size());
    // Start asks about the finished task only.
    m_widget->start();

    QCOMPARE(questionTexts(answerer), QStringList{ text + kSixSpaces });
    // The stopped task starts whatever the answer.
    if (stopped)
        QVERIFY(stopped->status() != XTask::STOPPED);
    // A finished task starts again only when the user agreed to a restart.
    QCOMPARE(finished->status() != XTask::STOPPED, answer == QMessageBox::Yes);
    // The result is reset only on a restart.
    QCOMPARE(finished->result(), answer == QMessageBox::Yes ? 0 : 1);
}

void TestDownConvertWidget::stopAsksFirst()
{
    // Stopped and unfinished.
    XTask* task = addTask(0, m_env.pageUrl(QStringLiteral("stickam")), 0);
    selectTasks({ task });
    {
        WfMessageBoxAnswerer answerer;
        // An unfinished stopped task starts without a question.
        m_widget->start();
        QVERIFY(answerer.records().isEmpty());
    }
    QVERIFY(task->status() != XTask::STOPPED);

    WfMessageBoxAnswerer answerer;
    answerer.queueAnswer(QMessageBox::No);
    // No: the task keeps running.
    m_widget->stop();
    QVERIFY(task->status() != XTask::STOPPED);
    answerer.queueAnswer(QMessageBox::Yes);
    // Yes stops it.
    m_widget->stop();
    QCOMPARE(task->status(), XTask::STOPPED);
    // The same question twice, once for each stop.
    QCOMPARE(questionTexts(answerer),
             QStringList(QVector<QString>(2, QStringLiteral("Are you sure you want to stop the selected task(s)?") + kSixSpaces).toList()));

    answerer.queueAnswer(QMessageBox::No);
    // Stop-all asks in its own words; No leaves the task running until cleanup.
    m_widget->stopAll();
    QCOMPARE(answerer.records().last().text, QStringLiteral("Are you sure you want to stop all tasks?") + kSixSpaces);
}

void TestDownConvertWidget::deletingARunningTaskStopsItFirst()
{
    // The third demo video, at a slower pace than the end-to-end test.
    const DemoWebVideo video = m_env.server().videos(QStringLiteral("youtube")).at(2);
    DemoWebFault slow;
    slow.match = video.mediaUrl.left(video.mediaUrl.indexOf(QLatin1Char('?')));
    slow.rate = 20000;
    m_env.server().addFault(slow);
    TaskInput input(video.pageUrl);
    input.autoStart = true;
    m_widget->createDownloadTask({ input });
    XTask* running = m_model->findTaskByUrl(video.pageUrl);
    XTask* kept = addTask(0, QString());
    QTRY_VERIFY_WITH_TIMEOUT(running->status() == XTask::DOWNLOADING, 60000);
    // Waits until data has arrived, so the task is mid-transfer when it is deleted.
    QTRY_VERIFY_WITH_TIMEOUT(running->fileSize() > 0, 10000);
    QCOMPARE(XTaskContrl::instance()->downloadingNum(), 1);
    // Caught to show that the scheduler let go of the task.
    QSignalSpy terminated(XTaskContrl::instance(), &XTaskContrl::tasksTerminated);

    WfMessageBoxAnswerer answerer;
    answerer.queueAnswer(QMessageBox::Yes);
    selectTasks({ running });
    // Deletes the selected running task after the question.
    m_widget->delSelectedTask();
    QCOMPARE(questionTexts(answerer),
             QStringList{ QStringLiteral("Are you sure you want to delete the selected task(s)?") + kSixSpaces });
    // Only the untouched task remains.
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(m_model->taskAt(0), kept);
    // The scheduler let go of the task before it was destroyed.
    QCOMPARE(XTaskContrl::instance()->downloadingNum(), 0);
    // One termination was signalled.
    QCOMPARE(terminated.count(), 1);
    // The paced transfer would still be sending; nothing reaches the task.
    QTest::qWait(300);
    // Still one row after the wait.
    QCOMPARE(m_model->rowCount(), 1);
}

void TestDownConvertWidget::deleteKeyNeedsASelection()
{
    XTask* task = addTask(0, QString());
    WfMessageBoxAnswerer answerer;
    // Without a selection the Delete key asks nothing.
    QTest::keyRelease(m_widget, Qt::Key_Delete);
    QVERIFY(answerer.records().isEmpty());

    selectTasks({ task });
    answerer.queueAnswer(QMessageBox::No);
    // With a selection it asks, and No keeps the task.
    QTest::keyRelease(m_widget, Qt::Key_Delete);
    QCOMPARE(answerer.records().size(), 1);
    QCOMPARE(m_model->rowCount(), 1);
    answerer.queueAnswer(QMessageBox::Yes);
    QTest::keyRelease(m_widget, Qt::Key_Delete);
    // Yes deletes it.
    QCOMPARE(m_model->rowCount(), 0);
}

void TestDownConvertWidget::removeFinishedClearsOnlyFinishedTasks()
{
    // One visible finished task; the others are stopped, failed and a hidden finished one.
    addTask(0, QString(), 1);
    XTask* stopped = addTask(0, QString(), 0);
    XTask* failed = addTask(0, QString(), -998);
    XTask* hidden = addTask(0, QString(), 1);
    hidden->setVisible(false);
    // At least one finished task is present.
    QVERIFY(m_widget->hasFinishedTasks());

    WfMessageBoxAnswerer answerer;
    answerer.queueAnswer(QMessageBox::No);
    m_widget->removeFinished();
    // No keeps all four.
    QCOMPARE(m_model->rowCount(), 4);
    answerer.queueAnswer(QMessageBox::Yes);
    m_widget->removeFinished();
    QCOMPARE(questionTexts(answerer).last(),
             QStringLiteral("Are you sure you want to clear all the completed tasks?") + kSixSpaces);
    // Only the visible finished task is removed; the hidden finished one stays.
    QCOMPARE(m_model->rowCount(), 3);
    QVERIFY(m_model->rowOfTask(stopped) >= 0 && m_model->rowOfTask(failed) >= 0 && m_model->rowOfTask(hidden) >= 0);
    // No finished task is left in view.
    QVERIFY(!m_widget->hasFinishedTasks());
}

void TestDownConvertWidget::answersAboutTheSelection()
{
    XTask* finished = addTask(0, QString(), 1);
    XTask* stopped = addTask(0, QString(), 0);
    XTask* waiting = addTask(0, QString(), 0);
    waiting->setStatus(XTask::WAITING);
    XTask* converting = nullptr;
    if (!isDownloadEdition()) {
        converting = addTask(1, QString(), 0);
        converting->setStatus(XTask::CONVERTING);
    }

    // Nothing selected: start of the selection is not possible.
    QCOMPARE(m_widget->selectedCount(), 0);
    QVERIFY(!m_widget->canStartSelection());
    // True for an empty selection, since no selected task breaks the rule.
    QVERIFY(m_widget->allSelectedStoppedUnfinished());
    QVERIFY(m_widget->hasTasks());
    QVERIFY(m_widget->canStartAny());
    // Stopped and waiting tasks make start-all and stop-all possible.
    QVERIFY(m_widget->canStopAny());
    // Only a converting task makes pause-all possible.
    QCOMPARE(m_widget->canPauseAny(), converting != nullptr);

    selectTasks({ finished });
    // A finished task also counts as stopped.
    QVERIFY(m_widget->isSingleFinishedSelected());
    QVERIFY(m_widget->isSingleStoppedSelected());
    // It can be started again, but not stopped.
    QVERIFY(m_widget->canStartSelection());
    QVERIFY(!m_widget->canStopSelection());
    QVERIFY(!m_widget->allSelectedStoppedUnfinished());

    // A stopped and a waiting download together.
    selectTasks({ stopped, waiting });
    QCOMPARE(m_widget->selectedCount(), 2);
    QVERIFY(!m_widget->isSingleStoppedSelected());
    QVERIFY(m_widget->canStartSelection());
    QVERIFY(m_widget->canStopSelection());
    // Downloads cannot be paused.
    QVERIFY(!m_widget->canPauseSelection());
    QVERIFY(!m_widget->allSelectedStoppedUnfinished());
    // Neither selected task is a conversion.
    QCOMPARE(m_widget->selectedConvertCount(), 0);

    if (converting) {
        selectTasks({ converting });
        // A converting task can be paused but not started.
        QVERIFY(m_widget->canPauseSelection());
        QVERIFY(!m_widget->canStartSelection());
        QCOMPARE(m_widget->selectedConvertCount(), 1);
        // Set back to stopped for the Converting view below.
        converting->setStatus(XTask::STOPPED);
    }
    // Set back to stopped as well.
    waiting->setStatus(XTask::STOPPED);

    // The "Downloaded" view shows only the finished task.
    m_widget->setCurrentCategory(3);
    // Nothing in the Downloaded view can start or stop, though tasks exist.
    QVERIFY(!m_widget->canStartAny());
    QVERIFY(!m_widget->canStopAny());
    QVERIFY(m_widget->hasTasks());
    // In the full edition category 4 is Converting, which holds the stopped conversion.
    m_widget->setCurrentCategory(4);
    if (!isDownloadEdition())
        QVERIFY(m_widget->canStartAny());
}

void TestDownConvertWidget::appliesOutputSettingsToTheSelection()
{
    XTask* download = addTask(0, QString());
    download->setSavePath(QStringLiteral("/srv/a"));
    download->setProfileId(QStringLiteral("ipod"));
    XTask* other = addTask(0, QString());
    other->setSavePath(QStringLiteral("/srv/b"));

    selectTasks({ download, other });
    QCOMPARE(m_widget->selectedSavePaths(), (QStringList{ "/srv/a", "/srv/b" }));
    // The profile of the second task is empty.
    QCOMPARE(m_widget->selectedProfileIds(), (QStringList{ "ipod", "" }));

    const QString folder = m_env.saveDir() + QStringLiteral("/chosen");
    // The new folder goes to every selected task.
    m_widget->setSavePathOfSelected(folder);
    QCOMPARE(download->savePath(), folder);
    QCOMPARE(other->savePath(), folder);

    // A profile gives the download the temporary path.
    m_widget->setProfileOfSelected(QStringLiteral("mp4"));
    QCOMPARE(download->profileId(), QStringLiteral("mp4"));
    QCOMPARE(download->tempSavePath(), XPref_General::instance()->tempPath());
    // An empty profile clears the profile and the temporary path of a download.
    m_widget->setProfileOfSelected(QString());
    QCOMPARE(download->profileId(), QString());
    QCOMPARE(download->tempSavePath(), QString());

    if (!isDownloadEdition()) {
        XTask* conversion = addTask(1, QString());
        conversion->setProfileId(QStringLiteral("ipod"));
        selectTasks({ conversion });
        // A conversion keeps its profile when given an empty one.
        m_widget->setProfileOfSelected(QString());
        QCOMPARE(conversion->profileId(), QStringLiteral("ipod"));
        m_widget->setProfileOfSelected(QStringLiteral("mp3"));
        QCOMPARE(conversion->profileId(), QStringLiteral("mp3"));
        // A conversion never gets a temporary path.
        QCOMPARE(conversion->tempSavePath(), QString());
    }
}

void TestDownConvertWidget::playsTheOutputFile()
{
    OpenedUrls opened;
    const QString file = m_env.saveDir() + QStringLiteral("/played clip.flv");
    QFile out(file);
    // A small file so that the path exists on disk.
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("FLV");
    out.close();
    XTask* finished = addTask(0, QString(), 1);
    finished->setFileName(file);
    // Finished, but its file is missing.
    XTask* missing = addTask(0, QString(), 1);
    missing->setFileName(m_env.saveDir() + QStringLiteral("/gone.flv"));
    XTask* unfinished = addTask(0, QString(), 0);
    // Unfinished, with an existing file.
    unfinished->setFileName(file);

    WfMessageBoxAnswerer answerer;
    selectTasks({ unfinished });
    // An unfinished task is not played.
    m_widget->playFile();
    selectTasks({ finished, missing });
    // Two selected tasks are not played either, and no alert is shown.
    m_widget->playFile();
    QVERIFY(opened.urls.isEmpty());
    QVERIFY(answerer.records().isEmpty());

    // A double click on the row plays it.
    m_widget->setListView(true);
    QTableView* table = m_widget->taskTable();
    selectTasks({ finished });
    // The duration cell, because a click on the title opens the page instead.
    const QRect cell = table->visualRect(m_widget->proxyModel()->index(rowOf(finished), XTaskModel::DurationColumn));
    // A real double click: a click, then the second press that the window
    // system reports as a double click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // Only the double click plays the file, once.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTRY_COMPARE(opened.urls, QList<QUrl>{ QUrl::fromLocalFile(file) });

    selectTasks({ missing });
    m_widget->playFile();
    // A missing file gets an alert.
    QTRY_COMPARE(answerer.records().size(), 1);
    QCOMPARE(answerer.records().first().kind, QStringLiteral("alert"));
    QCOMPARE(answerer.records().first().text, QStringLiteral("The file does not exist.") + kSixSpaces);
    // Nothing new was opened.
    QCOMPARE(opened.urls.size(), 1);
}

void TestDownConvertWidget::titleClickOpensThePageAddress()
{
    OpenedUrls opened;
    m_widget->setListView(true);
    XTask* download = addTask(0, QStringLiteral("http://www.youtube.com/watch?v=clicked"));
    QTableView* table = m_widget->taskTable();
    // Clicks the centre of a task's cell in the given column.
    auto click = [&](XTask* task, int column) {
        const QRect cell = table->visualRect(m_widget->proxyModel()->index(rowOf(task), column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    };
    // A duration click opens nothing.
    click(download, XTaskModel::DurationColumn);
    QVERIFY(opened.urls.isEmpty());
    // A title click opens the task's page address.
    click(download, XTaskModel::TitleColumn);
    QCOMPARE(opened.urls, QList<QUrl>{ QUrl(QStringLiteral("http://www.youtube.com/watch?v=clicked")) });

    if (isDownloadEdition())
        return;
    // A conversion opens its download partner's page.
    XTask* conversion = addTask(1, QString());
    // Linking the conversion to the download by its id.
    conversion->setAssociateId(download->id());
    opened.urls.clear();
    click(conversion, XTaskModel::TitleColumn);
    QCOMPARE(opened.urls, QList<QUrl>{ QUrl(QStringLiteral("http://www.youtube.com/watch?v=clicked")) });
}

void TestDownConvertWidget::renamesTheSelectedTask()
{
    XTask* task = addTask(0, QString());
    task->setTitle(QStringLiteral("Old"));
    selectTasks({ task });
    {
        // The typed name is dropped when the dialog is rejected.
        ModalDriver driver([](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("nameLineEdit"))->setText(QStringLiteral("Ignored"));
            qobject_cast<QDialog*>(dialog)->reject();
        });
        m_widget->rename();
        QVERIFY(driver.seen());
    }
    QCOMPARE(task->title(), QStringLiteral("Old"));
    {
        ModalDriver driver([](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("XRenameDialog"));
            // The spaces around the name are kept.
            dialog->findChild<QLineEdit*>(QStringLiteral("nameLineEdit"))->setText(QStringLiteral("  New name  "));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        m_widget->rename();
        QVERIFY(driver.seen());
    }
    // The title is taken exactly as typed.
    QCOMPARE(task->title(), QStringLiteral("  New name  "));
}

void TestDownConvertWidget::finishedWorkRunsThePowerAction_data()
{
    QTest::addColumn<QString>("option");
    // requests is the list of dry-run power requests expected for the option.
    QTest::addColumn<QList<int>>("requests");
    QTest::newRow("nothing") << "actionFinishNone" << QList<int>{};
    // A name that is no option does nothing; the test ends by setting it back.
    QTest::newRow("not a choice") << "null" << QList<int>{};
    QTest::newRow("quit") << "actionFinishQuit" << QList<int>{ 0 };
    QTest::newRow("stand-by") << "actionFinishStandby" << QList<int>{ 1 };
    QTest::newRow("hibernate") << "actionFinishSleep" << QList<int>{ 2 };
    QTest::newRow("power off") << "actionFinishShutdown" << QList<int>{ 4 };
}

void TestDownConvertWidget::finishedWorkRunsThePowerAction()
{
    QFETCH(QString, option);
    QFETCH(QList<int>, requests);
    WfPowerState::clearDryRunRequests();
    setTaskFinishOption(option);
    XTask* task = addTask(0, QStringLiteral("http://www.youtube.com/watch?v=saved"), 1);
    // The registry's file for the download list.
    const QString downloads = m_model->registry()->filePath(QStringLiteral("download"));
    // Removed, so that finding it written later proves the finish handler saved it.
    QFile::remove(downloads);
    // Raises the count to at least 1 first, so its drop to 0 proves the finish handler ran.
    while (WfPowerState::ref_StopPowerSleep() < 1)
        WfPowerState::addRef_StopPowerSleep();

    // Emitted as the scheduler would.
    emit XTaskContrl::instance()->tasksFinished();
    // Run once the emitter has returned.
    QCOMPARE(WfPowerState::ref_StopPowerSleep(), 1);
    // The handler runs later and releases the count.
    QTRY_COMPARE(WfPowerState::ref_StopPowerSleep(), 0);
    QCOMPARE(WfPowerState::dryRunRequests(), requests);
    // The task list is on disk before any power action runs.
    if (!requests.isEmpty()) {
        // Read back as INI: the count and the first task's id.
        QSettings stored(downloads, QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("download/count")).toInt(), 1);
        QCOMPARE(stored.value(QStringLiteral("download_0/id")).toString(), task->id());
    }
    // No power action is left set for later slots.
    setTaskFinishOption(QStringLiteral("null"));
}

QString TestDownConvertWidget::loginTipText()
{
    // The question breaks the line with \r\n.
    return QStringLiteral("The website login information must be set in order to process the downloading "
                          "tasks.\r\nDo you want to set it now?")
           + kSixSpaces;
}

void TestDownConvertWidget::loginFailureOffersTheSettings()
{
    // The log-in state at this point.
    const int state = XUrlCapture::instance()->loginState();
    WfMessageBoxAnswerer answerer;
    if (!isNicoEdition()) {
        // Nothing blocks downloads where no site needs a log-in.
        QVERIFY(state >= 0);
        // No question is shown.
        QVERIFY(!m_widget->loginTipShown());
        QVERIFY(answerer.records().isEmpty());
        return;
    }
    // The Niconico edition starts without a stored account, which reads as -1995 here.
    QCOMPARE(state, -1995);
    // The tip came at start (see initTestCase); later reports ask nothing.
    emit XUrlCapture::instance()->loginFailed(-1995);
    // A short wait for a question that must not come.
    QTest::qWait(50);
    QVERIFY(answerer.records().isEmpty());

    // A new download asks again, and the caller creates nothing.
    answerer.queueAnswer(QMessageBox::No);
    // Returns true to tell the caller to create nothing, and answers No to the question.
    QVERIFY(m_widget->loginTipShown());
    QCOMPARE(questionTexts(answerer), QStringList{ loginTipText() });
    // No does not open the settings.
    QCOMPARE(m_settingTriggered, 0);
    answerer.queueAnswer(QMessageBox::Yes);
    QVERIFY(m_widget->loginTipShown());
    // Yes opens the settings once.
    QCOMPARE(m_settingTriggered, 1);
}

void TestDownConvertWidget::retranslatesOnLanguageChange()
{
    QTranslator german;
    // The German catalogue, from the translations folder under the application directory.
    QVERIFY(german.load(QStringLiteral("tavrio_de"), qEnvironmentVariable("TAVRIO_APP_DIR") + "/translations"));
    // One finished download, so counts show in the translated texts.
    addTask(0, QString(), 1);
    QCoreApplication::installTranslator(&german);
    // The first four categories are compared, which every edition has.
    QTRY_COMPARE(categoryTexts().mid(0, 4),
             (QStringList{ "Browser", "Alle(1)", QString::fromUtf8("Wird heruntergeladen(0)"),
                           "Heruntergeladen(1)" }));
    QCoreApplication::removeTranslator(&german);
    // English returns once the translator is removed.
    QTRY_COMPARE(categoryTexts().at(1), QStringLiteral("All(1)"));
}

VIEWS_TEST_MAIN(TestDownConvertWidget)
#include "tst_downconvertwidget.moc"
