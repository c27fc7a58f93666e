#include "xcquickrun.h"

#include "wfredirect.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Polls for the child's end until the deadline; true when it was collected.
bool waitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int *status,
               const std::function<bool()> &cancelled = {})
{
    for (;;) {
        const pid_t r = ::waitpid(pid, status, WNOHANG);
        if (r == pid)
            return true;
        if (r < 0 && errno != EINTR) {
            *status = 1 << 8;
            return true; // collected by someone else
        }
        if (std::chrono::steady_clock::now() >= deadline || (cancelled && cancelled()))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

int xcQuickRun::run(const std::wstring &commandLine, int waitMs, int graceMs, uint32_t *exitCode,
                    const std::function<bool()> &cancelled)
{
    if (exitCode)
        *exitCode = 1;
    const auto argv = WfRedirect::splitCommandLine(commandLine);
    if (argv.empty())
        return NOT_STARTED;
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0)
        return NOT_STARTED;
    pid_t pid = -1;
    const int rc = WfRedirect::spawnProcess(argv, devNull, devNull, devNull, &pid);
    ::close(devNull);
    if (rc != 0)
        return NOT_STARTED;

    using Clock = std::chrono::steady_clock;
    int status = 0;
    if (waitUntil(pid, Clock::now() + std::chrono::milliseconds(waitMs), &status, cancelled)) {
        if (exitCode)
            *exitCode = WfRedirect::exitCodeOf(status);
        return ENDED;
    }
    ::kill(-pid, SIGKILL);
    if (!waitUntil(pid, Clock::now() + std::chrono::milliseconds(graceMs), &status)) {
        // A killed process always ends; collect it so that no zombie stays.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // The rest of its group (the converter's own worker) got the same signal;
    // wait until it is gone too, so that nothing writes after this returns.
    const auto groupDeadline = Clock::now() + std::chrono::milliseconds(graceMs);
    while (::kill(-pid, 0) == 0 && Clock::now() < groupDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (exitCode)
        *exitCode = 0;
    return TERMINATED;
}
