// The tavrio-demoweb program as a person starts it: its help, a bad port,
// and a real run that serves a page through the port it prints.

#include "demowebtestclient.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

class TestDemoWebProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void helpAndBadArguments_data();
    void helpAndBadArguments();
    void servesThroughThePortItPrints();

private:
    QString m_program;
    QString m_mediaDir;
};

void TestDemoWebProgram::initTestCase()
{
    // The program's path comes from the environment; an unset or non-executable path fails the
    // whole case here.
    m_program = qEnvironmentVariable("DEMOWEB_PROGRAM");
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
    // The media made by the other demo web tests, in the build tree.
    m_mediaDir = QDir::cleanPath(qEnvironmentVariable("TAVRIO_APP_DIR") + QStringLiteral("/../demoweb-media"));
}

void TestDemoWebProgram::helpAndBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    // Each row gives the arguments, the expected exit code and a text the output must contain.
    // 70000 lies beyond the 16-bit port range, and an account without a colon lacks the
    // user:password form.
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--media-dir";
    QTest::newRow("bad port") << QStringList{"--port", "70000"} << 2 << "bad port";
    QTest::newRow("bad account") << QStringList{"--account", "nopassword"} << 2 << "user:password";
}

void TestDemoWebProgram::helpAndBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QProcess p;
    // Standard output and errors are merged, so the expected text may come from either.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(m_program, arguments);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    QVERIFY(QString::fromLocal8Bit(p.readAll()).contains(output));
}

void TestDemoWebProgram::servesThroughThePortItPrints()
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(m_program, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--media-dir"), m_mediaDir,
                        QStringLiteral("--account"), QStringLiteral("ann@example.com:pa:ss")});
    QVERIFY(p.waitForStarted(10000));
    QByteArray out;
    const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QRegularExpressionMatch m;
    // Each poll appends new output, re-matches all output so far, and stops on a match or once the
    // program has exited. The check after it tells those two endings apart and shows the output on
    // failure.
    QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput(), m = listening.match(QString::fromLocal8Bit(out)),
                              m.hasMatch() || p.state() == QProcess::NotRunning), 120000);
    QVERIFY2(m.hasMatch(), out.constData());
    const quint16 port = quint16(m.captured(1).toUInt());
    QVERIFY(port > 0);
    QVERIFY(out.contains("ann@example.com / pa:ss"));

    DemoWebTestClient client(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port));
    const auto page = client.get(QUrl(QStringLiteral("http://www.youtube.com/watch?v=Kq3vR8nW2sE")));
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("Morning Tide at Kestrel Point"));
    // A host outside the demo web is answered 502 through the same proxy port.
    QCOMPARE(client.get(QUrl(QStringLiteral("http://www.example.org/"))).status, 502);

    // terminate() asks the program to end; the wait checks that it did within 30 s.
    p.terminate();
    QVERIFY(p.waitForFinished(30000));
}

QTEST_GUILESS_MAIN(TestDemoWebProgram)
#include "tst_demowebprogram.moc"
