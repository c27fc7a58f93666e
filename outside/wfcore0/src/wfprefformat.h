#ifndef WFPREFFORMAT_H
#define WFPREFFORMAT_H

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

// Text form of one preference entry: "key=type:text". The type tag keeps the
// value's type across a write and a read (an INI file alone would turn every
// value into a string). Types without a readable form are stored as "variant:"
// followed by the base64 of their QDataStream form.
class WfPrefFormat
{
public:
    static QString encodeKey(const QString& key);
    static QString decodeKey(const QString& text);
    static QString encodeValue(const QVariant& value);
    // Returns false (and leaves *value alone) for text it cannot read.
    static bool decodeValue(const QString& text, QVariant* value);
    static QString escape(const QString& text, bool escapeComma = false);
    // Splits at unescaped commas when splitOnComma is set.
    static QStringList unescape(const QString& text, bool splitOnComma, bool* ok);

    // Geometry from a file is clamped to +-kMaxCoordinate (the largest widget
    // size), so that no later arithmetic on it can overflow an int.
    static const int kMaxCoordinate = (1 << 24) - 1;
    static QRect saneRect(qint64 left, qint64 top, qint64 width, qint64 height);
    static QRect saneRect(const QRect& rect);
    static QPoint sanePoint(const QPoint& point);
    static QSize saneSize(const QSize& size);
};

#endif // WFPREFFORMAT_H
