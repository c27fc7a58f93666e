#ifndef TAVRIO_MP4INDEX_H
#define TAVRIO_MP4INDEX_H

#include "streamtrack.h"

#include <QByteArray>
#include <QVector>

// The segment index of a fragmented MP4 file (its "sidx" box), read into
// the byte ranges of its segments: how a DASH SegmentBase representation is
// cut into pieces that can be fetched, retried and resumed one by one.
namespace Mp4Index {
// `box` holds the bytes of the index, which start at `boxOffset` in the
// file at `url`. False when they are not a well-formed sidx box.
bool segments(const QByteArray& box, qint64 boxOffset, const QUrl& url, QVector<StreamSegment>* out);
} // namespace Mp4Index

#endif // TAVRIO_MP4INDEX_H
