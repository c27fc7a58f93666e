// Start-up of the real program with restored tasks, and view switching.
//
// For each number of tasks (default 0, 1000 and 5000; finished downloads with
// every field filled, so nothing starts on its own) and each view mode (list,
// thumbnails) it starts `tavrio` as a process of its own with a fresh profile
// and measures, as the median of a few runs:
//   start    milliseconds until the program prints "command:close splash
//            screen" (its window is shown),
//   memory   the peak resident size of that process at that moment.
// Then, in this process, it builds the task list widget over 1000 tasks and
// times switching between the two views. The figures at 0 tasks are the
// program's own baseline.
#include "taskregistry.h"
#include "uistate.h"
#include "wf.h"
#include "wfpref.h"
#include "xdownconvertwidget.h"
#include "xtask.h"
#include "xtaskmodel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QByteArray SplashLine("command:close splash screen");

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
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

// Writes a profile with count finished downloads and the given view mode.
void writeProfile(const QString& root, int count, bool listView)
{
    useProfile(root);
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

struct Start {
    double ms = 0;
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
    if (!out.contains(SplashLine))
        std::fprintf(stderr, "tavrio did not show its window\n");
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return start;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ QStringLiteral("sizes"), QStringLiteral("Numbers of tasks, comma-separated."), QStringLiteral("list"), QStringLiteral("0,1000,5000") });
    parser.addOption({ QStringLiteral("runs"), QStringLiteral("Runs per figure."), QStringLiteral("n"), QStringLiteral("3") });
    parser.addOption({ QStringLiteral("switch-tasks"), QStringLiteral("Tasks for the view switch."), QStringLiteral("n"), QStringLiteral("1000") });
    parser.process(app);
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tavrio");

    QTemporaryDir work;
    std::printf("%-8s %-11s %12s %14s %12s\n", "tasks", "view", "start ms", "peak MiB", "x empty");
    double emptyMs[2] = { 0, 0 };
    for (const QString& sizeText : parser.value(QStringLiteral("sizes")).split(QLatin1Char(','))) {
        const int size = sizeText.toInt();
        for (int list = 1; list >= 0; --list) {
            const QString root = work.path() + QStringLiteral("/p%1_%2").arg(size).arg(list);
            writeProfile(root, size, list == 1);
            std::vector<double> ms;
            std::vector<double> peak;
            for (int r = 0; r < runs; ++r) {
                const Start s = startOnce(program);
                ms.push_back(s.ms);
                peak.push_back(s.peakMiB);
            }
            const double m = median(ms);
            if (size == 0)
                emptyMs[list] = m;
            std::printf("%-8d %-11s %12.0f %14.1f %12.2f\n", size, list ? "list" : "thumbnails", m, median(peak),
                        emptyMs[list] > 0 ? m / emptyMs[list] : 0.0);
            std::fflush(stdout);
        }
    }

    // View switching inside one program, over the program's own registry.
    const int switchTasks = parser.value(QStringLiteral("switch-tasks")).toInt();
    const QString root = work.path() + QStringLiteral("/switch");
    writeProfile(root, switchTasks, true);
    XDownConvertWidget widget;
    widget.resize(1000, 700);
    widget.show();
    QCoreApplication::processEvents();
    std::vector<double> toThumbs;
    std::vector<double> toList;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        widget.setListView(false);
        QCoreApplication::processEvents();
        toThumbs.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        widget.setListView(true);
        QCoreApplication::processEvents();
        toList.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("view switch at %d tasks: to thumbnails %.0f ms, to list %.0f ms\n", switchTasks, median(toThumbs),
                median(toList));
    return 0;
}
