#ifndef XCCLIP_H
#define XCCLIP_H

#include "xctstring.h"

#include <cstdint>

// One source clip of a conversion job.
class xcClip
{
public:
    xcClip() = default;
    xcClip(const xcClip &) = default;
    xcClip &operator=(const xcClip &) = default;
    virtual ~xcClip() = default;

    // The address handed to the converter's -i option.
    virtual xcTString inputAddress() const { return source; }

    xcTString source;        // path of the source file
    int64_t start = 0;       // start of the wanted part, microseconds
    int64_t end = -1;        // end of the wanted part, microseconds; -1 is an open end
    int width = 0;           // source picture size in pixels
    int height = 0;
    xcTString videoOptions;  // size, crop, pad and aspect options computed for this clip
    bool trimmed = false;    // start and end were chosen by the user
    double aspect = -1.0;    // source display aspect ratio (width / height)
    int frameRateNum = 0;    // source frame rate as a fraction (unused here)
    int frameRateDen = 0;
    xcTString openType;      // how the converter opens the source: "", "DS" or "qt"
    double frameRate = 0.0;  // source frame rate; 0 when unknown
    // openType was chosen by the caller (from a probe of the source), so no
    // trial run is needed to find it.
    bool openTypeKnown = false;
    // The source has no sound and the output container needs a sound track:
    // the converter adds a silent one.
    bool silentSound = false;
    // Length of the whole source, microseconds; 0 when unknown.
    int64_t length = 0;
};

#endif // XCCLIP_H
