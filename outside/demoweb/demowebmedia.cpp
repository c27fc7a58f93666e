/*
 * Holds the bodies the demo web serves, by name. prepare() makes each missing clip or thumbnail
 * with the ffmpeg program in the media folder and loads it whole into memory, addFile() registers
 * bytes made elsewhere, and addSynthetic() registers only a size. Lookups try the loaded files
 * first and then the synthetic sizes, whose bytes all come from one shared pattern block. read()
 * returns views into the stored data, while bytes() and fillSynthetic() copy.
 */
#include "demowebmedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <cstring>

Q_LOGGING_CATEGORY(lcDemoWebMedia, "demoweb.media", QtInfoMsg)

namespace {

// Synthetic bodies repeat a block of pseudo-random bytes whose length is a
// prime: a byte taken from a wrong offset shows (unless the offset is off by
// a whole multiple of that prime), and a body is served straight from the
// block without copying.
constexpr qint64 kPatternPeriod = 1048573;
// Each ffmpeg run gets two minutes to finish; after that makeFile() kills it.
constexpr int kFfmpegTimeoutMs = 120000;

// The block is built once, on first use, and lives for the rest of the program, so views into it
// stay valid. Each byte is the top byte of a fixed multiply-add recurrence, because the low bits
// of such a recurrence repeat after only a few steps.
const QByteArray& patternBlock()
{
    static const QByteArray block = [] {
        QByteArray b(int(kPatternPeriod), Qt::Uninitialized);
        quint32 state = 0x2545F491u;
        for (int i = 0; i < b.size(); ++i) {
            state = state * 1664525u + 1013904223u;
            b[i] = char(state >> 24);
        }
        return b;
    }();
    return block;
}

QString typeForFormat(const QString& format)
{
    if (format == QLatin1String("flv"))
        return QStringLiteral("video/x-flv");
    if (format == QLatin1String("mp4"))
        return QStringLiteral("video/mp4");
    if (format == QLatin1String("jpg"))
        return QStringLiteral("image/jpeg");
    return QStringLiteral("application/octet-stream");
}

QStringList ffmpegArguments(const QString& dir, const DemoWebMedia::Spec& spec, const QString& out)
{
    QStringList a{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                  QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")};
    const QStringList exact{QStringLiteral("-fflags"), QStringLiteral("+bitexact"),
                            QStringLiteral("-flags:v"), QStringLiteral("+bitexact"),
                            QStringLiteral("-flags:a"), QStringLiteral("+bitexact")};
    // A thumbnail is one frame taken one second into its source clip and scaled to 120x90. The
    // source must already be in `dir`; prepare() ensures this by working through the specs in
    // order.
    if (spec.format == QLatin1String("jpg")) {
        a << QStringLiteral("-ss") << QStringLiteral("1") << QStringLiteral("-i")
          << QDir(dir).filePath(spec.source) << QStringLiteral("-frames:v") << QStringLiteral("1")
          << QStringLiteral("-s") << QStringLiteral("120x90") << QStringLiteral("-q:v")
          << QStringLiteral("4") << QStringLiteral("-f") << QStringLiteral("mjpeg") << out;
        return a;
    }
    const QString d = QString::number(spec.duration);
    // Clips need no input file: the picture is a generated test pattern turned by `hue` degrees,
    // and the sound is a sine tone; both last `duration` seconds.
    a << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
      << QStringLiteral("testsrc=size=320x240:rate=25:duration=%1,hue=h=%2").arg(d).arg(spec.hue)
      << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
      << QStringLiteral("sine=frequency=%1:duration=%2").arg(spec.frequency).arg(d);
    // +faststart puts the MP4 index at the front of the file, so playback can begin before the
    // whole body has arrived.
    if (spec.format == QLatin1String("mp4")) {
        a << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
          << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p")
          << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a")
          << QStringLiteral("64k") << QStringLiteral("-movflags") << QStringLiteral("+faststart")
          << exact << QStringLiteral("-f") << QStringLiteral("mp4") << out;
    } else {
        a << QStringLiteral("-c:v") << QStringLiteral("flv") << QStringLiteral("-b:v")
          << QStringLiteral("300k") << QStringLiteral("-c:a") << QStringLiteral("aac")
          << QStringLiteral("-ar") << QStringLiteral("22050") << QStringLiteral("-b:a")
          << QStringLiteral("64k") << exact << QStringLiteral("-f") << QStringLiteral("flv") << out;
    }
    return a;
}

} // namespace

QString DemoWebMedia::defaultDirectory()
{
    const QByteArray explicitDir = qgetenv("DEMOWEB_MEDIA_DIR");
    if (!explicitDir.isEmpty())
        return QString::fromLocal8Bit(explicitDir);
    const QByteArray appDir = qgetenv("TAVRIO_APP_DIR");
    if (!appDir.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(appDir) + QStringLiteral("/../demoweb-media"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/tavrio-demoweb");
}

void DemoWebMedia::setDirectory(const QString& dir)
{
    m_dir = dir;
}

QString DemoWebMedia::directory() const
{
    return m_dir;
}

bool DemoWebMedia::makeFile(const Spec& spec, QString* error) const
{
    // The name has the form .part-<pid>-<name>.<format>, for example ".part-4711-a.flv.flv" for
    // "a.flv". The process id keeps two concurrent starts from writing the same temporary file,
    // and using the same folder keeps the later rename within one file system.
    const QString target = QDir(m_dir).filePath(spec.name);
    const QString temp = QDir(m_dir).filePath(QStringLiteral(".part-%1-%2.%3")
                                                  .arg(QCoreApplication::applicationPid())
                                                  .arg(spec.name, spec.format));
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"), ffmpegArguments(m_dir, spec, temp));
    const bool ran = ffmpeg.waitForStarted(10000) && ffmpeg.waitForFinished(kFfmpegTimeoutMs);
    // Failure covers a program that never started or did not finish in time (then `ran` is false
    // and the process error is reported), a non-zero exit, and an empty or absent output file.
    if (!ran || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0
        || QFileInfo(temp).size() <= 0) {
        // Only a timed-out run can still be alive here; it is killed before its partial output is
        // removed.
        if (ffmpeg.state() != QProcess::NotRunning) {
            ffmpeg.kill();
            ffmpeg.waitForFinished(5000);
        }
        QFile::remove(temp);
        *error = QStringLiteral("ffmpeg could not make %1: %2")
                     .arg(spec.name, ran ? QString::fromLocal8Bit(ffmpeg.readAll()).trimmed()
                                         : ffmpeg.errorString());
        return false;
    }
    // rename(2) replaces an existing file atomically: a concurrent start that
    // made the same file first loses nothing.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temp);
        *error = QStringLiteral("cannot move %1 into place: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    qCDebug(lcDemoWebMedia) << "made" << target;
    return true;
}

bool DemoWebMedia::prepare(const QList<Spec>& specs, QString* error)
{
    // A null `error` is pointed at a local string, so the steps below can always write their
    // message.
    QString dummy;
    if (!error)
        error = &dummy;
    // The folder is chosen here only if setDirectory() left it empty. mkpath also succeeds when
    // the folder already exists.
    if (m_dir.isEmpty())
        m_dir = defaultDirectory();
    if (!QDir().mkpath(m_dir)) {
        *error = QStringLiteral("cannot create the media folder %1").arg(m_dir);
        return false;
    }
    for (const Spec& spec : specs) {
        const QString path = QDir(m_dir).filePath(spec.name);
        // An absent file and an empty file both have size 0 and are made again; a non-empty file
        // is reused as it is. The first failure stops the loop, and the specs before it stay
        // loaded.
        if (QFileInfo(path).size() <= 0 && !makeFile(spec, error))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
            return false;
        }
        m_files.insert(spec.name, file.readAll());
        m_types.insert(spec.name, typeForFormat(spec.format));
    }
    return true;
}

void DemoWebMedia::addSynthetic(const QString& name, qint64 size)
{
    // A negative size is stored as 0. The type comes from the name's suffix, so "big.flv" is
    // served as video/x-flv and an unknown suffix as generic binary.
    m_synthetic.insert(name, qMax<qint64>(0, size));
    m_types.insert(name, typeForFormat(QFileInfo(name).suffix()));
}

void DemoWebMedia::addFile(const QString& name, const QByteArray& bytes, const QString& contentType)
{
    m_files.insert(name, bytes);
    m_types.insert(name, contentType);
}

bool DemoWebMedia::contains(const QString& name) const
{
    return m_files.contains(name) || m_synthetic.contains(name);
}

qint64 DemoWebMedia::size(const QString& name) const
{
    const auto f = m_files.constFind(name);
    if (f != m_files.constEnd())
        return f->size();
    // A loaded file wins over a synthetic body of the same name; -1 means neither holds the name.
    return m_synthetic.value(name, -1);
}

bool DemoWebMedia::isSynthetic(const QString& name) const
{
    return m_synthetic.contains(name);
}

QString DemoWebMedia::filePath(const QString& name) const
{
    return m_files.contains(name) ? QDir(m_dir).filePath(name) : QString();
}

QString DemoWebMedia::contentType(const QString& name) const
{
    return m_types.value(name, QStringLiteral("application/octet-stream"));
}

QByteArray DemoWebMedia::read(const QString& name, qint64 offset, qint64 maxLength) const
{
    const qint64 total = size(name);
    if (total < 0 || offset < 0 || offset >= total || maxLength <= 0)
        return QByteArray();
    const qint64 n = qMin(maxLength, total - offset);
    const auto f = m_files.constFind(name);
    // This is a view into the stored file bytes, valid only while that entry is not replaced.
    if (f != m_files.constEnd())
        return QByteArray::fromRawData(f->constData() + offset, int(n));
    // Synthetic byte k is block[k % period], and the view stops at the end of the block. For
    // example, offset 1048570 with maxLength 100 gives only 3 bytes; asking again from 1048573
    // starts at block byte 0.
    const qint64 at = offset % kPatternPeriod;
    return QByteArray::fromRawData(patternBlock().constData() + at, int(qMin(n, kPatternPeriod - at)));
}

QByteArray DemoWebMedia::bytes(const QString& name) const
{
    const auto f = m_files.constFind(name);
    if (f != m_files.constEnd())
        return *f;
    const qint64 n = size(name);
    if (n <= 0 || n > INT_MAX / 2)
        return QByteArray();
    QByteArray out(int(n), Qt::Uninitialized);
    fillSynthetic(0, out.data(), n);
    return out;
}

// Copies the pattern in pieces that end at the block's edge, so any offset works: offset 2097146
// (twice the period) starts at block byte 0. A length of zero or less writes nothing.
void DemoWebMedia::fillSynthetic(qint64 offset, char* out, qint64 length)
{
    const char* block = patternBlock().constData();
    while (length > 0) {
        const qint64 at = offset % kPatternPeriod;
        const qint64 n = qMin(length, kPatternPeriod - at);
        std::memcpy(out, block + at, size_t(n));
        out += n;
        offset += n;
        length -= n;
    }
}
