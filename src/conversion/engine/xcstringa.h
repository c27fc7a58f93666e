#ifndef XCSTRINGA_H
#define XCSTRINGA_H

#include <string>
#include <vector>

class xcTString;

// The engine's narrow text, holding UTF-8: what the converter prints and what
// the operating system takes as file names and arguments.
class xcStringA : public std::string
{
public:
    xcStringA() = default;
    xcStringA(const std::string &s) : std::string(s) {}
    xcStringA(std::string &&s) : std::string(std::move(s)) {}
    xcStringA(const char *s) : std::string(s ? s : "") {}
    xcStringA(const char *s, size_type n) : std::string(s, n) {}

    xcTString toWide() const;
    bool startsWith(const std::string &prefix) const { return compare(0, prefix.size(), prefix) == 0; }
    bool startsWithNoCase(const std::string &prefix) const;
    xcStringA trimmed() const;
    // Same rule as xcTString::split.
    std::vector<xcStringA> split(const std::string &separator) const;
};

#endif // XCSTRINGA_H
