// The download task against the demo web's faults: resumed transfers end
// byte-identical whatever broke them, error answers never reach the video
// file, short ends are retried 20 times and then kept, redirects are
// followed, the speed limit is kept, and files are made, kept and removed as
// the task's life asks.

#include "capturefixture.h"

#include "xdownloadtask.h"
#include "xpref_general.h"
#include "xurlcapture.h"

#include <wfpref.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

namespace {
constexpr int TaskTimeoutMs = 60000;
}

class TestDownloadTask : public QObject
{
    Q_OBJECT

private:
    CaptureFixture fx;
    DemoWebVideo v;        // the video most cases download
    QByteArray served;     // its stream bytes

    // Runs `task` to its end.
    bool runToEnd(XDownloadTask* task)
    {
        if (task->start() != 0)
            return false;
        return QTest::qWaitFor([task] { return task->status() == XTask::STOPPED; }, TaskTimeoutMs);
    }

    DemoWebFault streamFault() const
    {
        DemoWebFault f;
        f.match = v.streamUrl;
        return f;
    }

    QStringList savedFiles() const
    {
        return QDir(fx.saveDir()).entryList(QDir::Files);
    }

private slots:
    void initTestCase();
    void cleanup();
    void resumesAfterBrokenTransfer_data();
    void resumesAfterBrokenTransfer();
    void redirectBeforeData();
    void errorAnswerWritesNothing_data();
    void errorAnswerWritesNothing();
    void twentyShortEndsKeepThePartialFile();
    void partialFileResumesWithRange();
    void restartOfFinishedTaskMakesNewFile();
    void stopKeepsPartialFileAndStartResumes();
    void speedLimitIsKept();
    void removeFiles();
    void restartGoesBackToThePage();
    void thumbnailOutlivesTheEndOfTheDownload();
    void destroyedWhileCapturingOrDownloading();
    void pauseIsRefused();
};

void TestDownloadTask::initTestCase()
{
    qRegisterMetaType<XTask::TASK_STATUS>();
    WfPref::instance()->setProductValue(QStringLiteral("product_codename"), QStringLiteral("tavrio_online_youtube"));
    QVERIFY2(fx.start(), qPrintable(fx.error()));
    XUrlCapture::instance()->setIntervalsForTest(XUrlCapture::CaptureTimeOutMs, XUrlCapture::ReloadTimeOutMs, 20);
    // The largest served clip, so that a cut leaves bytes on both sides.
    for (const DemoWebVideo& candidate : fx.server().videos(QStringLiteral("youtube"))) {
        if (candidate.format == QLatin1String("flv")
            && fx.server().mediaSize(candidate.mediaName) > fx.server().mediaSize(v.mediaName))
            v = candidate;
    }
    served = fx.streamBytes(v);
    QVERIFY(served.size() > 100000);
}

void TestDownloadTask::cleanup()
{
    fx.server().clearFaults();
    fx.server().clearRequests();
    QTRY_VERIFY(!XUrlCapture::instance()->currentTask());
    for (const QString& name : savedFiles())
        QFile::remove(fx.saveDir() + QLatin1Char('/') + name);
}

void TestDownloadTask::resumesAfterBrokenTransfer_data()
{
    QTest::addColumn<qint64>("cut");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("ignoreRange");
    QTest::addColumn<int>("resumedStatus");
    QTest::newRow("server closes early") << qint64(70001) << false << false << 206;
    QTest::newRow("server closes early, then ignores the range") << qint64(70001) << false << true << 200;
    QTest::newRow("connection reset") << qint64(90000) << true << false << 206;
}

void TestDownloadTask::resumesAfterBrokenTransfer()
{
    QFETCH(qint64, cut);
    QFETCH(bool, reset);
    QFETCH(bool, ignoreRange);
    QFETCH(int, resumedStatus);
    DemoWebFault broken = streamFault();
    broken.times = 1;
    (reset ? broken.resetAfter : broken.cutAfter) = cut;
    fx.server().addFault(broken);
    if (ignoreRange) {
        DemoWebFault whole = streamFault();
        whole.ignoreRange = true;
        fx.server().addFault(whole);
    }

    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    QCOMPARE(task->retries(), 1);
    QCOMPARE(task->fileSize(), qint64(served.size()));
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(served));

    const QList<DemoWebRequest> own = fx.downloadRequests(v);
    QCOMPARE(own.size(), 2);
    QVERIFY(!own.at(0).hasHeader("Range"));
    QVERIFY(own.at(1).header("Range").startsWith("bytes="));
    if (!reset)
        QCOMPARE(own.at(1).header("Range"), QByteArray("bytes=") + QByteArray::number(cut - 1) + '-');
    QCOMPARE(own.at(1).status, resumedStatus);
    QCOMPARE(savedFiles().size(), 1);
}

void TestDownloadTask::redirectBeforeData()
{
    DemoWebFault moved = streamFault();
    moved.times = 1;
    moved.redirectTo = v.streamUrl + QStringLiteral("&moved=1");
    fx.server().addFault(moved);

    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    QCOMPARE(task->retries(), 0);
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(served));
    const QList<DemoWebRequest> own = fx.downloadRequests(v);
    QCOMPARE(own.size(), 2);
    QCOMPARE(own.at(0).status, 302);
    QVERIFY(own.at(1).url.toString().contains(QLatin1String("moved=1")));
    QVERIFY(!own.at(1).hasHeader("Range"));
}

void TestDownloadTask::errorAnswerWritesNothing_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("404") << 404;
    QTest::newRow("500") << 500;
}

void TestDownloadTask::errorAnswerWritesNothing()
{
    QFETCH(int, status);
    DemoWebFault refused = streamFault();
    refused.status = status;
    fx.server().addFault(refused);

    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), -998);
    QCOMPARE(task->statusText(), QStringLiteral("Network error!"));
    QCOMPARE(task->retries(), 0);
    QVERIFY(task->fileName().isEmpty());
    QVERIFY(savedFiles().isEmpty());
    QCOMPARE(fx.downloadRequests(v).size(), 1);
}

void TestDownloadTask::twentyShortEndsKeepThePartialFile()
{
    DemoWebFault shortEnd = streamFault();
    shortEnd.shortAfter = 5000;
    const int faultId = fx.server().addFault(shortEnd);

    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), -998);
    QCOMPARE(task->retries(), XDownloadTask::MaxRetries);
    QCOMPARE(fx.downloadRequests(v).size(), XDownloadTask::MaxRetries);
    // Every answer continued the file where the previous one ended.
    QFile file(task->fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    file.close();
    QCOMPARE(kept.size(), 5000 + (XDownloadTask::MaxRetries - 1) * 4999);
    QVERIFY(served.startsWith(kept));

    // A later start resumes the kept file to the end.
    fx.server().removeFault(faultId);
    fx.server().clearRequests();
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(served));
    QCOMPARE(fx.downloadRequests(v).first().header("Range"),
             QByteArray("bytes=") + QByteArray::number(kept.size() - 1) + '-');
}

void TestDownloadTask::partialFileResumesWithRange()
{
    const QString partial = fx.saveDir() + QStringLiteral("/partial.flv");
    QFile file(partial);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(served.left(1000));
    file.close();

    XDownloadTask* task = fx.makeTask(v.pageUrl);
    task->setFileName(partial);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    // The title from the page renamed the partial file before it resumed.
    QCOMPARE(QFileInfo(task->fileName()).completeBaseName(), v.title);
    QVERIFY(!QFile::exists(partial));
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(served));
    const QList<DemoWebRequest> own = fx.downloadRequests(v);
    QCOMPARE(own.size(), 1);
    QCOMPARE(own.first().header("Range"), QByteArray("bytes=999-"));
    QCOMPARE(own.first().status, 206);
}

void TestDownloadTask::restartOfFinishedTaskMakesNewFile()
{
    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    const QString first = task->fileName();

    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    QVERIFY(task->fileName() != first);
    QCOMPARE(QFileInfo(task->fileName()).completeBaseName(), v.title + QStringLiteral("-1"));
    QCOMPARE(CaptureFixture::fileSha256(first), CaptureFixture::sha256(served));
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(served));
    QVERIFY(!fx.downloadRequests(v).last().hasHeader("Range"));
}

void TestDownloadTask::stopKeepsPartialFileAndStartResumes()
{
    DemoWebFault slow = streamFault();
    slow.times = 1;
    slow.rate = 40000;
    fx.server().addFault(slow);

    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QCOMPARE(task->start(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!task->fileName().isEmpty() && QFileInfo(task->fileName()).size() > 8192,
                             TaskTimeoutMs);
    QCOMPARE(task->stop(), 0);
    QCOMPARE(task->status(), XTask::STOPPED);
    QCOMPARE(task->result(), 0);
    QCOMPARE(task->speed(), 0);
    const qint64 kept = QFileInfo(task->fileName()).size();
    QVERIFY(kept > 0 && kept < served.size());
    QFile partial(task->fileName());
    QVERIFY(partial.open(QIODevice::ReadOnly));
    QVERIFY(served.startsWith(partial.readAll()));
    partial.close();

    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(served));
    QCOMPARE(fx.downloadRequests(v).last().header("Range"),
             QByteArray("bytes=") + QByteArray::number(kept - 1) + '-');
}

void TestDownloadTask::speedLimitIsKept()
{
    const int limit = 60; // bytes per millisecond
    XDownloadTask* task = fx.makeTask(v.pageUrl);
    task->setSpeedLimit(limit);
    QCOMPARE(task->speedLimit(), limit);

    int highest = 0;
    int samples = 0;
    QTimer probe;
    connect(&probe, &QTimer::timeout, this, [&] {
        if (task->status() == XTask::DOWNLOADING && task->speed() > 0) {
            highest = qMax(highest, task->speed());
            ++samples;
        }
    });
    probe.start(20);
    QVERIFY(runToEnd(task));
    probe.stop();
    QCOMPARE(task->result(), 1);
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(served));
    QVERIFY(samples > 0);
    QVERIFY2(highest <= limit, qPrintable(QString::number(highest)));
}

void TestDownloadTask::removeFiles()
{
    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    QTRY_VERIFY(!task->thumbFileName().isEmpty());
    const QString video = task->fileName();
    const QString thumb = task->thumbFileName();

    // Without a preset the downloaded file is the user's result and stays.
    task->removeFiles();
    QVERIFY(QFile::exists(video));
    QCOMPARE(task->fileName(), video);
    QVERIFY(!QFile::exists(thumb));
    QVERIFY(task->thumbFileName().isEmpty());
    QCOMPARE(task->fileSize(), qint64(0));

    // With a preset it is the conversion's source and goes too.
    task->setProfileId(QStringLiteral("ipod"));
    task->removeFiles();
    QVERIFY(!QFile::exists(video));
    QVERIFY(task->fileName().isEmpty());
}

void TestDownloadTask::restartGoesBackToThePage()
{
    // A task made from a stream seen in the mini browser: once it has an
    // outcome, a restart captures its page afresh, quietly.
    XDownloadTask* task = fx.makeTask(QStringLiteral("http://www.youtube.com/videoplayback?id=expired"));
    task->setSrcUrl(v.pageUrl);
    task->setResult(-998);
    QSignalSpy spy(task, &XTask::dataChanged);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->url(), v.pageUrl);
    for (const auto& args : spy)
        QVERIFY(args.at(1).value<XTask::DATA_CHANGED>() != XTask::URL_CHANGED);
    QCOMPARE(task->result(), 1);
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(served));
}

void TestDownloadTask::thumbnailOutlivesTheEndOfTheDownload()
{
    // A slow picture beside a quick video; the scheduler stops every task
    // that has ended, as here.
    DemoWebFault slowPicture;
    slowPicture.match = v.thumbnailUrl;
    slowPicture.rate = 400;
    fx.server().addFault(slowPicture);
    XDownloadTask* task = fx.makeTask(v.pageUrl);
    connect(task, &XTask::statusChanged, task, [task](XTask*, XTask::TASK_STATUS, XTask::TASK_STATUS now) {
        if (now == XTask::STOPPED)
            task->stop();
    });

    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    QVERIFY(task->thumbFileName().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!task->thumbFileName().isEmpty(), TaskTimeoutMs);
    QCOMPARE(CaptureFixture::fileSha256(task->thumbFileName()),
             CaptureFixture::sha256(fx.server().mediaBytes(v.thumbName)));

    // Stopping a running task drops its unfinished picture.
    DemoWebFault slowVideo = streamFault();
    slowVideo.rate = 30000;
    fx.server().addFault(slowVideo);
    XDownloadTask* stopped = fx.makeTask(v.pageUrl);
    const QString picture = XPref_General::instance()->tempPath() + QLatin1Char('/') + stopped->id()
        + QStringLiteral(".jpg");
    QCOMPARE(stopped->start(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(stopped->status() == XTask::DOWNLOADING && QFile::exists(picture), TaskTimeoutMs);
    QCOMPARE(stopped->stop(), 0);
    QVERIFY(!QFile::exists(picture));
    QTest::qWait(200);
    QVERIFY(stopped->thumbFileName().isEmpty());
}

void TestDownloadTask::destroyedWhileCapturingOrDownloading()
{
    XUrlCapture* capture = XUrlCapture::instance();
    DemoWebFault slow = streamFault();
    slow.rate = 30000;
    fx.server().addFault(slow);

    XDownloadTask* downloading = fx.makeTask(v.pageUrl);
    XDownloadTask* capturing = fx.makeTask(fx.server().videos(QStringLiteral("metacafe")).first().pageUrl);
    XDownloadTask* waiting = fx.makeTask(fx.server().videos(QStringLiteral("break")).first().pageUrl);
    QCOMPARE(downloading->start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(downloading->status(), XTask::DOWNLOADING, TaskTimeoutMs);
    QCOMPARE(capturing->start(), 0);
    QCOMPARE(waiting->start(), 0);
    QCOMPARE(capture->currentTask(), capturing);

    fx.destroyTask(downloading);
    fx.destroyTask(capturing);
    // The capture moved on to the task that still exists.
    QCOMPARE(capture->currentTask(), waiting);
    QTRY_COMPARE_WITH_TIMEOUT(waiting->status(), XTask::STOPPED, TaskTimeoutMs);
    QCOMPARE(waiting->result(), 1);
}

void TestDownloadTask::pauseIsRefused()
{
    XDownloadTask task;
    QCOMPARE(task.type(), 0);
    QCOMPARE(task.pause(), -1);
    QCOMPARE(task.status(), XTask::STOPPED);
    task.setStatus(XTask::DOWNLOADING);
    QCOMPARE(task.start(), -1000);
    QCOMPARE(task.status(), XTask::DOWNLOADING);
}

QTEST_MAIN(TestDownloadTask)
#include "tst_downloadtask.moc"
