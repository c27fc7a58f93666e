#ifndef TAVRIO_STREAMSTATE_H
#define TAVRIO_STREAMSTATE_H

#include <QSet>
#include <QString>
#include <QVector>

// How far a segmented download has come, as one line of text stored with
// the task (key "streamState" of the task file) and in the journal of its
// work folder: the manifest, the chosen variant and, per track, which
// segments are done and how many leading ones (and bytes) are already in
// the track's growing file.
class StreamState
{
public:
    struct Track
    {
        int appended = 0;         // leading segments written to the growing file
        qint64 appendedBytes = 0; // its length after them (initialisation included)
        QSet<int> done;           // every finished segment, appended or not

        bool operator==(const Track& o) const
        {
            return appended == o.appended && appendedBytes == o.appendedBytes && done == o.done;
        }
    };

    QString manifest;
    QString variant;
    QVector<Track> tracks;

    bool isEmpty() const { return manifest.isEmpty(); }
    bool operator==(const StreamState& o) const
    {
        return manifest == o.manifest && variant == o.variant && tracks == o.tracks;
    }

    QString toText() const;
    // False (and an empty state) for a text that is not a state.
    static bool fromText(const QString& text, StreamState* out);

    // "0-12,15,17-18"
    static QString rangesText(const QSet<int>& numbers);
    // False for a malformed text; ranges of more than `limit` numbers too.
    static bool parseRanges(const QString& text, QSet<int>* out, int limit = 1000000);
};

#endif // TAVRIO_STREAMSTATE_H
