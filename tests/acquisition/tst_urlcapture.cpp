// The URL capture through the demo web: a real hidden web view, the program's
// network access managers and proxy preference, and real media. Each served
// site's page address ends as a complete file with its title, duration and
// thumbnail; the queue, the hand-over, the time-outs, a failed page and the
// mini browser's remembered streams are driven through the same path.

#include "capturefixture.h"

#include "minibrowsernetworkaccessmanager.h"
#include "xdownloadtask.h"
#include "xpref_general.h"
#include "xurlcapture.h"

#include <wfpref.h>

#include <QFileInfo>
#include <QSignalSpy>
#include <QWebPage>
#include <QWebView>
#include <QtTest>

namespace {
constexpr int TaskTimeoutMs = 60000;
// Short enough to keep the suite quick, long enough that a test can act
// while a hand-over is pending.
constexpr int TestHandOverMs = 50;
} // namespace

class TestUrlCapture : public QObject
{
    Q_OBJECT

private:
    CaptureFixture fx;

    DemoWebVideo videoOf(const QString& site, int index = 0)
    {
        return fx.server().videos(site).value(index);
    }

private slots:
    void initTestCase();
    void cleanup();
    void everySite_data();
    void everySite();
    void queueOfThree();
    void stopDuringHandOver();
    void captureTimesOutAfterReload();
    void failedPageLoadMovesOn();
    void miniBrowserStream();
};

void TestUrlCapture::initTestCase()
{
    qRegisterMetaType<XTask::TASK_STATUS>();
    WfPref::instance()->setProductValue(QStringLiteral("product_codename"), QStringLiteral("tavrio_online_youtube"));

    // Without its hidden view the capture refuses tasks.
    XDownloadTask early;
    early.setUrl(QStringLiteral("http://www.youtube.com/watch?v=none"));
    QCOMPARE(early.start(), -998);
    QCOMPARE(early.status(), XTask::STOPPED);
    QCOMPARE(early.result(), -998);

    QVERIFY2(fx.start(), qPrintable(fx.error()));
    XUrlCapture::instance()->setIntervalsForTest(XUrlCapture::CaptureTimeOutMs, XUrlCapture::ReloadTimeOutMs,
                                                 TestHandOverMs);
}

void TestUrlCapture::cleanup()
{
    fx.server().clearFaults();
    fx.server().clearRequests();
    XUrlCapture::instance()->setIntervalsForTest(XUrlCapture::CaptureTimeOutMs, XUrlCapture::ReloadTimeOutMs,
                                                 TestHandOverMs);
    QTRY_VERIFY(!XUrlCapture::instance()->currentTask());
}

void TestUrlCapture::everySite_data()
{
    QTest::addColumn<QString>("id");
    // Niconico is served only by its own edition (see the log-in test).
    const QList<DemoWebVideo> all = fx.server().videos();
    for (const DemoWebVideo& v : all) {
        if (v.site != QLatin1String("niconico"))
            QTest::newRow(qPrintable(v.site + QLatin1Char('/') + v.id)) << v.id;
    }
}

void TestUrlCapture::everySite()
{
    QFETCH(QString, id);
    const DemoWebVideo v = fx.server().video(id);
    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QSignalSpy status(task, &XTask::statusChanged);

    QCOMPARE(task->start(), 0);
    QCOMPARE(task->status(), XTask::CAPTURING);
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), XTask::STOPPED, TaskTimeoutMs);
    QCOMPARE(task->result(), 1);
    // CAPTURING, DOWNLOADING, STOPPED.
    QCOMPARE(status.size(), 3);
    QCOMPARE(status.at(1).at(2).value<XTask::TASK_STATUS>(), XTask::DOWNLOADING);

    QCOMPARE(task->title(), v.title);
    if (v.pageShowsDuration)
        QCOMPARE(task->duration(), v.duration);

    // The program downloaded the address the page's player asked for.
    const QList<DemoWebRequest> own = fx.downloadRequests(v);
    QVERIFY(!own.isEmpty());
    QVERIFY2(own.first().url.toString().startsWith(v.streamUrl), qPrintable(own.first().url.toString()));

    QCOMPARE(QFileInfo(task->fileName()).path(), fx.saveDir());
    QCOMPARE(QFileInfo(task->fileName()).suffix(), v.format);
    const QByteArray served = fx.streamBytes(v);
    QCOMPARE(task->fileSize(), qint64(served.size()));
    QCOMPARE(task->progress(), 100);
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(served));

    if (v.thumbnailUrl.isEmpty()) {
        QVERIFY(task->thumbFileName().isEmpty());
    } else {
        QTRY_VERIFY(!task->thumbFileName().isEmpty());
        QCOMPARE(QFileInfo(task->thumbFileName()).path(), XPref_General::instance()->tempPath());
        QCOMPARE(QFileInfo(task->thumbFileName()).fileName(), task->id() + QStringLiteral(".jpg"));
        QCOMPARE(CaptureFixture::fileSha256(task->thumbFileName()),
                 CaptureFixture::sha256(fx.server().mediaBytes(v.thumbName)));
    }
}

void TestUrlCapture::queueOfThree()
{
    const QList<DemoWebVideo> videos = {videoOf(QStringLiteral("metacafe")), videoOf(QStringLiteral("aol"), 1),
                                        videoOf(QStringLiteral("youtube"), 1)};
    QList<XDownloadTask*> tasks;
    QList<XDownloadTask*> order;
    for (const DemoWebVideo& v : videos) {
        XDownloadTask* task = fx.makeTask(v.pageUrl);
        connect(task, &XTask::statusChanged, this, [&order](XTask* t, XTask::TASK_STATUS, XTask::TASK_STATUS now) {
            if (now == XTask::DOWNLOADING)
                order.append(static_cast<XDownloadTask*>(t));
        });
        tasks << task;
    }
    for (XDownloadTask* task : tasks)
        QCOMPARE(task->start(), 0);

    // One at a time: the first is captured, the others wait in order.
    XUrlCapture* capture = XUrlCapture::instance();
    QCOMPARE(capture->currentTask(), tasks.at(0));
    QCOMPARE(capture->queuedCount(), 2);
    QCOMPARE(tasks.at(1)->status(), XTask::CAPTURING);
    QCOMPARE(tasks.at(2)->status(), XTask::CAPTURING);

    for (XDownloadTask* task : tasks)
        QTRY_COMPARE_WITH_TIMEOUT(task->status(), XTask::STOPPED, TaskTimeoutMs);
    QCOMPARE(order, tasks);
    for (int i = 0; i < tasks.size(); ++i) {
        QCOMPARE(tasks.at(i)->result(), 1);
        QCOMPARE(tasks.at(i)->title(), videos.at(i).title);
        QCOMPARE(CaptureFixture::fileSha256(tasks.at(i)->fileName()),
                 CaptureFixture::sha256(fx.streamBytes(videos.at(i))));
    }
}

void TestUrlCapture::stopDuringHandOver()
{
    XUrlCapture* capture = XUrlCapture::instance();
    capture->setIntervalsForTest(XUrlCapture::CaptureTimeOutMs, XUrlCapture::ReloadTimeOutMs,
                                 XUrlCapture::HandOverMs);
    const DemoWebVideo first = videoOf(QStringLiteral("vimeo"));
    const DemoWebVideo second = videoOf(QStringLiteral("blip"));
    XDownloadTask* a = fx.makeTask(first.pageUrl);
    XDownloadTask* b = fx.makeTask(second.pageUrl);
    QCOMPARE(a->start(), 0);
    QCOMPARE(b->start(), 0);

    // The first stream is found; its 2000 ms hand-over is pending.
    QTRY_VERIFY_WITH_TIMEOUT(!capture->capturedUrl().isEmpty(), TaskTimeoutMs);
    QCOMPARE(capture->currentTask(), a);
    QVERIFY(capture->capturedUrl().startsWith(first.streamUrl));

    QCOMPARE(a->stop(), 0);
    // The next task is current at once and owes nothing to the dropped one.
    QCOMPARE(capture->currentTask(), b);
    QVERIFY(capture->capturedUrl().isEmpty());
    QCOMPARE(a->status(), XTask::STOPPED);
    QCOMPARE(a->result(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(b->status(), XTask::STOPPED, TaskTimeoutMs);
    QCOMPARE(b->result(), 1);
    QCOMPARE(CaptureFixture::fileSha256(b->fileName()), CaptureFixture::sha256(fx.streamBytes(second)));
    const QList<DemoWebRequest> bOwn = fx.downloadRequests(second);
    QVERIFY(!bOwn.isEmpty());
    // The stopped task's stream never reached anybody: nobody asked for it
    // without the page's Referer, and the stopped task has no file.
    QVERIFY(fx.downloadRequests(first).isEmpty());
    QVERIFY(a->fileName().isEmpty());
    QCOMPARE(a->status(), XTask::STOPPED);
}

void TestUrlCapture::captureTimesOutAfterReload()
{
    XUrlCapture* capture = XUrlCapture::instance();
    capture->setIntervalsForTest(400, 400, TestHandOverMs);
    const DemoWebVideo v = videoOf(QStringLiteral("revver"));
    DemoWebFault noStream;
    noStream.match = v.pageUrl;
    noStream.noStream = true;
    fx.server().addFault(noStream);
    fx.server().clearRequests();

    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QCOMPARE(task->start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), XTask::STOPPED, TaskTimeoutMs);
    QCOMPARE(task->result(), -1999);
    QCOMPARE(capture->failCode(), -1999);
    QCOMPARE(task->statusText(), QStringLiteral("Network error!"));
    // The page was loaded, then reloaded once before giving up.
    QCOMPARE(fx.server().requests(v.pageUrl).size(), 2);
    QVERIFY(task->fileName().isEmpty());
}

void TestUrlCapture::failedPageLoadMovesOn()
{
    const DemoWebVideo broken = videoOf(QStringLiteral("stickam"));
    const DemoWebVideo fine = videoOf(QStringLiteral("vidilife"));
    DemoWebFault drop;
    drop.match = broken.pageUrl;
    drop.drop = true;
    fx.server().addFault(drop);

    XDownloadTask* a = fx.makeTask(broken.pageUrl);
    XDownloadTask* b = fx.makeTask(fine.pageUrl);
    QCOMPARE(a->start(), 0);
    QCOMPARE(b->start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(a->status(), XTask::STOPPED, TaskTimeoutMs);
    QCOMPARE(a->result(), -2000);
    QCOMPARE(XUrlCapture::instance()->failCode(), -2000);
    QVERIFY(a->fileName().isEmpty());

    QTRY_COMPARE_WITH_TIMEOUT(b->status(), XTask::STOPPED, TaskTimeoutMs);
    QCOMPARE(b->result(), 1);
    QCOMPARE(CaptureFixture::fileSha256(b->fileName()), CaptureFixture::sha256(fx.streamBytes(fine)));
}

void TestUrlCapture::miniBrowserStream()
{
    XUrlCapture* capture = XUrlCapture::instance();
    const DemoWebVideo v = videoOf(QStringLiteral("dailymotion"));

    // A stand-in for the mini browser: a widget holding a web view on the
    // mini browser's own network access manager.
    QWidget browser;
    auto* view = new QWebView(&browser);
    view->page()->setNetworkAccessManager(MiniBrowserNetworkAccessManager::instance());
    capture->setMiniBrowser(&browser);
    capture->setMiniBrowser(nullptr); // ignored

    QSignalSpy seen(capture, &XUrlCapture::urlCapturedFromMiniBrowser);
    view->load(QUrl(v.pageUrl));
    QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty(), TaskTimeoutMs);
    const QString stream = seen.first().first().toString();
    QVERIFY2(stream.startsWith(v.streamUrl), qPrintable(stream));
    QVERIFY(capture->miniBrowserResults().contains(stream));
    QCOMPARE(capture->miniBrowserResults().value(stream).title, v.title);
    // Nothing of the hidden view's capture was touched.
    QVERIFY(!capture->currentTask());
    view->setHtml(QString());

    // A task made from that stream address is handed over without loading
    // the page again, with the page's information.
    fx.server().clearRequests();
    XDownloadTask* task = fx.makeTask(stream);
    QCOMPARE(task->start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), XTask::STOPPED, TaskTimeoutMs);
    QCOMPARE(task->result(), 1);
    QCOMPARE(task->srcUrl(), v.pageUrl);
    QCOMPARE(task->title(), v.title);
    QCOMPARE(task->duration(), v.duration);
    QVERIFY(fx.server().requests(v.pageUrl).isEmpty());
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(fx.streamBytes(v)));
    QTRY_VERIFY(!task->thumbFileName().isEmpty());
}

QTEST_MAIN(TestUrlCapture)
#include "tst_urlcapture.moc"
