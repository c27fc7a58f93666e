#ifndef TAVRIO_STREAMQUALITY_H
#define TAVRIO_STREAMQUALITY_H

#include <QString>
#include <QVector>

// The preferred quality of a stream offered in several variants, and the
// choice it makes.
namespace StreamQuality {

// The values of the preference, as stored.
enum Choice { Highest = 0, UpTo2160 = 1, UpTo1080 = 2, UpTo720 = 3, UpTo480 = 4, Lowest = 5 };

// What the choice compares: the picture height (0 when unknown) and the
// bit rate.
struct Offer
{
    int height = 0;
    qint64 bandwidth = 0;
};

// The index of the offer to take; -1 for no offers. "Up to N lines" takes
// the best offer of at most N lines, or the smallest when every offer is
// taller.
int choose(const QVector<Offer>& offers, int choice);
// The line limit of a choice; 0 for none.
int lineLimit(int choice);

} // namespace StreamQuality

#endif // TAVRIO_STREAMQUALITY_H
