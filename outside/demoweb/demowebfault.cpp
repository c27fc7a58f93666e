/*
 * Builds, combines and encodes transfer faults. fromQuery turns control-page query items into a
 * DemoWebFault, merge lays one fault over another, and gzipped wraps Qt's zlib output as a gzip
 * body with its CRC-32 trailer computed here.
 */
#include "demowebfault.h"

namespace {

// The target is left untouched when the text does not parse.
bool readNumber(const QString& text, qint64* value)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (ok)
        *value = v;
    return ok;
}

// A bare key such as "&drop", or an empty value, counts as on. Otherwise only "1" and "true" turn
// a flag on, so "yes" means off.
bool readFlag(const QString& text)
{
    return text.isEmpty() || text == QLatin1String("1") || text == QLatin1String("true");
}

} // namespace

bool DemoWebFault::fromQuery(const QUrlQuery& query, DemoWebFault* fault, QString* error)
{
    // Works on a copy, so the caller's fault changes only when every item is accepted. The first
    // unknown key or bad value stops parsing with a message.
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
            // times accepts -1 and anything larger.
            ok = readNumber(value, &n) && n >= -1;
            f.times = int(n);
        } else if (key == QLatin1String("range")) {
            // range must be exactly "0" or "1"; anything else is rejected after ranged is set.
            ok = value == QLatin1String("0") || value == QLatin1String("1");
            f.ranged = value.toInt();
        } else if (key == QLatin1String("pageMedia")) {
            f.pageMedia = readFlag(value);
        } else if (key == QLatin1String("status")) {
            ok = readNumber(value, &n) && n >= 100 && n <= 599;
            f.status = int(n);
        } else if (key == QLatin1String("redirect")) {
            f.redirectTo = value;
            // An empty redirect is rejected.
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
        } else if (key == QLatin1String("badRange")) {
            // "none": no Content-Range at all; anything else is sent as it stands.
            f.badRange = true;
            f.contentRange = value == QLatin1String("none") ? QByteArray() : value.toLatin1();
        } else if (key == QLatin1String("noLength")) {
            f.noLength = readFlag(value);
        } else if (key == QLatin1String("chunked")) {
            f.chunked = readFlag(value);
        } else if (key == QLatin1String("gzip")) {
            f.gzip = readFlag(value);
        } else if (key == QLatin1String("stall")) {
            ok = readNumber(value, &f.stallAfter) && f.stallAfter >= 0;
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

// Fields that are set in other replace this fault's values, while unset ones (negative offsets, a
// zero status or rate, an empty redirect) leave them as they are. Flags combine by OR, so a flag
// that is on stays on. id, match, times, pageMedia and ranged are never changed.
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
    if (other.badRange) {
        badRange = true;
        contentRange = other.contentRange;
    }
    noLength = noLength || other.noLength;
    chunked = chunked || other.chunked;
    gzip = gzip || other.gzip;
    if (other.stallAfter >= 0)
        stallAfter = other.stallAfter;
}

namespace {

// A reflected CRC-32 computed one bit at a time, as gzip requires. It starts with all ones, shifts
// right eight times per byte, and XORs in the polynomial whenever the low bit was set. "0u - (crc
// & 1u)" gives either all ones or zero as the mask. The result is inverted at the end.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the low byte first, so 0x01020304 is appended as 04 03 02 01.
void appendLittleEndian(QByteArray& out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray DemoWebFault::gzipped(const QByteArray& data)
{
    // qCompress gives a 4-byte length, then a zlib stream: a 2-byte head, the
    // raw deflate data and a 4-byte checksum. gzip wraps the same deflate data.
    const QByteArray zlib = qCompress(data, 6);
    // Skips the 4-byte length and the 2-byte zlib head, and drops the 4-byte checksum. A 30-byte
    // qCompress result keeps bytes 6 through 25, which is 20 bytes of deflate data.
    const QByteArray deflate = zlib.mid(6, zlib.size() - 10);
    // Fixed 10-byte gzip header.
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    out += deflate;
    // The gzip trailer is the CRC-32 of the uncompressed data followed by its length modulo 2^32,
    // each in little-endian order.
    appendLittleEndian(out, crc32(data));
    appendLittleEndian(out, quint32(data.size()));
    return out;
}
