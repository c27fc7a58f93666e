/*
 * Decides from address text which pages are video pages and which requests carry their streams,
 * and holds the text, address, file and disk helpers used around them. The sites served depend on
 * the edition: checks read the product codename from WfPref and test for words in the order
 * online, youtube, nico, dailymotion, so the first word present picks the rules. Site tests are
 * plain substring searches for the marker constants. Page titles pass through
 * decodeCharacterReferences, control replacement and cutAtCharacter in taskTitleFromPage.
 */
#include "sitecatalogue.h"

#include "sitehosts.h"
#include "redirectpolicy.h"

#include <wfpref.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <sys/statvfs.h>

namespace {

enum class SiteScope { None, Online, Youtube, Nico, Dailymotion };

QString editionCode()
{
    return WfPref::instance()->product_codename();
}

bool editionHas(const char* word)
{
    // Case-insensitive; isDownloadEdition and isYoutubeEdition test the codename as it stands.
    return editionCode().toLower().contains(QLatin1String(word));
}

QString str(const char* text)
{
    return QString::fromLatin1(text);
}

bool embeddedYoutubeStream(const QString& candidate)
{
    // The dot before YT_DOMAIN requires a host under that domain, followed by /videoplayback?.
    return candidate.contains(QLatin1Char('.') + str(YT_DOMAIN) + QLatin1String("/videoplayback?"));
}

bool dailymotionStream(const QString& candidate)
{
    // Three accepted forms: DM_DOMAIN with aksessionid= and auth=, DM_PROXY_PREFIX with auth=, or
    // an .flv address starting with FIVEMIN_MEDIA_BASE.
    if (candidate.contains(str(DM_DOMAIN)) && candidate.contains(QLatin1String("aksessionid="))
        && candidate.contains(QLatin1String("auth=")))
        return true;
    if (candidate.contains(str(DM_PROXY_PREFIX)) && candidate.contains(QLatin1String("auth=")))
        return true;
    return candidate.startsWith(str(FIVEMIN_MEDIA_BASE)) && candidate.contains(QLatin1String(".flv"));
}

// The stream rule of every site of the "online" scope, chosen by the page.
bool onlineStream(const QString& pageUrl, const QString& candidate)
{
    // The page address picks the rule, first marker found wins, case-sensitively; a page of no
    // listed site accepts no stream.
    if (pageUrl.contains(str(YT_DOMAIN)))
        return candidate.contains(QLatin1String("/videoplayback?"));
    if (pageUrl.contains(str(DM_NAME)))
        return dailymotionStream(candidate);
    // Only converted media below the site's host; any candidate holding .jpg is rejected.
    if (pageUrl.contains(str(STICKAM_DOMAIN)))
        return candidate.contains(QLatin1Char('.') + str(STICKAM_DOMAIN) + QLatin1String("/media/video/converted/"))
            && !candidate.contains(QLatin1String(".jpg"));
    if (pageUrl.contains(str(MC_DOMAIN)))
        return candidate.startsWith(str(MC_MEDIA_BASE)) || embeddedYoutubeStream(candidate);
    if (pageUrl.contains(str(BREAK_DOMAIN)))
        return candidate.contains(str(BREAK_MEDIA)) || embeddedYoutubeStream(candidate);
    if (pageUrl.contains(str(AOL_VIDEO_PREFIX))) {
        const QString content = QStringLiteral("content=");
        return candidate.contains(content + str(AOL_STREAM_BASE))
            || candidate.contains(content + str(BRIGHTCOVE_BASE))
            || (candidate.contains(str(AOL_STREAM_BASE) + QLatin1String("/aol/brightcove"))
                && candidate.contains(QLatin1String(".flv?")))
            || embeddedYoutubeStream(candidate);
    }
    if (pageUrl.contains(str(VIMEO_DOMAIN)))
        return candidate.contains(str(VIMEO_MEDIA_HOST));
    if (pageUrl.contains(str(REVVER_DOMAIN)))
        return candidate.startsWith(str(REVVER_DOWNLOAD_BASE));
    if (pageUrl.contains(str(BLIP_DOMAIN)))
        return candidate.contains(str(BLIP_MEDIA_HOST))
            && (candidate.contains(QLatin1String(".flv")) || candidate.contains(QLatin1String(".m4v")));
    if (pageUrl.contains(str(VIDILIFE_DOMAIN)))
        return candidate.startsWith(str(VIDILIFE_CDN_BASE));
    return false;
}

} // namespace

bool isVideoPageUrl(const QString& address)
{
    const QString a = address.toLower();
    // The online list has no NICO_DOMAIN entry, so an edition naming both online and nico rejects
    // those pages; an edition naming none of the four words accepts no page.
    if (editionHas("online")) {
        const QString yt = str(YT_DOMAIN);
        return a.contains(yt + QLatin1String("/watch")) || a.contains(yt + QLatin1String("/user/"))
            || a.contains(str(STICKAM_DOMAIN) + QLatin1String("/viewmedia.do?"))
            || a.contains(QLatin1Char('.') + str(MC_DOMAIN) + QLatin1String("/watch"))
            || a.contains(str(DM_NAME) + QLatin1Char('.')) || a.contains(str(BREAK_DOMAIN))
            || a.contains(str(AOL_VIDEO_PREFIX)) || a.contains(str(VIMEO_PREFIX))
            || a.contains(str(REVVER_PREFIX)) || a.contains(str(BLIP_PREFIX))
            || a.contains(str(VIDILIFE_DOMAIN) + QLatin1String("/video_play"));
    }
    if (editionHas("youtube")) {
        const QString yt = str(YT_DOMAIN);
        return a.contains(yt + QLatin1String("/watch")) || a.contains(yt + QLatin1String("/user/"));
    }
    if (editionHas("nico"))
        return a.contains(str(NICO_DOMAIN) + QLatin1Char('/'));
    if (editionHas("dailymotion"))
        return a.contains(str(DM_NAME) + QLatin1Char('.'));
    return false;
}

bool isSupportedSite(const QString& address)
{
    const QString a = address.toLower();
    // Only VIMEO_PREFIX and REVVER_DOMAIN addresses are refused; addresses of unknown sites pass.
    if (a.contains(str(VIMEO_PREFIX)))
        return false;
    return !a.contains(str(REVVER_DOMAIN));
}

bool acceptsVideoAddress(const QString& address, bool anySite)
{
    // A recognised video page must also be supported; any other address needs anySite and
    // RedirectPolicy::isWebUrl.
    if (isVideoPageUrl(address))
        return isSupportedSite(address);
    return anySite && RedirectPolicy::isWebUrl(QUrl(address));
}

bool isStreamUrl(const QString& pageUrl, const QString& candidate)
{
    // The "online" scope is tested before the "youtube" one, the same order as
    // isVideoPageUrl: an edition that names both serves every site, and must
    // accept the streams of every page it accepted.
    if (editionHas("online"))
        return onlineStream(pageUrl, candidate);
    // Only the youtube edition checks the page; the nico and dailymotion branches look at the
    // candidate alone.
    if (editionHas("youtube"))
        return pageUrl.contains(str(YT_DOMAIN)) && candidate.contains(QLatin1String("/videoplayback?"));
    if (editionHas("nico"))
        return candidate.contains(str(NICO_DOMAIN) + QLatin1String("/smile?"));
    if (editionHas("dailymotion"))
        return dailymotionStream(candidate);
    return false;
}

QString siteIconPath(const QString& address)
{
    // The first marker contained in the address, case-sensitively, picks an icon in the skin
    // folder; no match gives an empty path.
    static const struct {
        const char* marker;
        const char* icon;
    } sites[] = {
        {YT_DOMAIN, "/youtube.ico"},       {MC_DOMAIN, "/metacafe.ico"},   {DM_DOMAIN, "/dailymotion.ico"},
        {BREAK_DOMAIN, "/break.ico"},      {AOL_VIDEO_PREFIX, "/aol.ico"}, {VIMEO_PREFIX, "/vimeo.ico"},
        {REVVER_PREFIX, "/revver.ico"},    {BLIP_PREFIX, "/blip.ico"},     {VIDILIFE_DOMAIN, "/vidilife.ico"},
        {STICKAM_DOMAIN, "/stickam.ico"},
    };
    for (const auto& site : sites) {
        if (address.contains(str(site.marker)))
            return WfPref::instance()->skinDir() + str(site.icon);
    }
    return QString();
}

QIcon siteIcon(const QString& address)
{
    const QString path = siteIconPath(address);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

QString textBetween(const QString& text, const QString& begin, const QString& end)
{
    const int from = text.indexOf(begin);
    // An empty begin also fails, since indexOf gives 0. E.g. text "x a=1&", begin "a=", end "&":
    // from 2, start 4, to 5, result "1".
    if (from <= 0)
        return QString();
    const int start = from + begin.length();
    // The end is searched only after the begin, so to is at least start and <= 0 means not found.
    const int to = text.indexOf(end, start);
    if (to <= 0)
        return QString();
    return text.mid(start, to - start);
}

QUrl urlFromUserInput(const QString& text)
{
    const QString input = text.trimmed();
    // An absolute local path is a file, even when it holds a dot.
    if (!input.startsWith(QLatin1Char('/'))) {
        static const QRegularExpression schemed(
            QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z]+[\\:|://].*")),
            QRegularExpression::DotMatchesEverythingOption);
        // Text read as carrying a scheme is parsed as typed; an invalid result falls through to
        // the local-file reading.
        if (schemed.match(input).hasMatch()) {
            const QUrl url = QUrl::fromEncoded(input.toUtf8(), QUrl::TolerantMode);
            if (url.isValid())
                return url;
        } else if (input.contains(QLatin1Char('.'))) {
            const QString first = input.left(input.indexOf(QLatin1Char('.'))).toLower();
            const QString scheme = first == QLatin1String("ftp") ? QStringLiteral("ftp") : QStringLiteral("http");
            const QUrl url = QUrl::fromEncoded((scheme + QLatin1String("://") + input).toUtf8(), QUrl::TolerantMode);
            if (url.isValid())
                return url;
        }
    }
    // Everything else becomes a file path made absolute against the current directory.
    return QUrl::fromLocalFile(QFileInfo(input).absoluteFilePath());
}

QString formatDuration(int seconds)
{
    // E.g. 3725 s: h = 1, m = 125 / 60 = 2, s = 5, giving "1:02:05"; 65 s gives "01:05".
    const int h = seconds / 3600;
    const int m = (seconds - 3600 * h) / 60;
    const int s = seconds % 60;
    const QChar zero(QLatin1Char('0'));
    if (h < 1)
        return QStringLiteral("%1:%2").arg(m, 2, 10, zero).arg(s, 2, 10, zero);
    return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, zero).arg(s, 2, 10, zero);
}

QString formatSize(qint64 bytes)
{
    // Thresholds are decimal but divisors binary: 1500 bytes gives "1.46 KB", and 999999 bytes
    // "976.56 KB".
    if (bytes < 1000)
        return QString::number(bytes) + QLatin1String(" Byte");
    if (bytes < 1000000)
        return QString::number(bytes / 1024.0, 'f', 2) + QLatin1String(" KB");
    if (bytes < 1000000000)
        return QString::number(bytes / 1048576.0, 'f', 2) + QLatin1String(" MB");
    // From a billion bytes on, the value is first cut to whole MiB before dividing by 1024 for GB
    // or 1048576 for TB.
    const qint64 mib = bytes >> 20;
    if (mib < 1000000)
        return QString::number(mib / 1024.0, 'f', 2) + QLatin1String(" GB");
    return QString::number(mib / 1048576.0, 'f', 2) + QLatin1String(" TB");
}

qint64 freeDiskSpaceMB(const QString& path)
{
    // A blank path, a path with no existing ancestor and a failed statvfs all report 0.
    if (path.trimmed().isEmpty())
        return 0;
    // Linux paths have no drive part: ask for the file system that holds the
    // folder, or the nearest ancestor that exists when the folder is new.
    QString dir = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(dir)) {
        const QString parent = QFileInfo(dir).path();
        if (parent == dir)
            return 0;
        dir = parent;
    }
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(dir).constData(), &fs) != 0)
        return 0;
    // Blocks this user may still fill: what a download into the folder can use.
    const quint64 bytes = quint64(fs.f_bavail) * quint64(fs.f_frsize);
    // Shifting by 20 gives whole MiB, rounded down.
    return qint64(bytes >> 20);
}

bool isValidVideoFile(const QString& address)
{
    // "file:///home/a.flv" and "file:////home/a.flv" both name /home/a.flv: the
    // slash after the scheme's "//" is the root of the path.
    QString path = address;
    path.remove(QStringLiteral("file://"));
    const QFileInfo info(path);
    // Only an existing regular file qualifies; its suffix is then compared in lower case.
    if (!info.isFile())
        return false;
    return videoFileSuffixes().contains(info.suffix().toLower());
}

QStringList videoFileSuffixes()
{
    // Built once and held in lower case; audio formats count as video files here.
    static const QStringList suffixes = {
        QStringLiteral("flv"),  QStringLiteral("mp4"),  QStringLiteral("mkv"),  QStringLiteral("webm"),
        QStringLiteral("avi"),  QStringLiteral("mov"),  QStringLiteral("m4v"),  QStringLiteral("wmv"),
        QStringLiteral("asf"),  QStringLiteral("ts"),   QStringLiteral("m2ts"), QStringLiteral("mts"),
        QStringLiteral("mpg"),  QStringLiteral("mpeg"), QStringLiteral("vob"),  QStringLiteral("3gp"),
        QStringLiteral("3g2"),  QStringLiteral("ogv"),  QStringLiteral("ogg"),  QStringLiteral("f4v"),
        QStringLiteral("dv"),   QStringLiteral("mp3"),  QStringLiteral("m4a"),  QStringLiteral("aac"),
        QStringLiteral("wav"),  QStringLiteral("flac"), QStringLiteral("wma"),  QStringLiteral("opus"),
    };
    return suffixes;
}

QString webAddressFromUserInput(const QString& text)
{
    const QString input = text.trimmed();
    static const QRegularExpression schemed(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+.-]*://"));
    // Empty text, text starting with a scheme and ://, and absolute paths are returned trimmed as
    // typed.
    if (input.isEmpty() || schemed.match(input).hasMatch() || input.startsWith(QLatin1Char('/')))
        return input;
    // The same reading the address fields use: a text with a dot is a host.
    const QUrl url = urlFromUserInput(input);
    // Input read as a local file or without a host stays as typed, so a plain word never becomes
    // an address.
    if (url.isLocalFile() || url.host().isEmpty())
        return input;
    return url.toString();
}

QString siteNameOf(const QString& address)
{
    QString host = QUrl(webAddressFromUserInput(address)).host().toLower();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

QString fileSuffix(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // No dot, or one only at index 0 as in ".profile", gives an empty suffix.
    if (dot <= 0)
        return QString();
    return path.mid(dot + 1);
}

namespace {

bool isControl(QChar c)
{
    const ushort u = c.unicode();
    // C0 controls, DEL and the C1 range.
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// The character of a numeric reference ("#38", "#x26"); empty when it names
// no valid character.
QString numericReference(const QString& body)
{
    bool ok = false;
    // body keeps its '#': "#65" reads decimal and "#x41" hex, both giving "A".
    const bool hex = body.size() > 1 && (body.at(1) == QLatin1Char('x') || body.at(1) == QLatin1Char('X'));
    const QString digits = body.mid(hex ? 2 : 1);
    // At most eight digits, so the value fits a uint before the range test.
    if (digits.isEmpty() || digits.size() > 8)
        return QString();
    const uint code = digits.toUInt(&ok, hex ? 16 : 10);
    // NUL, values past U+10FFFF and surrogate values leave the reference undecoded.
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return QString();
    const char32_t c = code;
    return QString::fromUcs4(&c, 1);
}

// The character of a named reference, read by Qt's HTML parser; empty when
// the name is unknown.
QString namedReference(const QString& name)
{
    // Only letters and digits reach the HTML parser.
    for (const QChar c : name) {
        if (!c.isLetterOrNumber())
            return QString();
    }
    const QString reference = QLatin1Char('&') + name + QLatin1Char(';');
    const QString decoded = QTextDocumentFragment::fromHtml(reference).toPlainText();
    // An unknown name comes back unchanged; more than two units, one character at most as a
    // surrogate pair, is refused too.
    return (decoded.isEmpty() || decoded == reference || decoded.size() > 2) ? QString() : decoded;
}

} // namespace

QString cleanFileName(const QString& name)
{
    // Controls become spaces and forbidden characters are dropped: "a/b:c<tab>d" becomes "abc d".
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|`!#");
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name) {
        if (isControl(c))
            clean.append(QLatin1Char(' '));
        else if (!forbidden.contains(c))
            clean.append(c);
    }
    return clean;
}

QString decodeCharacterReferences(const QString& text)
{
    // Longest reference looked at, "&" and ";" included.
    constexpr int LongestReference = 34;
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        const int amp = text.indexOf(QLatin1Char('&'), i);
        if (amp < 0) {
            out += text.midRef(i);
            break;
        }
        out += text.midRef(i, amp - i);
        const int semicolon = text.indexOf(QLatin1Char(';'), amp + 1);
        QString decoded;
        // The body between & and ; must be non-empty and at most 32 units long.
        if (semicolon > amp + 1 && semicolon - amp < LongestReference) {
            const QString body = text.mid(amp + 1, semicolon - amp - 1);
            decoded = body.startsWith(QLatin1Char('#')) ? numericReference(body) : namedReference(body);
        }
        // An undecodable reference keeps its & and scanning resumes after it, so "&&amp;" yields
        // "&&"; decoded text is not rescanned, so "&amp;lt;" yields "&lt;".
        if (decoded.isEmpty()) {
            out += QLatin1Char('&');
            i = amp + 1;
        } else {
            out += decoded;
            i = semicolon + 1;
        }
    }
    return out;
}

QString cutAtCharacter(const QString& text, int units)
{
    if (text.size() <= units)
        return text;
    int end = units;
    // With units = 3 and a surrogate pair at 2 and 3, only 2 units are kept.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

QString plainToolTip(const QString& text)
{
    // Exactly what a tool tip would take for markup is escaped; any other
    // text is shown as it stands already.
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString taskTitleFromPage(const QString& title)
{
    QString clean = decodeCharacterReferences(title);
    // Replacing after decoding turns a referenced tab or line break into a space too.
    for (QChar& c : clean) {
        if (isControl(c))
            c = QLatin1Char(' ');
    }
    return cutAtCharacter(clean, MaxTitleLength);
}

bool isValidSaveDir(QString& path)
{
    // path is in and out: it must already be absolute, and is set to its absolute form before the
    // ancestor test, even when that test then fails.
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    if (QDir::toNativeSeparators(path) != QDir::toNativeSeparators(absolute))
        return false;
    // "/" is the one root; nothing after it may hold a character that other
    // systems forbid in names or that breaks the converter's command line.
    const QString root = QDir::rootPath();
    if (!absolute.startsWith(root))
        return false;
    static const QRegularExpression forbidden(QStringLiteral("[:*?\"<>|`!#]"));
    // Only the part after the root is checked.
    if (absolute.mid(root.length()).contains(forbidden))
        return false;
    path = absolute;
    // A folder yet to be made must be makeable: its nearest existing
    // ancestor is a writable folder (not a file, not a read-only folder).
    QString existing = QDir::cleanPath(absolute);
    // Walks up to the nearest existing ancestor; if none exists up to the root, the path is
    // rejected.
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            return false;
        existing = parent;
    }
    // An existing file of another kind can never hold the output.
    const QFileInfo folder(existing);
    return folder.isDir() && folder.isWritable();
}

QString urlFileSuffix(const QString& address)
{
    const int slash = address.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return QString();
    // The last segment is split at every dot: "dir/a.tar.gz" gives "gz"; a query stays attached,
    // "dir/a.flv?x=1" giving "flv?x=1".
    const QStringList pieces = address.mid(slash + 1).split(QLatin1Char('.'));
    return pieces.size() >= 2 ? pieces.last() : QString();
}

bool isDownloadEdition()
{
    // Cached at the first call and tested case-sensitively, unlike editionHas.
    static const bool download = editionCode().contains(QLatin1String("download"));
    return download;
}

bool isYoutubeEdition()
{
    // Read on every call and case-sensitive, while isNicoEdition ignores case through editionHas.
    return editionCode().contains(QLatin1String("youtube"));
}

bool isNicoEdition()
{
    return editionHas("nico");
}
