/*
 * Parses an HTTP/1.x answer head from a growing byte buffer. parse finds the blank line ending the
 * head, reads the status line and each field line, then readFraming derives chunking and content
 * length from the fields. Any failure resets the object to an empty head, so Malformed leaves
 * status 0 and no fields. fromFields builds the same object from a status and fields obtained
 * elsewhere, reusing readFraming.
 */
#include "httpanswerhead.h"

namespace {

// True for the characters of a field name (an HTTP token).
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && QByteArray("!#$%&'*+-.^_`|~").contains(c);
}

// A decimal length of at most 18 digits; -1 for anything else.
qint64 decimalLength(const QByteArray& value)
{
    // Eighteen digits stay below 10^18, so n * 10 cannot overflow qint64.
    if (value.isEmpty() || value.size() > 18)
        return -1;
    qint64 n = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

HttpAnswerHead::Parse HttpAnswerHead::parse(const QByteArray& data, int* headLength)
{
    *this = HttpAnswerHead();
    int end = data.indexOf("\r\n\r\n");
    int endLength = 4;
    // Bare line feeds are read as well, as lenient clients do.
    const int bare = data.indexOf("\n\n");
    // The earlier terminator wins, so a head ending in "\n\n" is not held back waiting for a
    // "\r\n\r\n" that may lie inside the body.
    if (bare >= 0 && (end < 0 || bare < end)) {
        end = bare;
        endLength = 2;
    }
    if (end < 0)
        return data.size() >= MaxSize ? Malformed : Incomplete;
    if (end + endLength > MaxSize)
        return Malformed;
    // Splitting on LF alone leaves a CR at the end of CRLF lines; both line parsers strip it.
    const QList<QByteArray> lines = data.left(end).split('\n');
    bool wellFormed = parseStatusLine(lines.first());
    for (int i = 1; wellFormed && i < lines.size(); ++i)
        wellFormed = parseField(lines.at(i));
    if (!wellFormed || !readFraming()) {
        *this = HttpAnswerHead();
        return Malformed;
    }
    *headLength = end + endLength;
    return Complete;
}

HttpAnswerHead HttpAnswerHead::fromFields(int status, const QList<Field>& fields)
{
    HttpAnswerHead head;
    head.m_status = status;
    head.m_fields = fields;
    if (!head.readFraming())
        head.m_length = -1;
    return head;
}

bool HttpAnswerHead::parseStatusLine(const QByteArray& raw)
{
    const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
    // "HTTP/1.1 200 OK": the version, a space, three digits, then the reason.
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || line.at(8) != ' ')
        return false;
    // Position 12 must be the space before the reason, or the line's end, so "HTTP/1.1 2000" is
    // refused.
    if (line.size() > 12 && line.at(12) != ' ')
        return false;
    int status = 0;
    for (int i = 9; i < 12; ++i) {
        const char c = line.at(i);
        if (c < '0' || c > '9')
            return false;
        status = status * 10 + (c - '0');
    }
    if (status < 100)
        return false;
    m_status = status;
    return true;
}

bool HttpAnswerHead::parseField(const QByteArray& raw)
{
    const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
    const int colon = line.indexOf(':');
    if (colon <= 0)
        return false; // folded lines and fields without a name are refused
    const QByteArray name = line.left(colon);
    for (char c : name) {
        if (!isTokenChar(c))
            return false;
    }
    m_fields.append(Field(name, line.mid(colon + 1).trimmed()));
    return true;
}

// The body's framing: chunked (the only transfer coding taken), or one
// length that every Content-Length field agrees on.
bool HttpAnswerHead::readFraming()
{
    for (const QByteArray& coding : fields("Transfer-Encoding")) {
        for (const QByteArray& part : coding.split(',')) {
            const QByteArray name = part.trimmed().toLower();
            if (name == "chunked")
                m_chunked = true;
            else if (!name.isEmpty() && name != "identity")
                return false;
        }
    }
    m_length = -1;
    for (const QByteArray& value : fields("Content-Length")) {
        // Repeated or comma-joined lengths must agree: "5, 5" gives 5, while "5, 6" makes the head
        // Malformed.
        for (const QByteArray& part : value.split(',')) {
            const qint64 n = decimalLength(part.trimmed());
            if (n < 0 || (m_length >= 0 && n != m_length))
                return false;
            m_length = n;
        }
    }
    return true;
}

QByteArray HttpAnswerHead::field(const QByteArray& name) const
{
    for (const Field& f : m_fields) {
        if (f.first.compare(name, Qt::CaseInsensitive) == 0)
            return f.second;
    }
    return QByteArray();
}

QList<QByteArray> HttpAnswerHead::fields(const QByteArray& name) const
{
    QList<QByteArray> values;
    for (const Field& f : m_fields) {
        if (f.first.compare(name, Qt::CaseInsensitive) == 0)
            values.append(f.second);
    }
    return values;
}
