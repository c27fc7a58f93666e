/*
 * Runs whole downloads against a local demo web server. Each test builds an XDownloadTask for a
 * demo page or manifest address through the shared CaptureFixture, drives it, and then checks its
 * result code, title, output file and the requests the server logged. initTestCase starts the
 * fixture once and shortens the capture and segment timers. init runs before every test to switch
 * the any-site preference back on and to wipe the server's faults and request log. runToEnd polls
 * a started task until it stops, and checkFile probes the output for a video stream, an audio
 * stream and the expected length.
 */
#include "capturefixture.h"
#include "demowebstreams.h"
#include "mediafixture.h"
#include "segmentrequest.h"
#include "streamstate.h"
#include "xdownloadtask.h"
#include "xpref_videowebsite.h"
#include "xurlcapture.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QtTest>

// Streams of a site outside the catalogue through the real capture (a
// hidden web view on the demo web's pages) and the real download task.
class TestStreamTask : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void pagesBecomePlayableFiles_data();
    void pagesBecomePlayableFiles();
    void directManifestAddress();
    void restartResumesWithMissingSegmentsOnly_data();
    void restartResumesWithMissingSegmentsOnly();
    void drmFailsAtOnceWithItsReason();
    void liveIsRecordedUntilStopped();
    void otherSitesAreIgnoredWithThePreferenceOff();

private:
    bool runToEnd(XDownloadTask* task, int timeoutMs);
    void checkFile(const QString& path, double seconds);

    // Started once in initTestCase and shared by every test; only its faults and request log are
    // reset between tests.
    CaptureFixture m_fixture;
};

void TestStreamTask::initTestCase()
{
    // If the fixture cannot start, initTestCase fails and Qt Test runs none of the test functions;
    // the fixture's own error text is the failure message.
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
    // A hand-over without the product's pause; time-outs short enough for
    // the preference-off case.
    XUrlCapture::instance()->setIntervalsForTest(8000, 8000, 0);
    // Neither test hook is reset anywhere in this file, so both hold for all the tests that
    // follow.
    SegmentRequest::setTimesForTest(3000, 100);
}

void TestStreamTask::init()
{
    // The preference is a shared instance and otherSitesAreIgnoredWithThePreferenceOff turns it
    // off, so it is switched back on before each test.
    XPref_VideoWebSite::instance()->setAnySite(true);
    m_fixture.server().clearFaults();
    // Tests that assert on requests(...) then see only the traffic of their own task.
    m_fixture.server().clearRequests();
}

bool TestStreamTask::runToEnd(XDownloadTask* task, int timeoutMs)
{
    // A start() other than 0 fails at once, without waiting.
    if (task->start() != 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    // qWait keeps the event loop running every 50 ms so the task can progress; the loop ends at
    // STOPPED or once timeoutMs has passed.
    while (task->status() != XTask::STOPPED && clock.elapsed() < timeoutMs)
        QTest::qWait(50);
    // A timeout returns false; whether the task succeeded is left to the caller's check of
    // result().
    return task->status() == XTask::STOPPED;
}

void TestStreamTask::checkFile(const QString& path, double seconds)
{
    const QJsonObject probe = MediaFixture::probe(path);
    QVERIFY2(!MediaFixture::stream(probe, "video").isEmpty(), qPrintable(path));
    QVERIFY2(!MediaFixture::stream(probe, "audio").isEmpty(), qPrintable(path));
    const double duration = MediaFixture::duration(probe);
    // Allows a one-second difference: a file probed at 11.2 s against an expected 10 s fails, and
    // the measured value becomes the failure message.
    QVERIFY2(qAbs(duration - seconds) <= 1.0, qPrintable(QString::number(duration)));
}

void TestStreamTask::pagesBecomePlayableFiles_data()
{
    QTest::addColumn<QString>("page");
    // The stream name also forms the expected title, "Demo stream " followed by the name.
    QTest::addColumn<QString>("stream");
    // <video> with a <source>, a player script whose manifest is known only
    // by its content type, og:video.
    QTest::newRow("HLS TS, <video>") << DemoWebStreams::videoPageUrl("hls-ts") << "hls-ts";
    QTest::newRow("HLS fMP4, og:video") << DemoWebStreams::ogPageUrl("hls-fmp4") << "hls-fmp4";
    QTest::newRow("HLS AES-128, player script") << DemoWebStreams::playerPageUrl("hls-aes") << "hls-aes";
    QTest::newRow("HLS separate audio, <video>") << DemoWebStreams::videoPageUrl("hls-alt") << "hls-alt";
    QTest::newRow("DASH template, player script") << DemoWebStreams::playerPageUrl("dash-number") << "dash-number";
    QTest::newRow("DASH SegmentBase, <video>") << DemoWebStreams::videoPageUrl("dash-base") << "dash-base";
    QTest::newRow("progressive MP4, <video>") << DemoWebStreams::videoPageUrl("mp4") << "mp4";
}

void TestStreamTask::pagesBecomePlayableFiles()
{
    QFETCH(QString, page);
    QFETCH(QString, stream);
    XDownloadTask* task = m_fixture.makeTask(page);
    QVERIFY(runToEnd(task, 90000));
    QCOMPARE(task->result(), 1);
    QCOMPARE(task->title(), QString("Demo stream " + stream));
    QCOMPARE(QFileInfo(task->fileName()).suffix(), QString("mp4"));
    // The size the task records must equal the size of the file on disk.
    QCOMPARE(task->fileSize(), QFileInfo(task->fileName()).size());
    // A finished task keeps no segment state to resume from.
    QVERIFY(task->streamState().isEmpty());
    checkFile(task->fileName(), DemoWebStreams::Duration);
    // The thumbnail appears only some time after the task stops, so it is polled for up to ten
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!task->thumbFileName().isEmpty(), 10000);
}

void TestStreamTask::directManifestAddress()
{
    XDownloadTask* task = m_fixture.makeTask(DemoWebStreams::manifestUrl("dash-time"));
    QVERIFY(runToEnd(task, 90000));
    QCOMPARE(task->result(), 1);
    // With no page there is no page title; the expected title is the literal "manifest".
    QCOMPARE(task->title(), QString("manifest"));
    checkFile(task->fileName(), DemoWebStreams::Duration);
    // No page was loaded for it.
    QVERIFY(m_fixture.server().requests("/watch/").isEmpty());
}

void TestStreamTask::restartResumesWithMissingSegmentsOnly_data()
{
    QTest::addColumn<QString>("page");
    // The file-name prefix of one track's segments: the slow fault matches it, and the final check
    // counts its requests.
    QTest::addColumn<QString>("segments");
    QTest::newRow("master playlist of a <video>") << DemoWebStreams::videoPageUrl("hls-ts") << "v2_";
    // The manifest's address ("/api/stream?id=...") does not say what it is.
    QTest::newRow("AES-128 playlist of a player script") << DemoWebStreams::playerPageUrl("hls-aes") << "e0_";
}

void TestStreamTask::restartResumesWithMissingSegmentsOnly()
{
    QFETCH(QString, page);
    QFETCH(QString, segments);
    DemoWebFault slow;
    slow.match = "/s/" + segments;
    slow.rate = 40000;
    // The fault's id is kept so the fault can be removed before the second run.
    const int slowId = m_fixture.server().addFault(slow);
    XDownloadTask* first = m_fixture.makeTask(page);
    QCOMPARE(first->start(), 0);
    StreamState state;
    // value(0) rather than at(0), so a state with no tracks yet gives a default entry while
    // polling; the wait ends once three segments of the first track are appended.
    QTRY_VERIFY_WITH_TIMEOUT(StreamState::fromText(first->streamState(), &state) && state.tracks.value(0).appended >= 3,
                             60000);
    // While it runs, the growing file is already a video.
    const QString growing = first->fileName();
    QCOMPARE(QFileInfo(growing).suffix(), QString("ts"));
    // A probed length of at least two seconds shows that the partial .ts file already plays.
    QVERIFY(MediaFixture::duration(MediaFixture::probe(growing)) >= 2.0);

    // What a restart finds: the stored record (name, title, state) of a task
    // whose process ended in the middle.
    StreamState::fromText(first->streamState(), &state);
    const QString title = first->title();
    const QString stored = first->streamState();
    // Destroying the task ends the first run in the middle; its .ts file stays behind.
    m_fixture.destroyTask(first);
    m_fixture.server().removeFault(slowId);
    // From here on, the request log holds only the second run's fetches.
    m_fixture.server().clearRequests();

    XDownloadTask* second = m_fixture.makeTask(page);
    second->setTitle(title);
    second->setFileName(growing);
    // Title, file name and state are restored before start, as a restart finds them.
    second->setStreamState(stored);
    QVERIFY(runToEnd(second, 90000));
    QCOMPARE(second->result(), 1);
    QStringList fetched;
    for (const DemoWebRequest& r : m_fixture.server().requests("/s/" + segments))
        fetched << r.url.fileName();
    for (int i = 0; i < DemoWebStreams::SegmentCount; ++i) {
        // The segment name is the prefix plus a three-digit, zero-padded index; for example, "v2_"
        // and 7 give "v2_007.ts".
        const QString name = QString("%1%2.ts").arg(segments).arg(i, 3, 10, QChar('0'));
        // For each segment exactly one of done and fetched holds: a done segment is not fetched
        // again and a missing one is. The message lists every fetched name.
        QVERIFY2(state.tracks.at(0).done.contains(i) != fetched.contains(name), qPrintable(name + ": " + fetched.join(' ')));
    }
    QCOMPARE(QFileInfo(second->fileName()).suffix(), QString("mp4"));
    // The finished .mp4 replaces the growing .ts file.
    QVERIFY(!QFileInfo::exists(growing));
    checkFile(second->fileName(), DemoWebStreams::Duration);
}

void TestStreamTask::drmFailsAtOnceWithItsReason()
{
    XDownloadTask* task = m_fixture.makeTask(DemoWebStreams::videoPageUrl("hls-drm"));
    QVERIFY(runToEnd(task, 30000));
    QCOMPARE(task->result(), -990);
    QCOMPARE(task->statusText(), QString("Protected by DRM!"));
    // No segment of the protected stream was requested, and no output file was named.
    QVERIFY(m_fixture.server().requests("/s/v0_").isEmpty());
    QVERIFY(task->fileName().isEmpty());
}

void TestStreamTask::liveIsRecordedUntilStopped()
{
    m_fixture.server().streams().restartLive();
    XDownloadTask* task = m_fixture.makeTask(DemoWebStreams::videoPageUrl("hls-live"));
    QCOMPARE(task->start(), 0);
    // A live stream shows "Recording..." once it is running.
    QTRY_COMPARE_WITH_TIMEOUT(task->statusText(), QString("Recording..."), 30000);
    StreamState state;
    QTRY_VERIFY_WITH_TIMEOUT(StreamState::fromText(task->streamState(), &state) && state.tracks.value(0).appended >= 4,
                             30000);
    QCOMPARE(task->stop(), 0);
    // Stopping a live recording ends it with result 1, the finished outcome, not as a failure.
    QTRY_COMPARE_WITH_TIMEOUT(task->result(), 1, 30000);
    const QJsonObject probe = MediaFixture::probe(task->fileName());
    QVERIFY(!MediaFixture::stream(probe, "audio").isEmpty());
    const double seconds = MediaFixture::duration(probe);
    // At least 3.5 s were recorded but less than the stream's whole length, so the recording ended
    // at the stop.
    QVERIFY2(seconds >= 3.5 && seconds < DemoWebStreams::Duration, qPrintable(QString::number(seconds)));
}

void TestStreamTask::otherSitesAreIgnoredWithThePreferenceOff()
{
    XPref_VideoWebSite::instance()->setAnySite(false);
    XDownloadTask* task = m_fixture.makeTask(DemoWebStreams::videoPageUrl("hls-ts"));
    QVERIFY(runToEnd(task, 60000));
    // With the preference off, the capture of a page outside the catalogue ends in its time-out
    // result.
    QCOMPARE(task->result(), int(XUrlCapture::CAPTURE_TIMED_OUT));
    QVERIFY(m_fixture.server().requests("/s/ts-master").isEmpty());
}

// QTEST_MAIN, not the GUI-less variant the task tests use, since the capture runs a hidden web
// view.
QTEST_MAIN(TestStreamTask)
#include "tst_streamtask.moc"
