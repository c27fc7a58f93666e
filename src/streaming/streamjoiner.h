#ifndef TAVRIO_STREAMJOINER_H
#define TAVRIO_STREAMJOINER_H

#include "streamerror.h"

#include <QString>
#include <QStringList>

class JoinFeed;

// Puts the tracks of a segmented download (the growing files: a muxed
// transport stream, or a fragmented MP4 video and a separate audio track)
// into one container with libavformat, copying every packet: nothing is
// re-encoded, timestamps are kept, and packets of the inputs are written in
// time order. A timestamp that would run backwards (a discontinuity of the
// playlist) is moved just past its predecessor.
//
// With a feed, the inputs are read while they grow, as far as the feed says
// they are written, and the join ends when the feed is finished: it can run
// during the download, so that at the end only the tail and the trailer are
// left. Input i is the feed's file i.
//
// Blocking: run it off the GUI thread.
class StreamJoiner
{
public:
    // `format` is a libavformat muxer name ("mp4"); when the muxer refuses
    // the streams, "matroska" is tried into the same path (with a feed, read
    // again from the start).
    static StreamError join(const QStringList& inputs, const QString& output, const QString& format,
                            QString* usedFormat = nullptr, JoinFeed* feed = nullptr);
};

#endif // TAVRIO_STREAMJOINER_H
