#ifndef CHUNKEDDECODER_H
#define CHUNKEDDECODER_H

#include <QtGlobal>

// Decodes a body sent with the chunked transfer coding, in place, as its
// bytes arrive in pieces of any size. Chunk-size lines (with extensions) and
// trailer lines are bounded (MaxLineLength); a size that is not hexadecimal,
// a chunk not followed by CRLF or an overlong line is an error, after which
// nothing more is decoded.
class ChunkedDecoder
{
public:
    static constexpr int MaxLineLength = 4096;

    // Decodes the `n` bytes at `data` into the start of `data`; returns the
    // number of body bytes now there, or -1 on an error. Bytes after the
    // body's end are ignored.
    qint64 decode(char* data, qint64 n);
    // The last chunk and the trailer have arrived.
    bool isDone() const { return m_state == Done; }
    bool failed() const { return m_state == Failed; }

private:
    enum State { SizeLine, Data, DataEnd, Trailer, Done, Failed };

    bool endSizeLine();
    qint64 fail();

    State m_state = SizeLine;
    qint64 m_remaining = 0;  // bytes of the current chunk still to come
    qint64 m_size = -1;      // the size read so far on a size line; -1: no digit yet
    bool m_inExtension = false;
    bool m_sawCr = false;
    int m_lineLength = 0;
};

#endif // CHUNKEDDECODER_H
