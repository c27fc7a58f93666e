#ifndef TRAKONRUNNER_H
#define TRAKONRUNNER_H

#include "trakonoptions.h"
#include "trakonplan.h"

#include <QObject>
#include <QProcess>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

// Runs the ffmpeg program for one conversion and speaks trakon's protocol:
// "|Time>>> " lines and size=NNNkB tokens on standard output, ffmpeg's own
// messages and "|Warning>>> " / "|Error>>> " lines on standard error. A "q"
// on standard input asks ffmpeg to end (it then closes the output file), and
// ends it by force when it does not.
class TrakonRunner : public QObject
{
    Q_OBJECT
public:
    // Exit codes of trakon.
    enum EXIT_CODE {
        EXIT_OK = 0,         // the output is complete
        EXIT_FAILED = 1,     // the conversion failed
        EXIT_USAGE = 2,      // the command line is not valid
        EXIT_STOPPED = 3,    // ended by "q" before the output was complete
    };

    TrakonRunner(const TrakonOptions &options, const TrakonPlan &plan, QObject *parent = nullptr);
    ~TrakonRunner() override;

    // The ffmpeg program: $TRAKON_FFMPEG when set, else "ffmpeg" from PATH.
    static QString ffmpegProgram();
    static void printOut(const QByteArray &line);
    static void printErr(const QByteArray &line);

public slots:
    void start();

signals:
    void finished(int exitCode);

private slots:
    void readProgress();
    void readMessages();
    void readInput();
    void onProcessFinished(int exitCode, QProcess::ExitStatus status);
    void onProcessError(QProcess::ProcessError error);
    void escalateQuit();
    void watchParent();

private:
    void requestQuit();
    void handleProgressLine(const QByteArray &line);
    void reportProgress();
    bool outputExists() const;
    void removeUnfinishedOutput() const;
    // The cause of a failure: ffmpeg's first line that reads as an error,
    // else its last message.
    QByteArray failureReason() const;
    static bool isErrorLine(const QByteArray &line);
    void writeWebPage() const;
    void finish(int code);

    TrakonOptions m_options;
    TrakonPlan m_plan;
    QProcess *m_process;
    QSocketNotifier *m_input = nullptr;
    QTimer *m_quitTimer;
    QTimer *m_parentTimer;
    pid_t m_parent;
    bool m_parentGone = false;
    QByteArray m_firstError;
    QByteArray m_progressRest;
    QByteArray m_messageRest;
    QList<QByteArray> m_lastMessages;
    // Values of the current progress block of ffmpeg.
    QByteArray m_frame, m_fps, m_bitrate, m_speed;
    qint64 m_totalSize = 0;
    qint64 m_outTimeUs = 0;
    qint64 m_reportedUs = -1;
    bool m_sawEnd = false;
    bool m_quitRequested = false;
    bool m_completeBeforeQuit = false;
    int m_quitStage = 0;
    bool m_finished = false;
};

#endif // TRAKONRUNNER_H
