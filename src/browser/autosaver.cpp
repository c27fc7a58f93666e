/*
 * Each change restarts a 3 s basic timer; when it fires, or a change arrives past the 15 s limit,
 * the parent's save() slot is called by name and a new burst begins.
 */
#include "autosaver.h"

#include <QMetaObject>
#include <QTimerEvent>
#include <QtDebug>

#include <chrono>

namespace {
qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

AutoSaver::AutoSaver(QObject* parent)
    : QObject(parent)
    , m_clock(steadyMilliseconds)
{
}

AutoSaver::~AutoSaver()
{
    if (m_timer.isActive()) {
        qWarning() << "AutoSaver: still active when destroyed, changes not saved.";
        m_timer.stop();
    }
}

void AutoSaver::setClock(Clock clock)
{
    // A null clock falls back to the steady clock, so m_clock is always callable.
    m_clock = clock ? std::move(clock) : Clock(steadyMilliseconds);
}

void AutoSaver::changeOccurred()
{
    const qint64 now = m_clock();
    if (m_firstChange < 0)
        m_firstChange = now;

    // Example: first change at 0 and then one every 2 s. At 16 s the difference 16000 exceeds
    // 15000, so that change is saved at once instead of restarting the timer.
    if (now - m_firstChange <= MaxWaitMs)
        m_timer.start(SaveDelayMs, this);
    else
        saveIfNeeded();
}

void AutoSaver::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId())
        saveIfNeeded();
    else
        QObject::timerEvent(event);
}

void AutoSaver::saveIfNeeded()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    // Reset before save() runs, so changes made during the save start a new burst.
    m_firstChange = -1;
    if (!QMetaObject::invokeMethod(parent(), "save", Qt::DirectConnection))
        qWarning() << "AutoSaver: error invoking slot save() on parent";
}
