#include "hlsplaylist.h"

#include "drmsystems.h"

#include <QStringList>

namespace {

bool isHexIv(const QString& text)
{
    return text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) && text.size() <= 34 && text.size() > 2;
}

// A hexadecimal IV of up to 32 digits, right-aligned in 16 bytes.
QByteArray ivFromHex(const QString& text)
{
    QByteArray digits = text.mid(2).toLatin1();
    if (digits.size() % 2)
        digits.prepend('0');
    QByteArray iv = QByteArray::fromHex(digits);
    return QByteArray(16 - iv.size(), '\0') + iv;
}

// The format of a segment whose playlist has no initialisation section.
QString formatOfAddress(const QUrl& url)
{
    const QString path = url.path().toLower();
    if (path.endsWith(QLatin1String(".aac")))
        return QStringLiteral("aac");
    if (path.endsWith(QLatin1String(".m4s")) || path.endsWith(QLatin1String(".mp4"))
        || path.endsWith(QLatin1String(".m4a")) || path.endsWith(QLatin1String(".m4v")))
        return QStringLiteral("mp4");
    return QStringLiteral("ts");
}

} // namespace

bool HlsPlaylist::looksLikePlaylist(const QByteArray& text)
{
    QByteArray start = text.left(64);
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.mid(3);
    return start.trimmed().startsWith("#EXTM3U");
}

QHash<QString, QString> HlsPlaylist::attributes(const QString& text)
{
    QHash<QString, QString> out;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const int eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed();
        int j = eq + 1;
        QString value;
        if (j < n && text.at(j) == QLatin1Char('"')) {
            const int close = text.indexOf(QLatin1Char('"'), j + 1);
            const int end = close < 0 ? n : close;
            value = text.mid(j + 1, end - j - 1);
            j = close < 0 ? n : close + 1;
            const int comma = text.indexOf(QLatin1Char(','), j);
            j = comma < 0 ? n : comma + 1;
        } else {
            const int comma = text.indexOf(QLatin1Char(','), j);
            const int end = comma < 0 ? n : comma;
            value = text.mid(j, end - j).trimmed();
            j = comma < 0 ? n : comma + 1;
        }
        if (!key.isEmpty())
            out.insert(key, value);
        i = j;
    }
    return out;
}

bool HlsPlaylist::fail(StreamError::Code code, const QString& detail)
{
    m_error = StreamError(code, detail);
    return false;
}

// "n[@o]": a range of n bytes from o, or from the end of the previous range
// of the same resource.
bool HlsPlaylist::parseRange(const QString& text, qint64 previousEnd, qint64* offset, qint64* length)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('@'));
    bool ok = false;
    *length = parts.at(0).toLongLong(&ok);
    if (!ok || *length < 0)
        return false;
    if (parts.size() > 1) {
        *offset = parts.at(1).toLongLong(&ok);
        return ok && *offset >= 0;
    }
    if (previousEnd < 0)
        return false;
    *offset = previousEnd;
    return true;
}

// Reads an EXT-X-KEY; `keyIndex` becomes the key now in force (-1: clear).
bool HlsPlaylist::parseKey(const QHash<QString, QString>& attrs, int* keyIndex)
{
    const QString method = attrs.value(QStringLiteral("METHOD")).toUpper();
    const QString format = attrs.value(QStringLiteral("KEYFORMAT"), QStringLiteral("identity"));
    if (method == QLatin1String("NONE")) {
        *keyIndex = -1;
        return true;
    }
    if (method.startsWith(QLatin1String("SAMPLE-AES")) || format != QLatin1String("identity")) {
        const QString system = DrmSystems::nameOfKeyFormat(format);
        return fail(StreamError::Protected, system.isEmpty() ? method : system);
    }
    if (method != QLatin1String("AES-128"))
        return fail(StreamError::Unsupported, QStringLiteral("METHOD=%1").arg(method));
    const QString uri = attrs.value(QStringLiteral("URI"));
    if (uri.isEmpty())
        return fail(StreamError::Malformed, QStringLiteral("EXT-X-KEY without URI"));
    StreamKey key;
    key.url = QUrl(uri);
    const QString iv = attrs.value(QStringLiteral("IV"));
    if (!iv.isEmpty()) {
        if (!isHexIv(iv))
            return fail(StreamError::Malformed, QStringLiteral("IV=%1").arg(iv));
        key.iv = ivFromHex(iv);
    }
    m_track.keys.append(key);
    *keyIndex = m_track.keys.size() - 1;
    return true;
}

bool HlsPlaylist::parse(const QByteArray& text, const QUrl& address)
{
    m_error = StreamError();
    m_master = false;
    m_variants.clear();
    m_renditions.clear();
    m_track = StreamTrack();
    if (!looksLikePlaylist(text))
        return fail(StreamError::Malformed, QStringLiteral("no #EXTM3U"));

    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    bool ended = false;
    bool vod = false;
    quint64 sequence = 0;
    int keyIndex = -1;
    bool discontinuity = false;
    double pendingDuration = -1;
    qint64 pendingOffset = -1;
    qint64 pendingLength = -1;
    HlsVariant pendingVariant;
    bool variantPending = false;

    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (!line.startsWith(QLatin1Char('#'))) {
            const QUrl url = address.resolved(QUrl(line));
            if (variantPending) {
                pendingVariant.url = url;
                m_variants.append(pendingVariant);
                variantPending = false;
                continue;
            }
            if (pendingDuration < 0)
                continue; // an address without EXTINF is not a segment
            StreamSegment s;
            s.url = url;
            s.duration = pendingDuration;
            s.key = keyIndex;
            s.sequence = sequence++;
            s.discontinuity = discontinuity;
            if (pendingLength >= 0) {
                s.offset = pendingOffset;
                s.length = pendingLength;
            }
            m_track.segments.append(s);
            pendingDuration = -1;
            pendingLength = -1;
            discontinuity = false;
            continue;
        }
        const int colon = line.indexOf(QLatin1Char(':'));
        const QString tag = colon < 0 ? line : line.left(colon);
        const QString value = colon < 0 ? QString() : line.mid(colon + 1);

        if (tag == QLatin1String("#EXT-X-STREAM-INF")) {
            m_master = true;
            const QHash<QString, QString> a = attributes(value);
            pendingVariant = HlsVariant();
            pendingVariant.bandwidth = a.value(QStringLiteral("BANDWIDTH")).toLongLong();
            const QStringList res = a.value(QStringLiteral("RESOLUTION")).split(QLatin1Char('x'));
            if (res.size() == 2) {
                pendingVariant.width = res.at(0).toInt();
                pendingVariant.height = res.at(1).toInt();
            }
            pendingVariant.codecs = a.value(QStringLiteral("CODECS"));
            pendingVariant.audioGroup = a.value(QStringLiteral("AUDIO"));
            variantPending = true;
        } else if (tag == QLatin1String("#EXT-X-MEDIA")) {
            m_master = true;
            const QHash<QString, QString> a = attributes(value);
            HlsRendition r;
            r.type = a.value(QStringLiteral("TYPE"));
            r.groupId = a.value(QStringLiteral("GROUP-ID"));
            r.name = a.value(QStringLiteral("NAME"));
            r.language = a.value(QStringLiteral("LANGUAGE"));
            const QString uri = a.value(QStringLiteral("URI"));
            if (!uri.isEmpty())
                r.url = address.resolved(QUrl(uri));
            r.isDefault = a.value(QStringLiteral("DEFAULT")) == QLatin1String("YES");
            r.autoSelect = a.value(QStringLiteral("AUTOSELECT")) == QLatin1String("YES");
            m_renditions.append(r);
        } else if (tag == QLatin1String("#EXT-X-SESSION-KEY")) {
            // A master playlist that names a key system is DRM throughout.
            const QHash<QString, QString> a = attributes(value);
            const QString method = a.value(QStringLiteral("METHOD")).toUpper();
            const QString format = a.value(QStringLiteral("KEYFORMAT"), QStringLiteral("identity"));
            const bool plain = method == QLatin1String("NONE")
                || (method == QLatin1String("AES-128") && format == QLatin1String("identity"));
            int ignored = -1;
            if (!plain && !parseKey(a, &ignored))
                return false;
        } else if (tag == QLatin1String("#EXTINF")) {
            bool ok = false;
            pendingDuration = value.section(QLatin1Char(','), 0, 0).toDouble(&ok);
            if (!ok || pendingDuration < 0)
                return fail(StreamError::Malformed, line);
        } else if (tag == QLatin1String("#EXT-X-BYTERANGE")) {
            // The range continues the previous one of the same address, which
            // is only known once the address line is read: take the last end.
            qint64 previousEnd = -1;
            if (!m_track.segments.isEmpty()) {
                const StreamSegment& last = m_track.segments.constLast();
                if (last.isRange())
                    previousEnd = last.offset + last.length;
            }
            if (!parseRange(value, previousEnd, &pendingOffset, &pendingLength))
                return fail(StreamError::Malformed, line);
        } else if (tag == QLatin1String("#EXT-X-KEY")) {
            const QHash<QString, QString> a = attributes(value);
            if (!parseKey(a, &keyIndex))
                return false;
            if (keyIndex >= 0)
                m_track.keys[keyIndex].url = address.resolved(m_track.keys.at(keyIndex).url);
        } else if (tag == QLatin1String("#EXT-X-MAP")) {
            const QHash<QString, QString> a = attributes(value);
            const QString uri = a.value(QStringLiteral("URI"));
            if (uri.isEmpty())
                return fail(StreamError::Malformed, line);
            m_track.hasInit = true;
            m_track.init = StreamSegment();
            m_track.init.url = address.resolved(QUrl(uri));
            m_track.init.key = keyIndex;
            const QString range = a.value(QStringLiteral("BYTERANGE"));
            if (!range.isEmpty()
                && !parseRange(range, -1, &m_track.init.offset, &m_track.init.length))
                return fail(StreamError::Malformed, line);
        } else if (tag == QLatin1String("#EXT-X-MEDIA-SEQUENCE")) {
            sequence = value.trimmed().toULongLong();
        } else if (tag == QLatin1String("#EXT-X-TARGETDURATION")) {
            m_track.targetDuration = value.trimmed().toDouble();
        } else if (tag == QLatin1String("#EXT-X-DISCONTINUITY")) {
            discontinuity = true;
        } else if (tag == QLatin1String("#EXT-X-ENDLIST")) {
            ended = true;
        } else if (tag == QLatin1String("#EXT-X-PLAYLIST-TYPE")) {
            vod = value.trimmed() == QLatin1String("VOD");
        }
    }
    if (m_master) {
        if (m_variants.isEmpty())
            return fail(StreamError::NoMedia);
        return true;
    }
    m_track.live = !ended && !vod;
    if (m_track.segments.isEmpty() && !m_track.live)
        return fail(StreamError::NoMedia);
    m_track.format = m_track.hasInit ? QStringLiteral("mp4")
                                     : (m_track.segments.isEmpty() ? QStringLiteral("ts")
                                                                   : formatOfAddress(m_track.segments.first().url));
    return true;
}

HlsRendition HlsPlaylist::audioFor(const HlsVariant& variant) const
{
    if (variant.audioGroup.isEmpty())
        return HlsRendition();
    HlsRendition first;
    for (const HlsRendition& r : m_renditions) {
        if (r.type != QLatin1String("AUDIO") || r.groupId != variant.audioGroup || r.url.isEmpty())
            continue;
        if (r.isDefault)
            return r;
        if (first.url.isEmpty())
            first = r;
    }
    return first;
}
