/*
 * Checks how TrakonOptions::parse reads a trakon-style argument list and how TrakonPlan::build
 * turns the parsed options into ffmpeg arguments and warnings. Each data row is split on spaces
 * and must first be parsed, then built. The joined ffmpeg arguments are searched for fragments
 * that must and must not appear, and the warnings are matched by count and by prefix. Refused
 * lines are checked at parse time. One case shows that build can still refuse options that parse
 * accepted. A last case shows which side of -i the time and container options land on.
 */
#include "trakonoptions.h"
#include "trakonplan.h"

#include <QtTest>

// How trakon's command line becomes the ffmpeg program's.
class TestTrakonPlan : public QObject
{
    Q_OBJECT

private slots:
    // Columns: the trakon line, fragments that must appear in the joined ffmpeg arguments,
    // fragments that must not, and the expected warning prefixes in order.
    void mapsOptions_data();
    void mapsOptions();
    void refusesCommandLines_data();
    void refusesCommandLines();
    void inputAndOutputSides();
};

void TestTrakonPlan::mapsOptions_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("contains"); // pieces of the joined ffmpeg arguments
    QTest::addColumn<QStringList>("lacks");
    QTest::addColumn<QStringList>("warnings");  // beginnings of warnings

    // Cropping 80 from each side gives crop=iw-160:ih-0:80:0, so the width loses 80+80 and the x
    // offset is 80, followed by the scale. -y is kept and no pad filter appears.
    QTest::newRow("crop and size") << "-i in.avi -cropleft 80 -cropright 80 -s 320x240 -aspect 1.3333 -y o.mp4"
                                   << QStringList{"-vf crop=iw-160:ih-0:80:0,scale=320:240", "-aspect 1.3333"}
                                   << QStringList{"pad="} << QStringList{};
    // 30 pixels of padding above and below turn the 320x180 scale into a 320x240 frame, shown as
    // 180+60 with a y offset of 30. A line without -y gets -n, so an existing output is never
    // overwritten.
    QTest::newRow("letterbox") << "-i in.avi -s 320x180 -aspect 1.3333 -padtop 30 -padbottom 30 o.mp4"
                               << QStringList{"-vf scale=320:180,pad=320+0:180+60:0:30:black", "-n"}
                               << QStringList{"-y"} << QStringList{};
    // The second -s asks for 320x240, which already equals the padded frame (180+30+30), so no
    // further scale is added.
    QTest::newRow("size after pads, same frame")
        << "-i in.avi -s 320x180 -padtop 30 -padbottom 30 -s 320x240 o.mp4"
        << QStringList{"-vf scale=320:180,pad=320+0:180+60:0:30:black o.mp4"} << QStringList{"scale=320:240"}
        << QStringList{};
    // Here 640x480 differs from the padded 320x240, so a scale to 640x480 follows the pad in the
    // same filter chain.
    QTest::newRow("size after pads, other frame")
        << "-i in.avi -s 320x180 -padtop 30 -padbottom 30 -s 640x480 o.mp4"
        << QStringList{"pad=320+0:180+60:0:30:black,scale=640:480"} << QStringList{} << QStringList{};
    // Trakon codec names are mapped to ffmpeg encoders (h264 to libx264 with yuv420p added,
    // libfaac to aac), and -ab becomes -b:a.
    QTest::newRow("h264 and aac") << "-i in.avi -vcodec h264 -vprofile baseline -level 13 -acodec libfaac -ab 128k o.mp4"
                                  << QStringList{"-c:v libx264", "-pix_fmt yuv420p", "-profile:v baseline",
                                                 "-level 13", "-c:a aac", "-b:a 128k"}
                                  << QStringList{} << QStringList{};
    // A pixel format given on the line replaces the yuv420p that would otherwise be added.
    QTest::newRow("own pixel format wins") << "-i in.avi -vcodec mpeg4 -pix_fmt yuv422p o.avi"
                                           << QStringList{"-pix_fmt yuv422p"} << QStringList{"yuv420p"}
                                           << QStringList{};
    QTest::newRow("codecs and tags") << "-i in.avi -vcodec xvid -vtag DX50 -acodec mp3 -atag 0x55 -ar 22050 -ac 1 o.avi"
                                     << QStringList{"-c:v libxvid", "-tag:v DX50", "-c:a libmp3lame", "-tag:a 0x55",
                                                    "-ar 22050", "-ac 1"}
                                     << QStringList{} << QStringList{};
    // -bt 400.00K is written as 400000, that is 400 times 1000. -qscale becomes -q:v and -b
    // becomes -b:v.
    QTest::newRow("rates") << "-i in.avi -b 768k -maxrate 1500k -bufsize 2000k -g 15 -qscale 3 -bt 400.00K -threads 2 o.avi"
                           << QStringList{"-b:v 768k", "-maxrate 1500k", "-bufsize 2000k", "-g 15", "-q:v 3",
                                          "-bt 400000", "-threads 2"}
                           << QStringList{} << QStringList{};
    // -vol 512 is twice 256, so the filter is volume=2.0000. -vol 256 means no change and gives no
    // -af at all.
    QTest::newRow("volume") << "-i in.avi -vol 512 o.mp3" << QStringList{"-af volume=2.0000"} << QStringList{}
                            << QStringList{};
    QTest::newRow("volume unchanged") << "-i in.avi -vol 256 o.mp3" << QStringList{} << QStringList{"-af"}
                                      << QStringList{};
    // With -flags 2, -aq becomes -q:a according to the codec. mp3 4 stays 4, vorbis 0.5 becomes 5,
    // libfaac 250 becomes 1.00, and ac3 gets only a warning.
    QTest::newRow("mp3 quality") << "-i in.avi -acodec mp3 -flags 2 -aq 4 o.mp3" << QStringList{"-q:a 4"}
                                 << QStringList{} << QStringList{};
    QTest::newRow("vorbis quality") << "-i in.avi -acodec vorbis -flags 2 -aq 0.5 o.ogg" << QStringList{"-q:a 5"}
                                    << QStringList{} << QStringList{};
    QTest::newRow("aac quality") << "-i in.avi -acodec libfaac -flags 2 -aq 250 o.mp4" << QStringList{"-q:a 1.00"}
                                 << QStringList{} << QStringList{};
    QTest::newRow("quality without meaning") << "-i in.avi -acodec ac3 -flags 2 -aq 4 o.ac3" << QStringList{}
                                             << QStringList{"-q:a"} << QStringList{"-aq 4 has no meaning"};
    // -target dvd is written after -i and picks pal-dvd here, with -r 25 kept. In the next row a
    // 720x480 size picks ntsc-dvd.
    QTest::newRow("PAL DVD") << "-target dvd -i in.avi -r 25 -f vob o.mpg"
                             << QStringList{"-i in.avi -target pal-dvd", "-r 25", "-f vob o.mpg"} << QStringList{}
                             << QStringList{};
    QTest::newRow("NTSC by size") << "-target dvd -i in.avi -s 720x480 o.mpg" << QStringList{"-target ntsc-dvd"}
                                  << QStringList{} << QStringList{};
    QTest::newRow("DV") << "-i in.avi -r 29.97 -target dv o.dv" << QStringList{"-target ntsc-dv", "-r 29.97"}
                        << QStringList{} << QStringList{};
    // A single picture output with no number pattern gets -update 1. -vframes becomes -frames:v
    // and -ss is written with three decimals.
    QTest::newRow("one picture file") << "-y -i in.avi -ss 3.00 -f image2 -vcodec mjpeg -vframes 5 -s 160x120 -an o.THM"
                                      << QStringList{"-ss 3.000", "-frames:v 5", "-an", "-f image2 -update 1 o.THM"}
                                      << QStringList{} << QStringList{};
    // -r 1.0/5.0000 becomes an fps=0.2 filter rather than a -r option, and the pattern %00d is
    // written as %d.
    QTest::newRow("numbered pictures") << "-i in.avi -vcodec png -an -r 1.0/5.0000 -bt 1000.00K o_%00d.png"
                                       << QStringList{"-vf fps=0.2:round=down:eof_action=pass", "o_%d.png"}
                                       << QStringList{"-r 1.0", "-update"} << QStringList{};
    // The fps filter comes before the scale in one chain, and the %03d pattern is kept as given.
    QTest::newRow("numbered pictures, wide") << "-i in.avi -vcodec mjpeg -s 320x240 -r 1.0/5.0000 -f image2 o_%03d.jpg"
                                             << QStringList{"fps=0.2:round=down:eof_action=pass,scale=320:240",
                                                            "o_%03d.jpg"}
                                             << QStringList{} << QStringList{};
    // -vn removes every video filter and codec option, even though -s was given.
    QTest::newRow("sound only") << "-i in.avi -vn -s 320x240 -acodec pcm_s16le o.wav" << QStringList{"-vn"}
                                << QStringList{"-vf", "-c:v"} << QStringList{};
    // The DS: prefix is stripped so that the path after it is read directly, and one warning
    // reports this.
    QTest::newRow("system reader") << "-i DS:\\\\/media/a.rm o.avi" << QStringList{"-i /media/a.rm"}
                                   << QStringList{"DS:"} << QStringList{"DirectShow input is not available"};
    // An option that is read but not carried out is dropped and named in a warning that starts
    // with the option and its value.
    QTest::newRow("DPG") << "-i in.avi -dpg_type 3 o.dpg" << QStringList{} << QStringList{"-dpg"}
                         << QStringList{"-dpg_type 3"};
    QTest::newRow("profile for another codec") << "-i in.avi -vcodec mpeg4 -vprofile main o.avi" << QStringList{}
                                               << QStringList{"-profile:v"} << QStringList{"-vprofile main"};
    // DV output with PCM sound gets an aresample filter that keeps the audio in step.
    QTest::newRow("DV sound kept in step") << "-i in.webm -r 25 -target dv -acodec pcm_s16le o.dv"
                                           << QStringList{"-af aresample=async=1000:first_pts=0"} << QStringList{}
                                           << QStringList{};
    // -asilent adds a lavfi anullsrc input at the -ar rate. Video is mapped from the first input
    // and audio from the second, and -shortest ends the output with the video.
    QTest::newRow("silent sound track") << "-i in.avi -vcodec mpeg4 -acodec aac -ar 48000 -asilent -f psp o.mp4"
                                        << QStringList{"-i in.avi -f lavfi -i anullsrc=r=48000:cl=stereo -map 0:v:0 "
                                                       "-map 1:a:0 -shortest"}
                                        << QStringList{} << QStringList{};
    // For a numbered image2 output, a literal % in the folders is doubled while the %03d file
    // pattern stays, because the image2 muxer reads %% as a literal percent.
    QTest::newRow("percent in a picture folder") << "-i in.avi -vcodec png -r 1.0/5.0000 -f image2 /a%b/50%05d/o_%03d.png"
                                                 << QStringList{" /a%%b/50%%05d/o_%03d.png"} << QStringList{}
                                                 << QStringList{};
    // With no pattern in the file name, the output counts as one picture: the folder's %03d is
    // left alone and -update 1 is added.
    QTest::newRow("pattern-like folder, one picture") << "-y -i in.avi -f image2 -vcodec mjpeg -vframes 5 /a%03d/o.THM"
                                                      << QStringList{"-update 1 /a%03d/o.THM"} << QStringList{}
                                                      << QStringList{};
    // An output that is not a picture sequence keeps its % unchanged.
    QTest::newRow("percent in a plain output") << "-i in.avi -vcodec mpeg4 /a%b/o.avi" << QStringList{" /a%b/o.avi"}
                                               << QStringList{"%%"} << QStringList{};
    // These hint options are accepted with no warning and leave no trace except the kept -y.
    QTest::newRow("accepted hints") << "-@ -zoom 2 -nb_ts 1 -web_flash -i in.flv -y o.flv" << QStringList{"-y"}
                                    << QStringList{} << QStringList{};
}

void TestTrakonPlan::mapsOptions()
{
    QFETCH(QString, line);
    QFETCH(QStringList, contains);
    QFETCH(QStringList, lacks);
    QFETCH(QStringList, warnings);

    TrakonOptions options;
    QString error;
    // Splitting on spaces means no row can contain a path with a space. inputAndOutputSides passes
    // a list instead for that reason.
    QVERIFY2(options.parse(line.split(' ', Qt::SkipEmptyParts), &error), qPrintable(error));
    TrakonPlan plan;
    QVERIFY2(plan.build(options, &error), qPrintable(error));
    const QString joined = plan.ffmpegArgs.join(' ');
    // Every plan starts with the same fixed prefix, whatever the options.
    QVERIFY(joined.startsWith("-hide_banner -nostats -progress pipe:1"));
    for (const QString &piece : contains)
        QVERIFY2(joined.contains(piece), qPrintable(piece + " not in " + joined));
    for (const QString &piece : lacks)
        QVERIFY2(!joined.contains(piece), qPrintable(piece + " in " + joined));
    // Warnings must match in number as well as in order, so any extra warning fails the row.
    QCOMPARE(plan.warnings.size(), warnings.size());
    for (int i = 0; i < warnings.size(); ++i)
        QVERIFY2(plan.warnings.at(i).startsWith(warnings.at(i)), qPrintable(plan.warnings.at(i)));
}

void TestTrakonPlan::refusesCommandLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error");
    // Each expected message is a prefix of the error that parse reports.
    QTest::newRow("unknown option") << "-i a.avi -foo 1 o.avi" << "unknown option -foo";
    QTest::newRow("missing value") << "-i a.avi o.avi -s" << "option -s needs a value";
    QTest::newRow("bad size") << "-i a.avi -s 320by240 o.avi" << "invalid value \"320by240\" for -s";
    QTest::newRow("odd crop") << "-i a.avi -cropleft 3 o.avi" << "-cropleft needs an even number";
    QTest::newRow("two outputs") << "-i a.avi o.avi p.avi" << "more than one output file";
    QTest::newRow("no output") << "-i a.avi" << "no output file given";
    QTest::newRow("no input") << "o.avi" << "no input given";
    QTest::newRow("two inputs") << "-i a.avi -i b.avi o.avi" << "only one input";
    QTest::newRow("DVD title sets") << "-ifo -i a.ifo o.avi" << "-ifo: DVD title sets cannot be read";
    QTest::newRow("several titles") << "-nb_ts 2 -i a.avi o.avi" << "-nb_ts 2: only one input title";
    QTest::newRow("unknown codec") << "-i a.avi -vcodec theora o.ogv" << "unknown codec \"theora\"";
    QTest::newRow("unknown format") << "-i a.avi -f matroska o.mkv" << "unknown format \"matroska\"";
    QTest::newRow("flags") << "-i a.avi -flags 3 o.avi" << "-flags accepts only 2";
    QTest::newRow("target") << "-target hdtv -i a.avi o.avi" << "unknown target \"hdtv\"";
    QTest::newRow("bad rate") << "-i a.avi -b fast o.avi" << "invalid value \"fast\" for -b";
    // A zero frame rate is refused as a value, just like a non-numeric bitrate in the previous
    // row.
    QTest::newRow("frame rate") << "-i a.avi -r 0 o.avi" << "invalid value \"0\" for -r";
}

void TestTrakonPlan::refusesCommandLines()
{
    QFETCH(QString, line);
    QFETCH(QString, error);
    TrakonOptions options;
    QString message;
    // These lines must fail at parse time, before any plan is built.
    QVERIFY(!options.parse(line.split(' ', Qt::SkipEmptyParts), &message));
    QVERIFY2(message.startsWith(error), qPrintable(message));

    // Options that can be read but not carried out are refused by the plan.
    TrakonOptions copy;
    // This part is the same for every row. A copied video stream with a new size parses cleanly,
    // but build must refuse it.
    QVERIFY(copy.parse({"-i", "a.avi", "-vcodec", "copy", "-s", "320x240", "o.avi"}, &message));
    TrakonPlan plan;
    QVERIFY(!plan.build(copy, &message));
    QVERIFY(message.contains("copied picture"));
}

void TestTrakonPlan::inputAndOutputSides()
{
    // Time and container options describe the input before -i, the output after it.
    TrakonOptions options;
    QString error;
    // "a b.mp4" is one list element, so the space stays in the input name. Options before -i set
    // the input seek, and those after it set the output seek.
    QVERIFY(options.parse({"-ss", "1.50", "-t", "10.00", "-f", "qt", "-i", "a b.mp4", "-ss", "2", "-t", "3",
                           "-f", "qt", "out.mov"},
                          &error));
    QCOMPARE(options.inputSeek, 1.5);
    QCOMPARE(options.outputSeek, 2.0);
    QCOMPARE(options.input, QStringLiteral("a b.mp4"));
    TrakonPlan plan;
    QVERIFY(plan.build(options, &error));
    const QString joined = plan.ffmpegArgs.join(' ');
    // Both qt values are written as mov, and the times are written with three decimals, on each
    // side of -i.
    QVERIFY2(joined.contains("-ss 1.500 -t 10.000 -f mov -i a b.mp4"), qPrintable(joined));
    QVERIFY2(joined.endsWith("-ss 2.000 -t 3.000 -f mov out.mov"), qPrintable(joined));
}

// Builds a main that runs the tests without a GUI. The moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestTrakonPlan)
#include "tst_trakonplan.moc"
