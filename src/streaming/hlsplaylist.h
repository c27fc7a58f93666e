#ifndef TAVRIO_HLSPLAYLIST_H
#define TAVRIO_HLSPLAYLIST_H

#include "streamerror.h"
#include "streamtrack.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <QVector>

// One variant stream of a master playlist.
struct HlsVariant
{
    QUrl url;
    qint64 bandwidth = 0;
    int width = 0;
    int height = 0;
    QString codecs;
    QString audioGroup;      // GROUP-ID of its separate audio rendition; empty: none
};

// An alternative rendition (EXT-X-MEDIA) of a master playlist.
struct HlsRendition
{
    QString type;            // "AUDIO", "SUBTITLES", ...
    QString groupId;
    QString name;
    QString language;
    QUrl url;                // empty: the rendition is inside the variant
    bool isDefault = false;
    bool autoSelect = false;
};

// An HLS playlist, master or media, read from its text. Addresses are
// resolved against the playlist's own address. A media playlist becomes one
// StreamTrack: segments with their byte ranges, discontinuities, the
// initialisation section of fragmented MP4 (EXT-X-MAP) and AES-128 keys.
// Encryption that needs a key system (SAMPLE-AES, or a key format other
// than the plain key file) is DRM: parse() refuses it with the system's name.
class HlsPlaylist
{
public:
    // True when the text is an HLS playlist at all (starts with #EXTM3U).
    static bool looksLikePlaylist(const QByteArray& text);

    // Reads the playlist; false with error() when it is malformed or DRM.
    bool parse(const QByteArray& text, const QUrl& address);
    StreamError error() const { return m_error; }

    bool isMaster() const { return m_master; }
    QVector<HlsVariant> variants() const { return m_variants; }
    QVector<HlsRendition> renditions() const { return m_renditions; }
    // The audio rendition a variant names: the default one of its group,
    // else the group's first; an empty rendition when none has an address.
    HlsRendition audioFor(const HlsVariant& variant) const;

    // The media playlist's segments.
    StreamTrack track() const { return m_track; }

    // The attributes of a tag's value ("A=1,B=\"x,y\""), keys as written.
    static QHash<QString, QString> attributes(const QString& text);

private:
    bool fail(StreamError::Code code, const QString& detail = QString());
    bool parseKey(const QHash<QString, QString>& attrs, int* keyIndex);
    static bool parseRange(const QString& text, qint64 previousEnd, qint64* offset, qint64* length);

    StreamError m_error;
    bool m_master = false;
    QVector<HlsVariant> m_variants;
    QVector<HlsRendition> m_renditions;
    StreamTrack m_track;
};

#endif // TAVRIO_HLSPLAYLIST_H
