/*
 * Exercises the preference groups (general, task, network, video web site) and the free
 * window-state accessors against the single WfPref store they all share. Each test writes keys
 * straight into the store or through setters, then calls resetDefaults and load to see how values
 * are read back, corrected, saved, signalled, enciphered or turned into QNetworkProxy settings.
 * init empties the store before every test, but the groups are singletons whose in-memory values
 * outlive a test, so tests reset them before relying on defaults. The data-driven load test pairs
 * a key and stored value with a getter lambda and the value expected after load.
 */
#include "demowebserver.h"
#include "passwordcipher.h"
#include "systemproxyfactory.h"
#include "uistate.h"
#include "xpref_general.h"
#include "xpref_network.h"
#include "xpref_task.h"
#include "xpref_videowebsite.h"

#include <wf.h>
#include <wfpref.h>

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

#include <functional>

// The preference groups and the window-state accessors over the framework's
// store: defaults, load corrections, save, change signals and passwords.
class TestPreferences : public QObject
{
    Q_OBJECT

private:
    // Every group reads from and writes to this same instance, so a key set here is exactly what a
    // later load sees.
    static WfPref* store() { return WfPref::instance(); }
    // Removes stored keys one at a time so a test starts with nothing stored; the groups'
    // in-memory values are untouched, which is why tests still call resetDefaults.
    static void clearStore()
    {
        for (const QString& key : store()->keys())
            store()->remove(key);
    }
    // Reads the store's backing file as text, giving an empty string when the file can't be
    // opened, so a contains check then finds nothing.
    static QString storeFileText()
    {
        QFile file(store()->fileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    // Runs first, while the store of this fresh home is still empty.
    void freshStoreGivesDefaults();
    // Called by QtTest before each test function, so keys written by one test never reach the
    // next.
    void init() { clearStore(); }
    void taskLoadCorrections_data();
    void taskLoadCorrections();
    void generalLoadRules();
    void saveAndReloadFromDisk();
    void changeSignals();
    void proxyPassword();
    void proxy_data();
    void proxy();
    void systemProxy();
    void siteAccounts();
    void windowState();
};

void TestPreferences::freshStoreGivesDefaults()
{
    // Precondition: the values checked below must come from the groups' own defaults, not from
    // anything stored.
    QVERIFY(store()->keys().isEmpty());
    const QString appDir = QCoreApplication::applicationDirPath();

    const XPref_General* general = XPref_General::instance();
    QCOMPARE(general->autoRun(), false);
    QCOMPARE(general->autoHide(), false);
    QCOMPARE(general->autoTask(), true);
    QCOMPARE(general->showDropZone(), true);
    QCOMPARE(general->showTipWindow(), true);
    QCOMPARE(general->autoDelTemp(), false);
    QCOMPARE(general->autoUpdate(), true);
    // A period of 0 goes with an interval of one day; generalLoadRules traces the other periods.
    QCOMPARE(general->autoUpdatePeriod(), 0);
    QCOMPARE(general->autoUpdateIntervalDays(), 1);
    QCOMPARE(general->tempPath(), Wf::outputPath() + "/temp");
    QCOMPARE(general->privateTempPath(), Wf::tempPath());
    QCOMPARE(general->trakonPath(), appDir);
    QCOMPARE(general->profilePath(), appDir + "/Profiles");

    const XPref_Task* task = XPref_Task::instance();
    QCOMPARE(task->savePath(), Wf::outputPath());
    // Checked non-empty first so the next comparison can't pass just because both sides are empty.
    QVERIFY(!store()->default_profile().isEmpty());
    QCOMPARE(task->profileId(), store()->default_profile());
    QCOMPARE(task->startedFlag(), 0);
    QCOMPARE(task->maxDownloadNum(), 3);
    // -1 is the default speed; a stored 0 is also turned into -1 on load (see the speed rows
    // below).
    QCOMPARE(task->globalSpeed(), -1);
    QCOMPARE(task->partsNum(), 1);
    QCOMPARE(task->cacheSize(), 2048);
    QCOMPARE(task->diskLimitWriteSize(), 10);
    QCOMPARE(task->maxConvertNum(), 1);
    QCOMPARE(task->convertPriorLevel(), 1);

    const XPref_Network* network = XPref_Network::instance();
    QCOMPARE(network->proxyType(), QString());
    QCOMPARE(network->proxyHost(), QString());
    // The port is kept as a string, so its default is the text "80", not a number.
    QCOMPARE(network->proxyPort(), QStringLiteral("80"));
    QCOMPARE(network->proxyUser(), QString());
    QCOMPARE(network->proxyPswd(), QString());
    QCOMPARE(network->proxyPassword(), QString());
    // An empty proxy type yields NoProxy.
    QCOMPARE(network->proxy().type(), QNetworkProxy::NoProxy);

    const XPref_VideoWebSite* sites = XPref_VideoWebSite::instance();
    // Only one site is listed, so index 0 is the only valid account index.
    QCOMPARE(sites->loginUrls().size(), 1);
    // The URL is checked piece by piece (scheme, host suffix, path, site query item) rather than
    // as one whole string.
    const QUrl login(sites->loginUrl(XPref_VideoWebSite::NICO_SITE));
    QCOMPARE(login.scheme(), QStringLiteral("https"));
    QVERIFY(login.host().endsWith(QLatin1String("nicovideo.jp")));
    QCOMPARE(login.path(), QStringLiteral("/secure/login"));
    QCOMPARE(QUrlQuery(login).queryItemValue(QStringLiteral("site")), QStringLiteral("niconico"));
    QCOMPARE(sites->userName(0), QString());
    QCOMPARE(sites->password(0), QString());

    // These window-state accessors are free functions over the same store, not members of a group.
    QCOMPARE(selectedSavePath(), QString());
    QCOMPARE(taskViewType(), 0);
    QCOMPARE(dropZonePos(), QPoint(0, 0));
    QCOMPARE(taskFinishOption(), QString());
    QCOMPARE(settingTabIndex(), 0);
    QCOMPARE(feedDialogVisible(), false);
    QCOMPARE(miniBrowserCapture(), true);

    // Reading the defaults wrote nothing.
    QVERIFY(store()->keys().isEmpty());
}

using TaskGetter = std::function<QVariant(const XPref_Task*)>;
// Registers the getter type so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(TaskGetter)

void TestPreferences::taskLoadCorrections_data()
{
    // An empty key means nothing is written, which tests the value load gives for an absent key.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<TaskGetter>("field");
    QTest::addColumn<QVariant>("loaded");

    const TaskGetter downloads = [](const XPref_Task* t) { return QVariant(t->maxDownloadNum()); };
    const TaskGetter speed = [](const XPref_Task* t) { return QVariant(t->globalSpeed()); };
    const TaskGetter parts = [](const XPref_Task* t) { return QVariant(t->partsNum()); };
    const TaskGetter cache = [](const XPref_Task* t) { return QVariant(t->cacheSize()); };
    const TaskGetter converts = [](const XPref_Task* t) { return QVariant(t->maxConvertNum()); };
    const TaskGetter prior = [](const XPref_Task* t) { return QVariant(t->convertPriorLevel()); };
    const TaskGetter disk = [](const XPref_Task* t) { return QVariant(t->diskLimitWriteSize()); };
    const TaskGetter started = [](const XPref_Task* t) { return QVariant(t->startedFlag()); };
    const TaskGetter savePath = [](const XPref_Task* t) { return QVariant(t->savePath()); };
    const TaskGetter profile = [](const XPref_Task* t) { return QVariant(t->profileId()); };

    // "downloads 0": 0 is stored, load replaces it with the default 3; a negative or non-numeric
    // value does the same, while 7 is kept.
    QTest::newRow("downloads 0") << "Pref_Task_MaxDownloadNum" << QVariant(0) << downloads << QVariant(3);
    QTest::newRow("downloads -5") << "Pref_Task_MaxDownloadNum" << QVariant(-5) << downloads << QVariant(3);
    QTest::newRow("downloads not a number") << "Pref_Task_MaxDownloadNum" << QVariant("many") << downloads << QVariant(3);
    QTest::newRow("downloads 7") << "Pref_Task_MaxDownloadNum" << QVariant(7) << downloads << QVariant(7);
    QTest::newRow("speed absent") << "" << QVariant() << speed << QVariant(-1);
    // Only a zero speed is corrected (0 gives -1); a negative speed such as -7 reads back
    // unchanged.
    QTest::newRow("speed 0") << "Pref_Task_GlobalSpeed" << QVariant(0) << speed << QVariant(-1);
    QTest::newRow("speed -7") << "Pref_Task_GlobalSpeed" << QVariant(-7) << speed << QVariant(-7);
    QTest::newRow("speed 250") << "Pref_Task_GlobalSpeed" << QVariant(250) << speed << QVariant(250);
    QTest::newRow("parts 0") << "Pref_Task_PartsNum" << QVariant(0) << parts << QVariant(1);
    QTest::newRow("parts 4") << "Pref_Task_PartsNum" << QVariant(4) << parts << QVariant(4);
    // A cache of -1 falls back to 2048, while 512 is kept.
    QTest::newRow("cache -1") << "Pref_Task_CacheSize" << QVariant(-1) << cache << QVariant(2048);
    QTest::newRow("cache 512") << "Pref_Task_CacheSize" << QVariant(512) << cache << QVariant(512);
    QTest::newRow("converts 0") << "Pref_Task_MaxConvertNum" << QVariant(0) << converts << QVariant(1);
    QTest::newRow("converts 2") << "Pref_Task_MaxConvertNum" << QVariant(2) << converts << QVariant(2);
    QTest::newRow("priority absent") << "" << QVariant() << prior << QVariant(1);
    QTest::newRow("priority idle") << "Pref_Task_ConvertPriorLevel" << QVariant(0) << prior << QVariant(0);
    QTest::newRow("priority real time") << "Pref_Task_ConvertPriorLevel" << QVariant(3) << prior << QVariant(3);
    // Zero and negative disk limits both fall back to 10.
    QTest::newRow("disk limit 0") << "Pref_Task_DiskLimitWriteSize" << QVariant(0) << disk << QVariant(10);
    QTest::newRow("disk limit -3") << "Pref_Task_DiskLimitWriteSize" << QVariant(-3) << disk << QVariant(10);
    QTest::newRow("disk limit 50") << "Pref_Task_DiskLimitWriteSize" << QVariant(50) << disk << QVariant(50);
    QTest::newRow("started manually") << "Pref_Task_StartedFlag" << QVariant(1) << started << QVariant(1);
    // An empty save path falls back to Wf::outputPath(); an empty profile id falls back to the
    // store's default profile.
    QTest::newRow("save path empty") << "Pref_Task_SavePath" << QVariant("") << savePath << QVariant(Wf::outputPath());
    QTest::newRow("save path") << "Pref_Task_SavePath" << QVariant("/srv/videos") << savePath << QVariant("/srv/videos");
    QTest::newRow("preset empty") << "Pref_Task_ProfileId" << QVariant("") << profile
                                  << QVariant(WfPref::instance()->default_profile());
    QTest::newRow("preset") << "Pref_Task_ProfileId" << QVariant("mp4") << profile << QVariant("mp4");
}

void TestPreferences::taskLoadCorrections()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(TaskGetter, field);
    QFETCH(QVariant, loaded);
    // Skipped for the "absent" rows so the key really is missing from the store.
    if (!key.isEmpty())
        store()->setValue(key, stored);
    XPref_Task* task = XPref_Task::instance();
    // The singleton still holds the previous row's values; resetting first makes an absent key
    // show the default rather than a leftover.
    task->resetDefaults();
    task->load();
    QCOMPARE(field(task), loaded);
}

void TestPreferences::generalLoadRules()
{
    XPref_General* general = XPref_General::instance();

    // Stored booleans win; absent ones fall back to the defaults even when the
    // group held something else in memory.
    store()->setValue("Pref_General_AutoTask", false);
    store()->setValue("Pref_General_ShowTipWindow", false);
    store()->setValue("Pref_General_AutoHide", true);
    store()->setValue("Pref_General_AutoDelTemp", true);
    // Set only in memory, never stored: after load, autoRun reads false and autoUpdate true, so
    // load puts absent keys back to defaults instead of keeping memory.
    general->setAutoRun(true);
    general->setAutoUpdate(false);
    general->load();
    QCOMPARE(general->autoTask(), false);
    QCOMPARE(general->showTipWindow(), false);
    QCOMPARE(general->autoHide(), true);
    QCOMPARE(general->autoDelTemp(), true);
    QCOMPARE(general->autoRun(), false);
    QCOMPARE(general->autoUpdate(), true);
    QCOMPARE(general->showDropZone(), true);

    // Any period reads as stored; the interval falls back to one day.
    const int periods[][2] = {{0, 1}, {1, 7}, {2, 30}, {5, 1}, {-1, 1}};
    for (const auto& p : periods) {
        store()->setValue("Pref_General_AutoUpdatePeriod", p[0]);
        // Loaded repeatedly without a reset; only the stored period changes between passes.
        general->load();
        QCOMPARE(general->autoUpdatePeriod(), p[0]);
        QCOMPARE(general->autoUpdateIntervalDays(), p[1]);
    }

    // An empty stored folder keeps the default; a non-empty one replaces it.
    general->resetDefaults();
    // An empty stored string counts as "keep the default".
    store()->setValue("Pref_General_TempPath", QString());
    store()->setValue("Pref_General_ProfilePath", QStringLiteral("/opt/presets"));
    general->load();
    QCOMPARE(general->tempPath(), Wf::outputPath() + "/temp");
    QCOMPARE(general->profilePath(), QStringLiteral("/opt/presets"));
}

void TestPreferences::saveAndReloadFromDisk()
{
    XPref_General* general = XPref_General::instance();
    XPref_Task* task = XPref_Task::instance();
    general->resetDefaults();
    general->setAutoHide(true);
    general->setAutoTask(false);
    general->setAutoUpdatePeriod(2);
    general->setTempPath(QStringLiteral("/var/tmp/tavrio"));
    task->resetDefaults();
    task->setSavePath(QStringLiteral("/srv/videos"));
    task->setProfileId(QStringLiteral("psp"));
    task->setStartedFlag(1);
    task->setMaxDownloadNum(5);
    task->setGlobalSpeed(120);
    task->setPartsNum(2);
    task->setCacheSize(4096);
    task->setDiskLimitWriteSize(200);
    task->setMaxConvertNum(2);
    task->setConvertPriorLevel(0);
    general->save();
    task->save();

    // save writes every field of a group, defaults included: 12 general keys and 10 task keys.
    QCOMPARE(store()->keys().filter(QStringLiteral("Pref_General_")).size(), 12);
    QCOMPARE(store()->keys().filter(QStringLiteral("Pref_Task_")).size(), 10);
    // Values are stored with their own types (int, bool, string), not converted to text.
    QCOMPARE(store()->value("Pref_Task_MaxDownloadNum").type(), QVariant::Int);
    QCOMPARE(store()->value("Pref_General_AutoHide").type(), QVariant::Bool);
    QCOMPARE(store()->value("Pref_Task_SavePath").type(), QVariant::String);

    // Through the file and back into fresh groups.
    QVERIFY(store()->sync());
    store()->reload();
    // Reset before load so each checked value must come from the file, not from memory.
    general->resetDefaults();
    task->resetDefaults();
    general->load();
    task->load();
    QCOMPARE(general->autoHide(), true);
    QCOMPARE(general->autoTask(), false);
    QCOMPARE(general->autoUpdatePeriod(), 2);
    QCOMPARE(general->tempPath(), QStringLiteral("/var/tmp/tavrio"));
    QCOMPARE(task->savePath(), QStringLiteral("/srv/videos"));
    QCOMPARE(task->profileId(), QStringLiteral("psp"));
    QCOMPARE(task->startedFlag(), 1);
    QCOMPARE(task->maxDownloadNum(), 5);
    QCOMPARE(task->globalSpeed(), 120);
    QCOMPARE(task->partsNum(), 2);
    QCOMPARE(task->cacheSize(), 4096);
    QCOMPARE(task->diskLimitWriteSize(), 200);
    QCOMPARE(task->maxConvertNum(), 2);
    QCOMPARE(task->convertPriorLevel(), 0);
}

void TestPreferences::changeSignals()
{
    XPref_Task* task = XPref_Task::instance();
    task->resetDefaults();
    QSignalSpy spy(task, &XPref_Task::dataChanged);

    // Each call passes the value the field already holds, so none of them may emit dataChanged.
    task->setMaxDownloadNum(3);
    task->setMaxConvertNum(1);
    task->setGlobalSpeed(-1);
    task->setSavePath(task->savePath());
    task->setProfileId(task->profileId());
    QCOMPARE(spy.count(), 0);

    task->setMaxDownloadNum(4);
    task->setMaxConvertNum(2);
    task->setGlobalSpeed(64);
    task->setSavePath(QStringLiteral("/srv/new"));
    task->setProfileId(QStringLiteral("mp3"));
    // Five real changes give five signals in call order, each carrying the change enum and the new
    // value.
    QCOMPARE(spy.count(), 5);
    const QList<QPair<XPref_Task::DATA_CHANGED, QVariant>> expected = {
        {XPref_Task::MAX_DOWNLOAD_NUM_CHANGED, 4}, {XPref_Task::MAX_CONVERT_NUM_CHANGED, 2},
        {XPref_Task::GLOBAL_SPEED_CHANGED, 64},    {XPref_Task::SAVE_PATH_CHANGED, QStringLiteral("/srv/new")},
        {XPref_Task::PROFILE_ID_CHANGED, QStringLiteral("mp3")},
    };
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(spy.at(i).at(0).value<XPref_Task::DATA_CHANGED>(), expected.at(i).first);
        QCOMPARE(spy.at(i).at(1).value<QVariant>(), expected.at(i).second);
    }
    QCOMPARE(task->maxDownloadNum(), 4);

    // A slot sees the new value already in the group.
    int seen = 0;
    // The slot records the group's value when the signal arrives; reading 9 shows the setter
    // stores the value before it emits.
    connect(task, &XPref_Task::dataChanged, this, [&] { seen = task->maxDownloadNum(); });
    task->setMaxDownloadNum(9);
    QCOMPARE(seen, 9);

    spy.clear();
    // Each of these differs from its default, yet none of these setters emits dataChanged.
    task->setStartedFlag(1);
    task->setCacheSize(512);
    task->setConvertPriorLevel(3);
    task->setDiskLimitWriteSize(20);
    task->setPartsNum(3);
    QCOMPARE(spy.count(), 0);
    // Puts the task group back to defaults so later tests don't inherit these values.
    task->resetDefaults();

    XPref_General* general = XPref_General::instance();
    general->resetDefaults();
    // The spy is created after resetDefaults, so only the setter calls below are counted.
    QSignalSpy generalSpy(general, &XPref_General::dataChanged);
    general->setShowDropZone(true);
    QCOMPARE(generalSpy.count(), 0);
    general->setShowDropZone(false);
    QCOMPARE(generalSpy.count(), 1);
    QCOMPARE(generalSpy.at(0).at(0).value<XPref_General::DATA_CHANGED>(), XPref_General::SHOW_DROPZONE_CHANGED);
    QCOMPARE(generalSpy.at(0).at(1).value<QVariant>(), QVariant(false));
}

void TestPreferences::proxyPassword()
{
    XPref_Network* network = XPref_Network::instance();
    network->resetDefaults();

    // An empty password gives an empty enciphered form as well.
    network->setProxyPassword(QString());
    QCOMPARE(network->proxyPswd(), QString());
    QCOMPARE(network->proxyPassword(), QString());

    network->setProxyPassword(QStringLiteral("s3cret pass"));
    // proxyPswd holds the enciphered text; proxyPassword returns it deciphered.
    QCOMPARE(network->proxyPswd(), encipherText(QStringLiteral("s3cret pass")));
    network->setProxyHost(QStringLiteral("127.0.0.1"));
    network->save();
    // Synced so the file exists before its text is searched for the plain password.
    QVERIFY(store()->sync());
    // Only the enciphered form reaches the store and its file.
    QCOMPARE(store()->value("Pref_Network_ProxyPswd").toString(), encipherText(QStringLiteral("s3cret pass")));
    QVERIFY(!storeFileText().contains(QLatin1String("s3cret")));

    // An empty stored port is ignored on load and the default "80" remains.
    store()->setValue("Pref_Network_ProxyPort", QString());
    // Reset, then load, so the password read back has gone through the store and been deciphered.
    network->resetDefaults();
    network->load();
    QCOMPARE(network->proxyPassword(), QStringLiteral("s3cret pass"));
    QCOMPARE(network->proxyHost(), QStringLiteral("127.0.0.1"));
    QCOMPARE(network->proxyPort(), QStringLiteral("80"));
}

void TestPreferences::proxy_data()
{
    // Type and port go in as strings; the expected proxy type and port are ints.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("proxyType");
    QTest::addColumn<int>("proxyPort");
    QTest::newRow("direct") << "" << "8080" << int(QNetworkProxy::NoProxy) << 0;
    QTest::newRow("http") << "http" << "8080" << int(QNetworkProxy::HttpProxy) << 8080;
    QTest::newRow("socks5") << "socks5" << "1080" << int(QNetworkProxy::Socks5Proxy) << 1080;
    // The type match is case-sensitive: "HTTP" is not "http" and yields a SOCKS5 proxy.
    QTest::newRow("not exactly http") << "HTTP" << "3128" << int(QNetworkProxy::Socks5Proxy) << 3128;
    // A port that doesn't parse, or exceeds the 16-bit range as 70000 does, becomes 0.
    QTest::newRow("port not a number") << "http" << "eighty" << int(QNetworkProxy::HttpProxy) << 0;
    QTest::newRow("port out of range") << "http" << "70000" << int(QNetworkProxy::HttpProxy) << 0;
}

void TestPreferences::proxy()
{
    QFETCH(QString, type);
    QFETCH(QString, port);
    QFETCH(int, proxyType);
    QFETCH(int, proxyPort);
    XPref_Network* network = XPref_Network::instance();
    network->resetDefaults();
    network->setProxyType(type);
    network->setProxyHost(QStringLiteral("127.0.0.1"));
    network->setProxyPort(port);
    network->setProxyUser(QStringLiteral("user"));
    network->setProxyPassword(QStringLiteral("pw"));

    QNetworkAccessManager manager;
    network->applyProxy(&manager);
    const QNetworkProxy applied = manager.proxy();
    QCOMPARE(int(applied.type()), proxyType);
    // Host, port and credentials only matter when some proxy is set.
    if (proxyType != QNetworkProxy::NoProxy) {
        QCOMPARE(applied.hostName(), QStringLiteral("127.0.0.1"));
        QCOMPARE(int(applied.port()), proxyPort);
        QCOMPARE(applied.user(), QStringLiteral("user"));
        QCOMPARE(applied.password(), QStringLiteral("pw"));
    }
    // Leaves the network group at defaults for the tests that follow.
    network->resetDefaults();
}

void TestPreferences::systemProxy()
{
    // The choice is stored under its own key; the type key then reads empty,
    // so an earlier version connects directly. A file without the key reads
    // as before.
    XPref_Network* network = XPref_Network::instance();
    network->resetDefaults();
    network->setProxyType(QStringLiteral("http"));
    network->setUseSystemProxy(true);
    network->save();
    // The http type set earlier is not saved: with the system choice on, the type key holds an
    // empty string.
    QCOMPARE(store()->value(QStringLiteral("Pref_Network_UseSystemProxy")), QVariant(true));
    QCOMPARE(store()->value(QStringLiteral("Pref_Network_ProxyType")).toString(), QString());
    network->resetDefaults();
    network->load();
    QVERIFY(network->useSystemProxy());
    // Choosing the system's settings shows as DefaultProxy.
    QCOMPARE(network->proxy().type(), QNetworkProxy::DefaultProxy);
    // Without the system key, a stored socks5 type brings back the group's own proxy.
    store()->remove(QStringLiteral("Pref_Network_UseSystemProxy"));
    store()->setValue(QStringLiteral("Pref_Network_ProxyType"), QStringLiteral("socks5"));
    network->load();
    QVERIFY(!network->useSystemProxy());
    QCOMPARE(network->proxy().type(), QNetworkProxy::Socks5Proxy);

    // With the system's settings, each request asks the environment as it
    // is then: the demo web, named in http_proxy, serves a video page of its
    // real host name; no_proxy exempts hosts.
    DemoWebServer server;
    // The server's error text is printed if it fails to start.
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const DemoWebVideo video = server.videos(QStringLiteral("youtube")).first();
    // Saved so the environment can be put back after the requests.
    const QByteArray oldHttp = qgetenv("http_proxy");
    const QByteArray oldNoProxy = qgetenv("no_proxy");
    network->setUseSystemProxy(true);
    QNetworkAccessManager manager;
    // Applied before the variables are set; the request still going through the proxy shows the
    // lookup happens per request, not here.
    network->applyProxy(&manager);
    qputenv("http_proxy", QByteArray("http://127.0.0.1:") + QByteArray::number(server.port()));
    qputenv("no_proxy", "localhost,.example.org");
    // The URL names the video's real host, so it can only reach the demo server through the proxy.
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(video.pageUrl)));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(30000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QVERIFY(reply->readAll().contains(video.title.toUtf8()));
    // Exactly one request for the page reached the server.
    QCOMPARE(server.requests(video.pageUrl).size(), 1);
    delete reply;

    SystemProxyFactory factory;
    const QNetworkProxy exempt = factory.queryProxy(QNetworkProxyQuery(QUrl("http://www.example.org/a"))).first();
    QCOMPARE(exempt.type(), QNetworkProxy::NoProxy);
    // The video host matches no no_proxy entry, so it goes through the HTTP proxy on the server's
    // port.
    const QNetworkProxy viaProxy = factory.queryProxy(QNetworkProxyQuery(QUrl(video.pageUrl))).first();
    QCOMPARE(viaProxy.type(), QNetworkProxy::HttpProxy);
    QCOMPARE(viaProxy.port(), server.port());
    qputenv("http_proxy", oldHttp);
    qputenv("no_proxy", oldNoProxy);

    // Back to a proxy of its own: the manager leaves the system's.
    network->setUseSystemProxy(false);
    network->setProxyType(QString());
    // With the system choice off and an empty type, the manager gets NoProxy and no proxy factory.
    network->applyProxy(&manager);
    QCOMPARE(manager.proxy().type(), QNetworkProxy::NoProxy);
    QVERIFY(!manager.proxyFactory());
    network->resetDefaults();
}

void TestPreferences::siteAccounts()
{
    XPref_VideoWebSite* sites = XPref_VideoWebSite::instance();
    sites->load();

    // Indexes outside the list change nothing and read as empty.
    sites->setPassword(QStringLiteral("pw"), 1);
    sites->setUserName(QStringLiteral("me"), -1);
    QCOMPARE(sites->password(1), QString());
    QCOMPARE(sites->userName(-1), QString());
    QCOMPARE(sites->password(0), QString());

    sites->setUserName(QStringLiteral("viewer@example.org"), 0);
    sites->setPassword(QStringLiteral("n1co pass"), 0);
    // storedPassword holds the enciphered form, password the plain one.
    QCOMPARE(sites->storedPassword(0), encipherText(QStringLiteral("n1co pass")));
    QCOMPARE(sites->password(0), QStringLiteral("n1co pass"));
    sites->save();

    // Keys are numbered by site index; nothing is written for index 1.
    QCOMPARE(store()->value("Pref_VideoWeb_User_0").toString(), QStringLiteral("viewer@example.org"));
    QCOMPARE(store()->value("Pref_VideoWeb_Pswd_0").toString(), encipherText(QStringLiteral("n1co pass")));
    QVERIFY(store()->value("Pref_VideoWeb_User_1").isNull());
    QVERIFY(!storeFileText().contains(QLatin1String("n1co")));

    // Reset, then load, so the account is read back from the store and the password deciphered.
    sites->resetDefaults();
    sites->load();
    QCOMPARE(sites->userName(0), QStringLiteral("viewer@example.org"));
    QCOMPARE(sites->password(0), QStringLiteral("n1co pass"));
}

void TestPreferences::windowState()
{
    // These setters and getters go straight to the store, with no group object in between.
    setTaskViewType(1);
    setDropZonePos(QPoint(120, -40));
    setSettingTabIndex(2);
    setFeedDialogVisible(true);
    setMiniBrowserCapture(false);
    QCOMPARE(taskViewType(), 1);
    QCOMPARE(dropZonePos(), QPoint(120, -40));
    QCOMPARE(settingTabIndex(), 2);
    QCOMPARE(feedDialogVisible(), true);
    QCOMPARE(miniBrowserCapture(), false);

    // The chosen folder and the finish action reach the file at once.
    const QString before = storeFileText();
    QVERIFY(!before.contains(QLatin1String("actionFinishQuit")));
    // Neither setter is followed by a sync, yet both values are already in the file text.
    setSelectedSavePath(QStringLiteral("/srv/chosen"));
    setTaskFinishOption(QStringLiteral("actionFinishQuit"));
    QVERIFY(storeFileText().contains(QLatin1String("/srv/chosen")));
    QVERIFY(storeFileText().contains(QLatin1String("actionFinishQuit")));

    // reload rereads the file, so the drop-zone position and the capture flag surviving it shows
    // they reached disk too.
    store()->reload();
    QCOMPARE(selectedSavePath(), QStringLiteral("/srv/chosen"));
    QCOMPARE(taskFinishOption(), QStringLiteral("actionFinishQuit"));
    QCOMPARE(dropZonePos(), QPoint(120, -40));
    QCOMPARE(miniBrowserCapture(), false);
}

// Builds a main with a QCoreApplication only, since no GUI is needed.
QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
