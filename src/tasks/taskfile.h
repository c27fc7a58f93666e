#ifndef TAVRIO_TASKFILE_H
#define TAVRIO_TASKFILE_H

#include <QByteArray>
#include <QList>
#include <QString>

class XTask;

// One task file ("download.ini" or "convert.ini") in the settings format of
// QSettings: the group <kind> with "count", then one group <kind>_<i> per
// task with the fourteen stored fields, the optional "progress" and "resume",
// and the optional "streamState" of a segmented download.
//
// Files are written in one canonical layout (keys in their fixed order, the
// value syntax of QSettings) and replaced as a whole. Reading takes one pass
// over a file in exactly that layout; any other file (edited by hand, written
// by another program) is read through QSettings, which tolerates what a
// person may type.
class TaskFile
{
public:
    // The stored fields of one task.
    struct Record
    {
        QString id;
        QString associateId;
        QString srcUrl;
        QString url;
        QString title;
        QString savePath;
        QString tempSavePath;
        QString profileId;
        QString fileName;
        QString thumbFileName;
        qint64 fileSize = 0;
        int duration = 0;
        int result = 0;
        bool visible = false;
        // Optional keys: "progress" (per cent reached, 0 when absent) and
        // "resume" (start again at the next program start; -1 when absent,
        // else 0 or 1).
        int progress = 0;
        int resume = -1;
        // Optional "paused": written only for a task that was paused, which
        // comes back paused instead of stopped.
        bool paused = false;
        // Optional "failReason": the reason of a failed task in the words
        // shown when the file was written; written only when there is one.
        QString failReason;
        // Optional: written only when not empty, so other tasks' groups stay
        // as they were.
        QString streamState;

        bool operator==(const Record& other) const;
    };

    static Record recordOf(const XTask* task);

    // The records of a file, up to the first group without an id. A missing
    // or unreadable file has none.
    static QList<Record> read(const QString& path, const QString& kind);
    // Writes the file through a temporary file that replaces the old one only
    // when complete. False when it could not be written.
    static bool write(const QString& path, const QString& kind, const QList<Record>& records);

    // The canonical text of a file.
    static QByteArray format(const QString& kind, const QList<Record>& records);
    // Reads a text in the canonical layout; false (and no records) for any
    // other text.
    static bool parseCanonical(const QByteArray& text, const QString& kind, QList<Record>* records);
    // Reads a file through QSettings.
    static QList<Record> readWithSettings(const QString& path, const QString& kind);
};

#endif // TAVRIO_TASKFILE_H
