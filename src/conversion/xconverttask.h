#ifndef XCONVERTTASK_H
#define XCONVERTTASK_H

#include "xtask.h"

#include <QString>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

struct ConvertPreparation;
struct ConvertPrepareGate;
struct ConvertSourceInfo;

class ConvertLeftovers;

class xcVideoConvertTask;
class xcTaskData;

// A task that turns one local video file into a file of the chosen output
// preset. start() returns at once: the source is probed and the preset read
// on a worker thread, then the task configures a conversion job of the
// engine and starts it (runStarted()). A sound preset's job starts as soon
// as the preset is read, beside the probe; its end waits for the probe's
// findings. The job tells the task when the run has ended; a 500 ms poll
// follows the progress. The converter writes to a
// temporary name in the output folder; the result takes the cleaned title
// as its name when the run ends. A run that fails says why in
// failureReason().
class XConvertTask : public XTask
{
    Q_OBJECT
public:
    // Result of a run that failed.
    static constexpr int RESULT_FAILED = -994;
    // start() on a task whose status allows no start.
    static constexpr int START_REFUSED = -1000;
    static constexpr int PollInterval = 500;

    XConvertTask();
    explicit XConvertTask(const QString& id);
    ~XConvertTask() override;

    int type() const override { return 1; }
    // Source seconds converted per second of wall time, smoothed over the
    // polls of the run; 0 before the first measurement.
    double realTimeFactor() const override { return m_realTimeFactor; }
    qint64 positionSeconds() const override { return m_positionUs / 1000000; }
    int start() override;
    int pause() override;
    int stop() override;

    // Where presets are loaded from and where the converter lives; both
    // default to the application folder (and its "Profiles").
    QString profilesDir() const { return m_profilesDir; }
    QString appDir() const { return m_appDir; }
    void setProfilesDir(const QString& dir) { m_profilesDir = dir; }
    void setAppDir(const QString& dir) { m_appDir = dir; }

    // The file the converter reads in the current or last run; the file it
    // writes during a run (empty outside a run).
    QString inputPath() const { return m_inputPath; }
    QString tempOutputPath() const { return m_tempOutputPath; }
    // Source duration in microseconds, as probed at the last start.
    qint64 sourceDuration() const { return m_sourceDuration; }
    // Why the last run failed, in the program's words; empty after a run
    // that did not fail.
    QString failureReason() const { return m_failureReason; }
    // The conversion's own failure reason where it has one, shown by the
    // views like a download's.
    QString failReasonText() const override;
    // The job of the current or last run; null when none.
    const xcVideoConvertTask* job() const { return m_job.get(); }
    const xcTaskData* taskData() const { return m_taskData.get(); }

    // The final name for the output: cleaned title and the preset's
    // extension in the output folder, with "-n" added until it is free.
    QString uniqueOutputPath();

    // Removes, on a worker thread, what runs of these tasks left when the
    // program died during them (see ConvertLeftovers); called once for the
    // tasks restored at start-up. A task's next run waits for the sweep
    // before its converter starts, so it never loses its new output to it.
    static void removeDeadRunLeftovers(const QList<XConvertTask*>& restored);

    // The local path a task address names: a plain path, "file:///" before
    // a path, or a file address.
    static QString sourcePathOf(const QString& address);

    // The progress to show after the converter reached positionUs of a
    // source durationUs long: whole percent, never lower than current.
    // Beyond the end the value may exceed 100.
    static int nextProgress(int current, qint64 positionUs, qint64 durationUs);

public slots:
    // The periodic poll of the running job, also called at once when the job
    // reports its end.
    void convertProgress();

signals:
    // The source has been probed and the converter's job started (or the run
    // has failed before it: the status is then Stopped).
    void runStarted();

private:
    void init();
    QString presetExtension() const;
    void takePreparation(const ConvertPreparation& prepared);
    // A sound preset's run starts before the probe has ended.
    void startBeforeProbe(quint64 run, const ConvertPreparation& prepared);
    void onPrepared(quint64 run, const ConvertPreparation& prepared);
    void startJob(const ConvertPreparation& prepared, const ConvertSourceInfo& info);
    // Ends and forgets the job of the run (a run that has to start again).
    void dropJob();
    void failRun(const QString& reason);
    // The cause of a failed run, from the converter's messages.
    QString failureFromMessages() const;
    // Why a run that the converter finished is not a good output: a damaged
    // source, or an output well short of the source. Empty when it is good.
    QString damageReason() const;
    void finishOutput();
    void finishThumbnail(const QString& temp, const QString& target);
    void finishPictures(const QString& temp);
    void removeLinks();
    void measureSpeed(qint64 positionUs);

    QString m_profilesDir;
    QString m_appDir;
    QString m_inputPath;
    QString m_tempOutputPath;
    QString m_sourceLink;  // link to the source named after the id; empty when none
    QString m_outputLink;  // link to the output folder for the converter; empty when none
    QString m_failureReason;
    qint64 m_sourceDuration = 0;
    int m_presetType = 0;
    bool m_presetCutsSource = false; // the preset converts only a part of the source
    bool m_probePending = false;     // the job runs, the probe has not ended: the end waits for it
    quint64 m_run = 0;               // number of the current run; older preparations are dropped
    std::shared_ptr<ConvertPrepareGate> m_gate;
    std::shared_ptr<ConvertLeftovers> m_leftovers; // the start-up sweep of the task's dead runs
    mutable QString m_extProfile;    // profile of the cached extension
    mutable QString m_ext;
    std::unique_ptr<xcVideoConvertTask> m_job;
    std::unique_ptr<xcTaskData> m_taskData;
    QTimer m_progressTimer;
    QElapsedTimer m_speedClock;
    qint64 m_positionUs = 0;
    double m_realTimeFactor = 0;
};

#endif // XCONVERTTASK_H
