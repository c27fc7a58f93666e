#ifndef DEMOWEBMEDIA_H
#define DEMOWEBMEDIA_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The media the demo web serves: real FLV and MP4 clips and JPEG thumbnails
// made with the ffmpeg program into a media folder (kept there, so later
// starts reuse them), and synthetic bodies of any size whose bytes follow a
// fixed pattern (for large transfers that need no real video).
class DemoWebMedia
{
public:
    // What to make. `format` is "flv", "mp4" or "jpg"; a "jpg" is a frame of
    // the clip named by `source`, which must be listed before it.
    struct Spec
    {
        QString name;
        QString format;
        int duration = 4;     // seconds (clips)
        int hue = 0;          // colour turn of the test picture, degrees
        int frequency = 440;  // tone of the sound track, Hz
        QString source;       // clip a thumbnail is taken from
    };

    // Folder used when none is set: $DEMOWEB_MEDIA_DIR; else, under the test
    // harness, "demoweb-media" beside the program folder ($TAVRIO_APP_DIR);
    // else "tavrio-demoweb" in the user's cache folder.
    static QString defaultDirectory();

    void setDirectory(const QString& dir);
    QString directory() const;

    // Makes every missing file with ffmpeg (into a temporary name, then an
    // atomic rename, so that concurrent starts never see half a file) and
    // loads all of them. False with a message in `error` on failure.
    bool prepare(const QList<Spec>& specs, QString* error);

    // Registers a synthetic body of `size` bytes under `name`.
    void addSynthetic(const QString& name, qint64 size);
    // Registers bytes made elsewhere (the streams' files) under `name`.
    void addFile(const QString& name, const QByteArray& bytes, const QString& contentType);

    bool contains(const QString& name) const;
    qint64 size(const QString& name) const;          // -1 when unknown
    bool isSynthetic(const QString& name) const;
    QString filePath(const QString& name) const;     // empty for synthetic bodies
    QString contentType(const QString& name) const;  // "video/x-flv", "video/mp4", "image/jpeg", ...

    // Up to `maxLength` bytes from `offset` (fewer at the end of a synthetic
    // body's pattern block), as a view that copies nothing.
    QByteArray read(const QString& name, qint64 offset, qint64 maxLength) const;
    // The whole body; empty for a synthetic body above 1 GiB (use
    // fillSynthetic() for those).
    QByteArray bytes(const QString& name) const;

    // The synthetic pattern: bytes [offset, offset + length) of every
    // synthetic body.
    static void fillSynthetic(qint64 offset, char* out, qint64 length);

private:
    bool makeFile(const Spec& spec, QString* error) const;

    QString m_dir;
    QHash<QString, QByteArray> m_files;
    QHash<QString, QString> m_types;
    QHash<QString, qint64> m_synthetic;
};

#endif // DEMOWEBMEDIA_H
