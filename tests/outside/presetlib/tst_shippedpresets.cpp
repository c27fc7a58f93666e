// Every preset shipped in Profiles/ loads through the manager and through
// PresetProfile, answers every call sensibly, and carries converter arguments
// made only of the options and names that our converter accepts.
#include "presetmanager.h"
#include "presetprofile.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Reads TAVRIO_SOURCE_DIR from the environment. If it is unset, QDir falls back to the working
// directory, so Profiles is looked up relative to it.
QString profilesDir()
{
    return QDir(qEnvironmentVariable("TAVRIO_SOURCE_DIR")).filePath(QStringLiteral("Profiles"));
}

// The preset classes take and return std::wstring. w and q convert at that boundary so that Qt
// string and regex tools can be used in the checks.
std::wstring w(const QString &s)
{
    return s.toStdWString();
}

QString q(const std::wstring &s)
{
    return QString::fromStdWString(s);
}

// Options that must be followed by exactly one value token. Any option in neither this set nor
// kFlagOptions fails parseArguments.
const QSet<QString> kValueOptions = {"vcodec", "acodec", "b", "ab", "ar", "ac", "s", "r", "aspect",
                                     "g", "qscale", "maxrate", "bufsize", "vprofile", "level",
                                     "pix_fmt", "f", "vtag", "atag"};
const QSet<QString> kFlagOptions = {"vn", "an"};
// Allowed values for -vcodec and -acodec in the next set, and for a preset's format in kFormats.
const QSet<QString> kVideoCodecs = {"h264", "mpeg4", "xvid", "h263", "flv", "wmv2", "mpeg2video",
                                    "mpeg1video", "dvvideo", "mjpeg", "png", "copy"};
const QSet<QString> kAudioCodecs = {"aac", "libfaac", "mp3", "mp2", "ac3", "wmav2", "vorbis",
                                    "pcm_s16le", "copy"};
const QSet<QString> kFormats = {"mp4", "mov", "qt", "3gp", "psp", "avi", "flv", "asf", "dvd", "vob",
                                "mpeg", "dv", "mp3", "wav", "image2", "mjpeg"};

// Splits "-vcodec h264 -an ..." into option -> value ("" for a flag); false
// with the reason for anything outside the shared vocabulary.
bool parseArguments(const QString &args, QMap<QString, QString> &options, QString &error)
{
    options.clear();
    // Empty parts are kept, so a doubled, leading or trailing space gives an empty token, which is
    // then reported as a stray token. For example, "-an  -vn" fails on the token between the two
    // spaces.
    const QStringList tokens = args.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    for (int i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        const QString option = token.mid(1);
        if (!token.startsWith(QLatin1Char('-'))) {
            error = "stray token '" + token + "' in: " + args;
            return false;
        }
        // A repeated option fails even when its value is the same, because the map could hold only
        // one of them.
        if (options.contains(option)) {
            error = "repeated option " + token + " in: " + args;
            return false;
        }
        if (kFlagOptions.contains(option)) {
            // Flags are stored with an empty value, so later contains() checks find them and the
            // engine-versus-full comparison compares "" with "".
            options.insert(option, QString());
        } else if (kValueOptions.contains(option) && i + 1 < tokens.size()
                   && !tokens.at(i + 1).isEmpty() && !tokens.at(i + 1).startsWith(QLatin1Char('-'))) {
            // The value must be present, non-empty and not start with '-', so "-b -5" is refused.
            // ++i consumes the value so that it is not read as the next option.
            options.insert(option, tokens.at(++i));
        } else {
            error = "unknown option or missing value: " + token + " in: " + args;
            return false;
        }
    }
    return true;
}

} // namespace

class TestShippedPresets : public QObject
{
    Q_OBJECT

private slots:
    void theSetIsComplete();
    void everyPreset_data();
    void everyPreset();
    void keyPresetsHaveTheirTargets();
};

void TestShippedPresets::theSetIsComplete()
{
    // The manager is one shared instance, so the filter is set and the set is loaded here instead
    // of relying on what an earlier test left behind.
    PresetManager &manager = PresetManager::GetInstance();
    manager.SetIDFilter(std::wstring());
    QVERIFY(manager.Load(w(profilesDir())));

    QStringList ids;
    for (const PresetProfileInfo &info : manager.GetProfileInfos())
        ids << q(info.GetID());
    const QStringList files = QDir(profilesDir()).entryList({"*.preset"}, QDir::Files);
    // An equal count means every .preset file on disk gave one listed profile.
    QCOMPARE(ids.size(), files.size()); // every file is a valid, listed preset

    for (const char *id : {"ipod", "mp4", "3gp", "psp", "avi", "flv", "wmv", "mov", "dvd", "dv", "mp3", "wav"})
        QVERIFY2(ids.contains(QLatin1String(id)), id);
    QVERIFY(ids.contains("jpg") || ids.contains("png"));
    QCOMPARE(ids.first(), QStringLiteral("ipod")); // the default leads the list

    // Listed in order of the "order" key.
    for (size_t i = 1; i < manager.GetCount(); ++i)
        QVERIFY(manager.GetProfileInfo(i - 1)->GetOrder() <= manager.GetProfileInfo(i)->GetOrder());
}

void TestShippedPresets::everyPreset_data()
{
    QTest::addColumn<QString>("id");
    const QStringList files = QDir(profilesDir()).entryList({"*.preset"}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString &file : files) {
        // Drops the seven-character ".preset" suffix, so "ipod.preset" gives the row and id
        // "ipod".
        const QString id = file.chopped(int(strlen(".preset")));
        QTest::newRow(qPrintable(id)) << id;
    }
}

void TestShippedPresets::everyPreset()
{
    QFETCH(QString, id);
    PresetManager &manager = PresetManager::GetInstance();
    manager.SetIDFilter(std::wstring());
    // The load result is checked in theSetIsComplete. Here only the lookup of this id must
    // succeed.
    manager.Load(w(profilesDir()));
    const PresetProfileInfo *info = manager.FindProfileInfo(w(id));
    QVERIFY(info);

    PresetProfile preset;
    preset.SetID(w(id));
    // The same preset is loaded again on its own, and its name, short name and type must match
    // what the manager listed.
    QVERIFY(preset.Load(w(profilesDir())));
    QCOMPARE(q(info->GetName()), q(preset.GetName()));
    QCOMPARE(q(info->GetSName()), q(preset.GetSName()));
    QCOMPARE(info->GetType(), preset.GetType());

    // A readable English display name with the details in brackets.
    QVERIFY(QRegularExpression("^[A-Za-z0-9][ -~]+\\(.+\\)$").match(q(preset.GetName())).hasMatch());
    QVERIFY(!preset.GetSName().empty());
    QVERIFY(QRegularExpression("^[a-z0-9]+$").match(q(preset.GetExtName())).hasMatch());
    QVERIFY2(kFormats.contains(q(preset.GetFormat())), qPrintable(q(preset.GetFormat())));
    QVERIFY(preset.GetType() >= 1 && preset.GetType() <= 3);
    QVERIFY(preset.GetZoom() >= 0 && preset.GetZoom() <= 3);
    QCOMPARE(preset.GetStartTime(), qint64(0));
    QCOMPARE(preset.GetDuration(), qint64(0));

    // true gives the engine's subset of the converter arguments and false gives the full string.
    // Every engine option must appear in the full set with the same value.
    const QString engine = q(preset.GetTrakonString(true));
    const QString full = q(preset.GetTrakonString(false));
    QMap<QString, QString> engineOptions;
    QMap<QString, QString> options;
    QString error;
    QVERIFY2(parseArguments(engine, engineOptions, error), qPrintable(error));
    QVERIFY2(parseArguments(full, options, error), qPrintable(error));
    QVERIFY(!engineOptions.isEmpty());
    for (auto it = engineOptions.cbegin(); it != engineOptions.cend(); ++it)
        QCOMPARE(options.value(it.key()), it.value());
    // The engine writes size, rate and container itself.
    QVERIFY(!engineOptions.contains("s") && !engineOptions.contains("r") && !engineOptions.contains("f"));
    const QString format = q(preset.GetFormat());
    // A qt format is written as "-f mov", and every other format as itself.
    QCOMPARE(options.value("f"), format == "qt" ? QStringLiteral("mov") : format);

    int width = -1;
    int height = -1;
    const int type = preset.GetType();
    if (type == PresetProfile::PROFILE_TYPE_AUDIO) {
        QVERIFY(options.contains("vn"));
        QVERIFY(!options.contains("vcodec") && !options.contains("s"));
        QVERIFY(kAudioCodecs.contains(options.value("acodec")));
        // An audio preset must report no frame size.
        QVERIFY(!preset.GetSize(width, height));
    } else {
        QVERIFY(!options.contains("vn"));
        QVERIFY2(kVideoCodecs.contains(options.value("vcodec")), qPrintable(full));
        // Audio may be switched off with -an. Otherwise its codec must be a known one.
        if (!options.contains("an"))
            QVERIFY(kAudioCodecs.contains(options.value("acodec")));
    }
    if (type == PresetProfile::PROFILE_TYPE_VIDEO) {
        QVERIFY(preset.GetSize(width, height));
        // Even width and height are required, so 320x240 passes and 321x240 fails. The -s value
        // must then read exactly "320x240".
        QVERIFY(width > 0 && height > 0 && width % 2 == 0 && height % 2 == 0);
        QCOMPARE(options.value("s"), QString("%1x%2").arg(width).arg(height));
        // Bounds that admit 4:3 (1.333) and 16:9 (1.778).
        QVERIFY(preset.GetAspectratio() > 1.0 && preset.GetAspectratio() < 2.5);
        // Every video preset needs a bitrate except DV, whose rate is fixed by the format.
        QVERIFY(options.contains("b") || options.value("vcodec") == "dvvideo");
        int w2 = 0;
        int h2 = 0;
        PresetProfile::GetOutSizeForSpecialVcodec(width, height, w2, h2, preset.GetItemValue(L"vcodec"));
        QCOMPARE(QSize(w2, h2), QSize(width, height)); // a size the codec takes as it is
    }
    if (type == PresetProfile::PROFILE_TYPE_PICTURE) {
        bool ok = false;
        QVERIFY(q(preset.GetItemValue(L"pi")).toDouble(&ok) > 0.0 && ok);
        QVERIFY(preset.GetProfileItem(L"pcodec"));
        QCOMPARE(format, QStringLiteral("image2"));
        QVERIFY(options.contains("an"));
    }
    const PresetProfileItem *rate = preset.GetProfileItem(L"r");
    if (rate) {
        bool ok = false;
        QVERIFY(q(rate->GetValue()).toDouble(&ok) > 0.0 && ok);
    }

    // A ten-minute source at typical rates gives a plausible estimate.
    const qint64 tenMinutes = 600LL * 1000 * 1000;
    // 1 is passed for audio presets and 3 for all others. The bounds below are 100 KiB and 4 GiB.
    const int streams = type == PresetProfile::PROFILE_TYPE_AUDIO ? 1 : 3;
    const qint64 estimate = preset.CalcAVOutputFileSize(tenMinutes, 1000000, 128000, streams);
    QVERIFY2(estimate > 100 * 1024 && estimate < 4LL * 1024 * 1024 * 1024, qPrintable(QString::number(estimate)));
}

void TestShippedPresets::keyPresetsHaveTheirTargets()
{
    // A null field means that value is not checked for the preset. Type 1 marks the video rows and
    // 2 the audio rows.
    struct Expect {
        const wchar_t *id, *sname, *format, *ext, *vcodec, *acodec;
        int type;
    };
    const Expect table[] = {
        {L"ipod", L"iPod", L"mp4", L"mp4", L"h264", L"aac", 1},
        {L"psp", L"PSP", L"psp", L"mp4", nullptr, L"aac", 1},
        {L"3gp", nullptr, L"3gp", L"3gp", L"h263", L"aac", 1},
        {L"wmv", nullptr, L"asf", L"wmv", L"wmv2", L"wmav2", 1},
        {L"mov", nullptr, L"qt", L"mov", L"h264", L"aac", 1},
        {L"dvd", L"DVD", L"vob", L"mpg", L"mpeg2video", nullptr, 1},
        {L"dv", nullptr, L"dv", L"dv", L"dvvideo", nullptr, 1},
        {L"flv", nullptr, L"flv", L"flv", L"flv", L"mp3", 1},
        {L"avi", nullptr, L"avi", L"avi", L"mpeg4", L"mp3", 1},
        {L"mp3", nullptr, L"mp3", L"mp3", nullptr, L"mp3", 2},
        {L"wav", nullptr, L"wav", L"wav", nullptr, L"pcm_s16le", 2},
    };
    for (const Expect &e : table) {
        PresetProfile preset;
        preset.SetID(e.id);
        QVERIFY(preset.Load(w(profilesDir())));
        const QByteArray id = q(e.id).toUtf8();
        // std::wstring compared with a wide literal compares the characters, not the pointers.
        QVERIFY2(preset.GetFormat() == e.format && preset.GetExtName() == e.ext, id);
        QVERIFY2(preset.GetType() == e.type, id);
        if (e.sname)
            QVERIFY2(preset.GetSName() == e.sname, id);
        if (e.vcodec)
            QVERIFY2(preset.GetItemValue(L"vcodec") == e.vcodec, id);
        if (e.acodec)
            QVERIFY2(preset.GetItemValue(L"acodec") == e.acodec, id);
    }

    // Each of these three presets was already loaded in the loop above, and here one target value
    // of each is checked.
    int width = 0;
    int height = 0;
    PresetProfile ipod;
    ipod.SetID(L"ipod");
    ipod.Load(w(profilesDir()));
    QVERIFY(ipod.GetSize(width, height));
    QCOMPARE(QSize(width, height), QSize(320, 240));
    QCOMPARE(q(ipod.GetItemValue(L"vprofile")), QStringLiteral("baseline"));

    PresetProfile dv;
    dv.SetID(L"dv");
    dv.Load(w(profilesDir()));
    QVERIFY(dv.GetSize(width, height));
    QCOMPARE(QSize(width, height), QSize(720, 576));

    PresetProfile threeGp;
    threeGp.SetID(L"3gp");
    threeGp.Load(w(profilesDir()));
    QCOMPARE(q(threeGp.GetItemValue(L"ac")), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestShippedPresets)
#include "tst_shippedpresets.moc"
