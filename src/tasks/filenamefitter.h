#ifndef FILENAMEFITTER_H
#define FILENAMEFITTER_H

#include <QString>

// Builds file names that the file system accepts: a name may hold at most
// 255 bytes of UTF-8. A long base name is cut at a character boundary (never
// inside a character or a combining sequence) so that base + tail fits.
class FileNameFitter
{
public:
    static constexpr int MaxNameBytes = 255;

    // base + tail, with base shortened as needed; tail (for example "-2.mp4")
    // is kept whole.
    static QString fit(const QString& base, const QString& tail);
};

#endif // FILENAMEFITTER_H
