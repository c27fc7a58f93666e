/*
 * Builds the one-line progress text of a task and decides whether it gets a bar. text() asks
 * hasBar() first: a task without a bar shows only its status text. Otherwise a type 0 task gets
 * download parts and any other type gets conversion parts, joined by separator(). A halted task
 * gets its status text first and no speed or time left. The public helpers format each piece and
 * return an empty string for an unknown value, and text() drops those.
 */
#include "taskprogress.h"

#include "sitecatalogue.h"
#include "xtask.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

namespace {

QString percentText(int percent)
{
    // Clamped, so 130 shows "100%" and -5 shows "0%".
    return QStringLiteral("%1%").arg(qBound(0, percent, 100));
}

// Bytes done of a download: what the task reports, or (after a restart,
// before any transfer) the share of the expected size its progress stands for.
qint64 downloadedBytes(const XTask* task)
{
    const qint64 done = task->bytesDone();
    // After a restart bytesDone is 0, so progress 40 of a 1000-byte file gives 400.
    if (done > 0 || task->progress() <= 0 || task->fileSize() <= 0)
        return done;
    return task->fileSize() * task->progress() / 100;
}

QStringList downloadParts(const XTask* task)
{
    QStringList parts;
    // A negative progress means unknown, so no per cent is shown and the total stays 0.
    const bool totalKnown = task->progress() >= 0 && task->fileSize() > 0;
    const qint64 total = totalKnown ? task->fileSize() : 0;
    const qint64 done = downloadedBytes(task);
    if (task->progress() >= 0)
        parts << percentText(task->progress());
    parts << TaskProgress::bytesText(done, total);
    if (task->status() == XTask::DOWNLOADING) {
        parts << TaskProgress::speedText(task->speed());
        parts << TaskProgress::timeLeftText(TaskProgress::secondsLeft(done, total, task->speed()));
    }
    return parts;
}

QStringList conversionParts(const XTask* task)
{
    QStringList parts;
    parts << percentText(task->progress());
    if (task->status() != XTask::CONVERTING)
        return parts;
    const double factor = task->realTimeFactor();
    if (factor > 0) {
        parts << TaskProgress::realTimeText(factor);
        if (task->duration() > 0) {
            // Remaining media seconds divided by the factor: duration 100, position 40 and factor
            // 2.5 give 24 seconds.
            const qint64 rest = qMax<qint64>(0, task->duration() - task->positionSeconds());
            parts << TaskProgress::timeLeftText(qint64(std::ceil(rest / factor)));
        }
    }
    return parts;
}

} // namespace

bool TaskProgress::hasBar(const XTask* task)
{
    if (!task || task->status() == XTask::CAPTURING)
        return false;
    if (task->status() == XTask::DOWNLOADING || task->status() == XTask::CONVERTING)
        return true;
    // A stopped task with result 0 has no outcome yet, so it keeps its bar.
    const bool halted = task->status() == XTask::PAUSED || (task->status() == XTask::STOPPED && task->result() == 0);
    return halted && (task->progress() > 0 || task->bytesDone() > 0);
}

QString TaskProgress::text(const XTask* task)
{
    if (!task)
        return QString();
    if (!hasBar(task))
        return task->statusText();
    const bool halted = !task->isRunning();

    QStringList parts;
    if (halted)
        parts << task->statusText();
    parts << (task->type() == 0 ? downloadParts(task) : conversionParts(task));
    // Drops empty parts so that no two separators meet.
    parts.removeAll(QString());
    return parts.join(separator());
}

QString TaskProgress::bytesText(qint64 done, qint64 total)
{
    if (total > 0)
        return QCoreApplication::translate("XTaskModel", "%1 of %2").arg(formatSize(qMin(done, total)), formatSize(total));
    return done > 0 ? formatSize(done) : QString();
}

QString TaskProgress::speedText(int bytesPerMs, bool showZero)
{
    if (bytesPerMs <= 0 && !showZero)
        return QString();
    bytesPerMs = qMax(0, bytesPerMs);
    // Bytes per millisecond times 1000 gives bytes per second.
    return QCoreApplication::translate("XTaskModel", "%1/s").arg(formatSize(qint64(bytesPerMs) * 1000));
}

QString TaskProgress::timeLeftText(qint64 seconds)
{
    if (seconds < 0)
        return QString();
    // The shown time is capped at 359999 seconds.
    return QCoreApplication::translate("XTaskModel", "%1 left").arg(formatDuration(int(qMin<qint64>(seconds, 359999))));
}

QString TaskProgress::realTimeText(double factor)
{
    // One decimal below 10 and none from 10 up, so 2.5 shows "2.5" and 12.3 shows "12".
    return QCoreApplication::translate("XTaskModel", "%1x real time").arg(QString::number(factor, 'f', factor < 10 ? 1 : 0));
}

qint64 TaskProgress::secondsLeft(qint64 done, qint64 total, int bytesPerMs)
{
    if (total <= 0 || bytesPerMs <= 0 || done > total)
        return -1;
    const qint64 perSecond = qint64(bytesPerMs) * 1000;
    // Ceiling division: 1000000 bytes left at 300 bytes/ms (300000 per second) gives 4, not 3.
    return (total - done + perSecond - 1) / perSecond;
}

QString TaskProgress::separator()
{
    return QStringLiteral(" \u00b7 ");
}
