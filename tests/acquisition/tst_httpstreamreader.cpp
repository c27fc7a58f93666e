// The worker-thread road of a download: the answer head and chunked framing
// readers against well-formed and hostile input, and the stream reader
// against the demo web (direct and through it as a proxy, with length,
// chunked and closing bodies) and against a raw server that sends an
// oversized head or stalls mid-body until the reader is aborted.

#include "chunkeddecoder.h"
#include "demowebserver.h"
#include "httpanswerhead.h"
#include "httpstreamreader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>

namespace {

// One bound for every wait below, so that a stuck reader fails the test instead of hanging it.
constexpr int WaitMs = 60000;

// A server that answers every connection with the same bytes, then either
// closes or keeps the connection open.
class RawServer : public QTcpServer
{
public:
    // Written in full on every readyRead. A request that arrives in several pieces therefore gets
    // the answer once per piece.
    QByteArray answer;
    // When true, the socket stays open after the answer, so a reader told to expect a longer body
    // stalls waiting for it.
    bool keepOpen = false;

    // A direct request to the raw server on `port`.
    static HttpStreamReader::Request requestFor(quint16 port)
    {
        // Sets no proxy flag and no user agent, unlike the demo-web requests in the test class.
        HttpStreamReader::Request request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/v.flv").arg(port));
        request.connectHost = QStringLiteral("127.0.0.1");
        request.connectPort = port;
        return request;
    }

    RawServer()
    {
        // Drains every pending connection and parents each socket to the server, so the sockets go
        // when the server is destroyed.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                socket->setParent(this);
                // The request is read and discarded without checking that it is complete; any
                // incoming bytes trigger the canned answer.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    socket->write(answer);
                    if (!keepOpen)
                        socket->disconnectFromHost();
                });
            }
        });
    }
};

} // namespace

class TestHttpStreamReader : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase and shared by every test; cleanup resets its faults and
    // recorded requests.
    DemoWebServer server;
    // The largest flv video found in initTestCase. served holds its exact bytes, which each
    // download is compared against.
    DemoWebVideo v;
    QByteArray served;
    QTemporaryDir dir;

    // Connects to the local demo web whatever host the URL names, so the URL's host only has to
    // appear in the request, never resolve.
    HttpStreamReader::Request requestFor(const QString& url, bool viaProxy) const
    {
        HttpStreamReader::Request r;
        r.url = QUrl(url);
        r.connectHost = QStringLiteral("127.0.0.1");
        r.connectPort = server.port();
        r.viaProxy = viaProxy;
        r.userAgent = "Mozilla/5.0";
        return r;
    }

    // Runs a reader that writes any body into `path` from byte 0, until it ends.
    static bool runToEnd(const std::shared_ptr<HttpStreamReader>& reader, const std::atomic<int>& heads,
                         const QString& path, HttpStreamReader::Outcome* outcome)
    {
        // Polls until the callback has fired or the reader already has an outcome, such as an
        // answer rejected before any head. Only then does it ask for the body to be written. The
        // reader also has to report that its thread ended, so the caller checks a finished reader.
        if (!QTest::qWaitFor([&] { return heads.load() > 0 || reader->outcome(outcome); }, WaitMs))
            return false;
        reader->writeTo(path, 0, -1);
        return QTest::qWaitFor([&] { return reader->outcome(outcome); }, WaitMs) && reader->waitEnded(WaitMs);
    }

private slots:
    void initTestCase();
    void cleanup();
    void answerHead_data();
    void answerHead();
    void chunkedDecoding_data();
    void chunkedDecoding();
    void readsTheStream_data();
    void readsTheStream();
    void oversizedHeadWritesNothing();
    void abortMidBodyKeepsWhatWasWritten();
    void exitWhileReadingEndsTheThread();
};

void TestHttpStreamReader::initTestCase()
{
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QVERIFY(dir.isValid());
    // Keeps the largest flv candidate. The size check after the loop ensures that a body over
    // 100000 bytes was found, so reads span many socket reads.
    for (const DemoWebVideo& candidate : server.videos(QStringLiteral("youtube"))) {
        if (candidate.format == QLatin1String("flv")
            && server.mediaSize(candidate.mediaName) > server.mediaSize(v.mediaName))
            v = candidate;
    }
    served = server.mediaBytes(v.mediaName);
    QVERIFY(served.size() > 100000);
}

void TestHttpStreamReader::cleanup()
{
    // Without this, faults added by one readsTheStream row would apply to the next, and the
    // single-request count there would see earlier requests.
    server.clearFaults();
    server.clearRequests();
}

void TestHttpStreamReader::answerHead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("parse");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<bool>("chunked");
    // Shorthands for the parse results, so that the rows stay readable.
    const int ok = HttpAnswerHead::Complete;
    const int bad = HttpAnswerHead::Malformed;
    // The trailing "body" is not part of the head. The length check in answerHead proves that
    // parsing stops at the blank line.
    QTest::newRow("length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\nbody") << ok << 200
                            << qint64(12) << false;
    QTest::newRow("chunked wins over a length")
        << QByteArray("HTTP/1.1 206 Partial\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n") << ok << 206
        << qint64(-1) << true;
    // A head that ends with bare line feeds and has no length is accepted, with length -1 and no
    // chunking.
    QTest::newRow("no length, bare line feeds") << QByteArray("HTTP/1.0 200 OK\nServer: x\n\n") << ok << 200
                                                << qint64(-1) << false;
    // A repeated, identical value collapses to one length. The "two lengths" row shows that
    // differing values are rejected.
    QTest::newRow("same length twice") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 7, 7\r\n\r\n") << ok << 200
                                       << qint64(7) << false;
    // A cut head is Incomplete rather than Malformed, and it yields no status.
    QTest::newRow("incomplete") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << int(HttpAnswerHead::Incomplete)
                                << 0 << qint64(-1) << false;
    QTest::newRow("not HTTP/1.x") << QByteArray("ICY 200 OK\r\n\r\n") << bad << 0 << qint64(-1) << false;
    QTest::newRow("short status") << QByteArray("HTTP/1.1 20 OK\r\n\r\n") << bad << 0 << qint64(-1) << false;
    QTest::newRow("field without a colon") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length 5\r\n\r\n") << bad << 0
                                           << qint64(-1) << false;
    QTest::newRow("folded field") << QByteArray("HTTP/1.1 200 OK\r\nX-A: 1\r\n  more\r\n\r\n") << bad << 0
                                  << qint64(-1) << false;
    QTest::newRow("two lengths") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n")
                                 << bad << 0 << qint64(-1) << false;
    QTest::newRow("negative length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n") << bad << 0
                                     << qint64(-1) << false;
    QTest::newRow("length overflows") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n")
                                      << bad << 0 << qint64(-1) << false;
    QTest::newRow("unknown coding") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n")
                                    << bad << 0 << qint64(-1) << false;
    // Appends filler fields until the head exceeds MaxSize with no blank line. The second row adds
    // the ending too, and both are rejected because of the bound.
    QByteArray endless("HTTP/1.1 200 OK\r\n");
    while (endless.size() <= HttpAnswerHead::MaxSize)
        endless += "X-Filler: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
    QTest::newRow("head without end past the bound") << endless << bad << 0 << qint64(-1) << false;
    QTest::newRow("head ending past the bound") << endless + "\r\n" << bad << 0 << qint64(-1) << false;
}

void TestHttpStreamReader::answerHead()
{
    QFETCH(QByteArray, bytes);
    HttpAnswerHead head;
    int length = 0;
    QTEST(int(head.parse(bytes, &length)), "parse");
    // The status is compared only where parsing produced one. Malformed and incomplete rows expect
    // 0.
    QTEST(head.status() == 0 ? 0 : head.status(), "status");
    if (head.status() != 0) {
        QTEST(head.contentLength(), "length");
        QTEST(head.isChunked(), "chunked");
        // length counts the head bytes consumed, blank line included. In the "length" row it stops
        // before the 4 body bytes.
        QVERIFY(length > 0 && length <= bytes.size());
        QVERIFY(bytes.left(length).endsWith('\n'));
    }
}

void TestHttpStreamReader::chunkedDecoding_data()
{
    QTest::addColumn<QByteArray>("coded");
    QTest::addColumn<QByteArray>("body");  // empty with an error
    QTest::addColumn<bool>("done");
    // Hexadecimal sizes 5 and 6 give the 11-byte body, and the zero chunk plus the blank line
    // finish it.
    QTest::newRow("two chunks") << QByteArray("5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n") << QByteArray("hello world")
                                << true;
    // Size A is 10. The extension after ';' is ignored, the X-Sum trailer is consumed, and the
    // bytes after the final blank line are not body.
    QTest::newRow("extension and trailer")
        << QByteArray("A;name=val\r\n0123456789\r\n0\r\nX-Sum: 1\r\n\r\nafter") << QByteArray("0123456789") << true;
    // Size a (10) with only 5 bytes given yields those 5, reports no error and is not done.
    QTest::newRow("cut in a chunk") << QByteArray("a\r\n01234") << QByteArray("01234") << false;
    QTest::newRow("not hexadecimal") << QByteArray("5x\r\nhello\r\n0\r\n\r\n") << QByteArray() << false;
    // A declared size of 2 is followed by "hello", so no line end comes after the 2 data bytes.
    QTest::newRow("no line end after the data") << QByteArray("2\r\nhello\r\n0\r\n\r\n") << QByteArray() << false;
    QTest::newRow("size line without a digit") << QByteArray("\r\nhello\r\n") << QByteArray() << false;
    // A size line longer than MaxLineLength with no line end fails before its end is seen.
    QTest::newRow("overlong size line") << QByteArray("1;") + QByteArray(ChunkedDecoder::MaxLineLength, 'x')
                                        << QByteArray() << false;
    // 19 hexadecimal digits need 76 bits, more than a qint64 holds.
    QTest::newRow("size past the bound") << QByteArray("fffffffffffffffffff\r\n") << QByteArray() << false;
}

// Whole, and again fed one byte at a time: the same body.
void TestHttpStreamReader::chunkedDecoding()
{
    QFETCH(QByteArray, coded);
    QFETCH(QByteArray, body);
    QFETCH(bool, done);
    // Two passes: the whole input in one piece, then one byte per call, so that every state
    // boundary is crossed mid-call.
    for (int piece : {coded.size(), 1}) {
        ChunkedDecoder decoder;
        QByteArray decoded;
        bool failed = false;
        for (int at = 0; at < coded.size() && !failed; at += piece) {
            QByteArray part = coded.mid(at, piece);
            // decode leaves the body bytes at the front of the same buffer and returns their
            // count, or a negative value on error.
            const qint64 n = decoder.decode(part.data(), part.size());
            failed = n < 0;
            if (!failed)
                decoded += part.left(int(n));
        }
        // Failure is expected exactly when the row's body is empty, so no row can test an empty
        // body that succeeds.
        QCOMPARE(failed, body.isEmpty());
        QCOMPARE(decoder.failed(), body.isEmpty());
        if (!failed)
            QCOMPARE(decoded, body);
        QCOMPARE(decoder.isDone(), done);
    }
}

void TestHttpStreamReader::readsTheStream_data()
{
    QTest::addColumn<bool>("viaProxy");
    QTest::addColumn<QString>("fault");
    QTest::newRow("direct, length") << false << QString();
    QTest::newRow("direct, chunked") << false << QStringLiteral("chunked=1");
    QTest::newRow("through the proxy, length") << true << QString();
    QTest::newRow("through the proxy, chunked") << true << QStringLiteral("chunked=1");
    // Only the proxy path is tested without a length, where the body ends when the connection
    // closes.
    QTest::newRow("through the proxy, no length") << true << QStringLiteral("noLength=1");
}

// The demo web serves the stream by its address either way: in the request
// line through a proxy, by the Host field directly.
void TestHttpStreamReader::readsTheStream()
{
    QFETCH(bool, viaProxy);
    QFETCH(QString, fault);
    // The fault comes from a query string and is limited to the stream URL, so other demo-web URLs
    // are served normally.
    if (!fault.isEmpty()) {
        DemoWebFault f;
        QString error;
        QVERIFY2(DemoWebFault::fromQuery(QUrlQuery(fault), &f, &error), qPrintable(error));
        f.match = v.streamUrl;
        server.addFault(f);
    }
    const QString path = dir.filePath(QStringLiteral("stream.flv"));
    // Clears the file left by an earlier row, so that the size and content checks see only this
    // download.
    QFile::remove(path);
    std::atomic<int> heads{0};
    // The callback counts signals from the reader thread. runToEnd uses the count to know when to
    // ask for the file.
    auto reader = HttpStreamReader::start(requestFor(v.streamUrl, viaProxy), [&heads] { ++heads; }, nullptr);
    HttpStreamReader::Outcome outcome;
    QVERIFY(runToEnd(reader, heads, path, &outcome));
    QCOMPARE(int(outcome.end), int(HttpStreamReader::Complete));
    QVERIFY(outcome.wrote);
    QCOMPARE(outcome.fileSize, qint64(served.size()));
    HttpAnswerHead head;
    QVERIFY(reader->head(&head));
    QCOMPARE(head.status(), 200);
    // Only the "chunked=1" fault makes the demo web answer chunked; the other rows answer
    // unchunked.
    QCOMPARE(head.isChunked(), fault.startsWith(QLatin1String("chunked")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == served);

    // Exactly one request proves that the reader did not retry. The headers show identity coding,
    // the configured agent and a Host taken from the URL, not from 127.0.0.1.
    const QList<DemoWebRequest> seen = server.requests(v.streamUrl);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().header("Accept-Encoding"), QByteArray("identity"));
    QCOMPARE(seen.first().header("User-Agent"), QByteArray("Mozilla/5.0"));
    QCOMPARE(seen.first().header("Host"), QUrl(v.streamUrl).host().toLatin1());
}

void TestHttpStreamReader::oversizedHeadWritesNothing()
{
    RawServer raw;
    // The filler passes twice MaxSize before Content-Length is reached, so the bound is crossed
    // well before the head ends.
    raw.answer = "HTTP/1.1 200 OK\r\n";
    while (raw.answer.size() <= 2 * HttpAnswerHead::MaxSize)
        raw.answer += "X-Filler: " + QByteArray(100, 'a') + "\r\n";
    raw.answer += "Content-Length: 3\r\n\r\nabc";
    QVERIFY(raw.listen(QHostAddress::LocalHost));
    const HttpStreamReader::Request request = RawServer::requestFor(raw.serverPort());
    std::atomic<int> told{0};
    auto reader = HttpStreamReader::start(request, [&told] { ++told; }, nullptr);
    HttpStreamReader::Outcome outcome;
    // writeTo is never called, so outcome.wrote can only be set by the reader itself.
    QVERIFY(QTest::qWaitFor([&] { return reader->outcome(&outcome); }, WaitMs));
    QCOMPARE(int(outcome.end), int(HttpStreamReader::Malformed));
    HttpAnswerHead head;
    QVERIFY(!reader->head(&head));
    QVERIFY(!outcome.wrote);
    QVERIFY(reader->waitEnded(WaitMs));
    QCOMPARE(told.load(), 1); // the end only
}

// An abort returns at once, tells nothing more, and leaves the bytes written
// so far; the thread ends on its own.
void TestHttpStreamReader::abortMidBodyKeepsWhatWasWritten()
{
    RawServer raw;
    raw.keepOpen = true;
    // Declares 1000000 bytes but sends 5000 and keeps the socket open, so the reader waits
    // mid-body until it is aborted.
    raw.answer = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + QByteArray(5000, 'z');
    QVERIFY(raw.listen(QHostAddress::LocalHost));
    const HttpStreamReader::Request request = RawServer::requestFor(raw.serverPort());
    std::atomic<int> told{0};
    auto reader = HttpStreamReader::start(request, [&told] { ++told; }, nullptr);
    // The first callback marks the head's arrival; writeTo is asked for only after it.
    QVERIFY(QTest::qWaitFor([&] { return told.load() == 1; }, WaitMs));
    const QString path = dir.filePath(QStringLiteral("aborted.flv"));
    reader->writeTo(path, 0, -1);
    // received counts body bytes. Reaching 5000 means that everything sent was taken before the
    // abort.
    QVERIFY(QTest::qWaitFor([&] { return reader->received() == 5000; }, WaitMs));
    reader->abort();
    QVERIFY(reader->waitEnded(WaitMs));
    QCOMPARE(told.load(), 1);
    // The 5000 bytes written before the abort stay in the file; nothing is truncated or deleted.
    QCOMPARE(QFileInfo(path).size(), qint64(5000));
    HttpStreamReader::Outcome outcome;
    QVERIFY(reader->outcome(&outcome));
    QCOMPARE(int(outcome.end), int(HttpStreamReader::Broken));
}

// A program that ends while a reader runs stops and waits for its thread
// before the objects go: it exits cleanly (the sanitizer build would abort
// on a use after free).
void TestHttpStreamReader::exitWhileReadingEndsTheThread()
{
    // Runs this same test binary as a child, passing the output path, so a crash at exit cannot
    // take down the test run.
    QProcess child;
    const QString path = dir.filePath(QStringLiteral("exit.flv"));
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--exit-child"), path});
    QVERIFY(child.waitForFinished(WaitMs));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // On failure, the child's error output becomes the failure message.
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
    // The 3000 bytes sent before the stall must be on disk after the child exits.
    QCOMPARE(QFileInfo(path).size(), qint64(3000));
}

// The child of exitWhileReadingEndsTheThread: a reader in the middle of a
// body that never ends when the program returns from main().
int runExitChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RawServer raw;
    raw.keepOpen = true;
    // 3000 bytes of a declared 1000000, with the socket kept open, so the body never ends.
    raw.answer = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + QByteArray(3000, 'z');
    if (!raw.listen(QHostAddress::LocalHost))
        return 2;
    const HttpStreamReader::Request request = RawServer::requestFor(raw.serverPort());
    // No callbacks, so the head is polled directly instead.
    auto reader = HttpStreamReader::start(request, nullptr, nullptr);
    HttpAnswerHead head;
    if (!QTest::qWaitFor([&] { return reader->head(&head); }, WaitMs))
        return 3;
    reader->writeTo(QString::fromLocal8Bit(argv[2]), 0, -1);
    if (!QTest::qWaitFor([&] { return reader->received() == 3000; }, WaitMs))
        return 4;
    // On return, reader is destroyed before raw and app, in reverse order of declaration, while
    // its thread is still blocked on the open socket.
    return 0; // the reader still waits for the rest
}

int main(int argc, char** argv)
{
    // The argc check guarantees that argv[2], the output path, exists before the child reads it.
    if (argc >= 3 && std::strcmp(argv[1], "--exit-child") == 0)
        return runExitChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestHttpStreamReader test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_httpstreamreader.moc"
