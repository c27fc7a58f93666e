/*
 * The main task pane shows a category list on the left and, on the right, either the mini browser
 * (row 0) or a table of tasks. The table reads XTaskModel through an XFilterProxyModel that
 * filters by category. It has a list mode and a thumbnail mode, and in each mode persistent
 * editors are opened only for rows near the visible window. Status changes refresh counts and
 * filters at once, but rows are re-sorted only while the user is not working in the list; a timer
 * retries until then. Task commands act on the selection and go to the XTaskContrl singleton. A
 * keep-awake reference is taken before work starts and released, possibly followed by a power
 * action, when the scheduler reports the end.
 */
#include "xdownconvertwidget.h"

#include "anysitecapture.h"

#include "messagetext.h"
#include "sitecatalogue.h"
#include "statuspresenter.h"
#include "taskregistry.h"
#include "ui_xdownconvertwidget.h"
#include "uistate.h"
#include "viewslog.h"
#include "xfilterproxymodel.h"
#include "xmediainfo.h"
#include "xpref_general.h"
#include "xrenamedialog.h"
#include "xstatusdelegate.h"
#include "xtableitemdelegate.h"
#include "xtask.h"
#include "xtaskcontrl.h"
#include "xtaskmodel.h"
#include "xthumbnaileditordelegate.h"
#include "xdownloadtask.h"
#include "xurlcapture.h"
#include "xwebview.h"
#include "miniwebbrowser.h"
#include "xwebwrapframe.h"

#include "wfapplication.h"
#include "wfmessagebox.h"
#include "wfpopwidget.h"
#include "wfpoweroptionwidget.h"
#include "wfpowerstate.h"
#include "wfpref.h"
#include "wfskinitemmodel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMessageBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QWebFrame>
#include <QWebSettings>

#include <algorithm>

namespace {

// The category rows: their source texts (context "XTaskList") and the filter
// category each shows. Row 0, the browser pane, has no count.
struct Category
{
    // Source text, translated with context "XTaskList" each time updateTaskListWidget runs.
    const char* text;
    // XFilterProxyModel filter value for this row; row 0 never uses it, because setFilterType
    // returns before filtering.
    int filter;
    // Icon file name, loaded through the current skin by loadCategoryIcons.
    const char* icon;
};

// The array index is the list row. Rows, filters and counts all rely on this order, and the
// download edition uses only the first four rows.
const Category kCategories[] = {
    { QT_TRANSLATE_NOOP("XTaskList", "Browser"), 0, "cat_browser.png" },
    { QT_TRANSLATE_NOOP("XTaskList", "All"), XFilterProxyModel::All, "cat_all.png" },
    { QT_TRANSLATE_NOOP("XTaskList", "Downloading"), XFilterProxyModel::Downloading, "cat_downloading.png" },
    { QT_TRANSLATE_NOOP("XTaskList", "Downloaded"), XFilterProxyModel::Downloaded, "cat_downloaded.png" },
    { QT_TRANSLATE_NOOP("XTaskList", "Converting"), XFilterProxyModel::Converting, "cat_converting.png" },
    { QT_TRANSLATE_NOOP("XTaskList", "Finished"), XFilterProxyModel::Converted, "cat_finished.png" },
};

// Four rows drop Converting and Finished, since that edition does not convert.
int categoryCount()
{
    return isDownloadEdition() ? 4 : 6;
}

// The log-in tip is offered once per run, on the first failed log-in.
bool s_loginTipPending = true;

// Pixel heights of a row in list mode and in thumbnail mode, set by switchTaskView as the table's
// default row height.
const int kListRowHeight = 26;
const int kThumbnailRowHeight = 155;
// Rows above and below the window that keep an editor, so that a small
// scroll shows finished editors.
const int kEditorMargin = 2;

} // namespace

// The init steps run in order: the category list, then the model, proxy and table, then the menu,
// which borrows actions from the enclosing frame. The category list comes first, yet its
// setCurrentRow(0) touches no proxy, because row 0 only swaps the panes.
XDownConvertWidget::XDownConvertWidget(QWidget* parent)
    : QFrame(parent)
    , form(new Ui::XDownConvertWidget)
    , model(nullptr)
    , proxy(nullptr)
    , m_loginView(nullptr)
    , contextMenu(nullptr)
    , m_itemDelegate(nullptr)
    , m_statusDelegate(nullptr)
    , m_thumbnailDelegate(nullptr)
    , m_player(new PlayerOpener(this))
{
    form->setupUi(this);
    // Playback reports back asynchronously; only outcomes other than Opened lead to an alert.
    connect(m_player, &PlayerOpener::played, this, &XDownConvertWidget::playEnded);
    initCategoryList();
    initTaskTable();
    initContextMenu();

    // These are Qt WebKit's process-wide settings, so they also apply to the mini browser and to
    // the hidden log-in view.
    QWebSettings* web = QWebSettings::globalSettings();
    web->setAttribute(QWebSettings::JavascriptEnabled, true);
    web->setAttribute(QWebSettings::PluginsEnabled, true);
    web->setAttribute(QWebSettings::AutoLoadImages, false);
    web->setAttribute(QWebSettings::JavascriptCanOpenWindows, false);

    initLoginView();

    // The mini browser pane: the URL capture watches its web view and lights
    // its Download button; its download requests become tasks here.
    XWebWrapFrame* pane = form->webWrapView;
    // The capture singleton watches this pane's browser; captured addresses light its Download
    // button through on_urlCaptured.
    XUrlCapture::instance()->setMiniBrowser(pane->miniBrowser());
    connect(XUrlCapture::instance(), &XUrlCapture::urlCapturedFromMiniBrowser, pane, &XWebWrapFrame::on_urlCaptured);
    // Queued: the requests come from inside the web page, which may go away
    // while a question about the new task runs.
    connect(pane, &XWebWrapFrame::on_download_url, this, &XDownConvertWidget::on_downloadFromMiniBrowser,
            Qt::QueuedConnection);
    connect(pane, &XWebWrapFrame::on_download_urlCaptured, this,
            &XDownConvertWidget::on_downloadCapturedFromMiniBrowser, Qt::QueuedConnection);

    // The list is what a user with tasks comes back to; the browser pane
    // greets a user without any.
    if (model->countByFilter(XFilterProxyModel::All) > 0)
        setCurrentCategory(1);
    // Called after the model exists and before tasksToResume is read below.
    model->registry()->noteTasksFromNowOn();
    // The one-second delay lets the window show first; resumeTasks reads the list again when it
    // fires.
    if (XPref_General::instance()->autoTask() && !model->registry()->tasksToResume().isEmpty())
        QTimer::singleShot(1000, this, &XDownConvertWidget::resumeTasks);
}

XDownConvertWidget::~XDownConvertWidget()
{
    // What runs or waits now is started again at the next program start.
    model->registry()->noteTasksAtExit();
    // Stopping comes after the registry has noted what was still running or waiting.
    XTaskContrl::instance()->stopAllTasks();
    XUrlCapture::instance()->dropLoginReply();
    delete form;
}

void XDownConvertWidget::initCategoryList()
{
    QListWidget* list = form->listWidget;
    list->setObjectName(QStringLiteral("taskTypeList"));
    // Long names (and translations) wrap inside the fixed width rather than
    // hiding the count behind a scroll bar.
    list->setIconSize(QSize(16, 16));
    list->setWordWrap(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One empty item per category; updateTaskListWidget, called at the end of initTaskTable, gives
    // them their texts.
    for (int row = 0; row < categoryCount(); ++row)
        list->addItem(QString());
    loadCategoryIcons();
    // The connection comes before setCurrentRow(0), so setFilterType(0) runs and the browser pane
    // is what is shown first.
    connect(list, &QListWidget::currentRowChanged, this, &XDownConvertWidget::setFilterType);
    list->setCurrentRow(0);
}

void XDownConvertWidget::initTaskTable()
{
    QTableView* table = form->tableView;
    table->setObjectName(QStringLiteral("taskTable"));
    table->setFocus();
    table->verticalHeader()->hide();

    // The widget owns the model; the scheduler singleton only receives a pointer to it.
    model = new XTaskModel(this);
    XTaskContrl* scheduler = XTaskContrl::instance();
    // From here on the scheduler creates, starts and stops tasks in this model.
    scheduler->setModel(model);
    connect(scheduler, &XTaskContrl::tasksTerminated, this, &XDownConvertWidget::on_tasksTerminated);
    // Queued: the end of work is reported from inside the last task's signal
    // (a network reply, the converter process), and the power action runs a
    // dialog with a countdown.
    connect(scheduler, &XTaskContrl::tasksFinished, this, &XDownConvertWidget::on_tasksFinished,
            Qt::QueuedConnection);

    proxy = new XFilterProxyModel(this);
    proxy->setSourceModel(model);
    table->setModel(proxy);
    // Sorts once by status icon, descending; later clicks on the header sort directly.
    table->setSortingEnabled(true);
    table->sortByColumn(XTaskModel::StatusIconColumn, Qt::DescendingOrder);
    // With dynamic sorting off, a status change does not move rows; refreshOrder and
    // resortWhenFree decide when the order is renewed.
    proxy->setDynamicSortFilter(false);

    m_itemDelegate = new XTableItemDelegate(this);
    m_statusDelegate = new XStatusDelegate(this);
    m_thumbnailDelegate = new XThumbnailEditorDelegate(this);
    // Every column in this range gets the plain item delegate; the two calls below then give the
    // status and thumbnail-view columns their own editors.
    for (int column = XTaskModel::StatusIconColumn; column <= XTaskModel::ThumbnailColumn; ++column)
        table->setItemDelegateForColumn(column, m_itemDelegate);
    table->setItemDelegateForColumn(XTaskModel::StatusColumn, m_statusDelegate);
    table->setItemDelegateForColumn(XTaskModel::ThumbnailViewColumn, m_thumbnailDelegate);

    // Needs the model, the proxy and the delegates to exist, so it runs after them.
    switchTaskView();

    // The filter refits the status column on resize; the viewport filter below reopens editors on
    // resize and show.
    table->installEventFilter(this);
    // While rows wait to be re-sorted, resortWhenFree checks every ResortCheckMs whether the user
    // has left the list.
    m_resortTimer.setInterval(ResortCheckMs);
    connect(&m_resortTimer, &QTimer::timeout, this, &XDownConvertWidget::resortWhenFree);

    // A double click plays a finished file; a single click on a title opens its page (see
    // openUrl).
    connect(table, &QTableView::doubleClicked, this, &XDownConvertWidget::playFile);
    connect(table, &QTableView::clicked, this, &XDownConvertWidget::openUrl);
    // Proxy rows drive the editors, because only rows shown under the current filter have a place
    // in the window.
    connect(proxy, &QAbstractItemModel::rowsInserted, this, &XDownConvertWidget::on_taskAdded);
    connect(proxy, &QAbstractItemModel::rowsRemoved, this, &XDownConvertWidget::on_taskRemoved);
    // Editors follow the rows in the window: scrolling, resizing, sorting.
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, &XDownConvertWidget::openVisibleEditors);
    connect(proxy, &QAbstractItemModel::layoutChanged, this, &XDownConvertWidget::openVisibleEditors);
    connect(proxy, &QAbstractItemModel::modelReset, this, &XDownConvertWidget::openVisibleEditors);
    table->viewport()->installEventFilter(this);
    connect(model, &QAbstractItemModel::dataChanged, this, &XDownConvertWidget::on_taskDataChanged);
    // Counts follow the model as well as the proxy, since most category counts include rows hidden
    // by the current filter.
    connect(model, &QAbstractItemModel::rowsInserted, this, &XDownConvertWidget::updateTaskListWidget);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &XDownConvertWidget::updateTaskListWidget);
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &XDownConvertWidget::selectionChanged);
    // Deferred to the event loop, so that connections made after construction also receive the
    // first signal.
    QTimer::singleShot(0, this, &XDownConvertWidget::taskDataChanged);
    updateTaskListWidget();

    if (WfApplication* app = WfApplication::instance())
        connect(app->skinModel(), &WfSkinItemModel::skinChanged, this, &XDownConvertWidget::on_skinChanged);
}

void XDownConvertWidget::initContextMenu()
{
    // Without an enclosing frame window there are no shared actions, so no menu is built and the
    // table keeps its default context-menu policy.
    if (!enclosingFrame())
        return;
    contextMenu = new QMenu(this);
    contextMenu->setObjectName(QStringLiteral("taskContextMenu"));
    // nullptr entries become separators; names not found in the frame are skipped.
    const char* const names[] = { "actionStartOnce", "actionPauseOnce", "actionStopOnce", "actionRetry", nullptr,
                                  "actionPlayVideo", "actionOpenFolder", "actionCopyAddress", nullptr,
                                  "actionNewDownload", "actionNewConvert", nullptr, "actionDelete", "actionRename",
                                  nullptr, "actionStartAll", "actionPauseAll", "actionStopAll", nullptr,
                                  "actionClearFinished", nullptr, "actionProperty" };
    for (const char* name : names) {
        if (!name) {
            contextMenu->addSeparator();
            continue;
        }
        // That edition has no conversion, so the new-convert command is left out.
        if (isDownloadEdition() && qstrcmp(name, "actionNewConvert") == 0)
            continue;
        if (QAction* action = frameAction(QString::fromLatin1(name)))
            contextMenu->addAction(action);
    }
    // The table also carries the list's keyboard commands, which need not be
    // in this menu; so the menu is shown on request rather than built from
    // the table's actions.
    QTableView* table = form->tableView;
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu pops up at the click point, converted from viewport coordinates to global ones.
    connect(table, &QWidget::customContextMenuRequested, this, [this, table](const QPoint& pos) {
        contextMenu->popup(table->viewport()->mapToGlobal(pos));
    });
}

// Creates a web view that XUrlCapture uses for web log-ins, and sends the first failed log-in of
// each run to on_loginWeb.
void XDownConvertWidget::initLoginView()
{
    auto* view = new XWebView(this);
    view->setObjectName(QStringLiteral("webView"));
    // Zero height and a width of one keep the view in the layout but out of sight.
    view->setMaximumHeight(0);
    view->setMinimumHeight(0);
    view->setMaximumWidth(1);
    view->page()->mainFrame()->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
    view->page()->mainFrame()->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    form->verticalLayout->addWidget(view);
    m_loginView = view;

    XUrlCapture* capture = XUrlCapture::instance();
    // Each failed log-in reaches on_loginWeb, which lets only the first of the run through.
    connect(capture, &XUrlCapture::loginFailed, this, &XDownConvertWidget::on_loginWeb);
    capture->setWebView(view);
}

// Walks up the parent chain to the first WfWidgetFrame that is a top-level window, or answers
// nullptr.
QWidget* XDownConvertWidget::enclosingFrame() const
{
    for (QObject* object = parent(); object; object = object->parent()) {
        // Compares the class name as text, so the frame's class is not needed here; a frame that
        // is not a window is passed over and the search goes on.
        if (qstrcmp(object->metaObject()->className(), "WfWidgetFrame") == 0) {
            auto* widget = qobject_cast<QWidget*>(object);
            if (widget && widget->isWindow())
                return widget;
        }
    }
    return nullptr;
}

QAction* XDownConvertWidget::frameAction(const QString& name) const
{
    QWidget* frame = enclosingFrame();
    // findChild searches the frame's whole object tree by object name, so the menu and the
    // commands share the frame's own actions.
    return frame ? frame->findChild<QAction*>(name) : nullptr;
}

// An installed notifier receives every notice, including zero counts, in place of the default
// popup.
void XDownConvertWidget::setNewTasksNotifier(NewTasksNotifier notifier)
{
    m_notifier = std::move(notifier);
}

XTaskModel* XDownConvertWidget::taskModel() const
{
    return model;
}

XFilterProxyModel* XDownConvertWidget::proxyModel() const
{
    return proxy;
}

QTableView* XDownConvertWidget::taskTable() const
{
    return form->tableView;
}

QListWidget* XDownConvertWidget::taskTypeList() const
{
    return form->listWidget;
}

QFrame* XDownConvertWidget::webWrapView() const
{
    return form->webWrapView;
}

QWebView* XDownConvertWidget::loginView() const
{
    return m_loginView;
}

int XDownConvertWidget::currentCategory() const
{
    // Row 0 is the browser pane; -1 means no row is current.
    return form->listWidget->currentRow();
}

void XDownConvertWidget::setCurrentCategory(int row)
{
    form->listWidget->setCurrentRow(row);
}

// ---------------------------------------------------------------- categories

void XDownConvertWidget::setFilterType(int type)
{
    // Row 0 swaps the table for the browser pane and leaves the filter as it was.
    if (type == 0) {
        form->webWrapView->show();
        form->tableView->hide();
        return;
    }
    form->webWrapView->hide();
    form->tableView->show();
    // Row 3 filters Downloaded; any row outside the table (such as -1) falls back to All.
    const bool known = type > 0 && type < int(sizeof kCategories / sizeof kCategories[0]);
    proxy->setFilter(known ? kCategories[type].filter : int(XFilterProxyModel::All));
    // A fresh category starts with nothing selected, which also lets refreshOrder re-sort at once.
    form->tableView->clearSelection();
    form->tableView->setFocus();
}

// Rebuilds every category label with its counts, and is also run on a language change.
void XDownConvertWidget::updateTaskListWidget()
{
    QListWidget* list = form->listWidget;
    for (int row = 0; row < list->count(); ++row) {
        // Translated on every call, so a language change needs only this call.
        QString text = QCoreApplication::translate("XTaskList", kCategories[row].text);
        QString tip;
        if (row > 0) {
            // Running is counted as in the status line (XTask::isRunning).
            const int filter = kCategories[row].filter;
            // The count of everything the filter matches, whatever category is current.
            const int all = proxy->countByFilter(filter);
            // All shows no running count; for the others the model counts the running tasks.
            const int running = filter == XFilterProxyModel::All ? 0 : model->countRunningByFilter(filter);
            if (running > 0) {
                // With 2 of 5 running the label reads "Downloading(2/5)" and gets a tooltip; with
                // none running it reads "Downloading(5)" with an empty tooltip.
                text += QStringLiteral("(%1/%2)").arg(running).arg(all);
                tip = tr("%1 running, %2 in all").arg(running).arg(all);
            } else {
                text += QStringLiteral("(%1)").arg(all);
            }
        }
        list->item(row)->setText(text);
        list->item(row)->setToolTip(tip);
    }
    // Every call ends with the signal, so listeners refresh the enabled state of commands after
    // each count change.
    emit taskDataChanged();
}

// ---------------------------------------------------------------- view modes

void XDownConvertWidget::setListView(bool list)
{
    // Nothing happens when the mode is already the requested one.
    if (list == isListView())
        return;
    // Type 1 is list mode and 0 is thumbnail mode, matching isListView.
    setTaskViewType(list ? 1 : 0);
    switchTaskView();
}

bool XDownConvertWidget::isListView() const
{
    return taskViewType() == 1;
}

void XDownConvertWidget::applyColumnVisibility()
{
    QTableView* table = form->tableView;
    const bool list = isListView();
    for (int column = 0; column < XTaskModel::ColumnCount; ++column) {
        bool shown;
        // Thumbnail mode shows the thumbnail-view column alone. List mode shows the columns up to
        // FileSizeColumn and the status column, and ProfileColumn is shown only outside the
        // download edition, wherever it lies.
        if (!list)
            shown = column == XTaskModel::ThumbnailViewColumn;
        else if (column == XTaskModel::ProfileColumn)
            shown = !isDownloadEdition();
        else
            shown = column <= XTaskModel::FileSizeColumn || column == XTaskModel::StatusColumn;
        // Each column is set every time, so switching modes leaves nothing from the previous mode
        // visible.
        table->setColumnHidden(column, !shown);
    }
}

void XDownConvertWidget::switchTaskView()
{
    QTableView* table = form->tableView;
    const bool list = isListView();
    // The model is told the mode first, so the layout changes below are made with the mode's data.
    model->setListViewMode(list);
    // The columns and row heights change below, each moving the rows in the
    // window; the editors are opened once, for the final layout.
    m_switchingView = true;

    // List mode gets a grid and a header; thumbnail mode has neither.
    table->setShowGrid(list);
    QHeaderView* header = table->horizontalHeader();
    header->setVisible(list);
    applyColumnVisibility();
    // The list widths are fixed in pixels (status icon 26, profile 120, duration 70, size 90);
    // fitStatusColumn then shares the rest between title and status.
    if (list) {
        header->setSectionResizeMode(XTaskModel::StatusIconColumn, QHeaderView::Fixed);
        header->resizeSection(XTaskModel::StatusIconColumn, 26);
        header->resizeSection(XTaskModel::ProfileColumn, 120);
        header->resizeSection(XTaskModel::DurationColumn, 70);
        header->resizeSection(XTaskModel::FileSizeColumn, 90);
        fitStatusColumn();
    } else {
        header->setSectionResizeMode(XTaskModel::TitleColumn, QHeaderView::Interactive);
        header->setStretchLastSection(true);
        header->resizeSection(XTaskModel::ThumbnailViewColumn, 20);
    }
    // Every row, present and future, takes the height of the view mode.
    table->verticalHeader()->setDefaultSectionSize(list ? kListRowHeight : kThumbnailRowHeight);
    m_switchingView = false;
    openVisibleEditors();
}

// The title takes the free width and is cut (elided) when space runs out;
// the status column is as wide as the longest progress line, so the progress
// is never cut.
// In a narrow window both give way: the status column down to what keeps
// the title readable, the progress line then by whole parts.
void XDownConvertWidget::fitStatusColumn()
{
    QTableView* table = form->tableView;
    QHeaderView* header = table->horizontalHeader();
    // Turns off the last section's stretch, which thumbnail mode sets, so that the title column
    // alone takes the leftover width.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(XTaskModel::TitleColumn, QHeaderView::Stretch);
    // Sums the visible columns other than title and status.
    int others = 0;
    for (int column = 0; column < XTaskModel::ColumnCount; ++column)
        if (column != XTaskModel::TitleColumn && column != XTaskModel::StatusColumn && !table->isColumnHidden(column))
            others += header->sectionSize(column);
    // Room is what is left for the status column once the title keeps MinimumTitleWidth.
    const int room = table->viewport()->width() - others - MinimumTitleWidth;
    const int needed = StatusPresenter::widthOfLongestText(table);
    // Say the viewport is 800 wide, others is 306 and MinimumTitleWidth is 200: room is 294. A
    // needed width of 350 then gives 294, and 250 gives 250. The result never goes below
    // MinimumStatusWidth, even when room is smaller.
    header->resizeSection(XTaskModel::StatusColumn, qMax(MinimumStatusWidth, qMin(needed, room)));
}

QPair<int, int> XDownConvertWidget::editorRows() const
{
    QTableView* table = form->tableView;
    const int rows = proxy->rowCount();
    // The empty range {0, -1} makes the caller's loop run zero times.
    if (rows == 0)
        return { 0, -1 };
    // rowAt answers -1 when no row lies at that height; the top then falls back to row 0.
    const int top = qMax(0, table->rowAt(0));
    // Below the last row rowAt answers -1: the window reaches the end.
    const int height = table->viewport()->height();
    // A viewport of zero height counts as showing only the top row.
    int bottom = height > 0 ? table->rowAt(height - 1) : top;
    if (bottom < 0)
        bottom = rows - 1;
    // With 100 rows and rows 10 to 19 in view, the editors cover rows 8 to 21. The margin is
    // clipped to 0 and rows − 1.
    return { qMax(0, top - kEditorMargin), qMin(rows - 1, bottom + kEditorMargin) };
}

void XDownConvertWidget::openVisibleEditors()
{
    QTableView* table = form->tableView;
    // A hidden table (the browser pane is shown, or the window is not yet)
    // shows no rows; its editors open when it is shown.
    if (m_switchingView || !table->isVisible())
        return;
    // One editor column per mode: the status column in list mode, the thumbnail-view column
    // otherwise.
    const int column = isListView() ? XTaskModel::StatusColumn : XTaskModel::ThumbnailViewColumn;
    const QPair<int, int> rows = editorRows();

    // Editors that left the window (or belong to the other view mode) go back
    // to their delegate, which hands them out again for the rows that come in.
    // An index that became invalid lost its editor with its row.
    QVector<QPersistentModelIndex> open;
    // The first loop keeps editors that are still in range and closes the rest; the second opens
    // the rows in range that have none.
    for (const QPersistentModelIndex& index : qAsConst(m_editorIndexes)) {
        // Drops indexes whose row is gone or whose editor was closed elsewhere, such as by a view
        // reset.
        if (!index.isValid() || !table->isPersistentEditorOpen(index))
            continue;
        if (index.column() == column && index.row() >= rows.first && index.row() <= rows.second)
            open.append(index);
        else
            table->closePersistentEditor(index);
    }
    for (int row = rows.first; row <= rows.second; ++row) {
        const QModelIndex index = proxy->index(row, column);
        // Rows kept by the first loop already have their editor and are not reopened.
        if (table->isPersistentEditorOpen(index))
            continue;
        table->openPersistentEditor(index);
        open.append(index);
    }
    // m_editorIndexes now holds exactly the editors opened through this method.
    m_editorIndexes = open;
}

bool XDownConvertWidget::eventFilter(QObject* watched, QEvent* event)
{
    QTableView* table = form->tableView;
    // Only the table's own resize refits the status column, and only in list mode, which has that
    // column.
    if (watched == table && event->type() == QEvent::Resize && isListView())
        fitStatusColumn();
    // A resize or show of the viewport can bring other rows into the window.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && watched == table->viewport())
        openVisibleEditors();
    // The base class handles every event further, so nothing is swallowed here.
    return QFrame::eventFilter(watched, event);
}

void XDownConvertWidget::on_taskAdded(QModelIndex, int, int)
{
    openVisibleEditors();
    updateTaskListWidget();
}

void XDownConvertWidget::on_taskRemoved(QModelIndex, int, int)
{
    // Rows below the removed ones move up into the window.
    openVisibleEditors();
    updateTaskListWidget();
}

void XDownConvertWidget::on_taskDataChanged(QModelIndex topLeft, QModelIndex)
{
    // A change that does not start at column 0 only raises the signal; counts, filter and order
    // stay as they are.
    if (topLeft.column() != 0) {
        emit taskDataChanged();
        return;
    }
    // A whole-row change (a new status): counts, filter and order may change.
    updateTaskListWidget();
    refreshOrder();
    applyColumnVisibility();
    openVisibleEditors();
}

// Rows move only while the user is not at work in the list: nothing is
// selected and the pointer is elsewhere. Until then the filter is brought up
// to date and the order waits; a header click sorts at any time.
void XDownConvertWidget::refreshOrder()
{
    // Free means nothing is selected and the pointer is away from the list. The proxy then filters
    // and sorts again at once, and any pending timer is stopped.
    if (isOrderFree()) {
        m_resortTimer.stop();
        proxy->invalidate();
        return;
    }
    // While the user works in the list only the filter is updated; rows keep their place.
    proxy->refilter();
    // The status and progress cells follow the status; without a re-sort
    // nothing else repaints them.
    form->tableView->viewport()->update();
    // The timer is started once and stays active until resortWhenFree finds the list free.
    if (!m_resortTimer.isActive())
        m_resortTimer.start();
}

bool XDownConvertWidget::isOrderFree() const
{
    const QTableView* table = form->tableView;
    // The pointer is tested on both the table and its viewport, since the rows are drawn in the
    // viewport.
    return !table->selectionModel()->hasSelection() && !table->underMouse() && !table->viewport()->underMouse();
}

void XDownConvertWidget::resortWhenFree()
{
    // Until the list is free, the timer keeps firing and each tick returns here.
    if (!isOrderFree())
        return;
    m_resortTimer.stop();
    proxy->invalidate();
    openVisibleEditors();
}

void XDownConvertWidget::loadCategoryIcons()
{
    QListWidget* list = form->listWidget;
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setIcon(WfSkin::icon(QLatin1String(kCategories[row].icon)));
}

void XDownConvertWidget::on_skinChanged(WfSkin*)
{
    loadCategoryIcons();
    if (isListView())
        return;
    // List mode needs no more than the new icons. In thumbnail mode the view is reset so the
    // thumbnails are built again with the new skin, and editors are then reopened for the rows in
    // the window.
    form->tableView->reset();
    openVisibleEditors();
}

// ---------------------------------------------------------------- selection

QVector<XTask*> XDownConvertWidget::selectedTasks() const
{
    QVector<XTask*> tasks;
    const QModelIndexList rows = form->tableView->selectionModel()->selectedRows();
    tasks.reserve(rows.size());
    for (const QModelIndex& index : rows) {
        // Selected rows are proxy rows; a row without a task is left out.
        if (XTask* task = proxy->taskAt(index.row()))
            tasks.append(task);
    }
    return tasks;
}

QVector<XTask*> XDownConvertWidget::shownTasks() const
{
    QVector<XTask*> tasks;
    // All rows under the current filter, in the order they are shown.
    const int rows = proxy->rowCount();
    tasks.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        if (XTask* task = proxy->taskAt(row))
            tasks.append(task);
    }
    return tasks;
}

int XDownConvertWidget::selectedCount() const
{
    return form->tableView->selectionModel()->selectedRows().size();
}

bool XDownConvertWidget::canStartSelection() const
{
    for (XTask* task : selectedTasks()) {
        // Finished tasks count here too, unlike in canStartAny; start() then asks whether to
        // restart them.
        if (task->status() == XTask::PAUSED || task->status() == XTask::STOPPED)
            return true;
    }
    return false;
}

bool XDownConvertWidget::canPauseSelection() const
{
    for (XTask* task : selectedTasks()) {
        if (task->isRunning())
            return true;
    }
    return false;
}

bool XDownConvertWidget::canStopSelection() const
{
    for (XTask* task : selectedTasks()) {
        if (task->status() != XTask::STOPPED)
            return true;
    }
    return false;
}

bool XDownConvertWidget::canStartAny() const
{
    for (XTask* task : shownTasks()) {
        // Only unfinished tasks (result not positive) count, so a list of finished, stopped tasks
        // disables Start All.
        if (task->result() <= 0 && (task->status() == XTask::STOPPED || task->status() == XTask::PAUSED))
            return true;
    }
    return false;
}

bool XDownConvertWidget::canPauseAny() const
{
    for (XTask* task : shownTasks()) {
        if (task->isRunning())
            return true;
    }
    return false;
}

bool XDownConvertWidget::canStopAny() const
{
    for (XTask* task : shownTasks()) {
        if (task->status() != XTask::STOPPED)
            return true;
    }
    return false;
}

bool XDownConvertWidget::hasTasks() const
{
    return proxy->rowCount() > 0;
}

bool XDownConvertWidget::hasFinishedTasks() const
{
    // The two filters are combined with | to count downloaded and converted tasks together.
    return proxy->countByFilter(XFilterProxyModel::Downloaded | XFilterProxyModel::Converted) > 0;
}

bool XDownConvertWidget::isSingleFinishedSelected() const
{
    const QVector<XTask*> tasks = selectedTasks();
    // A positive result counts as finished here, as in playFile and start.
    return tasks.size() == 1 && tasks.first()->result() > 0;
}

bool XDownConvertWidget::isSingleStoppedSelected() const
{
    const QVector<XTask*> tasks = selectedTasks();
    return tasks.size() == 1 && tasks.first()->status() == XTask::STOPPED;
}

int XDownConvertWidget::selectedConvertCount() const
{
    int count = 0;
    for (XTask* task : selectedTasks()) {
        // Type 1 is what createConvertTask creates; type 0 is a download.
        if (task->type() == 1)
            ++count;
    }
    return count;
}

QStringList XDownConvertWidget::selectedSavePaths() const
{
    QStringList paths;
    for (XTask* task : selectedTasks())
        paths << task->savePath();
    return paths;
}

QStringList XDownConvertWidget::selectedProfileIds() const
{
    QStringList ids;
    for (XTask* task : selectedTasks())
        ids << task->profileId();
    return ids;
}

void XDownConvertWidget::setSavePathOfSelected(const QString& path)
{
    for (XTask* task : selectedTasks())
        task->setSavePath(path);
}

void XDownConvertWidget::setProfileOfSelected(const QString& profileId)
{
    for (XTask* task : selectedTasks()) {
        // A download always takes the profile; an empty one clears its temporary path. A convert
        // task keeps its profile when the new one is empty.
        if (task->type() == 0) {
            task->setProfileId(profileId);
            // The non-empty path mirrors createDownloadTask: a profiled download first writes into
            // the temporary folder.
            task->setTempSavePath(profileId.isEmpty() ? QString() : XPref_General::instance()->tempPath());
        } else if (!profileId.isEmpty()) {
            task->setProfileId(profileId);
        }
    }
}

bool XDownConvertWidget::allSelectedStoppedUnfinished() const
{
    // An empty selection answers true, because no task fails the test.
    for (XTask* task : selectedTasks()) {
        if (task->status() != XTask::STOPPED || task->result() > 0)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- creating tasks

bool XDownConvertWidget::powerCheckPassed()
{
    // Power mode 1 opens the settings and refuses the work. Otherwise the keep-awake reference is
    // taken only when its count is 0, so it stays at 1, which is the value on_tasksFinished and
    // on_tasksTerminated release.
    if (WfPowerOptionWidget::alertUserMode(this) == 1) {
        showPowerSettings();
        return false;
    }
    // Running tasks keep the computer awake until the scheduler reports
    // the end of all work.
    if (WfPowerState::ref_StopPowerSleep() == 0)
        WfPowerState::addRef_StopPowerSleep();
    return true;
}

void XDownConvertWidget::notifyNewTasks(int count, bool convert)
{
    // The notifier takes over every notice, including zero counts and the tip preference.
    if (m_notifier) {
        m_notifier(count, convert);
        return;
    }
    // With no new task, or the tip window turned off in the preferences, nothing is shown.
    if (count < 1 || !XPref_General::instance()->showTipWindow())
        return;
    const QString text = convert ? tr("Newly added %1 converting task(s).") : tr("Newly added %1 downloading task(s).");
    WfPopWidget::showText(QString(), text.arg(count), false, Qt::AlignCenter);
}

// Takes the inputs A (new, autoStart), B (known, finished) and C (known, running). A is created
// and started, B is offered for a restart, C is only shown, and the count is 1.
void XDownConvertWidget::createDownloadTask(QVector<TaskInput> inputs)
{
    QVector<XTask*> toStart;
    QVector<XTask*> duplicates;
    QVector<XTask*> shown;
    int count = 0;
    for (const TaskInput& input : inputs) {
        // An address that already has a task creates nothing new; that task is shown and selected
        // instead.
        if (XTask* existing = model->findTaskByUrl(input.url)) {
            // Only finished tasks are offered for a restart; each task appears once, even when its
            // address comes twice.
            if (existing->result() > 0 && !duplicates.contains(existing))
                duplicates.append(existing);
            if (!shown.contains(existing))
                shown.append(existing);
            continue;
        }
        // A null answer from createTask skips the input and leaves it uncounted.
        XTask* task = proxy->createTask(input, 0);
        if (!task)
            continue;
        shown.append(task);
        ++count;
        task->setProfileId(input.profileId);
        if (!input.profileId.isEmpty())
            task->setTempSavePath(XPref_General::instance()->tempPath());
        task->setSavePath(input.savePath);
        if (input.autoStart)
            toStart.append(task);
    }

    // The power check runs only when something is to start; when it refuses, the new tasks stay,
    // unstarted, and are still shown.
    if ((!toStart.isEmpty() || !duplicates.isEmpty()) && powerCheckPassed()) {
        XTaskContrl* scheduler = XTaskContrl::instance();
        for (XTask* task : qAsConst(toStart))
            scheduler->startTask(task, false);
        // Every answer other than No restarts the finished duplicates with restart true.
        if (!duplicates.isEmpty()
            && question(tr("This downloading task already exists. Do you want to download it again?"))
                   != QMessageBox::No) {
            for (XTask* task : qAsConst(duplicates))
                scheduler->startTask(task, true);
        }
    }
    showTasks(shown);
    notifyNewTasks(count, false);
}

void XDownConvertWidget::createConvertTask(QVector<TaskInput> inputs)
{
    QVector<XTask*> toStart;
    QVector<XTask*> shown;
    int count = 0;
    for (const TaskInput& input : inputs) {
        // No duplicate check here: the same file can be queued for conversion more than once.
        XTask* task = proxy->createTask(input, 1);
        if (!task)
            continue;
        ++count;
        // The title is the file name up to its last dot: "/v/clip.part1.mp4" becomes "clip.part1".
        task->setTitle(QFileInfo(input.url).completeBaseName());
        task->setProfileId(input.profileId);
        task->setSavePath(input.savePath);
        if (input.autoStart)
            toStart.append(task);
        shown.append(task);
    }
    if (!toStart.isEmpty() && powerCheckPassed()) {
        XTaskContrl* scheduler = XTaskContrl::instance();
        for (XTask* task : qAsConst(toStart))
            scheduler->startTask(task, false);
    }
    showTasks(shown);
    notifyNewTasks(count, true);
}

// New (or found again) tasks are shown: the list comes to the front in a
// category that holds them, with them selected. A task handed over from the
// mini browser leaves the user browsing; the notice announces it.
void XDownConvertWidget::showTasks(const QVector<XTask*>& tasks)
{
    // Set by createFromMiniBrowser while the browser pane is current, so that adding a task does
    // not switch panes.
    if (tasks.isEmpty() || m_keepBrowsing)
        return;
    // Tasks destroyed meanwhile turn into null pointers and are skipped.
    QVector<QPointer<XTask>> live(tasks.begin(), tasks.end());
    const auto isShown = [this](XTask* task) {
        return proxy->mapFromSource(model->index(model->rowOfTask(task), 0)).isValid();
    };
    // The browser pane, or a category hiding any of the tasks, switches to All (row 1).
    bool allShown = currentCategory() != 0;
    for (const QPointer<XTask>& task : qAsConst(live))
        allShown = allShown && (!task || isShown(task));
    // Switching categories refilters, so the rows are mapped only after this.
    if (!allShown)
        setCurrentCategory(1);

    QTableView* table = form->tableView;
    QItemSelection selection;
    for (const QPointer<XTask>& task : qAsConst(live)) {
        if (!task)
            continue;
        const QModelIndex index = proxy->mapFromSource(model->index(model->rowOfTask(task), 0));
        if (index.isValid())
            selection.select(index, index);
    }
    if (selection.isEmpty())
        return;
    // Replaces the selection with the new rows; the first becomes current and is scrolled into
    // view.
    table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->selectionModel()->setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
    table->scrollTo(selection.first().topLeft());
}

void XDownConvertWidget::on_downloadFromMiniBrowser(QString url)
{
    // Only addresses that pass either address test become tasks; others are dropped silently.
    if (!isVideoPageUrl(url) && !AnySiteCapture::acceptsAddress(url))
        return;
    const int state = XUrlCapture::instance()->loginState();
    // Any negative log-in state except -1997 shows the log-in tip instead of creating the task.
    if (state < 0 && state != -1997) {
        showTipForloginWeb();
        return;
    }
    createFromMiniBrowser(url);
}

void XDownConvertWidget::on_downloadCapturedFromMiniBrowser(QString url)
{
    createFromMiniBrowser(url);
}

void XDownConvertWidget::createFromMiniBrowser(const QString& url)
{
    // True only while the browser pane is current, so the user keeps browsing.
    m_keepBrowsing = currentCategory() == 0;
    createDownloadTask({ TaskInput(url) });
    // Reset at once, so that tasks added later from other places are shown as usual.
    m_keepBrowsing = false;
}

// ---------------------------------------------------------------- commands

int XDownConvertWidget::question(const QString& text)
{
    // No is the default button, so pressing Enter declines.
    return WfMessageBox::question(messageText(text), WfPref::instance()->product_name(),
                                  QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No);
}

void XDownConvertWidget::start()
{
    const QVector<XTask*> tasks = selectedTasks();
    if (tasks.isEmpty())
        return;
    bool restart = false;
    // The restart question is asked only when a selected task is finished; the answer applies to
    // every selected task.
    const bool anyFinished = std::any_of(tasks.begin(), tasks.end(), [](XTask* t) { return t->result() > 0; });
    if (anyFinished) {
        const QString text = tasks.size() < 2 ? tr("The task has been completed. Do you want to restart it?")
                                              : tr("Some tasks have been completed. Do you want to start again?");
        // No still starts the selection, with restart false.
        restart = question(text) == QMessageBox::Yes;
    }
    // The power check comes after the question, so a refused check starts nothing.
    if (!powerCheckPassed())
        return;
    // A start may finish or remove other tasks; only live ones are started.
    QVector<QPointer<XTask>> live(tasks.begin(), tasks.end());
    for (const QPointer<XTask>& task : qAsConst(live)) {
        if (task)
            XTaskContrl::instance()->startTask(task, restart);
    }
}

void XDownConvertWidget::stop()
{
    const QVector<XTask*> tasks = selectedTasks();
    if (tasks.isEmpty())
        return;
    // Stopping needs a Yes; pausing below asks nothing.
    if (question(tr("Are you sure you want to stop the selected task(s)?")) != QMessageBox::Yes)
        return;
    QVector<QPointer<XTask>> live(tasks.begin(), tasks.end());
    for (const QPointer<XTask>& task : qAsConst(live)) {
        if (task)
            XTaskContrl::instance()->stopTask(task);
    }
}

void XDownConvertWidget::pause()
{
    for (XTask* task : selectedTasks())
        XTaskContrl::instance()->pauseTask(task);
}

void XDownConvertWidget::resumeTasks()
{
    // Read again when the delayed call fires, so tasks removed in that second are not resumed.
    const QVector<XTask*> tasks = model->registry()->tasksToResume();
    if (tasks.isEmpty() || !powerCheckPassed())
        return;
    XTaskContrl::instance()->resumeTasks(tasks);
}

void XDownConvertWidget::startAll()
{
    if (!powerCheckPassed())
        return;
    XTaskContrl::instance()->startAllTasks();
}

void XDownConvertWidget::stopAll()
{
    // Nothing stops unless the answer is Yes.
    if (question(tr("Are you sure you want to stop all tasks?")) == QMessageBox::Yes)
        XTaskContrl::instance()->stopAllTasks();
}

void XDownConvertWidget::pauseAll()
{
    XTaskContrl::instance()->pauseAllTasks();
}

void XDownConvertWidget::delSelectedTask()
{
    const QVector<XTask*> tasks = selectedTasks();
    if (tasks.isEmpty())
        return;
    if (question(tr("Are you sure you want to delete the selected task(s)?")) != QMessageBox::Yes)
        return;
    QVector<QPointer<XTask>> live(tasks.begin(), tasks.end());
    XTaskContrl* scheduler = XTaskContrl::instance();
    // Removes the tasks from the last selected to the first.
    for (int i = live.size() - 1; i >= 0; --i) {
        XTask* task = live.at(i);
        if (!task)
            continue;
        // A running or waiting task is stopped through the scheduler first,
        // so that the scheduler lets go of it and serves its queue before the
        // object is destroyed.
        if (task->status() != XTask::STOPPED)
            scheduler->stopTask(task);
        // Checked again because the stop may have destroyed the task.
        if (live.at(i))
            proxy->removeTask(task);
    }
}

void XDownConvertWidget::removeFinished()
{
    if (question(tr("Are you sure you want to clear all the completed tasks?")) == QMessageBox::Yes)
        model->removeFinishedTasks();
}

void XDownConvertWidget::selectAll()
{
    form->tableView->setFocus();
    form->tableView->selectAll();
}

void XDownConvertWidget::rename()
{
    // The dialog runs first; the selection is read after it closes.
    XRenameDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QVector<XTask*> tasks = selectedTasks();
    // The name is applied only when exactly one task is selected.
    if (tasks.size() == 1)
        tasks.first()->setTitle(dialog.newName());
}

void XDownConvertWidget::showProperty()
{
    const QModelIndexList rows = form->tableView->selectionModel()->selectedRows();
    if (rows.size() != 1)
        return;
    XTask* task = proxy->taskAt(rows.first().row());
    if (!task)
        return;
    // The page address shown is the URL column's display text for that row.
    const QString pageAddress = proxy->index(rows.first().row(), XTaskModel::UrlColumn).data().toString();
    auto* dialog = new XMediaInfo(this, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    dialog->setObjectName(QStringLiteral("mediaInfo"));
    // The dialog deletes itself once closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QString status = task->statusText();
    // A failed task's status gets its reason appended after " - ".
    if (task->result() < 0 && !task->failReasonText().isEmpty())
        status += QStringLiteral(" - ") + task->failReasonText();
    dialog->setStatusText(status);
    dialog->exec(task->fileName(), pageAddress);
}

void XDownConvertWidget::playFile()
{
    const QVector<XTask*> tasks = selectedTasks();
    // Only a single finished task with a file is played.
    if (tasks.size() != 1 || tasks.first()->result() <= 0)
        return;
    // The outcome arrives later through played, which calls playEnded.
    m_player->play(tasks.first()->fileName());
}

void XDownConvertWidget::playEnded(const QString& fileName, PlayerOpener::Outcome outcome)
{
    // Every outcome other than Opened leads to an alert with the player's text.
    if (outcome != PlayerOpener::Opened)
        alert(PlayerOpener::problemText(fileName, outcome));
}

void XDownConvertWidget::alert(const QString& text)
{
    WfMessageBox::alert(messageText(text), WfPref::instance()->product_name(), this, true);
}

void XDownConvertWidget::togglePause()
{
    // If any selected task runs, all selected tasks are paused; otherwise the paused or stopped
    // unfinished ones are started.
    if (canPauseSelection())
        pause();
    else
        startSelected([](const XTask* t) {
            return t->result() <= 0 && (t->status() == XTask::PAUSED || t->status() == XTask::STOPPED);
        });
}

bool XDownConvertWidget::canRetrySelection() const
{
    const QVector<XTask*> tasks = selectedTasks();
    return std::any_of(tasks.begin(), tasks.end(), isFailed);
}

void XDownConvertWidget::retry()
{
    startSelected(isFailed);
}

bool XDownConvertWidget::isFailed(const XTask* task)
{
    // Failed means a negative result on a stopped task; finished tasks have a positive result.
    return task->result() < 0 && task->status() == XTask::STOPPED;
}

void XDownConvertWidget::startSelected(const std::function<bool(const XTask*)>& which)
{
    QVector<QPointer<XTask>> chosen;
    for (XTask* task : selectedTasks()) {
        if (which(task))
            chosen.append(task);
    }
    // Nothing chosen means no power check and so no keep-awake reference.
    if (chosen.isEmpty() || !powerCheckPassed())
        return;
    // A start may finish or remove other tasks; only live ones are started.
    for (const QPointer<XTask>& task : qAsConst(chosen)) {
        if (task)
            XTaskContrl::instance()->startTask(task, false);
    }
}

XTask* XDownConvertWidget::selectedSourceTask() const
{
    const QVector<XTask*> tasks = selectedTasks();
    if (tasks.size() != 1)
        return nullptr;
    XTask* task = tasks.first();
    // A convert task points to its download through associateId; if that task is gone, the convert
    // task itself is used.
    if (task->type() == 1) {
        if (XTask* partner = model->findTaskById(task->associateId()))
            return partner;
    }
    return task;
}

QString XDownConvertWidget::selectedSourceAddress() const
{
    const XTask* task = selectedSourceTask();
    if (!task)
        return QString();
    // The source URL is preferred, and the task URL is used when it is empty.
    const QString address = task->srcUrl().isEmpty() ? task->url() : task->srcUrl();
    const QUrl url(address);
    return url.isLocalFile() ? url.toLocalFile() : address;
}

QString XDownConvertWidget::selectedFolder() const
{
    const QVector<XTask*> tasks = selectedTasks();
    if (tasks.size() != 1)
        return QString();
    const XTask* task = tasks.first();
    // A finished task opens the folder holding its file; any other task opens its save path.
    if (task->result() > 0 && !task->fileName().isEmpty())
        return QFileInfo(task->fileName()).absolutePath();
    return QDir::fromNativeSeparators(task->savePath());
}

void XDownConvertWidget::openFolder()
{
    const QString folder = selectedFolder();
    if (folder.isEmpty())
        return;
    // A missing folder gets its own message, separate from the case where no program can open it.
    if (!QFileInfo(folder).isDir()) {
        alert(tr("The folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    // The folder path is turned into a file URL for the desktop.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        alert(tr("No program to show the folder \"%1\" is available.").arg(QDir::toNativeSeparators(folder)));
}

void XDownConvertWidget::copyAddress()
{
    const QString address = selectedSourceAddress();
    if (!address.isEmpty())
        QApplication::clipboard()->setText(address);
}

void XDownConvertWidget::openUrl(QModelIndex index)
{
    // Only a click on the title opens the page; other cells only select.
    if (index.column() != XTaskModel::TitleColumn)
        return;
    XTask* task = proxy->taskAt(index.row());
    if (!task)
        return;
    // As in selectedSourceTask, a convert task opens its download's page when that task exists.
    if (task->type() == 1) {
        if (XTask* partner = model->findTaskById(task->associateId()))
            task = partner;
    }
    // fromUserInput below also accepts an address without a scheme.
    const QString address = task->srcUrl().isEmpty() ? task->url() : task->srcUrl();
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

// ---------------------------------------------------------------- end of work, log-in, power

void XDownConvertWidget::on_tasksFinished()
{
    // Work started since the report keeps the computer awake and runs on.
    const XTaskContrl* scheduler = XTaskContrl::instance();
    // The report is queued, so the counts are read when it arrives; work started in the meantime
    // cancels the power action.
    if (scheduler->downloadingNum() > 0 || scheduler->convertingNum() > 0)
        return;
    // Releases only a count of 1, which powerCheckPassed never raises above.
    if (WfPowerState::ref_StopPowerSleep() == 1)
        WfPowerState::releaseRef_StopPowerSleep();
    // The option names are the frame's finish actions; any other value ends here without a power
    // action.
    const QString option = taskFinishOption();
    int state = -1;
    if (option == QLatin1String("actionFinishQuit"))
        state = WfPowerState::Quit;
    else if (option == QLatin1String("actionFinishStandby"))
        state = WfPowerState::StandBy;
    else if (option == QLatin1String("actionFinishSleep"))
        state = WfPowerState::Hibernate;
    else if (option == QLatin1String("actionFinishShutdown"))
        state = WfPowerState::PowerOff;
    if (state < 0)
        return;
    // The task files are written now: the power action may end the process.
    model->registry()->save();
    // Runs modally until the user or the countdown decides.
    WfPowerState power(state, this);
    power.exec();
}

void XDownConvertWidget::on_tasksTerminated()
{
    // Termination only releases the keep-awake reference; no power action follows.
    if (WfPowerState::ref_StopPowerSleep() == 1)
        WfPowerState::releaseRef_StopPowerSleep();
}

void XDownConvertWidget::on_loginWeb(int)
{
    // The flag is static, so every instance shares it and the tip comes at most once per process.
    if (!s_loginTipPending)
        return;
    s_loginTipPending = false;
    // Deferred, so the question is not asked inside the capture's signal.
    QTimer::singleShot(0, this, &XDownConvertWidget::showTipForloginWeb);
}

void XDownConvertWidget::showTipForloginWeb()
{
    const int state = XUrlCapture::instance()->loginState();
    QString text;
    // Only states -1995 and -1998 have a tip text; every other state returns without asking.
    if (state == -1995)
        text = tr("The website login information must be set in order to process the downloading tasks.");
    else if (state == -1998)
        text = tr("Login failed. Please reset the login information.");
    else
        return;
    text += QLatin1String("\r\n") + tr("Do you want to set it now?");
    if (question(text) != QMessageBox::Yes)
        return;
    // Settings tab 3 is chosen before the settings action is triggered.
    if (QAction* setting = frameAction(QStringLiteral("actionSetting"))) {
        setSettingTabIndex(3);
        setting->trigger();
    }
}

bool XDownConvertWidget::loginTipShown()
{
    const int state = XUrlCapture::instance()->loginState();
    // Returns false for a non-negative state or -1997, and true for any other state, after the tip
    // logic has run.
    if (state >= 0 || state == -1997)
        return false;
    showTipForloginWeb();
    return true;
}

void XDownConvertWidget::showPowerSettings()
{
    if (QAction* setting = frameAction(QStringLiteral("actionSetting"))) {
        // The power settings sit on tab 4 in that edition and on tab 3 otherwise.
        setSettingTabIndex(isNicoEdition() ? 4 : 3);
        setting->trigger();
    }
}

// ---------------------------------------------------------------- events

void XDownConvertWidget::keyReleaseEvent(QKeyEvent* event)
{
    // In the main window the Remove command carries the Delete key itself.
    const QAction* remove = frameAction(QStringLiteral("actionDelete"));
    // When the frame's Delete action already has the Delete key, deleting is left to it, so that
    // one key press does not ask twice.
    const bool keyIsShortcut = remove && remove->shortcut() == QKeySequence(Qt::Key_Delete);
    // Acts on key release and only when something is selected.
    if (event->key() == Qt::Key_Delete && !keyIsShortcut && selectedCount() > 0)
        delSelectedTask();
    QWidget::keyReleaseEvent(event);
}

void XDownConvertWidget::changeEvent(QEvent* event)
{
    // The base class handles the event first.
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The translated labels differ in length, so the status column is refit in list mode.
        updateTaskListWidget();
        if (isListView())
            fitStatusColumn();
    }
}
