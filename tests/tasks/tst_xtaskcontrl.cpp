// The scheduler over a real task list: download tasks capture and download
// from the demo web (pages whose player never asks for the stream keep a
// download running for as long as a test needs), conversions run the real
// converter. Limits and queues, raised and lowered limits, speed shares, the
// two end signals, the download-then-convert hand-over and the restart roads
// of a pair.
#include "demowebserver.h"
#include "taskregistry.h"
#include "xconverttask.h"
#include "xdownloadtask.h"
#include "xpref_general.h"
#include "xpref_network.h"
#include "xpref_task.h"
#include "xtaskcontrl.h"
#include "xtaskmodel.h"
#include "xurlcapture.h"
#include "xwebview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <functional>

namespace {

constexpr int DownloadTimeoutMs = 90000;
constexpr int ConvertTimeoutMs = 180000;

// Maps a task to one letter so a row of tasks can be compared as a string. A null task (one no
// longer in the model) gives '-', waiting gives 'W', capturing and downloading both give 'C', and
// stopped gives 'S'. Any other status, such as paused or converting, gives '?', so the tables
// never need to know which phase a held download is in.
char statusLetter(const XTask* task)
{
    if (!task)
        return '-';
    switch (task->status()) {
    case XTask::WAITING:
        return 'W';
    case XTask::CAPTURING:
    case XTask::DOWNLOADING:
        return 'C';
    case XTask::STOPPED:
        return 'S';
    default:
        return '?';
    }
}

// Creates or truncates the file and writes the seven bytes "partial". It returns true only if the
// open succeeded and all seven bytes were written. The pair restart test uses it to put a
// downloaded file on disk and later checks that the file is gone.
bool writeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("partial") == 7;
}

} // namespace

// Each test gets a fresh folder, registry, model and controller from init(). The demo server, the
// capture view and the media folder live for the whole run.
class TestXTaskContrl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void refusals();
    void limitsAndQueues_data();
    void limitsAndQueues();
    void startAllSkipsFinishedAndHidden();
    void pausedConversionIsNotCounted();
    void pausedDownloadLeavesTheCount();
    void resumeTasksStartsOnlyStoppedUnfinished();
    void speedShares_data();
    void speedShares();
    void endSignals_data();
    void endSignals();
    void finishedTaskRunsAgainOnlyAsRestart();
    void downloadHandsOverToConversion_data();
    void downloadHandsOverToConversion();
    void finishedDownloadDropsOldConversion();
    void pairRestartRoads_data();
    void pairRestartRoads();
    void statistics();

private:
    // A download of a demo page that saves into the test's folder.
    XTask* download(int video);
    // The index wraps modulo the list size, so with six videos, index 7 reuses page 1.
    // initTestCase requires at least six videos, so indexes 0 to 5 are distinct pages.
    QString pageUrl(int video) const { return m_videos.at(video % m_videos.size()).pageUrl; }
    // Pages served from now on never ask for their stream: their tasks stay
    // in capture until stopped.
    void holdCaptures();
    QString statuses(const QList<XTask*>& tasks) const;
    // Returns nullptr if ffmpeg cannot produce the source file; callers check this with QVERIFY.
    XTask* longConversion();

    // Serves the demo pages and is also the HTTP proxy that initTestCase points the network
    // preferences at.
    DemoWebServer m_server;
    // A QPointer becomes null if the view is destroyed elsewhere, and deleting null does nothing.
    QPointer<XWebView> m_view;
    QList<DemoWebVideo> m_videos;
    // Lives for the whole run, so the long conversion source is generated at most once.
    QTemporaryDir m_mediaDir;
    // Held by unique_ptr so init() can replace it for each test and cleanup() can destroy it in
    // order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TaskRegistry> m_registry;
    std::unique_ptr<XTaskModel> m_model;
    // cleanup() resets these members explicitly, controller first and folder last.
    std::unique_ptr<XTaskContrl> m_contrl;
};

void TestXTaskContrl::initTestCase()
{
    // The server's error text becomes the failure message.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_videos = m_server.videos(QStringLiteral("youtube"));
    // At least six videos are needed because tests use video indexes up to 5.
    QVERIFY(m_videos.size() >= 6);
    XPref_Network* network = XPref_Network::instance();
    // Routes all traffic through the demo server on localhost. dataChanged is emitted so listeners
    // read the new proxy settings.
    network->setProxyType(QStringLiteral("http"));
    network->setProxyHost(QStringLiteral("127.0.0.1"));
    network->setProxyPort(QString::number(m_server.port()));
    emit network->dataChanged();

    // The hidden capture view as the task list makes it.
    m_view = new XWebView;
    // Scroll bars are turned off on both axes, as the task list does for its capture view.
    m_view->page()->mainFrame()->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
    m_view->page()->mainFrame()->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    XUrlCapture::instance()->setWebView(m_view);
    // Two of the capture intervals are set to the download timeout, the same bound the QTRY waits
    // use for downloads.
    XUrlCapture::instance()->setIntervalsForTest(DownloadTimeoutMs, DownloadTimeoutMs, 20);
}

void TestXTaskContrl::cleanupTestCase()
{
    // The capture singleton still holds this view, so it is deleted only once every test has run.
    delete m_view;
}

void TestXTaskContrl::init()
{
    // Faults from the previous test, such as held captures, are dropped, so each test starts with
    // pages that serve their streams.
    m_server.clearFaults();
    XPref_Task* prefs = XPref_Task::instance();
    // Defaults each test assumes unless it changes them: three downloads, one conversion, and a
    // speed of -1, which the speed rows treat as unlimited. Keeping temp files off means
    // downloaded files stay unless a test turns deletion on.
    prefs->setMaxDownloadNum(3);
    prefs->setMaxConvertNum(1);
    prefs->setGlobalSpeed(-1);
    XPref_General::instance()->setAutoDelTemp(false);

    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    XPref_General::instance()->setTempPath(m_dir->filePath(QStringLiteral("thumbnails")));
    // The registry's config lives in the per-test folder, so no saved tasks carry over between
    // tests.
    m_registry = std::make_unique<TaskRegistry>(m_dir->filePath(QStringLiteral("config")));
    m_model = std::make_unique<XTaskModel>(m_registry.get(), nullptr);
    m_contrl = std::make_unique<XTaskContrl>();
    m_contrl->setModel(m_model.get());
    // A null model must not replace the one already set, which the comparison below checks.
    m_contrl->setModel(nullptr); // ignored
    QCOMPARE(m_contrl->model(), m_model.get());
}

void TestXTaskContrl::cleanup()
{
    // Running tasks are stopped before the controller is destroyed. The resets then go from
    // controller to model to registry, and the folder and its files are removed last.
    if (m_contrl)
        m_contrl->stopAllTasks();
    m_contrl.reset();
    m_model.reset();
    m_registry.reset();
    m_dir.reset();
}

XTask* TestXTaskContrl::download(int video)
{
    // Type 0 is the download type here; conversions are created with type 1, as the hand-over test
    // checks.
    XTask* task = m_model->createTask(pageUrl(video), 0);
    task->setSavePath(m_dir->filePath(QStringLiteral("out")));
    return task;
}

void TestXTaskContrl::holdCaptures()
{
    // The fault has no match, so it applies to every page served afterwards. Because init() clears
    // faults, the hold lasts for one test only.
    DemoWebFault fault;
    fault.noStream = true;
    m_server.addFault(fault);
}

QString TestXTaskContrl::statuses(const QList<XTask*>& tasks) const
{
    QString text;
    for (XTask* task : tasks)
        text += QLatin1Char(statusLetter(m_model->rowOfTask(task) >= 0 ? task : nullptr));
    return text;
}

void TestXTaskContrl::refusals()
{
    // Null tasks are refused by start, stop and pause alike, each returning -1.
    QCOMPARE(m_contrl->startTask(nullptr, false), -1);
    QCOMPARE(m_contrl->stopTask(nullptr), -1);
    QCOMPARE(m_contrl->pauseTask(nullptr), -1);
    XTask* task = download(0);
    QCOMPARE(m_contrl->pauseTask(task), -1); // a stopped download cannot pause
    // Result 1 marks the task as finished; a plain start (restart false) must refuse it and leave
    // it stopped.
    task->setResult(1);
    QCOMPARE(m_contrl->startTask(task, false), -1);
    QCOMPARE(task->status(), XTask::STOPPED);
    QCOMPARE(m_contrl->downloadingNum(), 0);

    // Without a model the walks do nothing.
    XTaskContrl alone;
    alone.startAllTasks();
    alone.stopAllTasks();
    alone.pauseAllTasks();
    const TaskStatistics stats = alone.statistics();
    // All four fields must be zero, so their sum is compared in one step.
    QCOMPARE(stats.averageProgress + stats.downloadSpeed + stats.waitingNum + stats.pausedNum, 0);
}

// before and after are status strings as statuses() builds them; running is the expected
// downloadingNum. Example for "limit lowered to 1": lowering the limit stops nothing. Stopping
// task 0 leaves two running, still above 1, so task 3 keeps waiting. Stopping task 1 leaves one
// running, so task 3 still waits: SSCW. The next row also stops task 2, dropping below the limit,
// so task 3 starts: SSSC.
void TestXTaskContrl::limitsAndQueues_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("running");

    QTest::newRow("five under three") << 3 << 5 << "CCCWW" << "" << "CCCWW" << 3;
    QTest::newRow("a running one stops") << 3 << 5 << "CCCWW" << "stop 0" << "SCCCW" << 3;
    // An explicit start of a waiting task runs it at once, above the limit, and takes it out of
    // the queue, giving four running.
    QTest::newRow("a waiting one is started") << 3 << 5 << "CCCWW" << "start 4" << "CCCWC" << 4;
    // This row expects a raised limit to start one waiting task, not to fill up to the new limit:
    // CWWW becomes CCWW with two running.
    QTest::newRow("limit raised from 1 to 4") << 1 << 4 << "CWWW" << "limit 4" << "CCWW" << 2;
    QTest::newRow("limit lowered to 1") << 3 << 4 << "CCCW" << "limit 1,stop 0,stop 1" << "SSCW" << 1;
    QTest::newRow("drained below the lowered limit") << 3 << 4 << "CCCW" << "limit 1,stop 0,stop 1,stop 2"
                                                     << "SSSC" << 1;
    // Deleting waiting task 1 removes it from the queue, so stopping task 0 starts task 2 instead.
    QTest::newRow("a waiting one is deleted") << 1 << 3 << "CWW" << "delete 1,stop 0" << "S-C" << 1;
    QTest::newRow("a running one is deleted") << 1 << 3 << "CWW" << "delete 0" << "-CW" << 1;
    // Stop all also stops the waiting tasks, leaving nothing queued.
    QTest::newRow("stop all") << 2 << 5 << "CCWWW" << "stop all" << "SSSSS" << 0;
}

// Actions are steps "stop i", "start i", "delete i", "limit n" and "stop all".
void TestXTaskContrl::limitsAndQueues()
{
    QFETCH(int, limit);
    QFETCH(int, count);
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(QString, after);
    QFETCH(int, running);

    // Held captures keep every started download in its slot for as long as the row takes.
    holdCaptures();
    XPref_Task::instance()->setMaxDownloadNum(limit);
    QSignalSpy finished(m_contrl.get(), &XTaskContrl::tasksFinished);
    QSignalSpy terminated(m_contrl.get(), &XTaskContrl::tasksTerminated);
    QList<XTask*> tasks;
    for (int i = 0; i < count; ++i) {
        tasks << download(i);
        // startTask returns 0 both when it runs a task and when it only queues it.
        QCOMPARE(m_contrl->startTask(tasks.last(), false), 0);
    }
    QCOMPARE(statuses(tasks), before);
    QList<XTask*> waiting;
    for (XTask* task : tasks)
        if (task->status() == XTask::WAITING)
            waiting << task;
    QCOMPARE(m_contrl->downloadQueue(), waiting); // in the order of their start
    QCOMPARE(m_contrl->downloadingNum(), before.count(QLatin1Char('C')));

    for (const QString& step : action.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = step.split(QLatin1Char(' '));
        // For "stop all", the value from "all" is never used.
        const int n = words.last().toInt();
        if (step == QLatin1String("stop all"))
            m_contrl->stopAllTasks();
        else if (words.first() == QLatin1String("stop"))
            QCOMPARE(m_contrl->stopTask(tasks.at(n)), 0);
        else if (words.first() == QLatin1String("start"))
            QCOMPARE(m_contrl->startTask(tasks.at(n), false), 0);
        else if (words.first() == QLatin1String("delete"))
            m_model->removeTask(tasks.at(n));
        else if (words.first() == QLatin1String("limit"))
            XPref_Task::instance()->setMaxDownloadNum(n);
    }
    // The queue left after the steps must hold exactly the 'W' positions, in index order.
    QCOMPARE(statuses(tasks), after);
    QCOMPARE(m_contrl->downloadingNum(), running);
    QStringList queued;
    for (XTask* task : m_contrl->downloadQueue())
        queued << QString::number(tasks.indexOf(task));
    QStringList expectedQueue;
    for (int i = 0; i < after.size(); ++i)
        if (after.at(i) == QLatin1Char('W'))
            expectedQueue << QString::number(i);
    QCOMPARE(queued, expectedQueue);
    // A task stopped by the user has result 0, unlike a finished task's 1.
    for (int i = 0; i < after.size(); ++i)
        if (after.at(i) == QLatin1Char('S'))
            QCOMPARE(tasks.at(i)->result(), 0);

    // Only the end of all work is reported, and a user's stop as such.
    QCOMPARE(finished.count(), 0);
    // Only the "stop all" row leaves nothing running, so only it expects a single tasksTerminated.
    QCOMPARE(terminated.count(), running == 0 ? 1 : 0);
}

// With a limit of 1, start-all runs the plain stopped task and skips the finished one and the
// hidden one. The failed task is reset to result 0 and queued.
void TestXTaskContrl::startAllSkipsFinishedAndHidden()
{
    holdCaptures();
    XPref_Task::instance()->setMaxDownloadNum(1);
    XTask* stopped = download(0);
    XTask* finished = download(1);
    finished->setResult(1);
    XTask* hidden = download(2); // the idle half of a pair
    hidden->setVisible(false);
    XTask* failed = download(3);
    failed->setResult(-998);

    m_contrl->startAllTasks();
    QCOMPARE(statuses({stopped, finished, hidden, failed}), QStringLiteral("CSSW"));
    QCOMPARE(finished->result(), 1);
    QCOMPARE(failed->result(), 0);
    QCOMPARE(m_contrl->downloadQueue(), QList<XTask*>{failed});
    // A second start-all changes nothing.
    m_contrl->startAllTasks();
    QCOMPARE(statuses({stopped, finished, hidden, failed}), QStringLiteral("CSSW"));
    QCOMPARE(m_contrl->downloadingNum(), 1);
}

// A paused conversion gives up its place; resuming takes it again.
void TestXTaskContrl::pausedConversionIsNotCounted()
{
    XTask* conversion = longConversion();
    QVERIFY(conversion);
    QSignalSpy terminated(m_contrl.get(), &XTaskContrl::tasksTerminated);
    QCOMPARE(m_contrl->startTask(conversion, false), 0);
    QCOMPARE(m_contrl->convertingNum(), 1);
    // Pausing gives up the conversion slot, so convertingNum drops to 0 while pausedNum counts the
    // task.
    m_contrl->pauseAllTasks();
    QCOMPARE(conversion->status(), XTask::PAUSED);
    QCOMPARE(m_contrl->convertingNum(), 0);
    QCOMPARE(m_contrl->statistics().pausedNum, 1);

    // Another conversion may run meanwhile.
    XTask* other = m_model->createTask(conversion->url(), 1);
    other->setProfileId(QStringLiteral("mp4"));
    other->setSavePath(m_dir->filePath(QStringLiteral("other")));
    // The limit is one conversion, but the paused one is not counted, so this one converts at
    // once.
    QCOMPARE(m_contrl->startTask(other, false), 0);
    QCOMPARE(other->status(), XTask::CONVERTING);
    m_contrl->stopTask(other);
    // Stopping the only running task leaves no work running, so tasksTerminated fires.
    QCOMPARE(terminated.count(), 1); // nothing runs: the paused one is not counted
    m_model->removeTask(other);

    // Start-all resumes the paused conversion, which takes the slot again.
    m_contrl->startAllTasks(); // resumes the paused one
    QCOMPARE(conversion->status(), XTask::CONVERTING);
    QCOMPARE(m_contrl->convertingNum(), 1);
    QCOMPARE(m_contrl->pauseTask(conversion), -1);
    QCOMPARE(conversion->status(), XTask::PAUSED);
    QCOMPARE(terminated.count(), 1);
    // Stopping the paused conversion gives result 0 and a second tasksTerminated.
    m_contrl->stopTask(conversion);
    QCOMPARE(m_contrl->convertingNum(), 0);
    QCOMPARE(conversion->result(), 0);
    QCOMPARE(terminated.count(), 2);
}

// A download paused while it runs leaves the running count and stays paused
// through a pause-all; a start or a second pause takes it up again.
void TestXTaskContrl::pausedDownloadLeavesTheCount()
{
    holdCaptures();
    XTask* task = download(0);
    QCOMPARE(m_contrl->startTask(task, false), 0);
    QCOMPARE(task->status(), XTask::CAPTURING);
    QCOMPARE(m_contrl->downloadingNum(), 1);
    // Pausing a running download returns 0 and removes it from the running count.
    QCOMPARE(m_contrl->pauseTask(task), 0);
    QCOMPARE(task->status(), XTask::PAUSED);
    QCOMPARE(m_contrl->downloadingNum(), 0);
    QCOMPARE(m_contrl->statistics().pausedNum, 1);
    QCOMPARE(m_contrl->statistics().downloadingNum, 0);

    // Pause-all leaves an already paused download paused instead of toggling it back.
    m_contrl->pauseAllTasks();
    QCOMPARE(task->status(), XTask::PAUSED);
    // A second pauseTask on a paused download takes it up again; here it returns to capture.
    QCOMPARE(m_contrl->pauseTask(task), 0);
    QCOMPARE(task->status(), XTask::CAPTURING);
    QCOMPARE(m_contrl->downloadingNum(), 1);
    m_contrl->pauseAllTasks();
    QCOMPARE(task->status(), XTask::PAUSED);
    QCOMPARE(m_contrl->startTask(task, false), 0);
    QCOMPARE(task->status(), XTask::CAPTURING);
    QCOMPARE(m_contrl->statistics().downloadingNum, 1);
    // A paused download stops with result 0 and no running count.
    m_contrl->pauseTask(task);
    m_contrl->stopTask(task);
    QCOMPARE(task->status(), XTask::STOPPED);
    QCOMPARE(task->result(), 0);
    QCOMPARE(m_contrl->downloadingNum(), 0);
}

void TestXTaskContrl::resumeTasksStartsOnlyStoppedUnfinished()
{
    holdCaptures();
    XPref_Task::instance()->setMaxDownloadNum(1);
    XTask* first = download(0);
    XTask* second = download(1);
    XTask* finished = download(2);
    finished->setResult(1);
    XTask* failed = download(3);
    failed->setResult(-998);
    // The count is 3: the two stopped tasks and the failed one, which is reset. The finished task
    // and the null entry are skipped.
    QCOMPARE(m_contrl->resumeTasks({first, second, finished, failed, nullptr}), 3);
    // Within the limit: one runs, the others wait their turn.
    QCOMPARE(statuses({first, second, finished, failed}), QStringLiteral("CWSW"));
    // A task that is already running is not started again, so the count is 0.
    QCOMPARE(m_contrl->resumeTasks({first}), 0);
}

// The rows expect the overall speed divided by the running count: 100 / 3 gives 33. For 2 over
// three, integer division would give 0, yet the row expects 1. With unlimited speed, a lone
// download gets -1 and each of two gets 0.
void TestXTaskContrl::speedShares_data()
{
    QTest::addColumn<int>("globalSpeed");
    QTest::addColumn<int>("running");
    QTest::addColumn<int>("share");
    QTest::newRow("100 KB/s over three") << 100 << 3 << 33;
    QTest::newRow("2 KB/s over three") << 2 << 3 << 1;
    QTest::newRow("unlimited, two") << -1 << 2 << 0;
    QTest::newRow("unlimited, one") << -1 << 1 << -1;
    QTest::newRow("100 KB/s, one") << 100 << 1 << 100;
}

void TestXTaskContrl::speedShares()
{
    QFETCH(int, globalSpeed);
    QFETCH(int, running);
    QFETCH(int, share);

    holdCaptures();
    XPref_Task::instance()->setGlobalSpeed(globalSpeed);
    XPref_Task::instance()->setMaxDownloadNum(running);
    QList<XDownloadTask*> tasks;
    // One more task than the limit is started, so the last one waits.
    for (int i = 0; i <= running; ++i) {
        tasks << static_cast<XDownloadTask*>(download(i));
        m_contrl->startTask(tasks.last(), false);
    }
    for (int i = 0; i < running; ++i)
        QCOMPARE(tasks.at(i)->speedLimit(), share);
    QCOMPARE(tasks.last()->status(), XTask::WAITING);
    QCOMPARE(tasks.last()->speedLimit(), 0); // a waiting download gets no share

    // A new overall limit is shared at once.
    XPref_Task::instance()->setGlobalSpeed(60);
    for (int i = 0; i < running; ++i)
        QCOMPARE(tasks.at(i)->speedLimit(), 60 / running);
}

// tasksFinished fires when the last download ends by itself, whether it completes or fails.
// tasksTerminated fires when a user stop ends the last running task, even if another task
// completed earlier.
void TestXTaskContrl::endSignals_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("finished");
    QTest::addColumn<int>("terminated");
    QTest::newRow("the last download completes") << "complete" << 1 << 0;
    QTest::newRow("the last download fails") << "fail" << 1 << 0;
    QTest::newRow("the user stops the last download") << "stop" << 0 << 1;
    QTest::newRow("one completes, the user stops the other") << "complete, stop" << 0 << 1;
}

void TestXTaskContrl::endSignals()
{
    QFETCH(QString, scenario);
    QFETCH(int, finished);
    QFETCH(int, terminated);

    QSignalSpy finishedSpy(m_contrl.get(), &XTaskContrl::tasksFinished);
    QSignalSpy terminatedSpy(m_contrl.get(), &XTaskContrl::tasksTerminated);
    // The fail row makes the media URL of video 0 answer 404, so that download ends with result
    // -998.
    if (scenario == QLatin1String("fail")) {
        DemoWebFault fault;
        fault.match = m_videos.at(0).mediaUrl;
        fault.status = 404;
        m_server.addFault(fault);
    }
    XTask* first = download(0);
    XTask* held = nullptr;
    // Stop rows add a second download whose page, and only that page, never asks for its stream,
    // so it stays in capture.
    if (scenario.contains(QLatin1String("stop"))) {
        DemoWebFault fault;
        fault.match = pageUrl(1);
        fault.noStream = true;
        m_server.addFault(fault);
        held = download(1);
    }
    if (scenario.startsWith(QLatin1String("complete")) || scenario == QLatin1String("fail")) {
        QCOMPARE(m_contrl->startTask(first, false), 0);
        if (held)
            m_contrl->startTask(held, false);
        QTRY_VERIFY_WITH_TIMEOUT(first->status() == XTask::STOPPED, DownloadTimeoutMs);
        QCOMPARE(first->result(), scenario == QLatin1String("fail") ? -998 : 1);
    } else {
        m_contrl->startTask(held, false);
    }
    // While the held download still captures, work remains, so tasksFinished must not have fired
    // yet.
    if (held) {
        QCOMPARE(finishedSpy.count(), 0);
        QCOMPARE(held->status(), XTask::CAPTURING);
        m_contrl->stopTask(held);
    }
    QCOMPARE(m_contrl->downloadingNum(), 0);
    QCOMPARE(finishedSpy.count(), finished);
    QCOMPARE(terminatedSpy.count(), terminated);
}

void TestXTaskContrl::finishedTaskRunsAgainOnlyAsRestart()
{
    // A real download: the test waits for the file and then for the thumbnail to appear.
    XTask* task = download(2);
    m_contrl->startTask(task, false);
    QTRY_VERIFY_WITH_TIMEOUT(task->status() == XTask::STOPPED && task->result() == 1, DownloadTimeoutMs);
    const QString firstFile = task->fileName();
    QVERIFY(QFile::exists(firstFile));
    QTRY_VERIFY_WITH_TIMEOUT(!task->thumbFileName().isEmpty(), DownloadTimeoutMs);
    const QString thumb = task->thumbFileName();

    // Without restart, a finished task is refused and keeps its result.
    QCOMPARE(m_contrl->startTask(task, false), -1);
    QCOMPARE(task->status(), XTask::STOPPED);
    QCOMPARE(task->result(), 1);

    QSignalSpy finished(m_contrl.get(), &XTaskContrl::tasksFinished);
    // A restart removes the task's earlier files first (the thumbnail is gone right after the
    // call) and then runs it again. The rerun ends with one tasksFinished.
    QCOMPARE(m_contrl->startTask(task, true), 0);
    QVERIFY(!QFile::exists(thumb)); // its files were removed first
    QCOMPARE(task->status(), XTask::CAPTURING);
    QTRY_VERIFY_WITH_TIMEOUT(task->status() == XTask::STOPPED, DownloadTimeoutMs);
    QCOMPARE(task->result(), 1);
    QVERIFY(QFile::exists(task->fileName()));
    QCOMPARE(finished.count(), 1);
}

void TestXTaskContrl::downloadHandsOverToConversion_data()
{
    QTest::addColumn<bool>("conversionWaits");
    QTest::newRow("the conversion starts at once") << false;
    QTest::newRow("the conversion waits with the downloaded file") << true;
}

// A conversion that runs for minutes, to hold the conversion limit. Its
// source is made once per run.
XTask* TestXTaskContrl::longConversion()
{
    // The source lives in the run-long media folder; if it already exists, it is reused.
    const QString source = m_mediaDir.filePath(QStringLiteral("long.avi"));
    if (!QFile::exists(source)) {
        // Generates 300 seconds of a 64x48 test pattern at 25 frames per second as MPEG-4. The
        // call waits up to 120 seconds and returns nullptr on a timeout or a nonzero exit.
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25",
                                                "-t", "300", "-c:v", "mpeg4", "-q:v", "10", source});
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
            return nullptr;
    }
    // Type 1, with the source file as the URL, makes this a conversion task.
    XTask* task = m_model->createTask(source, 1);
    task->setTitle(QStringLiteral("long"));
    task->setProfileId(QStringLiteral("mp4"));
    task->setSavePath(m_dir->filePath(QStringLiteral("long")));
    return task;
}

void TestXTaskContrl::downloadHandsOverToConversion()
{
    QFETCH(bool, conversionWaits);

    // Auto-deleting temp files is switched on so the downloaded file is removed once the
    // conversion succeeds.
    XPref_General::instance()->setAutoDelTemp(true);
    XTask* blocker = nullptr;
    // A running long conversion fills the one-conversion limit, so the hand-over must queue.
    if (conversionWaits) {
        blocker = longConversion();
        QVERIFY(blocker);
        QCOMPARE(m_contrl->startTask(blocker, false), 0);
        QCOMPARE(blocker->status(), XTask::CONVERTING);
    }
    QSignalSpy finished(m_contrl.get(), &XTaskContrl::tasksFinished);
    QSignalSpy terminated(m_contrl.get(), &XTaskContrl::tasksTerminated);
    XTask* task = download(3);
    task->setProfileId(QStringLiteral("mp4"));
    // The download lands in the temp folder; the conversion writes to the save path.
    task->setTempSavePath(m_dir->filePath(QStringLiteral("temp")));
    task->setSavePath(m_dir->filePath(QStringLiteral("out")));
    QCOMPARE(m_contrl->startTask(task, false), 0);
    QTRY_VERIFY_WITH_TIMEOUT(task->status() == XTask::STOPPED, DownloadTimeoutMs);
    QCOMPARE(task->result(), 1);
    const QString downloaded = task->fileName();
    QVERIFY(downloaded.startsWith(m_dir->filePath(QStringLiteral("temp"))));

    // The pair now shows as its conversion.
    XTask* conversion = m_model->findTaskById(task->associateId());
    QVERIFY(conversion);
    QCOMPARE(conversion->type(), 1);
    QCOMPARE(conversion->associateId(), task->id());
    // The download hides and its conversion shows instead. The conversion takes the downloaded
    // file, the profile, the save path and the title.
    QVERIFY(!task->visible());
    QVERIFY(conversion->visible());
    QCOMPARE(conversion->url(), downloaded);
    QCOMPARE(conversion->profileId(), QStringLiteral("mp4"));
    QCOMPARE(conversion->savePath(), task->savePath());
    QCOMPARE(conversion->title(), task->title());
    // No tasksFinished yet, because the conversion is still left to do.
    QCOMPARE(finished.count(), 0);

    if (conversionWaits) {
        QCOMPARE(conversion->status(), XTask::WAITING);
        QCOMPARE(m_contrl->convertQueue(), QList<XTask*>{conversion});
        // Its turn comes when the running conversion ends: it converts the
        // file already downloaded, and the video is not fetched again.
        const int fetches = m_server.requests(m_videos.at(3).streamUrl).size();
        // Stopping the blocker frees the slot, and the queued conversion starts at once from the
        // file already on disk.
        m_contrl->stopTask(blocker);
        QVERIFY(m_contrl->convertQueue().isEmpty());
        QCOMPARE(conversion->status(), XTask::CONVERTING);
        QCOMPARE(task->status(), XTask::STOPPED);
        QCOMPARE(task->result(), 1);
        QCOMPARE(task->fileName(), downloaded);
        QVERIFY(!task->visible());
        QVERIFY(conversion->visible());
        QVERIFY(QFile::exists(downloaded));
        QTRY_VERIFY_WITH_TIMEOUT(conversion->status() == XTask::STOPPED, ConvertTimeoutMs);
        QCOMPARE(m_server.requests(m_videos.at(3).streamUrl).size(), fetches);
    }
    // In the no-wait row, the conversion may already have finished by this point.
    QVERIFY(conversion->status() == XTask::CONVERTING || conversion->status() == XTask::STOPPED);
    QTRY_VERIFY_WITH_TIMEOUT(conversion->status() == XTask::STOPPED, ConvertTimeoutMs);
    QCOMPARE(conversion->result(), 1);
    QVERIFY(QFile::exists(conversion->fileName()));
    QVERIFY(conversion->fileName().startsWith(m_dir->filePath(QStringLiteral("out"))));
    QVERIFY(!QFile::exists(downloaded)); // the user asked to delete the downloaded file
    QCOMPARE(m_contrl->convertingNum(), 0);
    // tasksFinished fires once, after the conversion. The blocker's user stop raises no
    // tasksTerminated, because the conversion was still running then.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(terminated.count(), 0);
}

// A hidden old conversion is linked to a download that has no profile set. When the download
// finishes, the old conversion leaves the model, the link is cleared, and the download shows
// again.
void TestXTaskContrl::finishedDownloadDropsOldConversion()
{
    XTask* task = download(4);
    XTask* old = m_model->createTask(m_dir->filePath(QStringLiteral("old.flv")), 1);
    task->setAssociateId(old->id());
    old->setAssociateId(task->id());
    old->setVisible(false);
    m_contrl->startTask(task, false);
    QTRY_VERIFY_WITH_TIMEOUT(task->status() == XTask::STOPPED, DownloadTimeoutMs);
    QCOMPARE(task->result(), 1);
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(m_model->taskAt(0), task);
    QVERIFY(task->associateId().isEmpty());
    QVERIFY(task->visible());
    QVERIFY(!task->removed());
}

// The four rows restart from the conversion, from the download, from a conversion whose partner id
// names no task, and from the conversion through to a finished conversion.
void TestXTaskContrl::pairRestartRoads_data()
{
    QTest::addColumn<QString>("from");
    QTest::newRow("from the conversion") << "conversion";
    QTest::newRow("from the download") << "download";
    QTest::newRow("partner missing") << "orphan";
    QTest::newRow("from the conversion, to the end") << "through";
}

// A finished pair as the hand-over leaves it; the conversion was renamed and
// moved afterwards. A restart runs the download again with the conversion's
// preset, folder and title, and hides the conversion.
void TestXTaskContrl::pairRestartRoads()
{
    QFETCH(QString, from);

    // Only the through row lets the download really run; the others hold it in capture.
    const bool through = from == QLatin1String("through");
    if (!through)
        holdCaptures();
    XTask* task = download(5);
    // Builds a finished pair by hand: the downloaded file exists, the download has result 1 and is
    // hidden, and its conversion reads that file.
    const QString downloaded = m_dir->filePath(QStringLiteral("temp/clip.flv"));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("temp"))));
    QVERIFY(writeFile(downloaded));
    task->setProfileId(QStringLiteral("mp4"));
    task->setTempSavePath(m_dir->filePath(QStringLiteral("temp")));
    task->setTitle(QStringLiteral("clip"));
    task->setFileName(downloaded);
    task->setResult(1);
    task->setVisible(false);
    XTask* conversion = m_model->createTask(downloaded, 1);
    // In the orphan row, the conversion names the id "gone", which no task has.
    conversion->setAssociateId(from == QLatin1String("orphan") ? QStringLiteral("gone") : task->id());
    task->setAssociateId(conversion->id());
    // The conversion's profile, folder and title all differ from the download's, so the checks
    // show which values a restart takes.
    conversion->setProfileId(QStringLiteral("avi"));
    conversion->setSavePath(m_dir->filePath(QStringLiteral("elsewhere")));
    conversion->setTitle(QStringLiteral("renamed"));
    conversion->setResult(1);

    if (from == QLatin1String("orphan")) {
        // Restarting a conversion whose partner is missing is refused, and nothing runs.
        QCOMPARE(m_contrl->startTask(conversion, true), -1);
        QCOMPARE(conversion->status(), XTask::STOPPED);
        QCOMPARE(task->status(), XTask::STOPPED);
        QCOMPARE(m_contrl->downloadingNum() + m_contrl->convertingNum(), 0);
        return;
    }
    // A restart from either half reruns the download.
    XTask* restarted = from == QLatin1String("download") ? task : conversion;
    QCOMPARE(m_contrl->startTask(restarted, true), 0);
    QCOMPARE(task->status(), XTask::CAPTURING);
    QCOMPARE(task->result(), 0);
    QVERIFY(task->visible());
    QVERIFY(!conversion->visible());
    QCOMPARE(conversion->status(), XTask::STOPPED);
    QCOMPARE(task->profileId(), QStringLiteral("avi"));
    QCOMPARE(task->savePath(), m_dir->filePath(QStringLiteral("elsewhere")));
    QCOMPARE(task->title(), QStringLiteral("renamed"));
    // The restart removes the earlier downloaded file before the download runs again.
    QVERIFY(!QFile::exists(downloaded)); // the earlier download is gone
    QCOMPARE(m_contrl->downloadingNum(), 1);
    QCOMPARE(m_contrl->convertingNum(), 0);
    if (!through)
        return;

    // The download comes back under the new title, so the old conversion,
    // which would read the old file, is replaced by one for the new file.
    const QString oldId = conversion->id();
    QTRY_VERIFY_WITH_TIMEOUT(task->status() == XTask::STOPPED, DownloadTimeoutMs);
    QCOMPARE(task->result(), 1);
    QVERIFY(!m_model->findTaskById(oldId));
    XTask* replacement = m_model->findTaskById(task->associateId());
    QVERIFY(replacement);
    QCOMPARE(replacement->associateId(), task->id());
    QCOMPARE(replacement->url(), task->fileName());
    QVERIFY(replacement->visible());
    QVERIFY(!task->visible());
    QVERIFY(!task->removed());
    // Two rows remain: the hidden download and its replacement conversion.
    QCOMPARE(m_model->rowCount(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(replacement->status() == XTask::STOPPED, ConvertTimeoutMs);
    QCOMPARE(replacement->result(), 1);
    QVERIFY(QFile::exists(replacement->fileName()));
    // The replacement writes into the conversion's folder with the extension of the conversion's
    // profile.
    QVERIFY(replacement->fileName().startsWith(m_dir->filePath(QStringLiteral("elsewhere/"))));
    QVERIFY(replacement->fileName().endsWith(QStringLiteral(".avi")));
}

void TestXTaskContrl::statistics()
{
    // A fresh controller reports zero in every field.
    TaskStatistics stats = m_contrl->statistics();
    QCOMPARE(stats.downloadSpeed, 0);
    QCOMPARE(stats.averageProgress, 0);
    QCOMPARE(stats.downloadingNum, 0);
    QCOMPARE(stats.convertingNum, 0);
    QCOMPARE(stats.pausedNum, 0);
    QCOMPARE(stats.waitingNum, 0);

    // Statuses set directly: the scheduler follows none of these tasks.
    XTask* running = download(0);
    running->setStatus(XTask::DOWNLOADING);
    running->setProgress(40);
    XTask* waiting = download(1);
    waiting->setStatus(XTask::WAITING);
    XTask* done = download(2);
    done->setProgress(100); // stopped tasks do not count
    stats = m_contrl->statistics();
    QCOMPARE(stats.averageProgress, 20);
    QCOMPARE(stats.waitingNum, 1);
    QCOMPARE(stats.pausedNum, 0);

    // A paused conversion at 50 percent and a download with progress -1, which counts as 0. The
    // average becomes (40 + 0 + 50 + 0) / 4 = 22 in integer division.
    XTask* paused = m_model->createTask(m_dir->filePath(QStringLiteral("p.flv")), 1);
    paused->setStatus(XTask::PAUSED);
    paused->setProgress(50);
    XTask* unknown = download(3);
    unknown->setStatus(XTask::DOWNLOADING);
    unknown->setProgress(-1); // no total size: counts as nothing done
    stats = m_contrl->statistics();
    QCOMPARE(stats.averageProgress, (40 + 0 + 50 + 0) / 4);
    QCOMPARE(stats.pausedNum, 1);
    QCOMPARE(stats.waitingNum, 1);
    // Running is what the tasks say, whoever started them.
    QCOMPARE(stats.downloadingNum, 2);
    QCOMPARE(stats.convertingNum, 0);
    // The statuses set by hand go back to STOPPED before cleanup's stop-all runs.
    for (XTask* task : {running, waiting, paused, unknown})
        task->setStatus(XTask::STOPPED);
}

// QTEST_MAIN supplies main(), creates the application object, and runs each private slot as a
// test, with init() and cleanup() around each one.
QTEST_MAIN(TestXTaskContrl)
#include "tst_xtaskcontrl.moc"
