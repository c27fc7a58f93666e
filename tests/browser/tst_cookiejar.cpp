// The cookie jar: accept and keep policies with the exception lists, the
// cookie file and its stored list format, saving before destruction, damaged
// files; and the auto-saver's timing, on a test clock.

#include "autosaver.h"
#include "cookiejar.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QWebSettings>
#include <QtTest>

#include <memory>

namespace {

const QUrl SiteUrl(QStringLiteral("http://www.example.com/watch?v=1"));

QNetworkCookie cookie(const QByteArray& name, const QDateTime& expiry = QDateTime(),
                      const QString& domain = QString())
{
    QNetworkCookie c(name, "value-" + name);
    c.setPath(QStringLiteral("/"));
    if (expiry.isValid())
        c.setExpirationDate(expiry);
    if (!domain.isEmpty())
        c.setDomain(domain);
    return c;
}

QStringList names(const QList<QNetworkCookie>& cookies)
{
    QStringList list;
    for (const QNetworkCookie& c : cookies)
        list << QString::fromLatin1(c.name());
    list.sort();
    return list;
}

// The stored list as the file keeps it: version, count, raw cookies.
QByteArray storedList(qint32 version, qint32 count, const QList<QByteArray>& rawCookies)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << version << count;
    for (const QByteArray& raw : rawCookies)
        stream << raw;
    return bytes;
}

// Writes "cookies.ini" with `listBytes` as the stored cookie list, the way
// QSettings keeps a variant of the registered list type.
void writeCookieFile(const QByteArray& listBytes)
{
    CookieJar::registerCookieListType();
    QByteArray variantBytes;
    {
        QDataStream stream(&variantBytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_4_0);
        stream << QVariant::fromValue(QList<QNetworkCookie>());
    }
    // Drop the empty list (version and count) after the variant's header.
    variantBytes.chop(8);
    variantBytes += listBytes;

    QString escaped;
    for (const char byte : variantBytes)
        escaped += QStringLiteral("\\x%1").arg(uchar(byte), 2, 16, QLatin1Char('0'));
    QDir().mkpath(CookieJar::storageDirectory());
    QFile file(CookieJar::cookieFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\ncookies=@Variant(" + escaped.toLatin1() + ")\n");
    // QSettings keeps a parsed file while its time stamp and size stay the
    // same; two rows of equal size written within one clock tick would read
    // the earlier contents. A time stamp of its own makes every file new.
    static int generation = 0;
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(++generation), QFileDevice::FileModificationTime));
}

void setStoredPolicies(const QString& accept, const QString& keep)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("cookies"));
    settings.setValue(QStringLiteral("acceptCookies"), accept);
    settings.setValue(QStringLiteral("keepCookiesUntil"), keep);
}

QList<QNetworkCookie> cookiesInFile()
{
    CookieJar::registerCookieListType();
    QSettings file(CookieJar::cookieFilePath(), QSettings::IniFormat);
    return file.value(QStringLiteral("cookies")).value<QList<QNetworkCookie>>();
}

// The parent an AutoSaver saves.
class SaveCounter : public QObject
{
    Q_OBJECT
public:
    int saves = 0;
public slots:
    void save() { ++saves; }
};

} // namespace

class TestCookieJar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void acceptPolicies_data();
    void acceptPolicies();
    void timeLimitClampsLongLivedCookies();
    void privateBrowsingHidesAndRefusesCookies();
    void repeatedForeignCookieIsReplaced();

    void saveWritesLastingCookiesAndSettings();
    void twoJarsKeepEveryCookieAcrossRestart();
    void destructionSavesPendingChanges();
    void unusedJarWritesNothing();
    void keepUntilExitDropsCookies();
    void storedListFormat();
    void damagedFilesLoadSafely_data();
    void damagedFilesLoadSafely();
    void unknownPolicyTextsFallBack();
    void firstUseByLoadSettingsOrClearReadsTheFile();

    void saverWaitsForQuietAfterBurst();
    void saverSavesAfterLongestWait();
    void saverWarnings();
};

void TestCookieJar::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("TavrioTests"));
    QCoreApplication::setApplicationName(QStringLiteral("cookiejar"));
}

void TestCookieJar::init()
{
    QFile::remove(CookieJar::cookieFilePath());
    QSettings().remove(QStringLiteral("cookies"));
    QWebSettings::globalSettings()->setAttribute(QWebSettings::PrivateBrowsingEnabled, false);
}

void TestCookieJar::acceptPolicies_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<bool>("accepted");

    const int always = CookieJar::AcceptAlways;
    const int never = CookieJar::AcceptNever;
    const int navigated = CookieJar::AcceptOnlyFromSitesNavigatedTo;
    // The lists: allow "allowed.test", allow for session "session.test",
    // block "blocked.test". Every host is www.<name>.
    QTest::newRow("never, other host") << never << "www.example.com" << false;
    QTest::newRow("never, allowed host") << never << "www.allowed.test" << true;
    QTest::newRow("never, session host") << never << "www.session.test" << true;
    QTest::newRow("never, blocked host") << never << "www.blocked.test" << false;
    QTest::newRow("navigated, other host") << navigated << "www.example.com" << true;
    QTest::newRow("navigated, blocked host") << navigated << "www.blocked.test" << false;
    QTest::newRow("always, blocked host") << always << "www.blocked.test" << false;
    QTest::newRow("always, other host") << always << "www.example.com" << true;
}

void TestCookieJar::acceptPolicies()
{
    QFETCH(int, policy);
    QFETCH(QString, domain);
    QFETCH(bool, accepted);

    CookieJar jar;
    jar.setAcceptPolicy(CookieJar::AcceptPolicy(policy));
    jar.setAllowedCookies({QStringLiteral("www.allowed.test")});
    jar.setAllowForSessionCookies({QStringLiteral("www.session.test")});
    jar.setBlockedCookies({QStringLiteral("www.zeta.test"), QStringLiteral("www.blocked.test")});
    QCOMPARE(jar.blockedCookies(), (QStringList{QStringLiteral("www.blocked.test"), QStringLiteral("www.zeta.test")}));

    const QUrl url(QStringLiteral("http://%1/page").arg(domain));
    QSignalSpy changed(&jar, &CookieJar::cookiesChanged);
    QCOMPARE(jar.setCookiesFromUrl({cookie("id")}, url), accepted);
    QCOMPARE(jar.cookiesForUrl(url).size(), accepted ? 1 : 0);
    QCOMPARE(changed.count(), accepted ? 1 : 0);
}

void TestCookieJar::timeLimitClampsLongLivedCookies()
{
    CookieJar jar;
    jar.setKeepPolicy(CookieJar::KeepUntilTimeLimit);
    const QDateTime now = QDateTime::currentDateTime();
    QVERIFY(jar.setCookiesFromUrl({cookie("year", now.addYears(1)), cookie("week", now.addDays(7)),
                                   cookie("session")},
                                  SiteUrl));

    QHash<QByteArray, QNetworkCookie> byName;
    for (const QNetworkCookie& c : jar.cookies())
        byName.insert(c.name(), c);
    QCOMPARE(byName.size(), 3);
    const qint64 clamped = now.addDays(CookieJar::TimeLimitDays).secsTo(byName["year"].expirationDate());
    QVERIFY2(qAbs(clamped) < 120, qPrintable(QString::number(clamped)));
    QVERIFY(qAbs(now.addDays(7).secsTo(byName["week"].expirationDate())) < 2);
    QVERIFY(byName["session"].isSessionCookie());

    // Other keep policies leave the expiry alone.
    CookieJar keeping;
    keeping.setKeepPolicy(CookieJar::KeepUntilExpire);
    QVERIFY(keeping.setCookiesFromUrl({cookie("year", now.addYears(1))}, SiteUrl));
    QVERIFY(now.addDays(300) < keeping.cookies().first().expirationDate());
}

void TestCookieJar::privateBrowsingHidesAndRefusesCookies()
{
    CookieJar jar;
    QVERIFY(jar.setCookiesFromUrl({cookie("before")}, SiteUrl));
    QWebSettings::globalSettings()->setAttribute(QWebSettings::PrivateBrowsingEnabled, true);
    QVERIFY(jar.cookiesForUrl(SiteUrl).isEmpty());
    QVERIFY(!jar.setCookiesFromUrl({cookie("during")}, SiteUrl));
    QWebSettings::globalSettings()->setAttribute(QWebSettings::PrivateBrowsingEnabled, false);
    QCOMPARE(names(jar.cookiesForUrl(SiteUrl)), QStringList{QStringLiteral("before")});
}

void TestCookieJar::repeatedForeignCookieIsReplaced()
{
    // A cookie for a domain the page does not belong to: the base jar refuses
    // it, AcceptAlways takes it all the same, once.
    CookieJar jar;
    jar.setAcceptPolicy(CookieJar::AcceptAlways);
    const QDateTime expiry = QDateTime::currentDateTime().addDays(3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(jar.setCookiesFromUrl({cookie("tracker", expiry, QStringLiteral(".other.test"))}, SiteUrl));
    QCOMPARE(jar.cookies().size(), 1);
    QCOMPARE(jar.cookies().first().domain(), QStringLiteral(".other.test"));

    CookieJar strict;
    QVERIFY(!strict.setCookiesFromUrl({cookie("tracker", expiry, QStringLiteral(".other.test"))}, SiteUrl));
    QVERIFY(strict.cookies().isEmpty());
}

// The capture's and the mini browser's jars share the file: whichever saves
// last, the other's cookies survive the restart, and a cookie renewed by one
// is not put back to its old value by the other.
void TestCookieJar::twoJarsKeepEveryCookieAcrossRestart()
{
    const QDateTime later = QDateTime::currentDateTime().addDays(30);
    const QUrl otherSite(QStringLiteral("http://www.other.test/page"));
    {
        CookieJar capture;
        CookieJar browser;
        QVERIFY(capture.setCookiesFromUrl({cookie("login", later)}, SiteUrl));
        QVERIFY(browser.setCookiesFromUrl({cookie("preference", later)}, otherSite));
        capture.save();
        browser.save();
        // Both are written again at their destruction, in the other order.
        QVERIFY(browser.setCookiesFromUrl({cookie("theme", later)}, otherSite));
        QVERIFY(capture.setCookiesFromUrl({cookie("token", later)}, SiteUrl));
    }
    const QStringList all = {QStringLiteral("login"), QStringLiteral("preference"), QStringLiteral("theme"),
                             QStringLiteral("token")};
    QCOMPARE(names(cookiesInFile()), all);

    const QFileDevice::Permissions permissions = QFileInfo(CookieJar::cookieFilePath()).permissions();
    QVERIFY(permissions & QFileDevice::ReadOwner);
    QCOMPARE(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                            | QFileDevice::WriteOther),
             QFileDevice::Permissions());

    {
        // After the restart: one jar renews the log-in, the other saves last
        // without having touched it.
        CookieJar capture;
        CookieJar browser;
        QCOMPARE(names(capture.cookies()), all);
        QCOMPARE(names(browser.cookies()), all);
        QNetworkCookie renewed = cookie("login", later.addDays(1));
        renewed.setValue("renewed");
        QVERIFY(capture.setCookiesFromUrl({renewed}, SiteUrl));
        capture.save();
        browser.save();
    }
    CookieJar restarted;
    QCOMPARE(names(restarted.cookies()), all);
    for (const QNetworkCookie& c : restarted.cookies()) {
        if (c.name() == "login")
            QCOMPARE(c.value(), QByteArray("renewed"));
    }
}

void TestCookieJar::saveWritesLastingCookiesAndSettings()
{
    const QDateTime now = QDateTime::currentDateTime();
    {
        CookieJar jar;
        jar.setAcceptPolicy(CookieJar::AcceptAlways);
        jar.setKeepPolicy(CookieJar::KeepUntilTimeLimit);
        jar.setAllowedCookies({QStringLiteral("b.test"), QStringLiteral("a.test")});
        jar.setAllowForSessionCookies({QStringLiteral("s.test")});
        jar.setBlockedCookies({QStringLiteral("x.test")});
        // AcceptAlways keeps the expired cookie in memory until the save.
        QVERIFY(jar.setCookiesFromUrl({cookie("lasting", now.addDays(5)), cookie("session"),
                                       cookie("expired", now.addDays(-1))},
                                      SiteUrl));
        QCOMPARE(jar.cookies().size(), 3);
        QSignalSpy changed(&jar, &CookieJar::cookiesChanged);
        jar.save();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(names(jar.cookies()), (QStringList{QStringLiteral("lasting"), QStringLiteral("session")}));
    }

    QCOMPARE(names(cookiesInFile()), QStringList{QStringLiteral("lasting")});
    QSettings file(CookieJar::cookieFilePath(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("Exceptions/allow")).toStringList(),
             (QStringList{QStringLiteral("a.test"), QStringLiteral("b.test")}));
    QCOMPARE(file.value(QStringLiteral("Exceptions/allowForSession")).toStringList(), QStringList{QStringLiteral("s.test")});
    QCOMPARE(file.value(QStringLiteral("Exceptions/block")).toStringList(), QStringList{QStringLiteral("x.test")});
    QSettings settings;
    QCOMPARE(settings.value(QStringLiteral("cookies/acceptCookies")).toString(), QStringLiteral("AcceptAlways"));
    QCOMPARE(settings.value(QStringLiteral("cookies/keepCookiesUntil")).toString(), QStringLiteral("KeepUntilTimeLimit"));

    // A new jar reads it all back.
    CookieJar reread;
    QCOMPARE(names(reread.cookiesForUrl(SiteUrl)), QStringList{QStringLiteral("lasting")});
    QCOMPARE(reread.acceptPolicy(), CookieJar::AcceptAlways);
    QCOMPARE(reread.keepPolicy(), CookieJar::KeepUntilTimeLimit);
    QCOMPARE(reread.allowedCookies(), (QStringList{QStringLiteral("a.test"), QStringLiteral("b.test")}));
    QVERIFY(!reread.autoSaver()->isPending());
}

void TestCookieJar::destructionSavesPendingChanges()
{
    {
        CookieJar jar;
        QVERIFY(jar.setCookiesFromUrl({cookie("kept", QDateTime::currentDateTime().addDays(1))}, SiteUrl));
        QVERIFY(jar.autoSaver()->isPending());
        QVERIFY(!QFile::exists(CookieJar::cookieFilePath()));
    }
    QCOMPARE(names(cookiesInFile()), QStringList{QStringLiteral("kept")});
}

void TestCookieJar::unusedJarWritesNothing()
{
    delete new CookieJar;
    QVERIFY(!QFile::exists(CookieJar::cookieFilePath()));
    QVERIFY(!QSettings().contains(QStringLiteral("cookies/acceptCookies")));
}

void TestCookieJar::keepUntilExitDropsCookies()
{
    {
        CookieJar jar;
        QVERIFY(jar.setCookiesFromUrl({cookie("old", QDateTime::currentDateTime().addDays(1))}, SiteUrl));
    }
    QCOMPARE(cookiesInFile().size(), 1);

    setStoredPolicies(QStringLiteral("AcceptOnlyFromSitesNavigatedTo"), QStringLiteral("KeepUntilExit"));
    {
        CookieJar jar;
        QVERIFY(jar.cookiesForUrl(SiteUrl).isEmpty());
        QCOMPARE(jar.keepPolicy(), CookieJar::KeepUntilExit);
        // The file still holds the cookie until the jar goes.
        QCOMPARE(cookiesInFile().size(), 1);
        QVERIFY(jar.setCookiesFromUrl({cookie("new", QDateTime::currentDateTime().addDays(1))}, SiteUrl));
    }
    QVERIFY(cookiesInFile().isEmpty());
    QVERIFY(QFile::exists(CookieJar::cookieFilePath()));
}

void TestCookieJar::storedListFormat()
{
    // A file written by hand in the documented layout reads back.
    const QDateTime expiry = QDateTime::currentDateTimeUtc().addDays(2);
    QList<QByteArray> raws;
    raws << cookie("first", expiry, QStringLiteral("www.example.com")).toRawForm(QNetworkCookie::Full)
         << cookie("second", expiry, QStringLiteral(".example.com")).toRawForm(QNetworkCookie::Full);
    writeCookieFile(storedList(CookieJar::StoreVersion, 2, raws));
    {
        CookieJar jar;
        QCOMPARE(names(jar.cookiesForUrl(SiteUrl)), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        jar.setCookiesFromUrl({cookie("third", expiry)}, SiteUrl);
    }

    // What the jar writes is that layout again: version 23, count, raw forms.
    CookieJar::registerCookieListType();
    QSettings file(CookieJar::cookieFilePath(), QSettings::IniFormat);
    const QVariant stored = file.value(QStringLiteral("cookies"));
    QCOMPARE(stored.typeName(), "QList<QNetworkCookie>");
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << stored.value<QList<QNetworkCookie>>();
    }
    QDataStream reader(bytes);
    qint32 version = 0;
    qint32 count = 0;
    reader >> version >> count;
    QCOMPARE(version, 23);
    QCOMPARE(count, 3);
    QByteArray raw;
    reader >> raw;
    QVERIFY2(raw.contains("expires=") && raw.contains("path=/"), raw.constData());
}

void TestCookieJar::damagedFilesLoadSafely_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("expected");

    const QByteArray good = cookie("good", QDateTime::currentDateTimeUtc().addDays(2), QStringLiteral("www.example.com"))
                                .toRawForm(QNetworkCookie::Full);
    QTest::newRow("other version") << storedList(22, 1, {good}) << QStringList();
    QTest::newRow("count beyond the data") << storedList(23, 2000000000, {good}) << QStringList{QStringLiteral("good")};
    QTest::newRow("unparsable cookie skipped") << storedList(23, 2, {"novalue", good}) << QStringList{QStringLiteral("good")};
    QTest::newRow("negative count") << storedList(23, -5, {good}) << QStringList();
    QTest::newRow("truncated cookie") << storedList(23, 2, {good, good}).left(40) << QStringList();
    QTest::newRow("header only") << QByteArray::fromHex("00000017") << QStringList();
    QTest::newRow("random bytes") << QByteArray::fromHex("9311fe004217676172626167ffffffff") << QStringList();
    QTest::newRow("byte array length past end") << storedList(23, 1, {}) + QByteArray::fromHex("7ffffff07879")
                                                << QStringList();
}

void TestCookieJar::damagedFilesLoadSafely()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, expected);
    writeCookieFile(list);
    if (QByteArray(QTest::currentDataTag()) == "unparsable cookie skipped")
        QTest::ignoreMessage(QtWarningMsg, "CookieJar: Unable to parse saved cookie: \"novalue\"");
    CookieJar jar;
    QCOMPARE(names(jar.cookiesForUrl(SiteUrl)), expected);
    QCOMPARE(jar.acceptPolicy(), CookieJar::AcceptOnlyFromSitesNavigatedTo);
}

void TestCookieJar::unknownPolicyTextsFallBack()
{
    setStoredPolicies(QStringLiteral("AcceptSometimes"), QStringLiteral("2"));
    CookieJar jar;
    QCOMPARE(jar.acceptPolicy(), CookieJar::AcceptOnlyFromSitesNavigatedTo);
    QCOMPARE(jar.keepPolicy(), CookieJar::KeepUntilExpire);

    setStoredPolicies(QStringLiteral("AcceptNever"), QStringLiteral("KeepUntilTimeLimit"));
    jar.loadSettings();
    QCOMPARE(jar.acceptPolicy(), CookieJar::AcceptNever);
    QCOMPARE(jar.keepPolicy(), CookieJar::KeepUntilTimeLimit);
}

void TestCookieJar::firstUseByLoadSettingsOrClearReadsTheFile()
{
    const QDateTime expiry = QDateTime::currentDateTime().addDays(1);
    {
        CookieJar jar;
        QVERIFY(jar.setCookiesFromUrl({cookie("stored", expiry)}, SiteUrl));
    }
    {
        CookieJar jar;
        jar.loadSettings();
        QCOMPARE(names(jar.cookies()), QStringList{QStringLiteral("stored")});
        jar.setBlockedCookies({QStringLiteral("x.test")});
    }
    QCOMPARE(names(cookiesInFile()), QStringList{QStringLiteral("stored")});

    {
        CookieJar jar;
        jar.clear();
    }
    QVERIFY(cookiesInFile().isEmpty());
    CookieJar reread;
    QVERIFY(reread.cookies().isEmpty());
}

void TestCookieJar::saverWaitsForQuietAfterBurst()
{
    SaveCounter owner;
    AutoSaver* saver = new AutoSaver(&owner);
    qint64 now = 0;
    saver->setClock([&now] { return now; });

    // A change every second for ten seconds: nothing is saved meanwhile.
    for (now = 0; now <= 10000; now += 1000) {
        saver->changeOccurred();
        QCOMPARE(owner.saves, 0);
        QVERIFY(saver->isPending());
    }
    // Then the quiet time ends it with one save.
    QTRY_COMPARE_WITH_TIMEOUT(owner.saves, 1, 20000);
    QVERIFY(!saver->isPending());
    QTest::qWait(200);
    QCOMPARE(owner.saves, 1);
}

void TestCookieJar::saverSavesAfterLongestWait()
{
    SaveCounter owner;
    AutoSaver* saver = new AutoSaver(&owner);
    qint64 now = 1000000;
    saver->setClock([&now] { return now; });

    saver->changeOccurred();
    now += AutoSaver::MaxWaitMs; // 15 s after the first change: still waits
    saver->changeOccurred();
    QCOMPARE(owner.saves, 0);
    now += 1; // later than 15 s: saved at once
    saver->changeOccurred();
    QCOMPARE(owner.saves, 1);
    QVERIFY(!saver->isPending());

    // The next change begins a new wait.
    now += 20000;
    saver->changeOccurred();
    QCOMPARE(owner.saves, 1);
    QVERIFY(saver->isPending());
    saver->saveIfNeeded();
    QCOMPARE(owner.saves, 2);
    saver->saveIfNeeded();
    QCOMPARE(owner.saves, 2);
}

void TestCookieJar::saverWarnings()
{
    {
        SaveCounter owner;
        auto* saver = new AutoSaver(&owner);
        saver->changeOccurred();
        QTest::ignoreMessage(QtWarningMsg, "AutoSaver: still active when destroyed, changes not saved.");
        delete saver;
        QCOMPARE(owner.saves, 0);
    }
    {
        QObject noSaveSlot;
        auto* saver = new AutoSaver(&noSaveSlot);
        saver->changeOccurred();
        QTest::ignoreMessage(QtWarningMsg, "AutoSaver: error invoking slot save() on parent");
        saver->saveIfNeeded();
        QVERIFY(!saver->isPending());
    }
}

QTEST_MAIN(TestCookieJar)
#include "tst_cookiejar.moc"
