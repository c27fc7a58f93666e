// Download benchmarks against the demo web running as its own process:
//  - throughput of one large stream written to a file by the download task,
//    against curl fetching the same address through the same proxy;
//  - peak memory of this process during that download above its idle figure;
//  - a task speed limit of 500 bytes per millisecond held over 30 s;
//  - capture latency from start() to DOWNLOADING, with the product's 2 s
//    hand-over.
// Figures go to standard output; nothing here passes or fails a build.

#include "demowebmedia.h"
#include "xdownloadtask.h"
#include "xpref_network.h"
#include "xurlcapture.h"
#include "xwebview.h"

#include <wfpref.h>

#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUrlQuery>
#include <QWebFrame>

#include <algorithm>
#include <functional>
#include <cstdio>

namespace {

// A single stream on standard output, built on first use. Each report ends with Qt::endl, which
// flushes it.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// A value of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 procStatusKiB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Processor time of the calling thread, or of the whole process, in
// milliseconds.
qint64 cpuMs(clockid_t which)
{
    timespec ts{};
    clock_gettime(which, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Processor time of the children this process has waited for, in ms.
qint64 childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// Removes a downloaded file and lets the file system finish with it (its
// blocks freed, the journal written) before the next timed run, so that
// neither peer pays for what the other left behind.
void removeAndSettle(const QString& path)
{
    QFile::remove(path);
    ::sync();
}

// Resets the peak resident size (VmHWM) to the current one.
bool resetPeakRss()
{
    // True only when the file opened and its one byte was written. Where that fails, VmHWM keeps
    // the peak since the process started, and the throughput report says so.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Runs the event loop until `done` holds or the time is up. The loop sleeps
// between events: a busy wait would take a core from the download; the check
// is coarse (times are taken from the task's own signals), so that the
// benchmark's own wake-ups cost the download little.
void waitFor(const std::function<bool()>& done, int timeoutMs)
{
    // done is checked once up front and then every 50 ms, so the timeout holds only to the nearest
    // check: 2000 ms ends between 2000 and about 2050 ms. Given a done that always returns false,
    // it is a sleep that keeps events flowing.
    if (done())
        return;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer check;
    check.setInterval(50);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() >= timeoutMs)
            loop.quit();
    });
    check.start();
    loop.exec();
}

class DemoWebProcess
{
public:
    // The server is asked to end and gets 5 s to do so; after that it is killed and reaped, so no
    // server outlives the benchmark.
    ~DemoWebProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // --port 0 lets the server choose a free port, which is then read from its output. Standard
    // error is merged into that output, so the line may come on either stream.
    bool start(const QString& program)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, {QStringLiteral("--port"), QStringLiteral("0")});
        if (!m_process.waitForStarted(10000))
            return false;
        const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        QByteArray seen;
        QElapsedTimer clock;
        clock.start();
        // Output is gathered in seen across reads, since the line may come in pieces, and the
        // whole buffer is matched again after each read. The wait gives up when the process exits
        // or after 300 s. On failure the port stays 0.
        while (clock.elapsed() < 300000) {
            // waitForReadyRead also returns false on a plain one-second timeout. Only a server
            // that has stopped ends the wait early.
            if (!m_process.waitForReadyRead(1000) && m_process.state() == QProcess::NotRunning)
                return false;
            seen += m_process.readAll();
            const auto match = listening.match(QString::fromUtf8(seen));
            if (match.hasMatch()) {
                m_port = match.captured(1).toUShort();
                return true;
            }
        }
        return false;
    }

    quint16 port() const { return m_port; }

    // GET of a control page; the answer's JSON.
    QJsonDocument control(const QString& pathAndQuery)
    {
        QNetworkAccessManager manager;
        manager.setProxy(QNetworkProxy::NoProxy);
        QNetworkReply* reply =
            manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery))));
        waitFor([reply] { return reply->isFinished(); }, 30000);
        const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
        delete reply;
        return doc;
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

struct CurlFigure
{
    double bytesPerSecond = 0;
    qint64 bytes = 0;
    qint64 cpuMs = 0;
};

// -x sends curl through the demo web as its HTTP proxy, the same route the task takes. -w prints
// speed and size separated by a space. If curl fails or times out, the missing parts parse as 0.
CurlFigure runCurl(quint16 port, const QString& url, const QString& target)
{
    const qint64 cpuBefore = childrenCpuMs();
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-x"),
                                        QStringLiteral("http://127.0.0.1:%1").arg(port), QStringLiteral("-o"), target,
                                        QStringLiteral("-w"), QStringLiteral("%{speed_download} %{size_download}"), url});
    curl.waitForFinished(600000);
    const QList<QByteArray> parts = curl.readAllStandardOutput().trimmed().split(' ');
    return CurlFigure{parts.value(0).toDouble(), parts.value(1).toLongLong(), childrenCpuMs() - cpuBefore};
}

// Compares a few slices of a synthetic download with the served bytes.
bool syntheticSlicesMatch(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != size)
        return false;
    const qint64 slice = 1 << 16;
    for (qint64 offset : {qint64(0), size / 3 + 17, size / 2 + 1, size - slice}) {
        QByteArray expected(int(slice), Qt::Uninitialized);
        // The expected bytes are computed for each offset with the same fill the server's
        // synthetic media uses, so no copy of the stream is kept.
        DemoWebMedia::fillSynthetic(offset, expected.data(), slice);
        file.seek(offset);
        if (file.read(slice) != expected)
            return false;
    }
    return true;
}

// The median of sorted figures; of an even count, the mean of the middle two.
double median(const QList<double>& sorted)
{
    const int n = sorted.size();
    return n % 2 ? sorted.at(n / 2) : (sorted.at(n / 2 - 1) + sorted.at(n / 2)) / 2;
}

// Decimal megabytes: 12500000 bytes a second give 12.5.
double mbps(double bytesPerSecond)
{
    return bytesPerSecond / 1e6;
}

// Owns every task it makes until it is destroyed, so file names and results can still be read
// after a task stops. throughput() stores the median single-download rate that concurrent()
// compares against, so throughput must run first.
class Bench
{
public:
    Bench(DemoWebProcess& web, const QString& workDir)
        : m_web(web)
        , m_workDir(workDir)
    {
    }

    // The returned pointer stays valid as long as the Bench does, because m_tasks owns the task.
    XDownloadTask* makeTask(const QString& url)
    {
        m_tasks.push_back(std::make_unique<XDownloadTask>());
        XDownloadTask* task = m_tasks.back().get();
        task->setUrl(url);
        task->setSavePath(m_workDir);
        return task;
    }

    void throughput(qint64 size, int runs)
    {
        // The id includes the size, so each size gets its own video. The JSON answer gives the
        // page address the task opens and the stream address curl fetches.
        const QJsonObject video = m_web.control(QStringLiteral("/video/add?site=youtube&id=BenchGiB%1&title=Bench&size=%2")
                                                    .arg(size).arg(size)).object();
        const QString pageUrl = video.value(QStringLiteral("pageUrl")).toString();
        const QString streamUrl = video.value(QStringLiteral("streamUrl")).toString();
        out() << "\n== Throughput: " << size << " bytes, " << runs << " run(s) each ==" << Qt::endl;

        // Writing to /dev/null shows how fast the server can send when no disk write is involved,
        // as a ceiling for both peers.
        const CurlFigure null = runCurl(m_web.port(), streamUrl, QStringLiteral("/dev/null"));
        out() << "curl to /dev/null (server check): " << mbps(null.bytesPerSecond) << " MB/s" << Qt::endl;

        QList<double> ours;
        QList<double> theirs;
        QList<double> paired;
        qint64 worstExtraKiB = 0;
        qint64 worstGuiGapMs = 0;
        const QString curlFile = m_workDir + QStringLiteral("/curl.bin");
        const auto curlRun = [&] {
            const CurlFigure figure = runCurl(m_web.port(), streamUrl, curlFile);
            removeAndSettle(curlFile);
            return figure;
        };
        for (int run = 0; run < runs; ++run) {
            // The peers take turns at going first: what one leaves behind
            // (dirty pages of a removed file, a busier machine) falls on
            // both alike.
            const bool curlFirst = run % 2 == 1;
            CurlFigure curl;
            if (curlFirst)
                curl = curlRun();
            XDownloadTask* task = makeTask(pageUrl);
            qint64 idleKiB = 0;
            QElapsedTimer clock;
            qint64 elapsedNs = 0;
            bool peakReset = false;
            qint64 guiCpuAtStart = 0;
            qint64 guiCpuMs = 0;
            qint64 allCpuAtStart = 0;
            qint64 allCpuMs = 0;
            // From the request to the end, as the task reports them.
            QObject::connect(task, &XTask::statusChanged, task,
                             [&](XTask*, XTask::TASK_STATUS, XTask::TASK_STATUS now) {
                                 if (now == XTask::DOWNLOADING && !clock.isValid()) {
                                     guiCpuAtStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
                                     allCpuAtStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
                                     idleKiB = procStatusKiB("VmRSS");
                                     peakReset = resetPeakRss();
                                     clock.start();
                                 } else if (now == XTask::STOPPED && clock.isValid()) {
                                     elapsedNs = clock.nsecsElapsed();
                                     guiCpuMs = cpuMs(CLOCK_THREAD_CPUTIME_ID) - guiCpuAtStart;
                                     allCpuMs = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - allCpuAtStart;
                                 }
                             });
            // The GUI thread's responsiveness during the transfer: the longest
            // gap between the ticks of a 10 ms timer.
            QTimer tick;
            QElapsedTimer sinceTick;
            qint64 guiGapMs = 0;
            // Gaps count only once DOWNLOADING has started the clock. The first tick only sets
            // sinceTick, so no gap is measured from before the timer ran.
            QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
                if (clock.isValid() && sinceTick.isValid())
                    guiGapMs = std::max(guiGapMs, sinceTick.elapsed());
                sinceTick.start();
            });
            tick.start(10);
            task->start();
            // The wait lasts up to 30 minutes. elapsedNs is set only by the STOPPED handler, so a
            // run that never started downloading has 0 seconds and rate 0.
            waitFor([task] { return task->status() == XTask::STOPPED; }, 1800000);
            tick.stop();
            worstGuiGapMs = std::max(worstGuiGapMs, guiGapMs);
            const double seconds = elapsedNs / 1e9;
            // VmHWM is the peak since the reset at DOWNLOADING, so subtracting idleKiB gives what
            // this download added, in KiB.
            const qint64 peakKiB = procStatusKiB("VmHWM");
            const bool ok = task->result() == 1 && syntheticSlicesMatch(task->fileName(), size);
            const double rate = seconds > 0 ? size / seconds : 0;
            ours << rate;
            worstExtraKiB = std::max(worstExtraKiB, peakKiB - idleKiB);
            out() << "tavrio run " << run + 1 << ": " << mbps(rate) << " MB/s, " << seconds << " s, result "
                  << task->result() << (ok ? ", bytes checked" : ", BYTES WRONG") << ", idle RSS " << idleKiB / 1024
                  << " MiB, peak " << peakKiB / 1024 << " MiB (+" << (peakKiB - idleKiB) / 1024 << " MiB"
                  << (peakReset ? "" : ", peak not reset: includes start-up") << "), longest GUI-thread gap "
                  << guiGapMs << " ms, processor time " << allCpuMs << " ms (GUI thread " << guiCpuMs << " ms)" << Qt::endl;
            removeAndSettle(task->fileName());
            // What the hidden page's own player fetched of the same stream
            // before the capture stopped it (it shares the network).
            qint64 playerBytes = 0;
            // Among the logged requests for this stream, only those carrying a Referer header are
            // counted as the player's.
            for (const QJsonValue& value : m_web.control(QStringLiteral("/requests")).array()) {
                const QJsonObject request = value.toObject();
                if (request.value(QStringLiteral("url")).toString().startsWith(streamUrl)
                    && request.value(QStringLiteral("headers")).toObject().contains(QStringLiteral("Referer")))
                    playerBytes += qint64(request.value(QStringLiteral("bodyBytesSent")).toDouble());
            }
            // The server's request log is cleared, so the next run counts only its own requests.
            m_web.control(QStringLiteral("/requests/clear"));
            out() << "  the page's player took " << playerBytes / (1024 * 1024) << " MiB of the stream" << Qt::endl;

            if (!curlFirst)
                curl = curlRun();
            theirs << curl.bytesPerSecond;
            // A run where curl reports no speed gives a ratio of 0, which the median still
            // includes.
            paired << (curl.bytesPerSecond > 0 ? rate / curl.bytesPerSecond : 0);
            out() << "curl   run " << run + 1 << (curlFirst ? " (first)" : "") << ": " << mbps(curl.bytesPerSecond)
                  << " MB/s, " << curl.bytes << " bytes, processor time " << curl.cpuMs << " ms" << Qt::endl;
        }
        // Each pair ran back to back, so its ratio suffers least from other
        // load on the machine.
        std::sort(paired.begin(), paired.end());
        out() << "paired ratios:";
        for (double r : paired)
            out() << " " << r;
        out() << "; median " << median(paired) << " (goal >= 0.95)" << Qt::endl;
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
        const double ourMedian = median(ours);
        const double theirMedian = median(theirs);
        out() << "median: tavrio " << mbps(ourMedian) << " MB/s, curl " << mbps(theirMedian)
              << " MB/s, ratio " << (theirMedian > 0 ? ourMedian / theirMedian : 0) << " (goal >= 0.95)" << Qt::endl;
        out() << "peak memory above idle: " << worstExtraKiB / 1024 << " MiB (goal <= 64)" << Qt::endl;
        out() << "longest gap of a 10 ms GUI-thread timer during the downloads: " << worstGuiGapMs << " ms"
              << Qt::endl;
        // The median of this call is kept for concurrent(), which reports the total rate as a
        // multiple of it.
        m_singleRate = ourMedian;
    }

    // `count` downloads of size/count bytes each at once, handed their
    // stream addresses as the capture does: the total rate against one
    // download's median of this run, and how evenly they shared it (the
    // bytes of the slowest against the fastest when the first one ended).
    void concurrent(qint64 size, int count)
    {
        out() << "\n== " << count << " downloads at once, " << size / count << " bytes each ==" << Qt::endl;
        QList<XDownloadTask*> tasks;
        for (int i = 0; i < count; ++i) {
            // Each video gets its own id from its index and the total size, and serves size /
            // count bytes: 1 GiB with count 2 gives two streams of 536870912 bytes.
            const QJsonObject video = m_web.control(QStringLiteral("/video/add?site=youtube&id=Together%1x%2&title=Together&size=%3")
                                                        .arg(i).arg(size).arg(size / count)).object();
            XDownloadTask* task = makeTask(video.value(QStringLiteral("pageUrl")).toString());
            // The status is set by hand instead of calling start(); urlCaptured below then gives
            // each task its stream address directly.
            task->setStatus(XTask::CAPTURING);
            tasks << task;
            m_streams << video.value(QStringLiteral("streamUrl")).toString();
        }
        // -1 means not measured yet. The first STOPPED sets it, and after that the handler returns
        // at once.
        double evenness = -1;
        for (XDownloadTask* task : tasks) {
            QObject::connect(task, &XTask::statusChanged, task, [&](XTask*, XTask::TASK_STATUS, XTask::TASK_STATUS now) {
                if (now != XTask::STOPPED || evenness >= 0)
                    return;
                qint64 least = -1;
                qint64 most = 0;
                for (XDownloadTask* t : tasks) {
                    // Sizes come from each task's file on disk when the first task stops:
                    // 536870912 and 402653184 bytes give 0.75. A task with no file yet counts as 0
                    // bytes.
                    const qint64 done = QFileInfo(t->fileName()).size();
                    least = least < 0 ? done : std::min(least, done);
                    most = std::max(most, done);
                }
                evenness = most > 0 ? double(least) / most : 0;
            });
        }
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < count; ++i)
            tasks.at(i)->urlCaptured(m_streams.at(m_streams.size() - count + i));
        waitFor([&] {
            return std::all_of(tasks.cbegin(), tasks.cend(), [](XTask* t) { return t->status() == XTask::STOPPED; });
        }, 1800000);
        const double seconds = clock.nsecsElapsed() / 1e9;
        bool ok = true;
        for (XDownloadTask* task : tasks) {
            ok = ok && task->result() == 1 && syntheticSlicesMatch(task->fileName(), size / count);
            removeAndSettle(task->fileName());
        }
        // (size / count) * count rounds the total down to the bytes actually served: size 10 with
        // count 3 counts 9 bytes, not 10.
        const double rate = seconds > 0 ? (size / count) * count / seconds : 0;
        // The multiple is 0 when throughput() has not run, because m_singleRate is then still 0.
        out() << "together " << mbps(rate) << " MB/s" << (ok ? ", bytes checked" : ", BYTES WRONG") << "; "
              << (m_singleRate > 0 ? rate / m_singleRate : 0) << " x one download's median of this run"
              << "; slowest/fastest when the first ended: " << evenness << Qt::endl;
    }

    // A global limit of `limit` bytes/ms split between `count` tasks at
    // once, as the scheduler splits it: each task's share and the total.
    void speedLimit(int limit, int seconds, int count)
    {
        // Integer division: 500 bytes/ms over 2 tasks gives each task 250.
        const int share = limit / count;
        // The stream is long enough for 30 s more than the measurement at the full limit: 500 ×
        // 1000 × (30 + 30) = 30000000 bytes for the default 30 s.
        const qint64 size = qint64(limit) * 1000 * (seconds + 30);
        // The id depends only on the limit, so both calls in main, both with 500, ask for the same
        // id.
        const QJsonObject video = m_web.control(QStringLiteral("/video/add?site=metacafe&id=%1&title=Limited&size=%2")
                                                    .arg(90000000 + limit).arg(size))
                                      .object();
        out() << "\n== Speed limit: " << limit << " bytes/ms over " << seconds << " s, " << count
              << " task(s) sharing it ==" << Qt::endl;
        QList<XDownloadTask*> tasks;
        for (int i = 0; i < count; ++i) {
            XDownloadTask* task = makeTask(video.value(QStringLiteral("pageUrl")).toString());
            task->setSpeedLimit(share);
            task->start();
            // The capture takes one page at a time.
            waitFor([task] { return task->status() != XTask::CAPTURING; }, 60000);
            tasks << task;
        }
        // Let the first window pass, then measure the bytes written.
        waitFor([] { return false; }, 2000);
        QList<qint64> begin;
        for (XDownloadTask* task : tasks)
            begin << QFileInfo(task->fileName()).size();
        QElapsedTimer clock;
        clock.start();
        waitFor([] { return false; }, seconds * 1000);
        double total = 0;
        QList<double> rates;
        for (int i = 0; i < count; ++i)
            rates << (QFileInfo(tasks.at(i)->fileName()).size() - begin.at(i)) / (clock.nsecsElapsed() / 1e6);
        const double elapsedMs = clock.nsecsElapsed() / 1e6;
        for (int i = 0; i < count; ++i) {
            tasks.at(i)->stop();
            total += rates.at(i);
            if (count > 1)
                out() << "task " << i + 1 << ": " << rates.at(i) << " bytes/ms, " << 100.0 * rates.at(i) / share
                      << " % of its share" << Qt::endl;
            removeAndSettle(tasks.at(i)->fileName());
        }
        // The total is compared with the whole limit: 480 bytes/ms against 500 gives 96 %.
        out() << "held " << total << " bytes/ms over " << elapsedMs / 1000 << " s: " << 100.0 * total / limit
              << " % of the limit (goal 90 % to 110 %)" << Qt::endl;
    }

    void captureLatency(int runs)
    {
        out() << "\n== Capture latency (start() to DOWNLOADING, hand-over " << XUrlCapture::HandOverMs
              << " ms) ==" << Qt::endl;
        // The first video of each site in turn (the log-in site aside).
        const QJsonArray all = m_web.control(QStringLiteral("/videos")).array();
        QList<QJsonObject> videos;
        QStringList sites;
        for (const QJsonValue& value : all) {
            const QJsonObject video = value.toObject();
            const QString site = video.value(QStringLiteral("site")).toString();
            // Keeps the first video of each site that needs no log-in and has a media size under 5
            // MB, so waiting for each download to end after its capture stays short.
            if (!sites.contains(site) && !video.value(QStringLiteral("needsLogin")).toBool()
                && video.value(QStringLiteral("mediaSize")).toDouble() < 5e6) {
                sites << site;
                videos << video;
            }
        }
        QList<qint64> figures;
        for (int run = 0; run < runs && !videos.isEmpty(); ++run) {
            // Runs take the chosen videos in turn: with three sites, run 4 uses the first site
            // again.
            const QJsonObject video = videos.at(run % videos.size());
            XDownloadTask* task = makeTask(video.value(QStringLiteral("pageUrl")).toString());
            QElapsedTimer clock;
            clock.start();
            task->start();
            // Latency is measured up to the first status other than CAPTURING, whatever it is; the
            // status is printed next to it.
            waitFor([task] { return task->status() != XTask::CAPTURING; }, 330000);
            const qint64 ms = clock.elapsed();
            figures << ms;
            out() << video.value(QStringLiteral("site")).toString() << ": " << ms << " ms, status "
                  << XTask::statusText(task->status(), task->result()) << Qt::endl;
            // The download is left to finish, up to 60 s, before its file is removed, so the next
            // capture does not share the network with it.
            waitFor([task] { return task->status() == XTask::STOPPED; }, 60000);
            removeAndSettle(task->fileName());
        }
        std::sort(figures.begin(), figures.end());
        // With an even count the element at size / 2 is the upper of the two middle figures: of
        // six it is the fourth.
        out() << "median " << figures.at(figures.size() / 2) << " ms, worst " << figures.last()
              << " ms (goal <= 2500)" << Qt::endl;
    }

private:
    // A reference, so the DemoWebProcess must outlive the Bench; in main it is declared first.
    DemoWebProcess& m_web;
    QString m_workDir;
    std::vector<std::unique_ptr<XDownloadTask>> m_tasks;
    QStringList m_streams;
    double m_singleRate = 0;
};

} // namespace

// Runs five benchmarks in a fixed order, all against one demo web server; throughput comes before
// concurrent, which uses its median.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Download benchmarks against the demo web."));
    parser.addHelpOption();
    // The default stream size is 1 << 30 = 1073741824 bytes.
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Stream size in bytes."),
                                        QStringLiteral("bytes"), QString::number(qint64(1) << 30));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Throughput runs of each peer."),
                                        QStringLiteral("n"), QStringLiteral("8"));
    const QCommandLineOption limitSecondsOption(QStringLiteral("limit-seconds"),
                                                QStringLiteral("Length of the speed-limit measurement."),
                                                QStringLiteral("s"), QStringLiteral("30"));
    const QCommandLineOption latencyOption(QStringLiteral("latency-runs"), QStringLiteral("Capture latency runs."),
                                           QStringLiteral("n"), QStringLiteral("6"));
    const QCommandLineOption workOption(QStringLiteral("work-dir"), QStringLiteral("Folder for the downloads."),
                                        QStringLiteral("dir"), QDir::currentPath());
    parser.addOptions({sizeOption, runsOption, limitSecondsOption, latencyOption, workOption});
    parser.process(app);

    // Called before any task or preference object is made; its return value is not used.
    WfPref::instance();
    // The downloads go into a temporary folder under the work directory, which is removed with its
    // contents when main returns.
    QTemporaryDir work(parser.value(workOption) + QStringLiteral("/bench-download-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "bench_download: no work folder\n");
        return 1;
    }
    DemoWebProcess web;
    // The demo web binary is expected in the same folder as the benchmark binary.
    if (!web.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrio-demoweb"))) {
        std::fprintf(stderr, "bench_download: the demo web did not start\n");
        return 1;
    }
    out() << "demo web on 127.0.0.1:" << web.port() << ", downloads in " << work.path() << Qt::endl;

    XPref_Network* network = XPref_Network::instance();
    network->setProxyType(QStringLiteral("http"));
    network->setProxyHost(QStringLiteral("127.0.0.1"));
    network->setProxyPort(QString::number(web.port()));
    // The proxy preferences are pointed at the demo web before any task is made, and dataChanged
    // is emitted so that code listening on the preferences sees the change.
    emit network->dataChanged();
    XWebView view;
    view.page()->mainFrame()->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
    view.page()->mainFrame()->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    // The capture works through this view. Scroll bars are turned off on its main frame in both
    // directions.
    XUrlCapture::instance()->setWebView(&view);

    Bench bench(web, work.path());
    bench.captureLatency(parser.value(latencyOption).toInt());
    bench.speedLimit(500, parser.value(limitSecondsOption).toInt(), 1);
    bench.speedLimit(500, parser.value(limitSecondsOption).toInt(), 2);
    // toInt() gives 0 for text that is not a number, so std::max keeps at least one throughput
    // run.
    bench.throughput(parser.value(sizeOption).toLongLong(), std::max(1, parser.value(runsOption).toInt()));
    bench.concurrent(parser.value(sizeOption).toLongLong(), 2);
    return 0;
}
