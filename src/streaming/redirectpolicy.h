#ifndef REDIRECTPOLICY_H
#define REDIRECTPOLICY_H

#include <QUrl>

// What the program follows when a server redirects one of its own requests
// (stream, thumbnail, log-in): only http and https targets, and at most
// MaxRedirects in a row, as browsers and curl do. A local file, data: or
// ftp: target is never fetched, and a redirect loop ends with a reason.
class RedirectPolicy
{
public:
    enum Verdict { Follow, NotWeb, TooMany };

    static constexpr int MaxRedirects = 20;

    // True for an absolute http or https address with a host.
    static bool isWebUrl(const QUrl& url);

    // The next redirect of the request at `from` to `target` (relative
    // targets are resolved against `from`); counts it.
    Verdict next(const QUrl& from, const QUrl& target);
    // The resolved target of the last call of next().
    QUrl target() const { return m_target; }
    int count() const { return m_count; }
    // A new request chain starts (a retry, a new capture).
    void reset() { m_count = 0; m_target.clear(); }

private:
    int m_count = 0;
    QUrl m_target;
};

#endif // REDIRECTPOLICY_H
