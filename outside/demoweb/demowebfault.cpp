#include "demowebfault.h"

namespace {

bool readNumber(const QString& text, qint64* value)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (ok)
        *value = v;
    return ok;
}

bool readFlag(const QString& text)
{
    return text.isEmpty() || text == QLatin1String("1") || text == QLatin1String("true");
}

} // namespace

bool DemoWebFault::fromQuery(const QUrlQuery& query, DemoWebFault* fault, QString* error)
{
    DemoWebFault f;
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto& item : items) {
        const QString& key = item.first;
        const QString& value = item.second;
        qint64 n = 0;
        bool ok = true;
        if (key == QLatin1String("match")) {
            f.match = value;
        } else if (key == QLatin1String("times")) {
            ok = readNumber(value, &n) && n >= -1;
            f.times = int(n);
        } else if (key == QLatin1String("pageMedia")) {
            f.pageMedia = readFlag(value);
        } else if (key == QLatin1String("status")) {
            ok = readNumber(value, &n) && n >= 100 && n <= 599;
            f.status = int(n);
        } else if (key == QLatin1String("redirect")) {
            f.redirectTo = value;
            ok = !value.isEmpty();
        } else if (key == QLatin1String("cut")) {
            ok = readNumber(value, &f.cutAfter) && f.cutAfter >= 0;
        } else if (key == QLatin1String("reset")) {
            ok = readNumber(value, &f.resetAfter) && f.resetAfter >= 0;
        } else if (key == QLatin1String("short")) {
            ok = readNumber(value, &f.shortAfter) && f.shortAfter >= 0;
        } else if (key == QLatin1String("ignoreRange")) {
            f.ignoreRange = readFlag(value);
        } else if (key == QLatin1String("rate")) {
            ok = readNumber(value, &f.rate) && f.rate > 0;
        } else if (key == QLatin1String("noStream")) {
            f.noStream = readFlag(value);
        } else if (key == QLatin1String("drop")) {
            f.drop = readFlag(value);
        } else {
            if (error)
                *error = QStringLiteral("unknown fault key \"%1\"").arg(key);
            return false;
        }
        if (!ok) {
            if (error)
                *error = QStringLiteral("bad value \"%1\" for \"%2\"").arg(value, key);
            return false;
        }
    }
    *fault = f;
    return true;
}

void DemoWebFault::merge(const DemoWebFault& other)
{
    if (other.status)
        status = other.status;
    if (!other.redirectTo.isEmpty())
        redirectTo = other.redirectTo;
    if (other.cutAfter >= 0)
        cutAfter = other.cutAfter;
    if (other.resetAfter >= 0)
        resetAfter = other.resetAfter;
    if (other.shortAfter >= 0)
        shortAfter = other.shortAfter;
    if (other.rate > 0)
        rate = other.rate;
    ignoreRange = ignoreRange || other.ignoreRange;
    noStream = noStream || other.noStream;
    drop = drop || other.drop;
}
