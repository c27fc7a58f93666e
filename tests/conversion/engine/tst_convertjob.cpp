/*
 * Exercises xcVideoConvertTask end to end against a fake converter script. Each test gets a fresh
 * converter folder and output folder and points the static converter folder at them. It writes a
 * shell script there and configures a job with a written preset, one clip and the output name
 * 77.mp4. It then starts the job and polls the job and the shared xcTaskData until the run
 * settles. The script logs each call's arguments, so tests can count trial runs and read the real
 * command line. The checks cover the end state of each path, whether the output file survives, the
 * reported exit code, the PSP thumbnail call and instance numbering.
 */
#include "fakeconverter.h"
#include "presetwriter.h"

#include "wfredirect.h"
#include "xctaskdata.h"
#include "xcvideoconverttask.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

QString q(const xcTString &s)
{
    return QString::fromStdWString(s);
}

// A converter script: trial runs (writing into vc_test) succeed at once; the
// real run writes its output, reports a position and then does `behaviour`.
QByteArray converterBody(const QByteArray &behaviour)
{
    // The last argument is taken as the output path, and each call's arguments go to $LOG as one
    // line. The time line of 1.00 later reads back as a currentTime of 1000000, and size=1kB reads
    // back as 1024 bytes.
    return "for a; do out=\"$a\"; done\n"
           "printf '%s\\n' \"$*\" >> \"$LOG\"\n"
           "case \"$out\" in */vc_test/*) exit 0;; esac\n"
           "printf 'data' > \"$out\"\n"
           "echo '|Time>>> 1.00'\n"
           "echo 'frame=25 size=1kB'\n"
           + behaviour;
}

// Blocks until one byte arrives on standard input, so the run stays alive until the job's stop
// sends its quit request or kills it.
const QByteArray kWaitForQuit = "dd bs=1 count=1 >/dev/null 2>&1\nexit 0";

} // namespace

class TestConvertJob : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void finishedRunKeepsOutput();
    void failedRunRemovesOutput();
    void stopKeepsOrRemovesOutput_data();
    void stopKeepsOrRemovesOutput();
    void pauseAndResume();
    void nothingWithoutClipOrPreset();
    void converterMissing();
    void pspPicture_data();
    void pspPicture();
    void destroyedWhileRunning();
    void jobNumbers();

private:
    void configure(xcVideoConvertTask &job, const QString &format = QStringLiteral("mp4"));

    QTemporaryDir m_dir;
    QString m_converter;
    QString m_out;
    xcTaskData m_data;
    // Makes the folder names unique per test, so logged calls and output files from earlier tests
    // never mix with the current one.
    int m_count = 0;
};

void TestConvertJob::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestConvertJob::init()
{
    // Each test has its own converter folder and output folder.
    ++m_count;
    m_converter = m_dir.filePath(QStringLiteral("conv%1").arg(m_count));
    m_out = m_dir.filePath(QStringLiteral("out%1").arg(m_count));
    QDir().mkpath(m_out);
    // The clip only has to exist: the fake converter never reads its input.
    QFile source(m_dir.filePath("clip.avi"));
    QVERIFY(source.open(QIODevice::WriteOnly));
    // The converter folder is static, so it is set again before every test and applies to every
    // job made afterwards.
    xcVideoConvertTask::setConverterFolder(m_converter.toStdWString());
}

void TestConvertJob::configure(xcVideoConvertTask &job, const QString &format)
{
    PresetProfile preset;
    QVERIFY(writePreset(m_converter, "job", {"type = 1", "zoom = 0", "format = " + format, "ext = mp4"},
                        {"vcodec = h264", "s = 320x240"}, &preset));
    job.setPreset(preset);
    xcClip clip;
    clip.source = m_dir.filePath("clip.avi").toStdWString();
    clip.width = 320;
    clip.height = 240;
    clip.aspect = 1.3333;
    job.addClip(clip);
    job.setOutputFolder(m_out.toStdWString());
    job.setOutputName(L"77.mp4");
    // m_data lives across all tests, so each check against it must wait for a value that this run
    // produces.
    job.setTaskData(&m_data);
}

void TestConvertJob::finishedRunKeepsOutput()
{
    QVERIFY(writeConverterScript(m_converter, converterBody("exit 0")));
    xcVideoConvertTask job;
    configure(job);
    job.start();
    // The run happens on the job's own thread, hence polling with a timeout instead of comparing
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(job.state(), int(xcVideoConvertTask::STATE_FINISHED), 10000);
    QVERIFY(QFileInfo::exists(m_out + "/77.mp4"));
    QCOMPARE(job.currentTime(), qint64(1000000));
    QCOMPARE(job.outputSize(), qint64(1024));
    QCOMPARE(q(job.outputPath()), m_out + "/77.mp4");
    QCOMPARE(m_data.lastExitCode(), qint64(0));
    // The runner stamps its job's instance number into the data it reports, which ties the last
    // report to this job.
    QCOMPARE(m_data.lastInstanceNumber(), job.instanceNumber());
    QCOMPARE(q(m_data.lastLine()), QStringLiteral("frame=25 size=1kB"));
    // One trial, then the run itself.
    const QStringList calls = converterCalls(m_converter);
    // The trial run writes into a vc_test path and exits at once. The second entry is the real
    // run, whose arguments end with -y and the output path.
    QCOMPARE(calls.size(), 2);
    QVERIFY(calls.at(1).endsWith("-y " + m_out + "/77.mp4"));
}

void TestConvertJob::failedRunRemovesOutput()
{
    QVERIFY(writeConverterScript(m_converter, converterBody("echo '|Error>>> no luck' >&2\nexit 1")));
    xcVideoConvertTask job;
    configure(job);
    job.start();
    QTRY_COMPARE_WITH_TIMEOUT(job.state(), int(xcVideoConvertTask::STATE_FAILED), 10000);
    QVERIFY(!QFileInfo::exists(m_out + "/77.mp4"));
    // The |Error>>> prefix is stripped from the stderr line before it is stored as an error
    // message.
    QCOMPARE(q(m_data.firstMessage(xcTaskData::KIND_ERROR)), QStringLiteral("no luck"));
    // The end of a run is final: pausing it changes nothing.
    job.pause();
    QCOMPARE(job.state(), int(xcVideoConvertTask::STATE_FAILED));
}

void TestConvertJob::stopKeepsOrRemovesOutput_data()
{
    QTest::addColumn<bool>("forced");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<qint64>("code");
    // A normal stop reports code 2 and keeps the partial file. A forced stop reports 0xFFFFFFFE,
    // the unsigned 32-bit form of -2, and deletes the file. States are given as raw numbers and
    // compared with job.state().
    QTest::newRow("normal stop keeps what was written") << false << 3 << true << qint64(2);
    QTest::newRow("forced stop removes it") << true << 4 << false << qint64(0xFFFFFFFEu);
}

void TestConvertJob::stopKeepsOrRemovesOutput()
{
    QFETCH(bool, forced);
    QFETCH(int, state);
    QFETCH(bool, kept);
    QFETCH(qint64, code);
    QVERIFY(writeConverterScript(m_converter, converterBody(kWaitForQuit)));
    xcVideoConvertTask job;
    configure(job);
    job.start();
    // start switches the state synchronously, but the converter only comes later, hence the wait
    // for the position before stopping.
    QCOMPARE(job.state(), int(xcVideoConvertTask::STATE_RUNNING));
    QTRY_COMPARE_WITH_TIMEOUT(job.currentTime(), qint64(1000000), 10000);
    job.stop(forced);
    // stop sets the end state at once, and the later exit of the process must leave it unchanged.
    QCOMPARE(job.state(), state);
    QTRY_COMPARE_WITH_TIMEOUT(m_data.lastExitCode(), code, 10000);
    QCOMPARE(job.state(), state);
    QCOMPARE(QFileInfo::exists(m_out + "/77.mp4"), kept);
}

void TestConvertJob::pauseAndResume()
{
    QVERIFY(writeConverterScript(m_converter, converterBody(kWaitForQuit)));
    xcVideoConvertTask job;
    QVERIFY(!job.setPriority(WfRedirect::IDLE_PRIORITY_CLASS)); // no runner yet
    configure(job);
    job.start();
    // Once started, a runner exists, so the same priority request now succeeds.
    QVERIFY(job.setPriority(WfRedirect::IDLE_PRIORITY_CLASS));
    // The converter starts on the job's own thread.
    QTRY_COMPARE_WITH_TIMEOUT(job.currentTime(), qint64(1000000), 10000);
    job.pause();
    QCOMPARE(job.state(), int(xcVideoConvertTask::STATE_PAUSED));
    job.resume();
    QCOMPARE(job.state(), int(xcVideoConvertTask::STATE_RUNNING));
    job.pause();
    job.stop(false); // a paused converter still ends on the quit request
    // The reported code is the one stop was given, not the script's own exit 0.
    QTRY_COMPARE_WITH_TIMEOUT(m_data.lastExitCode(), qint64(2), 10000);
    QCOMPARE(job.state(), int(xcVideoConvertTask::STATE_STOPPED));
    QVERIFY(QFileInfo::exists(m_out + "/77.mp4"));
}

void TestConvertJob::nothingWithoutClipOrPreset()
{
    QVERIFY(writeConverterScript(m_converter, converterBody("exit 0")));
    xcVideoConvertTask noClip;
    PresetProfile preset;
    QVERIFY(writePreset(m_converter, "job", {"type = 1", "format = mp4", "ext = mp4"}, {}, &preset));
    noClip.setPreset(preset);
    noClip.start();
    // Without a clip, start does nothing at all, not even a failure state.
    QCOMPARE(noClip.state(), int(xcVideoConvertTask::STATE_IDLE));

    xcVideoConvertTask noPreset;
    xcClip clip;
    clip.source = m_dir.filePath("clip.avi").toStdWString();
    noPreset.addClip(clip);
    noPreset.start();
    QCOMPARE(noPreset.state(), int(xcVideoConvertTask::STATE_IDLE));
    noPreset.stop(true); // without a runner: nothing
    QCOMPARE(noPreset.state(), int(xcVideoConvertTask::STATE_IDLE));
    QCOMPARE(noPreset.currentTime(), qint64(0));
    // Neither job ran the script, so its log holds no calls.
    QVERIFY(converterCalls(m_converter).isEmpty());

    // A preset the library does not know yields no command line.
    xcVideoConvertTask unknown;
    PresetProfile empty;
    empty.SetID(L"nosuchpreset");
    // Load's result is not checked here; the job still starts and only fails once it tries to
    // build the command.
    empty.Load(m_converter.toStdWString());
    unknown.setPreset(empty);
    unknown.addClip(clip);
    unknown.start();
    QTRY_COMPARE_WITH_TIMEOUT(unknown.state(), int(xcVideoConvertTask::STATE_FAILED_NO_COMMAND), 10000);
}

void TestConvertJob::converterMissing()
{
    QDir().mkpath(m_converter); // a folder without the converter
    xcVideoConvertTask job;
    configure(job);
    job.start();
    QTRY_COMPARE_WITH_TIMEOUT(job.state(), int(xcVideoConvertTask::STATE_FAILED), 10000);
    // The launch failure text names the converter, trakon in the configured folder, followed by
    // the command line.
    QVERIFY(q(m_data.lastLine()).startsWith("Unable to start " + m_converter + "/trakon -@ "));
}

void TestConvertJob::pspPicture_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("picture");
    // Formats beginning with psp in any letter case ask for a thumbnail; mp4 does not.
    QTest::newRow("psp") << "psp" << true;
    QTest::newRow("PSP") << "PSP" << true;
    QTest::newRow("pspext") << "PspExt" << true;
    QTest::newRow("mp4") << "mp4" << false;
}

void TestConvertJob::pspPicture()
{
    QFETCH(QString, format);
    QFETCH(bool, picture);
    QVERIFY(writeConverterScript(m_converter, converterBody("exit 0")));
    xcVideoConvertTask job;
    configure(job, format);
    job.start();
    QTRY_COMPARE_WITH_TIMEOUT(job.state(), int(xcVideoConvertTask::STATE_FINISHED), 10000);
    // The thumbnail call takes five mjpeg frames at 160x120 from 3.00 s into the source and writes
    // them beside the output as 77.THM.
    const QString expected = QStringLiteral("-@ -y -i %1 -ss 3.00 -f image2 -vcodec mjpeg -vframes 5 -s 160x120 -an %2")
                                 .arg(m_dir.filePath("clip.avi"), m_out + "/77.THM");
    QCOMPARE(converterCalls(m_converter).contains(expected), picture);
    // A command line is kept only when a thumbnail was asked for.
    QCOMPARE(q(job.thumbnailCommandLine()).isEmpty(), !picture);
}

void TestConvertJob::destroyedWhileRunning()
{
    QVERIFY(writeConverterScript(m_converter, converterBody(kWaitForQuit)));
    {
        xcVideoConvertTask job;
        configure(job);
        job.start();
        // Leaving this scope destroys the job while the script still waits for its quit byte.
        QTRY_COMPARE_WITH_TIMEOUT(job.currentTime(), qint64(1000000), 10000);
    }
    // The run ended with the job: its unfinished output is gone.
    QVERIFY(!QFileInfo::exists(m_out + "/77.mp4"));
}

void TestConvertJob::jobNumbers()
{
    xcVideoConvertTask a;
    xcVideoConvertTask b;
    // Instance numbers count up across all jobs: two jobs made one after the other differ by one,
    // and the numbers start at 1 or higher.
    QCOMPARE(b.instanceNumber(), a.instanceNumber() + 1);
    QVERIFY(a.instanceNumber() >= 1);
}

QTEST_GUILESS_MAIN(TestConvertJob)
#include "tst_convertjob.moc"
