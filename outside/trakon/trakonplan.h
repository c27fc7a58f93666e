#ifndef TRAKONPLAN_H
#define TRAKONPLAN_H

#include "trakonoptions.h"

#include <QString>
#include <QStringList>

// Turns trakon's options into the argument list of the ffmpeg program that
// does the work, with the equivalent modern options and filters.
class TrakonPlan
{
public:
    // False with a message when the options ask for something that cannot
    // be done; warnings collect what is accepted but not honoured.
    bool build(const TrakonOptions &options, QString *error);

    QStringList ffmpegArgs;
    QStringList warnings;
    QString inputPath;     // the file ffmpeg reads
    QString outputPath;    // the file (or numbered-file pattern) ffmpeg writes
    bool sequence = false; // outputPath is a %d pattern
    QString firstOutputPath; // the first file written: outputPath, or picture 1 of a sequence

    // The filter chain for the picture options: crop, scale, pad and a last
    // scale when a size follows the pads. Empty when nothing is asked.
    static QString videoFilter(const TrakonOptions &options);
    // "pal" or "ntsc" for -target, from the output frame rate or size.
    static QString norm(const TrakonOptions &options);
    // Names of the ffmpeg encoders and muxers for trakon's short names.
    static QString videoEncoder(const QString &codec);
    static QString audioEncoder(const QString &codec);
    static QString muxer(const QString &format);
    // A %0Nd pattern as ffmpeg writes it ("%00d" becomes "%d"); sets
    // *isPattern when the file name holds one. Only the file name's last
    // pattern counts; in a pattern name every other "%" is doubled, so a
    // folder named "50%" or "a%03d" is written as it is.
    static QString ffmpegFileName(const QString &path, bool *isPattern);
    // The name of picture `number` of a %0Nd pattern; the path when it holds none.
    static QString sequenceFileName(const QString &path, int number);
};

#endif // TRAKONPLAN_H
