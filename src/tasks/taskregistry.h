#ifndef TAVRIO_TASKREGISTRY_H
#define TAVRIO_TASKREGISTRY_H

#include "xtask.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

class AutoSaver;
class XConvertTask;
class XDownloadTask;

// Owns every task of the program: download tasks and conversion tasks, each
// kind in a map ordered by id (an id starts with its creation time and a run
// counter, so key order is creation order). Rows number the downloads first,
// then the conversions.
//
// The registry reads both task files when it is created and writes them on
// request. It also writes them by itself a few seconds after a change of a
// stored field or of the set of tasks (3 s after the last change, about 15 s
// after the first at the latest), so that a crash or a killed process loses
// at most those last seconds. Each file is replaced as a whole, so an
// interrupted write leaves the previous complete file.
//
// The files are "download.ini" and "convert.ini" in the folder "config" of
// the application data (TaskFile has the format).
class TaskRegistry : public QObject
{
    Q_OBJECT
public:
    // The one registry of the program, created (and loaded) on first use.
    static TaskRegistry* instance();

    // A registry over the task files in configDir (empty: the program's own
    // folder, defaultConfigDir()). Creates the folder and loads both files.
    explicit TaskRegistry(const QString& configDir = QString(), QObject* parent = nullptr);
    // Saves pending changes, then deletes every download and every conversion.
    ~TaskRegistry() override;

    // "config" in the application data folder.
    static QString defaultConfigDir();
    QString configDir() const { return m_configDir; }
    // Path of the file of a kind ("download" or "convert").
    QString filePath(const QString& kind) const;

    const QMap<QString, XDownloadTask*>& downloads() const { return m_downloads; }
    const QMap<QString, XConvertTask*>& conversions() const { return m_conversions; }

    int count() const { return m_downloads.size() + m_conversions.size(); }
    // The task of a row (downloads first, then conversions); null outside.
    XTask* taskAt(int row) const;
    // The row of a task; -1 when it is not in the registry.
    int rowOf(const XTask* task) const;
    // The download with this id, else the conversion with it, else null.
    XTask* findById(const QString& id) const;
    // The first download in row order with exactly this address that is not
    // marked removed, else the first with the same page (pageKey) as its
    // address or its source page; conversions are never found.
    XDownloadTask* findByUrl(const QString& url) const;
    // What identifies a web page among the spellings of its address: host
    // without "www.", path without a trailing "/", and the query parameters
    // that name the video, sorted; http and https alike. Empty for anything
    // but an http or https address.
    static QString pageKey(const QString& address);

    // A new task object with a newly generated id and the address, not yet in
    // the registry: a download for type 0, a conversion for type 1, null for
    // any other type.
    static std::unique_ptr<XTask> newTask(const QString& url, int type);
    // The row a task not yet in the registry will take when inserted.
    int rowForNew(const XTask* task) const;
    // Takes ownership of a task and files it under its id. A task whose id is
    // already held is refused (and deleted); returns false then.
    bool insert(std::unique_ptr<XTask> task);
    // Removes a task from the registry and hands it back: its files are
    // removed (removeFiles), and the partner named by its associateId is
    // marked removed. The caller deletes the task (which stops it) once the
    // rows no longer show it. Null when the task is not in the registry.
    std::unique_ptr<XTask> take(XTask* task);

    // Remembers which tasks run or wait now, for the next program start, and
    // keeps that record through the stops of the exit that follow.
    void noteTasksAtExit();
    // Follows the running tasks again after an exit note: a task list that
    // opens later in the same process (a new main window) begins anew.
    void noteTasksFromNowOn() { m_exitNoted = false; }
    // The shown, unfinished, stopped tasks that were running or waiting when
    // the files were last written (all unfinished ones for files written
    // before that was recorded), in row order.
    QVector<XTask*> tasksToResume() const;

    // True while a change waits for the automatic save.
    bool isSavePending() const;

public slots:
    // Writes the download file, then the conversion file. False when either
    // could not be written.
    bool save();

private slots:
    void onTaskDataChanged(XTask* ptask, XTask::DATA_CHANGED changed);

private:
    void load();
    void loadFile(const QString& kind);
    void showOrphans();
    void watch(XTask* task);
    void ensureRows() const;
    void noteActiveTasks();

    QString m_configDir;
    QMap<QString, XDownloadTask*> m_downloads;
    QMap<QString, XConvertTask*> m_conversions;
    AutoSaver* m_saver = nullptr;
    bool m_startSavePosted = false;
    bool m_exitNoted = false;

    // Row index over both maps, rebuilt on demand after a change of the maps.
    mutable QVector<XTask*> m_rows;
    mutable QHash<const XTask*, int> m_rowOf;
    mutable bool m_rowsValid = false;
};

#endif // TAVRIO_TASKREGISTRY_H
