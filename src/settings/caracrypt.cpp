#include "caracrypt.h"

#include <cstring>

namespace {
constexpr uint32_t InitialA = 0x25707CBDu;
constexpr uint32_t InitialB = 0x9549CEB2u;
constexpr uint32_t InitialC = 0xBFF49976u;
constexpr int WorkingKeyLength = 12;
} // namespace

CARACrypt::CARACrypt()
    : m_regA(InitialA)
    , m_regB(InitialB)
    , m_regC(InitialC)
    , m_maskA(0x47716175u)
    , m_maskB(0x39254658u)
    , m_maskC(0x82392396u)
    , m_keepA(0x7FFFFFFFu)
    , m_keepB(0x3FFFFFFFu)
    , m_keepC(0x0FFFFFFFu)
    , m_setA(0x80000000u)
    , m_setB(0xC0000000u)
    , m_setC(0xF0000000u)
{
}

CARACrypt::~CARACrypt() = default;

void CARACrypt::transform(const char* key, char* text)
{
    setKey(key);
    if (!text)
        return;
    const size_t n = std::strlen(text);
    for (size_t i = 0; i < n; ++i)
        transformByte(text[i]);
}

void CARACrypt::setKey(const char* key)
{
    m_key = key ? QByteArray(key) : QByteArray();

    // A key shorter than 12 characters is repeated from its first character
    // on; only the first 12 characters count. An empty key cannot be repeated
    // and leaves zeros, so the registers fall back to their initial values.
    QByteArray working = m_key;
    if (!working.isEmpty()) {
        for (int i = 0; working.size() < WorkingKeyLength; ++i)
            working.append(working.at(i));
    }
    working = working.leftJustified(WorkingKeyLength, '\0', true);

    // Each key byte is widened as a signed 8-bit value: a byte of 0x80 or more
    // sets all upper bits of the register.
    auto w = [&working](int i) { return uint32_t(int32_t(static_cast<signed char>(working.at(i)))); };
    for (int j = 0; j < 4; ++j) {
        m_regA = (m_regA << 8) | w(j);
        m_regB = (m_regB << 8) | w(4 + j);
        m_regC = (m_regC << 8) | w(8 + j);
    }
    if (m_regA == 0)
        m_regA = InitialA;
    if (m_regB == 0)
        m_regB = InitialB;
    if (m_regC == 0)
        m_regC = InitialC;
}

QByteArray CARACrypt::key() const
{
    return m_key;
}

bool CARACrypt::step()
{
    if (m_regA & 1u) {
        m_regA = ((m_regA ^ m_maskA) >> 1) | m_setA;
        if (m_regB & 1u) {
            m_regB = ((m_regB ^ m_maskB) >> 1) | m_setB;
            m_bitB = 1;
        } else {
            m_regB = (m_regB >> 1) & m_keepB;
            m_bitB = 0;
        }
    } else {
        m_regA = (m_regA >> 1) & m_keepA;
        if (m_regC & 1u) {
            m_regC = ((m_regC ^ m_maskC) >> 1) | m_setC;
            m_bitC = 1;
        } else {
            m_regC = (m_regC >> 1) & m_keepC;
            m_bitC = 0;
        }
    }
    return (m_bitB ^ m_bitC) != 0;
}

void CARACrypt::transformByte(char& byte)
{
    m_bitB = m_regB & 1u;
    m_bitC = m_regC & 1u;
    uint8_t k = 0;
    for (int i = 0; i < 8; ++i)
        k = uint8_t((k << 1) | (step() ? 1u : 0u));
    const uint8_t x = uint8_t(static_cast<uint8_t>(byte) ^ k);
    // A byte equal to its keystream byte stays as it is instead of becoming 0.
    if (x != 0)
        byte = static_cast<char>(x);
}
