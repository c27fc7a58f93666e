// Conversion benchmarks:
//  - 1280x720 H.264/AAC clips (30 s and 60 s by default) to presets (ipod,
//    avi and mp3 by default) by the conversion task (probe, converter, end,
//    rename), against ffmpeg started directly with the very arguments the
//    converter passes to it (recorded in a first run through a logging
//    wrapper), in pairs;
//  - the longest stall of the GUI thread while ten conversions start;
//  - the media probe on 100 files against one ffprobe run per file.
// Figures go to standard output; nothing here passes or fails a build.

#include "mediaprobe.h"
#include "xconverttask.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QEventLoop>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Standard output is shared by every benchmark here; as a function-local static it is built on
// first use. Each report ends with Qt::endl, which flushes, so each figure appears as soon as its
// run ends.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// The vector is taken by value, so sorting leaves the caller's figures in run order; an empty set
// gives 0. An odd count gives the middle figure and an even count the mean of the two middle ones:
// {3, 1, 2} gives 2, and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs a program to its end with all three standard streams on the null device, so nothing it
// prints can fill a pipe and block it. True only for a normal exit with code 0. On timeout (ten
// minutes by default) the process is killed, reaped and false is returned. A program that fails to
// start also makes waitForFinished return false.
bool runProgram(const QString& program, const QStringList& args, int timeoutMs = 600000)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, args);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool ffmpeg(const QStringList& args)
{
    // -y lets ffmpeg overwrite an existing output without asking, which it could not do anyway
    // with standard input on the null device. -v error keeps its log to errors only.
    return runProgram(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + args);
}

// Makes the file once; later runs of the benchmark reuse it.
bool ensureMedia(const QString& path, const QStringList& args)
{
    // Any non-empty file counts as already made, so later runs skip the encode. QFileInfo reports
    // size 0 for a missing file as well, so a missing or empty file leads to a new encode.
    if (QFileInfo(path).size() > 0)
        return true;
    // The encode writes to a side name that keeps the real suffix last, so ffmpeg still picks the
    // container from it: clip.mp4 becomes clip.mp4.part.mp4. An interrupted encode then leaves
    // only the side file, never a partial clip at the real path that the size check would accept.
    const QString part = path + QStringLiteral(".part") + QLatin1Char('.') + QFileInfo(path).suffix();
    if (!ffmpeg(args + QStringList{part}))
        return false;
    // QFile::rename does not replace an existing target, so an empty leftover at the real path is
    // removed first.
    QFile::remove(path);
    return QFile::rename(part, path);
}

// Writes a wrapper that records ffmpeg's arguments (one a line) and runs it.
QString writeWrapper(const QString& dir, const QString& logFile)
{
    const QString path = dir + QStringLiteral("/ffmpeg-recorder.sh");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // Each call of the script first empties the log, so the log holds only the arguments of the
    // latest ffmpeg call, one per line. exec then replaces the shell with ffmpeg, so its exit
    // status reaches the converter unchanged. The log path is written inside single quotes.
    file.write("#!/bin/sh\n: > '" + logFile.toUtf8() + "'\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + logFile.toUtf8() + "'; done\n"
               "exec ffmpeg \"$@\"\n");
    file.close();
    // The converter can run the script only once the owner's execute bit is set.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

// Figures of one timed conversion by the task. seconds runs from just before start() until the
// task reaches STOPPED or the 30-minute cap ends the wait. ok is set only when the task's result
// is 1.
struct TaskRun {
    bool ok = false;
    double seconds = 0;
    double startSeconds = 0; // start() itself
    double readySeconds = 0; // until the source was probed and the converter started (a sound
                             // preset's converter starts before the probe has ended)
    QString output;
};

std::unique_ptr<XConvertTask> newTask(const QString& source, const QString& outDir, const QString& profile,
                                      const QString& appDir, const QString& title)
{
    auto task = std::make_unique<XConvertTask>();
    task->setUrl(QStringLiteral("file:///") + source);
    task->setTitle(title);
    task->setProfileId(profile);
    task->setSavePath(outDir);
    task->setAppDir(appDir);
    task->setProfilesDir(appDir + QStringLiteral("/Profiles"));
    return task;
}

TaskRun runTask(const QString& source, const QString& outDir, const QString& profile, const QString& appDir)
{
    // The task is owned here and destroyed on return, which also removes the connections below
    // whose lambdas hold run, clock and loop by reference.
    const auto owned = newTask(source, outDir, profile, appDir, QStringLiteral("bench"));
    XConvertTask& task = *owned;
    QElapsedTimer clock;
    clock.start();
    TaskRun run;
    // runStarted may fire during start() itself or later from the event loop. If it never fires,
    // readySeconds stays 0.
    QObject::connect(&task, &XConvertTask::runStarted, [&run, &clock] { run.readySeconds = clock.nsecsElapsed() / 1e9; });
    // A non-zero return from start() means the task did not start; the run then comes back with ok
    // false and zero times.
    if (task.start() != 0)
        return run;
    run.startSeconds = clock.nsecsElapsed() / 1e9;
    // Sleeps in the event loop until the task ends, so that this process
    // takes no processor time from the converter.
    QEventLoop loop;
    QObject::connect(&task, &XTask::statusChanged, &loop, [&loop](XTask*, XTask::TASK_STATUS, XTask::TASK_STATUS now) {
        if (now == XTask::STOPPED)
            loop.quit();
    });
    // The 30-minute cap keeps a stuck conversion from holding up the benchmark. On that path the
    // task is still not STOPPED, and its result() still decides ok.
    QTimer::singleShot(1800000, &loop, &QEventLoop::quit);
    // This check comes before exec() because the task may already have stopped during start();
    // then no further statusChanged would arrive to quit the loop.
    if (task.status() != XTask::STOPPED)
        loop.exec();
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.ok = task.result() == 1;
    run.output = task.fileName();
    return run;
}

// The 720p test clip of the length, made once.
QString clipOf(const QString& work, int seconds)
{
    const QString media = work + QStringLiteral("/bench-media");
    QDir().mkpath(media);
    const QString clip = media + QStringLiteral("/clip-720p-%1s.mp4").arg(seconds);
    // The message is printed even when the clip already exists and nothing is encoded.
    out() << "making " << clip << " ..." << Qt::endl;
    const QString d = QString::number(seconds);
    // The video and tone sources both last the given seconds (d=30 for the 30 s clip), and
    // -shortest ends the file with the shorter stream. At 25 frames a second the 30 s clip has 750
    // frames.
    if (!ensureMedia(clip, {"-f", "lavfi", "-i", "testsrc2=s=1280x720:r=25:d=" + d, "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=44100:d=" + d, "-c:v", "libx264", "-preset", "veryfast",
                            "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "128k", "-shortest"}))
        return QString();
    return clip;
}

void benchConversion(const QString& work, const QString& appDir, int seconds, int runs, const QString& profile)
{
    const QString clip = clipOf(work, seconds);
    if (clip.isEmpty()) {
        out() << "conversion: cannot make the clip" << Qt::endl;
        return;
    }

    // QTemporaryDir removes the folder, with every output, the wrapper script and the argument
    // log, when the function returns.
    QTemporaryDir outDir(work + QStringLiteral("/bench-out-XXXXXX"));
    const QString log = outDir.path() + QStringLiteral("/ffmpeg-args.txt");
    const QString wrapper = writeWrapper(outDir.path(), log);

    // A first run through the recorder gives the converter's ffmpeg arguments.
    qputenv("TRAKON_FFMPEG", wrapper.toLocal8Bit());
    const TaskRun first = runTask(clip, outDir.path(), profile, appDir);
    // The variable is cleared right after the recording run, so every timed run below starts the
    // real ffmpeg.
    qunsetenv("TRAKON_FFMPEG");
    QFile logFile(log);
    if (!first.ok || !logFile.open(QIODevice::ReadOnly)) {
        out() << "conversion: the recording run failed" << Qt::endl;
        return;
    }
    // The log ends with a newline, so the split leaves an empty last entry, which is dropped next.
    QStringList args = QString::fromUtf8(logFile.readAll()).split(QLatin1Char('\n'));
    if (!args.isEmpty() && args.last().isEmpty())
        args.removeLast();
    // The recording run's output is deleted; only its suffix is kept, so the direct run writes the
    // same container.
    QFile::remove(first.output);
    // The direct run writes its own file.
    const QString direct = outDir.path() + QStringLiteral("/direct.") + QFileInfo(first.output).suffix();
    bool replaced = false;
    // An argument naming a file directly inside the output folder, other than the clip, is taken
    // as the converter's output and pointed at the direct file: a recorded outDir/name.mp4 becomes
    // outDir/direct.mp4. The comparison works on exact path strings, which is why main makes the
    // work folder absolute.
    for (QString& a : args) {
        if (QFileInfo(a).path() == outDir.path() && a != clip) {
            a = direct;
            replaced = true;
        }
    }
    if (!replaced) {
        out() << "conversion: no output among the recorded arguments" << Qt::endl;
        return;
    }
    out() << "ffmpeg arguments: " << args.join(QLatin1Char(' ')) << Qt::endl;

    std::vector<double> taskTimes;
    std::vector<double> startTimes;
    std::vector<double> readyTimes;
    std::vector<double> ffmpegTimes;
    // The two sides take turns going first, so that a change of the machine's
    // load during the benchmark does not favour one of them.
    for (int i = 0; i < runs; ++i) {
        // Each task run deletes its output afterwards, so every run starts with the same folder
        // contents.
        const auto taskSide = [&]() {
            const TaskRun run = runTask(clip, outDir.path(), profile, appDir);
            taskTimes.push_back(run.seconds);
            startTimes.push_back(run.startSeconds);
            readyTimes.push_back(run.readySeconds);
            QFile::remove(run.output);
            return run.ok;
        };
        // The whole ffmpeg process is timed from start to exit, with none of the task's probe, end
        // or rename steps.
        const auto ffmpegSide = [&]() {
            QElapsedTimer clock;
            clock.start();
            const bool ok = runProgram(QStringLiteral("ffmpeg"), args);
            ffmpegTimes.push_back(clock.nsecsElapsed() / 1e9);
            QFile::remove(direct);
            return ok;
        };
        // Runs 0, 2, 4 time the task first and runs 1, 3 time ffmpeg first. && stops at the first
        // failure, so the other side of that pair never runs, and the function returns just below.
        const bool ok = i % 2 ? ffmpegSide() && taskSide() : taskSide() && ffmpegSide();
        if (!ok) {
            out() << "conversion: a run failed" << Qt::endl;
            return;
        }
        out() << QStringLiteral("  run %1: task %2 s (source probed, converter running after %3 ms), ffmpeg %4 s, ratio %5")
                     .arg(i + 1)
                     .arg(taskTimes.back(), 0, 'f', 2)
                     .arg(readyTimes.back() * 1000, 0, 'f', 0)
                     .arg(ffmpegTimes.back(), 0, 'f', 2)
                     .arg(taskTimes.back() / ffmpegTimes.back(), 0, 'f', 3)
              << Qt::endl;
    }
    const double t = median(taskTimes);
    const double f = median(ffmpegTimes);
    std::vector<double> ratios;
    // Both vectors got one figure in each loop pass, so equal indexes form a pair. A zero ffmpeg
    // time gives a ratio of 0 instead of a division by zero.
    for (size_t i = 0; i < taskTimes.size(); ++i)
        ratios.push_back(ffmpegTimes[i] > 0 ? taskTimes[i] / ffmpegTimes[i] : 0);
    // The goal is 1.10 for clips shorter than 60 s and 1.05 for longer ones. Both medians and the
    // median of paired ratios are reported, because they can differ when the machine's load
    // changes between runs.
    out() << QStringLiteral("conversion (%1 s 720p clip to \"%2\", median of %3): task %4 s (start() %5 ms), "
                            "ffmpeg %6 s, ratio of medians %7, median of paired ratios %8 (goal <= %9)")
                 .arg(seconds)
                 .arg(profile)
                 .arg(runs)
                 .arg(t, 0, 'f', 2)
                 .arg(median(startTimes) * 1000, 0, 'f', 1)
                 .arg(f, 0, 'f', 2)
                 .arg(f > 0 ? t / f : 0, 0, 'f', 3)
                 .arg(median(ratios), 0, 'f', 3)
                 .arg(seconds >= 60 ? QStringLiteral("1.05") : QStringLiteral("1.10"))
          << Qt::endl;
}

// Runs the event loop for ms milliseconds with a 1 ms heartbeat; the longest
// gap between two beats, in ms.
class Heartbeat
{
public:
    // The timer is precise with a 1 ms interval, so while the loop runs freely the gaps stay near
    // 1 ms. A longer gap shows time the thread spent away from its event loop.
    Heartbeat()
    {
        m_beat.setTimerType(Qt::PreciseTimer);
        m_beat.setInterval(1);
        // The lambda holds this, but Heartbeat cannot be copied or moved anyway, because QTimer
        // cannot be.
        QObject::connect(&m_beat, &QTimer::timeout, [this] { mark(); });
    }
    // Resets the clock and both figures together. m_last = 0 matches the clock's new zero, so the
    // first gap runs from start() to the first beat.
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_beat.start();
    }
    // Also called by hand, between the starts in benchStall, so a gap runs from any mark and not
    // only from timer beats. Marks at 0, 1 and 38 ms give a longest gap of 37 ms.
    void mark()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    void stop() { m_beat.stop(); }
    double longestMs() const { return m_longest / 1e6; }
    // stop() halts only the timer and not the clock, so this keeps counting after stop();
    // benchStall reads it right after stopping.
    double elapsedMs() const { return m_clock.nsecsElapsed() / 1e6; }

private:
    QTimer m_beat;
    QElapsedTimer m_clock;
    // Both values are nanoseconds on m_clock, converted to milliseconds only when read.
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// The longest time the GUI thread does not run its event loop while ten
// conversions are started, from the first start() until every task has
// started its converter (and half a second more); beside it the same
// heartbeat with nothing started (what the machine's load alone costs) and
// the longest single start() call.
void benchStall(const QString& work, const QString& appDir, const QString& profile)
{
    // The stall benchmark always uses the 30 s clip, whatever lengths the conversion benchmark is
    // given.
    const QString clip = clipOf(work, 30);
    if (clip.isEmpty())
        return;
    QTemporaryDir outDir(work + QStringLiteral("/bench-stall-XXXXXX"));
    // All ten tasks are built before any heartbeat starts, so their construction is not counted as
    // a stall.
    std::vector<std::unique_ptr<XConvertTask>> tasks;
    for (int i = 0; i < 10; ++i)
        tasks.push_back(newTask(clip, outDir.path(), profile, appDir, QStringLiteral("stall-%1").arg(i)));

    // One second of heartbeat with nothing started gives the gap that the machine's own load
    // causes, as a baseline for the figure below.
    Heartbeat idle;
    QEventLoop idleLoop;
    idle.start();
    QTimer::singleShot(1000, &idleLoop, &QEventLoop::quit);
    idleLoop.exec();
    idle.stop();

    Heartbeat beat;
    int started = 0;
    qint64 longestStart = 0;
    // The task's own work on the GUI thread once its source is probed: from
    // the duration it sets first to the signal it sends last.
    qint64 longestHandOver = 0;
    // A single timer serves all ten tasks: every DURATION_CHANGED restarts it, and every
    // runStarted reads it.
    QElapsedTimer handOver;
    QEventLoop loop;
    for (auto& task : tasks) {
        // These connections use the loop as context. The loop is destroyed before the locals and
        // tasks declared above it, so no lambda can run after what it holds by reference is gone.
        QObject::connect(task.get(), &XTask::dataChanged, &loop, [&](XTask*, XTask::DATA_CHANGED what) {
            if (what == XTask::DURATION_CHANGED)
                handOver.start();
        });
        QObject::connect(task.get(), &XConvertTask::runStarted, &loop, [&] {
            if (handOver.isValid())
                longestHandOver = std::max(longestHandOver, handOver.nsecsElapsed());
            // After the tenth runStarted the loop keeps running for 500 ms more, so a stall that
            // follows the last start is still caught. The report subtracts those 500 ms from the
            // elapsed time.
            if (++started == 10)
                QTimer::singleShot(500, &loop, &QEventLoop::quit);
        });
    }
    // The 60 s cap ends the loop if fewer than ten tasks reach runStarted; the report then shows
    // the count reached and a time close to 59500 ms.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    beat.start();
    // The ten starts come from the event loop, as the scheduler's would.
    QTimer::singleShot(0, [&] {
        for (auto& task : tasks) {
            QElapsedTimer call;
            call.start();
            task->start();
            longestStart = std::max(longestStart, call.nsecsElapsed());
            beat.mark();
        }
    });
    loop.exec();
    beat.stop();
    const double startAll = beat.elapsedMs();
    // The tasks are stopped here and destroyed before outDir, which is declared earlier, so their
    // files are gone before the folder is removed.
    for (auto& task : tasks)
        task->stop();
    out() << QStringLiteral("GUI thread while ten conversions start (\"%1\"): longest stall %2 ms (idle heartbeat "
                            "alone %3 ms), longest start() %4 ms, longest hand-over to the converter %5 ms, all "
                            "started after %6 ms (%7 of 10) (goal < 50 ms)")
                 .arg(profile)
                 .arg(beat.longestMs(), 0, 'f', 1)
                 .arg(idle.longestMs(), 0, 'f', 1)
                 .arg(longestStart / 1e6, 0, 'f', 2)
                 .arg(longestHandOver / 1e6, 0, 'f', 2)
                 .arg(startAll - 500, 0, 'f', 0)
                 .arg(started)
          << Qt::endl;
}

void benchProbe(const QString& work, int files, int rounds)
{
    const QString media = work + QStringLiteral("/bench-media/probe");
    QDir().mkpath(media);
    // Ten container and codec mixes of 2 s each. Files take them in turn, so 100 files give ten of
    // each kind.
    const QList<QPair<QString, QStringList>> kinds = {
        {"h264.mp4", {"-f", "lavfi", "-i", "testsrc=s=640x360:d=2", "-f", "lavfi", "-i", "sine=d=2", "-c:v", "libx264",
                      "-pix_fmt", "yuv420p", "-c:a", "aac"}},
        {"flv.flv", {"-f", "lavfi", "-i", "testsrc=s=320x240:d=2", "-f", "lavfi", "-i", "sine=d=2", "-c:v", "flv",
                     "-c:a", "libmp3lame", "-ar", "44100"}},
        {"mpeg4.avi", {"-f", "lavfi", "-i", "testsrc=s=320x240:d=2", "-f", "lavfi", "-i", "sine=d=2", "-c:v", "mpeg4",
                       "-c:a", "libmp3lame"}},
        {"h264.mkv", {"-f", "lavfi", "-i", "testsrc=s=320x240:d=2", "-c:v", "libx264", "-pix_fmt", "yuv420p"}},
        {"mpeg2.mpg", {"-f", "lavfi", "-i", "testsrc=s=352x288:d=2", "-f", "lavfi", "-i", "sine=d=2", "-c:v",
                       "mpeg2video", "-c:a", "mp2"}},
        {"h263.3gp", {"-f", "lavfi", "-i", "testsrc=s=176x144:d=2", "-f", "lavfi", "-i", "sine=d=2:sample_rate=8000",
                      "-c:v", "h263", "-c:a", "aac", "-ar", "8000", "-ac", "1"}},
        {"h264.mov", {"-f", "lavfi", "-i", "testsrc=s=320x240:d=2", "-c:v", "libx264", "-pix_fmt", "yuv420p"}},
        {"tone.mp3", {"-f", "lavfi", "-i", "sine=d=2", "-c:a", "libmp3lame"}},
        {"tone.wav", {"-f", "lavfi", "-i", "sine=d=2", "-c:a", "pcm_s16le"}},
        {"wmv2.wmv", {"-f", "lavfi", "-i", "testsrc=s=320x240:d=2", "-f", "lavfi", "-i", "sine=d=2", "-c:v", "wmv2",
                      "-c:a", "wmav2"}},
    };
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        const auto& kind = kinds.at(i % kinds.size());
        // Names are a three-digit zero-padded number plus the kind: file 7 takes entry 7 % 10 = 7
        // and becomes 007-tone.mp3, and file 12 takes entry 2 and becomes 012-mpeg4.avi.
        const QString path = media + QStringLiteral("/%1-%2").arg(i, 3, 10, QLatin1Char('0')).arg(kind.first);
        if (!ensureMedia(path, kind.second)) {
            out() << "probe: cannot make " << path << Qt::endl;
            return;
        }
        paths << path;
    }

    std::vector<double> probeTimes;
    std::vector<double> ffprobeTimes;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer clock;
        clock.start();
        int failed = 0;
        for (const QString& path : paths) {
            // A new MediaProbe for each file, set against one ffprobe process per file. Only
            // RESULT_FAILED counts as a file not read.
            MediaProbe probe;
            if (probe.probe(path.toStdWString()) == MediaProbe::RESULT_FAILED)
                ++failed;
        }
        probeTimes.push_back(clock.nsecsElapsed() / 1e6);
        if (failed)
            out() << "probe: " << failed << " files not read" << Qt::endl;

        clock.restart();
        for (const QString& path : paths)
            runProgram(QStringLiteral("ffprobe"), {"-v", "error", "-show_format", "-show_streams", path}, 60000);
        ffprobeTimes.push_back(clock.nsecsElapsed() / 1e6);
    }
    const double p = median(probeTimes);
    const double f = median(ffprobeTimes);
    // The per-file figures divide the round's median by the file count. main keeps that count at
    // least 1, so the division is never by zero.
    out() << QStringLiteral("probe (%1 files, median of %2 rounds): MediaProbe %3 ms (%4 ms a file), ffprobe %5 ms "
                            "(%6 ms a file), ratio %7 (goal < 1)")
                 .arg(files)
                 .arg(rounds)
                 .arg(p, 0, 'f', 1)
                 .arg(p / files, 0, 'f', 2)
                 .arg(f, 0, 'f', 1)
                 .arg(f / files, 0, 'f', 2)
                 .arg(f > 0 ? p / f : 0, 0, 'f', 3)
          << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Debug output of the logging categories matched by the rule is turned off, so it does not mix
    // with the figures on standard output.
    QLoggingCategory::setFilterRules(QStringLiteral("tavrio.*.debug=false"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Conversion benchmarks"));
    parser.addHelpOption();
    const QCommandLineOption workOption("work-dir", "Folder for media and outputs.", "dir", QDir::tempPath());
    const QCommandLineOption secondsOption("seconds", "Lengths of the clips, comma-separated.", "s", "30,60");
    const QCommandLineOption runsOption("runs", "Timed runs of each side.", "n", "3");
    const QCommandLineOption profileOption("profile", "Presets of the conversion, comma-separated.", "ids",
                                           "ipod,avi,mp3");
    const QCommandLineOption filesOption("files", "Files for the probe.", "n", "100");
    const QCommandLineOption onlyOption("only", "\"conversion\", \"stall\" or \"probe\".", "part");
    parser.addOptions({workOption, secondsOption, runsOption, profileOption, filesOption, onlyOption});
    parser.process(app);

    // The work folder is made absolute because benchConversion matches recorded arguments against
    // the output folder's path as a string.
    const QString work = QDir(parser.value(workOption)).absolutePath();
    const QString only = parser.value(onlyOption);
    out() << "cores: " << QThread::idealThreadCount() << Qt::endl;
    if (only.isEmpty() || only == QLatin1String("probe"))
        benchProbe(work, std::max(1, parser.value(filesOption).toInt()), 3);
    const QString appDir = QCoreApplication::applicationDirPath();
    // Empty entries are skipped. With an empty list the conversion loop runs nothing, and the
    // stall benchmark falls back to ipod.
    const QStringList profiles = parser.value(profileOption).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (only.isEmpty() || only == QLatin1String("stall"))
        benchStall(work, appDir, profiles.value(0, QStringLiteral("ipod")));
    if (only.isEmpty() || only == QLatin1String("conversion")) {
        // Every length is paired with every preset. The defaults give 2 × 3 = 6 conversion
        // benchmarks, each one recording run plus three timed runs per side.
        for (const QString& length : parser.value(secondsOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            for (const QString& profile : profiles)
                benchConversion(work, appDir, std::max(1, length.toInt()), std::max(1, parser.value(runsOption).toInt()),
                                profile);
        }
    }
    // Always 0, whatever the figures or failures, since nothing here passes or fails a build.
    return 0;
}
