#ifndef TAVRIO_STREAMTRACK_H
#define TAVRIO_STREAMTRACK_H

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVector>

// One piece of a segmented stream: a whole resource, or a byte range of one.
struct StreamSegment
{
    QUrl url;
    qint64 offset = -1;      // first byte of a range; -1: the whole resource
    qint64 length = -1;      // bytes of the range; -1: to the end
    double duration = 0;     // seconds
    int key = -1;            // index into StreamTrack::keys; -1: not encrypted
    quint64 sequence = 0;    // media sequence number (the default AES-128 IV)
    bool discontinuity = false;

    bool isRange() const { return offset >= 0; }
};

// The AES-128 key of a run of segments.
struct StreamKey
{
    QUrl url;
    QByteArray iv;           // 16 bytes; empty: the segment's sequence number
};

// One elementary road of a stream: the segments of a media playlist or of a
// DASH representation, with their initialisation section.
struct StreamTrack
{
    enum Kind { Muxed, Video, Audio };

    Kind kind = Muxed;
    QString format;          // "ts", "mp4" (fragmented) or "aac"
    bool hasInit = false;
    StreamSegment init;      // EXT-X-MAP / Initialization
    QVector<StreamSegment> segments;
    QVector<StreamKey> keys;
    bool live = false;       // the playlist may grow (no end tag)
    double targetDuration = 0;
    QString name;            // variant or representation, for the task file

    double duration() const
    {
        double total = 0;
        for (const StreamSegment& s : segments)
            total += s.duration;
        return total;
    }
};

#endif // TAVRIO_STREAMTRACK_H
