#ifndef DEMOWEBRESPONSE_H
#define DEMOWEBRESPONSE_H

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The answer the demo web writes for one request, with the transfer faults
// that shape how its body is written.
struct DemoWebResponse
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;           // the body, unless `media` names one from the media store
    QString media;             // media store name; the body is its bytes [offset, offset + length)
    qint64 offset = 0;
    qint64 length = 0;
    bool tunnel = false;       // CONNECT accepted: switch the connection to TLS after the head

    bool drop = false;         // write nothing and close
    qint64 cutAfter = -1;      // close after this many body bytes
    qint64 resetAfter = -1;    // reset after at most this many body bytes
    qint64 shortAfter = -1;    // no length header; end cleanly after this many body bytes
    qint64 rate = 0;           // body bytes per second; 0: unlimited
    bool noLength = false;     // no length header; end by closing after the whole body
    bool chunked = false;      // chunked transfer coding
    qint64 stallAfter = -1;    // stop sending after this many body bytes; the connection stays open

    void setHeader(const QByteArray& name, const QByteArray& value)
    {
        for (auto& h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
                h.second = value;
                return;
            }
        }
        headers.append(qMakePair(name, value));
    }
    void removeHeader(const QByteArray& name)
    {
        for (int i = headers.size() - 1; i >= 0; --i) {
            if (headers.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
                headers.removeAt(i);
        }
    }
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        }
        return QByteArray();
    }
    qint64 bodySize() const { return media.isEmpty() ? body.size() : length; }
};

#endif // DEMOWEBRESPONSE_H
