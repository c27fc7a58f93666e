/*
 * Tests xcReDirect, the process runner, in two ways. FeedableRedirect pushes chosen byte pieces
 * straight into its stdout and stderr callbacks to check line splitting, position and size
 * parsing, and message kinds. Small shell scripts run as real children to check exit codes,
 * stopping with and without a quit request, pausing, priority and launch failure. Results are read
 * both from the runner and from the xcTaskData it reports into. procState reads /proc to tell
 * whether a child is stopped, alive or gone, and what its nice value is.
 */
#include "xcredirect.h"
#include "xctaskdata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

// The runner with its stream callbacks reachable, so that reads can be fed
// in exactly the pieces a test needs.
class FeedableRedirect : public xcReDirect
{
public:
    using xcReDirect::xcReDirect;
    // Passes the bytes as one read, just as one delivery from the child's pipe would arrive.
    void feedStdout(const QByteArray &bytes) { onStdout(bytes.constData(), static_cast<size_t>(bytes.size())); }
    void feedStderr(const QByteArray &bytes) { onStderr(bytes.constData(), static_cast<size_t>(bytes.size())); }
};

QString q(const xcTString &s)
{
    return QString::fromStdWString(s);
}

// State letter and nice value of a process from /proc; empty when it is gone.
QString procState(qint64 pid, int *nice = nullptr)
{
    // A missing file means the process no longer exists, so the empty result covers it.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray text = stat.readAll();
    // The command name in parentheses may hold spaces, so the text is split after the last ')' and
    // the space that follows it. Field 0 is then the state letter and field 16 the nice value.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // With fewer than 17 fields, *nice is left as the caller set it.
    if (nice && fields.size() > 16)
        *nice = fields.at(16).toInt();
    // A zombie has ended: it only waits to be collected.
    return fields.isEmpty() || fields.at(0) == "Z" ? QString() : QString::fromLatin1(fields.at(0));
}

} // namespace

class TestRedirect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void timeLinesAcrossReads();
    void sizeTokens_data();
    void sizeTokens();
    void messageKinds_data();
    void messageKinds();
    void splitsCommandLines_data();
    void splitsCommandLines();
    void childEndsWithItsCode();
    void deliversEveryLine();
    void stopWithQuit_data();
    void stopWithQuit();
    void stopKillsChildIgnoringQuit();
    void childKilledBySignal();
    void unableToStart();
    void pauseResumeAndPriority();

private:
    QString script(const QString &name, const QByteArray &body);

    QTemporaryDir m_dir;
};

void TestRedirect::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestRedirect::script(const QString &name, const QByteArray &body)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    // Only owner bits are set; the tests launch scripts through /bin/sh, which needs only read
    // access.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

void TestRedirect::timeLinesAcrossReads()
{
    xcTaskData data;
    // The last constructor argument is the instance number reported into data, as the test with 42
    // shows.
    FeedableRedirect runner(nullptr, &data, 1);
    // 12.34 s becomes 12340000. The trailing "|Time>>> 12." has no line end yet, so it is held for
    // the next read.
    runner.feedStdout("|Time>>> 12.34\r\n|Time>>> 12.");
    QCOMPARE(runner.currentTime(), qint64(12340000));
    runner.feedStdout("5\n");
    // The held piece is completed as 12.5, which gives 12500000.
    QCOMPARE(runner.currentTime(), qint64(12500000));
    runner.feedStdout("|time>>> 3.000001xyz\n");
    // The prefix matches in any letter case, text after the number is ignored, and six decimals
    // keep full precision: 3.000001 gives 3000001.
    QCOMPARE(runner.currentTime(), qint64(3000001));
    // A carriage return alone ends a line; one split from its line feed does
    // not make an empty line that would wipe the last line.
    runner.feedStdout("frame=5 size=2kB\r");
    // "encoding" is ended by its own carriage return, while "frame=6" stays pending without a line
    // end.
    runner.feedStdout("\nencoding\rframe=6");
    QCOMPARE(q(data.lastLine()), QStringLiteral("encoding"));
    // The size comes from the earlier line frame=5 size=2kB: 2 × 1024 = 2048.
    QCOMPARE(runner.outputSize(), qint64(2048));
    // Time lines never become the last line.
    runner.feedStdout(" size=3kB\n|Time>>> 4\n");
    // The pending "frame=6" joins " size=3kB" into one line, and its size updates to 3072.
    QCOMPARE(q(data.lastLine()), QStringLiteral("frame=6 size=3kB"));
    // A time line with no fraction still parses: 4 gives 4000000.
    QCOMPARE(runner.currentTime(), qint64(4000000));
}

void TestRedirect::sizeTokens_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qint64>("size");
    // Sizes are kilobytes times 1024, so 250kB is 256000. A blank after = reads as 0, and a
    // fraction is kept (1.5kB is 1536). A token such as Lsize= also counts, and the first one
    // wins. A size of -1 marks rows where the earlier 7kB must stay.
    QTest::newRow("token") << QByteArray("frame=10 size=250kB time=1.00") << qint64(256000);
    QTest::newRow("blank after =") << QByteArray("frame=10 size= 250kB") << qint64(0);
    QTest::newRow("fraction") << QByteArray("size=1.5kB") << qint64(1536);
    QTest::newRow("first size piece counts") << QByteArray("Lsize=4kB size=9kB") << qint64(4096);
    QTest::newRow("two = signs") << QByteArray("size=a=4kB") << qint64(-1);
    QTest::newRow("no size") << QByteArray("frame=10 time=1.00") << qint64(-1);
}

void TestRedirect::sizeTokens()
{
    QFETCH(QByteArray, line);
    QFETCH(qint64, size);
    xcTaskData data;
    FeedableRedirect runner(nullptr, &data, 1);
    // Seeds a known size of 7168, so rows that must not change the size can be told apart from
    // rows that set it.
    runner.feedStdout("size=7kB\n");
    runner.feedStdout(line + "\n");
    QCOMPARE(runner.outputSize(), size < 0 ? qint64(7168) : size);
    // Every line becomes the last line, whether or not it held a size.
    QCOMPARE(q(data.lastLine()), QString::fromLatin1(line));
}

void TestRedirect::messageKinds_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // Kinds are 0 error, 1 warning, 2 input, 3 output, 4 stream mapping and 5 anything else, and
    // -1 marks dropped lines. Prefixes are case sensitive, the error and warning prefixes are
    // stripped, and the text is trimmed at both ends.
    QTest::newRow("error") << QByteArray("|Error>>> cannot read  ") << 0 << "cannot read";
    QTest::newRow("error in lower case") << QByteArray("|error>>> x") << 5 << "|error>>> x";
    QTest::newRow("warning") << QByteArray("|Warning>>> ignored") << 1 << "ignored";
    QTest::newRow("input") << QByteArray("Input #0, avi") << 2 << "Input #0, avi";
    QTest::newRow("output") << QByteArray("Output #0, mp4") << 3 << "Output #0, mp4";
    QTest::newRow("mapping") << QByteArray("Stream mapping:") << 4 << "Stream mapping:";
    QTest::newRow("other") << QByteArray("  Stream #0:0 -> #0:0") << 5 << "Stream #0:0 -> #0:0";
    QTest::newRow("quit hint dropped") << QByteArray("Press [q] to stop") << -1 << "";
    QTest::newRow("blank dropped") << QByteArray("   ") << -1 << "";
    QTest::newRow("empty error dropped") << QByteArray("|Error>>>   ") << -1 << "";
}

void TestRedirect::messageKinds()
{
    QFETCH(QByteArray, line);
    QFETCH(int, kind);
    QFETCH(QString, text);
    xcTaskData data;
    FeedableRedirect runner(nullptr, &data, 1);
    // Split over two reads, ended by a carriage return.
    runner.feedStderr(line.left(3));
    runner.feedStderr(line.mid(3) + "\r\n");
    // Each feedStderr call counts as one chunk, however the line falls across them.
    QCOMPARE(runner.stderrChunks(), 2);
    const auto messages = data.messages();
    if (kind < 0) {
        QVERIFY(messages.empty());
        return;
    }
    // Exactly one message must come from the two pieces; a split line must not yield two.
    QCOMPARE(messages.size(), size_t(1));
    QCOMPARE(messages.front().kind, kind);
    QCOMPARE(q(messages.front().text), text);
}

void TestRedirect::splitsCommandLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("args");
    // Blanks and tabs separate arguments, and runs of them make no empty ones. Double quotes group
    // text, "" gives an empty argument, a group glued to text joins it into one argument, and
    // backslashes stay as written.
    QTest::newRow("plain") << "trakon -@  -i x" << QStringList{"trakon", "-@", "-i", "x"};
    QTest::newRow("quoted blank") << "trakon -i \"/a b/c.avi\" -y \"o\"" << QStringList{"trakon", "-i", "/a b/c.avi", "-y", "o"};
    QTest::newRow("backslashes literal") << "t -i \"DS:\\\\/x\"" << QStringList{"t", "-i", "DS:\\\\/x"};
    QTest::newRow("empty group") << "t \"\" x" << QStringList{"t", "", "x"};
    QTest::newRow("glued group") << "t a\"b c\"d" << QStringList{"t", "ab cd"};
    QTest::newRow("tabs") << "\tt\tx " << QStringList{"t", "x"};
}

void TestRedirect::splitsCommandLines()
{
    QFETCH(QString, line);
    QFETCH(QStringList, args);
    QStringList got;
    // splitCommandLine takes a wide string and returns narrow strings.
    for (const auto &a : WfRedirect::splitCommandLine(line.toStdWString()))
        got << QString::fromStdString(a);
    QCOMPARE(got, args);
}

void TestRedirect::childEndsWithItsCode()
{
    const QString s = script("ends.sh",
                             "printf 'frame=1 size=10kB\\n|Time>>> 1.5\\n'\n"
                             "printf '|Error>>> broke\\nInput #0\\n' >&2\n"
                             "printf 'last line without end'\nexit 3");
    xcTaskData data;
    // This message from before must not survive: only the run's own two messages remain
    // afterwards.
    data.addMessage(L"from an earlier run", 5);
    FeedableRedirect runner(nullptr, &data, 42);
    // The path is quoted so that the shell receives it as one argument.
    QVERIFY(runner.startChild(("/bin/sh \"" + s + "\"").toStdWString(), false));
    QTRY_COMPARE_WITH_TIMEOUT(data.lastExitCode(), qint64(3), 10000);
    // The instance number given to the runner is what gets reported with the exit.
    QCOMPARE(data.lastInstanceNumber(), 42);
    QCOMPARE(runner.currentTime(), qint64(1500000));
    QCOMPARE(runner.outputSize(), qint64(10240));
    // The final stdout text has no line end, yet it is still delivered once the child ends.
    QCOMPARE(q(data.lastLine()), QStringLiteral("last line without end"));
    const auto messages = data.messages();
    QCOMPARE(messages.size(), size_t(2));
    QCOMPARE(q(messages.at(0).text), QStringLiteral("broke"));
    // The stderr line "Input #0" is classified as kind 2, after the error message.
    QCOMPARE(messages.at(1).kind, 2);
    QVERIFY(!runner.isRunning());
    // A stop after the end changes nothing.
    runner.stop(2);
    QCOMPARE(data.lastExitCode(), qint64(3));
}

void TestRedirect::deliversEveryLine()
{
    // 3000 rapid lines check that no line is lost between reads. The position must be the last
    // one, 3000 s, and the final size line must arrive after it.
    const QString s = script("many.sh", "i=1\nwhile [ $i -le 3000 ]; do echo \"|Time>>> $i\"; i=$((i+1)); done\n"
                                        "echo 'done size=99kB'");
    xcTaskData data;
    FeedableRedirect runner(nullptr, &data, 1);
    QVERIFY(runner.startChild(("/bin/sh " + s).toStdWString(), false));
    QTRY_COMPARE_WITH_TIMEOUT(data.lastExitCode(), qint64(0), 20000);
    QCOMPARE(runner.currentTime(), qint64(3000) * 1000000);
    QCOMPARE(q(data.lastLine()), QStringLiteral("done size=99kB"));
}

void TestRedirect::stopWithQuit_data()
{
    QTest::addColumn<bool>("askFirst");
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("asked to quit") << true << "got q";
    // A run whose output is thrown away: killed without being asked.
    QTest::newRow("killed at once") << false << "started";
}

void TestRedirect::stopWithQuit()
{
    QFETCH(bool, askFirst);
    QFETCH(QString, lastLine);
    // Reads one byte from its input and reports it: the quit request.
    const QString s = script("quits.sh", "echo started\nc=$(dd bs=1 count=1 2>/dev/null)\necho \"got $c\"\nexit 0");
    xcTaskData data;
    FeedableRedirect runner(nullptr, &data, 1);
    QVERIFY(runner.startChild(("/bin/sh " + s).toStdWString(), false));
    QTRY_COMPARE_WITH_TIMEOUT(q(data.lastLine()), QStringLiteral("started"), 10000);
    const qint64 pid = runner.processId();
    // With askFirst, the runner writes to the child's input, which the script echoes as "got q".
    // Without it, the child is killed while still blocked, so "started" stays the last line.
    runner.stop(2, askFirst);
    // The reported code is the one passed to stop, not the script's own exit 0.
    QTRY_COMPARE_WITH_TIMEOUT(data.lastExitCode(), qint64(2), 5000);
    QCOMPARE(q(data.lastLine()), lastLine);
    QVERIFY(!runner.isRunning());
    // An empty state means the child was also collected, not left behind as a zombie.
    QCOMPARE(procState(pid), QString());
}

void TestRedirect::stopKillsChildIgnoringQuit()
{
    // The script ignores INT and TERM and never reads its input, so only a kill can end it.
    const QString s = script("deaf.sh", "trap '' INT TERM\necho deaf\nwhile :; do sleep 0.1; done");
    xcTaskData data;
    FeedableRedirect runner(nullptr, &data, 1);
    QVERIFY(runner.startChild(("/bin/sh " + s).toStdWString(), false));
    QTRY_COMPARE_WITH_TIMEOUT(q(data.lastLine()), QStringLiteral("deaf"), 10000);
    const qint64 pid = runner.processId();
    // The stop code is unsigned 32-bit, so -2 is reported as 0xFFFFFFFE.
    runner.stop(static_cast<uint32_t>(-2));
    QTRY_COMPARE_WITH_TIMEOUT(data.lastExitCode(), qint64(0xFFFFFFFEu), 5000);
    QVERIFY(!runner.isRunning());
    // The process may take a moment to vanish after the kill, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(procState(pid), QString(), 5000);
}

void TestRedirect::childKilledBySignal()
{
    const QString s = script("dies.sh", "echo dying\nkill -9 $$");
    xcTaskData data;
    FeedableRedirect runner(nullptr, &data, 1);
    QVERIFY(runner.startChild(("/bin/sh " + s).toStdWString(), false));
    // A child ended by a signal is reported as 128 plus the signal number, 137 for SIGKILL.
    QTRY_COMPARE_WITH_TIMEOUT(data.lastExitCode(), qint64(128 + SIGKILL), 10000);
    QCOMPARE(q(data.lastLine()), QStringLiteral("dying"));
}

void TestRedirect::unableToStart()
{
    xcTaskData data;
    FeedableRedirect runner(nullptr, &data, 1);
    QVERIFY(!runner.startChild(L"/nonexistent/folder/trakon -@ -i \"x\"", false));
    // On a failed launch, the whole command line is stored after "Unable to start".
    QCOMPARE(q(data.lastLine()), QStringLiteral("Unable to start /nonexistent/folder/trakon -@ -i \"x\""));
    QVERIFY(!runner.isRunning());
    QCOMPARE(data.lastExitCode(), qint64(-1)); // no end is reported for a run that never began
}

void TestRedirect::pauseResumeAndPriority()
{
    const QString helperPidFile = m_dir.filePath("helper.pid");
    // The script starts a background sleep as a second process, records its pid, announces itself
    // and waits for one input byte. It then kills the helper and exits.
    const QString s = script("pausable.sh",
                             "sleep 60 >/dev/null 2>&1 &\necho $! > '" + helperPidFile.toUtf8()
                                 + "'\necho ready\ndd bs=1 count=1 >/dev/null 2>&1\nkill $!\nexit 0");
    xcTaskData data;
    FeedableRedirect runner(nullptr, &data, 1);
    QVERIFY(runner.startChild(("/bin/sh " + s).toStdWString(), false));
    QTRY_COMPARE_WITH_TIMEOUT(q(data.lastLine()), QStringLiteral("ready"), 10000);
    QFile pidFile(helperPidFile);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    // The pid file is complete once "ready" has been seen, because the script writes it first.
    const qint64 helper = pidFile.readAll().trimmed().toLongLong();
    const qint64 pid = runner.processId();
    QVERIFY(helper > 0);

    // Pause and resume reach every process the child started.
    runner.pause();
    // "T" is the stopped state in /proc; it must appear for both processes.
    QTRY_COMPARE_WITH_TIMEOUT(procState(pid), QStringLiteral("T"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(procState(helper), QStringLiteral("T"), 5000);
    runner.resume();
    QTRY_VERIFY_WITH_TIMEOUT(procState(pid) != QLatin1String("T"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(procState(helper) != QLatin1String("T"), 5000);

    int nice = 0;
    // IDLE_PRIORITY_CLASS maps to nice 19, applied to the child and its helper alike.
    // priorityClass then reports the class last set.
    QVERIFY(runner.setPriority(WfRedirect::IDLE_PRIORITY_CLASS));
    procState(pid, &nice);
    QCOMPARE(nice, 19);
    procState(helper, &nice);
    QCOMPARE(nice, 19);
    QCOMPARE(runner.priorityClass(), int(WfRedirect::IDLE_PRIORITY_CLASS));

    // A paused child still hears the quit request.
    runner.pause();
    QTRY_COMPARE_WITH_TIMEOUT(procState(pid), QStringLiteral("T"), 5000);
    runner.stop(2);
    QTRY_COMPARE_WITH_TIMEOUT(data.lastExitCode(), qint64(2), 5000);
    // The script's kill $! ends the helper once the quit byte wakes the script.
    QTRY_COMPARE_WITH_TIMEOUT(procState(helper), QString(), 5000);
    ::kill(static_cast<pid_t>(helper), SIGKILL); // in case the script could not
}

QTEST_GUILESS_MAIN(TestRedirect)
#include "tst_redirect.moc"
