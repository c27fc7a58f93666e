#include "contentrange.h"

namespace {

// A decimal number of plain digits only (no sign, no blanks); -1 otherwise.
qint64 readCount(const QByteArray& text)
{
    // At most 18 digits keeps the value below 10^18, under qint64's maximum, so the loop cannot
    // overflow.
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

ContentRange ContentRange::parse(const QByteArray& value)
{
    ContentRange range;
    const QByteArray text = value.trimmed();
    const int space = text.indexOf(' ');
    // The unit is compared case-insensitively, so "Bytes" passes.
    if (space <= 0 || text.left(space).toLower() != "bytes")
        return range;
    const QByteArray spec = text.mid(space + 1).trimmed();
    const int dash = spec.indexOf('-');
    const int slash = spec.indexOf('/');
    if (dash <= 0 || slash <= dash + 1)
        return range;
    const qint64 first = readCount(spec.left(dash));
    const qint64 last = readCount(spec.mid(dash + 1, slash - dash - 1));
    const QByteArray totalText = spec.mid(slash + 1);
    const qint64 total = totalText == "*" ? -1 : readCount(totalText);
    // "bytes 0-499/1000" passes; "bytes 500-499/1000" fails, and so does "bytes 0-1000/1000",
    // since the last byte must lie below the total.
    if (first < 0 || last < first || (totalText != "*" && (total < 0 || last >= total)))
        return range;
    range.m_valid = true;
    range.m_first = first;
    range.m_last = last;
    range.m_total = total;
    return range;
}
