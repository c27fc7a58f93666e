#ifndef DEMOWEBTESTCLIENT_H
#define DEMOWEBTESTCLIENT_H

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPair>
#include <QSslConfiguration>
#include <QUrl>

// A small HTTP client for the demo web's tests: a network access manager
// that goes through the demo web as its proxy, and blocking (bounded) calls
// that collect everything a reply delivered, also when it ends in an error.
class DemoWebTestClient
{
public:
    struct Result
    {
        bool finished = false;
        int status = 0;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QByteArray body;
        QList<QNetworkReply::RawHeaderPair> headers;
        QByteArray header(const QByteArray& name) const;
        bool hasHeader(const QByteArray& name) const;
    };
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    explicit DemoWebTestClient(const QNetworkProxy& proxy);

    QNetworkAccessManager& manager() { return m_manager; }
    // Added to every HTTPS request (empty: the system's defaults).
    void setSslConfiguration(const QSslConfiguration& configuration) { m_ssl = configuration; m_hasSsl = true; }

    Result get(const QUrl& url, const Headers& headers = Headers());
    Result post(const QUrl& url, const QByteArray& body, const QByteArray& contentType);
    // Waits (at most 30 s) for `reply` to finish, then releases it.
    static Result collect(QNetworkReply* reply);

private:
    QNetworkRequest request(const QUrl& url, const Headers& headers) const;

    QNetworkAccessManager m_manager;
    QSslConfiguration m_ssl;
    bool m_hasSsl = false;
};

#endif // DEMOWEBTESTCLIENT_H
