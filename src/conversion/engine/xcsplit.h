#ifndef XCSPLIT_H
#define XCSPLIT_H

#include <cstdint>

// Splitting of the output into several files. Never enabled in this program.
class xcSplit
{
public:
    enum MODE { MODE_NONE = 0, MODE_BY_TIME = 1, MODE_BY_SIZE = 2 };
    int mode = MODE_NONE;
    int64_t partLength = 0; // microseconds (MODE_BY_TIME)
    int64_t partSize = 0;   // bytes (MODE_BY_SIZE)
};

#endif // XCSPLIT_H
