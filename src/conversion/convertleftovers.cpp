#include "convertleftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <thread>

Q_LOGGING_CATEGORY(lcLeftovers, "tavrio.conversion.leftovers")

namespace {

// A task id: "<seconds>_<counter>_<braced UUID>".
const QString IdPattern = QStringLiteral(
    "[0-9]{1,19}_[0-9]{5,10}_\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}");

// The folders the engine's trial runs write into.
bool isEngineFolderName(const QString& name)
{
    static const QRegularExpression rule(QStringLiteral("\\Avc_test(-[0-9]+)?\\z"));
    return rule.match(name).hasMatch();
}

// The id a link in the program's temporary folder is named after: "<id>"
// or "<id>.<suffix>".
QString linkOwnerId(const QString& name)
{
    static const QRegularExpression rule(QStringLiteral("\\A(%1)(\\.[^/]*)?\\z").arg(IdPattern));
    return rule.match(name).captured(1);
}

QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

ConvertLeftovers::ConvertLeftovers(QVector<Task> tasks, QString linkFolder)
    : m_tasks(std::move(tasks))
    , m_linkFolder(std::move(linkFolder))
{
}

QString ConvertLeftovers::ownerId(const QString& fileName)
{
    static const QRegularExpression rule(
        QStringLiteral("\\A(%1)(\\([0-9]+\\))?(_[0-9]+)?\\.[^./]+\\z").arg(IdPattern));
    return rule.match(fileName).captured(1);
}

std::shared_ptr<ConvertLeftovers> ConvertLeftovers::sweepInBackground(QVector<Task> tasks, QString linkFolder)
{
    auto leftovers = std::make_shared<ConvertLeftovers>(std::move(tasks), std::move(linkFolder));
    // The output folders may be slow to reach (a network share): the sweep
    // never holds up the thread that restores the tasks.
    std::thread([leftovers] { leftovers->sweep(); }).detach();
    return leftovers;
}

void ConvertLeftovers::sweep()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_done)
        return;
    m_done = true;
    // One listing per folder, however many tasks write into it.
    QHash<QString, QVector<const Task*>> byFolder;
    for (const Task& task : m_tasks) {
        if (!task.id.isEmpty() && !task.savePath.isEmpty())
            byFolder[cleanAbsolute(task.savePath)].append(&task);
    }
    for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it)
        sweepFolder(it.key(), it.value(), false);
    if (!m_linkFolder.isEmpty()) {
        sweepLinks(m_linkFolder + QStringLiteral("/sources"));
        sweepLinks(m_linkFolder + QStringLiteral("/outputs"));
    }
}

QStringList ConvertLeftovers::removed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_removed;
}

void ConvertLeftovers::sweepFolder(const QString& folder, const QVector<const Task*>& owners, bool engineFolder)
{
    QHash<QString, QString> outputOf; // id -> the recorded output, kept
    for (const Task* task : owners)
        outputOf.insert(task->id, task->output.isEmpty() ? QString() : cleanAbsolute(task->output));

    const QDir dir(folder);
    bool removedHere = false;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden
                                                    | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName();
        if (entry.isDir() && !entry.isSymLink()) {
            if (!engineFolder && isEngineFolderName(name))
                sweepFolder(entry.filePath(), owners, true);
            continue;
        }
        const QString id = ownerId(name);
        if (id.isEmpty() || !outputOf.contains(id))
            continue;
        const QString path = QDir::cleanPath(entry.absoluteFilePath());
        if (path == outputOf.value(id))
            continue;
        removeFile(path);
        removedHere = true;
    }
    // A trial folder goes only when it held this program's files and nothing
    // else: an empty folder of the user's with that name never held any.
    if (engineFolder && removedHere && dir.rmdir(folder)) {
        qCInfo(lcLeftovers) << "removed the trial folder of a run that did not end:" << folder;
        m_removed << folder;
    }
}

void ConvertLeftovers::sweepLinks(const QString& folder)
{
    QSet<QString> ids;
    for (const Task& task : m_tasks)
        ids.insert(task.id);
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden
                                                             | QDir::NoDotAndDotDot)) {
        // Only the links themselves: what they point at is the user's.
        if (entry.isSymLink() && ids.contains(linkOwnerId(entry.fileName())))
            removeFile(entry.absoluteFilePath());
    }
}

void ConvertLeftovers::removeFile(const QString& path)
{
    if (QFile::remove(path)) {
        qCInfo(lcLeftovers) << "removed what a run that did not end left:" << path;
        m_removed << path;
    } else {
        qCWarning(lcLeftovers) << "cannot remove what a run that did not end left:" << path;
    }
}
