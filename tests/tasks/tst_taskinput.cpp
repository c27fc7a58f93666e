#include "taskinput.h"

#include "wf.h"
#include "wfpref.h"
#include "xpref_task.h"

#include <QtTest>

// A TaskInput carries the user's defaults for new tasks. The test runs once
// in the default edition and once in the download-only edition (chosen by the
// product configuration the test is started with).
class TestTaskInput : public QObject
{
    Q_OBJECT
private slots:
    void defaultsFollowPreferences();
};

void TestTaskInput::defaultsFollowPreferences()
{
    const bool downloadOnly = WfPref::instance()->product_codename().contains(QLatin1String("download"));
    const QString address = QStringLiteral("http://www.youtube.com/watch?v=abc");

    const TaskInput fresh(address);
    QCOMPARE(fresh.url, address);
    QCOMPARE(fresh.savePath, Wf::outputPath());
    QCOMPARE(fresh.profileId, downloadOnly ? QString() : QStringLiteral("ipod"));
    QVERIFY(fresh.autoStart);
    QVERIFY(TaskInput().url.isEmpty());

    XPref_Task* pref = XPref_Task::instance();
    pref->setSavePath(QStringLiteral("/srv/videos"));
    pref->setProfileId(QStringLiteral("mp3"));
    pref->setStartedFlag(1);
    const TaskInput manual(address);
    QCOMPARE(manual.savePath, QStringLiteral("/srv/videos"));
    QCOMPARE(manual.profileId, downloadOnly ? QString() : QStringLiteral("mp3"));
    QVERIFY(!manual.autoStart);
}

QTEST_GUILESS_MAIN(TestTaskInput)
#include "tst_taskinput.moc"
