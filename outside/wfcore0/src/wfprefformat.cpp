/*
 * Converts preference keys and values to and from the text of the store's key=type:value lines.
 * Keys are percent-encoded, except for a set of punctuation left literal. Each value carries a
 * type tag before the first colon: strings are escaped, byte arrays become Base64, and any other
 * QVariant is serialized with QDataStream. Decoding is strict and returns false on any malformed
 * body, so the caller can keep the line as it is. Rectangles, points and sizes are clamped to plus
 * or minus kMaxCoordinate by the sane helpers.
 */
#include "wfprefformat.h"

#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QUrl>

namespace {

const QByteArray kKeySafe = "_.-/ :()@!$&'*+,";

// Succeeds only with exactly count comma-separated integers, each of which may have surrounding
// spaces. "3, 4" with count 2 gives {3, 4}, while "3,4,5" or "3,x" fails.
bool toInts(const QString& text, int count, QVector<int>* out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count)
        return false;
    out->clear();
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.trimmed().toInt(&ok);
        if (!ok)
            return false;
        out->append(v);
    }
    return true;
}

int clampCoordinate(qint64 value)
{
    // Values outside plus or minus kMaxCoordinate are pinned to the nearer limit before narrowing
    // to int.
    return int(qBound<qint64>(-WfPrefFormat::kMaxCoordinate, value, WfPrefFormat::kMaxCoordinate));
}

// Geometry values inside a "variant:" entry get the same clamping.
QVariant saneGeometry(const QVariant& value)
{
    switch (value.type()) {
    case QVariant::Rect: return QVariant(WfPrefFormat::saneRect(value.toRect()));
    case QVariant::Point: return QVariant(WfPrefFormat::sanePoint(value.toPoint()));
    case QVariant::Size: return QVariant(WfPrefFormat::saneSize(value.toSize()));
    default: return value;
    }
}

QString joinInts(std::initializer_list<int> values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

} // namespace

// Width and height are clamped as lengths, not turned into corners first.
QRect WfPrefFormat::saneRect(qint64 left, qint64 top, qint64 width, qint64 height)
{
    return QRect(clampCoordinate(left), clampCoordinate(top), clampCoordinate(width), clampCoordinate(height));
}

QRect WfPrefFormat::saneRect(const QRect& rect)
{
    // left()..bottom() hand out the stored corners; width() would subtract.
    const qint64 left = rect.left();
    const qint64 top = rect.top();
    // Example: QRect(10, 20, 5, 5) stores right 14 and bottom 24, so the width is 14 - 10 + 1 = 5.
    return saneRect(left, top, qint64(rect.right()) - left + 1, qint64(rect.bottom()) - top + 1);
}

QPoint WfPrefFormat::sanePoint(const QPoint& point)
{
    return QPoint(clampCoordinate(point.x()), clampCoordinate(point.y()));
}

QSize WfPrefFormat::saneSize(const QSize& size)
{
    return QSize(clampCoordinate(size.width()), clampCoordinate(size.height()));
}

QString WfPrefFormat::encodeKey(const QString& key)
{
    // '=' and '%' are not in kKeySafe, so they are encoded and a key never holds the '=' that
    // splits the line. Non-ASCII characters are written as percent-encoded UTF-8.
    return QString::fromLatin1(QUrl::toPercentEncoding(key, kKeySafe));
}

QString WfPrefFormat::decodeKey(const QString& text)
{
    return QUrl::fromPercentEncoding(text.toLatin1());
}

// A tab becomes backslash-t and character 1 becomes backslash-x0001. Commas are escaped only for
// list items, where a bare comma separates items. Printable and non-ASCII characters pass through
// unchanged.
QString WfPrefFormat::escape(const QString& text, bool escapeComma)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case ',':
            out += escapeComma ? QLatin1String("\\,") : QLatin1String(",");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

// With splitOnComma, a, backslash-comma, b, comma, c yields ["a,b", "c"], and an empty text yields
// one empty item. A trailing backslash, an unknown escape, or backslash-x without four hex digits
// sets *ok to false and returns the items split so far.
QStringList WfPrefFormat::unescape(const QString& text, bool splitOnComma, bool* ok)
{
    QStringList out;
    QString cur;
    *ok = true;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(',') && splitOnComma) {
            out << cur;
            cur.clear();
            continue;
        }
        if (c != QLatin1Char('\\')) {
            cur += c;
            continue;
        }
        if (++i >= text.size()) {
            *ok = false;
            return out;
        }
        const QChar e = text.at(i);
        switch (e.unicode()) {
        case '\\': cur += QLatin1Char('\\'); break;
        case 'n': cur += QLatin1Char('\n'); break;
        case 'r': cur += QLatin1Char('\r'); break;
        case 't': cur += QLatin1Char('\t'); break;
        case ',': cur += QLatin1Char(','); break;
        case 'x': {
            bool hexOk = false;
            const QString hex = text.mid(i + 1, 4);
            const ushort code = hex.toUShort(&hexOk, 16);
            if (!hexOk || hex.size() != 4) {
                *ok = false;
                return out;
            }
            cur += QChar(code);
            i += 4;
            break;
        }
        default:
            *ok = false;
            return out;
        }
    }
    out << cur;
    return out;
}

QString WfPrefFormat::encodeValue(const QVariant& value)
{
    switch (static_cast<int>(value.type())) {
    case QVariant::Bool:
        return value.toBool() ? QStringLiteral("bool:true") : QStringLiteral("bool:false");
    case QVariant::Int:
        return QStringLiteral("int:") + QString::number(value.toInt());
    case QVariant::UInt:
        return QStringLiteral("uint:") + QString::number(value.toUInt());
    case QVariant::LongLong:
        return QStringLiteral("long:") + QString::number(value.toLongLong());
    case QVariant::ULongLong:
        return QStringLiteral("ulong:") + QString::number(value.toULongLong());
    case QVariant::Double:
        // 17 significant digits let the double be read back as the same value.
        return QStringLiteral("double:") + QString::number(value.toDouble(), 'g', 17);
    case QVariant::String:
        return QStringLiteral("string:") + escape(value.toString());
    case QVariant::StringList: {
        const QStringList list = value.toStringList();
        QStringList parts;
        for (const QString& s : list)
            parts << escape(s, true);
        // The count tells an empty list ("stringlist:0:") from a list holding one empty string
        // ("stringlist:1:"), because both join to an empty body.
        return QStringLiteral("stringlist:%1:").arg(list.size()) + parts.join(QLatin1Char(','));
    }
    case QVariant::ByteArray:
        return QStringLiteral("bytes:") + QString::fromLatin1(value.toByteArray().toBase64());
    case QVariant::Point: {
        const QPoint p = value.toPoint();
        return QStringLiteral("point:") + joinInts({p.x(), p.y()});
    }
    case QVariant::Size: {
        const QSize s = value.toSize();
        return QStringLiteral("size:") + joinInts({s.width(), s.height()});
    }
    case QVariant::Rect: {
        // Rectangles are clamped on write; points and sizes are written as they are and clamped
        // when read.
        const QRect r = saneRect(value.toRect());
        return QStringLiteral("rect:") + joinInts({r.x(), r.y(), r.width(), r.height()});
    }
    case QVariant::DateTime:
        return QStringLiteral("datetime:") + value.toDateTime().toString(Qt::ISODateWithMs);
    case QVariant::Url:
        return QStringLiteral("url:") + escape(value.toUrl().toString(QUrl::FullyEncoded));
    default:
        break;
    }
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // The stream version is fixed on both sides, so the encoder and decoder agree on the format.
    out.setVersion(QDataStream::Qt_5_15);
    out << value;
    return QStringLiteral("variant:") + QString::fromLatin1(data.toBase64());
}

// *value changes only on success. Only the first colon splits the tag from the body, so colons
// inside a string body are kept. An unknown tag returns false.
bool WfPrefFormat::decodeValue(const QString& text, QVariant* value)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    const QString type = text.left(colon);
    const QString body = text.mid(colon + 1);
    bool ok = false;
    QVector<int> ints;

    if (type == QLatin1String("bool")) {
        // Only the exact lowercase words are accepted.
        if (body != QLatin1String("true") && body != QLatin1String("false"))
            return false;
        *value = QVariant(body == QLatin1String("true"));
        return true;
    }
    if (type == QLatin1String("int")) {
        const int v = body.toInt(&ok);
        if (ok) *value = QVariant(v);
        return ok;
    }
    if (type == QLatin1String("uint")) {
        const uint v = body.toUInt(&ok);
        if (ok) *value = QVariant(v);
        return ok;
    }
    if (type == QLatin1String("long")) {
        const qlonglong v = body.toLongLong(&ok);
        if (ok) *value = QVariant(v);
        return ok;
    }
    if (type == QLatin1String("ulong")) {
        const qulonglong v = body.toULongLong(&ok);
        if (ok) *value = QVariant(v);
        return ok;
    }
    if (type == QLatin1String("double")) {
        const double v = body.toDouble(&ok);
        if (ok) *value = QVariant(v);
        return ok;
    }
    if (type == QLatin1String("string") || type == QLatin1String("url")) {
        const QStringList parts = unescape(body, false, &ok);
        if (!ok || parts.size() != 1)
            return false;
        if (type == QLatin1String("url"))
            *value = QVariant(QUrl(parts.first(), QUrl::StrictMode));
        else
            *value = QVariant(parts.first());
        return true;
    }
    if (type == QLatin1String("stringlist")) {
        const int sep = body.indexOf(QLatin1Char(':'));
        // A missing or negative count fails. For a count of zero, the body must end right after
        // the colon.
        const int count = sep > 0 ? body.left(sep).toInt(&ok) : -1;
        if (!ok || count < 0)
            return false;
        QStringList list;
        if (count > 0) {
            list = unescape(body.mid(sep + 1), true, &ok);
            if (!ok || list.size() != count)
                return false;
        } else if (sep + 1 != body.size()) {
            return false;
        }
        *value = QVariant(list);
        return true;
    }
    if (type == QLatin1String("bytes")) {
        const QByteArray raw = body.toLatin1();
        // Any character outside the Base64 alphabet makes decoding fail rather than being skipped.
        auto result = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
        if (!result)
            return false;
        *value = QVariant(*result);
        return true;
    }
    if (type == QLatin1String("point")) {
        if (!toInts(body, 2, &ints)) return false;
        *value = QVariant(sanePoint(QPoint(ints[0], ints[1])));
        return true;
    }
    if (type == QLatin1String("size")) {
        if (!toInts(body, 2, &ints)) return false;
        *value = QVariant(saneSize(QSize(ints[0], ints[1])));
        return true;
    }
    if (type == QLatin1String("rect")) {
        if (!toInts(body, 4, &ints)) return false;
        *value = QVariant(saneRect(ints[0], ints[1], ints[2], ints[3]));
        return true;
    }
    if (type == QLatin1String("datetime")) {
        const QDateTime dt = QDateTime::fromString(body, Qt::ISODateWithMs);
        if (!dt.isValid()) return false;
        *value = QVariant(dt);
        return true;
    }
    if (type == QLatin1String("variant")) {
        auto result = QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!result)
            return false;
        QDataStream in(*result);
        in.setVersion(QDataStream::Qt_5_15);
        QVariant v;
        in >> v;
        // A stream error or an invalid variant fails. A rect, point or size found inside is
        // clamped the same way as the typed forms.
        if (in.status() != QDataStream::Ok || !v.isValid())
            return false;
        *value = saneGeometry(v);
        return true;
    }
    return false;
}
