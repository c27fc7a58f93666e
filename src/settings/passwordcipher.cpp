#include "passwordcipher.h"

#include "caracrypt.h"

#include <cstring>

namespace {

constexpr char CipherKey[] = "kora-tepu-vasi";
constexpr int BufferSize = 1024;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QByteArray hexEncode(const char* bytes, int n)
{
    if (n < 1 || !bytes)
        return QByteArray();
    static const char digits[] = "0123456789abcdef";
    QByteArray text(2 * n, '\0');
    for (int i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        text[2 * i] = digits[b >> 4];
        text[2 * i + 1] = digits[b & 0x0f];
    }
    return text;
}

int hexDecode(const QByteArray& text, char* buffer, int capacity)
{
    const int length = text.size();
    if (length < 1 || length / 2 > capacity || !buffer)
        return 0;
    int value = 0;
    for (int i = 0; i < length; i += 2) {
        const int high = hexDigit(text.at(i));
        if (high >= 0) {
            const int low = i + 1 < length ? hexDigit(text.at(i + 1)) : -1;
            value = low >= 0 ? high * 16 + low : high;
        }
        // An odd length of 2*capacity + 1 ends in a digit that has no room.
        if (i / 2 < capacity)
            buffer[i / 2] = static_cast<char>(value & 0xff);
    }
    return length / 2;
}

QString encipherText(const QString& clear)
{
    // A NUL character would end the enciphered string early and leave the
    // bytes after it in clear; deciphering stops there anyway.
    QByteArray bytes = clear.toLatin1();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const int n = qMin(bytes.size(), BufferSize - 1);

    char buffer[BufferSize];
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, bytes.constData(), size_t(n));
    CARACrypt().transform(CipherKey, buffer);
    return QString::fromLatin1(hexEncode(buffer, n));
}

QString decipherText(const QString& stored)
{
    char buffer[BufferSize];
    std::memset(buffer, 0, sizeof buffer);
    hexDecode(stored.toLatin1(), buffer, BufferSize);
    // A stored form of 2048 or 2049 digits fills the whole buffer; the last
    // byte is kept for the terminator, as a clear text never exceeds 1023.
    buffer[BufferSize - 1] = '\0';
    CARACrypt().transform(CipherKey, buffer);
    return QString::fromLatin1(buffer);
}
