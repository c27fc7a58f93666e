/*
 * Builds a fixed set of demo streams once and serves them for the stream host. On first use,
 * prepare() runs ffmpeg in a scratch folder to make three test clips and cut them into HLS, DASH
 * and MP4 files with hand-written master playlists and manifests. It then renames the folder into
 * the shared media directory and loads every file into DemoWebMedia under "streams/". answer()
 * then serves pages of three kinds for each stream, an API address that returns a manifest with
 * absolute addresses, a live playlist that grows with time, and stored files, which it hands back
 * by name for the server to send. prepare() must succeed before answer() or apiManifest(), because
 * both read the store it records.
 */
#include "demowebstreams.h"

#include "demowebmedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QUrl>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcDemoStreams, "demoweb.streams")

namespace {

// The name is fixed, so a set made once is found and reused by later runs and by other programs
// sharing the media directory.
const char FolderName[] = "streams-v2";
// Every stream file is stored under this prefix, for example "streams/v0.m3u8".
const char StorePrefix[] = "streams/";

struct Variant
{
    int width;
    int height;
    int kbps;
};
// Three renditions, lowest first. Index v names the files of variant v: src<v>.mp4, v<v>_NNN.ts,
// f<v>.m3u8 and so on.
const Variant Variants[] = {{320, 180, 150}, {480, 270, 250}, {640, 360, 400}};

struct Stream
{
    const char* name;
    const char* manifest;
};
// Each public stream name with its manifest path under /s/. streamNames() and manifestUrl() read
// this table in order.
const Stream Streams[] = {
    {"hls-ts", "ts-master.m3u8"},       {"hls-fmp4", "fmp4-master.m3u8"},
    {"hls-aes", "aes.m3u8"},            {"hls-alt", "alt-master.m3u8"},
    {"hls-live", "live.m3u8"},          {"hls-drm", "drm.m3u8"},
    {"dash-number", "dash-number/manifest.mpd"}, {"dash-time", "dash-time/manifest.mpd"},
    {"dash-base", "base.mpd"},          {"dash-drm", "drm.mpd"},
    {"mp4", "clip.mp4"},
};

QString base()
{
    return QStringLiteral("http://") + QLatin1String(DemoWebStreams::Host);
}

bool runFfmpeg(const QString& dir, const QStringList& args, QString* error)
{
    QProcess ffmpeg;
    ffmpeg.setWorkingDirectory(dir);
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-y", "-v", "error"} + args);
    // Each run may take up to 180000 ms. A timeout, a crash or a non-zero exit kills the process
    // and puts its merged output into the error.
    if (!ffmpeg.waitForFinished(180000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        ffmpeg.kill();
        ffmpeg.waitForFinished(5000);
        *error = QStringLiteral("ffmpeg %1 failed: %2").arg(args.join(QLatin1Char(' ')),
                                                            QString::fromLocal8Bit(ffmpeg.readAll()));
        return false;
    }
    return true;
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    // False when the file cannot be opened or fewer bytes than given were written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

QString contentTypeOf(const QString& name)
{
    // The suffix is matched without regard to case. Unknown suffixes get application/octet-stream.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("m3u8"))
        return QStringLiteral("application/vnd.apple.mpegurl");
    if (suffix == QLatin1String("mpd"))
        return QStringLiteral("application/dash+xml");
    if (suffix == QLatin1String("ts"))
        return QStringLiteral("video/mp2t");
    if (suffix == QLatin1String("m4s"))
        return QStringLiteral("video/iso.segment");
    if (suffix == QLatin1String("mp4"))
        return QStringLiteral("video/mp4");
    if (suffix == QLatin1String("jpg"))
        return QStringLiteral("image/jpeg");
    return QStringLiteral("application/octet-stream");
}

// Offset and size of the top-level box `type` of an MP4 file; false when
// absent.
bool findBox(const QByteArray& file, const char* type, qint64* offset, qint64* size)
{
    qint64 at = 0;
    // Box sizes are 32-bit big-endian. A size under 8, which includes the 0 and 1 forms, ends the
    // walk with false. Example: a 32-byte box at offset 0 moves the walk to offset 32.
    while (at + 8 <= file.size()) {
        qint64 boxSize = 0;
        for (int i = 0; i < 4; ++i)
            boxSize = (boxSize << 8) | quint8(file.at(int(at + i)));
        if (boxSize < 8)
            return false;
        if (file.mid(int(at + 4), 4) == type) {
            *offset = at;
            *size = boxSize;
            return true;
        }
        at += boxSize;
    }
    return false;
}

// Builds a DASH Representation for a file with one global index. indexRange is the sidx box's
// inclusive byte span, and the initialization range runs from 0 to the end of moov. Example: moov
// at 40 of size 700 and sidx at 740 of size 52 give "0-739" and "740-791". An empty result means
// failure, with `error` set.
QByteArray segmentBaseRepresentation(const QString& dir, const QString& file, const QByteArray& attributes,
                                     QString* error)
{
    QFile f(QDir(dir).filePath(file));
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(file);
        return QByteArray();
    }
    const QByteArray bytes = f.readAll();
    qint64 moov = 0, moovSize = 0, sidx = 0, sidxSize = 0;
    if (!findBox(bytes, "moov", &moov, &moovSize) || !findBox(bytes, "sidx", &sidx, &sidxSize)) {
        *error = QStringLiteral("%1 has no moov or sidx box").arg(file);
        return QByteArray();
    }
    return "   <Representation " + attributes + "><BaseURL>" + file.toLatin1() + "</BaseURL>\n"
         + "    <SegmentBase indexRange=\"" + QByteArray::number(sidx) + '-' + QByteArray::number(sidx + sidxSize - 1)
         + "\"><Initialization range=\"0-" + QByteArray::number(moov + moovSize - 1) + "\"/></SegmentBase>\n"
         + "   </Representation>\n";
}

// Makes the whole stream set in `dir`. The first failing step returns false with `error` set and
// leaves a partial folder, which prepare() deletes.
bool makeAll(const QString& dir, QString* error)
{
    // Three clips, one per variant: a test picture and a tone, a key frame
    // every second so that every 1-second segment starts with one.
    for (int v = 0; v < 3; ++v) {
        const Variant& var = Variants[v];
        // At 25 frames per second, with -g 25, -keyint_min 25 and scene-cut detection off, a key
        // frame falls every 25 frames, matching -hls_time 1. The tone is 440, 550 or 660 Hz for
        // variants 0 to 2. The bitexact flags and -map_metadata -1 keep encoder tags and metadata
        // out.
        if (!runFfmpeg(dir, {"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1x%2:rate=25").arg(var.width).arg(var.height),
                             "-f", "lavfi", "-i", QStringLiteral("sine=frequency=%1:sample_rate=44100").arg(440 + 110 * v),
                             "-t", "10", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-keyint_min", "25",
                             "-sc_threshold", "0", "-b:v", QStringLiteral("%1k").arg(var.kbps), "-pix_fmt", "yuv420p",
                             "-c:a", "aac", "-b:a", "64k", "-fflags", "+bitexact", "-flags", "+bitexact",
                             "-map_metadata", "-1", QStringLiteral("src%1.mp4").arg(v)},
                       error))
            return false;
        const QString src = QStringLiteral("src%1.mp4").arg(v);
        // Each clip is cut twice without re-encoding: into transport-stream segments v<v>_000.ts
        // and onward with v<v>.m3u8, and into fragmented MP4 segments with an init file and
        // f<v>.m3u8.
        if (!runFfmpeg(dir, {"-i", src, "-c", "copy", "-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod",
                             "-hls_segment_filename", QStringLiteral("v%1_%03d.ts").arg(v), QStringLiteral("v%1.m3u8").arg(v)},
                       error)
            || !runFfmpeg(dir, {"-i", src, "-c", "copy", "-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod",
                                "-hls_segment_type", "fmp4", "-hls_fmp4_init_filename", QStringLiteral("f%1_init.mp4").arg(v),
                                "-hls_segment_filename", QStringLiteral("f%1_%03d.m4s").arg(v), QStringLiteral("f%1.m3u8").arg(v)},
                          error))
            return false;
    }
    // AES-128: the key file, and no IV in the playlist (the sequence number is the IV).
    if (!writeText(QDir(dir).filePath("aes-key.bin"), QByteArray("tavrio-demo-key!"))
        || !writeText(QDir(dir).filePath("aes-keyinfo.txt"), "aes-key.bin\n" + QDir(dir).filePath("aes-key.bin").toUtf8() + "\n")
        || !runFfmpeg(dir, {"-i", "src0.mp4", "-c", "copy", "-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod",
                            "-hls_key_info_file", "aes-keyinfo.txt", "-hls_segment_filename", "e0_%03d.ts", "aes.m3u8"},
                      error))
        return false;
    // The key info file holds an absolute path inside this scratch folder, which is renamed later,
    // so it is removed once used. aes.m3u8 keeps only the key URI aes-key.bin.
    QFile::remove(QDir(dir).filePath("aes-keyinfo.txt"));
    // Separate audio rendition: video-only and audio-only transport streams.
    if (!runFfmpeg(dir, {"-i", "src1.mp4", "-map", "0:v", "-c", "copy", "-f", "hls", "-hls_time", "1", "-hls_playlist_type",
                         "vod", "-hls_segment_filename", "vo1_%03d.ts", "vo1.m3u8"},
                   error)
        || !runFfmpeg(dir, {"-i", "src1.mp4", "-map", "0:a", "-c", "copy", "-f", "hls", "-hls_time", "1",
                            "-hls_playlist_type", "vod", "-hls_segment_filename", "ao1_%03d.ts", "ao1.m3u8"},
                      error))
        return false;
    // DASH with SegmentTemplate, by number and by a SegmentTimeline. (ffmpeg
    // names $Time$ files by a time its manifest does not give for audio, so
    // the timeline's segments are named by number too.)
    for (const char* kind : {"number", "time"}) {
        // Each DASH kind gets its own subfolder because both write manifest.mpd. ffmpeg runs
        // inside that subfolder, hence ../src2.mp4.
        const QString sub = QStringLiteral("dash-%1").arg(QLatin1String(kind));
        QDir(dir).mkpath(sub);
        const bool byTime = QLatin1String(kind) == QLatin1String("time");
        if (!runFfmpeg(QDir(dir).filePath(sub),
                       {"-i", "../src2.mp4", "-map", "0:v", "-map", "0:a", "-c", "copy", "-f", "dash", "-seg_duration", "1",
                        "-use_template", "1", "-use_timeline", byTime ? "1" : "0", "-init_seg_name",
                        "init-$RepresentationID$.m4s", "-media_seg_name",
                        "chunk-$RepresentationID$-$Number%05d$.m4s",
                        "manifest.mpd"},
                       error))
            return false;
    }
    // DASH with SegmentBase: one fragmented file per track with a global index.
    for (const char* track : {"v", "a"}) {
        const bool video = QLatin1String(track) == QLatin1String("v");
        // Clip 1's video and audio go to separate fragmented files, each with a single top-level
        // sidx that segmentBaseRepresentation() then locates.
        if (!runFfmpeg(dir, {"-i", "src1.mp4", "-map", video ? "0:v" : "0:a", "-c", "copy", "-movflags",
                             "+frag_keyframe+empty_moov+default_base_moof+global_sidx", "-frag_duration", "1000000",
                             QStringLiteral("base_%1.mp4").arg(QLatin1String(track))},
                       error))
            return false;
    }
    const QByteArray videoRep = segmentBaseRepresentation(
        dir, "base_v.mp4", "id=\"v\" mimeType=\"video/mp4\" codecs=\"avc1.42c015\" bandwidth=\"250000\" width=\"480\" height=\"270\"", error);
    const QByteArray audioRep = segmentBaseRepresentation(
        dir, "base_a.mp4", "id=\"a\" mimeType=\"audio/mp4\" codecs=\"mp4a.40.2\" bandwidth=\"64000\"", error);
    // When either representation fails, `error` holds the message from the failed call.
    if (videoRep.isEmpty() || audioRep.isEmpty())
        return false;
    const QByteArray mpdHead = "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
                               "mediaPresentationDuration=\"PT10S\" profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\">\n"
                               " <Period>\n";
    // base.mpd carries both tracks. drm.mpd carries only the video track, with two
    // ContentProtection elements added.
    const QByteArray baseMpd = mpdHead + "  <AdaptationSet contentType=\"video\">\n" + videoRep
        + "  </AdaptationSet>\n  <AdaptationSet contentType=\"audio\">\n" + audioRep + "  </AdaptationSet>\n </Period>\n</MPD>\n";
    const QByteArray drmMpd = mpdHead + "  <AdaptationSet contentType=\"video\">\n"
        "   <ContentProtection schemeIdUri=\"urn:mpeg:dash:mp4protection:2011\" value=\"cenc\"/>\n"
        "   <ContentProtection schemeIdUri=\"urn:uuid:edef8ba9-79d6-4ace-a3c8-27dcd51d21ed\"/>\n"
        + videoRep + "  </AdaptationSet>\n </Period>\n</MPD>\n";

    QByteArray tsMaster = "#EXTM3U\n";
    QByteArray fmp4Master = "#EXTM3U\n#EXT-X-VERSION:7\n";
    for (int v = 0; v < 3; ++v) {
        const Variant& var = Variants[v];
        // BANDWIDTH is the video rate plus 70, times 1000: variant 0 at 150 gives 220000.
        const QByteArray inf = "#EXT-X-STREAM-INF:BANDWIDTH=" + QByteArray::number((var.kbps + 70) * 1000) + ",RESOLUTION="
            + QByteArray::number(var.width) + 'x' + QByteArray::number(var.height) + ",CODECS=\"avc1.42c01e,mp4a.40.2\"\n";
        tsMaster += inf + "v" + QByteArray::number(v) + ".m3u8\n";
        fmp4Master += inf + "f" + QByteArray::number(v) + ".m3u8\n";
    }
    // One video-only variant whose AUDIO group points at clip 1's audio-only playlist.
    const QByteArray altMaster = "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aac\",NAME=\"Main\",DEFAULT=YES,"
                                 "AUTOSELECT=YES,URI=\"ao1.m3u8\"\n"
                                 "#EXT-X-STREAM-INF:BANDWIDTH=320000,RESOLUTION=480x270,CODECS=\"avc1.42c01e,mp4a.40.2\","
                                 "AUDIO=\"aac\"\nvo1.m3u8\n";
    // A one-segment VOD playlist with a SAMPLE-AES key tag. Its segment is the first plain segment
    // of variant 0.
    const QByteArray drmPlaylist = "#EXTM3U\n#EXT-X-VERSION:5\n#EXT-X-TARGETDURATION:1\n#EXT-X-PLAYLIST-TYPE:VOD\n"
                                   "#EXT-X-KEY:METHOD=SAMPLE-AES,URI=\"skd://videos.example.net/key\","
                                   "KEYFORMAT=\"com.apple.streamingkeydelivery\",KEYFORMATVERSIONS=\"1\"\n"
                                   "#EXTINF:1.0,\nv0_000.ts\n#EXT-X-ENDLIST\n";
    if (!writeText(QDir(dir).filePath("ts-master.m3u8"), tsMaster)
        || !writeText(QDir(dir).filePath("fmp4-master.m3u8"), fmp4Master)
        || !writeText(QDir(dir).filePath("alt-master.m3u8"), altMaster)
        || !writeText(QDir(dir).filePath("drm.m3u8"), drmPlaylist) || !writeText(QDir(dir).filePath("base.mpd"), baseMpd)
        || !writeText(QDir(dir).filePath("drm.mpd"), drmMpd)) {
        *error = QStringLiteral("cannot write the stream manifests in %1").arg(dir);
        return false;
    }
    // The thumbnail is a 160x90 frame taken one second into clip 0.
    if (!runFfmpeg(dir, {"-ss", "1", "-i", "src0.mp4", "-frames:v", "1", "-s", "160x90", "thumb.jpg"}, error))
        return false;
    // clip.mp4 is a copy rather than the source file itself, because addFolder() skips every
    // src*.mp4.
    return QFile::copy(QDir(dir).filePath("src0.mp4"), QDir(dir).filePath("clip.mp4"));
}

} // namespace

bool DemoWebStreams::isStreamHost(const QString& host)
{
    // The host is compared without regard to case.
    return host.compare(QLatin1String(Host), Qt::CaseInsensitive) == 0;
}

QStringList DemoWebStreams::streamNames()
{
    QStringList names;
    for (const Stream& s : Streams)
        names << QLatin1String(s.name);
    return names;
}

QString DemoWebStreams::manifestUrl(const QString& stream)
{
    // Example: "hls-ts" gives the base address plus "/s/ts-master.m3u8". An unknown name gives an
    // empty string, which callers treat as not found.
    for (const Stream& s : Streams)
        if (stream == QLatin1String(s.name))
            return base() + QStringLiteral("/s/") + QLatin1String(s.manifest);
    return QString();
}

QString DemoWebStreams::videoPageUrl(const QString& stream)
{
    return base() + QStringLiteral("/watch/") + stream;
}

QString DemoWebStreams::playerPageUrl(const QString& stream)
{
    return base() + QStringLiteral("/player/") + stream;
}

QString DemoWebStreams::ogPageUrl(const QString& stream)
{
    return base() + QStringLiteral("/og/") + stream;
}

QString DemoWebStreams::thumbnailUrl()
{
    return base() + QStringLiteral("/s/thumb.jpg");
}

bool DemoWebStreams::prepare(const QString& mediaDir, DemoWebMedia* media, QString* error)
{
    // Recorded first, since addFolder(), apiManifest() and answer() all read through it.
    m_media = media;
    const QString folder = QDir(mediaDir).filePath(QLatin1String(FolderName));
    // thumb.jpg is written near the end of makeAll(), and the folder appears only by renaming a
    // finished scratch folder, so its presence means the set was made.
    if (!QFileInfo::exists(QDir(folder).filePath("thumb.jpg"))) {
        // Made in a folder of this process and renamed into place, so that
        // programs sharing the media folder never see half of it.
        const QString scratch = folder + QStringLiteral(".tmp-%1").arg(QCoreApplication::applicationPid());
        // Clears leftovers of an earlier run that had the same process id.
        QDir(scratch).removeRecursively();
        if (!QDir().mkpath(scratch) || !makeAll(scratch, error)) {
            QDir(scratch).removeRecursively();
            return false;
        }
        // The rename fails when the target already exists. The other program's set is then used
        // and this copy removed.
        if (!QDir().rename(scratch, folder))
            QDir(scratch).removeRecursively(); // another program was first
    }
    // With an empty name, files are stored as "streams/" plus their path inside the folder.
    if (!addFolder(folder, QString())) {
        *error = QStringLiteral("cannot read the streams in %1").arg(folder);
        return false;
    }
    // The live playlist walks through the first variant's segments.
    const QList<QByteArray> lines = media->bytes(QStringLiteral("streams/v0.m3u8")).split('\n');
    double duration = 0;
    for (const QByteArray& line : lines) {
        if (line.startsWith("#EXTINF:"))
            duration = line.mid(8).split(',').value(0).toDouble();
        else if (!line.isEmpty() && !line.startsWith('#'))
            m_liveSegments.append({QString::fromLatin1(line), duration});
    }
    // An empty list would leave the live playlist with no segments, so it counts as a failed
    // preparation.
    if (m_liveSegments.isEmpty()) {
        *error = QStringLiteral("no segments in v0.m3u8");
        return false;
    }
    return true;
}

bool DemoWebStreams::addFolder(const QString& folder, const QString& name)
{
    // Loads every file under `folder`, subfolders included, into the store.
    // "dash-number/manifest.mpd" becomes "streams/dash-number/manifest.mpd", or
    // "streams/<name>/dash-number/manifest.mpd" when a name is given. Returns false without a
    // store or at the first unreadable file, and files already added stay in the store.
    if (!m_media)
        return false;
    const QString prefix = QLatin1String(StorePrefix) + (name.isEmpty() ? QString() : name + QLatin1Char('/'));
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = QDir(folder).relativeFilePath(path);
        if (file.startsWith(QLatin1String("src")) && file.endsWith(QLatin1String(".mp4")))
            continue; // the clips the streams were cut from
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        m_media->addFile(prefix + file, f.readAll(), contentTypeOf(file));
    }
    return true;
}

QByteArray DemoWebStreams::livePlaylist()
{
    // The clock starts at the first request for the playlist, not at prepare().
    if (!m_liveClock.isValid())
        m_liveClock.start();
    // Two segments plus one per whole second elapsed, capped at the total: 3.5 s after the first
    // call the list has five. The media sequence stays 0 and no end tag is written, so the list
    // only grows.
    const int visible = qMin(m_liveSegments.size(), 2 + int(m_liveClock.elapsed() / 1000));
    QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n";
    for (int i = 0; i < visible; ++i) {
        // Durations are written with six decimals, for example "1.000000".
        text += "#EXTINF:" + QByteArray::number(m_liveSegments.at(i).second, 'f', 6) + ",\n";
        text += m_liveSegments.at(i).first.toLatin1() + '\n';
    }
    return text;
}

QByteArray DemoWebStreams::page(const QString& kind, const QString& stream) const
{
    const QString manifest = manifestUrl(stream);
    const QByteArray title = "Demo stream " + stream.toUtf8();
    QByteArray head = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>" + title
        + " - Videos Example</title>\n<meta property=\"og:title\" content=\"" + title + "\">\n"
        + "<meta property=\"og:image\" content=\"" + thumbnailUrl().toLatin1() + "\">\n";
    QByteArray body;
    // The og page names its manifest only in an og:video meta tag and has no player or video
    // element.
    if (kind == QLatin1String("og")) {
        head += "<meta property=\"og:video\" content=\"" + manifest.toLatin1() + "\">\n";
        body = "<p>A page that names its video only in its meta tags.</p>\n";
    } else if (kind == QLatin1String("player")) {
        // The player page names no manifest. Its script asks /api/stream 10 ms after the load
        // event, so the manifest address appears only in that later request.
        body = "<div id=\"player\">Loading the player...</div>\n<script>\n"
               "window.addEventListener('load', function () { setTimeout(function () {\n"
               "  var xhr = new XMLHttpRequest();\n"
               "  xhr.open('GET', '/api/stream?id=" + stream.toLatin1() + "');\n"
               "  xhr.onload = function () { document.getElementById('player').textContent = 'Playing'; };\n"
               "  xhr.send();\n}, 10); });\n</script>\n";
    } else {
        // The path is relative: the capture resolves it against the page.
        const QString path = QUrl(manifest).path();
        // The source type follows the manifest's suffix, with HLS for anything that is neither
        // .mpd nor .mp4.
        const QString type = manifest.endsWith(QLatin1String(".mpd")) ? QStringLiteral("application/dash+xml")
            : manifest.endsWith(QLatin1String(".mp4"))                 ? QStringLiteral("video/mp4")
                                                                       : QStringLiteral("application/vnd.apple.mpegurl");
        body = "<video controls width=\"320\" poster=\"/s/thumb.jpg\">\n  <source src=\"" + path.toLatin1()
            + "\" type=\"" + type.toLatin1() + "\">\n</video>\n";
    }
    return head + "</head><body>\n<h1>" + title + "</h1>\n" + body + "</body></html>\n";
}

// A manifest answered at an address without suffix: its addresses are made
// absolute, as a player's API would.
QByteArray DemoWebStreams::apiManifest(const QString& stream) const
{
    const QString address = manifestUrl(stream);
    const QString name = QString::fromLatin1(StorePrefix) + address.mid(int(qstrlen("http://")) + int(qstrlen(Host)) + 3);
    QByteArray text = m_media->bytes(name);
    const QByteArray folder = address.left(address.lastIndexOf(QLatin1Char('/')) + 1).toLatin1();
    if (address.endsWith(QLatin1String(".mpd"))) {
        // For DASH, a BaseURL is inserted right after the '>' of the opening MPD tag. Without an
        // MPD tag the text is returned unchanged.
        const int open = text.indexOf('>', text.indexOf("<MPD"));
        return open < 0 ? text : text.insert(open + 1, "\n <BaseURL>" + folder + "</BaseURL>");
    }
    QByteArray out;
    for (const QByteArray& line : text.split('\n')) {
        if (!line.isEmpty() && !line.startsWith('#'))
            out += folder + line + '\n';
        else
            out += QByteArray(line).replace("URI=\"", "URI=\"" + folder) + '\n';
    }
    return out;
}

DemoWebResponse DemoWebStreams::answer(const DemoWebRequest& request, QString* mediaName)
{
    // Cleared first, so an empty name tells the caller that the returned response is the whole
    // answer.
    mediaName->clear();
    const QString path = request.url.path();
    DemoWebResponse r;
    r.setHeader("Cache-Control", "no-store");
    r.setHeader("Access-Control-Allow-Origin", "*");
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Pages are served only for a known stream name in exactly two path parts. "/watch/nope" ends
    // in the 404 below.
    if (parts.size() == 2 && (parts.at(0) == QLatin1String("watch") || parts.at(0) == QLatin1String("player")
                              || parts.at(0) == QLatin1String("og"))
        && streamNames().contains(parts.at(1))) {
        r.setHeader("Content-Type", "text/html; charset=utf-8");
        r.body = page(parts.at(0), parts.at(1));
        return r;
    }
    if (path == QLatin1String("/api/stream")) {
        const QString stream = QUrlQuery(request.url).queryItemValue(QStringLiteral("id"));
        const QString manifest = manifestUrl(stream);
        // hls-live, mp4 and unknown ids get no API manifest and fall through to the 404.
        if (!manifest.isEmpty() && stream != QLatin1String("hls-live") && stream != QLatin1String("mp4")) {
            r.setHeader("Content-Type", contentTypeOf(manifest).toLatin1());
            r.body = apiManifest(stream);
            return r;
        }
    }
    // The live playlist is generated on each request, and this check comes before the store
    // lookup.
    if (path == QLatin1String("/s/live.m3u8")) {
        r.setHeader("Content-Type", "application/vnd.apple.mpegurl");
        r.body = livePlaylist();
        return r;
    }
    // A stored file is not sent from here. Its name goes back through mediaName with an empty
    // body, and the caller serves it with range support.
    if (path.startsWith(QLatin1String("/s/"))) {
        const QString name = QLatin1String(StorePrefix) + path.mid(3);
        if (m_media->contains(name)) {
            *mediaName = name;
            return r;
        }
    }
    r.status = 404;
    r.setHeader("Content-Type", "text/plain");
    r.body = "There is nothing at " + request.url.toEncoded() + '\n';
    return r;
}
