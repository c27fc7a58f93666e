#include "transferthreads.h"

#include <QCoreApplication>

TransferThreads::TransferThreads(QObject* parent)
    : QObject(parent)
{
}

TransferThreads* TransferThreads::list()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    auto* found = app->findChild<TransferThreads*>(QString(), Qt::FindDirectChildrenOnly);
    return found ? found : new TransferThreads(app);
}

void TransferThreads::start(const Worker& worker, std::function<void()> run)
{
    TransferThreads* threads = list();
    std::thread thread(std::move(run));
    if (!threads) {
        // Without an application object nothing could wait at its end; the
        // thread only touches what its transfer owns.
        thread.detach();
        return;
    }
    threads->joinEnded();
    threads->m_entries.push_back(Entry{worker, std::move(thread)});
}

// Joining a thread whose function has returned does not wait.
void TransferThreads::joinEnded()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->worker.hasEnded()) {
            it->thread.join();
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

TransferThreads::~TransferThreads()
{
    for (Entry& entry : m_entries)
        entry.worker.stop();
    for (Entry& entry : m_entries) {
        if (entry.worker.waitEnded(ExitWaitMs))
            entry.thread.join();
        else
            entry.thread.detach(); // it keeps what it uses alive itself
    }
}
