#ifndef TAVRIO_CARACRYPT_H
#define TAVRIO_CARACRYPT_H

#include <QByteArray>
#include <cstdint>

// A small keyed stream cipher made of three 32-bit linear feedback shift
// registers: A decides on each step whether B or C moves, and the output bits
// of B and C, XORed, form the keystream. Each keystream byte is XORed into one
// text byte, so the same operation enciphers and deciphers.
//
// The registers carry over from byte to byte: the keystream is one sequence
// from the last setKey(). A byte never becomes 0, so a transformed
// zero-terminated string keeps its length.
class CARACrypt
{
public:
    CARACrypt();
    virtual ~CARACrypt();

    // setKey(key), then transforms the zero-terminated `text` in place.
    virtual void transform(const char* key, char* text);
    // Loads the registers from the first 12 characters of the zero-terminated
    // `key`, repeating a shorter key cyclically. An empty or null key leaves
    // the registers at their initial values.
    virtual void setKey(const char* key);
    // The key last passed to setKey(); a null array before the first call.
    virtual QByteArray key() const;
    // Transforms one byte in place with the next 8 keystream bits.
    virtual void transformByte(char& byte);

private:
    bool step(); // one keystream bit

    QByteArray m_key;
    uint32_t m_regA;
    uint32_t m_regB;
    uint32_t m_regC;
    uint32_t m_maskA;
    uint32_t m_maskB;
    uint32_t m_maskC;
    uint32_t m_keepA;
    uint32_t m_keepB;
    uint32_t m_keepC;
    uint32_t m_setA;
    uint32_t m_setB;
    uint32_t m_setC;
    uint32_t m_bitB = 0;
    uint32_t m_bitC = 0;
};

#endif // TAVRIO_CARACRYPT_H
