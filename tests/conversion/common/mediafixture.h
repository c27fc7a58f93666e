#ifndef MEDIAFIXTURE_H
#define MEDIAFIXTURE_H

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Test media made with the ffmpeg program at test time, and what ffprobe
// reads from a file. Every call is bounded in time.
namespace MediaFixture {

// Runs ffmpeg with the arguments (after "-v error -y"); true on exit code 0.
bool ffmpeg(const QStringList &args, int timeoutMs = 60000);
// A test clip: testsrc picture and a sine tone, seconds long.
// extraArgs go before the output name (codecs, filters...).
bool makeClip(const QString &path, double seconds, const QString &size = QStringLiteral("320x240"),
              int rate = 25, bool withAudio = true, const QStringList &extraArgs = QStringList());
// ffprobe's JSON description (format and streams); empty when unreadable.
QJsonObject probe(const QString &path);
// The first stream of the kind ("video" or "audio") in a probe result.
QJsonObject stream(const QJsonObject &probe, const QString &kind);
double duration(const QJsonObject &probe);

// The run-time tree of the build: the converter and the presets.
QString appDir();
QString trakonPath();
QString profilesDir();

} // namespace MediaFixture

#endif // MEDIAFIXTURE_H
