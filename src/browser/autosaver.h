#ifndef TAVRIO_AUTOSAVER_H
#define TAVRIO_AUTOSAVER_H

#include <QBasicTimer>
#include <QObject>

#include <functional>

// Collects a burst of changes into one call of the parent's slot save().
//
// The parent is saved 3 s after the last change of a burst, and at the latest
// at the first change that comes more than 15 s after the first unsaved one.
// The parent must have a slot "save()"; the saver calls it directly. Owners
// that go away call saveIfNeeded() first, so pending changes are not lost.
class AutoSaver : public QObject
{
    Q_OBJECT
public:
    // Quiet time after the last change before the parent is saved.
    static const int SaveDelayMs = 3000;
    // Longest time a change may wait while further changes keep coming.
    static const int MaxWaitMs = 15000;

    // A monotonic clock in milliseconds.
    using Clock = std::function<qint64()>;

    explicit AutoSaver(QObject* parent);
    ~AutoSaver() override;

    // Saves at once when a change is pending; otherwise does nothing.
    void saveIfNeeded();

    // True while a change waits to be saved.
    bool isPending() const { return m_timer.isActive(); }

    // Test seam: the clock that measures the time since the first unsaved
    // change (the steady system clock by default). The 3 s quiet timer stays
    // a real timer.
    void setClock(Clock clock);

public slots:
    void changeOccurred();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer m_timer;
    Clock m_clock;
    qint64 m_firstChange = -1; // clock time of the first unsaved change; -1: none
};

#endif // TAVRIO_AUTOSAVER_H
