/*
 * Checks WfApplication's single-instance handling, command-line switches, socket folder choice and
 * installation check. main builds the one WfApplication of this process, in the default instance
 * group, after writing a product configuration and pointing WF_PRODUCT_CONFIG at it, so this test
 * process is the running instance that later starts talk to. runHelper starts the separate helper
 * program, whose exit code says whether it handed its message over (0), refused an option (2) or
 * became an instance that does (3) or does not (4) accept connections. Meanwhile the test turns
 * its own event loop so the message arrives here as messageReceived. The socket folder and
 * installation cases call static functions with changed environment variables or a temporary
 * installation folder.
 */
#include "wf.h"
#include "wfapplication.h"
#include "wfpref.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

class TestWfApplication : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void laterStartSendsItsAddress_data();
    void laterStartSendsItsAddress();
    void staleSocketIsReplaced();
    void frameworkSwitches_data();
    void frameworkSwitches();
    void otherArgumentsAreNotSwitches();
    void socketFolderIsPrivate_data();
    void socketFolderIsPrivate();
    void installationCheck_data();
    void installationCheck();
    void shippedInstallationIsComplete();

private:
    // Returns the helper's exit code, -1 if it did not start within ten seconds, -2 if it was
    // still running after 30 seconds and had to be killed, or -3 if it crashed; its outputs are
    // copied only when out and err are given.
    int runHelper(const QStringList& args, const QString& id, QByteArray* out = nullptr, QByteArray* err = nullptr);
    // The helper program is expected next to the test binary.
    QString helperPath() const;
    static void makeInstallation(const QString& dir);
};

QString TestWfApplication::helperPath() const
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/wfcore0_instance_helper");
}

int TestWfApplication::runHelper(const QStringList& args, const QString& id, QByteArray* out, QByteArray* err)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty id puts the helper in the same group as this process, whose WfApplication was built
    // with an empty id.
    env.insert(QStringLiteral("WF_TEST_INSTANCE_ID"), id);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(helperPath(), args);
    if (!p.waitForStarted(10000))
        return -1;
    // The running instance is this process: keep its event loop going while
    // the helper talks to it.
    QElapsedTimer bound;
    bound.start();
    // A blocking waitForFinished would stop this process from serving the helper's connection for
    // the whole wait; the 20 ms steps keep events flowing.
    while (p.state() != QProcess::NotRunning && bound.elapsed() < 30000)
        QTest::qWait(20);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        return -2;
    }
    // Both channels are read only after the helper ended, so they hold all it wrote.
    if (out)
        *out = p.readAllStandardOutput();
    if (err)
        *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
}

void TestWfApplication::initTestCase()
{
    QVERIFY2(QFileInfo(helperPath()).isExecutable(), qPrintable(helperPath()));
    auto* app = WfApplication::instance();
    QVERIFY(app);
    QVERIFY(!app->isRunning(QString())); // first: now listening
    // The expected socket path assumes XDG_RUNTIME_DIR is set and accepted as the socket folder;
    // see socketFolderIsPrivate.
    QVERIFY(app->serverName().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/')));
}

void TestWfApplication::laterStartSendsItsAddress_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expectedTail");
    // The message is the helper's canonical path, then " -url," and the last argument, taken whole
    // with its spaces and non-ASCII letter; with no arguments an empty message still arrives.
    QTest::newRow("address") << QStringList{"https://www.youtube.com/watch?v=abc&x=1"}
                             << " -url,https://www.youtube.com/watch?v=abc&x=1";
    QTest::newRow("last argument counts") << QStringList{"first", "http://vimeo.com/1 2 ü"}
                                          << " -url,http://vimeo.com/1 2 ü";
    QTest::newRow("no arguments") << QStringList() << QString();
}

void TestWfApplication::laterStartSendsItsAddress()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expectedTail);
    QSignalSpy spy(WfApplication::instance(), &WfApplication::messageReceived);
    // Status 0 here means the helper found this process running and sent it its message.
    QCOMPARE(runHelper(args, QString()), 0);
    QCOMPARE(spy.count(), 1);
    const QString expected =
        expectedTail.isEmpty() ? QString() : QFileInfo(helperPath()).canonicalFilePath() + expectedTail;
    QCOMPARE(spy.at(0).at(0).toString(), expected);
}

void TestWfApplication::staleSocketIsReplaced()
{
    // A socket file left by a process that crashed: bound, never unlinked.
    const QString path = WfApplication::serverNameFor(QStringLiteral("stale"));
    // bind makes the socket file, and closing without unlink leaves a file that nobody listens on.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The name must fit with a terminating zero, which the zero-initialised addr already supplies
    // after the copy.
    QVERIFY(size_t(name.size()) < sizeof(addr.sun_path));
    memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(path));

    // Status 3 shows the helper took over the stale path and accepts connections.
    QCOMPARE(runHelper({}, QStringLiteral("stale")), 3); // became the instance and listens
    // And a group of its own: nothing reached this process.
    QSignalSpy spy(WfApplication::instance(), &WfApplication::messageReceived);
    // The first helper has exited, so the second one becomes the instance again instead of
    // messaging it.
    QCOMPARE(runHelper({}, QStringLiteral("stale")), 3);
    QCOMPARE(spy.count(), 0);
}

void TestWfApplication::frameworkSwitches_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("expectedErrors");
    QTest::newRow("help") << QStringList{"--help"} << 0 << QStringList{"Usage: wfcore0_instance_helper", "--version"}
                          << QStringList();
    // The helper inherits WF_PRODUCT_CONFIG from main, which is where the product name Testo comes
    // from.
    QTest::newRow("version") << QStringList{"--version"} << 0 << QStringList{"Testo 1.0.0 (wfcore0 1030)\n"}
                             << QStringList();
    QTest::newRow("switch among others") << QStringList{"http://a", "--version"} << 0 << QStringList{"wfcore0 1030"}
                                         << QStringList();
    // An unknown option never becomes an address: the usage goes to the
    // error channel and the program ends with status 2.
    const QStringList usage{"Usage: wfcore0_instance_helper", "--help"};
    QTest::newRow("unknown long option") << QStringList{"--helpme"} << 2 << QStringList()
                                         << (QStringList{"unknown option \"--helpme\""} + usage);
    QTest::newRow("unknown short option before an address") << QStringList{"-h", "http://a"} << 2 << QStringList()
                                                            << (QStringList{"unknown option \"-h\""} + usage);
    // An argument that looks like the message's own "-url," marker is refused even after an
    // address.
    QTest::newRow("address then marker-like option") << QStringList{"http://a", "-url,x"} << 2 << QStringList()
                                                     << QStringList{"unknown option \"-url,x\""};
    // --help is honoured with status 0 even though an unknown option comes before it.
    QTest::newRow("help wins over an unknown option") << QStringList{"--bogus", "--help"} << 0
                                                      << QStringList{"Usage:"} << QStringList();
}

void TestWfApplication::frameworkSwitches()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, expectedErrors);
    QSignalSpy spy(WfApplication::instance(), &WfApplication::messageReceived);
    QByteArray out;
    QByteArray err;
    QCOMPARE(runHelper(args, QString(), &out, &err), status);
    for (const QString& part : expected)
        QVERIFY2(QString::fromLocal8Bit(out).contains(part), out.constData());
    for (const QString& part : expectedErrors)
        QVERIFY2(QString::fromLocal8Bit(err).contains(part), err.constData());
    if (status != 0)
        QVERIFY2(out.isEmpty(), out.constData());
    QTest::qWait(100); // a message, were one sent, arrives queued
    QCOMPARE(spy.count(), 0); // ended before looking for another instance
}

void TestWfApplication::otherArgumentsAreNotSwitches()
{
    QByteArray a0("prog"), a1("http://www.youtube.com/watch?v=1"), a2("-"), a3("www.example.org/--help");
    // An address, a lone "-" and a text that merely contains "--help" are not switches.
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data()};
    QVERIFY(!WfApplication::instance()->processCmdLine(4, argv));
    // argc 1 passes only the program name.
    QVERIFY(!WfApplication::instance()->processCmdLine(1, argv));
    QCOMPARE(WfApplication::instance()->cmdLineStatus(), 0);
    // And a later start that carries no switch prints nothing.
    QByteArray out;
    QCOMPARE(runHelper({"http://x"}, QString(), &out), 0);
    QVERIFY(out.isEmpty());
}

void TestWfApplication::socketFolderIsPrivate_data()
{
    QTest::addColumn<QString>("runtime"); // "private", "open", "link", "none"
    QTest::addColumn<QString>("tempFolder"); // "missing", "open", "link", "foreign mode"
    QTest::addColumn<QString>("expected"); // "runtime", "temp", "cache"

    // Rules traced by the rows: a private runtime folder is used as it is; a missing, open or
    // linked one falls back to wf-<uid> in TMPDIR, which is tightened to 0700 when it already
    // exists open; when that name is a link, wf-<uid> in XDG_CACHE_HOME is used.
    QTest::newRow("runtime folder") << "private" << "missing" << "runtime";
    QTest::newRow("no runtime folder") << "none" << "missing" << "temp";
    QTest::newRow("runtime folder open to others") << "open" << "missing" << "temp";
    QTest::newRow("runtime folder is a link") << "link" << "missing" << "temp";
    QTest::newRow("own folder left open is closed") << "none" << "open" << "temp";
    QTest::newRow("folder in the temporary area is a link") << "none" << "link" << "cache";
}

void TestWfApplication::socketFolderIsPrivate()
{
    QFETCH(QString, runtime);
    QFETCH(QString, tempFolder);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString runtimeDir = root.filePath(QStringLiteral("run"));
    const QString tempDir = root.filePath(QStringLiteral("tmp"));
    const QString cacheDir = root.filePath(QStringLiteral("cache"));
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    // cacheDir is created up front, so the cache case finds its parent folder present.
    for (const QString& dir : {runtimeDir, tempDir, cacheDir, elsewhere})
        QVERIFY(QDir().mkpath(dir));
    // The link target is itself private, so only the fact that it is a link can cause its
    // rejection.
    QVERIFY(QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // For uid 1000 this gives "wf-1000".
    const QString uidName = QStringLiteral("wf-") + QString::number(::getuid());

    QString runtimeEnv = runtimeDir;
    if (runtime == QLatin1String("private"))
        QVERIFY(QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    else if (runtime == QLatin1String("open"))
        QVERIFY(::chmod(QFile::encodeName(runtimeDir).constData(), 0777) == 0);
    else if (runtime == QLatin1String("link"))
        QVERIFY(QFile::link(elsewhere, runtimeEnv = root.filePath(QStringLiteral("runlink"))));
    else
        runtimeEnv.clear();
    const QString inTemp = tempDir + QLatin1Char('/') + uidName;
    if (tempFolder == QLatin1String("open")) {
        QVERIFY(QDir().mkpath(inTemp));
        QVERIFY(::chmod(QFile::encodeName(inTemp).constData(), 0777) == 0);
    } else if (tempFolder == QLatin1String("link")) {
        QVERIFY(QFile::link(elsewhere, inTemp));
    }

    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeEnv));
    qputenv("TMPDIR", QFile::encodeName(tempDir));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheDir));
    // The environment is restored before any comparison, since a failed QCOMPARE returns from this
    // function and would leave the variables changed for later cases.
    const QString path = WfApplication::serverNameFor(QStringLiteral("folder"));
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    qputenv("TMPDIR", oldTemp);
    qputenv("XDG_CACHE_HOME", oldCache);

    const QString folder = QFileInfo(path).path();
    if (expected == QLatin1String("runtime"))
        QCOMPARE(folder, runtimeDir);
    else if (expected == QLatin1String("temp"))
        QCOMPARE(folder, inTemp);
    else
        QCOMPARE(folder, cacheDir + QLatin1Char('/') + uidName);
    struct stat info {};
    // lstat does not follow links, so a link in place of the folder fails S_ISDIR.
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    QVERIFY(S_ISDIR(info.st_mode));
    // Mode 0700 and ownership by this user are required whichever folder was chosen.
    QCOMPARE(int(info.st_mode & 0777), 0700);
    QCOMPARE(info.st_uid, ::getuid());
    // Nothing was made or changed in the folder a link pointed to.
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestWfApplication::makeInstallation(const QString& dir)
{
    for (const QString& sub : {"Profiles", "html", "skins/native", "translations"})
        QVERIFY(QDir().mkpath(dir + QLatin1Char('/') + sub));
    // A product.ini with both keys that the installation check asks for.
    QFile product(dir + QStringLiteral("/product.ini"));
    QVERIFY(product.open(QIODevice::WriteOnly));
    product.write("[Product]\nproduct_name=Testo\nproduct_codename=testo\n");
    product.close();
    QFile qss(dir + QStringLiteral("/skins/native/style.qss"));
    // Opening for writing creates the empty style sheet; the file closes when qss goes out of
    // scope.
    QVERIFY(qss.open(QIODevice::WriteOnly));
}

void TestWfApplication::installationCheck_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("problem");
    QTest::newRow("whole") << QString() << QString();
    // For each required item there is one row that removes it and expects its name among the
    // problems.
    for (const QString& item : WfApplication::requiredInstallationItems())
        QTest::newRow(qPrintable("without " + item)) << item << item;
    // A damage of the form "file=text" replaces that file's content with the text after the first
    // '='.
    QTest::newRow("product.ini without code name") << "product.ini=[Product]\nproduct_name=X\n" << "product_codename";
    QTest::newRow("product.ini of another format") << "product.ini=garbage" << "product_name";
    // A damage ending in ".qss/" replaces the style sheet file with a folder of the same name.
    QTest::newRow("style sheet is a folder") << "skins/native/style.qss/" << "skins/native/style.qss";
}

void TestWfApplication::installationCheck()
{
    QFETCH(QString, damage);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    makeInstallation(dir.path());
    if (damage.contains(QLatin1Char('='))) {
        QFile f(dir.filePath(damage.section(QLatin1Char('='), 0, 0)));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damage.section(QLatin1Char('='), 1).toUtf8());
    } else if (damage.endsWith(QLatin1String(".qss/"))) {
        QVERIFY(QFile::remove(dir.filePath(damage.chopped(1))));
        QVERIFY(QDir().mkpath(dir.filePath(damage)));
    } else if (!damage.isEmpty()) {
        const QFileInfo info(dir.filePath(damage));
        // Folders are removed with their contents, files on their own.
        QVERIFY(info.isDir() ? QDir(info.filePath()).removeRecursively() : QFile::remove(info.filePath()));
    }
    QStringList problems;
    const bool ok = WfApplication::checkInstallation(dir.path(), &problems);
    QCOMPARE(ok, problem.isEmpty());
    if (!ok)
        QVERIFY2(problems.join(QLatin1Char('\n')).contains(problem), qPrintable(problems.join(QLatin1Char('\n'))));

    // checkIntegrality must agree with checkInstallation when pointed at the same folder; the app
    // path is reset afterwards for later cases.
    Wf::setAppDirPath(dir.path());
    QCOMPARE(WfApplication::instance()->checkIntegrality(), ok);
    Wf::setAppDirPath(QString());
}

void TestWfApplication::shippedInstallationIsComplete()
{
    QStringList problems;
    // TAVRIO_APP_DIR must name the installed program folder; every problem found is printed on
    // failure.
    QVERIFY2(WfApplication::checkInstallation(qEnvironmentVariable("TAVRIO_APP_DIR"), &problems),
             qPrintable(problems.join(QLatin1Char('\n'))));
}

int main(int argc, char** argv)
{
    // The product configuration is read when the store is first used.
    QTemporaryDir config;
    // config lives until main returns, so the file stays readable for every case and for each
    // helper process.
    const QString product = config.filePath(QStringLiteral("product.ini"));
    QFile f(product);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write("[Product]\nproduct_name=Testo\nproduct_codename=testo_online\ncompany_title=Test Works\n");
    f.close();
    qputenv("WF_PRODUCT_CONFIG", product.toLocal8Bit());
    // Built before the test object so WfApplication::instance() is set when initTestCase runs.
    WfApplication app(QString(), argc, argv);
    TestWfApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wfapplication.moc"
