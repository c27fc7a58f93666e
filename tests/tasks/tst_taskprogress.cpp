// The progress line of a task: what each state shows, the bytes, speed and
// time left of a download, a conversion's speed against real time, and the
// cases where nothing can be told.
#include "taskprogress.h"
#include "xtask.h"

#include <QtTest>

namespace {

// A task record with the progress details a running task reports.
class RecordedTask : public XTask
{
public:
    explicit RecordedTask(int type)
        : m_type(type)
    {
    }
    // Each override returns a field the test sets directly, so TaskProgress reads download and
    // conversion figures without a running task. The rows use type 0 with the download states and
    // type 1 with CONVERTING.
    int type() const override { return m_type; }
    qint64 bytesDone() const override { return m_bytesDone; }
    int speed() const override { return m_speed; }
    double realTimeFactor() const override { return m_factor; }
    qint64 positionSeconds() const override { return m_position; }

    // Public, so lines() can assign them after the XTask setters.
    int m_type;
    qint64 m_bytesDone = 0;
    int m_speed = 0;
    double m_factor = 0;
    qint64 m_position = 0;
};

// A qint64, so 40 * MiB is a qint64 like the fileSize and bytesDone columns. A test row must give
// each column exactly its type, hence qint64(0) for the zeros.
const qint64 MiB = 1024 * 1024;

} // namespace

class TestTaskProgress : public QObject
{
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
};

void TestTaskProgress::lines_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("progress");
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("bytesDone");
    QTest::addColumn<int>("speed");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("duration");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("bar");

    const int D = XTask::DOWNLOADING;
    // 1 MiB/s: 1048576 bytes per second is 1048.576 bytes per ms.
    QTest::newRow("downloading") << 0 << D << 0 << 25 << 40 * MiB << 10 * MiB << 1049 << 0.0 << 0 << qint64(0)
                                 << "25% \u00b7 10.00 MB of 40.00 MB \u00b7 1.00 MB/s \u00b7 00:30 left" << true;
    QTest::newRow("total unknown") << 0 << D << 0 << -1 << qint64(0) << 3 * MiB << 1049 << 0.0 << 0 << qint64(0)
                                   << "3.00 MB \u00b7 1.00 MB/s" << true;
    // Speed 0 means not measured, so the speed and time-left parts are left out.
    QTest::newRow("speed not measured yet") << 0 << D << 0 << 0 << 40 * MiB << qint64(0) << 0 << 0.0 << 0
                                            << qint64(0) << "0% \u00b7 0 Byte of 40.00 MB" << true;
    QTest::newRow("paused") << 0 << int(XTask::PAUSED) << 0 << 50 << 40 * MiB << 20 * MiB << 0 << 0.0 << 0
                            << qint64(0) << "Paused \u00b7 50% \u00b7 20.00 MB of 40.00 MB" << true;
    // bytesDone is 0 after a restart, yet the line shows 4.00 MB: 40% of the 10 MB file size.
    QTest::newRow("stopped after a restart") << 0 << int(XTask::STOPPED) << 0 << 40 << 10 * MiB << qint64(0) << 0
                                             << 0.0 << 0 << qint64(0) << "Stopped \u00b7 40% \u00b7 4.00 MB of 10.00 MB"
                                             << true;
    // A stopped task with no progress and no size shows only its state, without a bar.
    QTest::newRow("never started") << 0 << int(XTask::STOPPED) << 0 << 0 << qint64(0) << qint64(0) << 0 << 0.0 << 0
                                   << qint64(0) << "Stopped" << false;
    // The failed result's text replaces the per cent and sizes, and no bar is drawn.
    QTest::newRow("failed") << 0 << int(XTask::STOPPED) << -998 << 40 << 10 * MiB << qint64(0) << 0 << 0.0 << 0
                            << qint64(0) << "Network error!" << false;
    QTest::newRow("finished") << 0 << int(XTask::STOPPED) << 1 << 0 << 10 * MiB << qint64(0) << 0 << 0.0 << 0
                              << qint64(0) << "Finished" << false;
    QTest::newRow("capturing") << 0 << int(XTask::CAPTURING) << 0 << 0 << qint64(0) << qint64(0) << 0 << 0.0 << 0
                               << qint64(0) << "Capturing URL..." << false;
    QTest::newRow("waiting") << 0 << int(XTask::WAITING) << 0 << 30 << qint64(0) << qint64(0) << 0 << 0.0 << 0
                             << qint64(0) << "Waiting..." << false;
    // Time left for a conversion: 60 of 100 seconds remain, and at 2.5x real time that takes 24 s,
    // shown as 00:24.
    QTest::newRow("converting") << 1 << int(XTask::CONVERTING) << 0 << 40 << qint64(0) << qint64(0) << 0 << 2.5
                                << 100 << qint64(40) << "40% \u00b7 2.5x real time \u00b7 00:24 left" << true;
    // Without a measured factor, only the per cent remains.
    QTest::newRow("converting, speed not measured") << 1 << int(XTask::CONVERTING) << 0 << 0 << qint64(0)
                                                    << qint64(0) << 0 << 0.0 << 100 << qint64(0) << "0%" << true;
    // 12.4 shows as 12x, and with duration 0 no time left is given.
    QTest::newRow("converting fast") << 1 << int(XTask::CONVERTING) << 0 << 90 << qint64(0) << qint64(0) << 0 << 12.4
                                     << 0 << qint64(9) << "90% \u00b7 12x real time" << true;
}

void TestTaskProgress::lines()
{
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(int, result);
    QFETCH(int, progress);
    QFETCH(qint64, fileSize);
    QFETCH(qint64, bytesDone);
    QFETCH(int, speed);
    QFETCH(double, factor);
    QFETCH(int, duration);
    QFETCH(qint64, position);
    RecordedTask task(type);
    task.setResult(result);
    task.setProgress(progress);
    task.setFileSize(fileSize);
    task.setDuration(duration);
    // Cast to XTask::TASK_STATUS, since the column holds plain ints.
    task.setStatus(XTask::TASK_STATUS(status));
    task.m_bytesDone = bytesDone;
    task.m_speed = speed;
    task.m_factor = factor;
    task.m_position = position;
    // QTEST compares the text with the current row's "line" column.
    QTEST(TaskProgress::text(&task), "line");
    QTEST(TaskProgress::hasBar(&task), "bar");
}

QTEST_GUILESS_MAIN(TestTaskProgress)
#include "tst_taskprogress.moc"
