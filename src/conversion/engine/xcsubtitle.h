#ifndef XCSUBTITLE_H
#define XCSUBTITLE_H

#include "xctstring.h"

// A subtitle file burnt into the picture. Never enabled in this program.
class xcSubtitle
{
public:
    bool enabled = false;
    xcTString path;
    xcTString fontName;
    int fontSize = 0;
};

#endif // XCSUBTITLE_H
