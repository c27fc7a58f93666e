#include "streamdownload.h"

#include "aes128.h"
#include "dashmanifest.h"
#include "hlsplaylist.h"
#include "joinfeed.h"
#include "mp4index.h"
#include "streamjoiner.h"
#include "streamquality.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <limits>

Q_LOGGING_CATEGORY(lcStream, "tavrio.streaming")

namespace {

const char JournalName[] = "journal";

QString extensionOf(const StreamTrack& track)
{
    if (track.format == QLatin1String("ts") || track.format == QLatin1String("aac")
        || track.format == QLatin1String("webm"))
        return track.format;
    return QStringLiteral("mp4");
}

QString variantKey(const HlsVariant& v)
{
    return QStringLiteral("hls:%1x%2@%3").arg(v.width).arg(v.height).arg(v.bandwidth);
}

// Start time of segment `index` of a track.
double startOf(const StreamTrack& track, int index)
{
    double t = 0;
    for (int i = 0; i < index && i < track.segments.size(); ++i)
        t += track.segments.at(i).duration;
    return t;
}

} // namespace

// One join thread's shared state: the feed it reads the growing files
// through, and its result. The thread holds it too, so a stopped join may
// end on its own after the download has let go of it.
struct StreamDownload::JoinRun
{
    explicit JoinRun(int files)
        : feed(files)
    {
    }

    JoinFeed feed;
    QStringList inputs;
    QString target;
    StreamError error;
    QString extension;
    bool ended = false; // the thread has ended (set on the download's thread)
};

StreamDownload::StreamDownload(const SegmentRequest::Sender& sender, const Namer& namer, QObject* parent)
    : QObject(parent)
    , m_sender(sender)
    , m_namer(namer)
{
    qRegisterMetaType<StreamError>();
    connect(&m_liveTimer, &QTimer::timeout, this, &StreamDownload::reloadLive);
}

StreamDownload::~StreamDownload()
{
    stop();
    retireJoin();
    for (const std::unique_ptr<QThread>& thread : m_retiredJoins)
        thread->wait();
}

QString StreamDownload::workFolder(const QString& outputPath)
{
    return outputPath + QStringLiteral(".parts");
}

void StreamDownload::removeWorkFiles(const QString& outputPath)
{
    if (outputPath.isEmpty())
        return;
    QDir folder(workFolder(outputPath));
    if (folder.exists())
        folder.removeRecursively();
}

void StreamDownload::setResume(const QString& outputPath, const StreamState& state)
{
    m_outputPath = outputPath;
    m_resume = state;
    // The journal of the work folder is written on every change and is at
    // least as new as the task's stored copy.
    QFile journal(workFolder(outputPath) + QLatin1Char('/') + QLatin1String(JournalName));
    StreamState fromJournal;
    if (!outputPath.isEmpty() && journal.open(QIODevice::ReadOnly)
        && StreamState::fromText(QString::fromLatin1(journal.readAll()), &fromJournal))
        m_resume = fromJournal;
}

SegmentRequest* StreamDownload::request(const QUrl& url, qint64 offset, qint64 length)
{
    auto* r = new SegmentRequest(m_sender, url, offset, length, &m_budget, this);
    connect(r, &SegmentRequest::received, this, &StreamDownload::countBytes);
    connect(r, &SegmentRequest::failed, this, [this, r](const StreamError& e) {
        r->deleteLater();
        fail(e);
    });
    return r;
}

void StreamDownload::start(const QUrl& manifest)
{
    retireJoin();
    m_running = true;
    m_live = false;
    m_recordingEnded = false;
    m_joining = false;
    m_error = StreamError();
    m_manifest = manifest;
    m_tracks.clear();
    m_preparing = 0;
    m_speedClock.start();
    SegmentRequest* r = request(manifest);
    connect(r, &SegmentRequest::done, this, [this, r] { onManifest(r); });
    r->start();
}

void StreamDownload::stop()
{
    m_liveTimer.stop();
    const bool wasRunning = m_running && !m_joining;
    if (wasRunning)
        spillHeld();
    if (!m_joining) {
        m_running = false;
        retireJoin();
    }
    const QList<SegmentRequest*> requests = findChildren<SegmentRequest*>(QString(), Qt::FindDirectChildrenOnly);
    for (SegmentRequest* r : requests)
        delete r;
    for (Track& t : m_tracks)
        t.running.clear();
    m_speed = 0;
    if (wasRunning && !m_tracks.isEmpty())
        writeJournal();
}

void StreamDownload::fail(const StreamError& error)
{
    if (!m_running)
        return;
    qCWarning(lcStream).noquote() << "stream failed:" << error.text();
    stop();
    m_error = error;
    emit failed(error);
}

void StreamDownload::onManifest(SegmentRequest* r)
{
    const QByteArray text = r->data();
    r->deleteLater();
    if (HlsPlaylist::looksLikePlaylist(text))
        planHls(text, m_manifest);
    else if (DashManifest::looksLikeManifest(text))
        planDash(text, m_manifest);
    else
        fail(StreamError(StreamError::Malformed, QStringLiteral("neither HLS nor DASH")));
}

void StreamDownload::planHls(const QByteArray& text, const QUrl& url)
{
    HlsPlaylist p;
    if (!p.parse(text, url)) {
        fail(p.error());
        return;
    }
    if (!p.isMaster()) {
        m_variant = QStringLiteral("hls:media");
        addTrack(p.track(), url);
        afterPreparation();
        return;
    }
    const QVector<HlsVariant> variants = p.variants();
    QVector<StreamQuality::Offer> offers;
    int chosen = -1;
    for (int i = 0; i < variants.size(); ++i) {
        offers.append({variants.at(i).height, variants.at(i).bandwidth});
        if (!m_resume.isEmpty() && variantKey(variants.at(i)) == m_resume.variant)
            chosen = i; // a resumed download keeps its variant
    }
    if (chosen < 0)
        chosen = StreamQuality::choose(offers, m_quality);
    const HlsVariant variant = variants.at(chosen);
    m_variant = variantKey(variant);
    const HlsRendition audio = p.audioFor(variant);
    const QVector<QUrl> playlists = audio.url.isEmpty() ? QVector<QUrl>{variant.url} : QVector<QUrl>{variant.url, audio.url};
    m_tracks.resize(playlists.size());
    m_preparing = playlists.size();
    for (int t = 0; t < playlists.size(); ++t) {
        SegmentRequest* r = request(playlists.at(t));
        connect(r, &SegmentRequest::done, this, [this, r, t, playlists] {
            r->deleteLater();
            HlsPlaylist media;
            if (!media.parse(r->data(), playlists.at(t)) || media.isMaster()) {
                fail(media.isMaster() ? StreamError(StreamError::Malformed, QStringLiteral("nested master playlist"))
                                      : media.error());
                return;
            }
            StreamTrack track = media.track();
            track.kind = playlists.size() == 1 ? StreamTrack::Muxed : (t == 0 ? StreamTrack::Video : StreamTrack::Audio);
            m_tracks[t].media = track;
            m_tracks[t].playlist = playlists.at(t);
            m_tracks[t].nextSequence = track.segments.isEmpty() ? 0 : track.segments.constLast().sequence + 1;
            if (--m_preparing == 0)
                afterPreparation();
        });
        r->start();
    }
}

void StreamDownload::planDash(const QByteArray& text, const QUrl& url)
{
    DashManifest m;
    if (!m.parse(text, url)) {
        fail(m.error());
        return;
    }
    QVector<DashRepresentation> chosen;
    const QVector<DashRepresentation> videos = m.videos();
    if (!videos.isEmpty()) {
        QVector<StreamQuality::Offer> offers;
        int index = -1;
        for (int i = 0; i < videos.size(); ++i) {
            offers.append({videos.at(i).height, videos.at(i).bandwidth});
            if (!m_resume.isEmpty() && m_resume.variant.startsWith(QStringLiteral("dash:%1+").arg(videos.at(i).id)))
                index = i;
        }
        chosen.append(videos.at(index >= 0 ? index : StreamQuality::choose(offers, m_quality)));
    }
    const QVector<DashRepresentation> audios = m.audios();
    if (!audios.isEmpty()) {
        const auto best = std::max_element(audios.begin(), audios.end(), [](const auto& a, const auto& b) {
            return a.bandwidth < b.bandwidth;
        });
        chosen.append(*best);
    }
    m_variant = QStringLiteral("dash:%1+%2")
                    .arg(videos.isEmpty() ? QString() : chosen.first().id,
                         audios.isEmpty() ? QString() : chosen.last().id);
    for (const DashRepresentation& r : chosen)
        addTrack(r.track, QUrl());
    for (int t = 0; t < chosen.size(); ++t) {
        const DashRepresentation rep = chosen.at(t);
        if (!rep.indexed)
            continue;
        ++m_preparing;
        SegmentRequest* r = request(rep.track.init.url, rep.indexOffset, rep.indexLength);
        connect(r, &SegmentRequest::done, this, [this, r, t, rep] {
            r->deleteLater();
            QVector<StreamSegment> segments;
            if (!Mp4Index::segments(r->data(), rep.indexOffset, rep.track.init.url, &segments)) {
                fail(StreamError(StreamError::Malformed, QStringLiteral("segment index of %1").arg(rep.id)));
                return;
            }
            m_tracks[t].media.segments = segments;
            if (--m_preparing == 0)
                afterPreparation();
        });
        r->start();
    }
    if (m_preparing == 0)
        afterPreparation();
}

void StreamDownload::addTrack(const StreamTrack& media, const QUrl& playlist)
{
    Track t;
    t.media = media;
    t.playlist = playlist;
    t.nextSequence = media.segments.isEmpty() ? 0 : media.segments.constLast().sequence + 1;
    m_tracks.append(t);
}

void StreamDownload::afterPreparation()
{
    if (!m_running)
        return;
    m_live = std::any_of(m_tracks.cbegin(), m_tracks.cend(), [](const Track& t) { return t.media.live; });
    emit planned(m_live, duration());
    fetchKeys();
}

// Fetches every key not yet known, then opens the tracks (first time) or
// goes on fetching (a live playlist named a new key).
void StreamDownload::fetchKeys()
{
    QSet<QString> wanted;
    for (const Track& t : qAsConst(m_tracks))
        for (const StreamKey& k : t.media.keys)
            if (!m_keys.contains(k.url.toString()))
                wanted.insert(k.url.toString());
    const bool opened = !m_outputPath.isEmpty() && m_resume.isEmpty() && !m_tracks.first().prefixPath.isEmpty();
    auto next = [this, opened] {
        if (opened || !m_tracks.first().prefixPath.isEmpty())
            pump();
        else
            openTracks();
    };
    if (wanted.isEmpty()) {
        next();
        return;
    }
    m_preparing = wanted.size();
    for (const QString& address : qAsConst(wanted)) {
        SegmentRequest* r = request(QUrl(address));
        connect(r, &SegmentRequest::done, this, [this, r, address, next] {
            r->deleteLater();
            if (r->data().size() != 16) {
                fail(StreamError(StreamError::Malformed, QStringLiteral("AES-128 key of %1 bytes").arg(r->data().size())));
                return;
            }
            m_keys.insert(address, r->data());
            if (--m_preparing == 0)
                next();
        });
        r->start();
    }
}

void StreamDownload::openTracks()
{
    const QString ext = extensionOf(m_tracks.first().media);
    const bool resuming = !m_resume.isEmpty() && m_resume.variant == m_variant
        && m_resume.tracks.size() == m_tracks.size() && !m_outputPath.isEmpty()
        && QFileInfo(m_outputPath).suffix() == ext && !m_live;
    if (!resuming) {
        if (!m_outputPath.isEmpty()) {
            removeWorkFiles(m_outputPath);
            QFile::remove(m_outputPath);
        }
        m_outputPath = m_namer(ext);
        m_resume = StreamState();
    }
    if (m_outputPath.isEmpty() || !QDir().mkpath(workFolder(m_outputPath))) {
        fail(StreamError(StreamError::Disk, m_outputPath));
        return;
    }
    emit outputPathChanged(m_outputPath);
    for (int t = 0; t < m_tracks.size(); ++t) {
        Track& track = m_tracks[t];
        track.prefixPath = t == 0 ? m_outputPath
                                  : workFolder(m_outputPath) + QStringLiteral("/track%1.%2").arg(t).arg(extensionOf(track.media));
        if (resuming)
            track.state = m_resume.tracks.at(t);
        if (!reconcile(t)) {
            fail(StreamError(StreamError::Disk, track.prefixPath));
            return;
        }
    }
    m_resume = StreamState();
    writeJournal();
    startJoin();
    if (m_live)
        m_liveTimer.start(qMax(1000, int(m_tracks.first().media.targetDuration * 1000)));
    m_initsRunning = 0;
    for (int t = 0; t < m_tracks.size(); ++t) {
        if (m_tracks.at(t).media.hasInit && m_tracks.at(t).state.appendedBytes == 0)
            fetchInit(t);
    }
    if (m_initsRunning == 0)
        pump();
    emit progressed();
}

// Makes a track's files agree with its state: the growing file is cut back
// to what the state says it holds (or started afresh when it holds less),
// and segment files waiting beyond it count as done.
bool StreamDownload::reconcile(int t)
{
    Track& track = m_tracks[t];
    QFile prefix(track.prefixPath);
    if (!prefix.open(QIODevice::ReadWrite))
        return false;
    const int count = track.media.segments.size();
    if (prefix.size() < track.state.appendedBytes || track.state.appended > count)
        track.state = StreamState::Track();
    if (!prefix.resize(track.state.appendedBytes))
        return false;
    prefix.close();
    QSet<int> done;
    for (int i = 0; i < track.state.appended; ++i)
        done.insert(i);
    track.doneBytes = 0;
    const QString mask = QStringLiteral("%1-*.seg").arg(t);
    const QFileInfoList files = QDir(workFolder(m_outputPath)).entryInfoList({mask}, QDir::Files);
    for (const QFileInfo& file : files) {
        bool ok = false;
        const int i = file.completeBaseName().section(QLatin1Char('-'), 1).toInt(&ok);
        if (ok && i >= track.state.appended && i < count) {
            done.insert(i);
            track.doneBytes += file.size();
        } else {
            QFile::remove(file.filePath());
        }
    }
    track.state.done = done;
    advance(t);
    return true;
}

void StreamDownload::fetchInit(int t)
{
    ++m_initsRunning;
    const StreamSegment init = m_tracks.at(t).media.init;
    SegmentRequest* r = request(init.url, init.offset, init.length);
    connect(r, &SegmentRequest::done, this, [this, r, t, init] {
        r->deleteLater();
        QByteArray data = r->data();
        if (!decrypt(m_tracks.at(t).media, init, &data))
            return;
        Track& track = m_tracks[t];
        QFile prefix(track.prefixPath);
        if (!prefix.open(QIODevice::ReadWrite) || !prefix.resize(0) || prefix.write(data) != data.size()) {
            fail(StreamError(StreamError::Disk, track.prefixPath));
            return;
        }
        prefix.close();
        track.state.appendedBytes = data.size();
        advance(t);
        writeJournal();
        if (--m_initsRunning == 0)
            pump();
    });
    r->start();
}

QString StreamDownload::segmentPath(int t, int i) const
{
    return workFolder(m_outputPath) + QStringLiteral("/%1-%2.seg").arg(t).arg(i);
}

bool StreamDownload::nextSegment(int* track, int* index) const
{
    double best = std::numeric_limits<double>::max();
    for (int t = 0; t < m_tracks.size(); ++t) {
        const Track& tr = m_tracks.at(t);
        if (tr.media.hasInit && tr.state.appendedBytes == 0)
            continue; // its initialisation comes first
        double time = startOf(tr.media, tr.state.appended);
        for (int i = tr.state.appended; i < tr.media.segments.size(); ++i) {
            if (!tr.state.done.contains(i) && !tr.running.contains(i) && !tr.held.contains(i)) {
                if (time < best) {
                    best = time;
                    *track = t;
                    *index = i;
                }
                break;
            }
            time += tr.media.segments.at(i).duration;
        }
    }
    return best < std::numeric_limits<double>::max();
}

void StreamDownload::pump()
{
    if (!m_running || m_joining)
        return;
    int running = 0;
    for (const Track& t : qAsConst(m_tracks))
        running += t.running.size();
    int t = 0;
    int i = 0;
    while (running < Parallel && nextSegment(&t, &i)) {
        const StreamSegment s = m_tracks.at(t).media.segments.at(i);
        SegmentRequest* r = request(s.url, s.offset, s.length);
        connect(r, &SegmentRequest::done, this, [this, r, t, i] { onSegment(t, i, r); });
        m_tracks[t].running.insert(i);
        ++running;
        r->start();
    }
    if (running == 0 && m_initsRunning == 0 && allDone() && (!m_live || m_recordingEnded))
        join();
}

bool StreamDownload::decrypt(const StreamTrack& media, const StreamSegment& s, QByteArray* data)
{
    if (s.key < 0)
        return true;
    const StreamKey key = media.keys.at(s.key);
    const QByteArray iv = key.iv.isEmpty() ? Aes128::ivOfSequence(s.sequence) : key.iv;
    QByteArray clear;
    if (!Aes128::decrypt(m_keys.value(key.url.toString()), iv, *data, &clear)) {
        fail(StreamError(StreamError::Malformed, QStringLiteral("AES-128 decryption of %1").arg(s.url.toString())));
        return false;
    }
    *data = clear;
    return true;
}

void StreamDownload::onSegment(int t, int i, SegmentRequest* r)
{
    r->deleteLater();
    Track& track = m_tracks[t];
    track.running.remove(i);
    if (!m_running)
        return;
    QByteArray data = r->data();
    if (!decrypt(track.media, track.media.segments.at(i), &data))
        return;
    qint64 held = 0;
    for (const Track& other : qAsConst(m_tracks))
        held += other.heldBytes;
    if (i == track.state.appended || held + data.size() <= MaxHeldBytes) {
        track.heldBytes += data.size();
        track.held.insert(i, data);
    } else if (!writeSegmentFile(t, i, data)) {
        return;
    }
    advance(t);
    writeJournal();
    emit progressed();
    pump();
}

// Complete or absent: a segment file appears only under its final name.
bool StreamDownload::writeSegmentFile(int t, int i, const QByteArray& data)
{
    QSaveFile file(segmentPath(t, i));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        fail(StreamError(StreamError::Disk, segmentPath(t, i)));
        return false;
    }
    m_tracks[t].state.done.insert(i);
    m_tracks[t].doneBytes += data.size();
    return true;
}

// Segments waiting in memory go to the work folder, so that the stored
// state names them as done.
void StreamDownload::spillHeld()
{
    for (int t = 0; t < m_tracks.size(); ++t) {
        const QMap<int, QByteArray> held = m_tracks.at(t).held;
        m_tracks[t].held.clear();
        m_tracks[t].heldBytes = 0;
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            if (!writeSegmentFile(t, it.key(), it.value()))
                return;
    }
}

// Appends the finished leading segments to the track's growing file, and
// lets the join read them.
void StreamDownload::advance(int t)
{
    appendReady(t);
    publish(t);
}

void StreamDownload::appendReady(int t)
{
    Track& track = m_tracks[t];
    if (track.media.hasInit && track.state.appendedBytes == 0)
        return;
    auto ready = [&track] {
        return track.held.contains(track.state.appended) || track.state.done.contains(track.state.appended);
    };
    if (!ready())
        return;
    QFile prefix(track.prefixPath);
    if (!prefix.open(QIODevice::ReadWrite) || !prefix.seek(track.state.appendedBytes)) {
        fail(StreamError(StreamError::Disk, track.prefixPath));
        return;
    }
    while (ready()) {
        const int i = track.state.appended;
        QByteArray data;
        QString file;
        if (track.held.contains(i)) {
            data = track.held.take(i);
            track.heldBytes -= data.size();
        } else {
            QFile segment(segmentPath(t, i));
            if (!segment.open(QIODevice::ReadOnly)) {
                // Lost on the way: fetched again.
                track.state.done.remove(i);
                break;
            }
            data = segment.readAll();
            file = segment.fileName();
            track.doneBytes -= data.size();
        }
        if (prefix.write(data) != data.size() || !prefix.flush()) {
            fail(StreamError(StreamError::Disk, track.prefixPath));
            return;
        }
        if (!file.isEmpty())
            QFile::remove(file);
        track.state.done.insert(i);
        track.state.appendedBytes += data.size();
        ++track.state.appended;
    }
}

void StreamDownload::writeJournal()
{
    if (m_outputPath.isEmpty())
        return;
    // Written beside and renamed over the old one, so that a kill leaves the
    // old or the new journal whole. Not synced to the disk: it is written
    // for every segment on this thread, and after a power loss the growing
    // file it describes may be shorter anyway (the resume then starts anew).
    const QString path = workFolder(m_outputPath) + QLatin1Char('/') + QLatin1String(JournalName);
    const QString next = path + QStringLiteral(".new");
    QFile journal(next);
    const QByteArray text = state().toText().toLatin1();
    const bool written = journal.open(QIODevice::WriteOnly | QIODevice::Truncate) && journal.write(text) == text.size();
    journal.close();
    if (!written || std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()) != 0)
        qCWarning(lcStream) << "cannot write the journal of" << m_outputPath;
}

StreamState StreamDownload::state() const
{
    StreamState s;
    if (m_tracks.isEmpty() || m_tracks.first().prefixPath.isEmpty())
        return m_resume;
    s.manifest = m_manifest.toString();
    s.variant = m_variant;
    for (const Track& t : m_tracks)
        s.tracks.append(t.state);
    return s;
}

bool StreamDownload::allDone() const
{
    return std::all_of(m_tracks.cbegin(), m_tracks.cend(),
                       [](const Track& t) { return t.state.appended >= t.media.segments.size(); });
}

double StreamDownload::duration() const
{
    double seconds = 0;
    for (const Track& t : m_tracks)
        seconds = std::max(seconds, t.media.duration());
    return seconds;
}

qint64 StreamDownload::bytesDone() const
{
    qint64 bytes = 0;
    for (const Track& t : m_tracks)
        bytes += t.state.appendedBytes + t.doneBytes + t.heldBytes;
    return bytes;
}

int StreamDownload::progress() const
{
    double total = 0;
    double done = 0;
    for (const Track& t : m_tracks) {
        for (int i = 0; i < t.media.segments.size(); ++i) {
            total += t.media.segments.at(i).duration;
            if (t.state.done.contains(i) || t.held.contains(i))
                done += t.media.segments.at(i).duration;
        }
    }
    if (m_live || total <= 0)
        return -1;
    return std::min(99, int(done * 100 / total));
}

void StreamDownload::countBytes(qint64 n)
{
    m_speedWindow += n;
    const qint64 e = m_speedClock.elapsed();
    if (e > 300) {
        m_speed = int(m_speedWindow / e);
        m_speedWindow = 0;
        m_speedClock.restart();
    }
}

void StreamDownload::reloadLive()
{
    if (!m_running || m_recordingEnded)
        return;
    for (int t = 0; t < m_tracks.size(); ++t) {
        if (m_tracks.at(t).playlist.isEmpty())
            continue;
        // A reload that fails is tried again at the next tick; the recording goes on.
        auto* r = new SegmentRequest(m_sender, m_tracks.at(t).playlist, -1, -1, &m_budget, this);
        connect(r, &SegmentRequest::failed, r, &QObject::deleteLater);
        connect(r, &SegmentRequest::done, this, [this, r, t] { onLivePlaylist(t, r); });
        r->start();
    }
}

void StreamDownload::onLivePlaylist(int t, SegmentRequest* r)
{
    r->deleteLater();
    if (!m_running || m_recordingEnded)
        return;
    HlsPlaylist p;
    if (!p.parse(r->data(), m_tracks.at(t).playlist) || p.isMaster())
        return;
    Track& track = m_tracks[t];
    const StreamTrack fresh = p.track();
    for (StreamSegment s : fresh.segments) {
        if (s.sequence < track.nextSequence)
            continue;
        if (s.key >= 0) {
            track.media.keys.append(fresh.keys.at(s.key));
            s.key = track.media.keys.size() - 1;
        }
        track.media.segments.append(s);
        track.nextSequence = s.sequence + 1;
    }
    if (!fresh.live) {
        // The end tag arrived: the recording ends with the last segment.
        m_recordingEnded = true;
        m_liveTimer.stop();
    }
    fetchKeys();
}

void StreamDownload::finishRecording()
{
    if (!m_running || !m_live || m_joining)
        return;
    m_recordingEnded = true;
    m_liveTimer.stop();
    const QList<SegmentRequest*> requests = findChildren<SegmentRequest*>(QString(), Qt::FindDirectChildrenOnly);
    for (SegmentRequest* r : requests)
        delete r;
    for (Track& t : m_tracks) {
        t.running.clear();
        t.held.clear();
        t.heldBytes = 0;
        t.media.segments.resize(t.state.appended);
    }
    join();
}

// Starts a join thread over the growing files from their beginning; it
// reads what is appended as it is appended, and ends when join() says the
// files are complete.
void StreamDownload::startJoin()
{
    retireJoin();
    // Partial joins of a stopped run or of a killed process.
    QDir folder(workFolder(m_outputPath));
    for (const QString& name : folder.entryList({QStringLiteral("joined*")}, QDir::Files))
        folder.remove(name);
    auto run = std::make_shared<JoinRun>(m_tracks.size());
    for (const Track& t : qAsConst(m_tracks))
        run->inputs.append(t.prefixPath);
    run->target = workFolder(m_outputPath) + QStringLiteral("/joined-%1").arg(++m_joinRuns);
    m_join = run;
    for (int t = 0; t < m_tracks.size(); ++t)
        publish(t);
    m_joinThread.reset(QThread::create([run] {
        QString format;
        run->error = StreamJoiner::join(run->inputs, run->target, QStringLiteral("mp4"), &format, &run->feed);
        run->extension = format == QLatin1String("mp4") ? QStringLiteral("mp4") : QStringLiteral("mkv");
    }));
    // A stopped join's signal may still be on its way: only this run's counts.
    connect(m_joinThread.get(), &QThread::finished, this, [this, run] {
        if (run == m_join)
            onJoinEnded();
    });
    m_joinThread->start();
}

// Stops the join thread without waiting for it: it ends on its own, and is
// waited for (if ever) by the destructor.
void StreamDownload::retireJoin()
{
    if (m_joinThread) {
        disconnect(m_joinThread.get(), nullptr, this, nullptr);
        m_retiredJoins.push_back(std::move(m_joinThread));
    }
    if (m_join)
        m_join->feed.abort();
    m_join.reset();
    m_retiredJoins.erase(std::remove_if(m_retiredJoins.begin(), m_retiredJoins.end(),
                                        [](const std::unique_ptr<QThread>& thread) { return thread->isFinished(); }),
                         m_retiredJoins.end());
}

void StreamDownload::publish(int t)
{
    if (m_join)
        m_join->feed.setAvailable(t, m_tracks.at(t).state.appendedBytes);
}

void StreamDownload::join()
{
    if (m_joining)
        return;
    m_joining = true;
    m_liveTimer.stop();
    const bool anyMedia = std::any_of(m_tracks.cbegin(), m_tracks.cend(),
                                      [](const Track& t) { return t.state.appendedBytes > 0; });
    if (!anyMedia) {
        m_joining = false;
        fail(StreamError(StreamError::NoMedia));
        return;
    }
    // A join that ended early has failed on the way: once more over the
    // complete files.
    if (!m_join || m_join->ended)
        startJoin();
    for (int t = 0; t < m_tracks.size(); ++t)
        publish(t);
    m_join->feed.finish();
}

void StreamDownload::onJoinEnded()
{
    m_joinThread->wait();
    m_join->ended = true;
    if (m_joining)
        onJoined();
    else
        qCWarning(lcStream).noquote() << "the join along the download failed:" << m_join->error.detail();
}

void StreamDownload::onJoined()
{
    m_joining = false;
    const std::shared_ptr<JoinRun> run = m_join;
    if (run->error.isError()) {
        m_running = true;
        fail(run->error);
        return;
    }
    const QString ext = run->extension;
    QString final = m_outputPath;
    if (QFileInfo(m_outputPath).suffix() != ext)
        final = m_namer(ext);
    QFile::remove(final);
    if (!QFile::rename(run->target, final)) {
        m_running = true;
        fail(StreamError(StreamError::Disk, final));
        return;
    }
    if (final != m_outputPath)
        QFile::remove(m_outputPath);
    removeWorkFiles(m_outputPath);
    m_outputPath = final;
    m_running = false;
    emit outputPathChanged(final);
    emit finished();
}
