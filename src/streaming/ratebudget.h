#ifndef TAVRIO_RATEBUDGET_H
#define TAVRIO_RATEBUDGET_H

#include <QElapsedTimer>
#include <QtGlobal>

// The share of the global speed limit that one stream download's parallel
// segment requests draw from together: bytes per millisecond accrue with
// time (at most two 300 ms windows' worth), and every read takes its bytes
// from them.
class RateBudget
{
public:
    // Bytes per millisecond; 0 or less: unlimited.
    void setLimit(int bytesPerMs);
    int limit() const { return m_limit; }
    // How many of `wanted` bytes may be read now (all of them when unlimited).
    qint64 take(qint64 wanted);

private:
    int m_limit = 0;
    double m_tokens = 0;
    QElapsedTimer m_clock;
};

#endif // TAVRIO_RATEBUDGET_H
