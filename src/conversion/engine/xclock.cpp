#include "xclock.h"

std::recursive_mutex &xcLock::section()
{
    // Created at its first use and kept until the process ends.
    static std::recursive_mutex *mutex = new std::recursive_mutex;
    return *mutex;
}

xcLock::xcLock()
{
    section().lock();
}

xcLock::~xcLock()
{
    section().unlock();
}
