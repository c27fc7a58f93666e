#include "wf.h"
#include "wfapplication.h"
#include "wfpref.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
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
    void installationCheck_data();
    void installationCheck();
    void shippedInstallationIsComplete();

private:
    int runHelper(const QStringList& args, const QString& id, QByteArray* out = nullptr);
    QString helperPath() const;
    static void makeInstallation(const QString& dir);
};

QString TestWfApplication::helperPath() const
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/wfcore0_instance_helper");
}

int TestWfApplication::runHelper(const QStringList& args, const QString& id, QByteArray* out)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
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
    while (p.state() != QProcess::NotRunning && bound.elapsed() < 30000)
        QTest::qWait(20);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        return -2;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
}

void TestWfApplication::initTestCase()
{
    QVERIFY2(QFileInfo(helperPath()).isExecutable(), qPrintable(helperPath()));
    auto* app = WfApplication::instance();
    QVERIFY(app);
    QVERIFY(!app->isRunning(QString())); // first: now listening
    QVERIFY(app->serverName().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/')));
}

void TestWfApplication::laterStartSendsItsAddress_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expectedTail");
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
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(size_t(name.size()) < sizeof(addr.sun_path));
    memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(path));

    QCOMPARE(runHelper({}, QStringLiteral("stale")), 3); // became the instance and listens
    // And a group of its own: nothing reached this process.
    QSignalSpy spy(WfApplication::instance(), &WfApplication::messageReceived);
    QCOMPARE(runHelper({}, QStringLiteral("stale")), 3);
    QCOMPARE(spy.count(), 0);
}

void TestWfApplication::frameworkSwitches_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("help") << QStringList{"--help"} << QStringList{"Usage: wfcore0_instance_helper", "--version"};
    QTest::newRow("version") << QStringList{"--version"} << QStringList{"Testo 1.0.0 (wfcore0 1030)\n"};
    QTest::newRow("switch among others") << QStringList{"http://a", "--version"} << QStringList{"wfcore0 1030"};
}

void TestWfApplication::frameworkSwitches()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    QSignalSpy spy(WfApplication::instance(), &WfApplication::messageReceived);
    QByteArray out;
    QCOMPARE(runHelper(args, QString(), &out), 0);
    for (const QString& part : expected)
        QVERIFY2(QString::fromLocal8Bit(out).contains(part), out.constData());
    QCOMPARE(spy.count(), 0); // ended before looking for another instance
}

void TestWfApplication::otherArgumentsAreNotSwitches()
{
    QByteArray a0("prog"), a1("http://www.youtube.com/watch?v=1"), a2("-url,x"), a3("--helpme"), a4("-h");
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data()};
    QVERIFY(!WfApplication::instance()->processCmdLine(5, argv));
    QVERIFY(!WfApplication::instance()->processCmdLine(1, argv));
    // And a later start that carries no switch prints nothing.
    QByteArray out;
    QCOMPARE(runHelper({"http://x"}, QString(), &out), 0);
    QVERIFY(out.isEmpty());
}

void TestWfApplication::makeInstallation(const QString& dir)
{
    for (const QString& sub : {"Profiles", "html", "skins/native", "translations"})
        QVERIFY(QDir().mkpath(dir + QLatin1Char('/') + sub));
    QFile product(dir + QStringLiteral("/product.ini"));
    QVERIFY(product.open(QIODevice::WriteOnly));
    product.write("[Product]\nproduct_name=Testo\nproduct_codename=testo\n");
    product.close();
    QFile qss(dir + QStringLiteral("/skins/native/style.qss"));
    QVERIFY(qss.open(QIODevice::WriteOnly));
}

void TestWfApplication::installationCheck_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("problem");
    QTest::newRow("whole") << QString() << QString();
    for (const QString& item : WfApplication::requiredInstallationItems())
        QTest::newRow(qPrintable("without " + item)) << item << item;
    QTest::newRow("product.ini without code name") << "product.ini=[Product]\nproduct_name=X\n" << "product_codename";
    QTest::newRow("product.ini of another format") << "product.ini=garbage" << "product_name";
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
        QVERIFY(info.isDir() ? QDir(info.filePath()).removeRecursively() : QFile::remove(info.filePath()));
    }
    QStringList problems;
    const bool ok = WfApplication::checkInstallation(dir.path(), &problems);
    QCOMPARE(ok, problem.isEmpty());
    if (!ok)
        QVERIFY2(problems.join(QLatin1Char('\n')).contains(problem), qPrintable(problems.join(QLatin1Char('\n'))));

    Wf::setAppDirPath(dir.path());
    QCOMPARE(WfApplication::instance()->checkIntegrality(), ok);
    Wf::setAppDirPath(QString());
}

void TestWfApplication::shippedInstallationIsComplete()
{
    QStringList problems;
    QVERIFY2(WfApplication::checkInstallation(qEnvironmentVariable("TAVRIO_APP_DIR"), &problems),
             qPrintable(problems.join(QLatin1Char('\n'))));
}

int main(int argc, char** argv)
{
    // The product configuration is read when the store is first used.
    QTemporaryDir config;
    const QString product = config.filePath(QStringLiteral("product.ini"));
    QFile f(product);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write("[Product]\nproduct_name=Testo\nproduct_codename=testo_online\ncompany_title=Test Works\n");
    f.close();
    qputenv("WF_PRODUCT_CONFIG", product.toLocal8Bit());
    WfApplication app(QString(), argc, argv);
    TestWfApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wfapplication.moc"
