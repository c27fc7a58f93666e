#ifndef WFREDIRECT_H
#define WFREDIRECT_H

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Runs one child process with its three standard streams redirected into
// pipes and supervises it with three threads of its own: a standard-output
// reader, a standard-error reader and an end watcher. Subclasses receive the
// output and the end through the four virtual callbacks, which run on those
// threads.
//
// The child runs in a process group of its own, so that pause, resume, the
// priority and the final kill reach every process it starts.
//
// The watcher sleeps on a pidfd of the child (and an event a stop sets), so
// the end is seen the moment it comes; without pidfds it polls every 10 ms.
//
// A runner serves one run: startChild once, stop at most once. A subclass
// must call shutdown() in its destructor, so that no callback can reach a
// half-destroyed object.
class WfRedirect
{
public:
    // Process priority classes, with the numbers of the original design.
    enum PRIORITY_CLASS {
        NORMAL_PRIORITY_CLASS = 0x20,
        IDLE_PRIORITY_CLASS = 0x40,
        HIGH_PRIORITY_CLASS = 0x80,
        REALTIME_PRIORITY_CLASS = 0x100,
        BELOW_NORMAL_PRIORITY_CLASS = 0x4000,
        ABOVE_NORMAL_PRIORITY_CLASS = 0x8000,
    };

    WfRedirect();
    virtual ~WfRedirect();

    WfRedirect(const WfRedirect &) = delete;
    WfRedirect &operator=(const WfRedirect &) = delete;

    // Starts the child. False when it did not start; the text
    // "Unable to start " + commandLine + "\n" then goes to onStdout.
    // showWindow has no meaning here and is kept for the callers.
    bool startChild(const std::wstring &commandLine, bool showWindow);
    // Asks the child to quit ("q" on its standard input), kills its process
    // group when it has not ended 2000 ms later, and records exitCode as the
    // code of the run. Nothing when no child runs. Without askFirst the group
    // is killed at once: for a run whose output is thrown away, a child that
    // finishes its file first only keeps the caller waiting.
    void stop(uint32_t exitCode, bool askFirst = true);
    // SIGSTOP / SIGCONT to the child's process group. A pause asked for
    // before the child has started is applied as it starts.
    void pause();
    void resume();
    // Stores the class and applies it (as a nice value) to a running child.
    // A refused raise is ignored; false only when applying failed otherwise.
    bool setPriority(int priorityClass);
    bool isRunning() const;
    int processId() const { return m_processId.load(); }
    int priorityClass() const { return m_priorityClass.load(); }

    // Splits a command line into an argument vector: blanks and tabs outside a
    // group separate arguments; a double quote starts or ends a group and is
    // removed; backslashes are literal. "" yields an empty argument.
    static std::vector<std::string> splitCommandLine(const std::wstring &commandLine);
    // The nice value for a priority class (idle 19, below normal 10, normal 0,
    // above normal -2, high -5, real time -10).
    static int niceValue(int priorityClass);
    // Starts argv[0] (searched in PATH when it has no "/") in a new process
    // group with the three given descriptors as its standard streams.
    // Returns 0 and the process id, or an errno value.
    static int spawnProcess(const std::vector<std::string> &argv, int stdinFd, int stdoutFd,
                            int stderrFd, pid_t *pid);
    // Exit code of a wait status: the exit status, or 128 + the signal number
    // for a child killed by a signal (never 0).
    static uint32_t exitCodeOf(int waitStatus);

protected:
    virtual void onStarted(const std::wstring &commandLine);
    virtual void onStdout(const char *bytes, size_t length);
    virtual void onStderr(const char *bytes, size_t length);
    virtual void onEnded(uint32_t exitCode);

    // Stops the child (with exitCode) when it still runs and waits until the
    // three threads have returned. Safe to call more than once.
    void shutdown(uint32_t exitCode);

private:
    void readerLoop(int fd, bool isStdout);
    void watcherLoop();
    // Lets both readers finish, waiting up to waitMs for each to reach the end
    // of its stream, then joins them. Once per reader.
    void endReaders(int waitMs);
    bool waitForChildEnd(int waitMs);
    void reapIfEnded();
    // Sleeps until the child ends or wake() is called (or a second has
    // passed); m_mutex is not held.
    void waitForEndOrWake();
    void wake();
    // Sends sig to the child's process group; a stop or a continue also
    // records whether the child is paused.
    void signalGroup(int sig);
    // Continues a child that is not paused, at most once a second; m_mutex
    // is held.
    void keepRunning();
    void writeToChild(const char *bytes, size_t length);
    void closeFd(int &fd);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;

    pid_t m_pid = -1;               // set while a child has been started and not yet reaped
    bool m_processSet = false;      // the child is supervised (cleared by stop)
    bool m_reaped = false;
    int m_waitStatus = 0;
    uint32_t m_exitCode = 0;
    bool m_stopEvent = false;
    bool m_paused = false;          // the last stop or continue sent was a stop
    std::chrono::steady_clock::time_point m_nextContinue;
    bool m_stopRequested = false;   // stop() took over the exit code
    bool m_ended = false;           // onEnded has been called
    bool m_stdoutDone = false;
    bool m_stderrDone = false;

    std::atomic<int> m_running{0};
    std::atomic<int> m_processId{-1};
    std::atomic<int> m_priorityClass{NORMAL_PRIORITY_CLASS};
    std::atomic<bool> m_readersQuit{false};

    int m_stdinWrite = -1;
    int m_stdoutRead = -1;
    int m_stderrRead = -1;
    int m_pidFd = -1;  // readable once the child has ended; -1 where the system has none
    int m_wakeFd = -1; // an event that wakes the watcher (a stop)

    std::mutex m_joinMutex;        // joining the readers
    std::mutex m_watcherJoinMutex; // joining the watcher
    std::thread m_stdoutThread;
    std::thread m_stderrThread;
    std::thread m_watcherThread;
};

#endif // WFREDIRECT_H
