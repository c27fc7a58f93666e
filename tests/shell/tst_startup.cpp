#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Starts the real program as a separate process, the way a user or a
// launcher does, and checks what it prints and how it ends.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void announcesShownWindowAndHandsOffSecondStart();
    void frameworkSwitchesEndAtOnce();
    void damagedInstallationEndsQuietly();

private:
    QString m_program;
};

namespace {

const QByteArray SplashLine("command:close splash screen");

bool waitForOutput(QProcess& process, const QByteArray& text, QByteArray& seen, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!seen.contains(text) && timer.elapsed() < timeoutMs) {
        if (process.state() == QProcess::NotRunning)
            break;
        process.waitForReadyRead(200);
        seen += process.readAllStandardOutput();
    }
    seen += process.readAllStandardOutput();
    return seen.contains(text);
}

void finish(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

void TestStartup::initTestCase()
{
    m_program = qEnvironmentVariable("TAVRIO_APP_DIR") + QStringLiteral("/tavrio");
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
}

void TestStartup::announcesShownWindowAndHandsOffSecondStart()
{
    QProcess first;
    first.start(m_program, QStringList());
    QVERIFY(first.waitForStarted(10000));
    QByteArray out;
    QVERIFY2(waitForOutput(first, SplashLine, out, 60000), out.constData());
    // The line carries no line break of its own and comes once.
    QCOMPARE(out.count(SplashLine), 1);

    QProcess second;
    second.start(m_program, {QStringLiteral("http://www.youtube.com/watch?v=abc")});
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(!second.readAllStandardOutput().contains(SplashLine));
    QCOMPARE(first.state(), QProcess::Running);

    finish(first);
}

void TestStartup::frameworkSwitchesEndAtOnce()
{
    for (const QString& sw : {QStringLiteral("--version"), QStringLiteral("--help")}) {
        QProcess process;
        process.start(m_program, {sw});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray out = process.readAllStandardOutput();
        QVERIFY2(!out.isEmpty(), qPrintable(sw));
        QVERIFY(!out.contains(SplashLine));
    }
    // An unknown option is a usage error, not an address: nothing starts.
    QProcess process;
    process.start(m_program, {QStringLiteral("--bogus"), QStringLiteral("http://www.youtube.com/watch?v=1")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    const QByteArray err = process.readAllStandardError();
    QVERIFY2(err.contains("unknown option \"--bogus\"") && err.contains("Usage: tavrio"), err.constData());
}

void TestStartup::damagedInstallationEndsQuietly()
{
    // A copy of the program without its run-time tree beside it is a damaged
    // installation: with an argument it ends with 0 and shows nothing.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("tavrio"));
    QVERIFY(QFile::copy(m_program, copy));
    QVERIFY(QFile::setPermissions(copy, QFile::permissions(m_program)));
    QProcess process;
    process.start(copy, {QStringLiteral("http://www.youtube.com/watch?v=abc")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(!process.readAllStandardOutput().contains(SplashLine));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
