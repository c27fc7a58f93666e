#ifndef DEMOWEBSTREAMS_H
#define DEMOWEBSTREAMS_H

#include "demowebrequest.h"
#include "demowebresponse.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVector>

class DemoWebMedia;

// The streams of a video site outside the catalogue, on the host
// "videos.example.net": pages that show a video through a <video> element,
// an og:video tag or a player script, and the HLS and DASH streams they
// play, made with ffmpeg at the first start (10-second clips in 1-second
// segments, a few hundred kilobytes) and served from the media store, so
// that byte ranges and the fault rules apply to every segment.
//
// Streams (the name in page addresses, then the manifest under /s/):
//   hls-ts      ts-master.m3u8     three TS variants, 180, 270 and 360 lines
//   hls-fmp4    fmp4-master.m3u8   three fragmented-MP4 variants (EXT-X-MAP)
//   hls-aes     aes.m3u8           AES-128 segments, key "aes-key.bin", IV from the sequence
//   hls-alt     alt-master.m3u8    a video-only variant with a separate audio rendition
//   hls-live    live.m3u8          a live playlist without end tag that grows by a
//                                  segment a second from its first request
//   hls-drm     drm.m3u8           SAMPLE-AES with the FairPlay key system
//   dash-number dash-number/manifest.mpd  SegmentTemplate by number, separate audio
//   dash-time   dash-time/manifest.mpd    SegmentTemplate with a SegmentTimeline ($Time$)
//   dash-base   base.mpd           SegmentBase: one file per track read by byte ranges
//   dash-drm    drm.mpd            Widevine ContentProtection
//   mp4         clip.mp4           a progressive MP4 file
class DemoWebStreams
{
public:
    static constexpr const char* Host = "videos.example.net";
    static constexpr double Duration = 10.0;
    static constexpr int SegmentCount = 10;

    static bool isStreamHost(const QString& host);
    // The stream names above.
    static QStringList streamNames();
    // "http://videos.example.net/s/<manifest>" of a stream name.
    static QString manifestUrl(const QString& stream);
    // Page addresses: the <video> page, the player-script page (its script
    // fetches the manifest from an address without suffix, typed only by
    // the answer's content type), and the og:video page.
    static QString videoPageUrl(const QString& stream);
    static QString playerPageUrl(const QString& stream);
    static QString ogPageUrl(const QString& stream);
    static QString thumbnailUrl();

    // Makes the files (once per media folder) and adds them to `media`.
    bool prepare(const QString& mediaDir, DemoWebMedia* media, QString* error);

    // Answers a request for the stream host: a body, or the media store
    // name whose bytes (with byte ranges) answer it (`mediaName`).
    DemoWebResponse answer(const DemoWebRequest& request, QString* mediaName);

    // Serves every file of `folder` (made elsewhere, e.g. a benchmark's long
    // stream) at "http://videos.example.net/s/<name>/<file>". False when a
    // file cannot be read.
    bool addFolder(const QString& folder, const QString& name);

    // The live playlist starts again from its first segment.
    void restartLive() { m_liveClock.invalidate(); }

private:
    QByteArray livePlaylist();
    QByteArray page(const QString& kind, const QString& stream) const;
    QByteArray apiManifest(const QString& stream) const;

    DemoWebMedia* m_media = nullptr;
    QVector<QPair<QString, double>> m_liveSegments;
    QElapsedTimer m_liveClock;
};

#endif // DEMOWEBSTREAMS_H
