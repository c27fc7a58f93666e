#ifndef PRESETWRITER_H
#define PRESETWRITER_H

#include "presetprofile.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// Writes a preset file into a folder and loads it, for engine tests that
// need presets other than the shipped ones. header and items are
// "key = value" lines of the [preset] and [items] sections.
inline bool writePreset(const QString &folder, const QString &id, const QStringList &header,
                        const QStringList &items, PresetProfile *loaded)
{
    QFile file(QDir(folder).filePath(id + QStringLiteral(".preset")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text = "[preset]\nname = " + id.toUtf8() + "\n";
    for (const QString &line : header)
        text += line.toUtf8() + '\n';
    text += "[items]\n";
    for (const QString &line : items)
        text += line.toUtf8() + '\n';
    file.write(text);
    file.close();
    loaded->SetID(id.toStdWString());
    return loaded->Load(folder.toStdWString());
}

#endif // PRESETWRITER_H
