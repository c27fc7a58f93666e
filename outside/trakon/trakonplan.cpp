/*
 * Turns checked TrakonOptions into one ffmpeg argument list in ffmpegArgs, along with the input
 * and output paths and warnings. build appends in a fixed order: progress and overwrite settings,
 * then input options and -i, and an optional silent sound input. After those come -target, video
 * options with a chain from videoFilter, sound options, timing, the container and the output path.
 * The static helpers map classic codec and format names, rewrite a %0Nd file name, and choose the
 * pal or ntsc norm. Each build call clears ffmpegArgs and replaces warnings.
 */
#include "trakonplan.h"

#include <QRegularExpression>

#include <cmath>

namespace {

QString number(double v)
{
    // Seconds with three decimals: 12.5 gives "12.500".
    return QString::number(v, 'f', 3);
}

// Encoders that need 4:2:0 pictures to play on the players these presets aim at.
bool wants420(const QString &codec)
{
    // These codecs get yuv420p when no -pix_fmt is given; png, mjpeg, dvvideo and copy keep the
    // encoder's default.
    static const QStringList list = {"h264", "mpeg4", "xvid", "h263", "flv", "wmv2",
                                     "mpeg1video", "mpeg2video"};
    return list.contains(codec);
}

} // namespace

QString TrakonPlan::videoEncoder(const QString &codec)
{
    // Only h264 and xvid are renamed, to libx264 and libxvid; other names, copy included, pass
    // through unchanged.
    if (codec == QLatin1String("h264"))
        return QStringLiteral("libx264");
    if (codec == QLatin1String("xvid"))
        return QStringLiteral("libxvid");
    return codec;
}

QString TrakonPlan::audioEncoder(const QString &codec)
{
    // libfaac maps to the aac encoder, mp3 to libmp3lame and vorbis to libvorbis; the rest pass
    // through unchanged.
    if (codec == QLatin1String("libfaac"))
        return QStringLiteral("aac");
    if (codec == QLatin1String("mp3"))
        return QStringLiteral("libmp3lame");
    if (codec == QLatin1String("vorbis"))
        return QStringLiteral("libvorbis");
    return codec;
}

QString TrakonPlan::muxer(const QString &format)
{
    // qt becomes mov and wmv becomes asf. An empty format stays empty, so build then adds no -f.
    if (format == QLatin1String("qt"))
        return QStringLiteral("mov");
    if (format == QLatin1String("wmv"))
        return QStringLiteral("asf");
    return format;
}

namespace {

// The last %0Nd of the path's file name; no match when it holds none. A
// folder's name never makes a pattern.
QRegularExpressionMatch lastPattern(const QString &path)
{
    static const QRegularExpression re(QStringLiteral("%0([0-9]*)d"));
    QRegularExpressionMatch last;
    // The search starts after the last slash and the last match wins: in
    // "shots%02d/img%02d_%03d.png" only "%03d" counts. A backslash is not treated as a separator,
    // and "%0d" matches with an empty width.
    auto it = re.globalMatch(path, path.lastIndexOf(QLatin1Char('/')) + 1);
    while (it.hasNext())
        last = it.next();
    return last;
}

QString doublePercents(QString text)
{
    return text.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

} // namespace

QString TrakonPlan::ffmpegFileName(const QString &path, bool *isPattern)
{
    const auto m = lastPattern(path);
    *isPattern = m.hasMatch();
    if (!m.hasMatch())
        return path;
    // An empty or zero width gives a plain %d. Other percent signs are doubled so ffmpeg reads
    // them literally: "100%_%03d.png" becomes "100%%_%03d.png".
    const int width = m.captured(1).toInt();
    const QString spec = width > 0 ? QLatin1String("%0") + QString::number(width) + QLatin1Char('d')
                                   : QStringLiteral("%d");
    return doublePercents(path.left(m.capturedStart())) + spec + doublePercents(path.mid(m.capturedEnd()));
}

QString TrakonPlan::sequenceFileName(const QString &path, int number)
{
    const auto m = lastPattern(path);
    if (!m.hasMatch())
        return path;
    const int width = m.captured(1).toInt();
    // Fills in the number, padded to the pattern's width: "img%03d.png" with 1 gives "img001.png".
    // Percent signs stay single since this is a real file name.
    return path.left(m.capturedStart()) + QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'))
           + path.mid(m.capturedEnd());
}

QString TrakonPlan::norm(const TrakonOptions &options)
{
    double fps = 0;
    // The output rate decides first, within 0.01: 25 or 50 is pal, and 29.97, 30, 23.976 or 24 is
    // ntsc.
    if (!options.rate.isEmpty() && TrakonOptions::parseFrameRate(options.rate, &fps)) {
        if (std::fabs(fps - 25.0) < 0.01 || std::fabs(fps - 50.0) < 0.01)
            return QStringLiteral("pal");
        if (std::fabs(fps - 29.97) < 0.01 || std::fabs(fps - 30.0) < 0.01 || std::fabs(fps - 23.976) < 0.01
            || std::fabs(fps - 24.0) < 0.01)
            return QStringLiteral("ntsc");
    }
    const QSize size = options.frameSize.isValid() ? options.frameSize : options.pictureSize;
    // Otherwise the height of the frame size (or of the picture size when there is none) plus the
    // top and bottom pads decides. 480 or 240 means ntsc, so -s 720x432 -padtop 24 -padbottom 24
    // gives ntsc.
    const int height = size.isValid() ? size.height() + options.padTop + options.padBottom : 0;
    if (height == 480 || height == 240)
        return QStringLiteral("ntsc");
    return QStringLiteral("pal");
}

QString TrakonPlan::videoFilter(const TrakonOptions &o)
{
    QStringList chain;
    // The chain runs crop, scale to the picture size, pad, then scale to the frame size. Cropping
    // 8 pixels on the left and on the right gives "crop=iw-16:ih-0:8:0".
    if (o.hasCrops()) {
        chain << QStringLiteral("crop=iw-%1:ih-%2:%3:%4")
                     .arg(o.cropLeft + o.cropRight)
                     .arg(o.cropTop + o.cropBottom)
                     .arg(o.cropLeft)
                     .arg(o.cropTop);
    }
    if (o.pictureSize.isValid())
        chain << QStringLiteral("scale=%1:%2").arg(o.pictureSize.width()).arg(o.pictureSize.height());
    if (o.hasPads()) {
        // Pads grow the scaled picture, or the input size when no -s came before the pads. 640x360
        // with 60 on top and bottom gives "pad=640+0:360+120:0:60:black".
        const QString w = o.pictureSize.isValid() ? QString::number(o.pictureSize.width()) : QStringLiteral("iw");
        const QString h = o.pictureSize.isValid() ? QString::number(o.pictureSize.height()) : QStringLiteral("ih");
        chain << QStringLiteral("pad=%1+%2:%3+%4:%5:%6:black")
                     .arg(w)
                     .arg(o.padLeft + o.padRight)
                     .arg(h)
                     .arg(o.padTop + o.padBottom)
                     .arg(o.padLeft)
                     .arg(o.padTop);
        if (o.frameSize.isValid()) {
            // The frame size is scaled to only when it differs from picture plus pads; 640x480
            // after the example above adds nothing.
            const bool same = o.pictureSize.isValid()
                              && o.frameSize.width() == o.pictureSize.width() + o.padLeft + o.padRight
                              && o.frameSize.height() == o.pictureSize.height() + o.padTop + o.padBottom;
            if (!same)
                chain << QStringLiteral("scale=%1:%2").arg(o.frameSize.width()).arg(o.frameSize.height());
        }
    }
    return chain.join(QLatin1Char(','));
}

bool TrakonPlan::build(const TrakonOptions &o, QString *error)
{
    auto fail = [error](const QString &text) {
        *error = text;
        return false;
    };
    ffmpegArgs.clear();
    warnings = o.warnings;

    // ffmpeg writes key=value progress to standard output every half second, and -nostats drops
    // its status line on standard error.
    ffmpegArgs << QStringLiteral("-hide_banner") << QStringLiteral("-nostats") << QStringLiteral("-progress")
               << QStringLiteral("pipe:1") << QStringLiteral("-stats_period") << QStringLiteral("0.5");
    // With -n, ffmpeg exits instead of overwriting or asking when the output exists.
    ffmpegArgs << (o.overwrite ? QStringLiteral("-y") : QStringLiteral("-n"));

    // Input.
    inputPath = o.input;
    static const QRegularExpression directShow(QStringLiteral("^DS:(\\\\\\\\|\\\\|//)"),
                                               QRegularExpression::CaseInsensitiveOption);
    const auto ds = directShow.match(inputPath);
    if (ds.hasMatch()) {
        inputPath = inputPath.mid(ds.capturedLength());
        warnings << QStringLiteral("DirectShow input is not available; \"%1\" is opened directly").arg(inputPath);
    }
    // These come before -i so that ffmpeg applies them to the input.
    if (o.inputSeek >= 0)
        ffmpegArgs << QStringLiteral("-ss") << number(o.inputSeek);
    if (o.inputLength >= 0)
        ffmpegArgs << QStringLiteral("-t") << number(o.inputLength);
    if (!o.inputFormat.isEmpty()) {
        // As an input hint, "qt" and the MP4 family are all read by one demuxer.
        static const QStringList movFamily = {"qt", "mov", "mp4", "3gp", "psp"};
        ffmpegArgs << QStringLiteral("-f")
                   << (movFamily.contains(o.inputFormat) ? QStringLiteral("mov") : muxer(o.inputFormat));
    }
    if (!o.inputRate.isEmpty())
        ffmpegArgs << QStringLiteral("-r") << o.inputRate;
    ffmpegArgs << QStringLiteral("-i") << inputPath;

    // A silent sound track for a container that needs one, from a second
    // input that ends with the picture.
    const bool silent = o.silentSound && !o.noAudio && !o.noVideo;
    // anullsrc gives endless stereo silence at the -ar rate or at 48000. The maps take the file's
    // first picture stream and that silence, and -shortest ends the output with the picture.
    if (silent) {
        const QString rate = o.sampleRate.isEmpty() ? QStringLiteral("48000") : o.sampleRate;
        ffmpegArgs << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                   << QStringLiteral("anullsrc=r=%1:cl=stereo").arg(rate) << QStringLiteral("-map")
                   << QStringLiteral("0:v:0") << QStringLiteral("-map") << QStringLiteral("1:a:0")
                   << QStringLiteral("-shortest");
    }

    outputPath = ffmpegFileName(o.output, &sequence);
    // For a numbered name this is the first file ffmpeg writes: "img%03d.png" gives "img001.png".
    firstOutputPath = sequence ? sequenceFileName(o.output, 1) : o.output;

    // Output: what -target sets comes first, so the options below override it.
    if (!o.target.isEmpty())
        ffmpegArgs << QStringLiteral("-target") << norm(o) + QLatin1Char('-') + o.target;

    if (o.noVideo) {
        ffmpegArgs << QStringLiteral("-vn");
    } else {
        QString filter = videoFilter(o);
        // Numbered pictures at a rate: one picture every 1/rate seconds from
        // the start, and none past the end (a plain output rate would repeat
        // the last picture to fill the final interval).
        const bool pictureRate = sequence && !o.rate.isEmpty();
        // The fps step leads the chain, so later steps see only the kept pictures; "30000/1001" is
        // written as 29.97002997. It counts as a filter, so a copied picture with a numbered
        // output and -r fails below.
        if (pictureRate) {
            double fps = 0;
            TrakonOptions::parseFrameRate(o.rate, &fps);
            const QString step = QStringLiteral("fps=%1:round=down:eof_action=pass").arg(fps, 0, 'g', 10);
            filter = filter.isEmpty() ? step : step + QLatin1Char(',') + filter;
        }
        if (o.vcodec == QLatin1String("copy") && !filter.isEmpty())
            return fail(QStringLiteral("picture size, crop and pad options cannot be applied to a copied picture"));
        if (!o.vcodec.isEmpty())
            ffmpegArgs << QStringLiteral("-c:v") << videoEncoder(o.vcodec);
        if (!filter.isEmpty())
            ffmpegArgs << QStringLiteral("-vf") << filter;
        // An explicit -pix_fmt wins over the yuv420p default.
        if (!o.pixFmt.isEmpty())
            ffmpegArgs << QStringLiteral("-pix_fmt") << o.pixFmt;
        else if (wants420(o.vcodec))
            ffmpegArgs << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
        if (!o.vbitrate.isEmpty())
            ffmpegArgs << QStringLiteral("-b:v") << o.vbitrate;
        if (!o.maxrate.isEmpty())
            ffmpegArgs << QStringLiteral("-maxrate") << o.maxrate;
        if (!o.bufsize.isEmpty())
            ffmpegArgs << QStringLiteral("-bufsize") << o.bufsize;
        // Only -bt is converted: "400k" is passed as 400000, while the other rates keep their
        // typed text.
        if (!o.bitrateTolerance.isEmpty()) {
            qint64 bt = 0;
            TrakonOptions::parseRate(o.bitrateTolerance, &bt);
            ffmpegArgs << QStringLiteral("-bt") << QString::number(bt);
        }
        if (!o.gop.isEmpty())
            ffmpegArgs << QStringLiteral("-g") << o.gop;
        if (!o.qscale.isEmpty())
            ffmpegArgs << QStringLiteral("-q:v") << o.qscale;
        if (!o.vprofile.isEmpty()) {
            if (o.vcodec == QLatin1String("h264"))
                ffmpegArgs << QStringLiteral("-profile:v") << o.vprofile;
            else
                warnings << QStringLiteral("-vprofile %1 applies to h264 only and is ignored").arg(o.vprofile);
        }
        if (!o.level.isEmpty())
            ffmpegArgs << QStringLiteral("-level") << o.level;
        if (!o.vtag.isEmpty())
            ffmpegArgs << QStringLiteral("-tag:v") << o.vtag;
        if (!o.aspect.isEmpty())
            ffmpegArgs << QStringLiteral("-aspect") << o.aspect;
        // When the fps filter already sets the picture rate, -r is not added again.
        if (!o.rate.isEmpty() && !pictureRate)
            ffmpegArgs << QStringLiteral("-r") << o.rate;
        if (!o.vframes.isEmpty())
            ffmpegArgs << QStringLiteral("-frames:v") << o.vframes;
    }

    if (o.noAudio) {
        ffmpegArgs << QStringLiteral("-an");
    } else {
        if (!o.acodec.isEmpty())
            ffmpegArgs << QStringLiteral("-c:a") << audioEncoder(o.acodec);
        if (!o.abitrate.isEmpty())
            ffmpegArgs << QStringLiteral("-b:a") << o.abitrate;
        if (!o.sampleRate.isEmpty())
            ffmpegArgs << QStringLiteral("-ar") << o.sampleRate;
        if (!o.channels.isEmpty())
            ffmpegArgs << QStringLiteral("-ac") << o.channels;
        QStringList soundFilter;
        // 256 is unity and a negative value means unset: 512 gives "volume=2.0000" and 128 gives
        // 0.5000.
        if (o.volume >= 0 && o.volume != 256) {
            if (o.acodec == QLatin1String("copy"))
                return fail(QStringLiteral("-vol cannot be applied to copied sound"));
            soundFilter << QStringLiteral("volume=%1").arg(o.volume / 256.0, 0, 'f', 4);
        }
        // DV holds a fixed number of samples per picture: sound that starts
        // late or drifts (Matroska, variable frame rates) is stretched or
        // padded to stay in step, where the muxer would refuse it.
        const bool dv = o.target == QLatin1String("dv") || o.outputFormat == QLatin1String("dv");
        // Skipped for copied sound, which cannot be filtered.
        if (dv && o.acodec != QLatin1String("copy"))
            soundFilter << QStringLiteral("aresample=async=1000:first_pts=0");
        if (!soundFilter.isEmpty())
            ffmpegArgs << QStringLiteral("-af") << soundFilter.join(QLatin1Char(','));
        if (!o.audioQuality.isEmpty()) {
            const double aq = o.audioQuality.toDouble();
            const QString codec = o.acodec;
            // The classic quality is mapped per codec and clamped: mp3 keeps 0..9, vorbis 0.4
            // gives 4, and for aac 100 gives 0.40 while 10 clamps to 0.10.
            if (codec == QLatin1String("mp3")) {
                ffmpegArgs << QStringLiteral("-q:a") << QString::number(qBound(0.0, aq, 9.0));
            } else if (codec == QLatin1String("vorbis")) {
                // Quality 0..1 of the classic scale is 0..10 for the encoder.
                ffmpegArgs << QStringLiteral("-q:a") << QString::number(qBound(0.0, aq * 10.0, 10.0));
            } else if (codec == QLatin1String("aac") || codec == QLatin1String("libfaac")) {
                // 10..500 of the classic scale onto the encoder's 0.1..2.
                ffmpegArgs << QStringLiteral("-q:a") << QString::number(qBound(0.1, aq / 250.0, 2.0), 'f', 2);
            } else {
                warnings << QStringLiteral("-aq %1 has no meaning for the sound codec \"%2\" and is ignored")
                                .arg(o.audioQuality, codec.isEmpty() ? QStringLiteral("(default)") : codec);
            }
        }
        if (!o.atag.isEmpty())
            ffmpegArgs << QStringLiteral("-tag:a") << o.atag;
    }

    if (!o.threads.isEmpty())
        ffmpegArgs << QStringLiteral("-threads") << o.threads;
    // These come after -i, so ffmpeg applies them to the output.
    if (o.outputSeek >= 0)
        ffmpegArgs << QStringLiteral("-ss") << number(o.outputSeek);
    if (o.outputLength >= 0)
        ffmpegArgs << QStringLiteral("-t") << number(o.outputLength);
    if (o.dpgType >= 0)
        warnings << QStringLiteral("-dpg_type %1: DPG files cannot be written; the output keeps its container")
                        .arg(o.dpgType);

    const QString format = muxer(o.outputFormat);
    if (!format.isEmpty())
        ffmpegArgs << QStringLiteral("-f") << format;
    // mjpeg counts as a picture format, like image2, for the numbered-name check.
    const bool pictures = format == QLatin1String("image2") || format == QLatin1String("mjpeg");
    // A single-picture name with image2 gets -update 1, so ffmpeg rewrites that one file for each
    // picture.
    if (format == QLatin1String("image2") && !sequence)
        ffmpegArgs << QStringLiteral("-update") << QStringLiteral("1");
    // A numbered name fails only with an explicit non-picture format; with no format, ffmpeg picks
    // one from the name.
    if (sequence && !pictures && !format.isEmpty())
        return fail(QStringLiteral("a numbered output name needs the image2 format"));
    ffmpegArgs << outputPath;
    return true;
}
