/*
 * Drives StreamDownload end to end against a local demo web server. Each test builds a download
 * whose requests go through one network manager proxied to that server, starts it on a demo
 * manifest, waits on its signals, then checks the server's request log and probes the output with
 * MediaFixture. The server, manager and temporary folder live for the whole case, and init clears
 * faults and the log before each test. Faults registered on the server shape the answers for
 * matching URLs. Two tests bypass StreamDownload: one drives a SegmentRequest against a socket
 * that never answers, and one runs StreamJoiner on a thread over files fed piece by piece through
 * a JoinFeed.
 */
#include "demowebserver.h"
#include "demowebstreams.h"
#include "joinfeed.h"
#include "mediafixture.h"
#include "segmentrequest.h"
#include "streamdownload.h"
#include "streamjoiner.h"
#include "streamquality.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

// StreamDownload against the demo web's streams, through a plain network
// manager whose proxy is the demo web: every manifest form, the quality
// choice, faults per segment, resume with only the missing segments, the
// growing file, live recording and DRM refusal.
class TestStreamDownload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void forms_data();
    void forms();
    void lowestQualityFetchesOnlyItsVariant();
    void faultsPerSegmentAreRetried();
    void rangeAnswersAreChecked();
    void redirectToAnotherSchemeFails();
    void silentServerIsRetriedThenFails();
    void drmFailsAtOnce_data();
    void drmFailsAtOnce();
    void resumeFetchesOnlyMissingSegments();
    void liveRecordsUntilFinished();
    void joinReadsGrowingFiles();

private:
    // Requests of the download carry "X-Test-Run: <run>".
    std::unique_ptr<StreamDownload> makeDownload(int run = 0);
    // Lists the file name of every logged request that the server matches against part; callers
    // mostly count the list.
    QStringList segmentRequests(const QString& part) const;
    // Compact JSON of a probe, cut to 2000 characters, used only as a failure message.
    static QString probeText(const QJsonObject& probe);

    // Shared by every test; it logs requests and applies registered faults until init clears them.
    DemoWebServer m_server;
    // Every download from makeDownload sends through this manager, so the proxy set in
    // initTestCase routes all demo URLs to m_server.
    QNetworkAccessManager m_manager;
    // Holds every output file; QTemporaryDir removes it when the test object goes.
    QTemporaryDir m_dir;
    // Counter shared by all namers, so each download gets a new output name.
    int m_names = 0;
};

// Fails the whole case if the server cannot start; the proxy must be set before any download is
// made.
void TestStreamDownload::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_manager.setProxy(m_server.proxy());
    QVERIFY(m_dir.isValid());
    // Applies to every test; silentServerIsRetriedThenFails lowers these times and then puts these
    // same values back.
    SegmentRequest::setTimesForTest(2000, 50);
}

// Runs before each test and each data row, so faults or logged requests never carry into the next
// one.
void TestStreamDownload::init()
{
    m_server.clearFaults();
    m_server.clearRequests();
}

// Builds a download from two callbacks: a sender that copies each request, tags it with the run
// number and sends it on m_manager, and a namer that maps an extension to a new path in m_dir.
std::unique_ptr<StreamDownload> TestStreamDownload::makeDownload(int run)
{
    // The lambdas capture the manager, folder path and counter, not this; the download must not
    // outlive the test object that owns the manager and counter.
    QNetworkAccessManager* manager = &m_manager;
    const QString dir = m_dir.path();
    int* names = &m_names;
    auto sender = [manager, run](const QNetworkRequest& r) {
        QNetworkRequest tagged(r);
        tagged.setRawHeader("X-Test-Run", QByteArray::number(run));
        return manager->get(tagged);
    };
    // Example: with m_names at 2, namer("mp4") raises it to 3 and returns "<dir>/out3.mp4".
    auto namer = [dir, names](const QString& ext) { return QStringLiteral("%1/out%2.%3").arg(dir).arg(++*names).arg(ext); };
    return std::make_unique<StreamDownload>(sender, namer);
}

QStringList TestStreamDownload::segmentRequests(const QString& part) const
{
    QStringList out;
    for (const DemoWebRequest& r : m_server.requests(part))
        out << r.url.fileName();
    return out;
}

QString TestStreamDownload::probeText(const QJsonObject& probe)
{
    return QString::fromUtf8(QJsonDocument(probe).toJson(QJsonDocument::Compact)).left(2000);
}

void TestStreamDownload::forms_data()
{
    // One row per demo manifest form, with the video height the output must have under the default
    // quality; the two plain HLS forms share 360.
    QTest::addColumn<QString>("stream");
    QTest::addColumn<int>("height");
    for (const char* name : {"hls-ts", "hls-fmp4"})
        QTest::newRow(name) << name << 360;
    QTest::newRow("hls-aes") << "hls-aes" << 180;
    QTest::newRow("hls-alt") << "hls-alt" << 270;
    QTest::newRow("dash-number") << "dash-number" << 360;
    QTest::newRow("dash-time") << "dash-time" << 360;
    QTest::newRow("dash-base") << "dash-base" << 270;
}

void TestStreamDownload::forms()
{
    QFETCH(QString, stream);
    QFETCH(int, height);
    auto download = makeDownload();
    QSignalSpy done(download.get(), &StreamDownload::finished);
    QSignalSpy failed(download.get(), &StreamDownload::failed);
    download->start(QUrl(DemoWebStreams::manifestUrl(stream)));
    // Waits on either signal, so a failure ends the wait at once instead of running to the
    // timeout; the next check then prints the error text.
    QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty() || !failed.isEmpty(), 60000);
    QVERIFY2(failed.isEmpty(), qPrintable(download->error().text()));
    QVERIFY(!download->isRunning());

    const QString output = download->outputPath();
    QCOMPARE(QFileInfo(output).suffix(), QString("mp4"));
    // The work folder derived from the output path must be gone once the download has finished.
    QVERIFY(!QFileInfo::exists(StreamDownload::workFolder(output)));
    const QJsonObject probe = MediaFixture::probe(output);
    const QJsonObject video = MediaFixture::stream(probe, "video");
    QVERIFY2(!video.isEmpty(), qPrintable(probeText(probe)));
    QVERIFY2(!MediaFixture::stream(probe, "audio").isEmpty(), qPrintable(probeText(probe)));
    QCOMPARE(video.value("height").toInt(), height);
    const double seconds = MediaFixture::duration(probe);
    // The duration must lie within one second of the demo stream length.
    QVERIFY2(qAbs(seconds - DemoWebStreams::Duration) <= 1.0, qPrintable(QString::number(seconds)));
    // Copied, not re-encoded.
    QCOMPARE(video.value("codec_name").toString(), QString("h264"));
}

void TestStreamDownload::lowestQualityFetchesOnlyItsVariant()
{
    // Since init cleared the log, the request counts below cover only this download.
    auto download = makeDownload();
    download->setQuality(StreamQuality::Lowest);
    QSignalSpy done(download.get(), &StreamDownload::finished);
    download->start(QUrl(DemoWebStreams::manifestUrl("hls-ts")));
    // Waits on finished or on a non-empty error text rather than on failed.
    QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty() || !download->error().text().isEmpty(), 60000);
    QVERIFY2(!done.isEmpty(), qPrintable(download->error().text()));
    QCOMPARE(segmentRequests("/s/v0_").size(), DemoWebStreams::SegmentCount);
    QVERIFY(segmentRequests("/s/v1_").isEmpty());
    QVERIFY(segmentRequests("/s/v2_").isEmpty());
    QCOMPARE(MediaFixture::stream(MediaFixture::probe(download->outputPath()), "video").value("height").toInt(), 180);
}

void TestStreamDownload::faultsPerSegmentAreRetried()
{
    // Registers a one-time fault on match after setter fills in its kind; with times at 1, the
    // retry gets a normal answer.
    auto addFault = [this](const QString& match, auto setter) {
        DemoWebFault f;
        f.match = match;
        f.times = 1;
        setter(f);
        m_server.addFault(f);
    };
    // Every fault targets a v2_ segment, which is the variant the default quality fetches here, as
    // the counts below show.
    addFault("/s/v2_001.ts", [](DemoWebFault& f) { f.cutAfter = 1000; });
    addFault("/s/v2_003.ts", [](DemoWebFault& f) { f.status = 404; });
    addFault("/s/v2_004.ts", [](DemoWebFault& f) { f.resetAfter = 500; });
    addFault("/s/v2_007.ts", [](DemoWebFault& f) { f.redirectTo = "http://videos.example.net/s/v2_007.ts?moved=1"; });
    addFault("/s/v2_008.ts", [](DemoWebFault& f) { f.status = 503; });

    auto download = makeDownload();
    QSignalSpy done(download.get(), &StreamDownload::finished);
    download->start(QUrl(DemoWebStreams::manifestUrl("hls-ts")));
    QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty() || !download->error().text().isEmpty(), 90000);
    QVERIFY2(!done.isEmpty(), qPrintable(download->error().text()));
    // Each faulted segment except the redirected one must have been asked at least twice: once
    // with the fault, then again.
    for (const char* name : {"v2_001.ts", "v2_003.ts", "v2_004.ts", "v2_008.ts"})
        QVERIFY2(segmentRequests(QString("/s/") + name).size() >= 2, name);
    // The redirect is followed once to its target instead of being treated as a failure to retry.
    QCOMPARE(segmentRequests("/s/v2_007.ts?moved=1").size(), 1);
    // An untouched segment is fetched exactly once, so retries stay per segment and never restart
    // the stream.
    QCOMPARE(segmentRequests("/s/v2_002.ts").size(), 1);
    const double seconds = MediaFixture::duration(MediaFixture::probe(download->outputPath()));
    QVERIFY2(qAbs(seconds - DemoWebStreams::Duration) <= 1.0, qPrintable(QString::number(seconds)));
}

// Byte ranges of one file (SegmentBase): a server that answers the whole
// file gives the asked-for part of it; a 206 whose Content-Range does not
// start at the asked-for byte is not taken, and the range is asked again.
void TestStreamDownload::rangeAnswersAreChecked()
{
    // The audio file ignores Range and answers whole; the download must cut out the asked-for
    // bytes itself.
    DemoWebFault whole;
    whole.match = "/s/base_a.mp4";
    whole.ranged = 1;
    whole.ignoreRange = true;
    m_server.addFault(whole);
    // The first two ranged answers for the video file carry a Content-Range starting at byte 1,
    // not at the asked-for byte.
    DemoWebFault wrong;
    wrong.match = "/s/base_v.mp4";
    wrong.ranged = 1;
    wrong.times = 2;
    wrong.badRange = true;
    wrong.contentRange = "bytes 1-100/200";
    m_server.addFault(wrong);

    auto download = makeDownload();
    QSignalSpy done(download.get(), &StreamDownload::finished);
    download->start(QUrl(DemoWebStreams::manifestUrl("dash-base")));
    QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty() || !download->error().text().isEmpty(), 90000);
    QVERIFY2(!done.isEmpty(), qPrintable(download->error().text()));
    // The two wrong answers were asked again: two ranges were requested twice.
    QStringList ranges;
    for (const DemoWebRequest& r : m_server.requests("/s/base_v.mp4"))
        ranges << QString::fromLatin1(r.header("Range"));
    // Duplicate Range headers count the ranges asked again; for example five requests over three
    // distinct ranges give 5 - 3 = 2.
    QCOMPARE(ranges.size() - QSet<QString>(ranges.cbegin(), ranges.cend()).size(), 2);
    const QList<DemoWebRequest> audio = m_server.requests("/s/base_a.mp4");
    // The whole-file answers are logged as 200; all_of is also true when no audio request was
    // logged.
    QVERIFY(std::all_of(audio.cbegin(), audio.cend(), [](const DemoWebRequest& r) { return r.status == 200; }));
    const QJsonObject probe = MediaFixture::probe(download->outputPath());
    QVERIFY2(!MediaFixture::stream(probe, "audio").isEmpty(), qPrintable(probeText(probe)));
    QVERIFY2(!MediaFixture::stream(probe, "video").isEmpty(), qPrintable(probeText(probe)));
    const double seconds = MediaFixture::duration(probe);
    QVERIFY2(qAbs(seconds - DemoWebStreams::Duration) <= 1.0, qPrintable(QString::number(seconds)));
}

void TestStreamDownload::redirectToAnotherSchemeFails()
{
    // The redirect from segment 2 to a file URL must end the download with the Redirects code, and
    // the text must name the target.
    DemoWebFault f;
    f.match = "/s/v2_002.ts";
    f.redirectTo = "file:///etc/passwd";
    m_server.addFault(f);
    auto download = makeDownload();
    QSignalSpy failed(download.get(), &StreamDownload::failed);
    download->start(QUrl(DemoWebStreams::manifestUrl("hls-ts")));
    QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), 60000);
    QCOMPARE(download->error().code(), StreamError::Redirects);
    QVERIFY(download->error().text().contains("file:///etc/passwd"));
}

// A server that takes the request and never answers: every attempt ends
// after the stall time, and after the last one the request fails.
void TestStreamDownload::silentServerIsRetriedThenFails()
{
    // Accepts connections on a free local port and keeps each socket open without reading, so the
    // client waits for an answer that never comes.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    // Sockets from nextPendingConnection are children of silent and go with it at the end of the
    // test.
    QList<QTcpSocket*> held;
    connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = silent.nextPendingConnection())
            held.append(s); // read nothing, answer nothing
    });
    QNetworkAccessManager direct;
    direct.setProxy(QNetworkProxy::NoProxy);
    SegmentRequest::setTimesForTest(300, 10);
    // The request is built alone, outside any StreamDownload, so its attempts and final failure
    // can be watched directly.
    SegmentRequest request([&direct](const QNetworkRequest& r) { return direct.get(r); },
                           QUrl(QStringLiteral("http://127.0.0.1:%1/seg1.ts").arg(silent.serverPort())), -1, -1,
                           nullptr);
    QSignalSpy failed(&request, &SegmentRequest::failed);
    request.start();
    QVERIFY(failed.wait(30000));
    SegmentRequest::setTimesForTest(2000, 50);
    // Every attempt was used before failed was emitted.
    QCOMPARE(request.attempts(), SegmentRequest::MaxAttempts);
    // The error is the first argument of the first failed emission.
    const StreamError error = failed.first().first().value<StreamError>();
    QCOMPARE(error.code(), StreamError::Network);
    QVERIFY2(error.detail().contains("no data"), qPrintable(error.detail()));
    // At least one connection reached the server, so the failure came from silence and not from a
    // refused connection.
    QVERIFY(held.size() >= 1);
}

void TestStreamDownload::drmFailsAtOnce_data()
{
    // Each row pairs a protected manifest with the DRM system name that the error text must
    // contain.
    QTest::addColumn<QString>("stream");
    QTest::addColumn<QString>("system");
    QTest::newRow("HLS FairPlay") << "hls-drm" << "FairPlay";
    QTest::newRow("DASH Widevine") << "dash-drm" << "Widevine";
}

void TestStreamDownload::drmFailsAtOnce()
{
    QFETCH(QString, stream);
    QFETCH(QString, system);
    auto download = makeDownload();
    QSignalSpy failed(download.get(), &StreamDownload::failed);
    download->start(QUrl(DemoWebStreams::manifestUrl(stream)));
    // Shorter wait than other tests: the refusal must come from the manifest alone.
    QVERIFY(failed.wait(10000));
    QCOMPARE(download->error().code(), StreamError::Protected);
    QVERIFY(download->error().text().contains(system));
    QCOMPARE(m_server.requests().size(), 1); // the manifest, nothing else
    // No output path was assigned, so no output file was started.
    QVERIFY(download->outputPath().isEmpty());
}

void TestStreamDownload::resumeFetchesOnlyMissingSegments()
{
    // Slow segments, so that the stop comes in the middle; the growing file
    // is read by the probe meanwhile.
    DemoWebFault slow;
    // Slows the f2_ segments so the stop lands mid-stream; the returned id lets the fault be
    // removed before the second run.
    slow.match = "/s/f2_";
    slow.rate = 60000;
    const int slowId = m_server.addFault(slow);
    auto first = makeDownload();
    QSignalSpy progressed(first.get(), &StreamDownload::progressed);
    first->start(QUrl(DemoWebStreams::manifestUrl("hls-fmp4")));
    // Waits until four segments of the first track are appended, then probes the output while it
    // is still being written.
    QTRY_VERIFY_WITH_TIMEOUT(first->state().tracks.value(0).appended >= 4, 60000);
    const QString growing = first->outputPath();
    const QJsonObject partial = MediaFixture::probe(growing);
    QVERIFY2(!MediaFixture::stream(partial, "video").isEmpty(), qPrintable(probeText(partial)));
    QVERIFY(MediaFixture::duration(partial) >= 3.0);
    first->stop();
    // The state is taken after stop and before the download is destroyed; it records which
    // segments of each track are done.
    const StreamState state = first->state();
    first.reset();
    // The stop must leave segments to fetch, or the resume would prove nothing.
    QVERIFY(state.tracks.value(0).done.size() < DemoWebStreams::SegmentCount);

    // Segments now come at full speed, and the log restarts for the second run.
    m_server.removeFault(slowId);
    m_server.clearRequests();
    // Run 2 tags this download's requests so the filter below can drop late requests from the
    // first run.
    auto second = makeDownload(2);
    // Resumes into the same output file from the state taken at the stop.
    second->setResume(growing, state);
    QSignalSpy done(second.get(), &StreamDownload::finished);
    second->start(QUrl(DemoWebStreams::manifestUrl("hls-fmp4")));
    QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty() || !second->error().text().isEmpty(), 60000);
    QVERIFY2(!done.isEmpty(), qPrintable(second->error().text()));
    // The state of the stop names what was done; the work folder may hold
    // segments that finished while it was taken: never more is fetched.
    // Requests the stopped download had sent may reach the server's log only
    // now: only the second run's count.
    QStringList fetched;
    for (const DemoWebRequest& r : m_server.requests("/s/f2_"))
        if (r.header("X-Test-Run") == "2")
            fetched << r.url.fileName();
    // The init segment was fetched in the first run and must not be fetched again.
    QVERIFY(!fetched.contains("f2_init.mp4"));
    for (int i : state.tracks.at(0).done)
        QVERIFY2(!fetched.contains(QString("f2_%1.m4s").arg(i, 3, 10, QChar('0'))), qPrintable(fetched.join(' ')));
    // Example: if the stream had 10 segments and 4 were done, at most 6 may be fetched.
    QVERIFY2(fetched.size() <= DemoWebStreams::SegmentCount - state.tracks.at(0).done.size(),
             qPrintable(fetched.join(' ') + " after " + state.toText()));
    // The join starts afresh over the resumed files: the whole stream.
    const QJsonObject joined = MediaFixture::probe(second->outputPath());
    QVERIFY2(!MediaFixture::stream(joined, "audio").isEmpty(), qPrintable(probeText(joined)));
    const double seconds = MediaFixture::duration(joined);
    QVERIFY2(qAbs(seconds - DemoWebStreams::Duration) <= 1.0, qPrintable(QString::number(seconds)));
}

void TestStreamDownload::liveRecordsUntilFinished()
{
    // Restarts the live playlist so this test records it from its first segments.
    m_server.streams().restartLive();
    auto download = makeDownload();
    QSignalSpy planned(download.get(), &StreamDownload::planned);
    QSignalSpy done(download.get(), &StreamDownload::finished);
    download->start(QUrl(DemoWebStreams::manifestUrl("hls-live")));
    QVERIFY(planned.wait(10000));
    // The first argument of planned is true for a live stream.
    QVERIFY(planned.first().at(0).toBool());
    QVERIFY(download->isLive());
    // The playlist grows by a segment a second: wait until more than its
    // first two have been recorded.
    QTRY_VERIFY_WITH_TIMEOUT(download->state().tracks.value(0).appended >= 4, 30000);
    // Asks the live download to stop recording and finish its output, which must then emit
    // finished, not failed.
    download->finishRecording();
    QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty() || !download->error().text().isEmpty(), 30000);
    QVERIFY2(!done.isEmpty(), qPrintable(download->error().text()));
    const QJsonObject probe = MediaFixture::probe(download->outputPath());
    QVERIFY(!MediaFixture::stream(probe, "audio").isEmpty());
    const double seconds = MediaFixture::duration(probe);
    // The upper bound shows the recording ended at finishRecording and not at the stream's end.
    QVERIFY2(seconds >= 3.5 && seconds < DemoWebStreams::Duration, qPrintable(QString::number(seconds)));
}

// The join along the download: the inputs grow in pieces that end anywhere
// (mid-packet), and the result must be the join of the whole files; a stop
// ends it at once without a file; an input still empty at the end is left
// out.
void TestStreamDownload::joinReadsGrowingFiles()
{
    // Builds the reference: an 8-second video and an 8-second 440 Hz tone, joined whole in one
    // call; an empty detail means success.
    const QString dir = m_dir.path() + QStringLiteral("/growing");
    QVERIFY(QDir().mkpath(dir));
    const QStringList whole{dir + "/video.ts", dir + "/audio.aac"};
    QVERIFY(MediaFixture::makeClip(whole.at(0), 8, "320x240", 25, false, {"-c:v", "libx264", "-g", "25"}));
    QVERIFY(MediaFixture::ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=8", "-c:a",
                                  "aac", whole.at(1)}));
    QCOMPARE(StreamJoiner::join(whole, dir + "/whole.mp4", "mp4").detail(), QString());
    const QJsonObject expected = MediaFixture::probe(dir + "/whole.mp4");

    const QStringList growing{dir + "/video-g.ts", dir + "/audio-g.aac"};
    // Runs one join on its own thread; the error is written through the pointer, so the caller
    // reads it only after wait returns.
    auto joinAlong = [](const QStringList& inputs, const QString& output, JoinFeed* feed, StreamError* error) {
        return std::unique_ptr<QThread>(QThread::create([inputs, output, feed, error] {
            *error = StreamJoiner::join(inputs, output, "mp4", nullptr, feed);
        }));
    };
    {
        // Reads both whole files into memory and removes the growing copies so that the appends
        // start from empty files.
        QVector<QByteArray> data;
        for (const QString& path : whole) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            data << f.readAll();
        }
        for (const QString& path : growing)
            QFile::remove(path);
        // One slot per input; each slot's available size is announced by index.
        JoinFeed feed(2);
        StreamError error(StreamError::Join, "not run");
        auto thread = joinAlong(growing, dir + "/grown.mp4", &feed, &error);
        thread->start();
        // Feeds both files in 7001-byte pieces, one piece each per round, until the longer is
        // done. Example: a 20000-byte file gets 7001, 7001 and 5998 bytes, announced as 7001,
        // 14002 and 20000.
        for (int offset = 0; offset < data.at(0).size() || offset < data.at(1).size(); offset += 7001) {
            for (int i = 0; i < 2; ++i) {
                QFile f(growing.at(i));
                QVERIFY(f.open(QIODevice::Append));
                f.write(data.at(i).mid(offset, 7001));
                f.close();
                // Announced only after the bytes are written and closed, and capped at the file
                // size once the file is complete.
                feed.setAvailable(i, qMin(data.at(i).size(), offset + 7001));
            }
        }
        // Marks all input as complete after the last piece.
        feed.finish();
        QVERIFY(thread->wait(60000));
        QCOMPARE(error.detail(), QString());
        const QJsonObject grown = MediaFixture::probe(dir + "/grown.mp4");
        for (const char* kind : {"video", "audio"}) {
            QVERIFY2(!MediaFixture::stream(grown, kind).isEmpty(), qPrintable(probeText(grown)));
            // Frame counts of both streams, and the duration below, must match the reference join
            // exactly.
            QCOMPARE(MediaFixture::stream(grown, kind).value("nb_frames"), MediaFixture::stream(expected, kind).value("nb_frames"));
        }
        QCOMPARE(MediaFixture::duration(grown), MediaFixture::duration(expected));
    }
    {
        JoinFeed feed(2);
        // Only 1000 bytes of the first input are announced; abort must end the join with an error
        // and leave no output file.
        feed.setAvailable(0, 1000);
        StreamError error;
        auto thread = joinAlong(growing, dir + "/stopped.mp4", &feed, &error);
        thread->start();
        feed.abort();
        QVERIFY(thread->wait(30000));
        QVERIFY(error.isError());
        QVERIFY(!QFileInfo::exists(dir + "/stopped.mp4"));
    }
    {
        JoinFeed feed(2);
        // Announces the whole video and finishes before the thread starts; empty.aac is never
        // created or announced, and the join must succeed with video alone.
        feed.setAvailable(0, QFileInfo(growing.at(0)).size());
        feed.finish();
        StreamError error(StreamError::Join, "not run");
        auto thread = joinAlong({growing.at(0), dir + "/empty.aac"}, dir + "/video-only.mp4", &feed, &error);
        thread->start();
        QVERIFY(thread->wait(60000));
        QCOMPARE(error.detail(), QString());
        const QJsonObject videoOnly = MediaFixture::probe(dir + "/video-only.mp4");
        QVERIFY(!MediaFixture::stream(videoOnly, "video").isEmpty());
        QVERIFY(MediaFixture::stream(videoOnly, "audio").isEmpty());
    }
}

// Creates a QCoreApplication, whose event loop the network replies and signal waits rely on.
QTEST_GUILESS_MAIN(TestStreamDownload)
#include "tst_streamdownload.moc"
