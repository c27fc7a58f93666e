/*
 * Keeps cookies in the base QNetworkCookieJar and loads them lazily from cookies.ini in the
 * storage directory at first use. Every change goes through an AutoSaver, which calls save() after
 * a quiet spell. save() merges this jar's lasting cookies with the file's current content, so that
 * cookies written by another jar in between are kept. Accept and keep policies live in the
 * application settings under "cookies", stored as enum key names. The block and allow host lists
 * are kept sorted for binary search.
 */
#include "cookiejar.h"

#include "autosaver.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QMetaType>
#include <QSettings>
#include <QStandardPaths>
#include <QWebSettings>
#include <QtDebug>

#include <algorithm>

namespace {
// Registration of the meta type and of its stream operators must use this same name, so QVariant
// can carry the list into QSettings.
const char CookieListTypeName[] = "QList<QNetworkCookie>";
const QString CookieFileName = QStringLiteral("cookies.ini");

// While private browsing is on, cookies are neither sent nor accepted.
bool privateBrowsing()
{
    return QWebSettings::globalSettings()->testAttribute(QWebSettings::PrivateBrowsingEnabled);
}

// The list must be sorted. Only an exact host match counts, so an entry for a domain does not
// cover its subdomains.
bool sortedContains(const QStringList& list, const QString& host)
{
    return std::binary_search(list.cbegin(), list.cend(), host);
}

// Session cookies are dropped; only cookies with an expiry date are ever written to the file.
QList<QNetworkCookie> lasting(QList<QNetworkCookie> cookies)
{
    cookies.erase(std::remove_if(cookies.begin(), cookies.end(),
                                 [](const QNetworkCookie& cookie) { return cookie.isSessionCookie(); }),
                  cookies.end());
    return cookies;
}

// Matches on name, domain and path. The pointer refers into `list` and is valid only while that
// list is unchanged.
const QNetworkCookie* findSame(const QList<QNetworkCookie>& list, const QNetworkCookie& cookie)
{
    for (const QNetworkCookie& other : list) {
        if (other.hasSameIdentifier(cookie))
            return &other;
    }
    return nullptr;
}

// Session cookies never count as expired.
bool expired(const QNetworkCookie& cookie, const QDateTime& now)
{
    return !cookie.isSessionCookie() && cookie.expirationDate() < now;
}

// Creates the file empty and readable by the user only when it is missing;
// QSettings then keeps its permissions when it replaces it.
void prepareOwnerOnlyFile(const QString& path)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    // Applied to an existing file as well, so its permissions are reset on each save.
    file.setPermissions(ownerOnly);
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

template <typename Enum>
QString enumKey(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(value));
}

template <typename Enum>
Enum enumValue(const QString& key, Enum fallback)
{
    bool ok = false;
    const int value = QMetaEnum::fromType<Enum>().keyToValue(key.toLatin1().constData(), &ok);
    return ok ? Enum(value) : fallback;
}
} // namespace

// Format: the store version, the count, then each cookie's full raw Set-Cookie form as a byte
// array.
QDataStream& operator<<(QDataStream& stream, const QList<QNetworkCookie>& list)
{
    stream << qint32(CookieJar::StoreVersion);
    stream << qint32(list.size());
    for (const QNetworkCookie& cookie : list)
        stream << cookie.toRawForm(QNetworkCookie::Full);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, QList<QNetworkCookie>& list)
{
    // Emptied first, so a wrong version or broken data yields an empty list.
    list.clear();

    qint32 version = 0;
    stream >> version;
    if (version != CookieJar::StoreVersion)
        return stream;

    qint32 count = 0;
    stream >> count;
    // Stopping at the end or on an error bounds the loop by the data, whatever count claims.
    for (qint32 i = 0; i < count && !stream.atEnd() && stream.status() == QDataStream::Ok; ++i) {
        QByteArray value;
        stream >> value;
        if (stream.status() != QDataStream::Ok)
            break;
        // One value may parse into several cookies; all are kept.
        const QList<QNetworkCookie> parsed = QNetworkCookie::parseCookies(value);
        if (parsed.isEmpty() && !value.isEmpty())
            qWarning() << "CookieJar: Unable to parse saved cookie:" << value;
        list += parsed;
    }
    return stream;
}

CookieJar::CookieJar(QObject* parent)
    : QNetworkCookieJar(parent)
    , m_saver(new AutoSaver(this))
{
}

CookieJar::~CookieJar()
{
    // Clearing also marks a change. The save that follows then drops this jar's previously stored
    // cookies from the file, while other jars' entries stay.
    if (m_keepPolicy == KeepUntilExit)
        clear();
    m_saver->saveIfNeeded();
}

void CookieJar::registerCookieListType()
{
    // A function-local static, so registration runs once.
    static const bool registered = [] {
        qRegisterMetaType<QList<QNetworkCookie>>(CookieListTypeName);
        qRegisterMetaTypeStreamOperators<QList<QNetworkCookie>>(CookieListTypeName);
        return true;
    }();
    Q_UNUSED(registered);
}

QString CookieJar::storageDirectory()
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!location.isEmpty())
        return location;
    // Fallback when no application data location is known: a hidden directory in the home
    // directory named after the application.
    return QDir::homePath() + QLatin1String("/.") + QCoreApplication::applicationName();
}

QString CookieJar::cookieFilePath()
{
    return storageDirectory() + QLatin1Char('/') + CookieFileName;
}

void CookieJar::load() const
{
    // Const getters load on demand, which changes state, hence the const_cast.
    if (!m_loaded)
        const_cast<CookieJar*>(this)->loadJar();
}

void CookieJar::loadJar()
{
    registerCookieListType();

    QSettings cookieSettings(cookieFilePath(), QSettings::IniFormat);
    setAllCookies(cookieSettings.value(QStringLiteral("cookies")).value<QList<QNetworkCookie>>());
    // The cookies as read become the baseline that mergedWithFile() uses to tell this jar's
    // changes from other jars'.
    m_synced = lasting(allCookies());

    cookieSettings.beginGroup(QStringLiteral("Exceptions"));
    m_blockList = sorted(cookieSettings.value(QStringLiteral("block")).toStringList());
    m_allowList = sorted(cookieSettings.value(QStringLiteral("allow")).toStringList());
    m_allowForSessionList = sorted(cookieSettings.value(QStringLiteral("allowForSession")).toStringList());
    cookieSettings.endGroup();

    applySettings();
}

void CookieJar::loadSettings()
{
    // The first use reads the cookie file as well: a jar marked loaded
    // without it would write an empty list over the stored cookies.
    if (!m_loaded)
        loadJar();
    else
        applySettings();
}

void CookieJar::applySettings()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("cookies"));
    // Missing or unknown key names fall back to the defaults given here.
    m_acceptPolicy = enumValue(settings.value(QStringLiteral("acceptCookies")).toString(),
                               AcceptOnlyFromSitesNavigatedTo);
    m_keepPolicy = enumValue(settings.value(QStringLiteral("keepCookiesUntil")).toString(),
                             KeepUntilExpire);
    // Under KeepUntilExit, stored cookies are discarded from memory right after loading.
    if (m_keepPolicy == KeepUntilExit)
        setAllCookies(QList<QNetworkCookie>());

    // Until this flag is set, save() writes nothing.
    m_loaded = true;
    emit cookiesChanged();
}

void CookieJar::changed()
{
    m_saver->changeOccurred();
}

QList<QNetworkCookie> CookieJar::cookies() const
{
    load();
    return allCookies();
}

void CookieJar::clear()
{
    // Loaded first, so that the stored cookies are cleared too and do not
    // come back at the first use.
    load();
    setAllCookies(QList<QNetworkCookie>());
    changed();
    emit cookiesChanged();
}

QList<QNetworkCookie> CookieJar::cookiesForUrl(const QUrl& url) const
{
    load();
    if (privateBrowsing())
        return QList<QNetworkCookie>();
    return QNetworkCookieJar::cookiesForUrl(url);
}

bool CookieJar::setCookiesFromUrl(const QList<QNetworkCookie>& cookieList, const QUrl& url)
{
    load();
    if (privateBrowsing())
        return false;

    const QString host = url.host();
    const bool eAllow = sortedContains(m_allowList, host);
    const bool eAllowSession = sortedContains(m_allowForSessionList, host);
    const bool eBlock = sortedContains(m_blockList, host);

    // Under AcceptNever only hosts on an allow list are taken, and the block list does not matter.
    // Under the other policies any host not on the block list is taken, and the allow lists do not
    // matter.
    const bool accept = m_acceptPolicy == AcceptNever ? (eAllow || eAllowSession) : !eBlock;
    if (!accept)
        return false;

    // Under KeepUntilTimeLimit, lasting cookies expiring later than TimeLimitDays from now are cut
    // to that date.
    const QDateTime soon = QDateTime::currentDateTime().addDays(TimeLimitDays);
    bool added = false;
    for (QNetworkCookie cookie : cookieList) {
        if (m_keepPolicy == KeepUntilTimeLimit && !cookie.isSessionCookie() && cookie.expirationDate() > soon)
            cookie.setExpirationDate(soon);

        // Passed one at a time, so each cookie's acceptance by the base jar is known separately.
        if (QNetworkCookieJar::setCookiesFromUrl(QList<QNetworkCookie>() << cookie, url)) {
            added = true;
        } else if (m_acceptPolicy == AcceptAlways) {
            // Taken all the same. A cookie of the same name, domain and path
            // is replaced, so that a page that sets it on every load does not
            // make the jar (and its file) grow without end.
            cookie.normalize(url);
            QList<QNetworkCookie> all = allCookies();
            all.erase(std::remove_if(all.begin(), all.end(),
                                     [&cookie](const QNetworkCookie& other) {
                                         return other.hasSameIdentifier(cookie);
                                     }),
                      all.end());
            all.append(cookie);
            setAllCookies(all);
            added = true;
        }
    }

    // Nothing is saved or signalled when every cookie was refused.
    if (added) {
        changed();
        emit cookiesChanged();
    }
    return added;
}

void CookieJar::purgeExpired()
{
    QList<QNetworkCookie> all = allCookies();
    const QDateTime now = QDateTime::currentDateTime();
    bool removed = false;
    // Walks backwards so that removeAt() does not shift entries still to be visited.
    for (int i = all.size() - 1; i >= 0; --i) {
        const QNetworkCookie& cookie = all.at(i);
        if (!cookie.isSessionCookie() && cookie.expirationDate() < now) {
            all.removeAt(i);
            removed = true;
        }
    }
    if (removed) {
        setAllCookies(all);
        emit cookiesChanged();
    }
}

// The cookies to write: this jar's lasting cookies where it set or changed
// them, the file's version of those it left alone (another jar may have
// renewed them), and the file's cookies it never had (another jar's), less
// those this jar removed and those that expired.
QList<QNetworkCookie> CookieJar::mergedWithFile(const QList<QNetworkCookie>& own,
                                                const QList<QNetworkCookie>& stored) const
{
    const QDateTime now = QDateTime::currentDateTime();
    QList<QNetworkCookie> merged;
    // Example: cookie A was stored with value 1 and is still 1 here, while the file now holds 2
    // written by another jar. The file's 2 is kept; had this jar changed A to 3, its 3 would be
    // written.
    for (const QNetworkCookie& cookie : own) {
        const QNetworkCookie* before = findSame(m_synced, cookie);
        const QNetworkCookie* inFile = findSame(stored, cookie);
        const bool untouched = before && before->toRawForm() == cookie.toRawForm();
        merged.append(untouched && inFile && !expired(*inFile, now) ? *inFile : cookie);
    }
    // A stored cookie absent here but present in m_synced was removed by this jar and is dropped;
    // one found in neither belongs to another jar and stays unless expired.
    for (const QNetworkCookie& cookie : stored) {
        if (!findSame(own, cookie) && !findSame(m_synced, cookie) && !expired(cookie, now))
            merged.append(cookie);
    }
    return merged;
}

void CookieJar::save()
{
    // Before loading, the stored cookies are unknown, and writing would replace them with an empty
    // list.
    if (!m_loaded)
        return;
    // Purged first, so expired cookies are not carried into the merge.
    purgeExpired();

    const QString directory = storageDirectory();
    QDir().mkpath(directory);

    const QList<QNetworkCookie> own = lasting(allCookies());

    registerCookieListType();
    const QString path = directory + QLatin1Char('/') + CookieFileName;
    // Must precede QSettings, which keeps the permissions of an existing file when it rewrites it.
    prepareOwnerOnlyFile(path);
    QSettings cookieSettings(path, QSettings::IniFormat);
    const QList<QNetworkCookie> stored = cookieSettings.value(QStringLiteral("cookies")).value<QList<QNetworkCookie>>();
    cookieSettings.setValue(QStringLiteral("cookies"), QVariant::fromValue(mergedWithFile(own, stored)));
    // The written state is the new baseline for the next merge.
    m_synced = own;
    cookieSettings.beginGroup(QStringLiteral("Exceptions"));
    cookieSettings.setValue(QStringLiteral("block"), m_blockList);
    cookieSettings.setValue(QStringLiteral("allow"), m_allowList);
    cookieSettings.setValue(QStringLiteral("allowForSession"), m_allowForSessionList);
    cookieSettings.endGroup();
    cookieSettings.sync();

    // The policies go to the default application settings, not to the cookie file.
    QSettings settings;
    settings.beginGroup(QStringLiteral("cookies"));
    settings.setValue(QStringLiteral("acceptCookies"), enumKey(m_acceptPolicy));
    settings.setValue(QStringLiteral("keepCookiesUntil"), enumKey(m_keepPolicy));
}

CookieJar::AcceptPolicy CookieJar::acceptPolicy() const
{
    load();
    return m_acceptPolicy;
}

void CookieJar::setAcceptPolicy(AcceptPolicy policy)
{
    load();
    // An unchanged value schedules no save.
    if (policy == m_acceptPolicy)
        return;
    m_acceptPolicy = policy;
    changed();
}

CookieJar::KeepPolicy CookieJar::keepPolicy() const
{
    load();
    return m_keepPolicy;
}

void CookieJar::setKeepPolicy(KeepPolicy policy)
{
    load();
    if (policy == m_keepPolicy)
        return;
    m_keepPolicy = policy;
    changed();
}

QStringList CookieJar::blockedCookies() const
{
    load();
    return m_blockList;
}

QStringList CookieJar::allowedCookies() const
{
    load();
    return m_allowList;
}

QStringList CookieJar::allowForSessionCookies() const
{
    load();
    return m_allowForSessionList;
}

void CookieJar::setBlockedCookies(const QStringList& list)
{
    load();
    // Sorted on every set, as sortedContains() requires; the write happens later through the
    // saver.
    m_blockList = sorted(list);
    changed();
}

void CookieJar::setAllowedCookies(const QStringList& list)
{
    load();
    m_allowList = sorted(list);
    changed();
}

void CookieJar::setAllowForSessionCookies(const QStringList& list)
{
    load();
    m_allowForSessionList = sorted(list);
    changed();
}
