/*
 * Narrow-text helpers: wide conversion goes through xcTString's UTF-8 decoder, and the prefix,
 * trim and split rules match the wide versions.
 */
#include "xcstringa.h"

#include "xctstring.h"

xcTString xcStringA::toWide() const
{
    return xcTString::fromUtf8(*this);
}

// Only A to Z are folded, so bytes of multibyte UTF-8 sequences must match exactly; "Stream #0"
// starts with "stream".
bool xcStringA::startsWithNoCase(const std::string &prefix) const
{
    if (size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = (*this)[i];
        char b = prefix[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

xcStringA xcStringA::trimmed() const
{
    const size_t first = find_first_not_of(' ');
    if (first == npos)
        return xcStringA();
    const size_t last = find_last_not_of(' ');
    return substr(first, last - first + 1);
}

// pos moves past each separator, so "a,,b," split on "," gives "a", "", "b" and a final "".
std::vector<xcStringA> xcStringA::split(const std::string &separator) const
{
    std::vector<xcStringA> pieces;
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
