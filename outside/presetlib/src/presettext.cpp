#include "presettext.h"

#include <charconv>
#include <cmath>

namespace {

// U+FFFD, put in place of undecodable input by FromUtf8 and in place of unpaired surrogates by
// ToUtf8.
const wchar_t kReplacement = 0xFFFD;

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

wchar_t lowerAscii(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Narrows an ASCII number text for std::from_chars; false for anything else.
bool toAscii(const std::wstring &text, std::string &out)
{
    out.clear();
    for (wchar_t c : text) {
        // NUL, DEL and anything above ASCII fail, so a full-width digit or a non-breaking space
        // fails the parse. Empty text also fails, which lets callers read the first character
        // without a length check.
        if (c <= 0 || c > 0x7E)
            return false;
        out.push_back(static_cast<char>(c));
    }
    return !out.empty();
}

void appendCodePoint(std::wstring &out, uint32_t cp)
{
    // Only with 16-bit wchar_t is a code point above U+FFFF split into a surrogate pair: U+1F600
    // becomes 0xD83D 0xDE00.
    if (sizeof(wchar_t) == 2 && cp > 0xFFFF) {
        cp -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<wchar_t>(cp));
    }
}

} // namespace

std::wstring PresetText::FromUtf8(const std::string &bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        if (c < 0x80) {
            out.push_back(static_cast<wchar_t>(c));
            ++i;
            continue;
        }
        // The lead byte gives the number of continuation bytes and the smallest value that length
        // may encode. Stray continuation bytes and F8-FF become U+FFFD.
        int extra = 0;
        uint32_t cp = 0;
        uint32_t min = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1; cp = c & 0x1F; min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2; cp = c & 0x0F; min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3; cp = c & 0x07; min = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The last continuation byte, at i + extra, must lie inside the input. A sequence cut off
        // at the end yields one U+FFFD per remaining byte.
        bool ok = i + static_cast<size_t>(extra) < n; // enough bytes left
        size_t j = 1;
        for (; ok && j <= static_cast<size_t>(extra); ++j) {
            const unsigned char cc = static_cast<unsigned char>(bytes[i + j]);
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms are rejected here (C0 80 decodes to 0, below the minimum 0x80), as are
        // values past U+10FFFF and encoded surrogates.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i; // resynchronise on the next byte
            continue;
        }
        appendCodePoint(out, cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string PresetText::ToUtf8(const std::wstring &text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = static_cast<uint32_t>(text[i]);
        // A high surrogate followed by a low one is joined first: 0xD83D 0xDE00 gives 0x1F600, and
        // the low unit is skipped.
        if (sizeof(wchar_t) == 2 && cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
            const uint32_t low = static_cast<uint32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // Surrogates still left here are unpaired and become U+FFFD, written as EF BF BD.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = kReplacement;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::wstring PresetText::Trim(const std::wstring &text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::wstring PresetText::Lower(const std::wstring &text)
{
    std::wstring out = text;
    for (wchar_t &c : out)
        c = lowerAscii(c);
    return out;
}

bool PresetText::EqualsNoCase(const std::wstring &a, const std::wstring &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

bool PresetText::ToInt(const std::wstring &text, int &value)
{
    std::string s;
    // Trimming comes first, so " 42 " parses but "4 2" does not.
    if (!toAscii(Trim(text), s))
        return false;
    const char *first = s.data();
    // from_chars does not take a leading plus, so one is skipped here; a minus is left for
    // from_chars to read.
    if (*first == '+')
        ++first;
    int v = 0;
    const auto res = std::from_chars(first, s.data() + s.size(), v);
    // Out-of-range values and trailing characters both fail: "12abc" stops before "abc".
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return false;
    value = v;
    return true;
}

bool PresetText::ToDouble(const std::wstring &text, double &value)
{
    std::string s;
    if (!toAscii(Trim(text), s))
        return false;
    const char *first = s.data();
    if (*first == '+')
        ++first;
    double v = 0.0;
    // The fixed format takes no exponent, so "1e3" fails while "1.5" and "-2" pass. The isfinite
    // check rejects the "inf" and "nan" that from_chars also reads.
    const auto res = std::from_chars(first, s.data() + s.size(), v, std::chars_format::fixed);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool PresetText::ToRatio(const std::wstring &text, double &value)
{
    const std::wstring t = Trim(text);
    // The first colon or slash splits the text: "16:9" gives 1.7778, while "4/3/2" fails because
    // "3/2" is not a number.
    const size_t sep = t.find_first_of(L":/");
    double v = 0.0;
    if (sep == std::wstring::npos) {
        if (!ToDouble(t, v))
            return false;
    } else {
        double num = 0.0;
        double den = 0.0;
        if (!ToDouble(t.substr(0, sep), num) || !ToDouble(t.substr(sep + 1), den) || den <= 0.0)
            return false;
        v = num / den;
    }
    // Written as !(v > 0) so that NaN fails too; "0:9" and "-4:3" end here.
    if (!(v > 0.0) || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool PresetText::ToSize(const std::wstring &text, int &width, int &height)
{
    const std::wstring t = Trim(text);
    const size_t x = t.find_first_of(L"xX");
    if (x == std::wstring::npos)
        return false;
    int w = 0;
    int h = 0;
    if (!ToInt(t.substr(0, x), w) || !ToInt(t.substr(x + 1), h))
        return false;
    // ToInt allows a sign, so this bound keeps both sides in 0..16384; "0x0" passes.
    if (w < 0 || h < 0 || w > 16384 || h > 16384)
        return false;
    width = w;
    height = h;
    return true;
}

bool PresetText::ToBitRate(const std::wstring &text, double &bitsPerSecond)
{
    std::wstring t = Trim(text);
    if (t.empty())
        return false;
    double factor = 1.0;
    const wchar_t last = lowerAscii(t.back());
    if (last == L'k') {
        factor = 1000.0;
        t.pop_back();
    } else if (last == L'm') {
        factor = 1000000.0;
        t.pop_back();
    }
    double v = 0.0;
    if (!ToDouble(t, v) || v < 0.0)
        return false;
    bitsPerSecond = v * factor;
    return true;
}

bool PresetText::IsValidId(const std::wstring &id)
{
    // Only a leading dot fails; later dots, as in "a.b", pass.
    if (id.empty() || id.size() > 64 || id[0] == L'.')
        return false;
    for (wchar_t c : id) {
        const bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')
                || c == L'_' || c == L'-' || c == L'+' || c == L'.';
        if (!ok)
            return false;
    }
    return true;
}

bool PresetText::IsSafeArgument(const std::wstring &value)
{
    if (value.empty() || value[0] == L'-')
        return false;
    for (wchar_t c : value) {
        // Units up to 0x20 cover space, tab and all C0 controls. The U+FFFD left by FromUtf8 fails
        // too.
        if (c <= 0x20 || c == 0x7F || c == L'"' || c == kReplacement)
            return false;
    }
    return true;
}
