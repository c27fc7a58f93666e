/*
 * Presents the tasks held by a TaskRegistry as a flat table model, one row per task in registry
 * order, with extra roles that the views read. The registry owns the tasks; the model connects to
 * each task's dataChanged and turns it into a view refresh of the affected cells, plus
 * statusChanged and taskEnded signals for other listeners. createTask and removeRows wrap registry
 * inserts and takes in the model's begin/end notifications, and removal stops and deletes a task
 * only after its row is gone. The scheduler walks these rows through taskAt and rowCount and asks
 * findTaskById for a pair's partner.
 */
#include "xtaskmodel.h"

#include "sitecatalogue.h"
#include "taskregistry.h"
#include "taskprogress.h"
#include "taskslog.h"
#include "wfskin.h"
#include "xdownloadtask.h"
#include "xprofilemodel.h"

#include <QBrush>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QSize>

#include <memory>

namespace {

// The bits that filterCategory gives a visible finished download (8) and a visible finished
// conversion (16).
constexpr int FinishedCategories = 8 | 16;

// The path of a skin image; empty when the skin has no such image.
QString skinImagePath(const QString& name)
{
    const QFileInfo info = WfSkin::fileInfo(name);
    // An empty result lets callers fall back, as thumbnailPath and loadIcons do.
    return info.exists() ? info.absoluteFilePath() : QString();
}

QString profileShortName(const QString& profileId)
{
    return XProfileModel::instance()->shortNameOf(profileId);
}

} // namespace

XTaskModel::XTaskModel(QObject* parent)
    : XTaskModel(TaskRegistry::instance(), parent)
{
}

// Every task already in the registry is connected here; tasks added later are connected by
// createTask.
XTaskModel::XTaskModel(TaskRegistry* registry, QObject* parent)
    : QAbstractItemModel(parent)
    , m_registry(registry)
{
    for (int row = 0; row < m_registry->count(); ++row)
        connectTask(m_registry->taskAt(row));
}

XTaskModel::~XTaskModel()
{
    // The registry's contents are saved whenever the model is destroyed.
    m_registry->save();
}

XTask* XTaskModel::createTask(const QString& url, int type)
{
    std::unique_ptr<XTask> task = TaskRegistry::newTask(url, type);
    // A null task or an id the registry already holds gives null, and nothing is inserted or
    // announced.
    if (!task || m_registry->findById(task->id()))
        return nullptr;
    XTask* created = task.get();
    // The row is asked for before the insert so that beginInsertRows names the row the task will
    // then occupy.
    const int row = m_registry->rowForNew(created);
    beginInsertRows(QModelIndex(), row, row);
    m_registry->insert(std::move(task));
    connectTask(created);
    // Only downloads are announced with appendItem; a conversion is never announced here.
    if (type == 0)
        emit appendItem(0, created->id());
    endInsertRows();
    return created;
}

void XTaskModel::removeTask(XTask* task)
{
    // An unknown task gives row -1 and is ignored.
    const int row = rowOfTask(task);
    if (row != -1)
        removeRows(row, 1);
}

void XTaskModel::removeFinishedTasks()
{
    int row = 0;
    // The row advances only when nothing was removed, because a removal moves the next task into
    // the same row; for categories 8, 2, 16 rows 0 and then 1 go and the download with category 2
    // stays. Hidden tasks have category 1 and are never removed here.
    while (row < rowCount()) {
        if (filterCategory(taskAt(row)) & FinishedCategories)
            removeRows(row, 1);
        else
            ++row;
    }
}

XTask* XTaskModel::taskAt(int row) const
{
    return m_registry->taskAt(row);
}

int XTaskModel::rowOfTask(XTask* task) const
{
    return m_registry->rowOf(task);
}

XTask* XTaskModel::findTaskById(const QString& id) const
{
    return m_registry->findById(id);
}

XTask* XTaskModel::findTaskByUrl(const QString& url) const
{
    return m_registry->findByUrl(url);
}

int XTaskModel::countByFilter(int mask) const
{
    int n = 0;
    for (int row = 0; row < rowCount(); ++row) {
        XTask* task = taskAt(row);
        // Hidden tasks are never counted, whatever the mask.
        if (task->visible() && (filterCategory(task) & mask))
            ++n;
    }
    return n;
}

int XTaskModel::countRunningByFilter(int mask) const
{
    int n = 0;
    for (int row = 0; row < rowCount(); ++row) {
        XTask* task = taskAt(row);
        if (task->visible() && task->isRunning() && (filterCategory(task) & mask))
            ++n;
    }
    return n;
}

// Categories are single bits: 1 hidden, 2 unfinished download, 4 unfinished conversion, 8 finished
// download, 16 finished conversion. Unfinished includes stopped and failed (result below 1). A
// null task or an unknown type gives 30, so it matches every mask except the hidden bit.
int XTaskModel::filterCategory(XTask* task)
{
    if (!task)
        return 30;
    if (!task->visible())
        return 1;
    switch (task->type()) {
    case 0:
        return task->result() < 1 ? 2 : 8;
    case 1:
        return task->result() < 1 ? 4 : 16;
    default:
        return 30;
    }
}

void XTaskModel::setListViewMode(bool on)
{
    // Only narrows which columns taskDataChanged refreshes; nothing is refreshed on the switch
    // itself.
    m_listViewMode = on;
}

void XTaskModel::refreshRunningRows()
{
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        const XTask* task = taskAt(row);
        // Running rows are refreshed from StatusColumn to ThumbnailViewColumn, so their progress
        // can be redrawn without any task change.
        if (task && task->visible() && task->isRunning())
            emit dataChanged(index(row, StatusColumn), index(row, ThumbnailViewColumn));
    }
}

QString XTaskModel::statusText(const XTask* task)
{
    return task ? task->statusText() : QString();
}

QString XTaskModel::statusToolTip(const XTask* task)
{
    if (!task)
        return QString();
    QString text = task->statusText();
    const QString reason = task->failReasonText();
    // The failure reason is added only for a negative result; a stopped or finished task shows its
    // status text alone.
    if (!reason.isEmpty() && task->result() < 0)
        text += QLatin1Char('\n') + reason;
    return plainToolTip(text);
}

int XTaskModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: rows have no children.
    return parent.isValid() ? 0 : m_registry->count();
}

int XTaskModel::columnCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent)
    return ColumnCount;
}

QModelIndex XTaskModel::index(int row, int column, const QModelIndex& parent) const
{
    // Out-of-range rows or columns and any valid parent give an invalid index.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex XTaskModel::parent(const QModelIndex& child) const
{
    Q_UNUSED(child)
    return QModelIndex();
}

QVariant XTaskModel::data(const QModelIndex& index, int role) const
{
    // Roles beyond LastRole get no data at all.
    if (!index.isValid() || role > LastRole)
        return QVariant();
    XTask* task = taskAt(index.row());
    if (!task)
        return QVariant();
    const int column = index.column();

    switch (role) {
    case Qt::DisplayRole:
        return displayData(task, column);
    case Qt::DecorationRole:
        if (column == StatusIconColumn)
            return statusIcon(task);
        if (column == TitleColumn)
            return siteIcon(shownUrl(task));
        return QVariant();
    case Qt::ToolTipRole:
        // Titles, addresses and paths come from pages, servers and files:
        // always shown as the plain text they are.
        if (column == StatusIconColumn || column == StatusColumn)
            return statusToolTip(task);
        if (column == ThumbnailViewColumn)
            return QVariant();
        return plainToolTip(displayData(task, column).toString());
    case Qt::FontRole:
        if (column == TitleColumn) {
            QFont font = QGuiApplication::font();
            font.setUnderline(true);
            return font;
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        if (column == DurationColumn || column == FileSizeColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (column == TitleColumn)
            return QBrush(Qt::blue);
        return QVariant();
    case Qt::SizeHintRole:
        return QSize(26, 28);
    case SortRole:
        return sortKey(task, column);
    case TaskKeyRole:
        // The task's address serves as a row key; it identifies the task only while the task
        // exists.
        return qint64(quintptr(task));
    case StatusImageRole:
        return skinImagePath(task->statusIconName());
    case PlayImageRole:
        // Only finished tasks (result 1 or more) get a play image.
        return task->result() >= 1 ? skinImagePath(QStringLiteral("play.png")) : QString();
    case FileNameRole:
        return task->fileName();
    case ProgressTextRole:
        return progressText(task);
    case ProgressValueRole:
        // The bar value is clamped to 0..100, and tasks without a bar give an empty variant rather
        // than a number.
        return TaskProgress::hasBar(task) ? QVariant(qBound(0, task->progress(), 100)) : QVariant();
    default:
        return QVariant();
    }
}

QVariant XTaskModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The size hint is given for every section and orientation before the orientation check.
    if (role == Qt::SizeHintRole)
        return QSize(26, 26);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case StatusIconColumn:
        return QString();
    case TitleColumn:
        return tr("Title");
    case ProfileColumn:
        return tr("Profile");
    case DurationColumn:
        return tr("Duration");
    case FileSizeColumn:
        return tr("File Size");
    case UrlColumn:
        return tr("URL");
    case SavePathColumn:
        return tr("Saving Path");
    case ThumbnailColumn:
        return tr("Thumbnail File");
    case StatusColumn:
        return tr("Status");
    case ThumbnailViewColumn:
        return tr("Thumbnail View");
    default:
        return QVariant();
    }
}

Qt::ItemFlags XTaskModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

// Removes from the last row to the first, one notification per row. A task
// is stopped and deleted only after its row has gone, so whoever reacts to
// that stop, the scheduler above all, sees a consistent list (and a task
// that is still whole).
bool XTaskModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // A valid parent, a negative row, a zero or negative count or a range past the end removes
    // nothing and returns false.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    // Walking backwards keeps the rows still to be removed at their indices.
    for (int r = row + count - 1; r >= row; --r) {
        XTask* task = taskAt(r);
        beginRemoveRows(QModelIndex(), r, r);
        qCDebug(lcTasks).noquote() << QStringLiteral("remove:%1,%2").arg(r).arg(task ? task->id() : QString());
        std::unique_ptr<XTask> removed;
        if (task) {
            // Conversions are announced by their partner's id, the id the feed pages know a pair
            // by; an unpaired conversion sends an empty id.
            const QString signalId = task->type() == 1 ? task->associateId() : task->id();
            // Disconnected first, so the stop below no longer reaches taskDataChanged.
            disconnectTask(task);
            removed = m_registry->take(task);
            emit removeItem(0, signalId);
        }
        endRemoveRows();
        // The stop runs after endRemoveRows, when the task is out of the registry but still alive.
        if (removed && removed->status() != XTask::STOPPED)
            removed->stop();
        // The task is deleted here, at the end of its own iteration.
        removed.reset();
    }
    return true;
}

void XTaskModel::taskDataChanged(XTask* ptask, XTask::DATA_CHANGED changed)
{
    const int row = rowOfTask(ptask);
    // Changes of tasks that are no longer in the registry are dropped.
    if (row < 0)
        return;

    int first = 0;
    // By default the whole row is refreshed; outside list view mode, and for the associate id,
    // temp path and visibility changes, this stays so.
    int last = ColumnCount - 1;
    if (m_listViewMode) {
        switch (changed) {
        case XTask::URL_CHANGED:
            first = last = UrlColumn;
            break;
        case XTask::TITLE_CHANGED:
            first = last = TitleColumn;
            break;
        case XTask::SAVE_PATH_CHANGED:
            first = last = SavePathColumn;
            break;
        case XTask::PROFILE_ID_CHANGED:
            first = last = ProfileColumn;
            break;
        case XTask::FILE_NAME_CHANGED:
            // The file name is not shown as text; the status and thumbnail
            // editors read it (role 36) when their cells are refreshed.
            first = StatusColumn;
            last = ThumbnailViewColumn;
            break;
        case XTask::FILE_SIZE_CHANGED:
            first = last = FileSizeColumn;
            break;
        case XTask::DURATION_CHANGED:
            first = last = DurationColumn;
            break;
        case XTask::THUMB_FILE_NAME_CHANGED:
            first = last = ThumbnailColumn;
            break;
        case XTask::PROGRESS_CHANGED:
        case XTask::RESULT_CHANGED:
            first = ThumbnailColumn;
            last = StatusColumn;
            break;
        case XTask::STATUS_CHANGED:
            first = last = StatusIconColumn;
            break;
        case XTask::ASSOCIATE_ID_CHANGED:
        case XTask::TEMP_SAVE_PATH_CHANGED:
        case XTask::VISIBLE_CHANGED:
            break;
        }
    }

    // A status change reaches the feed pages under the download's id; an unpaired conversion sends
    // nothing.
    if (changed == XTask::STATUS_CHANGED) {
        // The feed pages know a pair by the id of its download.
        if (ptask->type() == 0)
            emit statusChanged(ptask->id(), 1, 1);
        else if (!ptask->associateId().isEmpty())
            emit statusChanged(ptask->associateId(), 1, 1);
    }
    emit dataChanged(index(row, first), index(row, last));
    // Only visible tasks that stopped with a non-zero result, that is finished or failed, raise
    // taskEnded; a user stop with result 0 and the hidden half of a pair do not.
    if (changed == XTask::STATUS_CHANGED && ptask->status() == XTask::STOPPED && ptask->result() != 0
        && ptask->visible())
        emit taskEnded(ptask);
}

void XTaskModel::connectTask(XTask* task)
{
    connect(task, &XTask::dataChanged, this, &XTaskModel::taskDataChanged);
}

void XTaskModel::disconnectTask(XTask* task)
{
    disconnect(task, &XTask::dataChanged, this, &XTaskModel::taskDataChanged);
}

XTask* XTaskModel::partnerOf(const XTask* task) const
{
    const QString id = task->associateId();
    // Null when there is no associate id or the registry no longer holds that task.
    return id.isEmpty() ? nullptr : m_registry->findById(id);
}

QString XTaskModel::displayUrl(const XTask* task) const
{
    // The source address is preferred; the task's own address stands in when it is empty.
    return task->srcUrl().isEmpty() ? task->url() : task->srcUrl();
}

// The address the row shows: a conversion of a pair shows the page of its
// download.
QString XTaskModel::shownUrl(const XTask* task) const
{
    if (task->type() == 1)
        if (const XTask* partner = partnerOf(task))
            return displayUrl(partner);
    return displayUrl(task);
}

QString XTaskModel::thumbnailPath(const XTask* task) const
{
    QString path = task->thumbFileName();
    // A conversion without its own thumbnail borrows its partner's.
    if (path.isEmpty() && task->type() == 1)
        if (const XTask* partner = partnerOf(task))
            path = partner->thumbFileName();
    // A missing or nonexistent file is replaced by the skin's placeholder; without a placeholder
    // the original path, even an empty one, is returned.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        const QString none = skinImagePath(QStringLiteral("thumbnon.png"));
        if (!none.isEmpty())
            path = none;
    }
    return path;
}

// A conversion of a pair that failed still has the finished download: the
// row says so, and the user can start the conversion again.
QString XTaskModel::progressText(const XTask* task) const
{
    QString text = TaskProgress::text(task);
    // Only a stopped conversion with a negative result gets the note, and only when its partner is
    // a finished download with a file name.
    if (task->type() == 1 && task->status() == XTask::STOPPED && task->result() < 0) {
        const XTask* partner = partnerOf(task);
        if (partner && partner->type() == 0 && partner->result() > 0 && !partner->fileName().isEmpty())
            text += TaskProgress::separator()
                + tr("Downloaded: %1").arg(QFileInfo(partner->fileName()).fileName());
    }
    return text;
}

QVariant XTaskModel::displayData(const XTask* task, int column) const
{
    switch (column) {
    case TitleColumn:
        // A task without a title shows its address, the source address when there is one.
        return task->title().isEmpty() ? displayUrl(task) : task->title();
    case ProfileColumn:
        return profileShortName(task->profileId());
    case DurationColumn:
        return formatDuration(task->duration());
    case FileSizeColumn:
        return formatSize(task->fileSize());
    case UrlColumn:
        return shownUrl(task);
    case SavePathColumn:
        return task->savePath();
    case ThumbnailColumn:
        return thumbnailPath(task);
    case StatusColumn:
        // A running task shows its progress number instead of status text.
        if (task->isRunning())
            return task->progress();
        return statusText(task);
    default:
        return QVariant();
    }
}

QVariant XTaskModel::sortKey(const XTask* task, int column) const
{
    switch (column) {
    case TitleColumn:
        return task->title();
    case ProfileColumn:
        return profileShortName(task->profileId());
    case DurationColumn:
        return task->duration();
    case FileSizeColumn:
        return task->fileSize();
    case UrlColumn:
        return displayUrl(task);
    case SavePathColumn:
        return task->savePath();
    case ThumbnailColumn:
        return task->thumbFileName();
    default:
        break;
    }
    // Status columns: finished first when sorted descending, then stopped,
    // failed, paused, converting, downloading, capturing and waiting.
    if (task->status() != XTask::STOPPED)
        return int(task->status());
    if (task->result() < 0)
        return 99;
    return task->result() == 0 ? 100 : 101;
}

QIcon XTaskModel::statusIcon(const XTask* task) const
{
    // Icons are loaded on first use, not when the model is built.
    loadIcons();
    switch (task->status()) {
    case XTask::WAITING:
        return m_waitIcon;
    case XTask::CAPTURING:
    case XTask::DOWNLOADING:
        return m_downloadIcon;
    case XTask::CONVERTING:
        return m_convertIcon;
    case XTask::PAUSED:
        return m_pauseIcon;
    case XTask::STOPPED:
        break;
    }
    if (task->result() == 0)
        return m_stopIcon;
    // A stopped task shows the stop icon for result 0, the done icon for a positive result and the
    // error icon for a negative one.
    return task->result() > 0 ? m_doneIcon : m_errorIcon;
}

void XTaskModel::loadIcons() const
{
    // Loading happens once, and only when the skin has task_stop.png; until then every call
    // retries and the icons stay empty.
    if (m_iconsLoaded || skinImagePath(QStringLiteral("task_stop.png")).isEmpty())
        return;
    m_stopIcon = WfSkin::icon(QStringLiteral("task_stop.png"));
    m_downloadIcon = WfSkin::icon(QStringLiteral("task_download.png"));
    m_pauseIcon = WfSkin::icon(QStringLiteral("task_pause.png"));
    m_convertIcon = WfSkin::icon(QStringLiteral("task_convert.png"));
    m_waitIcon = WfSkin::icon(QStringLiteral("task_wait.png"));
    m_doneIcon = WfSkin::icon(QStringLiteral("task_done.png"));
    m_errorIcon = WfSkin::icon(QStringLiteral("task_error.png"));
    m_iconsLoaded = true;
}
