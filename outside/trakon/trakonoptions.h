#ifndef TRAKONOPTIONS_H
#define TRAKONOPTIONS_H

#include <QSize>
#include <QString>
#include <QStringList>

// The command line of trakon, parsed and checked. Options before the first
// -i that concern time or container (-ss, -t, -f, -r) describe the input;
// after it they describe the output. Every other option describes the output
// wherever it stands. See README.md for the grammar.
class TrakonOptions
{
public:
    // Parses the arguments (without the program name). False with a message
    // when the command line is not valid; warnings collect options that are
    // accepted but cannot be honoured.
    bool parse(const QStringList &args, QString *error);

    QStringList warnings;

    bool protocol = false;  // -@
    bool overwrite = false; // -y

    QString input;          // -i
    QString inputFormat;    // -f before -i
    double inputSeek = -1;  // -ss before -i, seconds
    double inputLength = -1; // -t before -i, seconds
    QString inputRate;      // -r before -i

    QString output;         // the one positional argument
    QString outputFormat;   // -f after -i
    double outputSeek = -1;
    double outputLength = -1;
    QString rate;           // -r after -i

    int zoom = -1;
    QString target;         // vcd, dvd, svcd, dv
    int cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;
    int padLeft = 0, padRight = 0, padTop = 0, padBottom = 0;
    QSize pictureSize;      // last -s before the first pad option
    QSize frameSize;        // last -s after the first pad option
    QString aspect;
    int volume = -1;        // 256 = unchanged
    QString flags;
    QString audioQuality;   // -aq
    QString vcodec, acodec;
    QString vbitrate, abitrate, sampleRate, channels;
    QString gop, qscale, maxrate, bufsize, vprofile, level;
    QString pixFmt, vtag, atag, threads, bitrateTolerance, vframes;
    bool noAudio = false;   // -an
    bool noVideo = false;   // -vn
    bool webFlash = false;
    bool silentSound = false; // -asilent: the output gets a silent sound track
    int dpgType = -1;
    int inputCount = 0;

    bool hasPads() const { return padLeft || padRight || padTop || padBottom; }
    bool hasCrops() const { return cropLeft || cropRight || cropTop || cropBottom; }

    // Value parsers shared with the plan.
    static bool parseSize(const QString &text, QSize *size);
    static bool parseNumber(const QString &text, double *value);
    // A number with an optional k, K, M or G suffix ("768k", "400.00K").
    static bool parseRate(const QString &text, qint64 *value);
    // "25", "29.97" or "num/den" with decimal parts ("1.0/5.0000").
    static bool parseFrameRate(const QString &text, double *fps);
};

#endif // TRAKONOPTIONS_H
