#ifndef XCLOCK_H
#define XCLOCK_H

#include <mutex>

// Scoped lock on the engine's one process-wide critical section. The section
// is recursive, so a holder may call another locked operation.
class xcLock
{
public:
    xcLock();
    ~xcLock();

    xcLock(const xcLock &) = delete;
    xcLock &operator=(const xcLock &) = delete;

private:
    static std::recursive_mutex &section();
};

#endif // XCLOCK_H
