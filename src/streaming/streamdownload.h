#ifndef TAVRIO_STREAMDOWNLOAD_H
#define TAVRIO_STREAMDOWNLOAD_H

#include "ratebudget.h"
#include "segmentrequest.h"
#include "streamerror.h"
#include "streamstate.h"
#include "streamtrack.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class JoinFeed;
class QThread;

// Downloads a segmented stream (an HLS playlist or a static DASH manifest)
// into one file.
//
// It reads the manifest, chooses the variant by the preferred quality (with
// its separate audio rendition, or the best DASH audio), and fetches the
// segments of every track, a few at a time, each with its own retries.
// Each track grows a file of its completed leading segments (the first
// track's is the task's output, which a player can open while the download
// runs); segments that finish out of order wait in memory (up to
// MaxHeldBytes) or in the work folder "<output>.parts" until their turn, and
// a stop writes the waiting ones into the work folder. AES-128 segments are decrypted as they
// arrive. Progress is kept in a StreamState (also written to the work
// folder's journal on every change), so that a new start with that state
// continues with the missing segments only. The tracks are joined into an
// MP4 file without re-encoding, off the GUI thread, while they grow: a join
// thread reads the growing files as far as their segments are appended, so
// that at the end only the tail and the trailer are left. Each start joins
// afresh from the beginning of the growing files (a resumed download's
// earlier part included), so a stop or a kill loses no more than the join's
// time.
//
// A live playlist (no end tag) is recorded, reloading it every target
// duration, until finishRecording(); what has arrived by then is joined.
class StreamDownload : public QObject
{
    Q_OBJECT
public:
    // Gives a new, unused path for an output with this extension.
    using Namer = std::function<QString(const QString& extension)>;

    static constexpr int Parallel = 4;
    // Segments that finish before their turn wait in memory up to this many
    // bytes (per download), beyond it in the work folder.
    static constexpr qint64 MaxHeldBytes = 16 * 1024 * 1024;

    StreamDownload(const SegmentRequest::Sender& sender, const Namer& namer, QObject* parent = nullptr);
    ~StreamDownload() override;

    void setQuality(int choice) { m_quality = choice; }
    void setSpeedLimit(int bytesPerMs) { m_budget.setLimit(bytesPerMs); }
    // The growing file of an earlier run, and its state, to resume into.
    void setResume(const QString& outputPath, const StreamState& state);

    void start(const QUrl& manifest);
    // Stops every request; the work files stay for a later resume.
    void stop();
    // Live: stops recording and joins what has arrived.
    void finishRecording();

    bool isRunning() const { return m_running; }
    bool isLive() const { return m_live; }
    bool isJoining() const { return m_joining; }
    QString outputPath() const { return m_outputPath; }
    StreamState state() const;
    double duration() const;
    // Bytes in the work files so far.
    qint64 bytesDone() const;
    int progress() const;
    // Bytes per millisecond over the last window.
    int speed() const { return m_speed; }
    StreamError error() const { return m_error; }

    // The work folder of an output, and its removal with everything in it.
    static QString workFolder(const QString& outputPath);
    static void removeWorkFiles(const QString& outputPath);

signals:
    // The output's path was chosen or changed (at the start, after the join).
    void outputPathChanged(const QString& path);
    // A segment was finished: state() and the progress figures changed.
    void progressed();
    // The first manifest was read: a live playlist, or a fixed length.
    void planned(bool live, double seconds);
    void finished();
    void failed(const StreamError& error);

private:
    struct Track
    {
        StreamTrack media;
        QUrl playlist;           // live: the media playlist reloaded
        quint64 nextSequence = 0;
        StreamState::Track state;
        QSet<int> running;
        QString prefixPath;      // the track's growing file
        qint64 doneBytes = 0;    // bytes of segments finished but not appended
        QMap<int, QByteArray> held; // finished out of order, kept in memory
        qint64 heldBytes = 0;
    };

    SegmentRequest* request(const QUrl& url, qint64 offset = -1, qint64 length = -1);
    void fail(const StreamError& error);
    void onManifest(SegmentRequest* r);
    void planHls(const QByteArray& text, const QUrl& url);
    void planDash(const QByteArray& text, const QUrl& url);
    void addTrack(const StreamTrack& media, const QUrl& playlist);
    void afterPreparation();
    void fetchKeys();
    void openTracks();
    bool reconcile(int t);
    void fetchInit(int t);
    void pump();
    bool nextSegment(int* track, int* index) const;
    void onSegment(int t, int i, SegmentRequest* r);
    bool decrypt(const StreamTrack& media, const StreamSegment& s, QByteArray* data);
    void advance(int t);
    void appendReady(int t);
    void writeJournal();
    bool allDone() const;
    void reloadLive();
    void onLivePlaylist(int t, SegmentRequest* r);
    struct JoinRun;
    void startJoin();
    void retireJoin();
    void publish(int t);
    void join();
    void onJoinEnded();
    void onJoined();
    void countBytes(qint64 n);
    QString segmentPath(int t, int i) const;
    bool writeSegmentFile(int t, int i, const QByteArray& data);
    void spillHeld();

    SegmentRequest::Sender m_sender;
    Namer m_namer;
    RateBudget m_budget;
    int m_quality = 0;
    bool m_running = false;
    bool m_live = false;
    bool m_recordingEnded = false;
    bool m_joining = false;
    QUrl m_manifest;
    QString m_variant;
    QString m_outputPath;
    StreamState m_resume;
    StreamError m_error;
    QVector<Track> m_tracks;
    QHash<QString, QByteArray> m_keys;
    int m_preparing = 0;
    bool m_initsPending = false;
    int m_initsRunning = 0;
    QTimer m_liveTimer;
    QElapsedTimer m_speedClock;
    qint64 m_speedWindow = 0;
    int m_speed = 0;
    std::shared_ptr<JoinRun> m_join;       // the join of this run
    std::unique_ptr<QThread> m_joinThread;
    std::vector<std::unique_ptr<QThread>> m_retiredJoins; // stopped, ending on their own
    int m_joinRuns = 0;
};

#endif // TAVRIO_STREAMDOWNLOAD_H
