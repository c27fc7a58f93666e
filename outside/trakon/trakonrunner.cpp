/*
 * Runs one ffmpeg conversion and turns its output into trakon's protocol. ffmpeg's key=value
 * progress blocks on standard output become status lines and "|Time>>> " lines, and its standard
 * error is echoed line by line while a likely cause of failure is kept. The runner must be
 * constructed, then start() called; finish() emits finished() once. Three events can end a run
 * early: a "q" on trakon's standard input, which escalates from asking to killing; the parent's
 * disappearance, found by polling; and a failed start. Flags shared by these paths decide the exit
 * code when ffmpeg ends.
 */
#include "trakonrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// ffmpeg dies with trakon: a converter that is killed leaves no worker behind.
class BackEndProcess : public QProcess
{
public:
    using QProcess::QProcess;

protected:
    // Runs in the child between fork and exec; the kernel sends SIGKILL to ffmpeg when the thread
    // that started it dies.
    void setupChildProcess() override
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    }
};

// Writes straight to the descriptor, bypassing stdio buffering, so each line is out at once. It
// loops over short writes and gives up silently on an error or a zero-byte write.
void writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n <= 0)
            return;
        p += n;
        left -= n;
    }
}

// Hundredths-precision clock text, e.g. 3723450000 us gives cs 372345, 01:02:03.45; hours take
// more than two digits past 99.
QByteArray formatTime(qint64 us)
{
    const qint64 cs = us / 10000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(cs / 360000, 2, 10, QLatin1Char('0'))
        .arg((cs / 6000) % 60, 2, 10, QLatin1Char('0'))
        .arg((cs / 100) % 60, 2, 10, QLatin1Char('0'))
        .arg(cs % 100, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// Each stage waits this long: after "q" comes SIGTERM, and 1000 ms later SIGKILL.
constexpr int kQuitEscalateMs = 1000; // "q" first, then SIGTERM, then SIGKILL
constexpr int kParentCheckMs = 250;

} // namespace

// The parent pid is taken here, so a later getppid() that differs means trakon was reparented.
// Every signal is connected before start(), so no output is missed.
TrakonRunner::TrakonRunner(const TrakonOptions &options, const TrakonPlan &plan, QObject *parent)
    : QObject(parent),
      m_options(options),
      m_plan(plan),
      m_process(new BackEndProcess(this)),
      m_quitTimer(new QTimer(this)),
      m_parentTimer(new QTimer(this)),
      m_parent(::getppid())
{
    m_parentTimer->setInterval(kParentCheckMs);
    connect(m_parentTimer, &QTimer::timeout, this, &TrakonRunner::watchParent);
    m_quitTimer->setSingleShot(true);
    m_quitTimer->setInterval(kQuitEscalateMs);
    connect(m_quitTimer, &QTimer::timeout, this, &TrakonRunner::escalateQuit);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &TrakonRunner::readProgress);
    connect(m_process, &QProcess::readyReadStandardError, this, &TrakonRunner::readMessages);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &TrakonRunner::onProcessFinished);
    connect(m_process, &QProcess::errorOccurred, this, &TrakonRunner::onProcessError);
}

// Kills a still-running ffmpeg and waits up to 2 s, so it does not outlive the runner.
TrakonRunner::~TrakonRunner()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}

QString TrakonRunner::ffmpegProgram()
{
    const QString custom = QProcessEnvironment::systemEnvironment().value(QStringLiteral("TRAKON_FFMPEG"));
    return custom.isEmpty() ? QStringLiteral("ffmpeg") : custom;
}

void TrakonRunner::printOut(const QByteArray &line)
{
    writeAll(STDOUT_FILENO, line + '\n');
}

void TrakonRunner::printErr(const QByteArray &line)
{
    writeAll(STDERR_FILENO, line + '\n');
}

void TrakonRunner::start()
{
    // Standard input may be a pipe from the caller, a terminal or nothing at
    // all (/dev/null); only a "q" read from it ends the conversion early.
    m_input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_input, &QSocketNotifier::activated, this, &TrakonRunner::readInput);
    m_parentTimer->start();
    m_process->start(ffmpegProgram(), m_plan.ffmpegArgs);
}

// Any "q" or "Q" in the chunk counts, wherever it appears.
void TrakonRunner::readInput()
{
    char buffer[64];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // At end of input the descriptor stays readable, so the notifier would fire forever unless
        // disabled.
        m_input->setEnabled(false); // end of input: nobody can ask any more
        return;
    }
    for (ssize_t i = 0; i < n; ++i) {
        if (buffer[i] == 'q' || buffer[i] == 'Q') {
            requestQuit();
            return;
        }
    }
}

void TrakonRunner::requestQuit()
{
    // Repeated "q" presses, and presses after the end, are ignored.
    if (m_quitRequested || m_finished)
        return;
    m_quitRequested = true;
    // ffmpeg reports the end of its work after "q" too: only an end it had
    // reported before makes the output complete.
    m_completeBeforeQuit = m_sawEnd;
    // ffmpeg is not running (not yet started or already ended), so there is nothing to ask.
    if (m_process->state() == QProcess::NotRunning) {
        finish(EXIT_STOPPED);
        return;
    }
    m_process->write("q");
    m_quitStage = 1;
    m_quitTimer->start();
}

void TrakonRunner::escalateQuit()
{
    // ffmpeg already ended; onProcessFinished handles the outcome.
    if (m_process->state() == QProcess::NotRunning)
        return;
    if (m_quitStage == 1) {
        m_process->terminate();
        m_quitStage = 2;
        m_quitTimer->start();
    } else {
        m_process->kill();
    }
}

// A partial last line stays in m_progressRest until its newline arrives in a later read.
void TrakonRunner::readProgress()
{
    m_progressRest += m_process->readAllStandardOutput();
    int nl;
    while ((nl = m_progressRest.indexOf('\n')) >= 0) {
        handleProgressLine(m_progressRest.left(nl).trimmed());
        m_progressRest.remove(0, nl + 1);
    }
}

// Each line is key=value; lines with no key or no "=" are ignored. out_time_ms is read as
// microseconds just like out_time_us.
void TrakonRunner::handleProgressLine(const QByteArray &line)
{
    const int eq = line.indexOf('=');
    if (eq <= 0)
        return;
    const QByteArray key = line.left(eq);
    const QByteArray value = line.mid(eq + 1);
    if (key == "frame") {
        m_frame = value;
    } else if (key == "fps") {
        m_fps = value;
    } else if (key == "bitrate") {
        m_bitrate = value;
    } else if (key == "speed") {
        m_speed = value.trimmed();
    } else if (key == "total_size") {
        bool ok = false;
        const qint64 size = value.toLongLong(&ok);
        if (ok)
            m_totalSize = size;
    } else if (key == "out_time_us" || key == "out_time_ms") {
        bool ok = false;
        const qint64 us = value.toLongLong(&ok);
        if (ok && us >= 0)
            m_outTimeUs = us;
    } else if (key == "progress") {
        if (value == "end")
            m_sawEnd = true;
        reportProgress();
    }
}

// Missing fields print as placeholders. The size is rounded up to kB, e.g. total_size 1025 gives
// (1025+1023)/1024 = 2kB.
void TrakonRunner::reportProgress()
{
    const QByteArray frame = m_frame.isEmpty() ? QByteArray("0") : m_frame;
    const QByteArray fps = m_fps.isEmpty() ? QByteArray("0.0") : m_fps;
    const QByteArray bitrate = m_bitrate.isEmpty() ? QByteArray("N/A") : m_bitrate;
    const QByteArray speed = m_speed.isEmpty() ? QByteArray("N/A") : m_speed;
    printOut("frame=" + frame + " fps=" + fps + " size=" + QByteArray::number((m_totalSize + 1023) / 1024)
             + "kB time=" + formatTime(m_outTimeUs) + " bitrate=" + bitrate + " speed=" + speed);
    // Only an advancing time prints "|Time>>> "; m_reportedUs starts at -1, so the first block at
    // time 0 still prints 0.00.
    if (m_outTimeUs > m_reportedUs) {
        m_reportedUs = m_outTimeUs;
        printOut("|Time>>> " + QByteArray::number(static_cast<double>(m_outTimeUs) / 1000000.0, 'f', 2));
    }
}

void TrakonRunner::readMessages()
{
    m_messageRest += m_process->readAllStandardError();
    // ffmpeg redraws its status with bare "\r", so every CR becomes a line end.
    m_messageRest.replace("\r\n", "\n");
    m_messageRest.replace('\r', '\n');
    int nl;
    while ((nl = m_messageRest.indexOf('\n')) >= 0) {
        const QByteArray line = m_messageRest.left(nl);
        m_messageRest.remove(0, nl + 1);
        if (line.trimmed().isEmpty())
            continue;
        printErr(line);
        const QByteArray kept = line.trimmed();
        if (m_firstError.isEmpty() && isErrorLine(kept))
            m_firstError = kept;
        m_lastMessages << kept;
        // Only the last 8 non-blank lines are kept for failureReason().
        while (m_lastMessages.size() > 8)
            m_lastMessages.removeFirst();
    }
}

// Fragments such as "rror" or "nvalid" match capitalised and lower-case words alike.
bool TrakonRunner::isErrorLine(const QByteArray &line)
{
    // Statistics and summaries are never the cause.
    static const char *const notCauses[] = {"frame=", "size=", "video:", "Conversion failed", "Press [q]"};
    for (const char *prefix : notCauses) {
        if (line.startsWith(prefix))
            return false;
    }
    if (line.contains("Qavg") || line.contains("kb/s:"))
        return false;
    static const char *const causes[] = {"rror",        "nvalid",        "No such file", "denied",
                                         "not found",   "No space left", "Unknown",      "nsupported",
                                         "not supported", "annot",       "ould not",     "nable to",
                                         "failed",      "partial file",  "corrupt",      "need"};
    for (const char *cause : causes) {
        if (line.contains(cause))
            return true;
    }
    return false;
}

QByteArray TrakonRunner::failureReason() const
{
    if (!m_firstError.isEmpty())
        return m_firstError;
    // Newest first, skipping ffmpeg's closing summary; empty when no other message was seen.
    for (auto it = m_lastMessages.crbegin(); it != m_lastMessages.crend(); ++it) {
        if (!it->startsWith("Conversion failed"))
            return *it;
    }
    return QByteArray();
}

void TrakonRunner::watchParent()
{
    // Whoever started trakon reads its progress and is the only one who can
    // stop it. When it is gone (killed, crashed), trakon is handed to another
    // parent: the conversion is ended and its unfinished output removed.
    if (::getppid() == m_parent || m_finished)
        return;
    // Stopped so the message and the kill happen once.
    m_parentTimer->stop();
    printErr("|Error>>> the program that started the conversion has ended");
    m_parentGone = true;
    if (m_process->state() == QProcess::NotRunning) {
        removeUnfinishedOutput();
        finish(EXIT_STOPPED);
        return;
    }
    // The output is removed in onProcessFinished once ffmpeg has exited.
    m_process->kill();
}

void TrakonRunner::removeUnfinishedOutput() const
{
    if (!m_plan.sequence) {
        QFile::remove(m_plan.outputPath);
        return;
    }
    // Removes pictures 1, 2, ... of the pattern until a removal fails, so a gap in the numbering
    // ends the sweep.
    for (int n = 1; QFile::remove(TrakonPlan::sequenceFileName(m_options.output, n)); ++n) {
    }
}

void TrakonRunner::onProcessError(QProcess::ProcessError error)
{
    // Other process errors, such as a crash, also reach onProcessFinished, which reports them.
    if (error == QProcess::FailedToStart) {
        printErr("|Error>>> the program \"" + ffmpegProgram().toUtf8() + "\" that converts could not be started");
        finish(EXIT_FAILED);
    }
}

bool TrakonRunner::outputExists() const
{
    const QFileInfo info(m_plan.firstOutputPath);
    // An empty file counts as no output.
    return info.exists() && info.size() > 0;
}

void TrakonRunner::writeWebPage() const
{
    const QFileInfo out(m_plan.outputPath);
    // The page sits beside the output with its complete base name, e.g. "clip.v1.swf" gives
    // "clip.v1.html".
    QFile page(out.dir().filePath(out.completeBaseName() + QStringLiteral(".html")));
    if (!page.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        printErr("|Warning>>> the web page for the output could not be written");
        return;
    }
    const QByteArray name = out.fileName().toHtmlEscaped().toUtf8();
    page.write("<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title>" + name
               + "</title></head>\n<body>\n<object data=\"" + name + "\">\n<embed src=\"" + name
               + "\">\n</object>\n</body>\n</html>\n");
}

void TrakonRunner::onProcessFinished(int exitCode, QProcess::ExitStatus status)
{
    // Drains buffered output first so the last progress block and messages count.
    readProgress();
    readMessages();
    if (!m_messageRest.trimmed().isEmpty())
        printErr(m_messageRest);
    m_quitTimer->stop();

    // Decided in this order: parent gone, stopped by "q" before completion, failed exit, missing
    // output, success.
    if (m_parentGone) {
        removeUnfinishedOutput();
        finish(EXIT_STOPPED);
        return;
    }
    if (m_quitRequested && !m_completeBeforeQuit) {
        printErr("|Warning>>> stopped on request; the output is incomplete");
        finish(EXIT_STOPPED);
        return;
    }
    if (status != QProcess::NormalExit || exitCode != 0) {
        const QByteArray reason = failureReason();
        printErr("|Error>>> conversion failed" + (reason.isEmpty() ? QByteArray() : ": " + reason));
        finish(EXIT_FAILED);
        return;
    }
    if (!outputExists()) {
        printErr("|Error>>> no output was written");
        finish(EXIT_FAILED);
        return;
    }
    if (m_options.webFlash)
        writeWebPage();
    finish(EXIT_OK);
}

void TrakonRunner::finish(int code)
{
    // Several paths can call finish(); only the first code is emitted.
    if (m_finished)
        return;
    m_finished = true;
    emit finished(code);
}
