// PresetProfile: loading, unknown and malformed presets, items and the
// converter arguments built from them, copies, the size estimate and the
// H.263 size rule.
#include "presetprofile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/types.h>

#include <limits>

namespace {

// PresetProfile takes and returns std::wstring. These two helpers convert in each direction, so
// QCOMPARE can print QStrings.
std::wstring w(const QString &s)
{
    return s.toStdWString();
}

QString q(const std::wstring &s)
{
    return QString::fromStdWString(s);
}

// A name with accents, a symbol, a stray byte and a cut sequence; a NUL inside an item.
const char kNonAscii[] = "[preset]\nname = Vid\xC3\xA9o \xE2\x9C\x93 \xFF\xC3(\n[items]\nvcodec = h\x00" "264\n";

// Expected readings: ext ".mov" comes back as "mov", start 1.5 as 1500000 and duration 90 as
// 90000000 (microseconds). vol and custom stay items but never reach the arguments.
const char *const kSample =
        "# sample\n"
        "[preset]\n"
        "name = Sample Video (H.264, 640x480)\n"
        "sname = Sample\n"
        "order = 5\n"
        "type = 1\n"
        "format = qt\n"
        "ext = .mov\n"
        "zoom = 2\n"
        "aspectratio = 16:9\n"
        "start = 1.5\n"
        "duration = 90\n"
        "\n"
        "[items]\n"
        "vcodec = h264\n"
        "b = 800k\n"
        "s = 640x480\n"
        "r = 25\n"
        "acodec = aac\n"
        "ab = 200k\n"
        "vol = 150%\n"
        "custom = a=b\n";

// Truncate matters because bad.preset and estimate.preset are rewritten per row; a shorter row
// must not leave the previous row's tail behind.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Ignores Load's result; callers judge the outcome through the getters.
PresetProfile loadFrom(const QString &folder, const QString &id)
{
    PresetProfile preset;
    preset.SetID(w(id));
    preset.Load(w(folder));
    return preset;
}

// Every getter of an empty preset answers empty, 0 or false.
bool isBlank(const PresetProfile &p)
{
    int width = 0;
    int height = 0;
    return p.IsEmpty() && p.GetName().empty() && p.GetSName().empty() && p.GetExtName().empty()
            && p.GetFormat().empty() && p.GetType() == 0 && p.GetZoom() == 0 && !p.GetSize(width, height)
            && p.GetAspectratio() == 0.0 && p.GetStartTime() == 0 && p.GetDuration() == 0
            && p.GetItemCount() == 0 && !p.GetProfileItem(L"vcodec") && p.GetItemValue(L"vcodec").empty()
            && p.GetTrakonString(true).empty() && p.GetTrakonString(false).empty();
}

} // namespace

// One temporary folder serves every slot. initTestCase writes sample.preset; slots add sub/,
// .sample.preset, bad.preset, estimate.preset and special files beside it.
class TestPresetProfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsEveryKey();
    void unknownOrUnsafeIdIsEmpty_data();
    void unknownOrUnsafeIdIsEmpty();
    void malformedFiles_data();
    void malformedFiles();
    void specialFilesDoNotBlock();
    void itemChangesShowInArguments();
    void unsafeValuesAreNotWritten();
    void copyIsFullAndIndependent();
    void h263Size_data();
    void h263Size();
    void sizeEstimate_data();
    void sizeEstimate();
    void sizeEstimateSaturates();

private:
    QTemporaryDir m_dir;
};

void TestPresetProfile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(writeFile(m_dir.filePath("sample.preset"), kSample));
}

void TestPresetProfile::loadsEveryKey()
{
    PresetProfile p;
    QVERIFY(isBlank(p));
    p.SetID(L"sample");
    QVERIFY(p.Load(w(m_dir.path())));
    QCOMPARE(q(p.GetID()), QStringLiteral("sample"));
    QCOMPARE(q(p.GetName()), QStringLiteral("Sample Video (H.264, 640x480)"));
    QCOMPARE(q(p.GetSName()), QStringLiteral("Sample"));
    QCOMPARE(q(p.GetExtName()), QStringLiteral("mov"));
    QCOMPARE(q(p.GetFormat()), QStringLiteral("qt"));
    QCOMPARE(p.GetType(), int(PresetProfile::PROFILE_TYPE_VIDEO));
    QCOMPARE(p.GetZoom(), 2);
    QCOMPARE(p.GetOrder(), 5);
    QVERIFY(qAbs(p.GetAspectratio() - 16.0 / 9.0) < 1e-9);
    // Seconds are read into microseconds: 1.5 s is 1500000.
    QCOMPARE(p.GetStartTime(), qint64(1500000));
    QCOMPARE(p.GetDuration(), qint64(90000000));
    int width = 0;
    int height = 0;
    QVERIFY(p.GetSize(width, height));
    QCOMPARE(QSize(width, height), QSize(640, 480));
    QCOMPARE(q(p.GetItemValue(L"VCodec")), QStringLiteral("h264")); // names ignore case
    QVERIFY(p.GetProfileItem(L"vol"));
    QCOMPARE(q(p.GetProfileItem(L"vol")->GetValue()), QStringLiteral("150%"));
    QCOMPARE(q(p.GetItemValue(L"custom")), QStringLiteral("a=b"));
    QVERIFY(!p.GetProfileItem(L"an"));

    // Engine hints (vol) and unknown items never become options.
    QCOMPARE(q(p.GetTrakonString(true)), QStringLiteral("-vcodec h264 -b 800k -acodec aac -ab 200k"));
    // The stand-alone form also writes -s, -r and "-f mov". That matches the ext key, not format's
    // "qt". The other form leaves these three out.
    QCOMPARE(q(p.GetTrakonString(false)),
             QStringLiteral("-vcodec h264 -b 800k -s 640x480 -r 25 -acodec aac -ab 200k -f mov"));

    // A path with a trailing separator names the same folder; reloading
    // replaces rather than appends.
    const size_t items = p.GetItemCount();
    QVERIFY(p.Load(w(m_dir.path() + "/")));
    QCOMPARE(p.GetItemCount(), items);
}

// Each row names an ID the loader must refuse or fail to find; folder is relative to the temporary
// folder.
void TestPresetProfile::unknownOrUnsafeIdIsEmpty_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("folder");
    QTest::newRow("unknown") << "nosuchpreset" << "";
    QTest::newRow("empty id") << "" << "";
    QTest::newRow("case differs") << "SAMPLE" << "";
    // From sub, "../sample" reaches an existing sample.preset, so only the ID check can make this
    // load fail.
    QTest::newRow("parent traversal") << "../sample" << "sub";
    // sub/inner.preset really exists (written below), so the refusal rests on the slash in the ID.
    QTest::newRow("sub-folder path") << "sub/inner" << "";
    QTest::newRow("absolute path") << m_dir.filePath("sample") << "";
    // .sample.preset exists too; a leading dot must be refused.
    QTest::newRow("hidden name") << ".sample" << "";
    QTest::newRow("missing folder") << "sample" << "nowhere";
}

// The decoy files are rewritten for every row; mkpath succeeds when sub already exists.
void TestPresetProfile::unknownOrUnsafeIdIsEmpty()
{
    QFETCH(QString, id);
    QFETCH(QString, folder);
    QVERIFY(QDir(m_dir.path()).mkpath("sub"));
    QVERIFY(writeFile(m_dir.filePath("sub/inner.preset"), kSample));
    QVERIFY(writeFile(m_dir.filePath(".sample.preset"), kSample));

    PresetProfile p;
    p.SetItemValue(L"vcodec", L"mpeg4"); // a load starts from scratch
    p.SetID(w(id));
    QVERIFY(!p.Load(w(m_dir.filePath(folder))));
    QVERIFY(isBlank(p));
    // A failed load keeps the ID but nothing else.
    QCOMPARE(q(p.GetID()), id);
    // A blank preset estimates 0 bytes even for a 10 s source.
    QCOMPARE(p.CalcAVOutputFileSize(10000000, 0, 0, 3), qint64(0));
}

// For each content: the type, name and vcodec expected after loading; 0 or "" means nothing was
// read.
void TestPresetProfile::malformedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("vcodec");

    const QByteArray sample(kSample);
    QTest::newRow("empty") << QByteArray() << 0 << "" << "";
    // indexOf + 6 cuts inside "aspectratio". Keys before the cut (name, type) are still read, and
    // [items] is never reached.
    QTest::newRow("truncated in a key") << sample.left(sample.indexOf("aspectratio") + 6) << 1
                                        << "Sample Video (H.264, 640x480)" << "";
    // The cut leaves "vcodec = h2" with no newline; the last line is still read, giving "h2".
    QTest::newRow("truncated in an item") << sample.left(sample.indexOf("vcodec = h2") + 11) << 1
                                          << "Sample Video (H.264, 640x480)" << "h2";
    // A byte-order mark and CR LF line ends must give the same values as the plain sample.
    QByteArray crlf = "\xEF\xBB\xBF" + sample;
    crlf.replace("\n", "\r\n");
    QTest::newRow("CR LF and BOM") << crlf << 1
                                   << "Sample Video (H.264, 640x480)" << "h264";
    // Keys outside any section are ignored, so no type is read.
    QTest::newRow("no sections") << QByteArray("name = X\ntype = 1\nvcodec = h264\n") << 0 << "" << "";
    // Section names ignore case, and a repeated key keeps its later value (type 1, h264).
    QTest::newRow("sections in capitals, repeated keys")
            << QByteArray("[PRESET]\ntype = 2\ntype = 1\n[Items]\nvcodec=mpeg4\nvcodec = h264\n") << 1 << ""
            << "h264";
    // Type is not a number, zoom 9 is outside the 0..3 that malformedFiles checks, start is
    // negative; none is taken.
    QTest::newRow("bad numbers") << QByteArray("[preset]\ntype = video\nzoom = 9\nstart = -5\n") << 0 << "" << "";
    // A key without "=", a value without a key and a name under [other] are all skipped; only type
    // 3 is read.
    QTest::newRow("lines without =")
            << QByteArray("[preset]\nname\n= orphan value\ntype = 3\n[other]\nname = Elsewhere\n") << 3 << "" << "";
    // sizeof - 1 keeps the embedded NUL that a plain C-string constructor would stop at. The
    // expected text has a replacement character for each undecodable byte and for the NUL.
    QTest::newRow("non-ASCII name, invalid UTF-8")
            << QByteArray(kNonAscii, sizeof(kNonAscii) - 1)
            << 0 << QString::fromUtf8("Vid\xC3\xA9o \xE2\x9C\x93 \xEF\xBF\xBD\xEF\xBF\xBD(") << QString::fromUtf8("h\xEF\xBF\xBD" "264");

    // A fixed seed gives the same 8192 bytes every run; each byte comes from the high bits of the
    // state.
    QByteArray garbage;
    quint32 seed = 12345;
    for (int i = 0; i < 8192; ++i) {
        seed = seed * 1103515245u + 12345u;
        garbage.append(char(seed >> 23));
    }
    QTest::newRow("random bytes") << garbage << 0 << "" << "";
    // The header before the garbage is still read, giving type 2.
    QTest::newRow("random bytes after a header") << QByteArray("[preset]\ntype = 2\n") + garbage << 2 << "" << "";

    QByteArray huge = sample;
    // Grows past 64 KiB. Type 0 means the whole file is rejected even though it begins with the
    // full sample.
    while (huge.size() <= 64 * 1024)
        huge.append("# padding line that makes the file larger than a preset may be\n");
    QTest::newRow("over 64 KiB") << huge << 0 << "" << "";
}

void TestPresetProfile::malformedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, vcodec);
    QVERIFY(writeFile(m_dir.filePath("bad.preset"), content));

    const PresetProfile p = loadFrom(m_dir.path(), "bad");
    QCOMPARE(p.GetType(), type);
    QCOMPARE(q(p.GetName()), name);
    QCOMPARE(q(p.GetItemValue(L"vcodec")), vcodec);
    // Whatever was read, every call still answers, and no unsafe text reaches the arguments.
    int width = 0;
    int height = 0;
    // Only that the call returns matters; its answer is not checked.
    p.GetSize(width, height);
    QVERIFY(p.GetZoom() >= 0 && p.GetZoom() <= 3);
    QVERIFY(p.GetStartTime() >= 0 && p.GetDuration() >= 0);
    // No replacement character may reach the arguments, even when the name holds some.
    QVERIFY(!q(p.GetTrakonString(true)).contains(QChar(0xFFFD)));
    QVERIFY(p.CalcAVOutputFileSize(1000000, 1000, 1000, 3) >= 0);
}

void TestPresetProfile::specialFilesDoNotBlock()
{
    // A folder or a named pipe where a preset file should be: no preset, and no hang.
    QVERIFY(QDir(m_dir.path()).mkpath("folder.preset"));
    // Opening a FIFO for reading waits until a writer appears, so a loader that opened it blindly
    // would hang here.
    QVERIFY(::mkfifo(QFile::encodeName(m_dir.filePath("pipe.preset")).constData(), 0600) == 0);
    for (const char *id : {"folder", "pipe"}) {
        PresetProfile p;
        p.SetID(w(QString::fromLatin1(id)));
        QVERIFY2(!p.Load(w(m_dir.path())), id);
        QVERIFY(isBlank(p));
    }
}

// Item names ignore case here too: "AN" changes the same item as "an".
void TestPresetProfile::itemChangesShowInArguments()
{
    PresetProfile p = loadFrom(m_dir.path(), "sample");

    // No sound: -an replaces every audio option.
    p.SetItemValue(L"an", L"true");
    QCOMPARE(q(p.GetTrakonString(true)), QStringLiteral("-vcodec h264 -b 800k -an"));
    p.SetItemValue(L"AN", L"false"); // the same item, switched off
    QCOMPARE(q(p.GetTrakonString(true)), QStringLiteral("-vcodec h264 -b 800k -acodec aac -ab 200k"));
    // RemoveItem is true only while the item exists.
    QVERIFY(p.RemoveItem(L"an"));
    QVERIFY(!p.RemoveItem(L"an"));

    // Size: read back by GetSize and written by the stand-alone arguments.
    p.SetItemValue(L"s", L"720x576");
    int width = 0;
    int height = 0;
    QVERIFY(p.GetSize(width, height));
    QCOMPARE(QSize(width, height), QSize(720, 576));
    // The spaces around the option show -s stands as a whole option between others.
    QVERIFY(q(p.GetTrakonString(false)).contains(" -s 720x576 "));
    // "wide" is not WIDTHxHEIGHT, so GetSize fails and -s is left out.
    p.SetItemValue(L"s", L"wide");
    QVERIFY(!p.GetSize(width, height));
    QVERIFY(!q(p.GetTrakonString(false)).contains("-s "));

    // A new item is appended and written in its place in the order.
    p.SetItemValue(L"pix_fmt", L"yuv420p");
    p.SetItemValue(L"aspect", L"4:3");
    // Though added last, both items are written between the video and audio options.
    QCOMPARE(q(p.GetTrakonString(true)),
             QStringLiteral("-vcodec h264 -b 800k -pix_fmt yuv420p -aspect 4:3 -acodec aac -ab 200k"));
    // "Auto" leaves -aspect out.
    p.SetItemValue(L"aspect", L"Auto");
    QVERIFY(!q(p.GetTrakonString(true)).contains("-aspect"));

    // Sound only: -vn replaces the picture options.
    p.SetItemValue(L"vn", L"");
    QCOMPARE(q(p.GetTrakonString(false)), QStringLiteral("-vn -acodec aac -ab 200k -f mov"));

    // The pointer to an item follows later changes.
    PresetProfileItem *item = p.GetProfileItem(L"acodec");
    QVERIFY(item);
    p.SetItemValue(L"acodec", L"mp3");
    for (int i = 0; i < 50; ++i)
        p.SetItemValue(L"extra" + std::to_wstring(i), L"x");
    QCOMPARE(q(item->GetValue()), QStringLiteral("mp3"));

    // The file is untouched: a fresh load has the original values.
    const PresetProfile fresh = loadFrom(m_dir.path(), "sample");
    QCOMPARE(q(fresh.GetItemValue(L"acodec")), QStringLiteral("aac"));
    QVERIFY(!fresh.GetProfileItem(L"vn"));
}

// Each value is dropped: one holds spaces, one starts with "-", one has quotes, one is empty. Only
// ar survives.
void TestPresetProfile::unsafeValuesAreNotWritten()
{
    PresetProfile p;
    p.SetItemValue(L"vcodec", L"h264 -y /tmp/elsewhere");
    p.SetItemValue(L"b", L"-y");
    p.SetItemValue(L"acodec", L"\"aac\"");
    p.SetItemValue(L"ab", L"");
    p.SetItemValue(L"ar", L"44100");
    QCOMPARE(q(p.GetTrakonString(true)), QStringLiteral("-ar 44100"));
}

// CopyFrom replaces everything, so the earlier leftover item must be gone.
void TestPresetProfile::copyIsFullAndIndependent()
{
    const PresetProfile original = loadFrom(m_dir.path(), "sample");
    PresetProfile copy;
    copy.SetItemValue(L"leftover", L"1");
    copy.CopyFrom(original);
    QCOMPARE(q(copy.GetID()), q(original.GetID()));
    QCOMPARE(q(copy.GetName()), q(original.GetName()));
    QCOMPARE(q(copy.GetSName()), q(original.GetSName()));
    QCOMPARE(q(copy.GetFormat()), q(original.GetFormat()));
    QCOMPARE(q(copy.GetExtName()), q(original.GetExtName()));
    QCOMPARE(copy.GetType(), original.GetType());
    QCOMPARE(copy.GetZoom(), original.GetZoom());
    QCOMPARE(copy.GetAspectratio(), original.GetAspectratio());
    QCOMPARE(copy.GetStartTime(), original.GetStartTime());
    QCOMPARE(copy.GetDuration(), original.GetDuration());
    QCOMPARE(copy.GetItemCount(), original.GetItemCount());
    QVERIFY(!copy.GetProfileItem(L"leftover"));
    QCOMPARE(q(copy.GetTrakonString(false)), q(original.GetTrakonString(false)));

    // Changes to the copy must not reach the original.
    copy.SetItemValue(L"vcodec", L"mpeg4");
    copy.SetItemValue(L"an", L"1");
    QCOMPARE(q(original.GetItemValue(L"vcodec")), QStringLiteral("h264"));
    QVERIFY(!original.GetProfileItem(L"an"));

    PresetProfile assigned;
    assigned = copy;
    assigned = assigned; // self-assignment keeps the preset
    QCOMPARE(q(assigned.GetItemValue(L"vcodec")), QStringLiteral("mpeg4"));
    const PresetProfile constructed(assigned);
    QCOMPARE(q(constructed.GetTrakonString(true)), q(copy.GetTrakonString(true)));
}

// The expected outputs are the H.263 picture sizes SQCIF 128x96, QCIF 176x144, CIF 352x288, 4CIF
// 704x576 and 16CIF 1408x1152. Zero or negative input gives QCIF; inputs beyond the largest stay
// at 16CIF. The two "just nearer" rows bracket the SQCIF/QCIF choice at width 148 versus 150.
void TestPresetProfile::h263Size_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QSize>("in");
    QTest::addColumn<QSize>("out");
    QTest::addColumn<bool>("handled");
    QTest::newRow("exact QCIF") << "h263" << QSize(176, 144) << QSize(176, 144) << true;
    QTest::newRow("QVGA -> CIF") << "h263" << QSize(320, 240) << QSize(352, 288) << true;
    QTest::newRow("VGA -> 4CIF") << "h263" << QSize(640, 480) << QSize(704, 576) << true;
    QTest::newRow("1080p -> 16CIF") << "h263" << QSize(1920, 1080) << QSize(1408, 1152) << true;
    QTest::newRow("8K stays 16CIF") << "h263" << QSize(7680, 4320) << QSize(1408, 1152) << true;
    QTest::newRow("tiny -> SQCIF") << "h263" << QSize(100, 80) << QSize(128, 96) << true;
    QTest::newRow("just nearer QCIF") << "h263" << QSize(150, 118) << QSize(176, 144) << true;
    QTest::newRow("just nearer SQCIF") << "h263" << QSize(148, 118) << QSize(128, 96) << true;
    QTest::newRow("zero") << "h263" << QSize(0, 0) << QSize(176, 144) << true;
    QTest::newRow("negative") << "h263" << QSize(-320, 240) << QSize(176, 144) << true;
    QTest::newRow("upper case") << "H263" << QSize(320, 240) << QSize(352, 288) << true;
    QTest::newRow("other codec") << "mpeg4" << QSize(320, 240) << QSize(320, 240) << false;
    // Only the exact name, in any case, is handled; otherwise the size passes through unchanged.
    QTest::newRow("h263p is not h263") << "h263p" << QSize(321, 241) << QSize(321, 241) << false;
}

void TestPresetProfile::h263Size()
{
    QFETCH(QString, codec);
    QFETCH(QSize, in);
    QFETCH(QSize, out);
    QFETCH(bool, handled);
    // Starting at -1 shows the outputs are written even when the codec is not handled.
    int width = -1;
    int height = -1;
    QCOMPARE(PresetProfile::GetOutSizeForSpecialVcodec(in.width(), in.height(), width, height, w(codec)), handled);
    QCOMPARE(QSize(width, height), out);
}

// The rows read streams as 1 for sound, 2 for picture and 3 for both. Example for "preset rates":
// 10 s at 1000 kbit/s is 1250000 bytes, ×102/100 gives 1275000, +4096 gives 1279096.
void TestPresetProfile::sizeEstimate_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("durationUs");
    QTest::addColumn<int>("vbitrate");
    QTest::addColumn<int>("abitrate");
    QTest::addColumn<int>("streams");
    QTest::addColumn<qint64>("bytes");

    const qint64 tenSeconds = 10000000;
    // 10 s at 800k + 200k = 1 250 000 bytes, + 2 % + 4096.
    QTest::newRow("preset rates") << QByteArray("b = 800k\nab = 200k\n") << 1 << tenSeconds << 5000 << 5000 << 3
                                  << qint64(1279096);
    // Streams 2 leaves sound out: 1000000 ×1.02 + 4096 = 1024096. Source rates of 0 are not needed
    // when the preset has rates.
    QTest::newRow("picture only") << QByteArray("b = 800k\nab = 200k\n") << 1 << tenSeconds << 0 << 0 << 2
                                  << qint64(1024096);
    // 0.8M reads as 800k, and an drops the 200k of sound, giving the same 1024096.
    QTest::newRow("an switched on") << QByteArray("b = 0.8M\nab = 200k\nan = true\n") << 1 << tenSeconds << 0 << 0 << 3
                                    << qint64(1024096);
    // With vcodec copy, the preset's 100k is passed over and the source's 800000 and 200000 bit/s
    // give the first row's 1279096.
    QTest::newRow("source rates stand in") << QByteArray("vcodec = copy\nb = 100k\n") << 1 << tenSeconds << 800000
                                           << 200000 << 3 << qint64(1279096);
    // vn drops the source's 800000 video rate: 250000 ×1.02 + 4096 = 259096.
    QTest::newRow("sound only preset") << QByteArray("vn = 1\nab = 200k\n") << 2 << tenSeconds << 800000 << 0 << 3
                                       << qint64(259096);
    // 44100 x 2 x 16 bit/s = 176 400 bytes/s.
    QTest::newRow("PCM from rate and channels") << QByteArray("acodec = pcm_s16le\n") << 2 << tenSeconds << 0 << 99 << 1
                                                << qint64(1803376);
    // With no rates from any side, nothing is estimated, not even the 4096.
    QTest::newRow("negative source rates") << QByteArray() << 1 << tenSeconds << -1 << -1 << 3 << qint64(0);
    QTest::newRow("no length") << QByteArray("b = 800k\n") << 1 << qint64(0) << 0 << 0 << 3 << qint64(0);
    QTest::newRow("negative length") << QByteArray("b = 800k\n") << 1 << qint64(-5) << 0 << 0 << 3 << qint64(0);
    // 60 s every 5 s = 12 pictures of 100 x 100 at 1 byte per pixel.
    QTest::newRow("picture sequence") << QByteArray("vcodec = png\npi = 5\ns = 100x100\n") << 3
                                      << qint64(60000000) << 0 << 0 << 3 << qint64(120000);
}

void TestPresetProfile::sizeEstimate()
{
    QFETCH(QByteArray, items);
    QFETCH(int, type);
    QFETCH(qint64, durationUs);
    QFETCH(int, vbitrate);
    QFETCH(int, abitrate);
    QFETCH(int, streams);
    QFETCH(qint64, bytes);
    QVERIFY(writeFile(m_dir.filePath("estimate.preset"),
                      "[preset]\ntype = " + QByteArray::number(type) + "\n[items]\n" + items));
    const PresetProfile p = loadFrom(m_dir.path(), "estimate");
    QCOMPARE(p.GetType(), type);
    QCOMPARE(p.CalcAVOutputFileSize(durationUs, vbitrate, abitrate, streams), bytes);
}

// The sample starts at 1.5 s and lasts 90 s at 1000 kbit/s (125000 bytes/s). An hour-long source
// gives 11250000 ×1.02 + 4096 = 11479096.
void TestPresetProfile::sizeEstimateSaturates()
{
    // The preset's start and duration bound the converted length:
    // 90 s of the sample at 1000 kbit/s whatever the source length.
    const PresetProfile sample = loadFrom(m_dir.path(), "sample");
    const qint64 ninety = sample.CalcAVOutputFileSize(3600LL * 1000000, 0, 0, 3);
    QCOMPARE(ninety, qint64(90 * 125000 * 102 / 100 + 4096));
    QCOMPARE(sample.CalcAVOutputFileSize(2000000, 0, 0, 3), qint64(62500 * 102 / 100 + 4096)); // 0.5 s after the start
    QCOMPARE(sample.CalcAVOutputFileSize(1000000, 0, 0, 3), qint64(0)); // ends before the start

    PresetProfile huge;
    // With a huge rate and every input at its maximum, the estimate is expected to stop at the
    // qint64 maximum rather than wrap.
    huge.SetItemValue(L"b", L"999999999999M");
    QCOMPARE(huge.CalcAVOutputFileSize(std::numeric_limits<qint64>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 3),
             std::numeric_limits<qint64>::max());
}

QTEST_GUILESS_MAIN(TestPresetProfile)
#include "tst_presetprofile.moc"
