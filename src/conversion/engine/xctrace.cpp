#include "xctrace.h"

#include "xctstring.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

void xcTrace(const std::wstring &text)
{
    static const bool quiet = [] {
        const char *value = std::getenv("TAVRIO_ENGINE_QUIET");
        return value && *value;
    }();
    if (quiet)
        return;
    std::string line = "xc: " + xcTString(text).toUtf8();
    if (line.empty() || line.back() != '\n')
        line += '\n';
    // One write call per line keeps lines of several threads apart.
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}
