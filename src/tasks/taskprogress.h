#ifndef TAVRIO_TASKPROGRESS_H
#define TAVRIO_TASKPROGRESS_H

#include <QString>

class XTask;

// The progress line of a task as both task views show it: per cent, bytes
// done and total, current speed and time left for a download; per cent,
// speed relative to real time and time left for a conversion; "Paused" or
// "Stopped" with the per cent reached; the status text otherwise. Texts are
// translated in the context "XTaskModel".
class TaskProgress
{
public:
    static QString text(const XTask* task);
    // True when a progress bar belongs to the task's line: it runs (past the
    // capture), or it was paused or stopped on its way.
    static bool hasBar(const XTask* task);

    // "12.30 MB of 27.00 MB" (or only the bytes done while the total is
    // unknown); empty when nothing is known.
    static QString bytesText(qint64 done, qint64 total);
    // "1.20 MB/s"; empty for no speed unless showZero.
    static QString speedText(int bytesPerMs, bool showZero = false);
    // "0:12 left" for the bytes still to come at the speed; empty when it
    // cannot be told.
    static QString timeLeftText(qint64 seconds);
    // "2.5x real time".
    static QString realTimeText(double factor);
    // Seconds a download still needs; -1 when it cannot be told.
    static qint64 secondsLeft(qint64 done, qint64 total, int bytesPerMs);

    // The separator between the parts of a progress line.
    static QString separator();
};

#endif // TAVRIO_TASKPROGRESS_H
