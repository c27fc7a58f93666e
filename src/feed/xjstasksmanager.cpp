/*
 * Implements the page bridge as a lazily created singleton. It reads task state through
 * registry(), forwards the task model's signals unchanged, and keeps the page's address list and
 * paging position. Every download request ends as a createTask emission. Download All goes through
 * a self-connected signal: downloadAll emits notifyDownloadAll, and doDownloadAll answers it by
 * emitting createTask with the stored addresses.
 */
#include "xjstasksmanager.h"

#include "feedlogging.h"
#include "taskregistry.h"
#include "xdownloadtask.h"
#include "xtaskmodel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace {

// Texts of the page's list: views, loading, failure, download button, and
// the two "nothing found" lines.
const char* const ContentTitles[] = {
    QT_TRANSLATE_NOOP("web_feed_contentPage", "Views"),
    QT_TRANSLATE_NOOP("web_feed_contentPage", "Loading...."),
    QT_TRANSLATE_NOOP("web_feed_contentPage", "Failed to get video data"),
    QT_TRANSLATE_NOOP("web_feed_contentPage", "Download"),
    QT_TRANSLATE_NOOP("web_feed_contentPage", "No eligible videos found for"),
    QT_TRANSLATE_NOOP("web_feed_contentPage", "No eligible videos found"),
};
// Counted from the array, so trString's bounds check follows any entry that is added or removed.
const int ContentTitleCount = int(sizeof(ContentTitles) / sizeof(ContentTitles[0]));

// Error codes up to this one belong to conversions, above it to downloads.
const int LastConversionError = 1000;

// Null until instance() first runs, and null again once that object is destroyed.
XJsTasksManager* s_instance = nullptr;

} // namespace

// The parent is used only on the first call; later calls ignore it and return the same object.
XJsTasksManager* XJsTasksManager::instance(QObject* parent)
{
    if (!s_instance)
        s_instance = new XJsTasksManager(parent);
    return s_instance;
}

XJsTasksManager::XJsTasksManager(QObject* parent)
    : QObject(parent)
{
    // Connected once, in the constructor, so each downloadAll call from the page leads to one
    // createTask.
    connect(this, &XJsTasksManager::notifyDownloadAll, this, &XJsTasksManager::doDownloadAll);
}

XJsTasksManager::~XJsTasksManager()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void XJsTasksManager::setTaskModel(XTaskModel* model)
{
    // Drops every connection from the previous model to this object before switching, so the old
    // model's changes no longer reach the page. Passing null leaves no model connected, and
    // registry() falls back to the program's registry.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (!model)
        return;
    connect(model, &XTaskModel::statusChanged, this, &XJsTasksManager::dataChanged);
    connect(model, &XTaskModel::removeItem, this, &XJsTasksManager::removeItem);
    connect(model, &XTaskModel::appendItem, this, &XJsTasksManager::appendItem);
}

TaskRegistry* XJsTasksManager::registry() const
{
    // m_model is a QPointer, so a destroyed model reads as null here and lookups go to
    // TaskRegistry::instance().
    return m_model ? m_model->registry() : TaskRegistry::instance();
}

QString XJsTasksManager::find(QString condition)
{
    // The address is matched against download tasks only; an address without a task gives an empty
    // identifier.
    const XDownloadTask* task = registry()->findByUrl(condition);
    return task ? task->id() : QString();
}

void XJsTasksManager::createTasks(QStringList tasks)
{
    emit createTask(tasks);
}

void XJsTasksManager::setFeedHrefList(QStringList hrefs, QStringList durations, QStringList thumbnails,
                                      QStringList titles)
{
    Q_UNUSED(durations)
    Q_UNUSED(thumbnails)
    Q_UNUSED(titles)
    this->hrefs = hrefs;
    // Only the addresses are kept. Their count goes out with the signal, e.g. three addresses emit
    // feedListReset(3).
    emit feedListReset(this->hrefs.size());
}

void XJsTasksManager::downloadAll()
{
    emit notifyDownloadAll();
}

void XJsTasksManager::openUrl(QString url)
{
    // StrictMode makes a malformed address invalid instead of repairing it. The scheme is compared
    // in lower case, so HTTPS passes, while file: or an address without a host is only logged.
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qCWarning(lcFeed) << "openUrl refused:" << url;
        return;
    }
    QDesktopServices::openUrl(address);
}

void XJsTasksManager::selectFeed(QString href)
{
    // The identifier is empty when no task exists for href, so receivers always get the address
    // and, when there is one, the task.
    emit feedSelected(find(href), href);
}

void XJsTasksManager::selectOneFromBrowser(QString taskId)
{
    Q_UNUSED(taskId)
}

void XJsTasksManager::setFeedStartIndex(int index)
{
    // Stored as given, with no range check; it holds 1 until the page sets it.
    startIndex = index;
}

int XJsTasksManager::getFeedStartIndex()
{
    return startIndex;
}

QString XJsTasksManager::trString(QString key, int index)
{
    if (key == QLatin1String("feedContentTitle")) {
        // An out-of-range index gives an empty text, e.g. index 6 with six titles.
        if (index < 0 || index >= ContentTitleCount)
            return QString();
        return QCoreApplication::translate("web_feed_contentPage", ContentTitles[index]);
    }
    if (key == QLatin1String("errorDesc")) {
        qCDebug(lcFeed) << "error code=" << index;
        // Example: code 1000 reads as a conversion failure, and 1001 as a download failure.
        return index <= LastConversionError
                   ? QCoreApplication::translate("web_Page", "Failed to convert")
                   : QCoreApplication::translate("web_Page", "Failed to download");
    }
    // Any other key gives an empty text.
    return QString();
}

void XJsTasksManager::doDownloadAll()
{
    // Sends the whole list last given to setFeedHrefList; it is empty if the page never sent one.
    emit createTask(hrefs);
}
