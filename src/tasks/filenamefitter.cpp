/*
 * Shortens a base name grapheme by grapheme until base plus tail fits in MaxNameBytes of UTF-8.
 */
#include "filenamefitter.h"

#include <QTextBoundaryFinder>

QString FileNameFitter::fit(const QString& base, const QString& tail)
{
    const int budget = MaxNameBytes - tail.toUtf8().size();
    if (base.toUtf8().size() <= budget)
        return base + tail;

    // Walk the grapheme boundaries and keep the longest prefix that fits.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, base);
    int kept = 0;
    int bytes = 0;
    int start = 0;
    for (int next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        // Widths are counted per grapheme; a tail of more than 255 bytes makes the budget
        // negative, so nothing of base is kept.
        const int width = base.midRef(start, next - start).toUtf8().size();
        if (bytes + width > budget)
            break;
        bytes += width;
        kept = next;
        start = next;
    }
    return base.left(kept) + tail;
}
