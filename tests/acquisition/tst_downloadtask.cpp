// The download task against the demo web's faults: resumed transfers end
// byte-identical whatever broke them, error answers never reach the video
// file, short ends are retried 20 times and then kept, redirects are
// followed, the speed limit is kept, and files are made, kept and removed as
// the task's life asks.

#include "capturefixture.h"

#include "contentrange.h"
#include "httpstreamreader.h"
#include "networkaccessmanager.h"
#include "redirectpolicy.h"
#include "taskregistry.h"
#include "xdownloadtask.h"
#include "xpref_general.h"
#include "xpref_network.h"
#include "xurlcapture.h"
#include "xwebview.h"

#include <wfpref.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QWebFrame>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QUrlQuery>

#include <cstring>
#include <memory>
#include <QtTest>

namespace {
// Upper bound for one whole task in runToEnd() and the QTRY waits; tasks that end sooner return at
// once.
constexpr int TaskTimeoutMs = 60000;
}

// The child of killedEarlyResumesIntoTheSameFile: a program with its own
// task registry downloads one page through the parent's demo web and runs
// until it is killed.
int runKillChild(int argc, char** argv)
{
    // Arguments arrive as main() passes them: argv[1] is the --kill-child flag, then the config
    // folder, the save folder, the demo web port and the page URL.
    QApplication app(argc, argv);
    const QString configDir = QString::fromLocal8Bit(argv[2]);
    const QString saveDir = QString::fromLocal8Bit(argv[3]);
    const QString port = QString::fromLocal8Bit(argv[4]);
    const QString pageUrl = QString::fromLocal8Bit(argv[5]);
    // Same edition and proxy setup as the parent's fixture, so the child reaches the parent's demo
    // web through the port it was given.
    WfPref::instance()->setProductValue(QStringLiteral("product_codename"), QStringLiteral("tavrio_online_youtube"));
    XPref_Network* network = XPref_Network::instance();
    network->setProxyType(QStringLiteral("http"));
    network->setProxyHost(QStringLiteral("127.0.0.1"));
    network->setProxyPort(port);
    emit network->dataChanged();
    XWebView view;
    view.page()->mainFrame()->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
    view.page()->mainFrame()->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    XUrlCapture::instance()->setWebView(&view);

    // The registry lives in the parent's temporary config folder. save() records the task before
    // the download begins, so the folder already holds it when the parent reopens it.
    TaskRegistry registry(configDir);
    std::unique_ptr<XTask> made = TaskRegistry::newTask(pageUrl, 0);
    XTask* task = made.get();
    task->setSavePath(saveDir);
    registry.insert(std::move(made));
    registry.save();
    if (task->start() != 0)
        return 1;
    // The parent waits for this line before it watches the save folder. A start() refusal returns
    // 1 and never prints it; after printing, the event loop runs until the process is killed.
    QTextStream(stdout) << "started" << Qt::endl;
    return app.exec();
}

class TestDownloadTask : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase() and shared by every case. cleanup() resets its faults, its
    // request log and the saved files after each one.
    CaptureFixture fx;
    DemoWebVideo v;        // the video most cases download
    QByteArray served;     // its stream bytes

    // Runs `task` to its end.
    bool runToEnd(XDownloadTask* task)
    {
        // A start() refusal fails at once. Otherwise the event loop runs until the task is STOPPED
        // or TaskTimeoutMs passes, so false also means a timeout. STOPPED says nothing of success,
        // so callers check result().
        if (task->start() != 0)
            return false;
        return QTest::qWaitFor([task] { return task->status() == XTask::STOPPED; }, TaskTimeoutMs);
    }

    DemoWebFault streamFault() const
    {
        // Matches only the chosen video's stream, so the page, the thumbnail and the other videos
        // are served normally.
        DemoWebFault f;
        f.match = v.streamUrl;
        return f;
    }

    // Adds the stream faults written as control-page queries, ";" between
    // rules ("{size}" stands for the stream's length, "{stream}" for its
    // address).
    bool addStreamFaults(const QString& rules)
    {
        for (QString rule : rules.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            rule.replace(QLatin1String("{size}"), QString::number(served.size()));
            // Percent-encoded so the address's own & and = characters do not split the query into
            // extra fields.
            rule.replace(QLatin1String("{stream}"), QString::fromLatin1(QUrl::toPercentEncoding(v.streamUrl)));
            DemoWebFault f;
            QString error;
            // A rule that does not parse stops here with the parser's message. Rules added before
            // it stay until cleanup() clears them.
            if (!DemoWebFault::fromQuery(QUrlQuery(rule), &f, &error)) {
                qWarning() << error;
                return false;
            }
            // Whatever the rule says, the fault is tied to this video's stream.
            f.match = v.streamUrl;
            fx.server().addFault(f);
        }
        return true;
    }

    // A partial file with `bytes`, for the task to resume.
    QString writePartial(const QByteArray& bytes) const
    {
        // Always the same name in the save folder. An empty return means the file could not be
        // opened or fully written.
        const QString partial = fx.saveDir() + QStringLiteral("/partial.flv");
        QFile file(partial);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return partial;
    }

    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        // Empty bytes when the file cannot be opened.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList savedFiles() const
    {
        // Files only: "." and ".." and any subfolder are left out of the counts.
        return QDir(fx.saveDir()).entryList(QDir::Files);
    }

private slots:
    // Cases share the fixture, the URL capture and the save folder, and run in this order;
    // cleanup() after each one restores a server without faults and an empty folder.
    void initTestCase();
    void cleanup();
    void resumesAfterBrokenTransfer_data();
    void resumesAfterBrokenTransfer();
    void redirectBeforeData();
    void streamRequestCarriesTheJarsCookies();
    void contentRangeParsing_data();
    void contentRangeParsing();
    void redirectPolicy();
    void faultsEndByteIdentical_data();
    void faultsEndByteIdentical();
    void faultsFailWithReasonAndKeepThePartialFile_data();
    void faultsFailWithReasonAndKeepThePartialFile();
    void thumbnailNeverLeavesTheWeb();
    void capturePageStopsFetchingOnceCaptured();
    void killedEarlyResumesIntoTheSameFile();
    void unwritableFolderIsNamed();
    void errorAnswerWritesNothing_data();
    void errorAnswerWritesNothing();
    void twentyShortEndsKeepThePartialFile();
    void partialFileResumesWithRange();
    void restartOfFinishedTaskMakesNewFile();
    void stopKeepsPartialFileAndStartResumes();
    void speedLimitIsKept_data();
    void speedLimitIsKept();
    void removeFiles();
    void restartGoesBackToThePage();
    void thumbnailOutlivesTheEndOfTheDownload();
    void destroyedWhileCapturingOrDownloading();
    void pauseIsRefused();
};

void TestDownloadTask::initTestCase()
{
    // Lets signals that carry TASK_STATUS arguments be recorded and queued.
    qRegisterMetaType<XTask::TASK_STATUS>();
    // The edition value is set before start() hands the view to the URL capture.
    WfPref::instance()->setProductValue(QStringLiteral("product_codename"), QStringLiteral("tavrio_online_youtube"));
    QVERIFY2(fx.start(), qPrintable(fx.error()));
    // Only the last interval is changed; the capture and reload timeouts keep their designed
    // values.
    XUrlCapture::instance()->setIntervalsForTest(XUrlCapture::CaptureTimeOutMs, XUrlCapture::ReloadTimeOutMs, 20);
    // The largest served clip, so that a cut leaves bytes on both sides.
    for (const DemoWebVideo& candidate : fx.server().videos(QStringLiteral("youtube"))) {
        // Strict greater-than keeps the first of equally large flv clips.
        if (candidate.format == QLatin1String("flv")
            && fx.server().mediaSize(candidate.mediaName) > fx.server().mediaSize(v.mediaName))
            v = candidate;
    }
    served = fx.streamBytes(v);
    // The cuts at 70001 and 90000 bytes below must fall inside the stream, with bytes left after
    // them to resume.
    QVERIFY(served.size() > 100000);
}

void TestDownloadTask::cleanup()
{
    // Faults and the request log are cleared so each case counts only its own requests.
    fx.server().clearFaults();
    fx.server().clearRequests();
    // Waits until the capture has let go of the last task, so the next case's task starts from an
    // idle capture.
    QTRY_VERIFY(!XUrlCapture::instance()->currentTask());
    // Empties the save folder so savedFiles() counts start at zero in the next case.
    for (const QString& name : savedFiles())
        QFile::remove(fx.saveDir() + QLatin1Char('/') + name);
}

void TestDownloadTask::resumesAfterBrokenTransfer_data()
{
    // cut is the byte count after which the first answer breaks. resumedStatus is what the resumed
    // request gets: 206 for an honoured range, 200 when the server sends the whole stream again.
    QTest::addColumn<qint64>("cut");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("ignoreRange");
    QTest::addColumn<int>("resumedStatus");
    // With a cut after 70001 bytes the file holds 70001 bytes, and the resume asks for
    // "bytes=70000-", fetching the last kept byte again.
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
    // times = 1 breaks only the first answer, so the resume is served normally.
    broken.times = 1;
    (reset ? broken.resetAfter : broken.cutAfter) = cut;
    fx.server().addFault(broken);
    if (ignoreRange) {
        // This second fault has no times limit, so the resume's Range is ignored too and the
        // answer is 200 with the whole stream.
        DemoWebFault whole = streamFault();
        whole.ignoreRange = true;
        fx.server().addFault(whole);
    }

    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    // One broken transfer counts as exactly one retry.
    QCOMPARE(task->retries(), 1);
    QCOMPARE(task->fileSize(), qint64(served.size()));
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(served));

    const QList<DemoWebRequest> own = fx.downloadRequests(v);
    // Two requests: the first without Range, the resume with one.
    QCOMPARE(own.size(), 2);
    QVERIFY(!own.at(0).hasHeader("Range"));
    QVERIFY(own.at(1).header("Range").startsWith("bytes="));
    // After a reset, how many bytes arrived before it is not fixed, so only a clean cut gives an
    // exact range to compare.
    if (!reset)
        QCOMPARE(own.at(1).header("Range"), QByteArray("bytes=") + QByteArray::number(cut - 1) + '-');
    QCOMPARE(own.at(1).status, resumedStatus);
    // The resume writes into the same file whatever its status, so one file remains.
    QCOMPARE(savedFiles().size(), 1);
}

void TestDownloadTask::redirectBeforeData()
{
    DemoWebFault moved = streamFault();
    moved.times = 1;
    // times = 1 redirects only the first answer; the moved address is served normally.
    moved.redirectTo = v.streamUrl + QStringLiteral("&moved=1");
    fx.server().addFault(moved);

    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    // A redirect before any data is not a retry, and the second request starts from byte zero
    // without Range.
    QCOMPARE(task->retries(), 0);
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(served));
    const QList<DemoWebRequest> own = fx.downloadRequests(v);
    QCOMPARE(own.size(), 2);
    QCOMPARE(own.at(0).status, 302);
    // The second request went to the redirect's target.
    QVERIFY(own.at(1).url.toString().contains(QLatin1String("moved=1")));
    QVERIFY(!own.at(1).hasHeader("Range"));
}

// The stream is asked for as the network layer would: with the cookies the
// program's jar holds for it and the same user agent; cookies the answer
// sets go into the jar.
void TestDownloadTask::streamRequestCarriesTheJarsCookies()
{
    // Reaches QNetworkAccessManager::cookieJar() through the program's shared manager.
    QNetworkCookieJar* jar = static_cast<QNetworkAccessManager*>(NetworkAccessManager::instance())->cookieJar();
    QVERIFY(jar);
    const QUrl stream(v.streamUrl);
    QNetworkCookie cookie("stream_session", "from-the-jar");
    cookie.setPath(QStringLiteral("/"));
    // setCookiesFromUrl() returns true only when the jar accepted the cookie, so a rejected cookie
    // fails here and not in the header check.
    QVERIFY(jar->setCookiesFromUrl({cookie}, stream));

    XDownloadTask* task = fx.makeTask(v.pageUrl);
    const bool ended = runToEnd(task);
    // Expiring the cookie before any check removes it from the shared jar even when a check fails,
    // so later cases never carry it.
    cookie.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(-1));
    jar->setCookiesFromUrl({cookie}, stream);
    QVERIFY(ended);
    QCOMPARE(task->result(), 1);
    const QList<DemoWebRequest> own = fx.downloadRequests(v);
    QCOMPARE(own.size(), 1);
    // Other cookies may sit beside this one, so only containment is checked; the whole header is
    // shown on failure.
    QVERIFY2(own.first().header("Cookie").contains("stream_session=from-the-jar"), own.first().header("Cookie").constData());
    QCOMPARE(own.first().header("User-Agent"), QByteArray("Mozilla/5.0"));
}

// first and last are inclusive byte positions. total is -1 when the value says "*".
void TestDownloadTask::contentRangeParsing_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<qint64>("total");
    QTest::newRow("a range") << QByteArray("bytes 999-1999/2000") << true << qint64(999) << qint64(1999) << qint64(2000);
    QTest::newRow("unknown total") << QByteArray("bytes 0-9/*") << true << qint64(0) << qint64(9) << qint64(-1);
    // Leading and trailing blanks and the unit's case are accepted.
    QTest::newRow("blanks around") << QByteArray("  Bytes 5-5/6 ") << true << qint64(5) << qint64(5) << qint64(6);
    QTest::newRow("missing") << QByteArray() << false << qint64(-1) << qint64(-1) << qint64(-1);
    QTest::newRow("unsatisfied") << QByteArray("bytes */2000") << false << qint64(-1) << qint64(-1) << qint64(-1);
    QTest::newRow("other unit") << QByteArray("items 0-9/10") << false << qint64(-1) << qint64(-1) << qint64(-1);
    QTest::newRow("reversed") << QByteArray("bytes 9-0/10") << false << qint64(-1) << qint64(-1) << qint64(-1);
    // 999-1999/2000 is valid because 1999 is below the total of 2000. Here 0-10/10 fails because
    // position 10 is one past the last of ten bytes.
    QTest::newRow("past the total") << QByteArray("bytes 0-10/10") << false << qint64(-1) << qint64(-1) << qint64(-1);
    QTest::newRow("a sign") << QByteArray("bytes -1-9/10") << false << qint64(-1) << qint64(-1) << qint64(-1);
    QTest::newRow("not a number") << QByteArray("bytes 12-abc/100") << false << qint64(-1) << qint64(-1) << qint64(-1);
    QTest::newRow("trailing text") << QByteArray("bytes 0-9/10x") << false << qint64(-1) << qint64(-1) << qint64(-1);
    QTest::newRow("no total") << QByteArray("bytes 0-9") << false << qint64(-1) << qint64(-1) << qint64(-1);
}

void TestDownloadTask::contentRangeParsing()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, valid);
    // Positions are compared only for valid values; the -1 columns of invalid rows are never read.
    const ContentRange range = ContentRange::parse(value);
    QCOMPARE(range.isValid(), valid);
    if (valid) {
        QTEST(range.first(), "first");
        QTEST(range.last(), "last");
        QTEST(range.total(), "total");
    }
}

void TestDownloadTask::redirectPolicy()
{
    RedirectPolicy policy;
    const QUrl from(QStringLiteral("http://a.example/v?id=1"));
    // A relative target resolves against the current URL's scheme and host.
    QCOMPARE(policy.next(from, QUrl(QStringLiteral("/w?id=2"))), RedirectPolicy::Follow);
    QCOMPARE(policy.target(), QUrl(QStringLiteral("http://a.example/w?id=2")));
    // The scheme is accepted whatever its case.
    QCOMPARE(policy.next(from, QUrl(QStringLiteral("HTTPS://b.example/"))), RedirectPolicy::Follow);
    // Any scheme other than HTTP or HTTPS, and an HTTP address without a host, gives NotWeb.
    for (const char* target : {"file:///etc/passwd", "data:,abc", "ftp://a.example/v", "about:blank", "http:///nohost"})
        QCOMPARE(policy.next(from, QUrl(QString::fromLatin1(target))), RedirectPolicy::NotWeb);
    // After reset(), exactly MaxRedirects follows are allowed and the next call gives TooMany.
    policy.reset();
    for (int i = 0; i < RedirectPolicy::MaxRedirects; ++i)
        QCOMPARE(policy.next(from, from), RedirectPolicy::Follow);
    QCOMPARE(policy.next(from, from), RedirectPolicy::TooMany);
}

// Each server behaviour, through the real task, ends in a file that is
// exactly the served stream.
void TestDownloadTask::faultsEndByteIdentical_data()
{
    QTest::addColumn<int>("partial");     // bytes of the stream in a file to resume; -1: none
    QTest::addColumn<bool>("wrongLastByte");
    QTest::addColumn<QString>("faults");
    QTest::addColumn<int>("noDataMs");    // 0: the designed time
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("retries");
    // These rows answer the ranged resume with a 206 whose Content-Range does not fit the file.
    // The task drops it and fetches the whole stream without a range: two requests, no retry.
    QTest::newRow("206 without Content-Range") << 70001 << false << "range=1&badRange=none" << 0 << 2 << 0;
    QTest::newRow("206 with bytes */N") << 70001 << false << "range=1&badRange=bytes */{size}" << 0 << 2 << 0;
    QTest::newRow("206 from another byte") << 70001 << false << "range=1&badRange=bytes 0-70000/{size}" << 0 << 2
                                           << 0;
    QTest::newRow("206 not parsable") << 70001 << false << "range=1&badRange=bytes 12-abc/{size}" << 0 << 2 << 0;
    // The file's last byte is flipped. The resume fetches that byte again, it no longer matches
    // the stream, and the row expects a second, whole fetch.
    QTest::newRow("resumed stream differs") << 70001 << true << "" << 0 << 2 << 0;
    // -2 is neither -1 nor positive, so the case writes a file longer than the stream.
    QTest::newRow("file longer than the stream (416)") << -2 << false << "" << 0 << 2 << 0;
    QTest::newRow("no length") << -1 << false << "noLength=1" << 0 << 1 << 0;
    QTest::newRow("chunked") << -1 << false << "chunked=1" << 0 << 1 << 0;
    // times=1 cuts only the first chunked answer; the resume counts as one retry.
    QTest::newRow("chunked, cut early") << -1 << false << "times=1&chunked=1&cut=70001" << 0 << 2 << 1;
    QTest::newRow("gzip when asked for") << -1 << false << "gzip=1" << 0 << 1 << 0;
    // The no-data timeout is set to 1500 ms, so the stalled first answer is abandoned and retried
    // once.
    QTest::newRow("a stall") << -1 << false << "times=1&stall=50000" << 1500 << 2 << 1;
}

void TestDownloadTask::faultsEndByteIdentical()
{
    QFETCH(int, partial);
    QFETCH(bool, wrongLastByte);
    QFETCH(QString, faults);
    QFETCH(int, noDataMs);
    // A rule that does not parse fails the row before any task starts.
    QVERIFY(addStreamFaults(faults));

    XDownloadTask* task = fx.makeTask(v.pageUrl);
    // 0 keeps the task's own no-data timeout.
    if (noDataMs > 0)
        task->setNoDataTimeoutMs(noDataMs);
    if (partial != -1) {
        // A positive value writes that many stream bytes. -2 writes the whole stream followed by
        // 1000 'x' bytes.
        QByteArray bytes = partial > 0 ? served.left(partial) : served + QByteArray(1000, 'x');
        if (wrongLastByte)
            bytes[bytes.size() - 1] = char(~bytes.at(bytes.size() - 1));
        const QString path = writePartial(bytes);
        QVERIFY(!path.isEmpty());
        task->setFileName(path);
    }
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    QCOMPARE(task->failReason(), XTask::NO_REASON);
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(served));
    QCOMPARE(task->fileSize(), qint64(served.size()));
    QTEST(task->retries(), "retries");
    QCOMPARE(savedFiles().size(), 1);

    const QList<DemoWebRequest> own = fx.downloadRequests(v);
    QTEST(own.size(), "requests");
    // Every request, resumed or not, asks for an unencoded body, so the bytes written are the
    // stream's own.
    for (const DemoWebRequest& r : own)
        QCOMPARE(r.header("Accept-Encoding"), QByteArray("identity"));
    if (partial != -1) {
        QVERIFY(own.first().hasHeader("Range"));
        // A partial answer that did not fit was never written: the file was
        // fetched again whole, without a range.
        QVERIFY(!own.last().hasHeader("Range"));
    }
}

void TestDownloadTask::faultsFailWithReasonAndKeepThePartialFile_data()
{
    QTest::addColumn<int>("partial");
    QTest::addColumn<QString>("faults");
    QTest::addColumn<int>("noDataMs");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("status");
    // Unlike the rows that recover, this rule has no range=1. The row expects the task to end with
    // BAD_RANGE after two requests.
    QTest::newRow("206 that never fits") << 70001 << "badRange=none" << 0 << 2 << int(XTask::BAD_RANGE) << 0;
    // Two rules: the ranged resume gets a 206 that does not fit, and the whole fetch after it
    // (range=0) gets 404.
    QTest::newRow("206 that does not fit, then not found")
        << 70001 << "range=1&badRange=none;range=0&status=404" << 0 << 2 << int(XTask::HTTP_STATUS) << 404;
    QTest::newRow("forbidden") << -1 << "status=403" << 0 << 1 << int(XTask::HTTP_STATUS) << 403;
    QTest::newRow("server error on resume") << 70001 << "status=503" << 0 << 1 << int(XTask::HTTP_STATUS) << 503;
    QTest::newRow("redirect to a local file") << -1 << "redirect=file:///etc/hostname" << 0 << 1
                                              << int(XTask::REDIRECT_REFUSED) << 0;
    QTest::newRow("redirect to data:") << 70001 << "redirect=data:,local%20bytes" << 0 << 1
                                       << int(XTask::REDIRECT_REFUSED) << 0;
    QTest::newRow("redirect to ftp:") << -1 << "redirect=ftp://127.0.0.1/v.flv" << 0 << 1
                                      << int(XTask::REDIRECT_REFUSED) << 0;
    // {stream} redirects the stream to itself. The task follows MaxRedirects times, so
    // MaxRedirects + 1 requests reach the server.
    QTest::newRow("redirect loop") << -1 << "redirect={stream}" << 0 << RedirectPolicy::MaxRedirects + 1
                                   << int(XTask::TOO_MANY_REDIRECTS) << 0;
    // With a 400 ms no-data timeout, each of the MaxRetries requests is given up on, and the task
    // fails with NO_DATA.
    QTest::newRow("stalls every time") << -1 << "stall=5000" << 400 << XDownloadTask::MaxRetries
                                       << int(XTask::NO_DATA) << 0;
}

void TestDownloadTask::faultsFailWithReasonAndKeepThePartialFile()
{
    QFETCH(int, partial);
    QFETCH(QString, faults);
    QFETCH(int, noDataMs);
    QFETCH(int, reason);
    QVERIFY(addStreamFaults(faults));

    XDownloadTask* task = fx.makeTask(v.pageUrl);
    if (noDataMs > 0)
        task->setNoDataTimeoutMs(noDataMs);
    // Empty when no partial file is written (partial is -1).
    const QByteArray kept = partial > 0 ? served.left(partial) : QByteArray();
    if (partial > 0)
        task->setFileName(writePartial(kept));
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), -998);
    // Every reason shows the same status text; only failReason() and failStatus() tell them apart.
    QCOMPARE(task->statusText(), QStringLiteral("Network error!"));
    QCOMPARE(int(task->failReason()), reason);
    QTEST(task->failStatus(), "status");
    QVERIFY(!task->failReasonText().isEmpty());
    QTEST(fx.downloadRequests(v).size(), "requests");

    // The partial file is kept as it was, or grew only with the stream's
    // own bytes; nothing else ever reached the folder.
    if (kept.isEmpty() && reason != XTask::NO_DATA) {
        QVERIFY(savedFiles().isEmpty());
    } else {
        QCOMPARE(savedFiles().size(), 1);
        const QByteArray now = fileBytes(task->fileName());
        QVERIFY(now.startsWith(kept));
        QVERIFY(served.startsWith(now));
        // Apart from stalls, the file keeps exactly the bytes it had before the start.
        if (reason != XTask::NO_DATA)
            QCOMPARE(now.size(), kept.size());
    }
}

void TestDownloadTask::thumbnailNeverLeavesTheWeb()
{
    // A real local file, so a followed redirect would find bytes to copy.
    QTemporaryFile local;
    QVERIFY(local.open());
    local.write("not a picture of the site");
    local.flush();
    DemoWebFault away;
    away.match = v.thumbnailUrl;
    // The thumbnail's answer redirects to a file: URL.
    away.redirectTo = QUrl::fromLocalFile(local.fileName()).toString();
    fx.server().addFault(away);

    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    // Waits until the server has finished answering the thumbnail request, which may happen after
    // the task has already ended.
    QTRY_VERIFY_WITH_TIMEOUT(!fx.server().requests(v.thumbnailUrl).isEmpty()
                                 && fx.server().requests(v.thumbnailUrl).last().complete,
                             TaskTimeoutMs);
    // The redirect's answer is handled on the next passes of the event loop.
    QTest::qWait(100);
    QVERIFY(task->thumbFileName().isEmpty());
    // The picture's path is the temp path plus the task id and ".jpg"; neither the task nor that
    // path may hold the local file.
    const QString picture = XPref_General::instance()->tempPath() + QLatin1Char('/') + task->id()
        + QStringLiteral(".jpg");
    QVERIFY(!QFile::exists(picture));
}

// Once the stream is captured, the hidden page's own player fetches nothing:
// the download is the only transfer of the stream.
void TestDownloadTask::capturePageStopsFetchingOnceCaptured()
{
    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    // Requests with a Referer come from the hidden page's player; the bytes the server sent them
    // must total zero.
    qint64 playerBytes = 0;
    for (const DemoWebRequest& r : fx.server().requests(v.streamUrl)) {
        if (r.hasHeader("Referer"))
            playerBytes += r.bodyBytesSent;
    }
    QCOMPARE(playerBytes, qint64(0));
    // Exactly one program request: the download itself.
    QCOMPARE(fx.downloadRequests(v).size(), 1);
}

// A process killed (SIGKILL) in the first moments of a download comes back
// with the task's file name and resumes into that file: no second file, no
// orphan, byte-identical.
void TestDownloadTask::killedEarlyResumesIntoTheSameFile()
{
    // A new config folder keeps the child's registry apart from every other case.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    DemoWebFault slow = streamFault();
    // times = 1 slows only the child's stream answer, so the kill lands mid-download; the parent's
    // resume is served at full speed.
    slow.times = 1;
    slow.rate = 20000;
    fx.server().addFault(slow);

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The same binary runs as the child: main() sees --kill-child and the four values and calls
    // runKillChild().
    child.start(QCoreApplication::applicationFilePath(),
                {"--kill-child", config.path(), fx.saveDir(), QString::number(fx.server().port()), v.pageUrl});
    QVERIFY(child.waitForStarted(10000));
    // Waits for a line, or for the child to end early; if it ended, readLine() gives no "started"
    // and the compare fails.
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() != QProcess::Running, TaskTimeoutMs);
    QCOMPARE(child.readLine().trimmed(), QByteArray("started"));
    QString partial;
    // partial is assigned inside the condition, so the path left after the wait is the file that
    // had bytes.
    QTRY_VERIFY_WITH_TIMEOUT(savedFiles().size() == 1
                                 && QFileInfo(partial = fx.saveDir() + QLatin1Char('/') + savedFiles().first()).size()
                                     > 0,
                             TaskTimeoutMs);
    // On Unix kill() sends SIGKILL, so the child cannot save or tidy up; CrashExit confirms it
    // died that way.
    child.kill();
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const qint64 kept = QFileInfo(partial).size();
    // The file must be partial, since a finished download would leave nothing to resume.
    QVERIFY(kept > 0 && kept < served.size());

    // A new registry reads what the child saved in the config folder.
    TaskRegistry registry(config.path());
    QCOMPARE(registry.downloads().size(), 1);
    auto* task = static_cast<XDownloadTask*>(registry.downloads().first());
    QCOMPARE(task->fileName(), partial);

    // The log is cleared so first() below is the resume.
    fx.server().clearRequests();
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    QCOMPARE(task->fileName(), partial);
    QCOMPARE(savedFiles().size(), 1);
    QCOMPARE(CaptureFixture::fileSha256(partial), CaptureFixture::sha256(served));
    // The resume starts one byte before the file's end: a 70001-byte file gives "bytes=70000-".
    QCOMPARE(fx.downloadRequests(v).first().header("Range"), QByteArray("bytes=") + QByteArray::number(kept - 1) + '-');
}

void TestDownloadTask::unwritableFolderIsNamed()
{
    // A folder that cannot exist: its parent is a file.
    const QString blocker = fx.saveDir() + QStringLiteral("/plain");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    XDownloadTask* task = fx.makeTask(v.pageUrl);
    const QString folder = blocker + QStringLiteral("/videos");
    // The save path is replaced after makeTask(), so the task tries to make "plain/videos", and
    // "plain" is a file.
    task->setSavePath(folder);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), -996);
    QCOMPARE(task->statusText(), QStringLiteral("Reading/writing to file failed!"));
    QCOMPARE(task->failReason(), XTask::FOLDER_NOT_WRITABLE);
    // The message names the folder with native separators.
    QVERIFY(task->failReasonText().contains(QDir::toNativeSeparators(folder)));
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
    // No times limit: every stream answer carries this status.
    DemoWebFault refused = streamFault();
    refused.status = status;
    fx.server().addFault(refused);

    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), -998);
    QCOMPARE(task->statusText(), QStringLiteral("Network error!"));
    QCOMPARE(task->failReason(), XTask::HTTP_STATUS);
    QCOMPARE(task->failStatus(), status);
    QVERIFY(task->failReasonText().contains(QString::number(status)));
    // An error status is not retried. There is one request, no retry and no file name ever set.
    QCOMPARE(task->retries(), 0);
    QVERIFY(task->fileName().isEmpty());
    QVERIFY(savedFiles().isEmpty());
    QCOMPARE(fx.downloadRequests(v).size(), 1);
}

void TestDownloadTask::twentyShortEndsKeepThePartialFile()
{
    DemoWebFault shortEnd = streamFault();
    // Each answer ends after 5000 bytes, and without a times limit every try is short.
    shortEnd.cutAfter = 5000;
    // The id lets the second half remove just this fault.
    const int faultId = fx.server().addFault(shortEnd);

    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), -998);
    QCOMPARE(task->failReason(), XTask::RETRIES_USED_UP);
    QCOMPARE(task->retries(), XDownloadTask::MaxRetries);
    QCOMPARE(fx.downloadRequests(v).size(), XDownloadTask::MaxRetries);
    // Every answer continued the file where the previous one ended.
    QFile file(task->fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    file.close();
    // Each resume fetches the last kept byte again, so it adds 4999 new bytes. If MaxRetries is
    // 20, that makes 5000 + 19 × 4999 = 99981 bytes.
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
    // Set before start(), so the task resumes this file instead of making a new one.
    task->setFileName(partial);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    // The title from the page renamed the partial file before it resumed.
    QCOMPARE(QFileInfo(task->fileName()).completeBaseName(), v.title);
    QVERIFY(!QFile::exists(partial));
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(served));
    const QList<DemoWebRequest> own = fx.downloadRequests(v);
    QCOMPARE(own.size(), 1);
    // 1000 bytes are kept, so the range starts at byte 999.
    QCOMPARE(own.first().header("Range"), QByteArray("bytes=999-"));
    QCOMPARE(own.first().status, 206);
}

void TestDownloadTask::restartOfFinishedTaskMakesNewFile()
{
    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    const QString first = task->fileName();

    // A second run of a finished task does not resume. It writes a new file whose name gets "-1",
    // and the first file stays intact.
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    QVERIFY(task->fileName() != first);
    QCOMPARE(QFileInfo(task->fileName()).completeBaseName(), v.title + QStringLiteral("-1"));
    QCOMPARE(CaptureFixture::fileSha256(first), CaptureFixture::sha256(served));
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(served));
    // The new file is fetched from byte zero.
    QVERIFY(!fx.downloadRequests(v).last().hasHeader("Range"));
}

void TestDownloadTask::stopKeepsPartialFileAndStartResumes()
{
    DemoWebFault slow = streamFault();
    slow.times = 1;
    // times = 1 slows only the first answer, so the stop lands mid-transfer and the resume runs at
    // full speed.
    slow.rate = 40000;
    fx.server().addFault(slow);

    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QCOMPARE(task->start(), 0);
    // More than 8192 bytes must be on disk before the stop, so a real partial file exists.
    QTRY_VERIFY_WITH_TIMEOUT(!task->fileName().isEmpty() && QFileInfo(task->fileName()).size() > 8192,
                             TaskTimeoutMs);
    QCOMPARE(task->stop(), 0);
    QCOMPARE(task->status(), XTask::STOPPED);
    // A user stop leaves result 0 and speed 0, which is not a failure.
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
    // The resume starts at the file's last byte; a write under way when the
    // transfer was stopped may have added to it.
    const QByteArray range = fx.downloadRequests(v).last().header("Range");
    QVERIFY2(range.startsWith("bytes=") && range.endsWith('-'), range.constData());
    // mid(6) skips "bytes=" and chopped(1) drops the trailing '-', leaving the start offset.
    QVERIFY2(range.mid(6).chopped(1).toLongLong() >= kept - 1, range.constData());
}

// The limit is kept by one task, and by two that share it at once: each
// takes at least as long as its share allows (slower is always possible on
// a busy machine, faster never), and each file is the stream.
void TestDownloadTask::speedLimitIsKept_data()
{
    QTest::addColumn<int>("tasks");
    QTest::newRow("one task") << 1;
    QTest::newRow("two tasks sharing it") << 2;
}

void TestDownloadTask::speedLimitIsKept()
{
    QFETCH(int, tasks);
    // One task alone gets 120 bytes per millisecond; with two tasks, each gets 60.
    const int limit = 120 / tasks; // bytes per millisecond, each task's share
    QList<XDownloadTask*> others;
    // The other tasks start first and reach DOWNLOADING, so they run throughout the measured
    // task's transfer.
    for (int i = 1; i < tasks; ++i) {
        others << fx.makeTask(v.pageUrl);
        others.last()->setSpeedLimit(limit);
        QCOMPARE(others.last()->start(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(others.last()->status(), XTask::DOWNLOADING, TaskTimeoutMs);
    }
    XDownloadTask* task = fx.makeTask(v.pageUrl);
    task->setSpeedLimit(limit);
    QCOMPARE(task->speedLimit(), limit);
    QElapsedTimer downloading;
    // Timing starts at the first switch to DOWNLOADING, so capture time is left out.
    connect(task, &XTask::statusChanged, task, [&](XTask*, XTask::TASK_STATUS, XTask::TASK_STATUS now) {
        if (now == XTask::DOWNLOADING && !downloading.isValid())
            downloading.start();
    });

    int highest = 0;
    int samples = 0;
    QTimer probe;
    // Samples every 20 ms while downloading. Zero speeds are skipped, so samples counts only real
    // readings.
    connect(&probe, &QTimer::timeout, this, [&] {
        if (task->status() == XTask::DOWNLOADING && task->speed() > 0) {
            highest = qMax(highest, task->speed());
            ++samples;
        }
    });
    probe.start(20);
    QVERIFY(runToEnd(task));
    const qint64 tookMs = downloading.elapsed();
    probe.stop();
    QCOMPARE(task->result(), 1);
    QCOMPARE(CaptureFixture::fileSha256(task->fileName()), CaptureFixture::sha256(served));
    QVERIFY(samples > 0);
    QVERIFY2(highest <= limit, qPrintable(QString::number(highest)));
    // At most the burst of a lull ahead of the limit.
    const qint64 leastMs = (served.size() - qint64(limit) * HttpStreamReader::BurstMs) / limit;
    QVERIFY2(tookMs >= leastMs, qPrintable(QStringLiteral("%1 ms < %2 ms").arg(tookMs).arg(leastMs)));
    // The other tasks must also finish intact under the same limit.
    for (XDownloadTask* other : others) {
        QTRY_COMPARE_WITH_TIMEOUT(other->status(), XTask::STOPPED, TaskTimeoutMs);
        QCOMPARE(other->result(), 1);
        QCOMPARE(CaptureFixture::fileSha256(other->fileName()), CaptureFixture::sha256(served));
    }
}

void TestDownloadTask::removeFiles()
{
    XDownloadTask* task = fx.makeTask(v.pageUrl);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    // The thumbnail may arrive after the video, so the case waits for its file name.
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
    // The file name is cleared along with the file.
    QVERIFY(task->fileName().isEmpty());
}

void TestDownloadTask::restartGoesBackToThePage()
{
    // A task made from a stream seen in the mini browser: once it has an
    // outcome, a restart captures its page afresh, quietly.
    XDownloadTask* task = fx.makeTask(QStringLiteral("http://www.youtube.com/videoplayback?id=expired"));
    // srcUrl holds the page; the expired stream address stays url() until the restart.
    task->setSrcUrl(v.pageUrl);
    // -998 is the result the other cases see after a network failure.
    task->setResult(-998);
    QSignalSpy spy(task, &XTask::dataChanged);
    QVERIFY(runToEnd(task));
    QCOMPARE(task->url(), v.pageUrl);
    // Each dataChanged's second argument says what changed. None may be URL_CHANGED, even though
    // url() did change.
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
    // The picture is served slowly, so the video ends first.
    slowPicture.rate = 400;
    fx.server().addFault(slowPicture);
    XDownloadTask* task = fx.makeTask(v.pageUrl);
    // Stops the task as soon as it is STOPPED; the picture must still finish afterwards.
    connect(task, &XTask::statusChanged, task, [task](XTask*, XTask::TASK_STATUS, XTask::TASK_STATUS now) {
        if (now == XTask::STOPPED)
            task->stop();
    });

    QVERIFY(runToEnd(task));
    QCOMPARE(task->result(), 1);
    // Right after the video ends, the picture is still arriving.
    QVERIFY(task->thumbFileName().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!task->thumbFileName().isEmpty(), TaskTimeoutMs);
    QCOMPARE(CaptureFixture::fileSha256(task->thumbFileName()),
             CaptureFixture::sha256(fx.server().mediaBytes(v.thumbName)));

    // Stopping a running task drops its unfinished picture.
    DemoWebFault slowVideo = streamFault();
    // A slow video keeps the second task DOWNLOADING while its picture file is in the temp folder.
    slowVideo.rate = 30000;
    fx.server().addFault(slowVideo);
    XDownloadTask* stopped = fx.makeTask(v.pageUrl);
    const QString picture = XPref_General::instance()->tempPath() + QLatin1Char('/') + stopped->id()
        + QStringLiteral(".jpg");
    QCOMPARE(stopped->start(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(stopped->status() == XTask::DOWNLOADING && QFile::exists(picture), TaskTimeoutMs);
    QCOMPARE(stopped->stop(), 0);
    QVERIFY(!QFile::exists(picture));
    // Gives any late answer time to arrive; the name must stay empty.
    QTest::qWait(200);
    QVERIFY(stopped->thumbFileName().isEmpty());
}

void TestDownloadTask::destroyedWhileCapturingOrDownloading()
{
    XUrlCapture* capture = XUrlCapture::instance();
    DemoWebFault slow = streamFault();
    slow.rate = 30000;
    // A slow stream keeps the first task downloading while the other two wait for the capture.
    fx.server().addFault(slow);

    XDownloadTask* downloading = fx.makeTask(v.pageUrl);
    XDownloadTask* capturing = fx.makeTask(fx.server().videos(QStringLiteral("metacafe")).first().pageUrl);
    XDownloadTask* waiting = fx.makeTask(fx.server().videos(QStringLiteral("break")).first().pageUrl);
    QCOMPARE(downloading->start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(downloading->status(), XTask::DOWNLOADING, TaskTimeoutMs);
    QCOMPARE(capturing->start(), 0);
    QCOMPARE(waiting->start(), 0);
    // One task is captured at a time: the second one started is current, and the third waits.
    QCOMPARE(capture->currentTask(), capturing);

    // Destroys both the downloading task and the one being captured.
    fx.destroyTask(downloading);
    fx.destroyTask(capturing);
    // The capture moved on to the task that still exists.
    QCOMPARE(capture->currentTask(), waiting);
    QTRY_COMPARE_WITH_TIMEOUT(waiting->status(), XTask::STOPPED, TaskTimeoutMs);
    QCOMPARE(waiting->result(), 1);
}

void TestDownloadTask::pauseIsRefused()
{
    // A default task that was never started, owned by this function.
    XDownloadTask task;
    QCOMPARE(task.type(), 0);
    // Pausing is refused with -1, and the status stays STOPPED.
    QCOMPARE(task.pause(), -1);
    QCOMPARE(task.status(), XTask::STOPPED);
    // setStatus() forces DOWNLOADING. start() on a task already downloading is refused with -1000,
    // and the status stays.
    task.setStatus(XTask::DOWNLOADING);
    QCOMPARE(task.start(), -1000);
    QCOMPARE(task.status(), XTask::DOWNLOADING);
}

int main(int argc, char** argv)
{
    // At least six arguments: the program, the flag and the four values runKillChild() reads.
    if (argc >= 6 && std::strcmp(argv[1], "--kill-child") == 0)
        return runKillChild(argc, argv);
    // Otherwise an ordinary run; QApplication is needed for the web view.
    QApplication app(argc, argv);
    TestDownloadTask test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_downloadtask.moc"
