// Start-up of the real program with restored tasks, view switching and
// scrolling.
//
// For each number of tasks (default 0, 1000 and 5000; finished downloads with
// every field filled, so nothing starts on its own) and each view mode (list,
// thumbnails) it starts `tavrio` as a process of its own with a fresh profile
// and measures, as the median of a few runs after one warm-up run that is not
// counted (so the 0-task figure is a warm start, not the cold first launch);
// the runs of all profiles take turns, so that a change in the machine's load
// falls on all of them alike:
//   start    milliseconds until the program prints "command:close splash
//            screen" (its window is shown),
//   cpu      the processor time the program used until then (on a shared
//            machine the part of the start that other work does not stretch),
//   memory   the peak resident size of that process at that moment.
// Ratios: each start (and its processor time) against the empty profile's in
// the same view, and the thumbnail view against the list view at the same
// number of tasks.
// Then, in this process, set up as the program sets itself up (preferences,
// translations, skin), it shows the task list widget over 5000 tasks, times
// switching between the two views (until painted), and scrolls each view
// from top to bottom a screenful at a time, timing each screenful until the
// program has painted it and refreshed its editors.
#include "taskregistry.h"
#include "uistate.h"
#include "wf.h"
#include "wfapplication.h"
#include "wfpref.h"
#include "xdownconvertwidget.h"
#include "xtask.h"
#include "xtaskmodel.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

const QByteArray SplashLine("command:close splash screen");

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return 0;
    const size_t at = std::min(values.size() - 1, size_t(fraction * (values.size() - 1) + 0.5));
    return values.at(at);
}

qint64 statusField(qint64 pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Points this process's (and its children's) standard folders at root.
void useProfile(const QString& root)
{
    for (const char* sub : {"home", "config", "data", "cache", "runtime"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
}

// A small thumbnail picture as the program saves one per download.
QByteArray thumbnailBytes()
{
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return bytes;
}

// Writes a profile with count finished downloads, each with a thumbnail
// file of its own, and the given view mode.
void writeProfile(const QString& root, int count, bool listView)
{
    useProfile(root);
    QDir().mkpath(root + QStringLiteral("/out"));
    const QByteArray thumbnail = thumbnailBytes();
    for (int i = 0; i < count; ++i) {
        QFile file(root + QStringLiteral("/out/%1.jpg").arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write(thumbnail);
    }
    {
        TaskRegistry registry(TaskRegistry::defaultConfigDir());
        XTaskModel model(&registry, nullptr);
        for (int i = 0; i < count; ++i) {
            XTask* task = model.createTask(QStringLiteral("http://www.youtube.com/watch?v=v%1").arg(i, 10, 10, QLatin1Char('0')), 0);
            task->setTitle(QStringLiteral("Restored video number %1").arg(i));
            task->setSavePath(root + QStringLiteral("/out"));
            task->setFileName(root + QStringLiteral("/out/Restored video number %1.flv").arg(i));
            task->setThumbFileName(root + QStringLiteral("/out/%1.jpg").arg(i));
            task->setDuration(60 + i % 600);
            task->setFileSize(1000000 + i);
            task->setResult(1);
        }
        registry.save();
    }
    WfPref::instance()->setFileName(Wf::appConfigPath() + QStringLiteral("/preferences.ini"));
    setTaskViewType(listView ? 1 : 0);
    WfPref::instance()->sync();
}

// Processor time a process has used so far, all its threads together.
double processCpuMs(qint64 pid)
{
    double ms = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& thread : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(thread) + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            ms += schedstat.readAll().split(' ').first().toDouble() / 1e6;
    }
    return ms;
}

struct Start {
    double ms = 0;
    double cpuMs = 0;
    double peakMiB = 0;
};

Start startOnce(const QString& program)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, QStringList());
    QByteArray out;
    Start start;
    while (!out.contains(SplashLine) && clock.elapsed() < 120000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        out += process.readAllStandardOutput();
    }
    start.ms = clock.nsecsElapsed() / 1e6;
    start.peakMiB = statusField(process.processId(), "VmHWM:") / 1024.0;
    start.cpuMs = processCpuMs(process.processId());
    if (!out.contains(SplashLine))
        std::fprintf(stderr, "tavrio did not show its window\n");
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return start;
}

// Lets the program do what it does after a change: paint, refresh the
// editors from the paint, and paint what those refreshes changed.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Processor time of this thread: on a shared machine, the part of a figure
// that the machine's load does not inflate.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Scroll {
    double medianMs = 0;
    double p95Ms = 0;
    double worstMs = 0;
    double medianCpuMs = 0;
    double p95CpuMs = 0;
    int screens = 0;
};

// Scrolls the table from top to bottom in `screens` steps of at least a
// screenful each (every step shows only rows not seen in the step before),
// timing each step until the table is painted with its editors refreshed.
Scroll scrollThrough(XDownConvertWidget& widget, int screens)
{
    QTableView* table = widget.taskTable();
    QScrollBar* bar = table->verticalScrollBar();
    bar->setValue(0);
    settle();
    std::vector<double> ms;
    std::vector<double> cpu;
    const int steps = qMax(1, qMin(screens, bar->maximum() / qMax(1, bar->pageStep())));
    for (int step = 1; step <= steps; ++step) {
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = threadCpuMs();
        bar->setValue(int(qint64(bar->maximum()) * step / steps));
        settle();
        ms.push_back(clock.nsecsElapsed() / 1e6);
        cpu.push_back(threadCpuMs() - cpuStart);
    }
    Scroll scroll;
    scroll.medianMs = median(ms);
    scroll.p95Ms = percentile(ms, 0.95);
    scroll.worstMs = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    scroll.medianCpuMs = median(cpu);
    scroll.p95CpuMs = percentile(cpu, 0.95);
    scroll.screens = int(ms.size());
    return scroll;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    WfApplication app(QString(), argc, argv);
    app.setWfcoreVersion(1030);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ QStringLiteral("sizes"), QStringLiteral("Numbers of tasks, comma-separated."), QStringLiteral("list"), QStringLiteral("0,1000,5000") });
    parser.addOption({ QStringLiteral("runs"), QStringLiteral("Runs per figure."), QStringLiteral("n"), QStringLiteral("3") });
    parser.addOption({ QStringLiteral("switch-tasks"), QStringLiteral("Tasks for the view switch and the scrolling."),
                       QStringLiteral("n"), QStringLiteral("5000") });
    parser.addOption({ QStringLiteral("screens"), QStringLiteral("Screenfuls scrolled per view."), QStringLiteral("n"),
                       QStringLiteral("200") });
    parser.process(app);
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tavrio");

    QTemporaryDir work;
    struct Profile {
        int size;
        bool list;
        QString root;
        std::vector<double> ms;
        std::vector<double> cpuMs;
        std::vector<double> peakMiB;
    };
    std::vector<Profile> profiles;
    for (const QString& sizeText : parser.value(QStringLiteral("sizes")).split(QLatin1Char(','))) {
        for (int list = 1; list >= 0; --list) {
            Profile profile{ sizeText.toInt(), list == 1,
                             work.path() + QStringLiteral("/p%1_%2").arg(sizeText).arg(list), {}, {}, {} };
            writeProfile(profile.root, profile.size, profile.list);
            profiles.push_back(profile);
        }
    }
    for (int r = -1; r < runs; ++r) {
        for (Profile& profile : profiles) {
            useProfile(profile.root);
            const Start s = startOnce(program);
            if (r < 0)
                continue; // warm-up: file cache, font cache, first-run files
            profile.ms.push_back(s.ms);
            profile.cpuMs.push_back(s.cpuMs);
            profile.peakMiB.push_back(s.peakMiB);
        }
    }

    std::printf("%-8s %-11s %10s %9s %10s %9s %9s %9s %12s\n", "tasks", "view", "start ms", "cpu ms", "peak MiB",
                "x empty", "cpu x", "x list", "MiB vs list");
    Start empty[2];
    Start listStart;
    for (const Profile& profile : profiles) {
        Start figure;
        figure.ms = median(profile.ms);
        figure.cpuMs = median(profile.cpuMs);
        figure.peakMiB = median(profile.peakMiB);
        if (profile.size == 0)
            empty[profile.list] = figure;
        const Start& base = empty[profile.list];
        const double xEmpty = base.ms > 0 ? figure.ms / base.ms : 0.0;
        const double cpuEmpty = base.cpuMs > 0 ? figure.cpuMs / base.cpuMs : 0.0;
        if (profile.list) {
            listStart = figure;
            std::printf("%-8d %-11s %10.0f %9.0f %10.1f %9.2f %9.2f %9s %12s\n", profile.size, "list", figure.ms,
                        figure.cpuMs, figure.peakMiB, xEmpty, cpuEmpty, "", "");
        } else {
            std::printf("%-8d %-11s %10.0f %9.0f %10.1f %9.2f %9.2f %9.2f %+12.1f\n", profile.size, "thumbnails",
                        figure.ms, figure.cpuMs, figure.peakMiB, xEmpty, cpuEmpty,
                        listStart.ms > 0 ? figure.ms / listStart.ms : 0.0, figure.peakMiB - listStart.peakMiB);
        }
    }
    std::fflush(stdout);

    // View switching and scrolling inside one program set up as the real one.
    const int switchTasks = parser.value(QStringLiteral("switch-tasks")).toInt();
    const QString root = work.path() + QStringLiteral("/switch");
    writeProfile(root, switchTasks, true);
    app.installTranslators();
    app.initCfg(nullptr, true);
    XDownConvertWidget widget;
    widget.resize(1000, 700);
    widget.setCurrentCategory(1);
    widget.show();
    settle();
    std::vector<double> toThumbs;
    std::vector<double> toList;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        widget.setListView(false);
        settle();
        toThumbs.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        widget.setListView(true);
        settle();
        toList.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("view switch at %d tasks: to thumbnails %.0f ms, to list %.0f ms (goal: at most 300 ms)\n",
                switchTasks, median(toThumbs), median(toList));
    std::fflush(stdout);

    const int screens = qMax(1, parser.value(QStringLiteral("screens")).toInt());
    for (int list = 1; list >= 0; --list) {
        widget.setListView(list == 1);
        settle();
        const Scroll scroll = scrollThrough(widget, screens);
        std::printf("scroll at %d tasks, %s: %d screenfuls, median %.1f ms, 95th percentile %.1f ms, worst %.1f ms; "
                    "processor time median %.1f ms, 95th percentile %.1f ms (goal: under 16 ms)\n",
                    switchTasks, list ? "list" : "thumbnails", scroll.screens, scroll.medianMs, scroll.p95Ms,
                    scroll.worstMs, scroll.medianCpuMs, scroll.p95CpuMs);
        std::fflush(stdout);
    }
    return 0;
}
