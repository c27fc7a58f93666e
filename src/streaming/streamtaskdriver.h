#ifndef TAVRIO_STREAMTASKDRIVER_H
#define TAVRIO_STREAMTASKDRIVER_H

#include "segmentrequest.h"
#include "streamerror.h"

#include <QObject>
#include <QString>

#include <memory>

class StreamDownload;
class XTask;

// Runs a StreamDownload for a download task and keeps the task's record in
// step: the output file's name, its size, progress, duration, the stored
// stream state (so that a restart resumes with the missing segments) and
// the outcome (1, or a result code: -990 DRM, -991 a stream that cannot be
// read, -992 a failed join, -995 a file that cannot be written, -998 the
// network).
//
// Stopping a live recording ends it: what has arrived is joined and the
// task finishes with it.
class StreamTaskDriver : public QObject
{
    Q_OBJECT
public:
    StreamTaskDriver(XTask* task, const SegmentRequest::Sender& sender, QObject* parent = nullptr);
    ~StreamTaskDriver() override;

    // An address of an HLS playlist or a DASH manifest (by its path).
    static bool isStreamAddress(const QString& address);
    // An answer's content type of an HLS playlist or a DASH manifest.
    static bool isStreamContentType(const QString& contentType);
    // Deletes the work folder beside a task's output file.
    static void removeWorkFiles(const QString& fileName);
    static int resultOf(const StreamError& error);

    void start(const QString& manifestUrl);
    void stop();
    void setSpeedLimit(int bytesPerMs);
    int speed() const;
    // A live playlist is being recorded (or its recording being finished).
    bool isRecording() const;
    StreamError error() const { return m_error; }

private:
    void onPlanned(bool live, double seconds);
    void onProgressed();
    void onFinished();
    void onFailed(const StreamError& error);

    XTask* m_task;
    SegmentRequest::Sender m_sender;
    std::unique_ptr<StreamDownload> m_download;
    StreamError m_error;
    int m_speedLimit = 0;
};

#endif // TAVRIO_STREAMTASKDRIVER_H
