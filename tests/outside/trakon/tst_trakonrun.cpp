/*
 * Runs the trakon program as a child process on small clips made by MediaFixture, then checks four
 * things: its exit code, its "|Time>>> " progress lines on standard output, its "|Error>>> " and
 * "|Warning>>> " lines on standard error, and the files it leaves. initTestCase must run first,
 * because it makes the shared temporary folder and the three-second clip.avi that most cases
 * convert. Most cases go through run(), which blocks until trakon ends and returns a Run. The two
 * live cases start trakon themselves, with an ffmpeg feeder writing in real time into a named pipe
 * so the conversion is still going while they act on it.
 */
#include "mediafixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Result of one trakon process; exitCode stays -1 when the process crashed or had to be killed
// after the time limit, and out and err are then empty.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

// The trakon program as the conversion engine uses it: a real process
// converting real media through ffmpeg.
class TestTrakonRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void convertsAndReportsProgress();
    void warnsAboutUnhonouredOption();
    void refusesBadCommandLine();
    void failsOnUnreadableInput();
    void keepsExistingOutputWithoutOverwrite();
    void writesWebPage();
    void quitRequestEndsIncomplete();
    void missingBackEnd();
    void reasonIsFirstErrorLine();
    void silentTrackAndPercentFolder();
    void endsWhenParentDies();

private:
    // Only missingBackEnd passes its own environment, a changed copy of the system one.
    Run run(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // One folder shared by every case and removed with the test object, so each case uses file
    // names of its own.
    QTemporaryDir m_dir;
};

void TestTrakonRun::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QFileInfo(MediaFixture::trakonPath()).isExecutable());
    // The 3 matches the position of about three seconds that convertsAndReportsProgress expects at
    // the end; mute.mp4 passes false here and only gets audio from -asilent.
    QVERIFY(MediaFixture::makeClip(path("clip.avi"), 3, "320x240", 25, true,
                                   {"-c:v", "mpeg4", "-c:a", "pcm_s16le"}));
}

Run TestTrakonRun::run(const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(MediaFixture::trakonPath(), args);
    Run result;
    // A hung trakon is killed after a minute and the default Run is returned, so the caller's
    // exit-code check fails instead of blocking the run.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        return result;
    }
    // A crash maps to -1 even if the reported exit code would read 0.
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    result.out = QString::fromUtf8(p.readAllStandardOutput());
    result.err = QString::fromUtf8(p.readAllStandardError());
    return result;
}

void TestTrakonRun::convertsAndReportsProgress()
{
    const QString out = path("progress out.mp4");
    // Scaling to 180 lines plus 30 of padding above and 30 below gives the 240-line height checked
    // further down, and -aspect 1.3333 gives the 4:3 display ratio.
    const Run r = run({"-@", "-zoom", "0", "-i", path("clip.avi"), "-s", "320x180", "-aspect", "1.3333", "-padtop",
                       "30", "-padbottom", "30", "-vcodec", "h264", "-acodec", "aac", "-ab", "96k", "-threads", "2",
                       "-y", out});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    double last = -1;
    bool sizeSeen = false;
    for (const QString &line : r.out.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("|Time>>> ")) {
            // mid(9) drops the nine characters of "|Time>>> ", leaving the number of seconds.
            const double t = line.mid(9).toDouble();
            QVERIFY2(t > last, qPrintable(line)); // only when the position advances
            last = t;
        } else {
            // Matches "size=" only as a whole field followed directly by digits and "kB"; a report
            // of size=0kB does not set sizeSeen.
            const QRegularExpression size("(^| )size=([0-9]+)kB( |$)");
            const auto m = size.match(line);
            if (m.hasMatch() && m.captured(2).toInt() > 0)
                sizeSeen = true;
        }
    }
    // The last position reported for the three-second clip must land within [2.9, 3.2).
    QVERIFY2(last >= 2.9 && last < 3.2, qPrintable(r.out));
    QVERIFY(sizeSeen);
    // ffmpeg's own report must reach standard error at the start of a line.
    QVERIFY(r.err.contains(QRegularExpression("^Stream mapping:", QRegularExpression::MultilineOption)));
    QVERIFY(!r.err.contains("|Error>>> "));
    QVERIFY(!r.err.contains("|Warning>>> "));
    const QJsonObject info = MediaFixture::probe(out);
    QCOMPARE(MediaFixture::stream(info, "video").value("height").toInt(), 240);
    QCOMPARE(MediaFixture::stream(info, "video").value("display_aspect_ratio").toString(), QStringLiteral("4:3"));
    QCOMPARE(MediaFixture::stream(info, "audio").value("codec_name").toString(), QStringLiteral("aac"));
}

void TestTrakonRun::warnsAboutUnhonouredOption()
{
    // trakon accepts -dpg_type but does not act on it: the run succeeds with a warning that names
    // the option and its value.
    const Run r = run({"-@", "-i", path("clip.avi"), "-vcodec", "mpeg4", "-acodec", "mp2", "-dpg_type", "0", "-y",
                       path("dpg.avi")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains(QRegularExpression("^\\|Warning>>> -dpg_type 0", QRegularExpression::MultilineOption)),
             qPrintable(r.err));
    QCOMPARE(MediaFixture::stream(MediaFixture::probe(path("dpg.avi")), "video").value("codec_name").toString(),
             QStringLiteral("mpeg4"));
}

void TestTrakonRun::refusesBadCommandLine()
{
    const Run r = run({"-@", "-i", path("clip.avi"), "-sharpen", "5", "-y", path("never.avi")});
    // Status 2 means the command line was refused; the error is the very first thing on standard
    // error, nothing went to standard output and no output file exists.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith("|Error>>> unknown option -sharpen"), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QVERIFY(!QFileInfo::exists(path("never.avi")));
}

void TestTrakonRun::failsOnUnreadableInput()
{
    QFile junk(path("junk.avi"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of the letter x form no media file ffmpeg can read.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    const Run r = run({"-@", "-i", path("junk.avi"), "-vcodec", "mpeg4", "-y", path("junk-out.avi")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("|Error>>> conversion failed"), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(path("junk-out.avi")));
}

void TestTrakonRun::keepsExistingOutputWithoutOverwrite()
{
    QFile existing(path("keep.avi"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("precious");
    existing.close();
    // No -y here, so the existing file must make the run fail with status 1 and keep its exact
    // bytes.
    const Run r = run({"-@", "-i", path("clip.avi"), "-vcodec", "mpeg4", path("keep.avi")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("precious"));
}

void TestTrakonRun::writesWebPage()
{
    // -web_flash writes a page beside the output with the same base name and .html, referring to
    // the video by its bare file name.
    const Run r = run({"-@", "-i", path("clip.avi"), "-vcodec", "flv", "-acodec", "mp3", "-ar", "22050",
                       "-web_flash", "-y", path("web.flv")});
    QCOMPARE(r.exitCode, 0);
    QFile page(path("web.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(page.readAll().contains("src=\"web.flv\""));
}

void TestTrakonRun::quitRequestEndsIncomplete()
{
    // A live source that lasts longer than the test: a named pipe fed in real time.
    const QString live = path("live.ts");
    // mkfifo returns 0 only when it made the pipe, which fails if the path already exists.
    QCOMPARE(::mkfifo(live.toUtf8().constData(), 0600), 0);
    QProcess feeder;
    feeder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -re feeds the 30-second test pattern at its real rate, so the source outlasts the checks
    // below.
    feeder.start("ffmpeg", {"-nostdin", "-v", "error", "-y", "-re", "-f", "lavfi", "-i",
                            "testsrc=size=160x120:rate=25:duration=30", "-c:v", "mpeg2video", "-f", "mpegts", live});
    QVERIFY(feeder.waitForStarted(10000));

    QProcess trakon;
    trakon.start(MediaFixture::trakonPath(), {"-@", "-i", live, "-vcodec", "mpeg4", "-y", path("live.avi")});
    QVERIFY(trakon.waitForStarted(10000));
    // Under way: a position of at least one second was reported (reading the
    // start of a live source takes a few seconds).
    QByteArray out;
    const QRegularExpression under(QStringLiteral("\\|Time>>> ([1-9][0-9]*)\\."));
    // Output is accumulated because each read returns only new bytes and a progress line may
    // arrive split; the pattern requires a whole-second part of 1 or more, so "|Time>>> 0." does
    // not count.
    QTRY_VERIFY_WITH_TIMEOUT(under.match(QString::fromLatin1(out += trakon.readAllStandardOutput())).hasMatch(),
                             30000);
    // The single "q" on trakon's standard input is its request to stop.
    trakon.write("q");
    QVERIFY(trakon.waitForFinished(15000));
    QCOMPARE(trakon.exitStatus(), QProcess::NormalExit);
    // Status 3 is the code for a run stopped on request.
    QCOMPARE(trakon.exitCode(), 3);
    QVERIFY(trakon.readAllStandardError().contains("|Warning>>> stopped on request; the output is incomplete"));
    // ffmpeg closed the file properly: what was converted can be read.
    const QJsonObject info = MediaFixture::probe(path("live.avi"));
    QCOMPARE(MediaFixture::stream(info, "video").value("codec_name").toString(), QStringLiteral("mpeg4"));
    // Under 25 seconds shows the run ended well before the 30-second source did.
    QVERIFY(MediaFixture::duration(info) < 25);

    // The feeder would otherwise keep running up to the end of its 30 seconds.
    feeder.kill();
    feeder.waitForFinished(5000);
}

void TestTrakonRun::missingBackEnd()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TRAKON_FFMPEG", "/nonexistent/ffmpeg");
    const Run r = run({"-@", "-i", path("clip.avi"), "-y", path("none.avi")}, env);
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains("|Error>>> the program \"/nonexistent/ffmpeg\""));
}

void TestTrakonRun::reasonIsFirstErrorLine()
{
    // ffmpeg's last words are "Error initializing output stream" and
    // "Conversion failed!"; the cause came first.
    const Run r = run({"-@", "-i", path("clip.avi"), "-vcodec", "mpeg4", "-an", "-f", "psp", "-y", path("psp.mp4")});
    QCOMPARE(r.exitCode, 1);
    const QRegularExpression reason(QStringLiteral("\\|Error>>> conversion failed: (.*)"));
    const QRegularExpressionMatch m = reason.match(r.err);
    QVERIFY2(m.hasMatch(), qPrintable(r.err));
    QVERIFY2(m.captured(1).contains("need one video and one audio stream"), qPrintable(m.captured(1)));
}

void TestTrakonRun::silentTrackAndPercentFolder()
{
    QVERIFY(MediaFixture::makeClip(path("mute.mp4"), 2, "320x240", 25, false));
    const QString folder = path("50% \"done\"");
    QVERIFY(QDir().mkpath(folder));
    const Run psp = run({"-@", "-i", path("mute.mp4"), "-vcodec", "mpeg4", "-s", "320x240", "-acodec", "aac", "-ar",
                         "48000", "-asilent", "-f", "psp", "-y", folder + "/o.mp4"});
    QVERIFY2(psp.exitCode == 0, qPrintable(psp.err));
    const QJsonObject info = MediaFixture::probe(folder + "/o.mp4");
    QCOMPARE(MediaFixture::stream(info, "audio").value("codec_name").toString(), QStringLiteral("aac"));
    QVERIFY2(qAbs(MediaFixture::duration(info) - 2.0) < 0.3, qPrintable(QString::number(MediaFixture::duration(info))));

    const Run pictures = run({"-@", "-i", path("mute.mp4"), "-vcodec", "png", "-an", "-r", "1.0/1.0000", "-f",
                              "image2", "-y", folder + "/p_%02d.png"});
    QVERIFY2(pictures.exitCode == 0, qPrintable(pictures.err));
    QVERIFY(QFileInfo::exists(folder + "/p_01.png"));
    QVERIFY(QFileInfo::exists(folder + "/p_02.png"));
}

void TestTrakonRun::endsWhenParentDies()
{
    const QString live = path("orphan.ts");
    QCOMPARE(::mkfifo(live.toUtf8().constData(), 0600), 0);
    QProcess feeder;
    feeder.start("ffmpeg", {"-nostdin", "-v", "error", "-y", "-re", "-f", "lavfi", "-i",
                            "testsrc=size=160x120:rate=25:duration=60", "-c:v", "mpeg2video", "-f", "mpegts", live});
    QVERIFY(feeder.waitForStarted(10000));

    // A parent that is killed while trakon runs: a shell that starts it and waits.
    const QString output = path("orphan.avi");
    QProcess parent;
    // sh starts trakon in the background ("$0" is the trakon path, "$@" the rest of the
    // arguments), prints its pid and then replaces itself with sleep, so the process killed below
    // is trakon's direct parent.
    parent.start("sh", {"-c", "\"$0\" \"$@\" </dev/null & echo pid=$!; exec sleep 120", MediaFixture::trakonPath(),
                        "-@", "-i", live, "-vcodec", "mpeg4", "-y", output});
    QVERIFY(parent.waitForStarted(10000));
    QByteArray out;
    // trakon inherits the shell's standard output, so its progress lines arrive on the same pipe
    // as the pid line.
    QTRY_VERIFY_WITH_TIMEOUT((out += parent.readAllStandardOutput()).contains("|Time>>> "), 30000);
    const QRegularExpressionMatch m = QRegularExpression("pid=(\\d+)").match(QString::fromLatin1(out));
    QVERIFY(m.hasMatch());
    const pid_t trakon = m.captured(1).toInt();
    // The output file exists before the kill, so its absence at the end shows that trakon removed
    // it.
    QVERIFY(QFileInfo::exists(output));

    // QProcess::kill sends SIGKILL, so the parent dies without passing anything on to trakon.
    parent.kill();
    QVERIFY(parent.waitForFinished(5000));
    // Gone (or only a zombie waiting for its new parent), and so is its ffmpeg.
    const auto alive = [](pid_t pid) {
        // A missing stat file means the process is gone; otherwise the state letter sits two
        // characters after the last ')', which is searched from the end because the command name
        // in parentheses may itself hold ')'.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        return !text.mid(text.lastIndexOf(')') + 2, 1).startsWith('Z');
    };
    const auto ffmpegAlive = [&output]() {
        // Any process whose command line contains the output path counts, trakon included, as long
        // as its state is not Z.
        for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
            QFile cmdline("/proc/" + entry + "/cmdline");
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(output.toUtf8())) {
                QFile stat("/proc/" + entry + "/stat");
                if (stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z "))
                    return true;
            }
        }
        return false;
    };
    // trakon must end within five seconds of its parent, and then every process naming the output.
    QTRY_VERIFY_WITH_TIMEOUT(!alive(trakon), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!ffmpegAlive(), 5000);
    // The unfinished output of the dead run is removed.
    QVERIFY(!QFileInfo::exists(output));

    feeder.kill();
    feeder.waitForFinished(5000);
}

// A QCoreApplication is enough, as no case needs widgets.
QTEST_GUILESS_MAIN(TestTrakonRun)
#include "tst_trakonrun.moc"
