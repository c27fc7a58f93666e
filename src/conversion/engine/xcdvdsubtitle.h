#ifndef XCDVDSUBTITLE_H
#define XCDVDSUBTITLE_H

// A subtitle stream of a DVD source. DVD sources are not read by this program.
class xcDVDSubtitle
{
public:
    bool enabled = false;
    int streamId = -1;
};

#endif // XCDVDSUBTITLE_H
