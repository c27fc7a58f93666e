#ifndef XCTSTRING_H
#define XCTSTRING_H

#include <cstdint>
#include <string>
#include <vector>

// The engine's wide text: a std::wstring with the few helpers the engine uses
// everywhere. Comparisons that ignore case fold ASCII letters only, so the
// results never depend on the user's locale.
class xcTString : public std::wstring
{
public:
    xcTString() = default;
    xcTString(const std::wstring &s) : std::wstring(s) {}
    xcTString(std::wstring &&s) : std::wstring(std::move(s)) {}
    xcTString(const wchar_t *s) : std::wstring(s ? s : L"") {}
    xcTString(size_type count, wchar_t c) : std::wstring(count, c) {}

    // UTF-8 in and out (the form handed to the operating system).
    static xcTString fromUtf8(const std::string &utf8);
    std::string toUtf8() const;

    // printf-style formatting in the "C" locale (a period as decimal point),
    // whatever locale the process runs in.
    static xcTString format(const char *fmt, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    // Decimal number reading like C atof in the "C" locale: leading blanks
    // are skipped and reading stops at the first character that is not part
    // of a number; 0 when there is none.
    static double toDouble(const std::wstring &s);
    static double toDouble(const std::string &s);

    // ASCII case folding comparison: <0, 0 or >0.
    static int compareNoCase(const std::wstring &a, const std::wstring &b);
    bool equalsNoCase(const std::wstring &other) const { return compareNoCase(*this, other) == 0; }
    bool startsWithNoCase(const std::wstring &prefix) const;

    xcTString lowerCase() const;
    // Removes the space character (only that one) at both ends.
    xcTString trimmed() const;
    xcTString replaceAll(const std::wstring &from, const std::wstring &to) const;
    // Keeps empty pieces; a trailing separator or an empty text yields a final
    // empty piece. An empty separator gives the whole text as one piece.
    std::vector<xcTString> split(const std::wstring &separator) const;

    // Path helpers ("/" is the separator).
    // Empty stays empty; otherwise a "/" is appended unless the text ends in one.
    static xcTString normaliseFolder(const std::wstring &path);
    // The text after the last "."; empty when there is none.
    static xcTString extensionOf(const std::wstring &path);
    // The text before the last "."; the whole path when there is none.
    static xcTString withoutExtension(const std::wstring &path);
    // The text after the last "/" (the whole path without one).
    static xcTString fileNameOf(const std::wstring &path);
};

#endif // XCTSTRING_H
