#ifndef XDOWNLOADTASK_H
#define XDOWNLOADTASK_H

#include "httpanswerhead.h"
#include "httpstreamreader.h"
#include "redirectpolicy.h"
#include "xtask.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class QNetworkReply;
class StreamTaskDriver;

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
// answer continues it only when its Content-Range starts at the requested
// byte (and its first byte is the file's last one), and any other final
// status fails the task with -998 without writing anything. A 206 that does
// not fit starts the file again from byte 0 without a range. Redirects are
// followed to http and https only, at most RedirectPolicy::MaxRedirects in a
// row. A transfer that receives nothing for noDataTimeoutMs() is aborted and
// resumed like any short end. The task is finished only when the file holds
// exactly the announced length, or, when no length was announced, when the
// answer ended cleanly with data.
//
// A plain-HTTP stream (direct or through an HTTP proxy) is read and written
// by an HttpStreamReader in a worker thread; the task looks at each answer's
// head, names the file, reads the progress a few times a second and decides
// at the answer's end. Other streams (https, other proxies) are read from
// the program's network access manager on the GUI thread.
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
    int speed() const override;
    // Bytes of the stream received so far, the resumed part included.
    qint64 bytesDone() const override { return m_bytesDone; }
    // "Recording..." while a live stream is recorded.
    QString statusText() const override;
    // Incomplete ends of the current download so far.
    int retries() const { return m_retries; }

    // How long a transfer may receive nothing (the connection included)
    // before it is aborted and resumed; NoDataTimeoutMs unless a test sets
    // a shorter time.
    int noDataTimeoutMs() const { return m_noDataTimer.interval(); }
    void setNoDataTimeoutMs(int ms) { m_noDataTimer.setInterval(ms); }

    // Incomplete ends tolerated before a download fails.
    static constexpr int MaxRetries = 20;
    // Length of the speed measurement window, in milliseconds.
    static constexpr int SpeedWindowMs = 300;
    // Delay of the follow-up read of a limited download, in milliseconds.
    static constexpr int ReReadMs = 350;
    // Time without any received byte after which a transfer is given up.
    static constexpr int NoDataTimeoutMs = 60000;
    // Interval at which the progress of a worker-thread transfer is read.
    static constexpr int ProgressMs = 250;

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
    void noDataTimeOut();
    void directProgress();

private:
    // What the status line of the stream answer allows.
    enum Answer { Unchecked, Body, Redirect, Refused, Misfit };

    void init();
    int resumeTransfer();
    Answer checkAnswer();
    Answer checkPartialAnswer();
    bool firstByteFits();
    void sendRequest(const QString& url);
    void followRedirect();
    void restartWithoutRange();
    void resumeAfterShortEnd();
    bool openOutput();
    bool nameOutput();
    bool startDirect(const QUrl& address);
    void directEvent(int generation);
    void directHead();
    void directEnded(const HttpStreamReader::Outcome& outcome);
    void releaseDirect();
    void storeCookies();
    void failOnFileError(int code, const QFileDevice& file);
    QString extensionFromContentType() const;
    qint64 readToFile(qint64 n);
    void throttleReadBuffer(qint64 n);
    void requestMore();
    void setReadBuffer(qint64 size);
    void failWith(int code, FAIL_REASON reason = NO_REASON, int httpStatus = 0);
    qint64 limitedBufferSize() const;
    qint64 unlimitedBufferSize() const;
    void releaseReply();
    void releaseThumbReply();
    void closeThumbFile();
    // An HLS playlist or DASH manifest is fetched segment by segment.
    void startStream(const QString& manifestUrl);

    QString m_streamUrl;
    // The stream address of a paused transfer, used again on resume.
    QString m_pausedStreamUrl;
    qint64 m_bytesDone = 0;
    QString m_thumbnailUrl;
    QPointer<QNetworkReply> m_reply;
    // The worker-thread transfer of the current request, and the one before
    // it (which the next one waits for before it writes).
    std::shared_ptr<HttpStreamReader> m_direct;
    std::shared_ptr<HttpStreamReader> m_lastDirect;
    int m_directGeneration = 0;
    QTimer m_progressTimer;
    QElapsedTimer m_progressClock;
    qint64 m_lastReceived = 0;
    QUrl m_requestUrl;
    HttpAnswerHead m_head;
    QPointer<QNetworkReply> m_thumbReply;
    QFile m_file;
    QFile m_thumbFile;
    QString m_thumbTempName;
    qint64 m_resumeOffset = 0;
    qint64 m_expected = 0;
    // File size at which the current answer is complete; -1: no length known.
    qint64 m_expectedEnd = -1;
    bool m_rangeSent = false;
    char m_overlapByte = 0;     // the file's last byte, fetched again by a resume
    bool m_overlapChecked = false;
    bool m_withoutRange = false; // the server's ranges did not fit: whole answers only
    bool m_stalled = false;
    RedirectPolicy m_redirects;
    RedirectPolicy m_thumbRedirects;
    QTimer m_noDataTimer;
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
    std::unique_ptr<StreamTaskDriver> m_stream;
};

#endif // XDOWNLOADTASK_H
