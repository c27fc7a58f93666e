#include "dashmanifest.h"

#include "drmsystems.h"

#include <QDomDocument>
#include <QDomElement>
#include <QRegularExpression>

#include <cmath>

namespace {

// The first child element of that local name (namespace prefixes ignored).
QDomElement child(const QDomElement& parent, const QString& name)
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.localName() == name || e.tagName() == name || e.tagName().endsWith(QLatin1Char(':') + name))
            return e;
    }
    return QDomElement();
}

QVector<QDomElement> children(const QDomElement& parent, const QString& name)
{
    QVector<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.localName() == name || e.tagName() == name || e.tagName().endsWith(QLatin1Char(':') + name))
            out.append(e);
    }
    return out;
}

QUrl withBase(const QUrl& base, const QDomElement& element)
{
    const QDomElement b = child(element, QStringLiteral("BaseURL"));
    if (b.isNull())
        return base;
    return base.resolved(QUrl(b.text().trimmed()));
}

// "a-b" as offset and length; false when malformed.
bool readByteRange(const QString& text, qint64* offset, qint64* length)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    if (parts.size() != 2)
        return false;
    bool ok1 = false;
    bool ok2 = false;
    const qint64 first = parts.at(0).toLongLong(&ok1);
    const qint64 last = parts.at(1).toLongLong(&ok2);
    if (!ok1 || !ok2 || first < 0 || last < first)
        return false;
    *offset = first;
    *length = last - first + 1;
    return true;
}

// The attributes of the same element at several levels, the nearer one
// winning: Period, AdaptationSet, Representation.
QDomElement mergedElement(QDomDocument& doc, const QVector<QDomElement>& levels, const QString& name,
                          QDomElement* timeline)
{
    QDomElement merged = doc.createElement(name);
    bool any = false;
    for (const QDomElement& level : levels) {
        const QDomElement e = child(level, name);
        if (e.isNull())
            continue;
        any = true;
        const QDomNamedNodeMap attrs = e.attributes();
        for (int i = 0; i < attrs.count(); ++i) {
            const QDomAttr a = attrs.item(i).toAttr();
            merged.setAttribute(a.name(), a.value());
        }
        const QDomElement t = child(e, QStringLiteral("SegmentTimeline"));
        if (!t.isNull())
            *timeline = t;
    }
    return any ? merged : QDomElement();
}

QString protectionOf(const QVector<QDomElement>& levels)
{
    for (const QDomElement& level : levels) {
        const QVector<QDomElement> found = children(level, QStringLiteral("ContentProtection"));
        for (const QDomElement& p : found) {
            const QString scheme = p.attribute(QStringLiteral("schemeIdUri"));
            const QString name = DrmSystems::nameOfScheme(scheme);
            if (name != QLatin1String("Common Encryption") || found.size() == 1)
                return name.isEmpty() ? QStringLiteral("ContentProtection") : name;
        }
    }
    return QString();
}

} // namespace

bool DashManifest::looksLikeManifest(const QByteArray& text)
{
    return text.left(4096).contains("<MPD");
}

double DashManifest::parseDuration(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        "^P(?:(\\d+(?:\\.\\d+)?)D)?(?:T(?:(\\d+(?:\\.\\d+)?)H)?(?:(\\d+(?:\\.\\d+)?)M)?(?:(\\d+(?:\\.\\d+)?)S)?)?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch() || text.trimmed() == QLatin1String("P") || text.trimmed() == QLatin1String("PT"))
        return -1;
    return m.captured(1).toDouble() * 86400 + m.captured(2).toDouble() * 3600 + m.captured(3).toDouble() * 60
        + m.captured(4).toDouble();
}

QString DashManifest::fillTemplate(const QString& pattern, const QString& representationId, quint64 number,
                                   quint64 time, qint64 bandwidth)
{
    static const QRegularExpression id(QStringLiteral("\\$(RepresentationID|Number|Time|Bandwidth|)(?:%0(\\d+)d)?\\$"));
    QString out;
    int last = 0;
    QRegularExpressionMatchIterator it = id.globalMatch(pattern);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += pattern.midRef(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString name = m.captured(1);
        const int width = m.captured(2).toInt();
        if (name.isEmpty())
            out += QLatin1Char('$');
        else if (name == QLatin1String("RepresentationID"))
            out += representationId;
        else if (name == QLatin1String("Number"))
            out += QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
        else if (name == QLatin1String("Time"))
            out += QStringLiteral("%1").arg(time, width, 10, QLatin1Char('0'));
        else
            out += QStringLiteral("%1").arg(bandwidth, width, 10, QLatin1Char('0'));
    }
    out += pattern.midRef(last);
    return out;
}

bool DashManifest::fail(StreamError::Code code, const QString& detail)
{
    m_error = StreamError(code, detail);
    return false;
}

bool DashManifest::parse(const QByteArray& text, const QUrl& address)
{
    m_error = StreamError();
    m_videos.clear();
    m_audios.clear();
    m_duration = 0;

    QDomDocument doc;
    QString message;
    int line = 0;
    if (!doc.setContent(text, true, &message, &line))
        return fail(StreamError::Malformed, QStringLiteral("%1 (line %2)").arg(message).arg(line));
    const QDomElement mpd = doc.documentElement();
    if (mpd.localName() != QLatin1String("MPD"))
        return fail(StreamError::Malformed, QStringLiteral("no MPD element"));
    if (mpd.attribute(QStringLiteral("type"), QStringLiteral("static")) != QLatin1String("static"))
        return fail(StreamError::Unsupported, QStringLiteral("live DASH"));

    const QDomElement period = child(mpd, QStringLiteral("Period"));
    if (period.isNull())
        return fail(StreamError::NoMedia, QString());
    if (period.hasAttribute(QStringLiteral("duration")))
        m_duration = parseDuration(period.attribute(QStringLiteral("duration")));
    else if (mpd.hasAttribute(QStringLiteral("mediaPresentationDuration")))
        m_duration = parseDuration(mpd.attribute(QStringLiteral("mediaPresentationDuration")));
    if (m_duration < 0)
        return fail(StreamError::Malformed, QStringLiteral("duration"));

    const QString mpdProtection = protectionOf({mpd, period});
    if (!mpdProtection.isEmpty())
        return fail(StreamError::Protected, mpdProtection);

    const QUrl periodBase = withBase(withBase(address, mpd), period);
    for (const QDomElement& set : children(period, QStringLiteral("AdaptationSet"))) {
        const QUrl setBase = withBase(periodBase, set);
        for (const QDomElement& rep : children(set, QStringLiteral("Representation"))) {
            const QString protection = protectionOf({set, rep});
            if (!protection.isEmpty())
                return fail(StreamError::Protected, protection);
            DashRepresentation r;
            if (!readRepresentation(period, set, rep, withBase(setBase, rep), &r))
                return false;
            if (r.track.kind == StreamTrack::Audio)
                m_audios.append(r);
            else if (r.track.kind == StreamTrack::Video)
                m_videos.append(r);
        }
    }
    if (m_videos.isEmpty() && m_audios.isEmpty())
        return fail(StreamError::NoMedia, QString());
    return true;
}

bool DashManifest::readRepresentation(const QDomElement& period, const QDomElement& set, const QDomElement& rep,
                                      const QUrl& base, DashRepresentation* out)
{
    auto attr = [&](const char* name) {
        const QString key = QLatin1String(name);
        return rep.hasAttribute(key) ? rep.attribute(key) : set.attribute(key);
    };
    out->id = rep.attribute(QStringLiteral("id"));
    out->mimeType = attr("mimeType");
    out->codecs = attr("codecs");
    out->bandwidth = rep.attribute(QStringLiteral("bandwidth")).toLongLong();
    out->width = attr("width").toInt();
    out->height = attr("height").toInt();
    out->track.name = out->id;
    const QString content = out->mimeType.isEmpty() ? set.attribute(QStringLiteral("contentType")) : out->mimeType;
    if (content.startsWith(QLatin1String("video")))
        out->track.kind = StreamTrack::Video;
    else if (content.startsWith(QLatin1String("audio")))
        out->track.kind = StreamTrack::Audio;
    else
        return true; // subtitles, pictures: not fetched
    out->track.format = out->mimeType.endsWith(QLatin1String("webm")) ? QStringLiteral("webm") : QStringLiteral("mp4");

    QDomDocument scratch;
    const QVector<QDomElement> levels{period, set, rep};
    QDomElement timeline;
    const QDomElement tmpl = mergedElement(scratch, levels, QStringLiteral("SegmentTemplate"), &timeline);
    if (!tmpl.isNull())
        return readTemplate(tmpl, timeline, base, out);
    for (int i = levels.size() - 1; i >= 0; --i) {
        const QDomElement list = child(levels.at(i), QStringLiteral("SegmentList"));
        if (!list.isNull())
            return readList(list, base, out);
    }
    for (int i = levels.size() - 1; i >= 0; --i) {
        const QDomElement segmentBase = child(levels.at(i), QStringLiteral("SegmentBase"));
        if (!segmentBase.isNull())
            return readBase(segmentBase, base, out);
    }
    // A representation with only a BaseURL is one file without an index.
    StreamSegment whole;
    whole.url = base;
    whole.duration = m_duration;
    out->track.segments.append(whole);
    return true;
}

bool DashManifest::readTemplate(const QDomElement& t, const QDomElement& timeline, const QUrl& base,
                                DashRepresentation* out)
{
    const QString media = t.attribute(QStringLiteral("media"));
    if (media.isEmpty())
        return fail(StreamError::Malformed, QStringLiteral("SegmentTemplate without media"));
    const quint64 timescale = qMax<quint64>(1, t.attribute(QStringLiteral("timescale"), QStringLiteral("1")).toULongLong());
    const quint64 startNumber = t.attribute(QStringLiteral("startNumber"), QStringLiteral("1")).toULongLong();
    const QString init = t.attribute(QStringLiteral("initialization"));
    if (!init.isEmpty()) {
        out->track.hasInit = true;
        out->track.init.url = base.resolved(QUrl(fillTemplate(init, out->id, startNumber, 0, out->bandwidth)));
    }
    auto add = [&](quint64 number, quint64 time, quint64 duration) {
        StreamSegment s;
        s.url = base.resolved(QUrl(fillTemplate(media, out->id, number, time, out->bandwidth)));
        s.duration = double(duration) / double(timescale);
        s.sequence = number;
        out->track.segments.append(s);
    };

    if (!timeline.isNull()) {
        const quint64 end = quint64(std::llround(m_duration * double(timescale)));
        quint64 time = 0;
        quint64 number = startNumber;
        for (const QDomElement& s : children(timeline, QStringLiteral("S"))) {
            if (s.hasAttribute(QStringLiteral("t")))
                time = s.attribute(QStringLiteral("t")).toULongLong();
            const quint64 d = s.attribute(QStringLiteral("d")).toULongLong();
            if (d == 0)
                return fail(StreamError::Malformed, QStringLiteral("S without d"));
            const qint64 r = s.attribute(QStringLiteral("r"), QStringLiteral("0")).toLongLong();
            const qint64 repeats = r >= 0 ? r : (end > time ? qint64((end - time + d - 1) / d) - 1 : 0);
            for (qint64 i = 0; i <= repeats && out->track.segments.size() < 1000000; ++i) {
                add(number++, time, d);
                time += d;
            }
        }
        return true;
    }
    const quint64 duration = t.attribute(QStringLiteral("duration")).toULongLong();
    if (duration == 0)
        return fail(StreamError::Malformed, QStringLiteral("SegmentTemplate without duration or timeline"));
    if (m_duration <= 0)
        return fail(StreamError::Malformed, QStringLiteral("no presentation duration"));
    const double seconds = double(duration) / double(timescale);
    const qint64 count = qint64(std::ceil(m_duration / seconds - 1e-6));
    if (count > 1000000)
        return fail(StreamError::Malformed, QStringLiteral("too many segments"));
    for (qint64 i = 0; i < count; ++i) {
        add(startNumber + quint64(i), quint64(i) * duration, duration);
        if (i == count - 1)
            out->track.segments.last().duration = m_duration - seconds * double(i);
    }
    return true;
}

bool DashManifest::readList(const QDomElement& list, const QUrl& base, DashRepresentation* out)
{
    const quint64 timescale = qMax<quint64>(1, list.attribute(QStringLiteral("timescale"), QStringLiteral("1")).toULongLong());
    const double seconds = list.attribute(QStringLiteral("duration")).toDouble() / double(timescale);
    const QDomElement init = child(list, QStringLiteral("Initialization"));
    if (!init.isNull()) {
        out->track.hasInit = true;
        const QString source = init.attribute(QStringLiteral("sourceURL"));
        out->track.init.url = source.isEmpty() ? base : base.resolved(QUrl(source));
        const QString range = init.attribute(QStringLiteral("range"));
        if (!range.isEmpty() && !readByteRange(range, &out->track.init.offset, &out->track.init.length))
            return fail(StreamError::Malformed, QStringLiteral("Initialization range"));
    }
    quint64 number = 0;
    for (const QDomElement& e : children(list, QStringLiteral("SegmentURL"))) {
        StreamSegment s;
        const QString media = e.attribute(QStringLiteral("media"));
        s.url = media.isEmpty() ? base : base.resolved(QUrl(media));
        const QString range = e.attribute(QStringLiteral("mediaRange"));
        if (!range.isEmpty() && !readByteRange(range, &s.offset, &s.length))
            return fail(StreamError::Malformed, QStringLiteral("mediaRange"));
        s.duration = seconds;
        s.sequence = number++;
        out->track.segments.append(s);
    }
    if (out->track.segments.isEmpty())
        return fail(StreamError::NoMedia, QString());
    return true;
}

bool DashManifest::readBase(const QDomElement& segmentBase, const QUrl& base, DashRepresentation* out)
{
    out->indexed = true;
    const QString index = segmentBase.attribute(QStringLiteral("indexRange"));
    if (index.isEmpty() || !readByteRange(index, &out->indexOffset, &out->indexLength))
        return fail(StreamError::Malformed, QStringLiteral("SegmentBase without indexRange"));
    out->track.hasInit = true;
    out->track.init.url = base;
    const QDomElement init = child(segmentBase, QStringLiteral("Initialization"));
    const QString range = init.isNull() ? QString() : init.attribute(QStringLiteral("range"));
    if (range.isEmpty()) {
        // Without its own range the initialisation is all that precedes the index.
        out->track.init.offset = 0;
        out->track.init.length = out->indexOffset;
    } else if (!readByteRange(range, &out->track.init.offset, &out->track.init.length)) {
        return fail(StreamError::Malformed, QStringLiteral("Initialization range"));
    }
    return true;
}
