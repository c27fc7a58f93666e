#ifndef PRESETTEXT_H
#define PRESETTEXT_H

#include <cstdint>
#include <string>

// Text helpers of the preset library: UTF-8 at the file boundary, ASCII case
// folding, and number parsing that does not depend on the C locale (the
// program's locale may use a decimal comma).
class PresetText
{
public:
    // Invalid sequences and NUL bytes become U+FFFD.
    static std::wstring FromUtf8(const std::string &bytes);
    static std::string ToUtf8(const std::wstring &text);

    static std::wstring Trim(const std::wstring &text); // blanks and tabs
    static std::wstring Lower(const std::wstring &text); // ASCII only
    static bool EqualsNoCase(const std::wstring &a, const std::wstring &b);

    // Whole-text parses; false when the text is not entirely a number.
    static bool ToInt(const std::wstring &text, int &value);
    static bool ToDouble(const std::wstring &text, double &value);
    // "1.3333" or "16:9" / "4/3"; false unless the result is above 0.
    static bool ToRatio(const std::wstring &text, double &value);
    // "WxH" with 0 <= W, H <= 16384.
    static bool ToSize(const std::wstring &text, int &width, int &height);
    // A bit rate "768k", "1.5M" or "128000" in bit/s; false when not one.
    static bool ToBitRate(const std::wstring &text, double &bitsPerSecond);

    // A preset identifier is a plain file name: 1-64 characters of letters,
    // digits, "_", "-", "+" and ".", not starting with ".".
    static bool IsValidId(const std::wstring &id);
    // A value that can stand as one converter argument: not empty, no blank,
    // control character or double quote, and not starting with "-" (so a
    // value can never smuggle in another option).
    static bool IsSafeArgument(const std::wstring &value);
};

#endif // PRESETTEXT_H
