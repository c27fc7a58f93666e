#ifndef XCEFFECT_H
#define XCEFFECT_H

#include "xcdvdsubtitle.h"
#include "xcsubtitle.h"
#include "xcwatermark.h"

#include <vector>

// Picture effects of a job. This program keeps the defaults, with which the
// effects add no option to the converter's command line.
class xcEffect
{
public:
    int brightness = 0;  // -100..100, 0 = unchanged
    int contrast = 0;    // -100..100, 0 = unchanged
    int saturation = 0;  // -100..100, 0 = unchanged
    int cropLeft = 0;    // crop rectangle in source pixels, all 0 = none
    int cropTop = 0;
    int cropWidth = 0;
    int cropHeight = 0;
    std::vector<xcWaterMark> waterMarks;
    xcDVDSubtitle dvdSubtitle;
    xcSubtitle subtitle;

    bool isDefault() const
    {
        return brightness == 0 && contrast == 0 && saturation == 0 && cropWidth == 0
               && cropHeight == 0 && waterMarks.empty() && !dvdSubtitle.enabled && !subtitle.enabled;
    }
};

#endif // XCEFFECT_H
