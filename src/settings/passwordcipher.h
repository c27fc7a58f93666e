#ifndef TAVRIO_PASSWORDCIPHER_H
#define TAVRIO_PASSWORDCIPHER_H

// The stored form of passwords: the Latin-1 bytes of the clear text (at most
// 1023), enciphered with CARACrypt under the program's fixed key, written as
// lowercase hexadecimal, two digits per byte, nothing else. The empty password
// is the empty text. Passwords are never kept in the preference store in any
// other form.

#include <QByteArray>
#include <QString>

// Enciphers `clear` into its stored form. Characters outside Latin-1 become
// '?'; the text is cut at its first NUL character and to 1023 bytes.
QString encipherText(const QString& clear);

// Deciphers a stored form. Any input is safe: a stored form of 2050 digits or
// more gives the empty text, a decoded zero byte ends the text, and non-digit
// pairs decode by hexDecode's rule.
QString decipherText(const QString& stored);

// `n` bytes as 2n lowercase hexadecimal digits; empty for n below 1.
QByteArray hexEncode(const char* bytes, int n);

// Decodes hexadecimal `text` (of length L) into `buffer`, which holds
// `capacity` bytes. When L is below 1 or L/2 exceeds `capacity`, nothing is
// written and 0 is returned. Otherwise each pair of characters at 0, 2, 4 ...
// is read as a number (upper- or lower-case digits; a pair whose second
// character is not a digit reads its first alone; the lone last digit of an
// odd L is read alone) and its byte is stored at the pair's index; a pair that
// does not begin with a digit stores the value read last again (0 at first).
// Nothing is ever written at or past `capacity`. Returns L/2.
int hexDecode(const QByteArray& text, char* buffer, int capacity);

#endif // TAVRIO_PASSWORDCIPHER_H
