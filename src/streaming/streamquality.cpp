/*
 * Picks one variant by height, then bit rate: a single pass keeps both the worst offer and the
 * best one within the line limit.
 */
#include "streamquality.h"

namespace {

bool better(const StreamQuality::Offer& a, const StreamQuality::Offer& b)
{
    if (a.height != b.height)
        return a.height > b.height;
    return a.bandwidth > b.bandwidth;
}

} // namespace

int StreamQuality::lineLimit(int choice)
{
    switch (choice) {
    case UpTo2160: return 2160;
    case UpTo1080: return 1080;
    case UpTo720: return 720;
    case UpTo480: return 480;
    default: return 0;
    }
}

int StreamQuality::choose(const QVector<Offer>& offers, int choice)
{
    if (offers.isEmpty())
        return -1;
    int best = -1;
    int lowest = 0;
    const int limit = lineLimit(choice);
    for (int i = 0; i < offers.size(); ++i) {
        if (better(offers.at(lowest), offers.at(i)))
            lowest = i;
        if (limit > 0 && offers.at(i).height > limit)
            continue;
        if (best < 0 || better(offers.at(i), offers.at(best)))
            best = i;
    }
    // For UpTo480 with offers of 1080 and 720 lines no offer passes the limit, so best stays -1
    // and the 720 one, the smallest, is returned.
    if (choice == Lowest || best < 0)
        return lowest;
    return best;
}
