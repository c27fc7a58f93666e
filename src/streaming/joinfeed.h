#ifndef TAVRIO_JOINFEED_H
#define TAVRIO_JOINFEED_H

#include <QMutex>
#include <QVector>
#include <QWaitCondition>

// The readable lengths of files that grow while a joiner reads them. The
// thread that appends to the files publishes each new length; the joiner's
// thread waits for bytes beyond what it has read. Once finished, the
// lengths are final and a reader at the end sees the end; once aborted,
// every wait returns at once.
class JoinFeed
{
public:
    explicit JoinFeed(int files);

    // Raises the readable length of a file (a smaller value is ignored).
    void setAvailable(int file, qint64 bytes);
    void finish();
    void abort();
    bool isAborted() const;

    // Waits until more than `position` bytes of `file` are readable, or the
    // lengths are final; gives the readable length (at most `position` at
    // the end of a finished file), or -1 when aborted.
    qint64 waitBeyond(int file, qint64 position);

private:
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    QVector<qint64> m_available;
    bool m_finished = false;
    bool m_aborted = false;
};

#endif // TAVRIO_JOINFEED_H
