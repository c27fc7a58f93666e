/*
 * Both public calls run one helper that checks the 16-byte key and IV, sets up an OpenSSL
 * AES-128-CBC context for the chosen direction, passes all the data in one update, ends with the
 * padding step and trims the buffer to the bytes produced. out is cleared first, so it is empty
 * after any failure. ivOfSequence builds a default IV from a sequence number.
 */
#include "aes128.h"

#include <openssl/evp.h>

#include <memory>

namespace {

bool run(bool decrypting, const QByteArray& key, const QByteArray& iv, const QByteArray& data, QByteArray* out)
{
    out->clear();
    if (key.size() != 16 || iv.size() != 16)
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx)
        return false;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, v, decrypting ? 0 : 1) != 1)
        return false;
    // One spare block, because encrypting adds up to 16 bytes of padding.
    QByteArray result(data.size() + 16, Qt::Uninitialized);
    int written = 0;
    int tail = 0;
    auto* dst = reinterpret_cast<unsigned char*>(result.data());
    if (EVP_CipherUpdate(ctx.get(), dst, &written, reinterpret_cast<const unsigned char*>(data.constData()),
                         data.size()) != 1
        || EVP_CipherFinal_ex(ctx.get(), dst + written, &tail) != 1)
        return false;
    // Decrypting strips the padding, so the result is shorter than the input.
    result.truncate(written + tail);
    *out = result;
    return true;
}

} // namespace

bool Aes128::decrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& data, QByteArray* out)
{
    return run(true, key, iv, data, out);
}

bool Aes128::encrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& data, QByteArray* out)
{
    return run(false, key, iv, data, out);
}

QByteArray Aes128::ivOfSequence(quint64 sequence)
{
    QByteArray iv(16, '\0');
    // Sequence 1 gives fifteen zero bytes and then 0x01; the first 8 bytes always stay zero.
    for (int i = 0; i < 8; ++i)
        iv[15 - i] = char((sequence >> (8 * i)) & 0xff);
    return iv;
}
