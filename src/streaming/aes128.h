#ifndef TAVRIO_AES128_H
#define TAVRIO_AES128_H

#include <QByteArray>

// AES-128 in CBC mode with PKCS#7 padding, as HLS encrypts whole segments,
// through OpenSSL's EVP interface.
namespace Aes128 {
// False when key or IV are not 16 bytes, or the data or padding are bad.
bool decrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& data, QByteArray* out);
bool encrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& data, QByteArray* out);
// The IV of a segment without its own: its sequence number, big-endian.
QByteArray ivOfSequence(quint64 sequence);
} // namespace Aes128

#endif // TAVRIO_AES128_H
