#include "segmentrequest.h"

#include "contentrange.h"
#include "ratebudget.h"

#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>

Q_LOGGING_CATEGORY(lcSegment, "tavrio.streaming.request")

namespace {

int s_stallMs = SegmentRequest::StallMs;
int s_retryPauseMs = 1000;

// Read buffer of a reply while a speed limit holds: the network layer is
// held back instead of taking in the whole segment at once.
constexpr qint64 LimitedBuffer = 64 * 1024;
constexpr int ReadAgainMs = 50;
// The most a declared length reserves ahead of the data.
constexpr qint64 MaxReserved = 256 * 1024 * 1024;

} // namespace

void SegmentRequest::setTimesForTest(int stallMs, int retryPauseMs)
{
    s_stallMs = stallMs;
    s_retryPauseMs = retryPauseMs;
}

SegmentRequest::SegmentRequest(const Sender& sender, const QUrl& url, qint64 offset, qint64 length,
                               RateBudget* budget, QObject* parent)
    : QObject(parent)
    , m_sender(sender)
    , m_url(url)
    , m_offset(offset)
    , m_length(length)
    , m_budget(budget)
{
    m_stallTimer.setSingleShot(true);
    connect(&m_stallTimer, &QTimer::timeout, this, &SegmentRequest::onStalled);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        ++m_attempts;
        m_redirects.reset();
        send(m_url);
    });
    m_readTimer.setSingleShot(true);
    connect(&m_readTimer, &QTimer::timeout, this, &SegmentRequest::readMore);
}

SegmentRequest::~SegmentRequest()
{
    release();
}

void SegmentRequest::start()
{
    m_attempts = 1;
    m_redirects.reset();
    send(m_url);
}

void SegmentRequest::abort()
{
    m_retryTimer.stop();
    release();
}

void SegmentRequest::send(const QUrl& url)
{
    release();
    m_current = url;
    m_data.clear();
    m_skip = -1;
    m_bodyBytes = 0;
    m_replyFinished = false;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A compressed answer would hide the length that tells a short end.
    request.setRawHeader("Accept-Encoding", "identity");
    if (m_offset >= 0) {
        const QByteArray last = m_length > 0 ? QByteArray::number(m_offset + m_length - 1) : QByteArray();
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_offset) + '-' + last);
    }
    if (!RedirectPolicy::isWebUrl(url)) {
        emit failed(StreamError(StreamError::Redirects, url.toString()));
        return;
    }
    m_reply = m_sender ? m_sender(request) : nullptr;
    if (!m_reply) {
        retryOrFail(StreamError(StreamError::Network, url.toString()));
        return;
    }
    if (m_budget && m_budget->limit() > 0)
        m_reply->setReadBufferSize(LimitedBuffer);
    connect(m_reply, &QNetworkReply::readyRead, this, &SegmentRequest::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &SegmentRequest::onFinished);
    m_stallTimer.start(s_stallMs);
}

// Whether the body of this answer is (or holds) the bytes asked for; decided
// at the first data and kept for the answer.
bool SegmentRequest::acceptsAnswer(int status)
{
    if (m_skip >= 0)
        return true;
    if (status == 0 || status == 200) {
        // A whole file in answer to a range: its leading bytes are skipped.
        m_skip = m_offset > 0 ? m_offset : 0;
        return true;
    }
    const ContentRange range = ContentRange::parse(m_reply->rawHeader("Content-Range"));
    if (status == 206 && range.isValid() && range.first() == qMax<qint64>(m_offset, 0)) {
        m_skip = 0;
        return true;
    }
    return false;
}

void SegmentRequest::onReadyRead()
{
    if (!m_reply)
        return;
    m_stallTimer.start(s_stallMs);
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400)
        return;
    if (!acceptsAnswer(status))
        return;
    readMore();
}

void SegmentRequest::readMore()
{
    if (!m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (acceptsAnswer(status)) {
        const qint64 available = m_reply->bytesAvailable();
        const qint64 n = m_budget ? m_budget->take(available) : available;
        if (n > 0) {
            // Read straight into the body, sized once for the whole answer
            // when the server names its length: a segment is not copied
            // again and again as it grows.
            if (m_data.isEmpty())
                reserveBody();
            const int old = m_data.size();
            m_data.resize(old + int(n));
            const int got = int(qMax<qint64>(0, m_reply->read(m_data.data() + old, n)));
            m_data.resize(old + got);
            m_bodyBytes += got;
            const int drop = int(qMin<qint64>(qMax<qint64>(m_skip, 0), got));
            if (drop > 0) {
                m_data.remove(old, drop);
                m_skip -= drop;
            }
            emit received(got - drop);
        }
        if (m_reply->bytesAvailable() > 0) {
            if (!m_readTimer.isActive())
                m_readTimer.start(ReadAgainMs);
            return;
        }
    }
    if (m_replyFinished)
        complete();
}

void SegmentRequest::reserveBody()
{
    const qint64 declared = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    const qint64 kept = declared - qMax<qint64>(m_skip, 0);
    if (kept > 0 && kept <= MaxReserved)
        m_data.reserve(int(kept));
}

void SegmentRequest::onFinished()
{
    if (!m_reply)
        return;
    m_stallTimer.stop();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400 && m_reply->error() == QNetworkReply::NoError) {
        const QUrl target = m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (!target.isEmpty()) {
            const RedirectPolicy::Verdict verdict = m_redirects.next(m_current, target);
            release();
            if (verdict == RedirectPolicy::NotWeb) {
                emit failed(StreamError(StreamError::Redirects, m_redirects.target().toString()));
                return;
            }
            if (verdict == RedirectPolicy::TooMany) {
                emit failed(StreamError(StreamError::Redirects, m_url.toString()));
                return;
            }
            send(m_redirects.target());
            return;
        }
    }
    m_replyFinished = true;
    readMore();
}

void SegmentRequest::complete()
{
    const QNetworkReply::NetworkError error = m_reply->error();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!acceptsAnswer(status)) {
        const QString reason = status > 0 ? QStringLiteral("HTTP %1").arg(status) : m_reply->errorString();
        retryOrFail(StreamError(StreamError::Network, reason + QStringLiteral(" (") + m_current.toString() + QLatin1Char(')')));
        return;
    }
    if (error != QNetworkReply::NoError) {
        retryOrFail(StreamError(StreamError::Network, m_reply->errorString()));
        return;
    }
    if (declared.isValid() && declared.toLongLong() != m_bodyBytes) {
        retryOrFail(StreamError(StreamError::Network, QStringLiteral("short transfer (%1)").arg(m_current.toString())));
        return;
    }
    if (m_length >= 0) {
        if (m_data.size() < m_length) {
            retryOrFail(StreamError(StreamError::Network, QStringLiteral("short range (%1)").arg(m_current.toString())));
            return;
        }
        m_data.truncate(int(m_length));
    }
    m_contentType = m_reply->header(QNetworkRequest::ContentTypeHeader).toString();
    release();
    emit done();
}

void SegmentRequest::onStalled()
{
    qCDebug(lcSegment) << "no data for" << s_stallMs << "ms:" << m_current;
    retryOrFail(StreamError(StreamError::Network, QStringLiteral("no data for %1 s (%2)")
                                                      .arg(s_stallMs / 1000)
                                                      .arg(m_current.toString())));
}

void SegmentRequest::retryOrFail(const StreamError& error)
{
    release();
    if (m_attempts >= MaxAttempts) {
        emit failed(error);
        return;
    }
    qCDebug(lcSegment) << "retry" << m_attempts << m_url << error.detail();
    m_retryTimer.start(s_retryPauseMs * m_attempts);
}

void SegmentRequest::release()
{
    m_stallTimer.stop();
    m_readTimer.stop();
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}
