#ifndef TRANSFERTHREADS_H
#define TRANSFERTHREADS_H

#include <QObject>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

// The worker threads of the stream transfers. A transfer's thread is never
// joined by the GUI thread while it runs: a stopped transfer is told to end
// and its thread ends on its own, touching only what it owns. The list
// belongs to the application object; when that goes, every thread still
// running is told to stop and waited for, each for at most ExitWaitMs.
class TransferThreads : public QObject
{
    Q_OBJECT
public:
    // What the list needs of a worker: a way to tell it to stop, and to wait
    // (bounded) until its thread function has returned.
    struct Worker {
        std::function<void()> stop;
        std::function<bool(int timeoutMs)> waitEnded;
        std::function<bool()> hasEnded;
    };

    static constexpr int ExitWaitMs = 3000;

    // Starts `run` in a thread of its own, listed under the application
    // object. Threads that have ended are joined first.
    static void start(const Worker& worker, std::function<void()> run);

    ~TransferThreads() override;

private:
    explicit TransferThreads(QObject* parent);
    static TransferThreads* list();
    void joinEnded();

    struct Entry {
        Worker worker;
        std::thread thread;
    };
    std::vector<Entry> m_entries;
};

#endif // TRANSFERTHREADS_H
