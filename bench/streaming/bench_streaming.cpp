// The stream benchmark. One program in three roles:
//   bench_streaming [--work-dir DIR] [--runs N]   the driver: prints the figures
//   bench_streaming --serve STREAM_DIR            the demo web serving the stream
//   bench_streaming --client PORT MANIFEST OUTPUT  one stream download (resumes
//                                                 from OUTPUT's work folder)
// The server and every client run as processes of their own, so that memory
// and a kill concern the client alone.
#include "demowebserver.h"
#include "demowebstreams.h"
#include "streamdownload.h"
#include "streamstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <csignal>

namespace {

// Passed to ffmpeg as `-t`, so with `-hls_time 6` the stream comes out as about 100 segments.
constexpr int StreamSeconds = 600;

// Every line written here ends with Qt::endl, which flushes, so a parent reading this process's
// pipe line by line (the "port", "done" and "ms" lines) sees each one as soon as it is written.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// Returns the first number after `key` in this process's status file, e.g. "VmHWM:   123456 kB"
// gives 123456; -1 when the file cannot be opened or the key is absent.
qint64 statusKiB(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Succeeds only on a normal exit with code 0 within `timeoutMs`; a timeout, crash or non-zero code
// kills the process and waits for it, so no child outlives a failure. Standard error goes to ours,
// standard output is discarded.
bool run(const QString& program, const QStringList& args, int timeoutMs, const QString& dir = QString())
{
    QProcess p;
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    return true;
}

// The 10-minute 720p stream in 6-second TS segments, made once.
bool makeStream(const QString& dir)
{
    // index.m3u8 only appears in `dir` through the rename below, so its presence means a complete
    // earlier build; an interrupted build stays in the scratch folder and is redone.
    if (QFileInfo::exists(dir + QStringLiteral("/index.m3u8")))
        return true;
    const QString scratch = dir + QStringLiteral(".tmp");
    // A scratch folder left by an interrupted build is emptied first, so old segments cannot mix
    // with new ones.
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    out() << "making the 10-minute 720p stream (once)..." << Qt::endl;
    // A keyframe every 50 frames at 25 frames a second (every 2 s) with scene-cut keyframes off
    // lets the muxer cut exactly at 6 s; relative segment names land in `scratch`, the working
    // directory; the limit is 30 minutes.
    const bool ok = run(QStringLiteral("ffmpeg"),
                        {"-nostdin", "-y", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-f",
                         "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", QString::number(StreamSeconds),
                         "-c:v", "libx264", "-preset", "ultrafast", "-b:v", "1500k", "-g", "50", "-keyint_min", "50",
                         "-sc_threshold", "0", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "96k", "-f", "hls",
                         "-hls_time", "6", "-hls_playlist_type", "vod", "-hls_segment_filename", "seg%04d.ts",
                         "index.m3u8"},
                        1800000, scratch);
    // The rename publishes the stream only after ffmpeg succeeded.
    return ok && QDir().rename(scratch, dir);
}

// Server role: prints "port N" for the driver to read, then serves until the driver kills it.
int serve(const QString& streamDir)
{
    DemoWebServer server;
    if (!server.start() || !server.streams().addFolder(streamDir, QStringLiteral("bench"))) {
        std::fprintf(stderr, "cannot start the demo web: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    out() << "port " << server.port() << Qt::endl;
    return QCoreApplication::exec();
}

int client(quint16 port, const QString& manifest, const QString& output)
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port));
    // Resident size before any download work, the baseline the driver subtracts from the peak.
    const qint64 idle = statusKiB("VmRSS:");
    auto sender = [&manager](const QNetworkRequest& r) { return manager.get(r); };
    // Replaces what follows the last dot: ".../tavrio0.ts" with "mp4" gives ".../tavrio0.mp4";
    // that .mp4 is the file the driver probes and removes.
    auto namer = [output](const QString& ext) { return output.left(output.lastIndexOf(QLatin1Char('.')) + 1) + ext; };
    StreamDownload download(sender, namer);
    // A work folder left by a killed run makes this a resume, started from an empty StreamState.
    if (QFileInfo::exists(StreamDownload::workFolder(namer(QStringLiteral("ts")))))
        download.setResume(namer(QStringLiteral("ts")), StreamState());
    QElapsedTimer clock;
    clock.start();
    int result = 0;
    qint64 fetchedMs = 0;
    // Each progress prints "done N", N being the finished segments of the first track; runClient
    // watches it to kill the process at a given count.
    QObject::connect(&download, &StreamDownload::progressed, [&] {
        const StreamState s = download.state();
        out() << "done " << s.tracks.value(0).done.size() << Qt::endl;
        // The join starts right after the last segment's signal.
        QTimer::singleShot(0, [&] {
            // fetchedMs stays 0 until the first tick that finds the join under way, so it is set
            // only once.
            if (download.isJoining() && !fetchedMs)
                fetchedMs = clock.elapsed();
        });
    });
    QObject::connect(&download, &StreamDownload::finished, [&] { QCoreApplication::exit(0); });
    // A failure ends the event loop with code 1, which runClient then reports as a failed run.
    QObject::connect(&download, &StreamDownload::failed, [&](const StreamError& e) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(e.text()));
        result = 1;
        QCoreApplication::exit(1);
    });
    // This thread stands for the program's GUI thread, where the segments'
    // replies are read and appended: the longest gap between the ticks of a
    // 10 ms timer says how long the window would have stood still.
    QTimer tick;
    // Invalid until the first tick, so the first measured gap is between the first and second
    // ticks, not from start-up.
    QElapsedTimer sinceTick;
    qint64 longestGapMs = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (sinceTick.isValid())
            longestGapMs = std::max(longestGapMs, sinceTick.elapsed());
        sinceTick.start();
    });
    tick.start(10);
    download.start(QUrl(manifest));
    QCoreApplication::exec();
    // The driver reads this line by word position: 1 total ms, 3 idle KiB, 5 peak KiB, 7 fetched
    // ms, 9 gap ms.
    out() << "ms " << clock.elapsed() << " idle-kib " << idle << " peak-kib " << statusKiB("VmHWM:") << " fetched-ms "
          << fetchedMs << " gap-ms " << longestGapMs << Qt::endl;
    return result;
}

// One client run as the driver saw it; without an "ms" line (killed or failed) the figures stay 0.
struct ClientRun
{
    bool ok = false;
    qint64 ms = 0;
    qint64 idleKiB = 0;
    qint64 peakKiB = 0;
    qint64 fetchedMs = 0; // until every segment was in the growing files
    qint64 gapMs = 0;     // the longest stall of the client's event loop
};

// Runs a client; with `killAtDone` > 0 it is killed (SIGKILL) once that
// many segments are done.
ClientRun runClient(quint16 port, const QString& manifest, const QString& output, int killAtDone = 0)
{
    // Runs this same program in the client role and reads its stdout line by line for at most 30
    // minutes.
    ClientRun r;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {"--client", QString::number(port), manifest, output});
    QElapsedTimer clock;
    clock.start();
    while (p.state() != QProcess::NotRunning && clock.elapsed() < 1800000) {
        p.waitForReadyRead(200);
        while (p.canReadLine()) {
            const QList<QByteArray> words = p.readLine().trimmed().split(' ');
            // The killed run counts as ok because the kill is what was asked for; its figures stay
            // 0.
            if (words.value(0) == "done" && killAtDone > 0 && words.value(1).toInt() >= killAtDone) {
                ::kill(pid_t(p.processId()), SIGKILL);
                p.waitForFinished(10000);
                r.ok = true;
                return r;
            }
            if (words.value(0) == "ms") {
                r.ms = words.value(1).toLongLong();
                r.idleKiB = words.value(3).toLongLong();
                r.peakKiB = words.value(5).toLongLong();
                r.fetchedMs = words.value(7).toLongLong();
                r.gapMs = words.value(9).toLongLong();
            }
        }
    }
    p.waitForFinished(10000);
    // ok is judged only after the wait, so a client cut short by the time limit without exiting is
    // not ok.
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}

// ffmpeg reaches the demo web through the http_proxy variable, as the client does through its
// proxy setting, and copies the streams into MP4 without re-encoding; -1 on timeout or a non-zero
// exit.
qint64 runFfmpeg(quint16 port, const QString& manifest, const QString& output)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:%1").arg(port));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral("ffmpeg"), {"-nostdin", "-y", "-v", "error", "-i", manifest, "-c", "copy", output});
    if (!p.waitForFinished(1800000) || p.exitCode() != 0)
        return -1;
    return clock.elapsed();
}

// Asks the demo web directly, not as a proxy, for its request log; with `clear` it calls
// ".../requests/clear". A bare array or an object with "requests" are both accepted; anything
// else, including a reply cut off by the 30-second limit, gives an empty array.
QJsonArray requestLog(quint16 port, bool clear)
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply* reply = manager.get(QNetworkRequest(
        QUrl(QStringLiteral("http://127.0.0.1:%1/requests%2").arg(port).arg(clear ? "/clear" : ""))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    reply->deleteLater();
    return doc.isArray() ? doc.array() : doc.object().value(QStringLiteral("requests")).toArray();
}

// Duration in seconds as ffprobe prints it; nothing printed, or ffprobe failing, gives 0.
double probeSeconds(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    p.waitForFinished(60000);
    return p.readAllStandardOutput().trimmed().toDouble();
}

// Driver role: builds the stream, starts the server, times paired downloads, then measures a kill
// and resume; returns 1 at the first step that fails.
int drive(const QString& workDir, int runs)
{
    const QString streamDir = workDir + QStringLiteral("/bench-hls-720p");
    if (!makeStream(streamDir)) {
        std::fprintf(stderr, "cannot make the stream\n");
        return 1;
    }
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationFilePath(), {"--serve", streamDir});
    quint16 port = 0;
    QElapsedTimer clock;
    clock.start();
    // Waits up to 10 minutes for the server's "port N" line, or until the server exits.
    while (!port && clock.elapsed() < 600000 && server.state() != QProcess::NotRunning) {
        server.waitForReadyRead(1000);
        while (server.canReadLine()) {
            const QList<QByteArray> words = server.readLine().trimmed().split(' ');
            if (words.value(0) == "port")
                port = quint16(words.value(1).toUInt());
        }
    }
    if (!port) {
        std::fprintf(stderr, "the demo web did not start\n");
        return 1;
    }
    const QString manifest = QStringLiteral("http://videos.example.net/s/bench/index.m3u8");
    const QString outDir = workDir + QStringLiteral("/bench-streaming-out");
    QDir(outDir).removeRecursively();
    QDir().mkpath(outDir);

    // One client/ffmpeg time ratio per run, e.g. 12000 ms against 10000 ms gives 1.2.
    QVector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        // Paired: one of each, the order alternating.
        const QString ours = outDir + QStringLiteral("/tavrio%1.ts").arg(i);
        const QString peer = outDir + QStringLiteral("/ffmpeg%1.mp4").arg(i);
        ClientRun t;
        qint64 f = 0;
        // Even runs start with the client, odd runs with ffmpeg, so whichever goes second does not
        // always find the caches warm.
        if (i % 2 == 0) {
            t = runClient(port, manifest, ours);
            f = runFfmpeg(port, manifest, peer);
        } else {
            f = runFfmpeg(port, manifest, peer);
            t = runClient(port, manifest, ours);
        }
        if (!t.ok || f < 0) {
            std::fprintf(stderr, "run %d failed\n", i);
            return 1;
        }
        const QString joined = outDir + QStringLiteral("/tavrio%1.mp4").arg(i);
        ratios.append(double(t.ms) / double(f));
        out() << QStringLiteral("run %1: tavrio %2 ms (segments %9 ms, join %10 ms; %3 s of video, memory +%4 MiB "
                                "above idle, peak %5 MiB, longest event-loop gap %11 ms), ffmpeg %6 ms (%7 s), ratio %8")
                     .arg(i + 1)
                     .arg(t.ms)
                     .arg(probeSeconds(joined), 0, 'f', 1)
                     .arg((t.peakKiB - t.idleKiB) / 1024.0, 0, 'f', 1)
                     .arg(t.peakKiB / 1024.0, 0, 'f', 1)
                     .arg(f)
                     .arg(probeSeconds(peer), 0, 'f', 1)
                     .arg(double(t.ms) / double(f), 0, 'f', 2)
                     .arg(t.fetchedMs)
                     .arg(t.ms - t.fetchedMs)
                     .arg(t.gapMs)
              << Qt::endl;
        QFile::remove(joined);
        QFile::remove(peer);
    }
    // After sorting, the middle entry is the median; with an even count the upper of the two
    // middle ones is taken, e.g. index 2 of 4.
    std::sort(ratios.begin(), ratios.end());
    out() << "median ratio tavrio/ffmpeg: " << QString::number(ratios.at(ratios.size() / 2), 'f', 2) << Qt::endl;

    // A kill at half way, then the resume: bytes sent for segments again.
    const QStringList segments = QDir(streamDir).entryList({QStringLiteral("seg*.ts")}, QDir::Files, QDir::Name);
    qint64 total = 0;
    for (const QString& s : segments)
        total += QFileInfo(streamDir + QLatin1Char('/') + s).size();
    const QString resumed = outDir + QStringLiteral("/resume.ts");
    requestLog(port, true);
    // The first half: e.g. with 100 segments the client is killed once 50 are done.
    if (!runClient(port, manifest, resumed, segments.size() / 2).ok) {
        std::fprintf(stderr, "the first half failed\n");
        return 1;
    }
    qint64 before = 0;
    // `before` counts every segment byte the server sent to the killed client, kept or not.
    for (const QJsonValue& v : requestLog(port, false)) {
        const QJsonObject o = v.toObject();
        if (o.value("url").toString().contains("/s/bench/seg"))
            before += o.value("bodyBytesSent").toVariant().toLongLong();
    }
    // What the killed client had kept: the segments its journal names.
    qint64 kept = 0;
    QFile journal(StreamDownload::workFolder(resumed) + QStringLiteral("/journal"));
    StreamState state;
    if (journal.open(QIODevice::ReadOnly))
        StreamState::fromText(QString::fromLatin1(journal.readAll()), &state);
    // `kept` sums the source sizes of the segments the journal lists as done for the first track.
    for (int i : state.tracks.value(0).done)
        kept += QFileInfo(streamDir + QLatin1Char('/') + segments.value(i)).size();
    requestLog(port, true);
    // The log was cleared just before, so `after` holds only what the resume was sent.
    const ClientRun second = runClient(port, manifest, resumed);
    // Everything the resume was sent: playlist and segments, complete or not.
    qint64 after = 0;
    for (const QJsonValue& v : requestLog(port, false)) {
        const QJsonObject o = v.toObject();
        if (o.value("url").toString().contains("/s/bench/"))
            after += o.value("bodyBytesSent").toVariant().toLongLong();
    }
    // The missing half: the segments the killed client had not kept.
    const qint64 missingHalf = total - kept;
    const qint64 neverSent = total - before;
    const QString joinedResume = outDir + QStringLiteral("/resume.mp4");
    // Overhead in percent: a missing half of 50,000,000 bytes and 51,000,000 transferred gives
    // 2.00 %.
    out() << QStringLiteral("resume after a kill at half way (%1 of %2 segments kept): the missing half is %3 of %4 "
                            "segment bytes; the resume transferred %5, %6 % more than the missing half (goal: at "
                            "most 5 %); %7 s of video in the result%8")
                 .arg(state.tracks.value(0).done.size())
                 .arg(segments.size())
                 .arg(missingHalf)
                 .arg(total)
                 .arg(after)
                 .arg(missingHalf > 0 ? 100.0 * double(after - missingHalf) / double(missingHalf) : 0.0, 0, 'f', 2)
                 .arg(probeSeconds(joinedResume), 0, 'f', 1)
                 .arg(second.ok ? QString() : QStringLiteral(" (the resume FAILED)"))
          << Qt::endl;
    out() << QStringLiteral("sent to the killed client but not kept (segments on their way or waiting for their "
                            "turn in memory): %1 bytes; the resume transferred %2 % more than the segment bytes the "
                            "server had not sent before the kill")
                 .arg(before - kept)
                 .arg(neverSent > 0 ? 100.0 * double(after - neverSent) / double(neverSent) : 0.0, 0, 'f', 2)
          << Qt::endl;
    // The server only stops when killed; no request is pending by now.
    server.kill();
    server.waitForFinished(5000);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The role is chosen by the first argument; any other first argument makes this the driver.
    if (args.value(1) == QLatin1String("--serve"))
        return serve(args.value(2));
    if (args.value(1) == QLatin1String("--client"))
        return client(quint16(args.value(2).toUInt()), args.value(3), args.value(4));
    QString workDir = QDir::currentPath();
    int runs = 3;
    // Unknown arguments are ignored; --runs is held to at least 1, and the default work folder is
    // the current directory.
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--work-dir"))
            workDir = args.value(++i);
        else if (args.at(i) == QLatin1String("--runs"))
            runs = qMax(1, args.value(++i).toInt());
    }
    return drive(workDir, runs);
}
