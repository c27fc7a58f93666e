#ifndef TASKINPUT_H
#define TASKINPUT_H

#include <QString>
#include <QVector>

// The request with which every road of intake asks for a task: a page address
// (or "file:///" + path for a conversion), the output folder, the preset to
// convert to (empty: no conversion) and whether to start at once.
struct TaskInput
{
    // A record for the address with the user's defaults: the save folder, the
    // default preset (none in the download-only edition) and the start flag.
    TaskInput();
    explicit TaskInput(const QString& address);

    QString url;
    QString savePath;
    QString profileId;
    bool autoStart = true;
};

using TaskInputList = QVector<TaskInput>;

#endif // TASKINPUT_H
