/*
 * Tests xcCommandLine, which turns a preset and a clip into the converter's command line, both
 * piece by piece and as a whole. Presets are written as files into a temporary folder and loaded.
 * The converter is a shell script that logs its arguments, so tests that call build can check the
 * trial runs it makes to learn how a source opens. Data-driven slots feed rows of preset lines and
 * source properties, and the results are compared as exact strings, spacing included. The last
 * tests follow the quote refusal through a whole xcVideoConvertTask, then check the thumbnail
 * command and the xcTString helpers.
 */
#include "fakeconverter.h"
#include "presetwriter.h"

#include "xccommandline.h"
#include "xcvideoconverttask.h"

#include <QTemporaryDir>
#include <QtTest>

#include <clocale>

namespace {

QString q(const xcTString &s)
{
    return QString::fromStdWString(s);
}

xcTString w(const QString &s)
{
    return s.toStdWString();
}

// Only source, size and aspect are set; rows pass an aspect of 0.0 where the aspect must come from
// the pixel size.
xcClip clipOf(const QString &source, int width, int height, double aspect)
{
    xcClip clip;
    clip.source = w(source);
    clip.width = width;
    clip.height = height;
    clip.aspect = aspect;
    return clip;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureFitting_data();
    void pictureFitting();
    void wholeCommandLine();
    void dvTarget_data();
    void dvTarget();
    void audioPart_data();
    void audioPart();
    void formatPart_data();
    void formatPart();
    void pictureSequencePaths();
    void trialOrder_data();
    void trialOrder();
    void hangingTrialCounts();
    void trialsLeaveUsersFolderAlone();
    void knownOpenTypeRunsNoTrial();
    void frameRateCap_data();
    void frameRateCap();
    void refusesQuotes();
    void blankInConverterFolder();
    void thumbnailCommand();
    void stringHelpers();

private:
    // Every call writes a new file named p1, p2 and so on, so no preset overwrites one loaded
    // earlier in the same run.
    PresetProfile preset(const QStringList &header, const QStringList &items);

    // Holds all presets, converter scripts and output folders; QTemporaryDir removes it when the
    // test object is destroyed.
    QTemporaryDir m_dir;
    int m_presetCount = 0;
};

void TestCommandLine::initTestCase()
{
    // Every folder the tests use lives under m_dir, so an invalid temporary folder would make each
    // later check meaningless.
    QVERIFY(m_dir.isValid());
    // Numbers in the command line keep their period in any locale.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
}

PresetProfile TestCommandLine::preset(const QStringList &header, const QStringList &items)
{
    PresetProfile p;
    const QString folder = m_dir.filePath(QStringLiteral("presets"));
    QDir().mkpath(folder);
    // The counter is pre-incremented, so the first preset is p1. A failed write or load only
    // warns, and the test then shows it as a wrong command line.
    const bool ok = writePreset(folder, QStringLiteral("p%1").arg(++m_presetCount), header, items, &p);
    if (!ok)
        qWarning("preset not written");
    return p;
}

void TestCommandLine::pictureFitting_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<double>("aspect");
    QTest::addColumn<QString>("expected");

    const QStringList size43{"s = 320x240"};
    // Worked: the 640x360 source at 1.7778, fitted to 320 wide, is 180 high, and (240 − 180) / 2 =
    // 30 rows of padding go on each side.
    QTest::newRow("pad, wide source") << QStringList{"type = 1", "zoom = 0", "aspectratio = 1.0"} << size43
                                      << QSize(640, 360) << 1.7778
                                      << " -s 320x180 -aspect 1.3333 -padtop 30 -padbottom 30";
    // At the full 360 rows a 4:3 window is 480 wide, so (640 − 480) / 2 = 80 columns are cut from
    // each side.
    QTest::newRow("crop, wide source") << QStringList{"type = 1", "zoom = 2", "aspectratio = 1.0"} << size43
                                       << QSize(640, 360) << 1.7778
                                       << " -cropleft 80 -cropright 80 -s 320x240 -aspect 1.3333";
    // Half of the 80-column crop, 40 a side, leaves 560x360. Fitted to 320 wide that is about 206
    // rows, which the test expects as 208 with 16-row pads.
    QTest::newRow("half pad half crop, wide source")
        << QStringList{"type = 1", "zoom = 1", "aspectratio = 4:3"} << size43 << QSize(640, 360) << 1.7778
        << " -cropleft 40 -cropright 40 -s 320x208 -aspect 1.3333 -padtop 16 -padbottom 16";
    QTest::newRow("keep source aspect") << QStringList{"type = 1", "zoom = 3", "aspectratio = 4:3"} << size43
                                        << QSize(640, 360) << 1.7778 << " -s 320x240 -aspect 1.7778";
    // A 4:3 source shown 360 high is 480 wide, so 80 columns of padding go on each side of 640.
    QTest::newRow("pad, narrow source") << QStringList{"type = 1", "zoom = 0", "aspectratio = 16:9"}
                                        << QStringList{"s = 640x360"} << QSize(320, 240) << 1.3333
                                        << " -s 480x360 -aspect 1.7778 -padleft 80 -padright 80";
    // A 320-wide 4:3 source shown at 16:9 uses 180 of its 240 rows, so 30 are cropped top and
    // bottom.
    QTest::newRow("crop, narrow source") << QStringList{"type = 1", "zoom = 2", "aspectratio = 16:9"}
                                         << QStringList{"s = 640x360"} << QSize(320, 240) << 1.3333
                                         << " -croptop 30 -cropbottom 30 -s 640x360 -aspect 1.7778";
    QTest::newRow("half, narrow source") << QStringList{"type = 1", "zoom = 1", "aspectratio = 16:9"}
                                         << QStringList{"s = 640x360"} << QSize(320, 240) << 1.3333
                                         << " -croptop 16 -cropbottom 16 -s 560x360 -aspect 1.7778 -padleft 40 -padright 40";
    QTest::newRow("same shape") << QStringList{"type = 1", "zoom = 0", "aspectratio = 4:3"} << size43
                                << QSize(640, 480) << 1.3333 << " -s 320x240 -aspect 1.3333";
    // When the preset has its own aspect item, no -aspect is added.
    QTest::newRow("preset aspect item") << QStringList{"type = 1", "zoom = 0"}
                                        << QStringList{"s = 320x240", "aspect = 4:3"} << QSize(320, 240) << 1.3333
                                        << " -s 320x240";
    // "auto" as the aspect item counts as unset, so the source aspect is written.
    QTest::newRow("aspect item Auto") << QStringList{"type = 1", "zoom = 0"}
                                      << QStringList{"s = 320x240", "aspect = auto"} << QSize(320, 240) << 1.3333
                                      << " -s 320x240 -aspect 1.3333";
    // With aspect 0.0 the aspect comes from the pixels: 321 / 241 ≈ 1.3320. The odd size is raised
    // to the even 322x242.
    QTest::newRow("odd size rounded up") << QStringList{"type = 1", "zoom = 3"} << QStringList{"s = 321x241"}
                                         << QSize(321, 241) << 0.0 << " -s 322x242 -aspect 1.3320";
    // With h263, the 320x240 request is moved to 352x288.
    QTest::newRow("h263 sizes") << QStringList{"type = 1", "zoom = 0", "aspectratio = 4:3"}
                                << QStringList{"s = 320x240", "vcodec = h263"} << QSize(320, 240) << 1.3333
                                << " -s 352x288 -aspect 1.3333";
    // A size of 0x0 takes the source size and aspect unchanged.
    QTest::newRow("source size from 0x0") << QStringList{"type = 1", "zoom = 0"} << QStringList{"s = 0x0"}
                                          << QSize(640, 360) << 1.7778 << " -s 640x360 -aspect 1.7778";
    QTest::newRow("no size, zoom 0") << QStringList{"type = 3", "zoom = 0"} << QStringList{} << QSize(320, 240)
                                     << 1.3333 << " -s 320x240 -aspect 1.3333";
    // With no size item, the 576-row source keeps its height and takes the width its aspect calls
    // for: 576 × 1.7778 ≈ 1024.
    QTest::newRow("no size, wide pixels") << QStringList{"type = 1", "zoom = 2"} << QStringList{}
                                          << QSize(720, 576) << 1.7778 << " -s 1024x576 -aspect 1.7778";
    // A zero source width gives no picture options at all.
    QTest::newRow("unknown source size") << QStringList{"type = 1", "zoom = 0"} << size43 << QSize(0, 240)
                                         << 1.3333 << "";
}

void TestCommandLine::pictureFitting()
{
    QFETCH(QStringList, header);
    QFETCH(QStringList, items);
    QFETCH(QSize, source);
    QFETCH(double, aspect);
    QFETCH(QString, expected);
    const PresetProfile p = preset(header, items);
    const xcClip clip = clipOf("/in/a.flv", source.width(), source.height(), aspect);
    QCOMPARE(q(xcCommandLine::pictureOptions(p, clip)), expected);
}

void TestCommandLine::wholeCommandLine()
{
    // The script exits 0 without logging. A successful first trial means the source opens plainly,
    // so openType stays empty.
    const QString converter = m_dir.filePath("conv-ok");
    QVERIFY(writeConverterScript(converter, "exit 0"));
    PresetProfile p = preset({"type = 1", "zoom = 0", "format = mp4", "ext = mp4", "aspectratio = 4:3"},
                             {"vcodec = h264", "s = 320x240", "r = 29.97", "acodec = aac", "ab = 128k"});
    const QString out = m_dir.filePath("out");
    xcCommandLine builder(w(converter), p, p.GetTrakonString(true), w(out), L"1234.mp4");
    xcClip clip = clipOf("/in/clip.flv", 320, 240, 1.3333);
    // The executable path is unquoted because it has no blank, the input and output paths are
    // quoted, and the doubled blanks are part of the expected format.
    const QString expected = converter + "/trakon -@  -zoom 0  -i \"/in/clip.flv\" -s 320x240 -aspect 1.3333  "
                             + q(p.GetTrakonString(true)) + " -r 29.97"
                             + QStringLiteral(" -threads %1").arg(xcCommandLine::processorCount()) + "  -y \""
                             + out + "/1234.mp4\"";
    QCOMPARE(q(builder.build(clip)), expected);
    // build writes back into the clip the open type it chose and the picture options it used.
    QCOMPARE(q(clip.openType), QString());
    QCOMPARE(q(clip.videoOptions), QStringLiteral(" -s 320x240 -aspect 1.3333"));
    QCOMPARE(q(builder.outputPath()), out + "/1234.mp4");
    // The trial folder vc_test under the output folder must be gone once build returns.
    QVERIFY(!QFileInfo::exists(out + "/vc_test"));

    // A preset that has a start, a length and the DVD short name.
    PresetProfile dvd = preset({"type = 1", "zoom = 0", "format = vob", "ext = mpg", "sname = DVD",
                                "start = 1.5", "duration = 10"},
                               {"s = 720x576", "vcodec = mpeg2video"});
    xcCommandLine dvdBuilder(w(converter), dvd, dvd.GetTrakonString(true), w(out), L"x.mpg");
    xcClip source = clipOf("/in/clip.avi", 720, 576, 0.0);
    const QString line = q(dvdBuilder.build(source));
    // The DVD short name adds -target dvd. Start 1.5 and duration 10 become -ss 1.50 -t 10.00
    // before -i, and aspect 0.0 on 720x576 gives 720 / 576 = 1.2500.
    QVERIFY2(line.startsWith(converter + "/trakon -@  -zoom 0  -target dvd -ss 1.50 -t 10.00 -i \"/in/clip.avi\" -s 720x576 -aspect 1.2500  "),
             qPrintable(line));
    // -f vob is written even though the extension is mpg.
    QVERIFY2(line.contains(" -f vob -threads "), qPrintable(line));
}

void TestCommandLine::dvTarget_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("sizeAfter");
    // A PAL size gives 25, an NTSC size 29.97, and any other size is replaced by 720x576 at 25.
    QTest::newRow("PAL") << "720x576" << " -r 25 -target dv " << "720x576";
    QTest::newRow("NTSC") << "720x480" << " -r 29.97 -target dv " << "720x480";
    QTest::newRow("other size") << "640x480" << " -r 25 -target dv " << "720x576";
}

void TestCommandLine::dvTarget()
{
    QFETCH(QString, size);
    QFETCH(QString, expected);
    QFETCH(QString, sizeAfter);
    PresetProfile p = preset({"type = 1", "zoom = 0", "format = dv", "ext = dv"}, {"s = " + size, "r = 25"});
    // An empty converter folder is enough here, because clipPart and formatPart are called
    // directly and run nothing.
    xcCommandLine builder(L"", p, p.GetTrakonString(true), L"/out", L"a.dv");
    xcClip clip = clipOf("/in/a.swf", 320, 240, 1.3333); // no trial for this kind
    const QString part = q(builder.clipPart(clip, false));
    QVERIFY2(part.startsWith(" -i \"/in/a.swf\"" + expected + " -s "), qPrintable(part));
    // This reads p after clipPart, so the builder is expected to rewrite the s item in the preset
    // it was given.
    QCOMPARE(q(p.GetItemValue(L"s")), sizeAfter);
    // A frame rate item is left to the DV target.
    QVERIFY(!q(builder.formatPart(false, L"/out/a.dv")).contains(" -r "));
}

void TestCommandLine::audioPart_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("expected");
    // Each percentage maps to 256 per 100%, e.g. 50% gives 128. A value outside the table, such as
    // 110%, adds nothing.
    const char *volumes[][2] = {{"25%", "64"},   {"50%", "128"},  {"75%", "192"},  {"100%", "256"},
                                {"125%", "320"}, {"150%", "384"}, {"175%", "448"}, {"200%", "512"}};
    for (const auto &v : volumes)
        QTest::addRow("volume %s", v[0]) << QStringList{QStringLiteral("vol = %1").arg(v[0])}
                                         << QStringLiteral(" -vol %1").arg(v[1]);
    QTest::newRow("volume not in table") << QStringList{"vol = 110%"} << "";
    // Two passes on their own leave a single blank.
    QTest::newRow("two passes") << QStringList{"2-pass = true"} << " ";
    // Each row holds a quality and the expected -aq value for mp3, Vorbis and libfaac. mp3 passes
    // the number through, while the others map it, e.g. quality 4 gives 0.5 for Vorbis and 200 for
    // libfaac.
    const char *vbr[][4] = {{"0", "0", "0.1", "10"},  {"4", "4", "0.5", "200"}, {"9", "9", "0.99", "500"}};
    for (const auto &row : vbr) {
        QTest::addRow("mp3 VBR %s", row[0]) << QStringList{"acodec = mp3", "cbrorvbr = vbr",
                                                           QStringLiteral("vbrquality = %1").arg(row[0])}
                                            << QStringLiteral(" -flags 2  -aq %1").arg(row[1]);
        // Codec and mode words are matched regardless of case, as "Vorbis" and "VBR" show.
        QTest::addRow("vorbis VBR %s", row[0]) << QStringList{"acodec = Vorbis", "cbrorvbr = VBR",
                                                              QStringLiteral("vbrquality = %1").arg(row[0])}
                                               << QStringLiteral(" -flags 2  -aq %1").arg(row[2]);
        QTest::addRow("libfaac VBR %s", row[0]) << QStringList{"acodec = libfaac", "cbrorvbr = VBR",
                                                               QStringLiteral("vbrquality = %1").arg(row[0])}
                                                << QStringLiteral(" -flags 2  -aq %1").arg(row[3]);
    }
    // Quality 10 has no row, so -aq is written without a value.
    QTest::newRow("VBR without a quality row") << QStringList{"acodec = mp3", "cbrorvbr = VBR", "vbrquality = 10"}
                                               << " -flags 2  -aq ";
    QTest::newRow("CBR") << QStringList{"acodec = mp3", "cbrorvbr = CBR", "vbrquality = 4"} << "";
    QTest::newRow("aac VBR has no table") << QStringList{"acodec = aac", "cbrorvbr = VBR", "vbrquality = 4"} << "";
    // Lossless WMA adds a fixed 128k bitrate.
    QTest::newRow("lossless wma") << QStringList{"acodec = wmalsl"} << " -ab  128k ";
    // The volume option comes before the VBR options.
    QTest::newRow("volume then VBR") << QStringList{"vol = 50%", "acodec = mp3", "cbrorvbr = VBR", "vbrquality = 2"}
                                     << " -vol 128 -flags 2  -aq 2";
}

void TestCommandLine::audioPart()
{
    QFETCH(QStringList, items);
    QFETCH(QString, expected);
    PresetProfile p = preset({"type = 2", "format = mp3", "ext = mp3"}, items);
    xcCommandLine builder(L"", p, p.GetTrakonString(true), L"/out", L"a.mp3");
    QCOMPARE(q(builder.audioPart()), expected);
}

void TestCommandLine::formatPart_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("expected"); // the part between the preset string and -threads

    // A format equal to the extension, in any letter case, is not named, but vob is named even
    // then.
    QTest::newRow("format equals extension") << QStringList{"type = 1", "format = mp4", "ext = MP4"} << QStringList{}
                                             << "";
    QTest::newRow("vob always named") << QStringList{"type = 1", "format = vob", "ext = vob"} << QStringList{}
                                      << " -f vob";
    // qt is written as mov, while asf stays asf for a wmv extension.
    QTest::newRow("qt written as mov") << QStringList{"type = 1", "format = qt", "ext = mov"} << QStringList{}
                                       << " -f mov";
    QTest::newRow("asf for wmv") << QStringList{"type = 1", "format = asf", "ext = wmv"} << QStringList{}
                                 << " -f asf";
    QTest::newRow("xwmv picture format") << QStringList{"type = 1", "format = xwmv", "ext = wmv"} << QStringList{}
                                         << " -pix_fmt yuv420p -f xwmv";
    // The short name is trimmed and matched without regard to case before it picks the tag.
    QTest::newRow("DivX tag") << QStringList{"type = 1", "format = avi", "ext = avi", "sname =  divx "}
                              << QStringList{} << " -vtag DX50";
    QTest::newRow("DPG3 tag") << QStringList{"type = 1", "format = dpg", "ext = dpg", "sname = DPG3"}
                              << QStringList{} << " -dpg_type 3";
    QTest::newRow("web page tag") << QStringList{"type = 1", "format = flv", "ext = flv", "sname = SWF+HTML"}
                                  << QStringList{} << " -web_flash";
    QTest::newRow("frame rate") << QStringList{"type = 1", "format = mp4", "ext = mp4"} << QStringList{"r = 29.97"}
                                << " -r 29.97";
    // After a tag, r = 25 is written as 25.00, whereas 29.97 alone appears as given.
    QTest::newRow("tag then frame rate") << QStringList{"type = 1", "format = avi", "ext = avi", "sname = DivX"}
                                         << QStringList{"r = 25"} << " -vtag DX50 -r 25.00";
    QTest::newRow("no frame rate") << QStringList{"type = 1", "format = mp4", "ext = mp4"} << QStringList{"r = 0"}
                                   << "";
    // Picture presets replace the rate with one picture per pi seconds and a -bt of 200K per
    // second of interval: 5 × 200 = 1000.00K. The DivX name adds no tag here.
    QTest::newRow("pictures") << QStringList{"type = 3", "format = image2", "ext = jpg", "sname = DivX"}
                              << QStringList{"pi = 5", "r = 25"} << " -r 1.0/5.0000 -bt 1000.00K";
    // pi = 0 is raised to 0.01, which gives 0.01 × 200 = 2.00K.
    QTest::newRow("picture interval floor") << QStringList{"type = 3", "format = image2", "ext = jpg"}
                                            << QStringList{"pi = 0"} << " -r 1.0/0.0100 -bt 2.00K";
}

void TestCommandLine::formatPart()
{
    QFETCH(QStringList, header);
    QFETCH(QStringList, items);
    QFETCH(QString, expected);
    PresetProfile p = preset(header, items);
    xcCommandLine builder(L"", p, L"-vcodec x", L"/out", L"a.b");
    // Picture presets (type 3) get one thread; all others get the processor count.
    const int threads = p.GetType() == 3 ? 1 : xcCommandLine::processorCount();
    QCOMPARE(q(builder.formatPart(false, L"/out/a.b")),
             " -vcodec x" + expected + QStringLiteral(" -threads %1").arg(threads) + "  -y \"/out/a.b\"");
    // With true, no -threads is written; trialOrder checks that trial runs lack -threads in the
    // same way.
    QCOMPARE(q(builder.formatPart(true, L"/t/a.b")), " -vcodec x" + expected + "  -y \"/t/a.b\"");
}

void TestCommandLine::pictureSequencePaths()
{
    const QString folder = m_dir.filePath("pictures") + "/";
    QDir().mkpath(folder);
    PresetProfile timed = preset({"type = 3", "format = image2", "ext = jpg", "duration = 60"},
                                 {"pi = 5", "pcodec = JPEG"});
    xcCommandLine builder(L"", timed, L"", w(folder), L"name.jpg");
    xcClip clip = clipOf("/in/a.flv", 320, 240, 0);
    bool own = false;
    // A 60-second duration at one picture per 5 seconds is 12 pictures, hence two digits.
    QCOMPARE(q(builder.outputPathIn(clip, w(folder), &own)), folder + "name_%02d.jpg");
    QVERIFY(own);

    // The first picture's name is taken: the next free variant is used.
    QFile(folder + "name_01.jpg").open(QIODevice::WriteOnly);
    // Because the sequence's first file name is taken, the next call chooses name(1), then
    // name(2).
    QCOMPARE(q(builder.outputPathIn(clip, w(folder))), folder + "name(1)_%02d.jpg");
    QFile(folder + "name(1)_01.jpg").open(QIODevice::WriteOnly);
    QCOMPARE(q(builder.outputPathIn(clip, w(folder))), folder + "name(2)_%02d.jpg");

    // An open end and no preset length: no digits.
    PresetProfile open = preset({"type = 3", "format = image2", "ext = png"}, {"pi = 5", "pcodec = PNG"});
    xcCommandLine openBuilder(L"", open, L"", w(folder), L"shot.png");
    // %00d means no padding: sequenceFileName turns 7 into shot_7, while %03d gives 007.
    QCOMPARE(q(openBuilder.outputPathIn(clip, w(folder))), folder + "shot_%00d.png");
    QCOMPARE(q(xcCommandLine::sequenceFileName(w(folder + "shot_%00d.png"), 7)), folder + "shot_7.png");
    QCOMPARE(q(xcCommandLine::sequenceFileName(w(folder + "n_%03d.png"), 7)), folder + "n_007.png");

    // A clip with an end: its length counts; a GIF is one file.
    xcClip timedClip = clipOf("/in/a.flv", 320, 240, 0);
    // With no preset duration, the clip's end supplies the length, which here yields three digits.
    timedClip.end = 1000 * 1000000LL;
    QCOMPARE(q(openBuilder.outputPathIn(timedClip, w(folder))), folder + "shot_%03d.png");
    PresetProfile gif = preset({"type = 3", "format = gif", "ext = gif"}, {"pi = 1", "pcodec = gif"});
    xcCommandLine gifBuilder(L"", gif, L"", w(folder), L"anim.gif");
    // A GIF is a single file, so its name gets no number pattern.
    QCOMPARE(q(gifBuilder.outputPathIn(clip, w(folder))), folder + "anim.gif");
}

void TestCommandLine::trialOrder_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("trials"); // the opening part of each trial, in order
    QTest::addColumn<QString>("openType");

    // The log records "$*", so the shell has already stripped the quotes around paths. mp4 is
    // tried plainly, then with -f qt, and when both fail the source is set to open through DS.
    QTest::newRow("mp4 fails every way") << "/in/a.mp4" << 1
                                         << QStringList{"-i /in/a.mp4", "-f qt -i /in/a.mp4"} << "DS";
    // The extension matches regardless of case; the first trial succeeds, so openType stays empty.
    QTest::newRow("MOV opens at once") << "/in/a.MOV" << 0 << QStringList{"-i /in/a.MOV"} << "";
    QTest::newRow("flv fails") << "/in/a.flv" << 1 << QStringList{"-i /in/a.flv"} << "DS";
    // rm is tried only through the DS prefix; the C++ literal "\\\\" is two backslashes in the
    // log.
    QTest::newRow("rm through the system") << "/in/a.rm" << 0 << QStringList{"-i DS:\\\\/in/a.rm"} << "DS";
    // When that single DS trial fails, openType is left empty.
    QTest::newRow("rmvb fails") << "/in/a.rmvb" << 1 << QStringList{"-i DS:\\\\/in/a.rmvb"} << "";
    // swf sources, and sources that already start with DS:, run no trial.
    QTest::newRow("swf is never tried") << "/in/a.swf" << 0 << QStringList{} << "";
    QTest::newRow("DS address kept") << "DS:/dev/x" << 0 << QStringList{} << "";
}

void TestCommandLine::trialOrder()
{
    QFETCH(QString, source);
    QFETCH(int, exitCode);
    QFETCH(QStringList, trials);
    QFETCH(QString, openType);

    // Each row gets its own script folder named after its data tag, so call logs from different
    // rows never mix.
    const QString converter = m_dir.filePath(QStringLiteral("conv-%1").arg(QTest::currentDataTag()));
    QVERIFY(writeConverterScript(converter, "printf '%s\\n' \"$*\" >> \"$LOG\"\nexit " + QByteArray::number(exitCode)));
    PresetProfile p = preset({"type = 1", "zoom = 0", "format = avi", "ext = avi"}, {"s = 320x240"});
    const QString out = m_dir.filePath("trial-out");
    xcCommandLine builder(w(converter), p, p.GetTrakonString(true), w(out), L"t.avi");
    xcClip clip = clipOf(source, 320, 240, 1.3333);
    const QString line = q(builder.build(clip));
    QCOMPARE(q(clip.openType), openType);

    const QStringList calls = converterCalls(converter);
    QCOMPARE(calls.size(), trials.size());
    for (int i = 0; i < trials.size(); ++i) {
        // Every trial carries the picture options, writes into vc_test under the output folder and
        // has no -threads.
        QVERIFY2(calls.at(i).startsWith("-@ " + trials.at(i) + " -s 320x240 -aspect 1.3333"), qPrintable(calls.at(i)));
        QVERIFY2(calls.at(i).endsWith("-y " + out + "/vc_test/t.avi"), qPrintable(calls.at(i)));
        QVERIFY(!calls.at(i).contains("-threads"));
    }
    // The normal run opens the source the chosen way.
    if (openType == "DS")
        QVERIFY2(line.contains(" -i \"DS:\\\\" + source + "\""), qPrintable(line));
    else if (openType == "qt")
        QVERIFY2(line.contains(" -f qt -i \"" + source + "\""), qPrintable(line));
    else
        QVERIFY2(line.contains(" -i \"" + source + "\""), qPrintable(line));
    QVERIFY(!QFileInfo::exists(out + "/vc_test"));
}

void TestCommandLine::hangingTrialCounts()
{
    // A trial that is still busy after its time is ended and counts as opened.
    const QString converter = m_dir.filePath("conv-hang");
    // exec sleep 30 outlasts the trial's time limit, so the builder must end it. Because that
    // first trial counts as opened, the mp4 source gets no -f qt trial.
    QVERIFY(writeConverterScript(converter, "printf '%s\\n' \"$*\" >> \"$LOG\"\nexec sleep 30"));
    PresetProfile p = preset({"type = 2", "format = mp3", "ext = mp3"}, {"acodec = mp3"});
    xcCommandLine builder(w(converter), p, p.GetTrakonString(true), w(m_dir.filePath("hang-out")), L"a.mp3");
    xcClip clip = clipOf("/in/a.mp4", 0, 0, 0);
    builder.build(clip);
    QCOMPARE(q(clip.openType), QString());
    QCOMPARE(converterCalls(converter).size(), 1);

    // A job stopped before the trials runs none and opens the source plainly.
    xcCommandLine stopped(w(converter), p, p.GetTrakonString(true), w(m_dir.filePath("hang-out")), L"a.mp3");
    // The stop query always answers true, so build skips trials, and the shared log still holds a
    // single line.
    stopped.setStopQuery([] { return true; });
    xcClip other = clipOf("/in/b.mp4", 0, 0, 0);
    stopped.build(other);
    QCOMPARE(q(other.openType), QString());
    QCOMPARE(converterCalls(converter).size(), 1);
}

void TestCommandLine::trialsLeaveUsersFolderAlone()
{
    // The output folder already holds a "vc_test" of the user's.
    const QString converter = m_dir.filePath("conv-own");
    QVERIFY(writeConverterScript(converter, "printf '%s\\n' \"$*\" >> \"$LOG\"\nexit 0"));
    const QString out = m_dir.filePath("own-out");
    // A vc_test folder of the user's, with a subfolder and a file in it, exists before the build.
    QVERIFY(QDir().mkpath(out + "/vc_test/inner"));
    QFile mine(out + "/vc_test/t.avi");
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own file");
    mine.close();

    PresetProfile p = preset({"type = 1", "zoom = 0", "format = avi", "ext = avi"}, {"s = 320x240"});
    xcCommandLine builder(w(converter), p, p.GetTrakonString(true), w(out), L"t.avi");
    xcClip clip = clipOf("/in/a.flv", 320, 240, 1.3333);
    builder.build(clip);
    const QStringList calls = converterCalls(converter);
    QCOMPARE(calls.size(), 1);
    // The trial writes into vc_test-1, the first free variant of the name.
    QVERIFY2(calls.first().endsWith("-y " + out + "/vc_test-1/t.avi"), qPrintable(calls.first()));
    // The trials' own folder is gone; the user's keeps everything.
    QVERIFY(!QFileInfo::exists(out + "/vc_test-1"));
    QVERIFY(QFileInfo(out + "/vc_test/inner").isDir());
    QVERIFY(mine.open(QIODevice::ReadOnly));
    QCOMPARE(mine.readAll(), QByteArray("the user's own file"));
}

void TestCommandLine::knownOpenTypeRunsNoTrial()
{
    const QString converter = m_dir.filePath("conv-known");
    QVERIFY(writeConverterScript(converter, "printf '%s\\n' \"$*\" >> \"$LOG\"\nexit 0"));
    PresetProfile p = preset({"type = 1", "zoom = 0", "format = mp4", "ext = mp4"}, {"s = 320x240"});
    xcCommandLine builder(w(converter), p, p.GetTrakonString(true), w(m_dir.filePath("known-out")), L"k.mp4");
    xcClip clip = clipOf("/in/a.mov", 320, 240, 1.3333);
    // With openTypeKnown set, build uses the given openType and runs no trial.
    clip.openType = L"qt";
    clip.openTypeKnown = true;
    const QString line = q(builder.build(clip));
    QVERIFY2(line.contains(" -f qt -i \"/in/a.mov\""), qPrintable(line));
    QVERIFY(converterCalls(converter).isEmpty());
}

void TestCommandLine::frameRateCap_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<double>("sourceRate");
    QTest::addColumn<QString>("option");

    const QStringList level30 = {"vcodec = h264", "level = 30", "s = 640x480"};
    // Level 30, like "3.0", means 3.0. Each expected rate is the source rate over a whole number:
    // 59.94 / 2, 120 / 4, 50 / 2. A rate of 30 needs no change.
    QTest::newRow("59.94 at level 3.0 halves") << level30 << 59.94 << " -r 29.970";
    QTest::newRow("120 at level 3.0 quarters") << level30 << 120.0 << " -r 30.000";
    QTest::newRow("30 at level 3.0 stays") << level30 << 30.0 << "";
    QTest::newRow("unknown source rate") << level30 << 0.0 << "";
    QTest::newRow("written as 3.0") << QStringList{"vcodec = h264", "level = 3.0", "s = 640x480"} << 50.0
                                    << " -r 25.000";
    // The level is weighed against the preset's size item, not the clip's 1280x720.
    QTest::newRow("level 1.3 at 320x240") << QStringList{"vcodec = h264", "level = 13", "s = 320x240"} << 60.0
                                          << " -r 30.000";
    // A rate set in the preset, no level, or a codec other than h264 each turn the cap off.
    QTest::newRow("preset sets the rate") << (QStringList(level30) << "r = 25") << 59.94 << "";
    QTest::newRow("no level") << QStringList{"vcodec = h264", "s = 640x480"} << 59.94 << "";
    QTest::newRow("not h264") << QStringList{"vcodec = mpeg4", "level = 30", "s = 640x480"} << 59.94 << "";
}

void TestCommandLine::frameRateCap()
{
    QFETCH(QStringList, items);
    QFETCH(double, sourceRate);
    QFETCH(QString, option);
    PresetProfile p = preset({"type = 1", "zoom = 0", "format = mp4", "ext = mp4"}, items);
    xcClip clip = clipOf("/in/a.mp4", 1280, 720, 1.7778);
    clip.frameRate = sourceRate;
    QCOMPARE(q(xcCommandLine::frameRateCap(p, clip)), option);
}

void TestCommandLine::refusesQuotes()
{
    const QString converter = m_dir.filePath("conv-quote");
    QVERIFY(writeConverterScript(converter, "printf '%s\\n' \"$*\" >> \"$LOG\"\nexit 0"));
    PresetProfile p = preset({"type = 1", "zoom = 0", "format = mp4", "ext = mp4"}, {"s = 320x240"});
    xcCommandLine builder(w(converter), p, p.GetTrakonString(true), w(m_dir.filePath("q")), L"out.mp4");
    // A double quote in the source path makes build return an empty string before any trial runs.
    xcClip clip = clipOf("/in/say \"hi\".avi", 320, 240, 1.3333);
    QCOMPARE(q(builder.build(clip)), QString());
    QVERIFY(converterCalls(converter).isEmpty()); // not even a trial

    // A quote in the output folder is refused too, and so is one in a thumbnail source.
    xcCommandLine badOutput(w(converter), p, p.GetTrakonString(true), w(m_dir.filePath("q\"x")), L"out.mp4");
    xcClip plain = clipOf("/in/plain.avi", 320, 240, 1.3333);
    QCOMPARE(q(badOutput.build(plain)), QString());
    QCOMPARE(q(xcCommandLine::thumbnailCommand(L"/bin/trakon", L"/in/\"a\".mp4", 3, L"/out/a.mp4")), QString());

    // The job turns the refusal into its "no command line" state.
    xcVideoConvertTask::setConverterFolder(w(converter));
    xcVideoConvertTask job;
    job.setPreset(p);
    job.addClip(clip);
    job.setOutputFolder(w(m_dir.filePath("q")));
    job.setOutputName(L"out.mp4");
    job.start();
    // QTRY keeps the event loop running and polls for up to 10 seconds until the job reaches
    // STATE_FAILED_NO_COMMAND.
    QTRY_COMPARE_WITH_TIMEOUT(job.state(), int(xcVideoConvertTask::STATE_FAILED_NO_COMMAND), 10000);
}

void TestCommandLine::blankInConverterFolder()
{
    const QString converter = m_dir.filePath("my converter");
    QVERIFY(writeConverterScript(converter, "printf '%s\\n' \"$*\" >> \"$LOG\"\nexit 0"));
    PresetProfile p = preset({"type = 2", "format = wav", "ext = wav"}, {"acodec = pcm_s16le"});
    xcCommandLine builder(w(converter), p, p.GetTrakonString(true), w(m_dir.filePath("b")), L"a.wav");
    // Because the folder name contains a blank, exe() returns the path wrapped in double quotes.
    QCOMPARE(q(builder.exe()), "\"" + converter + "/trakon\"");
    xcClip clip = clipOf("/in/a.avi", 0, 0, 0);
    builder.build(clip);
    // The trial ran the program in that folder.
    QCOMPARE(converterCalls(converter).size(), 1);
}

void TestCommandLine::thumbnailCommand()
{
    // Expected: seek to 3.00, five mjpeg frames at 160x120 without audio, written beside the
    // output with the extension replaced by THM.
    QCOMPARE(q(xcCommandLine::thumbnailCommand(L"/app/trakon", L"/in/a b.flv", 3.0, L"/out/77.mp4")),
             QStringLiteral("/app/trakon -@ -y -i \"/in/a b.flv\" -ss 3.00  -f image2 -vcodec mjpeg  -vframes 5 "
                            "-s 160x120 -an  \"/out/77.THM\""));
    // An empty converter path yields no thumbnail command.
    QCOMPARE(q(xcCommandLine::thumbnailCommand(L"", L"/in/a.flv", 3.0, L"/out/77.mp4")), QString());
}

void TestCommandLine::stringHelpers()
{
    // A trailing slash is added once, and an empty folder stays empty.
    QCOMPARE(q(xcTString::normaliseFolder(L"/tmp/out")), QStringLiteral("/tmp/out/"));
    QCOMPARE(q(xcTString::normaliseFolder(L"/tmp/out/")), QStringLiteral("/tmp/out/"));
    QCOMPARE(q(xcTString::normaliseFolder(L"")), QString());
    // Only the part after the last dot counts as the extension.
    QCOMPARE(q(xcTString::extensionOf(L"/a/b.tar.gz")), QStringLiteral("gz"));
    QCOMPARE(q(xcTString::extensionOf(L"/a/b")), QString());
    QCOMPARE(q(xcTString::withoutExtension(L"/a/b.tar.gz")), QStringLiteral("/a/b.tar"));
    QCOMPARE(q(xcTString::withoutExtension(L"/a/b")), QStringLiteral("/a/b"));
    QCOMPARE(q(xcTString(L"  a b  ").trimmed()), QStringLiteral("a b"));
    // trimmed removes spaces only, so a leading tab stays.
    QCOMPARE(q(xcTString(L"\ta ").trimmed()), QStringLiteral("\ta"));
    QCOMPARE(q(xcTString(L"aXbXX").replaceAll(L"X", L"--")), QStringLiteral("a--b----"));
    // A trailing separator gives a trailing empty field, and an empty string splits into one empty
    // field.
    QCOMPARE(xcTString(L"a,b,").split(L",").size(), size_t(3));
    QCOMPARE(xcTString(L"").split(L",").size(), size_t(1));
    QVERIFY(xcTString(L"MP4").equalsNoCase(L"mp4"));
    // Case folding covers ASCII letters only, so Ä and ä differ.
    QVERIFY(!xcTString(L"M\u00C4").equalsNoCase(L"m\u00E4")); // ASCII folding only
    QCOMPARE(q(xcTString::format("%.2f|%.4f", 12.345, 1.0 / 3)), QStringLiteral("12.35|0.3333"));
    QCOMPARE(xcTString::toDouble(std::string("12.5kB")), 12.5);
    QCOMPARE(q(xcTString::fromUtf8("Gr\xC3\xBC\xC3\x9F")), QStringLiteral("Gr\u00FC\u00DF"));
    QCOMPARE(xcTString(L"\u00FC").toUtf8(), std::string("\xC3\xBC"));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
