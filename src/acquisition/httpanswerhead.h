#ifndef HTTPANSWERHEAD_H
#define HTTPANSWERHEAD_H

#include <QByteArray>
#include <QList>
#include <QPair>

// The status line and header fields of an HTTP/1.x answer, read from the
// bytes a server sent. The head is bounded (MaxSize): a server that sends
// more without ending its head, a status line that is not HTTP/1.x, a field
// without a name, a length that is not a number or two lengths that differ,
// and a transfer coding other than "chunked" make the answer Malformed, and
// nothing of it is used.
class HttpAnswerHead
{
public:
    enum Parse { Incomplete, Complete, Malformed };
    using Field = QPair<QByteArray, QByteArray>;

    static constexpr int MaxSize = 64 * 1024;

    // Reads the head at the start of `data`; on Complete, `*headLength` is
    // the number of bytes it takes (the body follows them).
    Parse parse(const QByteArray& data, int* headLength);
    // A head made of a known status and fields (the answer of another road).
    static HttpAnswerHead fromFields(int status, const QList<Field>& fields);

    // 0 when no status is known.
    int status() const { return m_status; }
    // The value of the first field with this name (case-insensitive).
    QByteArray field(const QByteArray& name) const;
    // The values of every field with this name, in order.
    QList<QByteArray> fields(const QByteArray& name) const;
    QList<Field> allFields() const { return m_fields; }
    // The announced body length; -1 when there is none (or the body is chunked).
    qint64 contentLength() const { return m_chunked ? -1 : m_length; }
    bool isChunked() const { return m_chunked; }
    // An interim answer (1xx other than 101) that another head follows.
    bool isInterim() const { return m_status >= 100 && m_status < 200 && m_status != 101; }
    // True when the status allows no body at all (1xx, 204, 304).
    bool hasNoBody() const { return (m_status >= 100 && m_status < 200) || m_status == 204 || m_status == 304; }

private:
    bool parseStatusLine(const QByteArray& line);
    bool parseField(const QByteArray& line);
    bool readFraming();

    int m_status = 0;
    QList<Field> m_fields;
    qint64 m_length = -1;
    bool m_chunked = false;
};

#endif // HTTPANSWERHEAD_H
