/*
 * Runs each shipped preset through xcVideoConvertTask with the real converter and inspects the
 * results through MediaFixture's probe data. initTestCase makes three sources once: a 320x240
 * clip, a 640x360 clip and a busy 640x480 clip at 59.94 pictures a second. convert loads a preset
 * by ID and runs one job to its end under a 90 s guard. It returns the end state, or a negative
 * number for its own failures. The tests compare codecs, sizes, duration, letterboxing, H.264
 * profile and level, frame rate and video bit rate against per-preset tables.
 */
#include "mediafixture.h"

#include "xctaskdata.h"
#include "xcvideoconverttask.h"

#include "presetprofile.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString q(const xcTString &s)
{
    return QString::fromStdWString(s);
}

} // namespace

// Every shipped preset, run through the conversion engine and the real
// converter, turns a short test clip into a file of the expected kind.
class TestShippedPresets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void converts_data();
    void converts();
    void letterboxesWideSource();
    void staysWithinDeclaredLevel_data();
    void staysWithinDeclaredLevel();

private:
    // Runs one job to its end; the state it ended in.
    int convert(const QString &presetId, const QString &source, QSize size, double aspect, const QString &folder,
                const QString &name, xcTaskData *data, double frameRate = 0);

    QTemporaryDir m_dir;
};

void TestShippedPresets::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The real converter must exist and be executable; its path is printed if it is not.
    QVERIFY2(QFileInfo(MediaFixture::trakonPath()).isExecutable(), qPrintable(MediaFixture::trakonPath()));
    // The 3.5 given here is what the 3.2–3.9 s duration window in converts brackets.
    QVERIFY(MediaFixture::makeClip(m_dir.filePath("clip.avi"), 3.5, "320x240", 25, true,
                                   {"-c:v", "mpeg4", "-q:v", "5", "-c:a", "pcm_s16le", "-ac", "2"}));
    QVERIFY(MediaFixture::makeClip(m_dir.filePath("wide.mp4"), 1, "640x360", 25, false,
                                   {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    // A camera clip at 59.94 pictures a second, busy enough to test rate limits.
    QVERIFY(MediaFixture::ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=640x480:r=60000/1001:d=3", "-f", "lavfi", "-i",
                                  "anoisesrc=d=3:a=0.3", "-c:v", "libx264", "-preset", "ultrafast", "-qp", "10",
                                  "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", m_dir.filePath("fast.mp4")}));
    // Jobs look for the converter in the application folder.
    xcVideoConvertTask::setConverterFolder(MediaFixture::appDir().toStdWString());
}

int TestShippedPresets::convert(const QString &presetId, const QString &source, QSize size, double aspect,
                                const QString &folder, const QString &name, xcTaskData *data, double frameRate)
{
    PresetProfile preset;
    preset.SetID(presetId.toStdWString());
    // -1 tells the caller that the preset could not be loaded at all.
    if (!preset.Load(MediaFixture::profilesDir().toStdWString()))
        return -1;
    QDir().mkpath(folder); // the conversion task makes its output folder
    xcVideoConvertTask job;
    job.setPreset(preset);
    xcClip clip;
    clip.source = source.toStdWString();
    clip.width = size.width();
    clip.height = size.height();
    clip.aspect = aspect;
    clip.frameRate = frameRate;
    job.addClip(clip);
    job.setOutputFolder(folder.toStdWString());
    job.setOutputName(name.toStdWString());
    job.setTaskData(data);
    job.start();
    QElapsedTimer guard;
    guard.start();
    // This relies on every end state being numbered at or above STATE_STOPPED. qWait keeps the
    // event loop turning while the job works.
    while (job.state() < xcVideoConvertTask::STATE_STOPPED && guard.elapsed() < 90000)
        QTest::qWait(50);
    if (job.state() < xcVideoConvertTask::STATE_STOPPED)
        job.stop(true);
    if (job.state() == xcVideoConvertTask::STATE_FINISHED && job.currentTime() <= 0)
        return -2; // finished without ever reporting a position
    return job.state();
}

void TestShippedPresets::converts_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("file"); // first output file, relative to the folder
    QTest::addColumn<QString>("vcodec");
    QTest::addColumn<QString>("acodec");
    QTest::addColumn<QSize>("size");

    QTest::newRow("ipod") << "ipod" << "out.mp4" << "h264" << "aac" << QSize(320, 240);
    QTest::newRow("mp4") << "mp4" << "out.mp4" << "h264" << "aac" << QSize(640, 480);
    QTest::newRow("mov") << "mov" << "out.mov" << "h264" << "aac" << QSize(640, 480);
    QTest::newRow("psp") << "psp" << "out.mp4" << "mpeg4" << "aac" << QSize(320, 240);
    QTest::newRow("3gp") << "3gp" << "out.3gp" << "h263" << "aac" << QSize(176, 144);
    QTest::newRow("avi") << "avi" << "out.avi" << "mpeg4" << "mp3" << QSize(640, 480);
    QTest::newRow("wmv") << "wmv" << "out.wmv" << "wmv2" << "wmav2" << QSize(320, 240);
    QTest::newRow("flv") << "flv" << "out.flv" << "flv1" << "mp3" << QSize(320, 240);
    QTest::newRow("dvd") << "dvd" << "out.mpg" << "mpeg2video" << "ac3" << QSize(720, 576);
    QTest::newRow("dv") << "dv" << "out.dv" << "dvvideo" << "pcm_s16le" << QSize(720, 576);
    // An empty codec means the file must have no stream of that kind, and an invalid QSize skips
    // the size check. Picture presets number their files, so the first one is out_1.
    QTest::newRow("mp3") << "mp3" << "out.mp3" << "" << "mp3" << QSize();
    QTest::newRow("wav") << "wav" << "out.wav" << "" << "pcm_s16le" << QSize();
    QTest::newRow("jpg") << "jpg" << "out_1.jpg" << "mjpeg" << "" << QSize(320, 240);
    QTest::newRow("png") << "png" << "out_1.png" << "png" << "" << QSize(320, 240);
}

void TestShippedPresets::converts()
{
    QFETCH(QString, id);
    QFETCH(QString, file);
    QFETCH(QString, vcodec);
    QFETCH(QString, acodec);
    QFETCH(QSize, size);

    PresetProfile preset;
    preset.SetID(id.toStdWString());
    QVERIFY(preset.Load(MediaFixture::profilesDir().toStdWString()));
    const QString folder = m_dir.filePath(id);
    // The output name uses the preset's own extension; the file that gets checked may differ, as
    // it does for numbered pictures.
    const QString name = "out." + q(preset.GetExtName());
    xcTaskData data;
    const int state = convert(id, m_dir.filePath("clip.avi"), QSize(320, 240), 1.3333, folder, name, &data);
    QVERIFY2(state == xcVideoConvertTask::STATE_FINISHED,
             qPrintable(QStringLiteral("state %1, last line: %2, error: %3")
                            .arg(state)
                            .arg(q(data.lastLine()), q(data.firstMessage(xcTaskData::KIND_ERROR)))));
    // Even a run that finished must not have logged an error message.
    QVERIFY(data.firstMessage(xcTaskData::KIND_ERROR).empty());

    const QJsonObject info = MediaFixture::probe(QDir(folder).filePath(file));
    QVERIFY2(!info.isEmpty(), qPrintable(file));
    const QJsonObject video = MediaFixture::stream(info, "video");
    const QJsonObject audio = MediaFixture::stream(info, "audio");
    QCOMPARE(video.value("codec_name").toString(), vcodec);
    QCOMPARE(audio.value("codec_name").toString(), acodec);
    if (size.isValid()) {
        QCOMPARE(video.value("width").toInt(), size.width());
        QCOMPARE(video.value("height").toInt(), size.height());
    }
    // Duration is compared only when the file has both video and audio.
    if (!vcodec.isEmpty() && !acodec.isEmpty()) {
        const double seconds = MediaFixture::duration(info);
        QVERIFY2(seconds > 3.2 && seconds < 3.9, qPrintable(QString::number(seconds)));
    }
    if (id == QLatin1String("psp")) {
        // Only the psp preset writes a thumbnail beside the output, named out.THM.
        const QJsonObject picture = MediaFixture::stream(MediaFixture::probe(folder + "/out.THM"), "video");
        QCOMPARE(picture.value("codec_name").toString(), QStringLiteral("mjpeg"));
        QCOMPARE(picture.value("width").toInt(), 160);
    }
    // Nothing but the output (and the PSP picture) is left in the folder.
    QStringList left = QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    left.removeAll(file);
    left.removeAll(QStringLiteral("out.THM"));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));
}

void TestShippedPresets::letterboxesWideSource()
{
    // A 16:9 picture in the 4:3 iPod frame: bars above and below.
    const QString folder = m_dir.filePath("wide");
    xcTaskData data;
    // 1.7778 is 16:9 given as a ratio, against the 4:3 frame of the ipod preset.
    const int state = convert("ipod", m_dir.filePath("wide.mp4"), QSize(640, 360), 1.7778, folder, "w.mp4", &data);
    QCOMPARE(state, int(xcVideoConvertTask::STATE_FINISHED));
    const QJsonObject video = MediaFixture::stream(MediaFixture::probe(folder + "/w.mp4"), "video");
    QCOMPARE(video.value("width").toInt(), 320);
    QCOMPARE(video.value("height").toInt(), 240);
    QCOMPARE(video.value("display_aspect_ratio").toString(), QStringLiteral("4:3"));
    // The top rows are black padding.
    const QString frame = folder + "/top.png";
    // Scaled to the full 320 width, a 16:9 picture is 180 rows high, leaving bars of 30 rows above
    // and below. The 20-row crop therefore lies wholly inside the top bar.
    QVERIFY(MediaFixture::ffmpeg({"-i", folder + "/w.mp4", "-frames:v", "1", "-vf", "crop=320:20:0:0", frame}));
    QImage top(frame);
    QVERIFY(!top.isNull());
    // A gray level below 40 out of 255 counts as black while allowing for compression noise.
    QVERIFY(qGray(top.pixel(160, 10)) < 40);
}

void TestShippedPresets::staysWithinDeclaredLevel_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("profile"); // as ffprobe names it; empty: not checked
    QTest::addColumn<int>("level");       // ffprobe's level; 0: not checked
    QTest::addColumn<double>("maxFps");
    QTest::addColumn<int>("maxVideoRate"); // bit/s over the whole file

    // H.264 level 1.3 allows 768 kbit/s and 11880 macroblocks a second,
    // level 3.0 40500 (33.75 pictures of 640x480); H.263 level 10 64 kbit/s.
    QTest::newRow("ipod") << "ipod" << "Constrained Baseline" << 13 << 30.0 << 768000;
    QTest::newRow("mp4") << "mp4" << "Main" << 30 << 33.75 << 10000000;
    QTest::newRow("mov") << "mov" << "Main" << 30 << 33.75 << 10000000;
    // Rows with an empty profile and level 0 check only the frame rate and the bit rate.
    QTest::newRow("3gp") << "3gp" << "" << 0 << 15.0 << 64000;
    QTest::newRow("psp") << "psp" << "" << 0 << 30.0 << 1500000;
}

void TestShippedPresets::staysWithinDeclaredLevel()
{
    QFETCH(QString, id);
    QFETCH(QString, profile);
    QFETCH(int, level);
    QFETCH(double, maxFps);
    QFETCH(int, maxVideoRate);

    PresetProfile preset;
    preset.SetID(id.toStdWString());
    QVERIFY(preset.Load(MediaFixture::profilesDir().toStdWString()));
    const QString folder = m_dir.filePath("level-" + id);
    const QString name = "out." + q(preset.GetExtName());
    xcTaskData data;
    // The source rate is handed to the clip, so the preset starts from 59.94 and must bring it
    // within the row's maximum.
    const int state = convert(id, m_dir.filePath("fast.mp4"), QSize(640, 480), 1.3333, folder, name, &data,
                              60000.0 / 1001.0);
    QVERIFY2(state == xcVideoConvertTask::STATE_FINISHED, qPrintable(q(data.firstMessage(xcTaskData::KIND_ERROR))));

    const QJsonObject video = MediaFixture::stream(MediaFixture::probe(QDir(folder).filePath(name)), "video");
    if (!profile.isEmpty())
        QCOMPARE(video.value("profile").toString(), profile);
    if (level > 0)
        QVERIFY2(video.value("level").toInt() <= level, qPrintable(QString::number(video.value("level").toInt())));
    // avg_frame_rate comes as a fraction string; for example, 30000/1001 gives 29.97.
    const QStringList rate = video.value("avg_frame_rate").toString().split('/');
    QCOMPARE(rate.size(), 2);
    const double fps = rate.at(0).toDouble() / rate.at(1).toDouble();
    // The 0.01 allowance lets rates that round to the limit pass, and a rate of 1 or less means
    // none was read.
    QVERIFY2(fps > 1 && fps <= maxFps + 0.01, qPrintable(QString::number(fps)));
    // ffprobe gives bit_rate as a string, so it is read through toString; a missing value reads as
    // 0 and fails the check.
    const int bitRate = video.value("bit_rate").toString().toInt();
    QVERIFY2(bitRate > 0 && bitRate <= maxVideoRate, qPrintable(QString::number(bitRate)));
}

QTEST_GUILESS_MAIN(TestShippedPresets)
#include "tst_shippedpresets.moc"
