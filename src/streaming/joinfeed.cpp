#include "joinfeed.h"

#include <QMutexLocker>

JoinFeed::JoinFeed(int files)
    : m_available(files, 0)
{
}

void JoinFeed::setAvailable(int file, qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    if (file < 0 || file >= m_available.size() || bytes <= m_available.at(file))
        return;
    m_available[file] = bytes;
    m_changed.wakeAll();
}

void JoinFeed::finish()
{
    QMutexLocker lock(&m_mutex);
    m_finished = true;
    m_changed.wakeAll();
}

void JoinFeed::abort()
{
    QMutexLocker lock(&m_mutex);
    m_aborted = true;
    m_changed.wakeAll();
}

bool JoinFeed::isAborted() const
{
    QMutexLocker lock(&m_mutex);
    return m_aborted;
}

qint64 JoinFeed::waitBeyond(int file, qint64 position)
{
    QMutexLocker lock(&m_mutex);
    if (file < 0 || file >= m_available.size())
        return -1;
    while (!m_aborted && !m_finished && m_available.at(file) <= position)
        m_changed.wait(&m_mutex);
    return m_aborted ? -1 : m_available.at(file);
}
