/*
 * Runs the ffmpeg and ffprobe programs as child processes to make test clips and read back their
 * properties, and finds the application's run-time folder. makeClip builds a lavfi argument list
 * and passes it to ffmpeg. probe returns ffprobe's JSON, which stream and duration then pick
 * apart. Each child process is waited on with a timeout and killed if it overruns, so a hung tool
 * fails the call rather than the whole test run.
 */
#include "mediafixture.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>

namespace MediaFixture {

bool ffmpeg(const QStringList &args, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-v", "error", "-y"} + args);
    if (!p.waitForFinished(timeoutMs)) {
        // After a timeout the process is killed and given two more seconds to exit, and the call
        // reports failure.
        p.kill();
        p.waitForFinished(2000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool makeClip(const QString &path, double seconds, const QString &size, int rate, bool withAudio,
              const QStringList &extraArgs)
{
    // Two decimals, e.g. 1.5 becomes "1.50", the same text for both the picture and the tone
    // inputs.
    const QString length = QString::number(seconds, 'f', 2);
    QStringList args{"-f", "lavfi", "-i",
                     QStringLiteral("testsrc=size=%1:rate=%2:duration=%3").arg(size).arg(rate).arg(length)};
    if (withAudio) {
        args << "-f" << "lavfi" << "-i"
             << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(length);
    }
    args << extraArgs;
    // -shortest ends the output with the shorter input, so the clip stays the given length.
    if (withAudio)
        args << "-shortest";
    args << path;
    return ffmpeg(args);
}

QJsonObject probe(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", path});
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(2000);
        return QJsonObject();
    }
    if (p.exitCode() != 0)
        return QJsonObject();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject stream(const QJsonObject &probe, const QString &kind)
{
    for (const auto &s : probe.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject o = s.toObject();
        if (o.value(QStringLiteral("codec_type")).toString() == kind)
            return o;
    }
    return QJsonObject();
}

double duration(const QJsonObject &probe)
{
    return probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
}

QString appDir()
{
    // TAVRIO_APP_DIR, when set and not empty, takes priority over the folder of the running test
    // binary.
    const QString dir = QProcessEnvironment::systemEnvironment().value(QStringLiteral("TAVRIO_APP_DIR"));
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
}

QString trakonPath()
{
    return appDir() + QStringLiteral("/trakon");
}

QString profilesDir()
{
    return appDir() + QStringLiteral("/Profiles");
}

} // namespace MediaFixture
