#ifndef HTTPSTREAMREADER_H
#define HTTPSTREAMREADER_H

#include "httpanswerhead.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// One plain-HTTP GET of a download's stream, read from its socket and
// written to the file by a worker thread of its own, so that the stream's
// bytes never pass through the GUI thread.
//
// The owner (a download task, on the GUI thread) starts the reader with the
// request, is told when the answer's head has arrived, looks at it and
// either names the file to write the body into (writeTo) or drops the
// answer (drop); it is told again when the answer has ended, and reads the
// outcome. Progress is read from received() whenever the owner likes. The
// body is read through a buffer of BufferSize bytes, within the speed limit
// (a token bucket), and written at `offset` of the file, which is cut there
// first; with a first byte to check, a body that starts with another byte
// writes nothing and ends as Misfit. The file is opened only when the first
// body byte is there.
//
// abort() returns at once: from then on the owner is told nothing more, the
// reader writes nothing more after the write in progress, closes its socket
// and its file, and its thread ends on its own. The thread only touches the
// reader, which it keeps alive; it is listed in TransferThreads so that the
// program's exit waits for it.
class HttpStreamReader
{
public:
    struct Request {
        QUrl url;
        QString connectHost;        // the server, or the proxy
        quint16 connectPort = 80;
        bool viaProxy = false;      // the request line carries the absolute address
        QByteArray proxyAuthorization;
        QByteArray userAgent;
        QByteArray cookie;          // the Cookie field; empty for none
        qint64 rangeFrom = -1;      // sent as "Range: bytes=N-" when 0 or more
        int speedLimit = 0;         // bytes per millisecond; 0 or less: unlimited
    };

    enum End {
        Running,
        Complete,   // the body ended where its framing says (or cleanly, without a length)
        Broken,     // the connection ended or failed in the middle of the body
        NoAnswer,   // no head arrived: connection refused, closed or reset before it
        Malformed,  // the head (or the chunked framing) could not be read
        FileFailed, // the file could not be opened or written
        Dropped,    // the owner did not want the body
        Misfit      // the body's first byte is not the expected one
    };

    struct Outcome {
        End end = Running;
        bool wrote = false;       // bytes of this answer reached the file
        qint64 fileSize = -1;     // the file's size at the end; -1: never opened
        bool openFailed = false;  // with FileFailed: the file could not be opened
        bool diskFull = false;    // with FileFailed: the disk is full
    };

    // Called on the worker thread, never after abort() has returned.
    using Notify = std::function<void()>;

    static constexpr int BufferSize = 256 * 1024;
    // Bytes per millisecond of the limit that may be taken at once after a
    // lull, in milliseconds of the limit.
    static constexpr int BurstMs = 100;

    // Starts the request in a worker thread. The reader of the previous
    // request of the same file (or null) is waited for before the file is
    // opened, so that its last write cannot land after this one's.
    static std::shared_ptr<HttpStreamReader> start(const Request& request, const Notify& notify,
                                                   const std::shared_ptr<HttpStreamReader>& previous);
    ~HttpStreamReader();

    // The answer's head, once it has arrived.
    bool head(HttpAnswerHead* head) const;
    // Writes the body into `path` from `offset` on; `firstByte` (0 to 255)
    // must be the body's first byte, -1: anything.
    void writeTo(const QString& path, qint64 offset, int firstByte);
    void drop();
    void abort();
    void setSpeedLimit(int bytesPerMs) { m_limit.store(bytesPerMs); }

    // Body bytes of this answer written so far.
    qint64 received() const { return m_received.load(); }
    // The outcome, once the answer has ended.
    bool outcome(Outcome* outcome) const;
    // True once the worker thread has nothing more to do.
    bool hasEnded() const;
    bool waitEnded(int timeoutMs);

private:
    enum Decision { Undecided, Write, Drop };
    enum Read { Data, Eof, Error, Aborted };

    HttpStreamReader(const Request& request, const Notify& notify,
                     const std::shared_ptr<HttpStreamReader>& previous);
    void run();
    Outcome transfer();
    bool connectToServer();
    QByteArray requestText() const;
    bool sendAll(const QByteArray& data);
    bool waitSocket(short events, int timeoutMs);
    Read readSome(char* data, qint64 max, qint64* got);
    End readHead();
    Decision awaitDecision();
    Outcome readBody();
    qint64 allowance();
    bool openFile(Outcome* outcome);
    void tell();
    bool aborted() const { return m_abortFlag.load(); }

    const Request m_request;
    const Notify m_notify;
    std::shared_ptr<HttpStreamReader> m_previous;
    int m_socket = -1;
    int m_wake = -1;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_aborted = false;
    bool m_headReady = false;
    HttpAnswerHead m_head;
    Decision m_decision = Undecided;
    QString m_path;
    qint64 m_offset = 0;
    int m_firstByte = -1;
    bool m_ended = false;
    Outcome m_outcome;
    bool m_threadDone = false;

    std::atomic<bool> m_abortFlag{false};
    std::atomic<qint64> m_received{0};
    std::atomic<int> m_limit{0};
    double m_tokens = 0;
    qint64 m_lastRefillNs = -1;

    QByteArray m_buffer;
    qint64 m_pending = 0; // body bytes already in m_buffer after the head
    QFile m_file;
};

#endif // HTTPSTREAMREADER_H
