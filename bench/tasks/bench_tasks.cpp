// Task list at scale: how the task files, the task list model and the
// scheduler's statistics grow with the number of tasks.
//
// For each size (default 0, 100, 1000 and 10000 tasks; two downloads for
// every conversion, every field filled) it measures, as the median of a few
// runs:
//   save     writing both task files,
//   load     reading them into a new registry, and the memory that holds
//            the loaded tasks (resident set before and after, in a process
//            of its own),
//   repaint  the model data a table view asks for when it paints 50 rows
//            (every column, the roles of the table, the delegates' roles),
//   stats    one statistics() call of the scheduler, as the status line
//            makes every second.
// The figures at 0 tasks are the program's own baseline; the growth from 100
// to 10000 tasks is shown per task for save, load and memory (1.0 is linear)
// and absolute for repaint (which should not grow) and stats (linear).
#include "taskregistry.h"
#include "xtaskcontrl.h"
#include "xtaskmodel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figures {
    int size = 0;
    double saveMs = 0;
    double loadMs = 0;
    double memoryMiB = 0;
    double repaintUs = 0;
    double statsUs = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

// Resident set of this process in KiB.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

void fillTasks(XTaskModel& model, int count, const QString& dir)
{
    for (int i = 0; i < count; ++i) {
        const bool conversion = i % 3 == 2;
        XTask* task = conversion ? model.createTask(dir + QStringLiteral("/in/clip %1.flv").arg(i), 1)
                                 : model.createTask(QStringLiteral("http://www.youtube.com/watch?v=v%1").arg(i, 10, 10, QLatin1Char('0')), 0);
        task->setTitle(QStringLiteral("A video title of ordinary length, number %1").arg(i));
        task->setSavePath(dir + QStringLiteral("/out"));
        task->setProfileId(i % 2 ? QStringLiteral("ipod") : QString());
        task->setThumbFileName(dir + QStringLiteral("/thumbs/%1.jpg").arg(i));
        task->setDuration(60 + i % 600);
        task->setFileSize(Q_INT64_C(1000000) + i);
        task->setResult(i % 4 == 0 ? 1 : (i % 4 == 1 ? -998 : 0));
        task->setFileName(dir + QStringLiteral("/out/clip %1.flv").arg(i));
    }
}

// The roles a table view and its delegates read to paint one row.
double repaintMicroseconds(const XTaskModel& model, int repeats)
{
    const int rows = std::min(50, model.rowCount());
    if (rows == 0)
        return 0;
    const int first = (model.rowCount() - rows) / 2;
    const int cellRoles[] = {Qt::DisplayRole, Qt::DecorationRole, Qt::FontRole, Qt::TextAlignmentRole,
                             Qt::ForegroundRole, Qt::SizeHintRole, Qt::BackgroundRole, Qt::CheckStateRole};
    const int delegateRoles[] = {XTaskModel::TaskKeyRole, XTaskModel::StatusImageRole, XTaskModel::PlayImageRole,
                                 XTaskModel::FileNameRole};
    qint64 sink = 0;
    QElapsedTimer clock;
    clock.start();
    for (int r = 0; r < repeats; ++r) {
        for (int row = first; row < first + rows; ++row) {
            for (int column = 0; column < XTaskModel::ColumnCount; ++column) {
                const QModelIndex index = model.index(row, column);
                for (int role : cellRoles)
                    sink += model.data(index, role).isValid();
                if (column == XTaskModel::StatusColumn || column == XTaskModel::ThumbnailViewColumn)
                    for (int role : delegateRoles)
                        sink += model.data(index, role).isValid();
            }
        }
    }
    const double us = clock.nsecsElapsed() / 1000.0 / repeats;
    return sink >= 0 ? us : -1;
}

double statisticsMicroseconds(XTaskContrl& contrl, int repeats)
{
    qint64 sink = 0;
    QElapsedTimer clock;
    clock.start();
    for (int r = 0; r < repeats; ++r)
        sink += contrl.statistics().averageProgress;
    const double us = clock.nsecsElapsed() / 1000.0 / repeats;
    return sink >= 0 ? us : -1;
}

// Child: loads the files in configDir and prints "<ms> <KiB>".
int runLoadChild(const QString& configDir)
{
    // First uses that any run pays once (preferences, converter settings)
    // are not part of the per-task cost.
    {
        QTemporaryDir empty;
        TaskRegistry warm(empty.path());
        XTaskModel model(&warm, nullptr);
        model.createTask(QStringLiteral("http://www.youtube.com/watch?v=warm"), 0);
        model.createTask(QStringLiteral("/warm.flv"), 1);
    }
    const qint64 before = residentKiB();
    QElapsedTimer clock;
    clock.start();
    auto registry = std::make_unique<TaskRegistry>(configDir);
    const double ms = clock.nsecsElapsed() / 1e6;
    const qint64 after = residentKiB();
    std::printf("%.3f %lld %d\n", ms, after - before, registry->count());
    return 0;
}

Figures measure(int size, int runs, const QString& workDir, const QString& program)
{
    Figures f;
    f.size = size;
    QTemporaryDir dir(workDir + QStringLiteral("/bench-tasks-XXXXXX"));
    const QString configDir = dir.filePath(QStringLiteral("config"));
    {
        TaskRegistry registry(configDir);
        XTaskModel model(&registry, nullptr);
        fillTasks(model, size, dir.path());
        std::vector<double> saves;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer clock;
            clock.start();
            registry.save();
            saves.push_back(clock.nsecsElapsed() / 1e6);
        }
        f.saveMs = median(saves);

        XTaskContrl contrl;
        contrl.setModel(&model);
        const int repeats = size >= 10000 ? 50 : 500;
        std::vector<double> repaints, stats;
        for (int r = 0; r < runs; ++r) {
            repaints.push_back(repaintMicroseconds(model, repeats));
            stats.push_back(statisticsMicroseconds(contrl, repeats));
        }
        f.repaintUs = median(repaints);
        f.statsUs = median(stats);
    }

    std::vector<double> loads, memory;
    for (int r = 0; r < runs; ++r) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(program, {QStringLiteral("--load-child"), configDir});
        if (!child.waitForFinished(600000) || child.exitCode() != 0)
            continue;
        const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
        if (words.size() != 3 || words.at(2).toInt() != size) {
            std::fprintf(stderr, "bench_tasks: the load child read %s tasks of %d\n", words.value(2).constData(), size);
            continue;
        }
        loads.push_back(words.at(0).toDouble());
        memory.push_back(words.at(1).toDouble() / 1024.0);
    }
    f.loadMs = median(loads);
    f.memoryMiB = median(memory);
    return f;
}

QString ratio(double big, double small, double scale)
{
    if (small <= 0)
        return QStringLiteral("-");
    return QString::number(big / small / scale, 'f', 2);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--load-child") == 0) {
        QCoreApplication app(argc, argv);
        return runLoadChild(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("sizes"), QStringLiteral("Task counts, comma-separated."), QStringLiteral("list"),
                      QStringLiteral("0,100,1000,10000")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs per figure (median)."), QStringLiteral("n"),
                      QStringLiteral("5")});
    parser.addOption({QStringLiteral("work-dir"), QStringLiteral("Folder for the task files."), QStringLiteral("dir"),
                      QDir::tempPath()});
    parser.process(app);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    QTextStream out(stdout);
    out << "tasks     save ms   load ms   load MiB   repaint(50 rows) us   statistics us\n";
    QList<Figures> all;
    for (const QString& text : parser.value(QStringLiteral("sizes")).split(QLatin1Char(','))) {
        const Figures f = measure(text.toInt(), runs, parser.value(QStringLiteral("work-dir")),
                                  QCoreApplication::applicationFilePath());
        all << f;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(f.size, 5)
                   .arg(f.saveMs, 9, 'f', 2)
                   .arg(f.loadMs, 9, 'f', 2)
                   .arg(f.memoryMiB, 10, 'f', 2)
                   .arg(f.repaintUs, 21, 'f', 1)
                   .arg(f.statsUs, 15, 'f', 1);
        out.flush();
    }

    const auto find = [&all](int size) {
        for (const Figures& f : all)
            if (f.size == size)
                return f;
        return Figures{};
    };
    const Figures small = find(100);
    const Figures big = find(10000);
    if (small.size == 100 && big.size == 10000) {
        const auto perTask = [](double total, int n) { return QString::number(total * 1000.0 / n, 'f', 2); };
        out << "\nPer task at 100 and at 10000 tasks, and their ratio (1.00: linear growth):\n"
            << "  save       " << perTask(small.saveMs, 100) << " us, " << perTask(big.saveMs, 10000) << " us, "
            << ratio(big.saveMs, small.saveMs, 100) << "\n"
            << "  load       " << perTask(small.loadMs, 100) << " us, " << perTask(big.loadMs, 10000) << " us, "
            << ratio(big.loadMs, small.loadMs, 100) << "\n"
            << "  memory     " << perTask(small.memoryMiB * 1024 / 1000, 100) << " KiB, "
            << perTask(big.memoryMiB * 1024 / 1000, 10000) << " KiB, " << ratio(big.memoryMiB, small.memoryMiB, 100)
            << "\n"
            << "  statistics " << perTask(small.statsUs / 1000, 100) << " us, "
            << perTask(big.statsUs / 1000, 10000) << " us, " << ratio(big.statsUs, small.statsUs, 100) << "\n"
            << "Repaint of 50 rows at 10000 against 100 tasks (1.00: no growth): "
            << ratio(big.repaintUs, small.repaintUs, 1) << "\n";
    }
    return 0;
}
