#ifndef TAVRIO_COOKIEJAR_H
#define TAVRIO_COOKIEJAR_H

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QStringList>

class AutoSaver;
class QDataStream;

// The cookies of the web views, kept across runs in "cookies.ini" in the
// per-user data folder.
//
// The jar loads its file and policy settings on first use, applies an accept
// policy with per-host exception lists and a keep policy, and writes the file a
// few seconds after changes (AutoSaver). Each network access manager owns a jar
// of its own; the jars share the file but not their cookies in memory. A save
// merges: it writes this jar's cookies over what the file holds, keeps the
// cookies that another jar stored meanwhile, and drops only those that this
// jar itself removed. The file is readable by the user only (0600).
class CookieJar : public QNetworkCookieJar
{
    Q_OBJECT
    Q_PROPERTY(AcceptPolicy acceptPolicy READ acceptPolicy WRITE setAcceptPolicy)
    Q_PROPERTY(KeepPolicy keepPolicy READ keepPolicy WRITE setKeepPolicy)
    Q_PROPERTY(QStringList blockedCookies READ blockedCookies WRITE setBlockedCookies)
    Q_PROPERTY(QStringList allowedCookies READ allowedCookies WRITE setAllowedCookies)
    Q_PROPERTY(QStringList allowForSessionCookies READ allowForSessionCookies WRITE setAllowForSessionCookies)

public:
    enum AcceptPolicy { AcceptAlways, AcceptNever, AcceptOnlyFromSitesNavigatedTo };
    Q_ENUM(AcceptPolicy)

    enum KeepPolicy { KeepUntilExpire, KeepUntilExit, KeepUntilTimeLimit };
    Q_ENUM(KeepPolicy)

    // Version written at the head of the stored cookie list; a list of any
    // other version is ignored.
    static const qint32 StoreVersion = 23;
    // Longest lifetime kept under KeepUntilTimeLimit.
    static const int TimeLimitDays = 90;

    explicit CookieJar(QObject* parent = nullptr);
    ~CookieJar() override;

    QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookieList, const QUrl& url) override;

    AcceptPolicy acceptPolicy() const;
    void setAcceptPolicy(AcceptPolicy policy);

    KeepPolicy keepPolicy() const;
    void setKeepPolicy(KeepPolicy policy);

    QStringList blockedCookies() const;
    QStringList allowedCookies() const;
    QStringList allowForSessionCookies() const;
    void setBlockedCookies(const QStringList& list);
    void setAllowedCookies(const QStringList& list);
    void setAllowForSessionCookies(const QStringList& list);

    // Every cookie the jar holds, session cookies included (loads the jar).
    QList<QNetworkCookie> cookies() const;

    // The folder of "cookies.ini": the per-user data folder, or
    // "~/.<application name>" when the system names none.
    static QString storageDirectory();
    static QString cookieFilePath();

    // Registers "QList<QNetworkCookie>" and its stream operators (once).
    static void registerCookieListType();

    // Test seam: the jar's change collector.
    AutoSaver* autoSaver() const { return m_saver; }

signals:
    void cookiesChanged();

public slots:
    void clear();
    void loadSettings();
    void save();

private:
    void load() const;
    void loadJar();
    void applySettings();
    void purgeExpired();
    void changed();
    QList<QNetworkCookie> mergedWithFile(const QList<QNetworkCookie>& own, const QList<QNetworkCookie>& stored) const;

    bool m_loaded = false;
    AutoSaver* m_saver = nullptr;
    AcceptPolicy m_acceptPolicy = AcceptOnlyFromSitesNavigatedTo;
    KeepPolicy m_keepPolicy = KeepUntilExpire;
    QStringList m_blockList;
    QStringList m_allowList;
    QStringList m_allowForSessionList;
    // The lasting cookies of this jar as last read from or written to the
    // file: what is gone from the jar since was removed by this jar.
    QList<QNetworkCookie> m_synced;
};

// The stored form of a cookie list: the version, the number of cookies and
// each cookie in its full raw form.
QDataStream& operator<<(QDataStream& stream, const QList<QNetworkCookie>& list);
QDataStream& operator>>(QDataStream& stream, QList<QNetworkCookie>& list);

#endif // TAVRIO_COOKIEJAR_H
