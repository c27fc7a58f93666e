#ifndef TAVRIO_SEGMENTREQUEST_H
#define TAVRIO_SEGMENTREQUEST_H

#include "redirectpolicy.h"
#include "streamerror.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>

class QNetworkRequest;
class RateBudget;

// One resource of a stream fetched whole into memory: a manifest, a key, an
// initialisation section, an index or a segment (a byte range of a file, or
// all of it). Each request has its own retries: a broken or short transfer,
// an error status, and a transfer that receives nothing for StallMs are
// tried again after a short pause, up to MaxAttempts times. Redirects follow
// the download task's RedirectPolicy (http and https only, at most
// RedirectPolicy::MaxRedirects in a row). Reads draw on
// the download's RateBudget, so parallel requests share one speed limit.
class SegmentRequest : public QObject
{
    Q_OBJECT
public:
    // Sends a GET (the download task's way: through the program's network
    // manager, announced as the task's own request).
    using Sender = std::function<QNetworkReply*(const QNetworkRequest&)>;

    static constexpr int MaxAttempts = 6;
    static constexpr int StallMs = 60000;

    SegmentRequest(const Sender& sender, const QUrl& url, qint64 offset, qint64 length, RateBudget* budget,
                   QObject* parent = nullptr);
    ~SegmentRequest() override;

    void start();
    void abort();

    QUrl url() const { return m_url; }
    QByteArray data() const { return m_data; }
    QString contentType() const { return m_contentType; }
    int attempts() const { return m_attempts; }
    bool isRunning() const { return m_reply != nullptr || m_retryTimer.isActive(); }

    // Shorter stall time and retry pause for tests; the product keeps the
    // constants above.
    static void setTimesForTest(int stallMs, int retryPauseMs);

signals:
    void received(qint64 bytes);
    void done();
    void failed(const StreamError& error);

private slots:
    void onReadyRead();
    void onFinished();
    void onStalled();
    void readMore();

private:
    void send(const QUrl& url);
    void retryOrFail(const StreamError& error);
    void release();
    void complete();
    void reserveBody();
    bool acceptsAnswer(int status);

    Sender m_sender;
    QUrl m_url;
    QUrl m_current;
    qint64 m_offset;
    qint64 m_length;
    RateBudget* m_budget;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_data;
    QString m_contentType;
    qint64 m_skip = -1;      // leading bytes of a whole answer to skip; -1: answer not yet accepted
    qint64 m_bodyBytes = 0;  // body bytes of this answer read so far
    bool m_replyFinished = false;
    int m_attempts = 0;
    RedirectPolicy m_redirects;
    QTimer m_stallTimer;
    QTimer m_retryTimer;
    QTimer m_readTimer;
};

#endif // TAVRIO_SEGMENTREQUEST_H
