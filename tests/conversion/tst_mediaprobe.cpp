/*
 * Tests MediaProbe, which fills a map of wide-string keys and values from a file and returns a
 * code: in these rows, 3 for files with a picture, 2 for sound alone and 4 for files it cannot
 * read. initTestCase makes every file once with ffmpeg, plus copies under other names, a cut-short
 * file and fixed noise. The helpers turn narrow keys into the wide strings the probe uses. One
 * probe object is also used twice in a row, to show that a later probe replaces everything the
 * earlier one found.
 */
#include "mediafixture.h"
#include "mediaprobe.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A missing key cannot be told from an empty value here; has() makes that distinction.
QString value(const MediaProbe &probe, const char *key)
{
    return QString::fromStdWString(probe.value(QString::fromLatin1(key).toStdWString()));
}

bool has(const MediaProbe &probe, const char *key)
{
    // Counts the key in the map itself, so a key whose value is empty, such as fileopen, still
    // counts as present.
    return probe.info().count(QString::fromLatin1(key).toStdWString()) != 0;
}

} // namespace

class TestMediaProbe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsFiles_data();
    void readsFiles();
    void unreadableFiles_data();
    void unreadableFiles();
    void forgetsEarlierProbe();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void TestMediaProbe::initTestCase()
{
    QVERIFY(m_dir.isValid());
    using MediaFixture::makeClip;
    // The last argument says whether a sound track is added, so this clip has only a picture.
    QVERIFY(makeClip(path("video.mp4"), 2, "320x240", 25, false, {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    QVERIFY(makeClip(path("both.mp4"), 2, "320x240", 25, true,
                     {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2"}));
    QVERIFY(MediaFixture::ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2",
                                  "-c:a", "libmp3lame", "-b:a", "128k", path("tone.mp3")}));
    QVERIFY(MediaFixture::ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1",
                                  "-ac", "2", "-c:a", "pcm_s16le", path("tone.wav")}));
    // A picture stored at 320x240 and shown 16:9 wide.
    QVERIFY(makeClip(path("wide.mp4"), 1, "320x240", 25, false,
                     {"-vf", "setsar=4/3", "-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    // A picture marked as turned by 90 degrees: the stored size is reported,
    // with the turn.
    QVERIFY(MediaFixture::ffmpeg({"-i", path("video.mp4"), "-c", "copy", "-metadata:s:v:0", "rotate=90",
                                  path("turned.mp4")}));
    // A picture without a known pixel shape, and an uncompressed one.
    QVERIFY(makeClip(path("flash.flv"), 1, "320x240", 25, false, {"-c:v", "flv"}));
    QVERIFY(makeClip(path("raw.avi"), 1, "160x120", 25, false, {"-c:v", "rawvideo", "-pix_fmt", "yuv420p"}));

    // The same bytes under other names check that the reader goes by content: no extension and
    // capitals read as the original, while the .RM copy is expected to fail in unreadableFiles.
    QFile::copy(path("both.mp4"), path("noextension"));
    QFile::copy(path("both.mp4"), path("real.RM"));
    QFile::copy(path("both.mp4"), path("Upper.MP4"));

    QFile whole(path("both.mp4"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QFile cut(path("truncated.mp4"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(whole.size() / 3)); // the index sits at the end and is lost
    cut.close();

    QFile noise(path("noise.avi"));
    QVERIFY(noise.open(QIODevice::WriteOnly));
    // 64 KiB of zeros, each byte then replaced by the low eight bits of the generator's next
    // value.
    QByteArray bytes(64 * 1024, 0);
    // The same bytes every run: some random runs hold what a reader takes for
    // a stream (a frame header of compressed sound), and the test would fail
    // now and then.
    QRandomGenerator noiseSource(1);
    for (char &c : bytes)
        c = static_cast<char>(noiseSource.generate() & 0xFF);
    noise.write(bytes);
    noise.close();
}

void TestMediaProbe::readsFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("expected"); // key=value pairs that must hold
    QTest::addColumn<QStringList>("absent");   // keys that must be missing

    QTest::newRow("video only") << "video.mp4" << 3
                                << QStringList{"vname=h264", "vwidth=320", "vheight=240", "hasaudio=0",
                                               "vframerate=25.000000", "fileopen=", "aspect_ratio=1.3333",
                                               "time_base.num=1"}
                                << QStringList{"aname", "achannels"};
    QTest::newRow("video and sound") << "both.mp4" << 3
                                     << QStringList{"vname=h264", "aname=aac", "achannels=2",
                                                    "asamplerate=44100", "hasaudio=1"}
                                     << QStringList{"dname"};
    QTest::newRow("mp3 sound") << "tone.mp3" << 2 << QStringList{"aname=mp3", "hasaudio=1", "asamplerate=44100"}
                               << QStringList{"vname", "vwidth"};
    QTest::newRow("pcm sound") << "tone.wav" << 2
                               << QStringList{"aname=pcm_s16le", "achannels=2", "abitrate=1411200"}
                               << QStringList{"vname"};
    // 320 stored pixels, each 4/3 as wide as it is high, make 426.67 by 240, a ratio of 1.7778;
    // the plain clip is 320/240 = 1.3333.
    QTest::newRow("wide pixels") << "wide.mp4" << 3 << QStringList{"aspect_ratio=1.7778", "vwidth=320"}
                                 << QStringList();
    QTest::newRow("turned picture") << "turned.mp4" << 3 << QStringList{"vwidth=320", "vheight=240", "rotation=90"}
                                    << QStringList();
    QTest::newRow("upright picture") << "video.mp4" << 3 << QStringList{"rotation=0"} << QStringList();
    QTest::newRow("unknown pixel shape") << "flash.flv" << 3 << QStringList{"vname=flv1", "aspect_ratio=0.0000"}
                                         << QStringList();
    // For raw pictures the name is expected to carry the pixel format after a comma.
    QTest::newRow("raw picture") << "raw.avi" << 3 << QStringList{"vname=rawvideo, yuv420p", "vwidth=160"}
                                 << QStringList();
    QTest::newRow("no extension") << "noextension" << 3 << QStringList{"vname=h264", "fileopen="}
                                  << QStringList();
    QTest::newRow("extension in capitals") << "Upper.MP4" << 3 << QStringList{"vname=h264", "fileopen="}
                                           << QStringList();
}

void TestMediaProbe::readsFiles()
{
    QFETCH(QString, file);
    QFETCH(int, code);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);

    MediaProbe probe;
    QCOMPARE(probe.probe(path(file).toStdWString()), code);
    QCOMPARE(value(probe, "filepath"), path(file));
    // Splits at the first '=' only, so a value may itself hold commas or be empty; has() is
    // checked first so that an empty expected value cannot pass for a missing key.
    for (const QString &pair : expected) {
        const int eq = pair.indexOf('=');
        const QByteArray key = pair.left(eq).toLatin1();
        QVERIFY2(has(probe, key.constData()), key.constData());
        QCOMPARE(value(probe, key.constData()), pair.mid(eq + 1));
    }
    for (const QString &key : absent)
        QVERIFY2(!has(probe, key.toLatin1().constData()), qPrintable(key));

    // Every readable test file has a duration near its real length and a bit rate.
    const qint64 duration = value(probe, "duration").toLongLong();
    // The bounds leave room around the one- and two-second lengths of every readable file.
    QVERIFY2(duration > 500000 && duration < 2500000, qPrintable(value(probe, "duration")));
    QVERIFY(value(probe, "bitrate").toLongLong() != 0);
}

void TestMediaProbe::unreadableFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("truncated") << "truncated.mp4";
    QTest::newRow("random bytes") << "noise.avi";
    QTest::newRow("missing") << "missing.flv";
    // Files of this kind are read only through the system's own readers,
    // which this platform does not have.
    QTest::newRow("RM in capitals") << "real.RM";
}

void TestMediaProbe::unreadableFiles()
{
    QFETCH(QString, file);
    MediaProbe probe;
    // Unreadable files return 4 and may keep at most the filepath entry; any other key left in the
    // map fails the loop below.
    QCOMPARE(probe.probe(path(file).toStdWString()), 4);
    for (const auto &entry : probe.info())
        QCOMPARE(QString::fromStdWString(entry.first), QStringLiteral("filepath"));
}

void TestMediaProbe::forgetsEarlierProbe()
{
    MediaProbe probe;
    // Reading a clip with a picture and then a sound-only file on the same object must leave no
    // picture keys behind.
    QCOMPARE(probe.probe(path("both.mp4").toStdWString()), 3);
    QCOMPARE(probe.probe(path("tone.mp3").toStdWString()), 2);
    QVERIFY(!has(probe, "vname"));
    QVERIFY(!has(probe, "vwidth"));
    QCOMPARE(value(probe, "hasaudio"), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestMediaProbe)
#include "tst_mediaprobe.moc"
