#ifndef DEMOWEBREQUEST_H
#define DEMOWEBREQUEST_H

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

// One request the demo web received, as kept in its request log.
struct DemoWebRequest
{
    int index = -1;            // position in the log
    QByteArray method;         // "GET", "POST", "HEAD", "CONNECT", ...
    QUrl url;                  // absolute address (https for requests inside a CONNECT tunnel)
    QList<QPair<QByteArray, QByteArray>> headers;   // as received, in order
    QByteArray body;
    bool secure = false;       // came through a TLS tunnel
    int status = 0;            // status answered; 0 while undecided or when dropped
    qint64 bodyBytesSent = 0;  // body bytes written to the client so far
    bool complete = false;     // the whole answer was written

    // Value of the first header with this name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        }
        return QByteArray();
    }
    bool hasHeader(const QByteArray& name) const
    {
        for (const auto& h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
};

#endif // DEMOWEBREQUEST_H
