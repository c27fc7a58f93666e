#ifndef XCQUICKRUN_H
#define XCQUICKRUN_H

#include <cstdint>
#include <functional>
#include <string>

// Runs a short converter command without redirected streams (they go to
// /dev/null) and waits for it a bounded time: the trial runs that choose how
// the converter opens a source, and the picture of PSP presets.
class xcQuickRun
{
public:
    enum RESULT {
        NOT_STARTED = -1, // empty command, or the program could not be started
        ENDED = 0,        // ended by itself; exitCode holds its code
        TERMINATED = 1,   // still running after waitMs: killed, exitCode 0
    };

    // Waits up to waitMs for the child to end. When it has not, its process
    // group is killed and up to graceMs are given for it to go away. A
    // cancel query that turns true ends the wait early the same way.
    static int run(const std::wstring &commandLine, int waitMs, int graceMs, uint32_t *exitCode,
                   const std::function<bool()> &cancelled = {});
};

#endif // XCQUICKRUN_H
