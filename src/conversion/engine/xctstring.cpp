/*
 * Wide-text helpers: a UTF-8 encoder and decoder that turn malformed input into U+FFFD, formatting
 * and number reading pinned to one shared "C" locale_t, ASCII-only case folding, and text and path
 * helpers built on std::wstring searches. format() prints narrow text and decodes it with
 * fromUtf8.
 */
#include "xctstring.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

wchar_t foldAscii(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Values above 0x10FFFF and surrogates become U+FFFD. Example: U+00E9 takes the two-byte branch,
// 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9.
void appendUtf8(std::string &out, uint32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

// The lead byte gives the length and its payload bits; each continuation byte must be 10xxxxxx and
// adds six bits.
xcTString xcTString::fromUtf8(const std::string &utf8)
{
    xcTString out;
    out.reserve(utf8.size());
    const auto *s = reinterpret_cast<const unsigned char *>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        uint32_t cp = 0;
        size_t len = 0;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        }
        // len stays 0 for a stray continuation byte or a lead of 0xF8 and above; a sequence
        // running past the end also fails.
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Only one byte is skipped, so the next byte is tried again as a lead byte.
        if (!ok) {
            out += static_cast<wchar_t>(0xFFFD);
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(cp);
        i += len;
    }
    return out;
}

std::string xcTString::toUtf8() const
{
    std::string out;
    out.reserve(size());
    for (wchar_t c : *this)
        appendUtf8(out, static_cast<uint32_t>(c));
    return out;
}

// uselocale changes this thread's locale only and the previous one is restored before returning.
xcTString xcTString::format(const char *fmt, ...)
{
    const locale_t previous = uselocale(cLocale());
    char buffer[256];
    va_list args;
    va_start(args, fmt);
    // The first vsnprintf uses up args, so the possible second pass needs its own copy.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    std::string text;
    // needed is the full length: a 300-character result gives 300, the string is sized 301 for the
    // terminator, then cut back to 300. Zero or a negative result leaves the text empty.
    if (needed >= static_cast<int>(sizeof buffer)) {
        text.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(&text[0], text.size(), fmt, copy);
        text.resize(static_cast<size_t>(needed));
    } else if (needed > 0) {
        text.assign(buffer, static_cast<size_t>(needed));
    }
    va_end(copy);
    uselocale(previous);
    return fromUtf8(text);
}

// strtod_l with the "C" locale reads "1.5" as 1.5 under any process locale and stops at the first
// unusable character: "12abc" gives 12.
double xcTString::toDouble(const std::string &s)
{
    return strtod_l(s.c_str(), nullptr, cLocale());
}

double xcTString::toDouble(const std::wstring &s)
{
    return toDouble(xcTString(s).toUtf8());
}

// Compares folded characters up to the shorter length; if all match, the shorter text sorts first:
// "ab" against "ABc" gives -1.
int xcTString::compareNoCase(const std::wstring &a, const std::wstring &b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const wchar_t x = foldAscii(a[i]);
        const wchar_t y = foldAscii(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// The size check comes first, so the substr always has the full prefix length.
bool xcTString::startsWithNoCase(const std::wstring &prefix) const
{
    return size() >= prefix.size() && compareNoCase(substr(0, prefix.size()), prefix) == 0;
}

xcTString xcTString::lowerCase() const
{
    xcTString out(*this);
    for (auto &c : out)
        c = foldAscii(c);
    return out;
}

xcTString xcTString::trimmed() const
{
    const size_t first = find_first_not_of(L' ');
    if (first == npos)
        return xcTString();
    const size_t last = find_last_not_of(L' ');
    return substr(first, last - first + 1);
}

xcTString xcTString::replaceAll(const std::wstring &from, const std::wstring &to) const
{
    // An empty pattern would be found again at the same position forever, so the text is returned
    // unchanged.
    if (from.empty())
        return *this;
    xcTString out;
    size_t pos = 0;
    for (;;) {
        const size_t hit = find(from, pos);
        if (hit == npos)
            break;
        out.append(*this, pos, hit - pos);
        out += to;
        // The search resumes after the replaced text, so output is never rescanned: "aaa" with
        // "aa" to "b" gives "ba".
        pos = hit + from.size();
    }
    out.append(*this, pos, npos);
    return out;
}

std::vector<xcTString> xcTString::split(const std::wstring &separator) const
{
    std::vector<xcTString> pieces;
    if (separator.empty()) {
        pieces.push_back(*this);
        return pieces;
    }
    size_t pos = 0;
    for (;;) {
        const size_t hit = find(separator, pos);
        if (hit == npos) {
            pieces.push_back(substr(pos));
            break;
        }
        pieces.push_back(substr(pos, hit - pos));
        pos = hit + separator.size();
    }
    return pieces;
}

xcTString xcTString::normaliseFolder(const std::wstring &path)
{
    if (path.empty())
        return xcTString();
    xcTString out(path);
    if (out.back() != L'/')
        out += L'/';
    return out;
}

// Example: "clip.mp4" gives "mp4" here and "clip" from withoutExtension.
xcTString xcTString::extensionOf(const std::wstring &path)
{
    const size_t dot = path.rfind(L'.');
    return dot == npos ? xcTString() : xcTString(path.substr(dot + 1));
}

xcTString xcTString::withoutExtension(const std::wstring &path)
{
    const size_t dot = path.rfind(L'.');
    return dot == npos ? xcTString(path) : xcTString(path.substr(0, dot));
}

xcTString xcTString::fileNameOf(const std::wstring &path)
{
    const size_t slash = path.rfind(L'/');
    return slash == npos ? xcTString(path) : xcTString(path.substr(slash + 1));
}
