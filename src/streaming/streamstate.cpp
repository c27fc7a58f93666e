/*
 * Writes a StreamState as a versioned URL query and reads it back, checking every field, with
 * segment sets stored as compact ranges; fromText accepts only text of version "1" and refuses the
 * whole state on any malformed track.
 */
#include "streamstate.h"

#include <QStringList>
#include <QUrlQuery>

#include <algorithm>

namespace {
const char Version[] = "1";
}

QString StreamState::rangesText(const QSet<int>& numbers)
{
    // Sorting first lets consecutive numbers fold into runs: {7,1,3,2} gives "1-3,7"; an empty set
    // gives an empty text.
    QVector<int> sorted(numbers.begin(), numbers.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList parts;
    for (int i = 0; i < sorted.size();) {
        int j = i;
        while (j + 1 < sorted.size() && sorted.at(j + 1) == sorted.at(j) + 1)
            ++j;
        parts.append(i == j ? QString::number(sorted.at(i))
                            : QStringLiteral("%1-%2").arg(sorted.at(i)).arg(sorted.at(j)));
        i = j + 1;
    }
    return parts.join(QLatin1Char(','));
}

bool StreamState::parseRanges(const QString& text, QSet<int>* out, int limit)
{
    out->clear();
    if (text.isEmpty())
        return true;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QStringList ends = part.split(QLatin1Char('-'));
        bool ok1 = false;
        bool ok2 = true;
        const int first = ends.at(0).toInt(&ok1);
        const int last = ends.size() == 2 ? ends.at(1).toInt(&ok2) : first;
        // A leading minus leaves an empty first part, so negatives fail as unreadable numbers; the
        // limit caps both one range and the set's total, so a short text cannot make a huge set.
        if (!ok1 || !ok2 || ends.size() > 2 || first < 0 || last < first || last - first >= limit
            || out->size() + (last - first) >= limit)
            return false;
        for (int n = first; n <= last; ++n)
            out->insert(n);
    }
    return true;
}

QString StreamState::toText() const
{
    if (isEmpty())
        return QString();
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("v"), QLatin1String(Version));
    // Manifest and variant are percent-encoded first so that a "&" or "=" inside them cannot split
    // the query.
    q.addQueryItem(QStringLiteral("m"), QString::fromLatin1(QUrl::toPercentEncoding(manifest)));
    q.addQueryItem(QStringLiteral("c"), QString::fromLatin1(QUrl::toPercentEncoding(variant)));
    for (int i = 0; i < tracks.size(); ++i) {
        const Track& t = tracks.at(i);
        // Each track goes under t0, t1, ... as appended:bytes:ranges; the ranges hold only digits,
        // "," and "-", so ":" stays a clean separator.
        q.addQueryItem(QStringLiteral("t%1").arg(i),
                       QStringLiteral("%1:%2:%3").arg(t.appended).arg(t.appendedBytes).arg(rangesText(t.done)));
    }
    return q.toString(QUrl::FullyEncoded);
}

bool StreamState::fromText(const QString& text, StreamState* out)
{
    *out = StreamState();
    const QUrlQuery q(text);
    if (q.queryItemValue(QStringLiteral("v")) != QLatin1String(Version))
        return false;
    StreamState s;
    s.manifest = QUrl::fromPercentEncoding(q.queryItemValue(QStringLiteral("m"), QUrl::FullyEncoded).toLatin1());
    s.variant = QUrl::fromPercentEncoding(q.queryItemValue(QStringLiteral("c"), QUrl::FullyEncoded).toLatin1());
    if (s.manifest.isEmpty())
        return false;
    // Tracks are read from t0 up to the first missing index.
    for (int i = 0; q.hasQueryItem(QStringLiteral("t%1").arg(i)); ++i) {
        const QStringList parts = q.queryItemValue(QStringLiteral("t%1").arg(i)).split(QLatin1Char(':'));
        Track t;
        bool ok1 = false;
        bool ok2 = false;
        if (parts.size() != 3)
            return false;
        t.appended = parts.at(0).toInt(&ok1);
        t.appendedBytes = parts.at(1).toLongLong(&ok2);
        if (!ok1 || !ok2 || t.appended < 0 || t.appendedBytes < 0 || !parseRanges(parts.at(2), &t.done))
            return false;
        // Every appended segment must also be done; a state that breaks this is refused.
        for (int n = 0; n < t.appended; ++n)
            if (!t.done.contains(n))
                return false;
        s.tracks.append(t);
    }
    *out = s;
    return true;
}
