/*
 * Each method holds xcLock for its whole body, so messages written from the runner's threads and
 * read elsewhere are never half-updated; readers get copies made under the lock.
 */
#include "xctaskdata.h"

#include "xclock.h"

void xcTaskData::clearMessages()
{
    xcLock lock;
    m_messages.clear();
}

void xcTaskData::setLastLine(const xcTString &text)
{
    xcLock lock;
    m_lastLine = text;
}

void xcTaskData::addMessage(const xcTString &text, int kind)
{
    xcLock lock;
    m_messages.push_back(Message{text, kind});
}

void xcTaskData::onProcessEnded(uint32_t exitCode, int instanceNumber)
{
    xcLock lock;
    m_lastExitCode = exitCode;
    m_lastInstance = instanceNumber;
}

xcTString xcTaskData::lastLine() const
{
    xcLock lock;
    return m_lastLine;
}

std::vector<xcTaskData::Message> xcTaskData::messages() const
{
    xcLock lock;
    return m_messages;
}

// Scans in insertion order, so the earliest message of that kind wins.
xcTString xcTaskData::firstMessage(int kind) const
{
    xcLock lock;
    for (const auto &m : m_messages) {
        if (m.kind == kind)
            return m.text;
    }
    return xcTString();
}

int64_t xcTaskData::lastExitCode() const
{
    xcLock lock;
    return m_lastExitCode;
}

int xcTaskData::lastInstanceNumber() const
{
    xcLock lock;
    return m_lastInstance;
}
