#ifndef XCWATERMARK_H
#define XCWATERMARK_H

#include "xctstring.h"

// A picture laid over the output. Never enabled in this program: its default
// values add nothing to the converter's command line.
class xcWaterMark
{
public:
    xcTString imagePath;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int transparency = 0; // percent
};

#endif // XCWATERMARK_H
