#ifndef TAVRIO_DASHMANIFEST_H
#define TAVRIO_DASHMANIFEST_H

#include "streamerror.h"
#include "streamtrack.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVector>

class QDomElement;

// One representation of a DASH manifest, with its segments.
struct DashRepresentation
{
    QString id;
    QString mimeType;
    QString codecs;
    qint64 bandwidth = 0;
    int width = 0;
    int height = 0;
    StreamTrack track;
    // SegmentBase: the media is one file whose segments are listed by its
    // index (a "sidx" box) at these bytes; track.segments is empty until the
    // index has been read (Mp4Index).
    bool indexed = false;
    qint64 indexOffset = -1;
    qint64 indexLength = -1;
};

// A static DASH manifest (MPD) read from its text: the video and audio
// representations of its first period, each with its segments from a
// SegmentTemplate (by number or by time), a SegmentList or a SegmentBase.
// BaseURL elements are resolved from the manifest's own address down to the
// representation. ContentProtection anywhere is DRM: parse() refuses it
// with the system's name. Dynamic (live) manifests are refused as well.
class DashManifest
{
public:
    static bool looksLikeManifest(const QByteArray& text);

    bool parse(const QByteArray& text, const QUrl& address);
    StreamError error() const { return m_error; }

    QVector<DashRepresentation> videos() const { return m_videos; }
    QVector<DashRepresentation> audios() const { return m_audios; }
    // Seconds, from the period or the presentation; 0 when unknown.
    double duration() const { return m_duration; }

    // "PT1H2M3.5S" in seconds; -1 when malformed.
    static double parseDuration(const QString& text);
    // A SegmentTemplate address with its $...$ identifiers filled in.
    static QString fillTemplate(const QString& pattern, const QString& representationId, quint64 number,
                                quint64 time, qint64 bandwidth);

private:
    bool fail(StreamError::Code code, const QString& detail);
    bool readRepresentation(const QDomElement& period, const QDomElement& set, const QDomElement& rep,
                            const QUrl& base, DashRepresentation* out);
    bool readTemplate(const QDomElement& merged, const QDomElement& timeline, const QUrl& base,
                      DashRepresentation* out);
    bool readList(const QDomElement& list, const QUrl& base, DashRepresentation* out);
    bool readBase(const QDomElement& segmentBase, const QUrl& base, DashRepresentation* out);

    StreamError m_error;
    QVector<DashRepresentation> m_videos;
    QVector<DashRepresentation> m_audios;
    double m_duration = 0;
};

#endif // TAVRIO_DASHMANIFEST_H
