#ifndef XDOWNLOADTASK_H
#define XDOWNLOADTASK_H

#include "xtask.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkReply;

// The task that fetches one web video: it asks the URL capture for the stream
// address of its page, downloads the stream with HTTP GET into its output
// file (resuming a partial file with a byte range, retrying short ends and
// broken connections, following redirects), obeys the speed limit the
// scheduler hands it, and downloads the video's thumbnail into the temporary
// folder. Pause ends the transfer and keeps the partial file; resume (pause
// again, or start) continues it with a byte range.
//
// Only the body of a 200 or 206 answer is ever written to the output file: a
// 200 answer to a resumed request starts the file again from byte 0, a 206
// answer continues it, and any other final status fails the task with -998
// without writing anything.
class XDownloadTask : public XTask
{
    Q_OBJECT
public:
    XDownloadTask();
    explicit XDownloadTask(const QString& id);
    ~XDownloadTask() override;

    int type() const override { return 0; }
    void removeFiles() override;
    int start() override;
    int pause() override;
    int stop() override;

    // Allowed bytes per millisecond; 0 or less means unlimited.
    void setSpeedLimit(int bytesPerMs);
    int speedLimit() const { return m_speedLimit; }
    // Measured speed in bytes per millisecond.
    int speed() const override { return m_speed; }
    // Bytes of the stream received so far, the resumed part included.
    qint64 bytesDone() const override { return m_bytesDone; }
    // Incomplete ends of the current download so far.
    int retries() const { return m_retries; }

    // Incomplete ends tolerated before a download fails.
    static constexpr int MaxRetries = 20;
    // Length of the speed measurement window, in milliseconds.
    static constexpr int SpeedWindowMs = 300;
    // Delay of the follow-up read of a limited download, in milliseconds.
    static constexpr int ReReadMs = 350;

public slots:
    void urlCaptured(const QString& videoUrl);
    void thumbnailCaptured(const QString& imageUrl);
    void urlCaptureFailed(int error);

private slots:
    void downloadTimeOut();
    void downloadReadyRead();
    void error();
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void metaDataChanged();
    void finished();
    void thumbnailDownloadReadyRead();
    void thumbnailError();
    void thumbnailFinished();

private:
    // What the status line of the stream answer allows.
    enum Answer { Unchecked, Body, Redirect, Refused };

    void init();
    int resumeTransfer();
    Answer checkAnswer();
    bool openOutput();
    QString extensionFromContentType() const;
    qint64 readToFile(qint64 n);
    void throttleReadBuffer(qint64 n);
    void requestMore();
    void setReadBuffer(qint64 size);
    void failWith(int code);
    qint64 limitedBufferSize() const;
    qint64 unlimitedBufferSize() const;
    void releaseReply();
    void releaseThumbReply();
    void closeThumbFile();

    QString m_streamUrl;
    // The stream address of a paused transfer, used again on resume.
    QString m_pausedStreamUrl;
    qint64 m_bytesDone = 0;
    QString m_thumbnailUrl;
    QPointer<QNetworkReply> m_reply;
    QPointer<QNetworkReply> m_thumbReply;
    QFile m_file;
    QFile m_thumbFile;
    QString m_thumbTempName;
    qint64 m_resumeOffset = 0;
    qint64 m_expected = 0;
    int m_retries = 0;
    int m_speed = 0;
    int m_speedLimit = 0;
    int m_blockSize = 4096;
    qint64 m_window = 0;
    qint64 m_lastAvailable = 0;
    int m_trend = 0;
    QElapsedTimer m_clock;
    QTimer m_reReadTimer;
    Answer m_answer = Unchecked;
    bool m_wroteThisReply = false;
    bool m_lengthKnown = false;
    QByteArray m_buffer;
};

#endif // XDOWNLOADTASK_H
