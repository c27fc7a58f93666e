#ifndef XTASK_H
#define XTASK_H

#include <QObject>
#include <QString>

// The record shared by every unit of work: a download of a web video or a
// conversion of a local file. It holds identity, addresses, names, paths,
// size, progress, status and result, announces every change of a field, and
// declares the operations that the scheduler drives.
class XTask : public QObject
{
    Q_OBJECT
public:
    enum TASK_STATUS { WAITING, CAPTURING, DOWNLOADING, CONVERTING, PAUSED, STOPPED };
    Q_ENUM(TASK_STATUS)

    enum DATA_CHANGED {
        ASSOCIATE_ID_CHANGED,
        URL_CHANGED,
        TITLE_CHANGED,
        SAVE_PATH_CHANGED,
        TEMP_SAVE_PATH_CHANGED,
        PROFILE_ID_CHANGED,
        FILE_NAME_CHANGED,
        FILE_SIZE_CHANGED,
        DURATION_CHANGED,
        THUMB_FILE_NAME_CHANGED,
        PROGRESS_CHANGED,
        STATUS_CHANGED,
        RESULT_CHANGED,
        VISIBLE_CHANGED
    };
    Q_ENUM(DATA_CHANGED)

    // Why a task failed, beyond what its result code says; shown beside the
    // status text. Kept while the task runs; cleared when it starts again.
    enum FAIL_REASON {
        NO_REASON,
        HTTP_STATUS,          // the server answered an error status (failStatus())
        TOO_MANY_REDIRECTS,
        REDIRECT_REFUSED,     // a redirect to an address that is not http or https
        NO_DATA,              // nothing arrived for too long, again and again
        RETRIES_USED_UP,
        BAD_RANGE,            // the server's partial answers cannot be trusted
        CONNECTION_FAILED,
        DISK_FULL,
        FOLDER_NOT_WRITABLE
    };
    Q_ENUM(FAIL_REASON)

    XTask();
    // A task with a stored id. An id that breaks the id rule (see isValidId)
    // is replaced by a new one, so that every path made from an id is safe.
    explicit XTask(const QString& id);
    ~XTask() override;

    QString id() const { return m_id; }
    QString associateId() const { return m_associateId; }
    QString srcUrl() const { return m_srcUrl; }
    QString url() const { return m_url; }
    QString title() const { return m_title; }
    QString savePath() const { return m_savePath; }
    QString tempSavePath() const { return m_tempSavePath; }
    QString profileId() const { return m_profileId; }
    QString fileName() const { return m_fileName; }
    QString thumbFileName() const { return m_thumbFileName; }
    int duration() const { return m_duration; }
    qint64 fileSize() const { return m_fileSize; }
    int progress() const { return m_progress; }
    int result() const { return m_result; }
    TASK_STATUS status() const { return m_status; }
    bool visible() const { return m_visible; }
    bool removed() const { return m_removed; }
    FAIL_REASON failReason() const { return m_failReason; }
    int failStatus() const { return m_failStatus; }
    // How far a segmented (HLS or DASH) download has come, as stored in the
    // task file; empty for every other task.
    QString streamState() const { return m_streamState; }
    // True while the task should be started again when the program next
    // starts (it was running or waiting when the task files were written).
    bool resumeWanted() const { return m_resumeWanted; }
    // True while the task should come back paused at the next program start
    // (it was paused when the task files were written).
    bool pausedWanted() const { return m_pausedWanted; }
    // The task works now: capturing, downloading or converting. Waiting and
    // paused tasks do not count. The one meaning of "running" in the program.
    bool isRunning() const { return isRunningStatus(m_status); }
    static bool isRunningStatus(TASK_STATUS status);
    // Running or waiting for its turn.
    bool isActive() const { return isRunning() || m_status == WAITING; }

    void setAssociateId(const QString& id);
    void setSrcUrl(const QString& url);
    void setUrl(const QString& url);
    void setTitle(const QString& title);
    void setSavePath(const QString& path);
    void setTempSavePath(const QString& path);
    void setProfileId(const QString& id);
    void setFileName(const QString& fileName);
    void setThumbFileName(const QString& fileName);
    void setDuration(int seconds);
    void setFileSize(qint64 bytes);
    void setProgress(int percent);
    void setResult(int result);
    void setStatus(TASK_STATUS status);
    void setVisible(bool visible);
    void setRemoved(bool removed);
    // Announced as a RESULT_CHANGED; `httpStatus` goes with HTTP_STATUS.
    void setFailReason(FAIL_REASON reason, int httpStatus = 0);
    // The reason in the program's words, with the folder for
    // FOLDER_NOT_WRITABLE; empty without a reason. Task kinds that know
    // their own causes (a conversion) say them instead.
    virtual QString failReasonText() const;
    // The reason a failed task had when the task file was written, shown
    // after a restart until the task runs again (a new result or reason
    // replaces it).
    void setStoredFailReason(const QString& text) { m_storedFailReason = text; }
    static QString failReasonText(FAIL_REASON reason, int httpStatus, const QString& folder = QString());

    // The id rule: "<seconds>_<counter of 5 or more digits>_<braced UUID>".
    static bool isValidId(const QString& id);
    // Stored with the next save; a segmented download also changes its file
    // size with every segment, which schedules one.
    void setStreamState(const QString& state) { m_streamState = state; }
    void setResumeWanted(bool wanted) { m_resumeWanted = wanted; }
    void setPausedWanted(bool wanted) { m_pausedWanted = wanted; }

    // Progress details for the views; 0 where a kind of task has none.
    // Bytes of the output written so far.
    virtual qint64 bytesDone() const { return 0; }
    // Current transfer speed in bytes per millisecond.
    virtual int speed() const { return 0; }
    // Media time worked through per second of wall time (a conversion's
    // speed relative to real time), and the media position in seconds.
    virtual double realTimeFactor() const { return 0; }
    virtual qint64 positionSeconds() const { return 0; }

    // Display text and skin image of the task's current state.
    virtual QString statusText() const;
    QString statusIconName() const;
    static QString statusText(TASK_STATUS status, int result);
    static QString statusIconName(TASK_STATUS status, int result);
    // The message a negative result code shows; empty for other codes.
    static QString errorText(int result);

    virtual int type() const = 0;
    virtual void removeFiles();
    virtual int start();
    virtual int pause();
    virtual int stop();
    virtual QString uniqueFilePath(const QString& ext);
    virtual void renameOutput();
    virtual void moveOutput();

signals:
    void dataChanged(XTask* ptask, XTask::DATA_CHANGED changed);
    void statusChanged(XTask* ptask, XTask::TASK_STATUS old, XTask::TASK_STATUS now);

protected:
    // Changes a task makes to its own record without announcing them: a
    // restart going back from a captured stream to its page, and the paths of
    // files that removeFiles deleted.
    void replaceUrlQuietly(const QString& url) { m_url = url; }
    void clearFileNameQuietly() { m_fileName.clear(); }
    void clearThumbFileNameQuietly() { m_thumbFileName.clear(); }

private:
    static QString generateId();
    void relocateOutput();
    // Moves the output file to newPath; false leaves the old file in place.
    static bool relocateFile(const QString& oldPath, const QString& newPath);

    QString m_id;
    QString m_associateId;
    QString m_srcUrl;
    QString m_url;
    QString m_title;
    QString m_savePath;
    QString m_tempSavePath;
    QString m_profileId;
    QString m_fileName;
    QString m_thumbFileName;
    int m_duration = 0;
    qint64 m_fileSize = 0;
    int m_progress = 0;
    int m_result = 0;
    TASK_STATUS m_status = STOPPED;
    bool m_visible = true;
    bool m_removed = false;
    FAIL_REASON m_failReason = NO_REASON;
    int m_failStatus = 0;
    QString m_storedFailReason;
    QString m_streamState;
    bool m_resumeWanted = false;
    bool m_pausedWanted = false;
};

#endif // XTASK_H
