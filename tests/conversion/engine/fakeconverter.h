#ifndef FAKECONVERTER_H
#define FAKECONVERTER_H

#include <QDir>
#include <QFile>
#include <QString>

// A converter stand-in written as a real shell script named "trakon" in the
// folder: the engine runs it exactly as it runs the real converter. The body
// may use $LOG (a file beside it) to record its arguments.
inline bool writeConverterScript(const QString &folder, const QByteArray &body)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("trakon"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("#!/bin/sh\nLOG='" + QDir(folder).filePath(QStringLiteral("calls.log")).toUtf8() + "'\n" + body
               + "\n");
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The argument lines recorded by a script that runs: printf '%s\n' "$*" >> "$LOG"
inline QStringList converterCalls(const QString &folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("calls.log")));
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

#endif // FAKECONVERTER_H
