// The road most users take, with the program's own defaults: a page address
// dropped on the window is downloaded from the demo web and converted to the
// default preset; the output is then read back with ffprobe.
#include "shellfixture.h"

#include "mainwindow.h"
#include "wfmessageboxanswerer.h"
#include "wfpref.h"
#include "xconverttask.h"
#include "xpref_task.h"
#include "xtask.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QtTest>

namespace {

// ffprobe's streams and format of a file; empty when it cannot be read.
QJsonObject probe(const QString& path)
{
    // Asks ffprobe for format and streams as JSON. A start failure, more than 30 s, a non-zero
    // exit or unparsable output all give an empty object.
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QJsonObject();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject streamOf(const QJsonObject& info, const QString& kind)
{
    // Returns the first stream whose codec_type matches, such as "video" or "audio". No match
    // gives an empty object, whose values then read as empty strings or 0.
    for (const auto& s : info.value(QStringLiteral("streams")).toArray()) {
        if (s.toObject().value(QStringLiteral("codec_type")).toString() == kind)
            return s.toObject();
    }
    return QJsonObject();
}

} // namespace

class TestDefaultRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void dropDownloadsAndConvertsToDefaultPreset();

private:
    ShellFixture m_fixture;
};

void TestDefaultRoad::initTestCase()
{
    // The fixture starts once for the whole case; if it fails, every test stops here with its
    // reason.
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
}

void TestDefaultRoad::cleanupTestCase()
{
    // Stops and removes whatever tasks remain, so nothing keeps downloading after the last test.
    m_fixture.closeWindow();
}

void TestDefaultRoad::dropDownloadsAndConvertsToDefaultPreset()
{
    // Auto start is on so the dropped address downloads without a click.
    ShellFixture::setAutoStart(true);
    const QString preset = WfPref::instance()->default_profile();
    QVERIFY(!preset.isEmpty());
    // The default preset is copied into the task preference, and the new task is then expected to
    // carry exactly that id.
    XPref_Task::instance()->setProfileId(preset);
    const DemoWebVideo video = m_fixture.server().videos(QStringLiteral("youtube")).first();

    MainWindow* window = m_fixture.window();
    WfMessageBoxAnswerer answerer;
    QMimeData data;
    data.setUrls({QUrl(video.pageUrl)});
    // dropOn delivers its events synchronously, so the task already exists when it returns; hence
    // the immediate count of one.
    QVERIFY(dropOn(window, &data));
    QCOMPARE(m_fixture.tasks().size(), 1);
    XTask* download = m_fixture.tasks().first();
    QCOMPARE(download->profileId(), preset);
    // A finished task is STOPPED with a non-zero result; the next check treats a positive result
    // as success and turns any other into words with errorText.
    QTRY_VERIFY_WITH_TIMEOUT(download->status() == XTask::STOPPED && download->result() != 0, 120000);
    QVERIFY2(download->result() > 0, qPrintable(XTask::errorText(download->result())));

    // The download hands its file to a conversion of the default preset.
    XConvertTask* conversion = nullptr;
    // The conversion task appears some time after the download. On each retry the lambda scans all
    // tasks and returns the first XConvertTask, and the assignment keeps it for the checks that
    // follow.
    QTRY_VERIFY_WITH_TIMEOUT((conversion = [&]() -> XConvertTask* {
                                 for (XTask* task : m_fixture.tasks()) {
                                     if (auto c = qobject_cast<XConvertTask*>(task))
                                         return c;
                                 }
                                 return nullptr;
                             }()) != nullptr,
                             30000);
    QCOMPARE(conversion->profileId(), preset);
    QTRY_VERIFY_WITH_TIMEOUT(conversion->status() == XTask::STOPPED && conversion->result() != 0, 120000);
    QVERIFY2(conversion->result() > 0, qPrintable(conversion->failureReason()));

    // The output is what the default preset makes, as long as the video.
    const QJsonObject info = probe(conversion->fileName());
    QVERIFY2(!info.isEmpty(), qPrintable(conversion->fileName()));
    // The output lands in the save folder that the fixture named in the task preferences.
    QCOMPARE(QFileInfo(conversion->fileName()).path(), m_fixture.saveDir());
    const QJsonObject picture = streamOf(info, QStringLiteral("video"));
    QCOMPARE(picture.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    QCOMPARE(picture.value(QStringLiteral("width")).toInt(), 320);
    QCOMPARE(picture.value(QStringLiteral("height")).toInt(), 240);
    QCOMPARE(streamOf(info, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(),
             QStringLiteral("aac"));
    const double seconds =
        info.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    // Allows under a second of difference: a 10.0 s video passes with 10.4 s of output but fails
    // with 11.0 s.
    QVERIFY2(qAbs(seconds - video.duration) < 1.0, qPrintable(QString::number(seconds)));
    // No message box may have come up anywhere along the road.
    QVERIFY(answerer.records().isEmpty());
}

// The macro's main builds the application object before the test object and then runs its slots.
SHELL_TEST_MAIN(TestDefaultRoad)
#include "tst_defaultroad.moc"
