#ifndef CONTENTRANGE_H
#define CONTENTRANGE_H

#include <QByteArray>
#include <QtGlobal>

// The value of an HTTP "Content-Range" header of a 206 answer: "bytes a-b/total"
// or "bytes a-b/*". Anything else (no header, "bytes */total", other units,
// a reversed or negative range, a range past the total, trailing text) is
// not valid, and such an answer cannot be placed in a file.
class ContentRange
{
public:
    static ContentRange parse(const QByteArray& value);

    bool isValid() const { return m_valid; }
    qint64 first() const { return m_first; }
    qint64 last() const { return m_last; }
    // The full length of the resource; -1 when the server wrote "*".
    qint64 total() const { return m_total; }
    qint64 length() const { return m_valid ? m_last - m_first + 1 : 0; }

private:
    bool m_valid = false;
    qint64 m_first = -1;
    qint64 m_last = -1;
    qint64 m_total = -1;
};

#endif // CONTENTRANGE_H
