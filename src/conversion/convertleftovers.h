#ifndef CONVERTLEFTOVERS_H
#define CONVERTLEFTOVERS_H

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <mutex>

// What conversions leave behind when the program dies in the middle of them
// (killed, crashed, the power gone), removed at the next start: the
// converter's output under the task's id name ("<id>.<ext>"), the PSP picture
// and the numbered pictures beside it, the trial outputs in the engine's
// "vc_test" folders, and the task's links in the program's temporary folder.
// A run that ends normally leaves none of these: the output has then been
// renamed, so a file with the id name can only be the rest of a dead run.
//
// Only names made of a recorded task's own id are touched, only in that
// task's output folder (and the engine's folders in it), and never the file
// the task records as its output. A folder is removed only when it held such
// a file and is empty afterwards.
class ConvertLeftovers
{
public:
    struct Task {
        QString id;
        QString savePath; // the output folder
        QString output;   // the task's recorded output; kept whatever its name
    };

    // linkFolder: the program's temporary folder (links in "sources" and
    // "outputs" below it).
    ConvertLeftovers(QVector<Task> tasks, QString linkFolder);

    // Removes the leftovers; runs once, later calls return when the first
    // has ended. Safe from any thread.
    void sweep();
    // The files and folders the sweep removed.
    QStringList removed() const;

    // The id a file name made by a run is named after: "<id>.<ext>",
    // "<id>_<n>.<ext>", "<id>(<m>)_<n>.<ext>"; empty for any other name.
    static QString ownerId(const QString& fileName);

    // Sweeps on a thread of its own; the returned object lets a task's next
    // run wait for the sweep (sweep() again) before its converter starts.
    static std::shared_ptr<ConvertLeftovers> sweepInBackground(QVector<Task> tasks, QString linkFolder);

private:
    void sweepFolder(const QString& folder, const QVector<const Task*>& owners, bool engineFolder);
    void sweepLinks(const QString& folder);
    void removeFile(const QString& path);

    const QVector<Task> m_tasks;
    const QString m_linkFolder;
    mutable std::mutex m_mutex;
    bool m_done = false;
    QStringList m_removed;
};

#endif // CONVERTLEFTOVERS_H
