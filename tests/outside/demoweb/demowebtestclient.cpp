/*
 * Blocking helpers around one QNetworkAccessManager whose proxy is fixed at construction.
 * request() builds each request from raw headers and, once setSslConfiguration has been called,
 * that SSL configuration. get() and post() hand the reply to collect(), which waits on the reply's
 * finished signal, gathers body, status, error and headers, and schedules the reply for deletion.
 * Result's lookups compare header names without regard to case.
 */
#include "demowebtestclient.h"

#include <QSignalSpy>

namespace {
constexpr int kReplyTimeoutMs = 30000;
}

// Returns the first matching header's value. An absent header and a header sent with an empty
// value both give an empty array; hasHeader tells them apart.
QByteArray DemoWebTestClient::Result::header(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

bool DemoWebTestClient::Result::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

DemoWebTestClient::DemoWebTestClient(const QNetworkProxy& proxy)
{
    m_manager.setProxy(proxy);
}

QNetworkRequest DemoWebTestClient::request(const QUrl& url, const Headers& headers) const
{
    QNetworkRequest r(url);
    for (const auto& h : headers)
        r.setRawHeader(h.first, h.second);
    if (m_hasSsl)
        r.setSslConfiguration(m_ssl);
    return r;
}

DemoWebTestClient::Result DemoWebTestClient::get(const QUrl& url, const Headers& headers)
{
    return collect(m_manager.get(request(url, headers)));
}

DemoWebTestClient::Result DemoWebTestClient::post(const QUrl& url, const QByteArray& body, const QByteArray& contentType)
{
    QNetworkRequest r = request(url, Headers());
    r.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return collect(m_manager.post(r, body));
}

DemoWebTestClient::Result DemoWebTestClient::collect(QNetworkReply* reply)
{
    Result result;
    // The body is read as it arrives so that bytes delivered before an error or abort stay in the
    // result. The final readAll below picks up whatever was still buffered.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, &result] { result.body += reply->readAll(); });
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(kReplyTimeoutMs);
    result.finished = reply->isFinished();
    if (!result.finished)
        reply->abort();
    result.body += reply->readAll();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    result.headers = reply->rawHeaderPairs();
    reply->disconnect();
    reply->deleteLater();
    return result;
}
