#ifndef XCTRACE_H
#define XCTRACE_H

#include <string>

// The engine's developer trace: one line of text to standard error. It is not
// a user message. Set TAVRIO_ENGINE_QUIET to a non-empty value to silence it.
void xcTrace(const std::wstring &text);

#endif // XCTRACE_H
