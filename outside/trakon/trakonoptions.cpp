/*
 * Turns the classic converter command line into the fields of TrakonOptions and rejects the whole
 * line at the first bad option or value. Arguments without a leading dash, and a lone dash, are
 * positional; flags set booleans, and each value option takes the next argument. Whether the first
 * -i has been seen decides if -ss, -t, -f and -r describe the input or the output. Whether a pad
 * option has been seen decides which size -s sets. Most values are stored as their checked text
 * for the plan to pass on, and the plan reuses the static parsers.
 */
#include "trakonoptions.h"

#include <QRegularExpression>

namespace {

// Accepted values of -vcodec, -acodec, -f and -target; each value is compared after lowercasing.
const QStringList kVideoCodecs = {"h264", "mpeg4", "xvid", "h263", "flv", "wmv2", "mpeg2video",
                                  "mpeg1video", "dvvideo", "mjpeg", "png", "copy"};
const QStringList kAudioCodecs = {"aac", "libfaac", "mp3", "mp2", "ac3", "wmav2", "vorbis",
                                  "pcm_s16le", "copy"};
const QStringList kFormats = {"mp4", "mov", "qt", "3gp", "psp", "avi", "flv", "asf", "wmv",
                              "dvd", "vob", "mpeg", "dv", "mp3", "wav", "image2", "mjpeg"};
const QStringList kTargets = {"vcd", "dvd", "svcd", "dv"};

// Options that take a value, and options that stand alone.
const QStringList kValueOptions = {
    "zoom", "target", "ss", "t", "f", "i", "r", "s", "aspect",
    "cropleft", "cropright", "croptop", "cropbottom",
    "padleft", "padright", "padtop", "padbottom",
    "vol", "flags", "aq", "ab", "pix_fmt", "vtag", "atag", "dpg_type", "threads", "bt",
    "vframes", "nb_ts", "vcodec", "acodec", "b", "ar", "ac", "g", "qscale", "maxrate",
    "bufsize", "vprofile", "level"};
// An option in neither list fails as unknown, so every accepted option name appears in one of
// them.
const QStringList kFlagOptions = {"@", "y", "an", "vn", "web_flash", "ifo", "asilent"};

// The default minimum of 0 rejects negative numbers; text that QString::toInt cannot read fails
// too.
bool isWholeNumber(const QString &text, int *value, int minimum = 0)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < minimum)
        return false;
    *value = v;
    return true;
}

} // namespace

bool TrakonOptions::parseNumber(const QString &text, double *value)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+(\\.[0-9]*)?$|^\\.[0-9]+$"));
    if (!re.match(text).hasMatch())
        return false;
    *value = text.toDouble();
    return true;
}

bool TrakonOptions::parseRate(const QString &text, qint64 *value)
{
    static const QRegularExpression re(QStringLiteral("^([0-9]+(?:\\.[0-9]*)?)([kKmMgG]?)$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    // The number is scaled by its suffix and truncated toward zero: "400.00K" gives 400000 and
    // "1.5M" gives 1500000. "0.4" gives 0, which parse then rejects as not positive.
    double v = m.captured(1).toDouble();
    const QString suffix = m.captured(2).toLower();
    if (suffix == QLatin1String("k"))
        v *= 1000.0;
    else if (suffix == QLatin1String("m"))
        v *= 1000000.0;
    else if (suffix == QLatin1String("g"))
        v *= 1000000000.0;
    *value = static_cast<qint64>(v);
    return true;
}

bool TrakonOptions::parseSize(const QString &text, QSize *size)
{
    // Each side has one to five digits and the sides are joined by a lowercase x only. A zero
    // width or height fails at the next check.
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    const int w = m.captured(1).toInt();
    const int h = m.captured(2).toInt();
    if (w <= 0 || h <= 0)
        return false;
    *size = QSize(w, h);
    return true;
}

bool TrakonOptions::parseFrameRate(const QString &text, double *fps)
{
    // Without a slash the whole text is the rate; with one, both sides must match parseNumber.
    // "30000/1001" gives about 29.97 and "1.0/5.0000" gives 0.2.
    const int slash = text.indexOf(QLatin1Char('/'));
    double num = 0;
    double den = 1;
    if (slash < 0) {
        if (!parseNumber(text, &num))
            return false;
    } else if (!parseNumber(text.left(slash), &num) || !parseNumber(text.mid(slash + 1), &den)) {
        return false;
    }
    if (num <= 0 || den <= 0)
        return false;
    *fps = num / den;
    // Rates at or below 0.0001 or above 1000 fail.
    return *fps > 0.0001 && *fps <= 1000.0;
}

bool TrakonOptions::parse(const QStringList &args, QString *error)
{
    auto fail = [error](const QString &text) {
        *error = text;
        return false;
    };
    bool padSeen = false;
    QStringList positional;

    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // A lone "-" or any text without a leading dash is collected as positional, wherever it
        // stands.
        if (arg.size() < 2 || !arg.startsWith(QLatin1Char('-'))) {
            positional << arg;
            continue;
        }
        const QString name = arg.mid(1);
        // Flags take no value; -ifo is known only so that it fails with its own message.
        if (kFlagOptions.contains(name)) {
            if (name == QLatin1String("@"))
                protocol = true;
            else if (name == QLatin1String("y"))
                overwrite = true;
            else if (name == QLatin1String("an"))
                noAudio = true;
            else if (name == QLatin1String("vn"))
                noVideo = true;
            else if (name == QLatin1String("web_flash"))
                webFlash = true;
            else if (name == QLatin1String("asilent"))
                silentSound = true;
            else if (name == QLatin1String("ifo"))
                return fail(QStringLiteral("-ifo: DVD title sets cannot be read"));
            continue;
        }
        // The name is checked before a value is taken, so an unknown option never swallows the
        // next argument.
        if (!kValueOptions.contains(name))
            return fail(QStringLiteral("unknown option %1").arg(arg));
        if (i + 1 >= args.size())
            return fail(QStringLiteral("option %1 needs a value").arg(arg));
        // The next argument is taken as the value even if it starts with a dash; the checks below
        // then decide.
        const QString value = args.at(++i);
        // This is read before the option is handled. Once the first -i has incremented inputCount,
        // later options see false.
        const bool beforeInput = inputCount == 0;
        auto bad = [&]() { return fail(QStringLiteral("invalid value \"%1\" for %2").arg(value, arg)); };
        double number = 0;
        qint64 rateValue = 0;
        int whole = 0;

        if (name == QLatin1String("i")) {
            if (++inputCount > 1)
                return fail(QStringLiteral("only one input is supported"));
            if (value.isEmpty())
                return bad();
            input = value;
        } else if (name == QLatin1String("ss") || name == QLatin1String("t")) {
            if (!parseNumber(value, &number))
                return bad();
            // Picks one of four fields by option and position: "-ss 5 -i a.avi -ss 2" sets
            // inputSeek to 5 and outputSeek to 2.
            double &slot = name == QLatin1String("ss") ? (beforeInput ? inputSeek : outputSeek)
                                                       : (beforeInput ? inputLength : outputLength);
            slot = number;
        } else if (name == QLatin1String("f")) {
            if (!kFormats.contains(value.toLower()))
                return fail(QStringLiteral("unknown format \"%1\"").arg(value));
            (beforeInput ? inputFormat : outputFormat) = value.toLower();
        } else if (name == QLatin1String("r")) {
            if (!parseFrameRate(value, &number))
                return bad();
            (beforeInput ? inputRate : rate) = value;
        } else if (name == QLatin1String("s")) {
            QSize size;
            if (!parseSize(value, &size))
                return bad();
            (padSeen ? frameSize : pictureSize) = size;
        } else if (name.startsWith(QLatin1String("crop")) || name.startsWith(QLatin1String("pad"))) {
            // Crop and pad values must be even and not negative. Only the four pad names reach the
            // else branch, since the name is already in the value list.
            if (!isWholeNumber(value, &whole) || whole % 2 != 0)
                return fail(QStringLiteral("%1 needs an even number of pixels, not \"%2\"").arg(arg, value));
            if (name == QLatin1String("cropleft"))
                cropLeft = whole;
            else if (name == QLatin1String("cropright"))
                cropRight = whole;
            else if (name == QLatin1String("croptop"))
                cropTop = whole;
            else if (name == QLatin1String("cropbottom"))
                cropBottom = whole;
            else {
                padSeen = true;
                if (name == QLatin1String("padleft"))
                    padLeft = whole;
                else if (name == QLatin1String("padright"))
                    padRight = whole;
                else if (name == QLatin1String("padtop"))
                    padTop = whole;
                else if (name == QLatin1String("padbottom"))
                    padBottom = whole;
            }
        } else if (name == QLatin1String("aspect")) {
            // Accepts one number, or two numbers joined by a colon, such as "1.7778" or "16:9"; a
            // slash is not accepted here.
            static const QRegularExpression re(QStringLiteral("^[0-9]+(\\.[0-9]+)?(:[0-9]+(\\.[0-9]+)?)?$"));
            if (!re.match(value).hasMatch())
                return bad();
            aspect = value;
        } else if (name == QLatin1String("zoom")) {
            if (!isWholeNumber(value, &whole) || whole > 3)
                return bad();
            zoom = whole;
        } else if (name == QLatin1String("target")) {
            if (!kTargets.contains(value.toLower()))
                return fail(QStringLiteral("unknown target \"%1\"").arg(value));
            target = value.toLower();
        } else if (name == QLatin1String("vol")) {
            // Accepts 0 to 4096; the plan treats 256 as unchanged volume.
            if (!isWholeNumber(value, &whole) || whole > 4096)
                return bad();
            volume = whole;
        } else if (name == QLatin1String("flags")) {
            if (value != QLatin1String("2"))
                return fail(QStringLiteral("-flags accepts only 2 (fixed quality)"));
            flags = value;
        } else if (name == QLatin1String("aq")) {
            if (!parseNumber(value, &number))
                return bad();
            audioQuality = value;
        } else if (name == QLatin1String("vcodec") || name == QLatin1String("acodec")) {
            const QStringList &known = name == QLatin1String("vcodec") ? kVideoCodecs : kAudioCodecs;
            if (!known.contains(value.toLower()))
                return fail(QStringLiteral("unknown codec \"%1\" for %2").arg(value, arg));
            (name == QLatin1String("vcodec") ? vcodec : acodec) = value.toLower();
        } else if (name == QLatin1String("b") || name == QLatin1String("ab") || name == QLatin1String("maxrate")
                   || name == QLatin1String("bufsize") || name == QLatin1String("bt")) {
            // The value is checked through parseRate but stored as typed, suffix included; only
            // -bt is later converted to a number by the plan.
            if (!parseRate(value, &rateValue) || rateValue <= 0)
                return bad();
            if (name == QLatin1String("b"))
                vbitrate = value;
            else if (name == QLatin1String("ab"))
                abitrate = value;
            else if (name == QLatin1String("maxrate"))
                maxrate = value;
            else if (name == QLatin1String("bufsize"))
                bufsize = value;
            else
                bitrateTolerance = value;
        } else if (name == QLatin1String("ar") || name == QLatin1String("ac") || name == QLatin1String("g")
                   || name == QLatin1String("threads") || name == QLatin1String("vframes")
                   || name == QLatin1String("dpg_type") || name == QLatin1String("nb_ts")) {
            // These take non-negative whole numbers. The text is kept, except that -dpg_type is
            // stored as a number and -nb_ts is only checked to be 1.
            if (!isWholeNumber(value, &whole))
                return bad();
            if (name == QLatin1String("ar"))
                sampleRate = value;
            else if (name == QLatin1String("ac"))
                channels = value;
            else if (name == QLatin1String("g"))
                gop = value;
            else if (name == QLatin1String("threads"))
                threads = value;
            else if (name == QLatin1String("vframes"))
                vframes = value;
            else if (name == QLatin1String("dpg_type"))
                dpgType = whole;
            else if (whole != 1)
                return fail(QStringLiteral("-nb_ts %1: only one input title is supported").arg(value));
        } else if (name == QLatin1String("qscale")) {
            if (!parseNumber(value, &number))
                return bad();
            qscale = value;
        } else if (name == QLatin1String("vprofile")) {
            static const QStringList profiles = {"baseline", "main", "high"};
            if (!profiles.contains(value.toLower()))
                return bad();
            vprofile = value.toLower();
        } else if (name == QLatin1String("level")) {
            if (!parseNumber(value, &number))
                return bad();
            level = value;
        } else if (name == QLatin1String("pix_fmt")) {
            // Lowercase letters, digits and underscores only.
            static const QRegularExpression re(QStringLiteral("^[a-z0-9_]+$"));
            if (!re.match(value).hasMatch())
                return bad();
            pixFmt = value;
        } else if (name == QLatin1String("vtag") || name == QLatin1String("atag")) {
            // One to four letters, digits or spaces.
            static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9 ]{1,4}$"));
            if (!re.match(value).hasMatch())
                return bad();
            (name == QLatin1String("vtag") ? vtag : atag) = value;
        }
    }

    // These checks run after all arguments, so the output name may come before or after -i;
    // exactly one is required.
    if (inputCount == 0)
        return fail(QStringLiteral("no input given (-i)"));
    if (positional.isEmpty())
        return fail(QStringLiteral("no output file given"));
    if (positional.size() > 1)
        return fail(QStringLiteral("more than one output file given: %1").arg(positional.join(QStringLiteral(", "))));
    output = positional.first();
    return true;
}
