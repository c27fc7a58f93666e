#include "wfredirect.h"

#include "xctrace.h"
#include "xctstring.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int kQuitWaitMs = 2000;      // time the child gets to end after "q"
constexpr int kStopSettleMs = 500;     // wait for the end report after a stop
constexpr int kReaderEndWaitMs = 1000; // readers waited for by the watcher
constexpr int kStopReaderWaitMs = 2000;
constexpr size_t kReadSize = 256;

using Clock = std::chrono::steady_clock;

// Moves a descriptor above the three standard ones, so that dup2 onto 0-2 in
// the child never turns into a no-op that keeps the close-on-exec flag.
int aboveStandard(int fd, int *owned)
{
    *owned = -1;
    if (fd < 0 || fd > 2)
        return fd;
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    *owned = copy;
    return copy;
}

} // namespace

WfRedirect::WfRedirect() = default;

WfRedirect::~WfRedirect()
{
    shutdown(65535);
}

void WfRedirect::onStarted(const std::wstring &) {}
void WfRedirect::onStdout(const char *, size_t) {}
void WfRedirect::onStderr(const char *, size_t) {}
void WfRedirect::onEnded(uint32_t) {}

std::vector<std::string> WfRedirect::splitCommandLine(const std::wstring &commandLine)
{
    std::vector<std::string> args;
    std::wstring current;
    bool inGroup = false;
    bool started = false;
    for (wchar_t c : commandLine) {
        if (c == L'"') {
            inGroup = !inGroup;
            started = true;
        } else if (!inGroup && (c == L' ' || c == L'\t')) {
            if (started) {
                args.push_back(xcTString(current).toUtf8());
                current.clear();
                started = false;
            }
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        args.push_back(xcTString(current).toUtf8());
    return args;
}

int WfRedirect::niceValue(int priorityClass)
{
    switch (priorityClass) {
    case IDLE_PRIORITY_CLASS:
        return 19;
    case BELOW_NORMAL_PRIORITY_CLASS:
        return 10;
    case ABOVE_NORMAL_PRIORITY_CLASS:
        return -2;
    case HIGH_PRIORITY_CLASS:
        return -5;
    case REALTIME_PRIORITY_CLASS:
        return -10;
    default:
        return 0;
    }
}

uint32_t WfRedirect::exitCodeOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return static_cast<uint32_t>(WEXITSTATUS(waitStatus));
    if (WIFSIGNALED(waitStatus))
        return 128u + static_cast<uint32_t>(WTERMSIG(waitStatus));
    return 1;
}

int WfRedirect::spawnProcess(const std::vector<std::string> &argv, int stdinFd, int stdoutFd,
                             int stderrFd, pid_t *pid)
{
    if (argv.empty() || argv.front().empty())
        return ENOENT;
    int owned[3];
    const int fds[3] = {aboveStandard(stdinFd, &owned[0]), aboveStandard(stdoutFd, &owned[1]),
                        aboveStandard(stderrFd, &owned[2])};

    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int i = 0; i < 3; ++i)
        posix_spawn_file_actions_adddup2(&actions, fds[i], i);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGCHLD, SIGHUP})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK
                                        | POSIX_SPAWN_SETSIGDEF);

    const int rc = posix_spawnp(pid, args[0], &actions, &attr, args.data(), environ);

    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : owned) {
        if (fd >= 0)
            ::close(fd);
    }
    return rc;
}

void WfRedirect::closeFd(int &fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

bool WfRedirect::startChild(const std::wstring &commandLine, bool showWindow)
{
    (void)showWindow;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pid > 0 || m_watcherThread.joinable())
            return false; // a runner serves one run
    }

    const std::vector<std::string> argv = splitCommandLine(commandLine);
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int rc = EINVAL;
    pid_t pid = -1;
    if (!argv.empty() && pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0
        && pipe2(err, O_CLOEXEC) == 0) {
        rc = spawnProcess(argv, in[0], out[1], err[1], &pid);
    }
    // The child's ends are no longer needed here in any case.
    closeFd(in[0]);
    closeFd(out[1]);
    closeFd(err[1]);

    if (rc != 0) {
        closeFd(in[1]);
        closeFd(out[0]);
        closeFd(err[0]);
        const std::string text = "Unable to start " + xcTString(commandLine).toUtf8() + "\n";
        onStdout(text.c_str(), text.size());
        return false;
    }

    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pid = pid;
        m_processSet = true;
        m_reaped = false;
        m_stopEvent = false;
        m_stopRequested = false;
        m_ended = false;
        m_stdinWrite = in[1];
        m_stdoutRead = out[0];
        m_stderrRead = err[0];
        // A pause asked for before the child was there, under the lock that
        // pause and resume take: a continue cannot slip in between.
        if (m_paused)
            ::kill(-pid, SIGSTOP);
    }
    {
        // The watcher learns the end the moment it comes, without polling.
        std::lock_guard<std::mutex> lock(m_mutex);
#ifdef SYS_pidfd_open
        m_pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#endif
        m_wakeFd = m_pidFd >= 0 ? ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK) : -1;
        if (m_wakeFd < 0)
            closeFd(m_pidFd);
    }
    m_processId.store(pid);
    setPriority(m_priorityClass.load());
    m_running.store(1);
    // Told before the readers start, so that nothing they deliver is cleared.
    onStarted(commandLine);
    m_stdoutThread = std::thread(&WfRedirect::readerLoop, this, out[0], true);
    m_stderrThread = std::thread(&WfRedirect::readerLoop, this, err[0], false);
    m_watcherThread = std::thread(&WfRedirect::watcherLoop, this);
    return true;
}

void WfRedirect::readerLoop(int fd, bool isStdout)
{
    char buffer[kReadSize + 1];
    int drained = 0;
    for (;;) {
        const bool quit = m_readersQuit.load();
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, quit ? 0 : (isStdout ? 50 : 100));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (r == 0) {
            if (quit)
                break;
            continue;
        }
        std::memset(buffer, 0, sizeof buffer);
        const ssize_t n = ::read(fd, buffer, kReadSize);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            break;
        }
        if (n == 0)
            break; // every writer has closed its end
        if (isStdout)
            onStdout(buffer, static_cast<size_t>(n));
        else
            onStderr(buffer, static_cast<size_t>(n));
        // Asked to end: hand over what is already there, but not forever.
        if (quit && ++drained >= 64)
            break;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (isStdout)
        m_stdoutDone = true;
    else
        m_stderrDone = true;
    m_changed.notify_all();
}

void WfRedirect::reapIfEnded()
{
    // m_mutex is held by the caller.
    if (m_pid <= 0 || m_reaped)
        return;
    int status = 0;
    const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid || (r < 0 && errno == ECHILD)) {
        m_reaped = true;
        m_waitStatus = (r == m_pid) ? status : (1 << 8);
        m_changed.notify_all();
    }
}

bool WfRedirect::waitForChildEnd(int waitMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        reapIfEnded();
        if (m_reaped)
            return true;
        if (Clock::now() >= deadline)
            return false;
        m_changed.wait_for(lock, std::chrono::milliseconds(10));
    }
}

void WfRedirect::signalGroup(int sig)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (sig == SIGSTOP || sig == SIGCONT)
        m_paused = sig == SIGSTOP;
    // Only while the child is not reaped: its id (and group id) cannot have
    // been given to another process yet.
    if (m_pid > 0 && !m_reaped)
        ::kill(-m_pid, sig);
}

void WfRedirect::keepRunning()
{
    // A process the child creates while a stop and a continue cross its
    // group can be left with the stop alone, and the run would wait for
    // good. Under the lock that pause and resume take, so a pause is never
    // undone; continuing a running process changes nothing.
    const auto now = Clock::now();
    if (m_paused || m_pid <= 0 || m_reaped || now < m_nextContinue)
        return;
    m_nextContinue = now + std::chrono::seconds(1);
    ::kill(-m_pid, SIGCONT);
}

void WfRedirect::waitForEndOrWake()
{
    pollfd fds[2] = {{m_pidFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    if (::poll(fds, 2, 1000) > 0 && (fds[1].revents & POLLIN)) {
        uint64_t count = 0;
        (void)!::read(m_wakeFd, &count, sizeof count);
    }
}

void WfRedirect::wake()
{
    // m_mutex is held by the caller.
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        (void)!::write(m_wakeFd, &one, sizeof one);
    }
}

void WfRedirect::watcherLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_running.load() == 1) {
        reapIfEnded();
        if (m_reaped) {
            m_running.store(0);
            break;
        }
        if (m_stopEvent)
            break;
        if (m_pidFd >= 0) {
            // The descriptors stay open until the watcher has been joined.
            lock.unlock();
            waitForEndOrWake();
            lock.lock();
        } else {
            m_changed.wait_for(lock, std::chrono::milliseconds(10));
        }
        keepRunning();
    }
    lock.unlock();

    endReaders(kReaderEndWaitMs);

    lock.lock();
    // A stopped child has been asked to quit or killed; collect it so that it
    // leaves no zombie behind.
    const auto killAt = Clock::now() + std::chrono::milliseconds(kQuitWaitMs);
    bool killed = false;
    for (;;) {
        reapIfEnded();
        if (m_reaped)
            break;
        if (!killed && Clock::now() >= killAt) {
            ::kill(-m_pid, SIGKILL);
            killed = true;
        }
        m_changed.wait_for(lock, std::chrono::milliseconds(10));
    }
    const uint32_t code = m_stopRequested ? m_exitCode : exitCodeOf(m_waitStatus);
    m_exitCode = code;
    m_running.store(0);
    lock.unlock();

    onEnded(code);

    lock.lock();
    m_ended = true;
    m_changed.notify_all();
}

void WfRedirect::endReaders(int waitMs)
{
    std::lock_guard<std::mutex> join(m_joinMutex);
    if (!m_stdoutThread.joinable() && !m_stderrThread.joinable())
        return;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                           [this] { return m_stdoutDone && m_stderrDone; });
    }
    m_readersQuit.store(true);
    if (m_stdoutThread.joinable())
        m_stdoutThread.join();
    if (m_stderrThread.joinable())
        m_stderrThread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    closeFd(m_stdoutRead);
    closeFd(m_stderrRead);
}

void WfRedirect::writeToChild(const char *bytes, size_t length)
{
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        fd = m_stdinWrite;
    }
    if (fd < 0)
        return;
    // A child that closed its input must not kill us with SIGPIPE: block the
    // signal on this thread for the write and swallow it when it was raised.
    sigset_t pipeSet;
    sigset_t previous;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &previous);
    ssize_t r;
    do {
        r = ::write(fd, bytes, length);
    } while (r < 0 && errno == EINTR);
    if (r < 0 && errno == EPIPE) {
        const timespec zero{0, 0};
        while (sigtimedwait(&pipeSet, nullptr, &zero) > 0) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void WfRedirect::stop(uint32_t exitCode, bool askFirst)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        reapIfEnded();
        if (m_pid <= 0 || m_reaped || !m_processSet)
            return;
        // From here on the run ends with the given code, whatever the child
        // itself returns.
        m_stopRequested = true;
        m_exitCode = exitCode;
    }
    if (askFirst) {
        // A paused child could not read the request.
        signalGroup(SIGCONT);
        writeToChild("q", 1);
    }
    if (askFirst && waitForChildEnd(kQuitWaitMs)) {
        xcTrace(L"only send q to trakon\n");
    } else {
        xcTrace(L"TerminateProcess trakon\n");
        signalGroup(SIGKILL);
    }
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_exitCode = exitCode;
        m_processSet = false;
        m_running.store(0);
        m_stopEvent = true;
        wake();
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::milliseconds(kStopSettleMs), [this] { return m_ended; });
    }
    endReaders(kStopReaderWaitMs);
    std::lock_guard<std::mutex> lock(m_mutex);
    closeFd(m_stdinWrite);
}

void WfRedirect::pause()
{
    signalGroup(SIGSTOP);
}

void WfRedirect::resume()
{
    signalGroup(SIGCONT);
}

bool WfRedirect::setPriority(int priorityClass)
{
    m_priorityClass.store(priorityClass);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pid <= 0 || m_reaped)
        return true;
    if (::setpriority(PRIO_PGRP, static_cast<id_t>(m_pid), niceValue(priorityClass)) == 0)
        return true;
    // An unprivileged user may lower the priority but not raise it: ignored.
    return errno == EACCES || errno == EPERM;
}

bool WfRedirect::isRunning() const
{
    auto *self = const_cast<WfRedirect *>(this);
    std::lock_guard<std::mutex> lock(m_mutex);
    self->reapIfEnded();
    return m_pid > 0 && !m_reaped && m_processSet;
}

void WfRedirect::shutdown(uint32_t exitCode)
{
    stop(exitCode);
    {
        // Not m_joinMutex: the watcher takes that one to end the readers.
        std::lock_guard<std::mutex> join(m_watcherJoinMutex);
        if (m_watcherThread.joinable())
            m_watcherThread.join();
    }
    endReaders(0);
    std::lock_guard<std::mutex> lock(m_mutex);
    closeFd(m_stdinWrite);
    closeFd(m_stdoutRead);
    closeFd(m_stderrRead);
    closeFd(m_pidFd);
    closeFd(m_wakeFd);
}
