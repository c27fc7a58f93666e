#include "redirectpolicy.h"

bool RedirectPolicy::isWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

RedirectPolicy::Verdict RedirectPolicy::next(const QUrl& from, const QUrl& target)
{
    m_target = from.resolved(target);
    ++m_count;
    if (!isWebUrl(m_target))
        return NotWeb;
    if (m_count > MaxRedirects)
        return TooMany;
    return Follow;
}
