#include "mp4index.h"

namespace {

quint64 readBig(const QByteArray& bytes, int at, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

} // namespace

bool Mp4Index::segments(const QByteArray& box, qint64 boxOffset, const QUrl& url, QVector<StreamSegment>* out)
{
    out->clear();
    if (box.size() < 32 || box.mid(4, 4) != "sidx")
        return false;
    quint64 boxSize = readBig(box, 0, 4);
    int at = 8;
    if (boxSize == 1) {
        boxSize = readBig(box, 8, 8);
        at = 16;
    }
    if (boxSize < 32 || boxSize > quint64(box.size()))
        return false;
    const int version = quint8(box.at(at));
    at += 4 + 4; // version and flags, reference id
    const quint64 timescale = readBig(box, at, 4);
    at += 4;
    const int wide = version == 0 ? 4 : 8;
    if (quint64(at + 2 * wide + 4) > boxSize || timescale == 0)
        return false;
    at += wide; // earliest presentation time
    const quint64 firstOffset = readBig(box, at, wide);
    at += wide + 2; // and a reserved field
    const int count = int(readBig(box, at, 2));
    at += 2;
    if (quint64(at) + quint64(count) * 12 > boxSize)
        return false;
    qint64 offset = boxOffset + qint64(boxSize) + qint64(firstOffset);
    for (int i = 0; i < count; ++i, at += 12) {
        const quint32 reference = quint32(readBig(box, at, 4));
        if (reference & 0x80000000u)
            return false; // a hierarchy of indexes is not used by the files we read
        StreamSegment s;
        s.url = url;
        s.offset = offset;
        s.length = qint64(reference & 0x7fffffffu);
        s.duration = double(readBig(box, at + 4, 4)) / double(timescale);
        s.sequence = quint64(i);
        offset += s.length;
        out->append(s);
    }
    return !out->isEmpty();
}
