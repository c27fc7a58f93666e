#include "ratebudget.h"

#include <algorithm>

void RateBudget::setLimit(int bytesPerMs)
{
    if (bytesPerMs == m_limit)
        return;
    m_limit = bytesPerMs;
    m_tokens = 0;
    m_clock.restart();
}

qint64 RateBudget::take(qint64 wanted)
{
    if (m_limit <= 0 || wanted <= 0)
        return std::max<qint64>(wanted, 0);
    if (!m_clock.isValid())
        m_clock.start();
    const double cap = double(m_limit) * 600;
    m_tokens = std::min(cap, m_tokens + double(m_limit) * double(m_clock.restart()));
    const qint64 n = std::min<qint64>(wanted, qint64(m_tokens));
    m_tokens -= double(n);
    return n;
}
