/*
 * Decodes chunked bodies incrementally with a state machine whose state survives between decode
 * calls, so a size line or CRLF split across reads resumes where it stopped. Body bytes are
 * compacted toward the buffer's start behind a trailing write index. Every error goes through
 * fail, which latches Failed so later calls return -1 at once.
 */
#include "chunkeddecoder.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The value of a hexadecimal digit; -1 for any other character.
int hexValue(char c)
{
    if (!std::isxdigit(static_cast<unsigned char>(c)))
        return -1;
    // ORing 0x20 lowercases a letter, so 'B' and 'b' both give 11.
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Chunk sizes above this are refused rather than overflowing.
constexpr qint64 MaxChunkSize = qint64(1) << 56;

} // namespace

qint64 ChunkedDecoder::decode(char* data, qint64 n)
{
    qint64 out = 0;
    qint64 i = 0;
    while (i < n) {
        switch (m_state) {
        case Data: {
            // out never passes i, so the move only shifts body bytes left over consumed framing.
            // For example, "3\r\nabc" moves "abc" from offset 3 to 0.
            const qint64 take = std::min(m_remaining, n - i);
            if (out != i)
                std::memmove(data + out, data + i, size_t(take));
            out += take;
            i += take;
            m_remaining -= take;
            if (m_remaining == 0) {
                m_state = DataEnd;
                m_sawCr = false;
            }
            break;
        }
        case DataEnd: {
            const char c = data[i++];
            if (c == '\r' && !m_sawCr) {
                m_sawCr = true;
            } else if (c == '\n') {
                m_state = SizeLine;
                m_size = -1;
                m_inExtension = false;
                m_lineLength = 0;
            } else {
                return fail();
            }
            break;
        }
        case SizeLine: {
            const char c = data[i++];
            if (++m_lineLength > MaxLineLength)
                return fail();
            if (c == '\n') {
                if (!endSizeLine())
                    return fail();
                break;
            }
            if (c == '\r' || m_inExtension)
                break;
            if (c == ';' || c == ' ' || c == '\t') {
                m_inExtension = true;
                break;
            }
            const int digit = hexValue(c);
            // Checking against MaxChunkSize / 16 before multiplying keeps m_size at most 2^56 +
            // 15, well inside qint64.
            if (digit < 0 || (m_size >= 0 && m_size > MaxChunkSize / 16))
                return fail();
            m_size = (m_size < 0 ? 0 : m_size * 16) + digit;
            break;
        }
        case Trailer: {
            const char c = data[i++];
            if (++m_lineLength > MaxLineLength)
                return fail();
            if (c == '\n') {
                // An empty line ends the trailer.
                if (m_lineLength <= 2)
                    m_state = Done;
                m_lineLength = 0;
            }
            break;
        }
        case Done:
            return out;
        case Failed:
            return -1;
        }
    }
    return m_state == Failed ? -1 : out;
}

bool ChunkedDecoder::endSizeLine()
{
    if (m_size < 0)
        return false;
    m_lineLength = 0;
    if (m_size == 0) {
        m_state = Trailer;
        return true;
    }
    m_remaining = m_size;
    m_state = Data;
    return true;
}

qint64 ChunkedDecoder::fail()
{
    m_state = Failed;
    return -1;
}
