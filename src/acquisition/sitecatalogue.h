#ifndef TAVRIO_SITECATALOGUE_H
#define TAVRIO_SITECATALOGUE_H

// The site catalogue: everything that knows the served video sites by address,
// the edition switches that narrow them, and the small text and file helpers
// that many parts of the program share.
//
// All functions are free and keep no state, except isDownloadEdition(), which
// reads the edition once per process. None of them reports an error: a failure
// gives the neutral answer (false, empty text, 0, a local-file address).
//
// The site scope is chosen by the edition code (the framework's product code
// name, lower-cased): "online" serves every site, "youtube" only YouTube,
// "nico" only Niconico, "dailymotion" only Dailymotion; any other code serves
// none. The host texts the rules use are in sitehosts.h.

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtGlobal>

// True when `address` is a video page of a site in the edition's scope
// (case-insensitive). Niconico pages belong only to the "nico" scope.
bool isVideoPageUrl(const QString& address);

// False for Vimeo and Revver addresses (pages the program knows but cannot
// fetch), true for every other address.
bool isSupportedSite(const QString& address);

// Whether an intake road takes `address`: a video page of a supported site,
// or, when videos of any site are wanted (`anySite`), any other http or https
// address.
bool acceptsVideoAddress(const QString& address, bool anySite);

// True when `candidate`, a request made while `pageUrl` is loading, is the
// video stream of that page. Both texts are compared as they are.
bool isStreamUrl(const QString& pageUrl, const QString& candidate);

// Path of the current skin's icon for the site of `address`
// (e.g. <skin dir>/youtube.ico); empty for an address of no known site.
QString siteIconPath(const QString& address);
// The icon at siteIconPath(address); a null icon for other addresses.
QIcon siteIcon(const QString& address);

// The text between the first `begin` and the next `end` after it. A `begin`
// at the very start of `text` does not count; any miss gives an empty text.
QString textBetween(const QString& text, const QString& begin, const QString& end);

// Turns typed text into an address: "scheme:..." texts are parsed as they are,
// texts with a dot get "http://" ("ftp://" when they begin with "ftp."),
// absolute paths and everything else become local-file addresses.
QUrl urlFromUserInput(const QString& text);

// "mm:ss" below one hour, "h:mm:ss" from one hour on.
QString formatDuration(int seconds);

// "999 Byte", "0.98 KB", "0.95 MB", "1.00 GB", ... (two decimals).
QString formatSize(qint64 bytes);

// Free space in MiB, available to this user, on the file system that holds
// `path` (or its nearest existing ancestor); 0 for an empty path or when the
// system cannot tell.
qint64 freeDiskSpaceMB(const QString& path);

// True when `address` (a path, or a "file://" address) names an existing
// regular file whose suffix, in any case, is one of videoFileSuffixes().
bool isValidVideoFile(const QString& address);

// The suffixes (lower case, without the dot) of the video and audio
// containers the media probe reads and the converter takes as a source.
QStringList videoFileSuffixes();

// What the user typed as a web address, with "http://" in front when it
// names no scheme ("youtube.com/watch?v=1" gives "http://youtube.com/watch?v=1");
// trimmed texts with a scheme, and texts that are no web address at all,
// come back trimmed and otherwise unchanged.
QString webAddressFromUserInput(const QString& text);

// The host of a web address without a leading "www." ("vimeo.com"); empty
// when the text has no host.
QString siteNameOf(const QString& address);

// The text after the last dot; empty without a dot or when the only dot
// begins the name.
QString fileSuffix(const QString& path);

// `name` without any of the characters \ / : * ? " < > | ` ! #, and with a
// blank for every control character (below U+0020, and U+007F to U+009F).
QString cleanFileName(const QString& name);

// Longest task title, in characters (a character outside the Basic
// Multilingual Plane counts as its two UTF-16 units).
constexpr int MaxTitleLength = 248;

// The text with its HTML character references decoded: named ones ("&amp;",
// "&eacute;"), decimal ("&#38;") and hexadecimal ("&#x26;"). A reference
// that names nothing, or no valid character, is kept as it stands.
QString decodeCharacterReferences(const QString& text);

// A page title made fit to name a task: character references decoded,
// control characters replaced by a blank, and cut to MaxTitleLength UTF-16
// units without splitting a surrogate pair.
QString taskTitleFromPage(const QString& title);

// `text` cut to at most `units` UTF-16 units at a character boundary.
QString cutAtCharacter(const QString& text, int units);

// A text from a page, a server or a file made safe as a tool tip: tool tips
// show text that looks like markup (Qt::mightBeRichText) as rich text, so
// such text becomes an escaped paragraph that shows it as it stands.
QString plainToolTip(const QString& text);

// True when `path` can serve as an output folder: absolute, under "/", none of
// : * ? " < > | ` ! # after the root, and either a writable folder or not
// existing yet below a writable folder. On success `path` is rewritten to its
// absolute form.
bool isValidSaveDir(QString& path);

// The suffix of the last path segment of an address ("flv" for
// "http://host/a/b.flv"); empty when the segment has no dot.
QString urlFileSuffix(const QString& address);

// Edition switches derived from the framework's product code name.
// Download-only edition: no conversion anywhere. Read on the first call and
// kept for the life of the process.
bool isDownloadEdition();
// Edition with the feed browser.
bool isYoutubeEdition();
// Edition with the Niconico log-in.
bool isNicoEdition();

#endif // TAVRIO_SITECATALOGUE_H
