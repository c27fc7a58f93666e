// The task files: a round trip of every stored field, the count and stale
// groups, broken and hand-edited files, the automatic save after changes, and
// a process killed with SIGKILL, both after its changes were saved and in the
// middle of writing.
#include "taskfile.h"
#include "taskregistry.h"
#include "xconverttask.h"
#include "xdownloadtask.h"
#include "xtaskmodel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <climits>
#include <csignal>
#include <cstring>

namespace {

const QString PageA = QStringLiteral("http://www.youtube.com/watch?v=aaaaaaaaaaa");
const QString PageB = QStringLiteral("http://www.dailymotion.com/video/x1abc_some-clip");
// The source page that addressFromSourcePage's rows treat as a site that cannot be fetched.
const QString VimeoPage = QStringLiteral("http://vimeo.com/1234567");
// A stream address on PageB's site: the url a task keeps when its source page cannot give the
// address (see addressFromSourcePage).
const QString StreamB = QStringLiteral("http://proxy-12.dailymotion.com/video/x1abc.flv?auth=z");

// The fourteen stored fields of a task, in file order.
QVariantList storedFields(const XTask* t)
{
    // Gathered in one QVariantList so a whole task compares in one QCOMPARE, which prints both
    // lists on a mismatch.
    return {t->id(), t->associateId(), t->srcUrl(), t->url(), t->title(), t->savePath(), t->tempSavePath(),
            t->profileId(), t->fileName(), t->thumbFileName(), t->fileSize(), t->duration(), t->result(),
            t->visible()};
}

bool writeText(const QString& path, const QByteArray& text)
{
    // Creates the config folder first, so files can be written before any TaskRegistry has made
    // it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // True only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

int storedCount(const QString& path, const QString& kind)
{
    // Reads the kind's count key through QSettings; the result is -1 when the file or key is
    // missing, so that case differs from a stored 0.
    return QSettings(path, QSettings::IniFormat).value(kind + QStringLiteral("/count"), -1).toInt();
}

// Fills a task with values that exercise the file format: quotes, commas,
// semicolons, brackets, backslashes, non-Latin text and a size past 32 bits.
void fillTask(XTask* task, int n, const QString& dir)
{
    task->setTitle(QStringLiteral("Clip %1, \"quoted\"; [x] a=b \\ \u00e9\u4e2d\u6587\U0001F3B5").arg(n));
    task->setSavePath(dir + QStringLiteral("/out %1").arg(n));
    task->setTempSavePath(dir + QStringLiteral("/tmp"));
    // Odd n gets a profile and even n none, so both an empty and a set value are stored.
    task->setProfileId(n % 2 ? QStringLiteral("ipod") : QString());
    task->setThumbFileName(dir + QStringLiteral("/tmp/%1.jpg").arg(n));
    // 5000000000 + n needs more than 32 bits; for example, n = 1 gives 5000000001.
    task->setFileSize(Q_INT64_C(5000000000) + n);
    task->setDuration(3600 + n);
    // An n divisible by 3 is finished (1) and every other n failed (-998): n = 0 and 3 finish,
    // while 1, 2, 4 and 5 fail.
    task->setResult(n % 3 == 0 ? 1 : -998);
    task->setFileName(dir + QStringLiteral("/tmp/clip %1.flv").arg(n));
}

// ---- Child process for the killed-process tests ---------------------------

// "work": makes tasks, reports their fields, waits for "change" on standard
// input, changes them, and runs until killed. "storm": makes many tasks and
// saves them over and over until killed.
int runChild(int argc, char** argv)
{
    // The child is the same binary as the tests; main calls this only for --child with a folder
    // and a mode.
    QApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    const QString mode = QString::fromLocal8Bit(argv[3]);
    // The same config folder that the parent's configDir() names, so the parent reads what the
    // child saved.
    TaskRegistry registry(dir + QStringLiteral("/config"));
    XTaskModel model(&registry, nullptr);
    QTextStream out(stdout);

    if (mode == QLatin1String("storm")) {
        // An i divisible by 3 makes a conversion: 500 of the 1500 (0, 3, ... 1497) are conversions
        // and 1000 are downloads, the counts killedWhileWritingLeavesCompleteFile expects.
        for (int i = 0; i < 1500; ++i)
            fillTask(model.createTask(PageA + QString::number(i), i % 3 ? 0 : 1), i, dir);
        registry.save();
        // Printed only after one full save has returned, so the parent knows a complete file was
        // written before it kills the child.
        out << "saved" << Qt::endl;
        // Saves without end, so the kill lands at some point during a write.
        for (;;)
            registry.save();
    }

    QList<XTask*> tasks;
    for (int i = 0; i < 6; ++i) {
        // Tasks 0 to 3 are downloads of PageA0 to PageA3, and tasks 4 and 5 are conversions of
        // in4.avi and in5.avi: 4 downloads and 2 conversions, the counts the parent waits for.
        XTask* task = model.createTask(i < 4 ? PageA + QString::number(i) : dir + QStringLiteral("/in%1.avi").arg(i),
                                       i < 4 ? 0 : 1);
        fillTask(task, i, dir);
        tasks << task;
    }
    // A pair: the download hidden behind its conversion.
    tasks[3]->setAssociateId(tasks[4]->id());
    tasks[4]->setAssociateId(tasks[3]->id());
    tasks[3]->setVisible(false);
    // srcUrl PageB is a page the registry can take the address from, so the restored task is found
    // by PageB (see addressFromSourcePage).
    tasks[2]->setSrcUrl(PageB);
    out << "created" << Qt::endl;

    QFile in;
    // Standard input is read unbuffered and watched by a socket notifier, so the command is
    // handled inside the event loop without blocking it.
    in.open(0, QIODevice::ReadOnly | QIODevice::Unbuffered);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        // Any line other than "change" is ignored.
        if (in.readLine().trimmed() != "change")
            return;
        tasks[1]->setTitle(QStringLiteral("renamed after the first save"));
        // tasks[5] is the second conversion, group convert_1 in the file.
        tasks[5]->setResult(4);
        model.removeTask(tasks[0]);
        // With task 0 removed, the new download is the fourth, group download_3, which the parent
        // waits for.
        model.createTask(PageA + QStringLiteral("new"), 0)->setTitle(QStringLiteral("added after the first save"));
        out << "changed" << Qt::endl;
    });
    // The event loop runs until the parent kills the process; meanwhile the registry saves on its
    // own.
    return app.exec();
}

} // namespace

class TestTaskRegistry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void freshInstallationStartsEmpty();
    void canonicalTextReadsAsSettingsDo_data();
    void canonicalTextReadsAsSettingsDo();
    void otherLayoutsAreReadBySettings_data();
    void otherLayoutsAreReadBySettings();
    void roundTripOfEveryField();
    void resumeRecordsWhatRanAtExit();
    void failReasonsSurviveARestart();
    void oldFilesResumeEveryUnfinishedTask();
    void staleGroupsAreIgnored();
    void groupWithoutIdEndsTheFile();
    void addressFromSourcePage_data();
    void addressFromSourcePage();
    void handEditedGarbage();
    void idsBreakingTheRuleAreDroppedAndFilesAreOwnerOnly();
    void hiddenTaskWithoutPartnerIsShown();
    void changesAreSavedSoon();
    void killedProcessKeepsItsTasks();
    void killedWhileWritingLeavesCompleteFile();

private:
    // Paths inside the test's own temporary folder.
    QString configDir() const { return m_dir->filePath(QStringLiteral("config")); }
    QString downloadFile() const { return configDir() + QStringLiteral("/download.ini"); }
    QString convertFile() const { return configDir() + QStringLiteral("/convert.ini"); }

    // Made anew in init and deleted in cleanup, so every test starts without any task file.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTaskRegistry::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTaskRegistry::cleanup()
{
    // Deletes the temporary folder together with the files the test left.
    m_dir.reset();
}

void TestTaskRegistry::freshInstallationStartsEmpty()
{
    // The program's own folder: "config" in the application data.
    QVERIFY(TaskRegistry::defaultConfigDir().endsWith(QStringLiteral("/config")));
    TaskRegistry registry(configDir());
    XTaskModel model(&registry, nullptr);
    // A fresh folder yields no tasks; the registry creates the folder itself, and nothing is
    // waiting to be saved.
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(QFileInfo(configDir()).isDir());
    QCOMPARE(registry.filePath(QStringLiteral("download")), downloadFile());
    QVERIFY(!registry.isSavePending());
}

void TestTaskRegistry::canonicalTextReadsAsSettingsDo_data()
{
    QTest::addColumn<QString>("text");
    const QStringList texts = {QString(), QStringLiteral("plain"), QStringLiteral("@starts with at"),
                               QStringLiteral("@@twice"), QStringLiteral("@String(x)"), QStringLiteral("@Invalid()"),
                               QStringLiteral(" blank at both ends "), QStringLiteral("a,b"), QStringLiteral("k=v;w"),
                               QStringLiteral("tab\tnew\nline\rcr\a\b\f\v"), QStringLiteral("\u00e9" "1f after escape"),
                               QStringLiteral("nul\u0000" "7 and more"), QStringLiteral("\"q\" \\ \\\\"),
                               QStringLiteral("\u007f\u0080\uffff\u4e2d\U0001F3B5"), QStringLiteral("123"),
                               QStringLiteral("true"), QStringLiteral("(a, b)"), QStringLiteral("[group]"),
                               QStringLiteral("#not a comment"), QStringLiteral("; nor this"), QStringLiteral("\u0001\u001f")};
    for (const QString& text : texts)
        QTest::newRow(qPrintable(QString::fromLatin1(text.toUtf8().toPercentEncoding(" @,;=()")))) << text;
}

// The written text reads back the same through QSettings and through the
// one-pass reader.
void TestTaskRegistry::canonicalTextReadsAsSettingsDo()
{
    QFETCH(QString, text);
    TaskFile::Record record;
    // A well-formed id that is not varied, because ids that break the rule are dropped when read
    // (see idsBreakingTheRuleAreDroppedAndFilesAreOwnerOnly).
    record.id = QStringLiteral("1_00001_{00000000-0000-0000-0000-00000000000f}");
    record.associateId = text;
    record.srcUrl = text;
    record.url = text;
    record.title = text;
    record.savePath = text;
    record.tempSavePath = text;
    record.profileId = text;
    record.fileName = text;
    record.thumbFileName = text;
    // Extremes of the number fields: a negative size past 32 bits, INT_MAX and INT_MIN.
    record.fileSize = Q_INT64_C(-5000000000);
    record.duration = INT_MAX;
    record.result = INT_MIN;
    record.visible = true;
    // The optional keys: a stopped task's per cent and whether it ran at
    // exit, a failed task's reason and a segmented download's state,
    // written for one task only.
    TaskFile::Record second = record;
    second.progress = 55;
    second.resume = 1;
    second.failReason = text;
    second.streamState = text;
    // The first record must come back with exactly -1 and 0 here for the list equality below to
    // hold.
    record.progress = -1;
    record.resume = 0;
    const QList<TaskFile::Record> records = {record, second};

    const QString path = m_dir->filePath(QStringLiteral("t.ini"));
    // Written once, then read back two ways: through QSettings and through parseCanonical on the
    // text format() produces. Both must equal the input.
    QVERIFY(TaskFile::write(path, QStringLiteral("convert"), records));
    const QList<TaskFile::Record> viaSettings = TaskFile::readWithSettings(path, QStringLiteral("convert"));
    QCOMPARE(viaSettings.size(), 2);
    // The title alone is checked first, so a failure shows the text that went wrong before the
    // whole-list check.
    QCOMPARE(viaSettings.at(0).title, text);
    QVERIFY(viaSettings == records);
    QList<TaskFile::Record> onePass;
    QVERIFY(TaskFile::parseCanonical(TaskFile::format(QStringLiteral("convert"), records), QStringLiteral("convert"),
                                     &onePass));
    QVERIFY(onePass == records);
}

void TestTaskRegistry::otherLayoutsAreReadBySettings_data()
{
    QTest::addColumn<QByteArray>("text");
    // head, the id line, middle and tail make one canonical download group; each row changes one
    // thing.
    const QByteArray head = "[download]\ncount=1\n\n[download_0]\n";
    const QByteArray tail = "fileSize=1\nduration=2\nresult=3\nvisible=true\n\n";
    const QByteArray middle = "associateId=\nsrcUrl=\nurl=u\ntitle=t\nsavePath=\ntempSavePath=\nprofileId=\n"
                              "fileName=\nthumbFileName=\n";
    QTest::newRow("canonical") << head + "id=a\n" + middle + tail;
    QTest::newRow("canonical with a stream state")
        << head + "id=a\n" + middle + QByteArray(tail).replace("visible=true\n", "visible=true\nstreamState=\"v=1&m=x\"\n");
    QTest::newRow("keys in another order") << head + middle + "id=a\n" + tail;
    QTest::newRow("line ends with CR LF") << QByteArray(head + "id=a\n" + middle + tail).replace("\n", "\r\n");
    QTest::newRow("a comment") << "; edited\n" + head + "id=a\n" + middle + tail;
    QTest::newRow("an extra key") << head + "id=a\nextra=1\n" + middle + tail;
    QTest::newRow("blanks around the value") << head + "id = a \n" + middle + tail;
    QTest::newRow("an octal escape") << head + "id=a\\07\n" + middle + tail;
    QTest::newRow("a quote escape") << head + "id=a\\'b\n" + middle + tail;
    QTest::newRow("a list") << head + "id=a\n" + QByteArray(middle).replace("title=t", "title=a,b") + tail;
    QTest::newRow("a byte array") << head + "id=@ByteArray(abc)\n" + middle + tail;
    QTest::newRow("a long hex escape") << head + "id=\\x10000\n" + middle + tail;
    QTest::newRow("a number with a sign") << head + "id=a\n" + middle + QByteArray(tail).replace("=1", "=+1");
    QTest::newRow("visible as a number") << head + "id=a\n" + middle + QByteArray(tail).replace("true", "1");
    // Drops both trailing newlines, so the last line has no line end.
    QTest::newRow("no end of line") << head + "id=a\n" + middle + tail.left(tail.size() - 2);
    // count=1 leaves the extra group unread, so QSettings still gives one record.
    QTest::newRow("a stale group") << head + "id=a\n" + middle + tail + "[download_1]\nid=b\n";
}

// Texts in any other layout go to QSettings and read as it reads them.
void TestTaskRegistry::otherLayoutsAreReadBySettings()
{
    QFETCH(QByteArray, text);
    const QString path = m_dir->filePath(QStringLiteral("download.ini"));
    QVERIFY(writeText(path, text));
    const QList<TaskFile::Record> viaSettings = TaskFile::readWithSettings(path, QStringLiteral("download"));
    QCOMPARE(viaSettings.size(), 1);
    QList<TaskFile::Record> onePass;
    // parseCanonical accepts only the rows whose tag starts with "canonical"; for any other layout
    // it returns false with an empty list.
    const bool canonical = TaskFile::parseCanonical(text, QStringLiteral("download"), &onePass);
    QCOMPARE(canonical, QByteArray(QTest::currentDataTag()).startsWith("canonical"));
    if (canonical)
        QVERIFY(onePass == viaSettings);
    else
        QVERIFY(onePass.isEmpty());
    // TaskFile::read gives the QSettings result in every layout, whichever reader it used.
    QVERIFY(TaskFile::read(path, QStringLiteral("download")) == viaSettings);
}

void TestTaskRegistry::roundTripOfEveryField()
{
    QList<QVariantList> expected;
    {
        TaskRegistry registry(configDir());
        XTaskModel model(&registry, nullptr);
        // Three downloads and two conversions, each filled by fillTask.
        for (int i = 0; i < 5; ++i) {
            XTask* task = model.createTask(i < 3 ? PageA + QString::number(i) : m_dir->filePath("in.avi"),
                                           i < 3 ? 0 : 1);
            fillTask(task, i, m_dir->path());
        }
        // Downloads come before conversions in the model, so row 2 is the last download and row 3
        // the first conversion; these two become the hidden pair.
        XTask* download = model.taskAt(2);
        XTask* conversion = model.taskAt(3);
        download->setAssociateId(conversion->id());
        conversion->setAssociateId(download->id());
        download->setVisible(false);
        // Texts that the file syntax must escape or quote.
        const QStringList hard = {QStringLiteral("@starts with at"), QStringLiteral("@@twice"),
                                  QStringLiteral(" blank at both ends "), QStringLiteral("a,b"),
                                  QStringLiteral("key=value;more"), QStringLiteral("tab\tnew\nline\rcr"),
                                  QStringLiteral("\u00e9" "1f hex digit after an escape"), QStringLiteral("nul\u0000" "7"),
                                  QStringLiteral("\"\\\""), QStringLiteral("\u007f\u0080\uffff"), QStringLiteral("123"),
                                  QStringLiteral("true"), QStringLiteral("@Invalid()"), QStringLiteral("(a, b)"), QString()};
        for (const QString& text : hard) {
            XTask* task = model.createTask(m_dir->filePath("hard.avi"), 1);
            task->setTitle(text);
            task->setProfileId(text);
            task->setSavePath(text.isEmpty() ? QStringLiteral("x") : text);
        }
        // A stream captured in the mini browser keeps the stream as its url.
        XTask* captured = model.createTask(StreamB, 0);
        captured->setSrcUrl(VimeoPage);
        captured->setProgress(40);
        captured->setStatus(XTask::DOWNLOADING);
        // Snapshot taken while the captured task is still DOWNLOADING; the comparison expects the
        // same fields back after it is set to STOPPED.
        for (int row = 0; row < model.rowCount(); ++row)
            expected << storedFields(model.taskAt(row));
        captured->setStatus(XTask::STOPPED);
    } // the model writes the files when it goes

    // 4 downloads (three plus the captured stream) and 17 conversions (two plus the fifteen hard
    // texts).
    QCOMPARE(storedCount(downloadFile(), "download"), 4);
    QCOMPARE(storedCount(convertFile(), "convert"), 17);
    TaskRegistry restored(configDir());
    XTaskModel model(&restored, nullptr);
    // 21 rows compared row by row: both models list the four downloads first and then the 17
    // conversions, as the checks of type and of rows 0 and 20 confirm.
    QCOMPARE(model.rowCount(), expected.size());
    for (int row = 0; row < model.rowCount(); ++row) {
        XTask* task = model.taskAt(row);
        QCOMPARE(storedFields(task), expected.at(row));
        QCOMPARE(task->status(), XTask::STOPPED);
        // A stopped unfinished task keeps the per cent it had reached.
        QCOMPARE(task->progress(), task->srcUrl() == VimeoPage ? 40 : 0);
        QVERIFY(!task->removed());
        QCOMPARE(task->type(), row < 4 ? 0 : 1);
    }
    QVERIFY(qobject_cast<XDownloadTask*>(model.taskAt(0)));
    // Loaded tasks get the subclass of their kind: XDownloadTask in row 0, XConvertTask in the
    // last row.
    QVERIFY(qobject_cast<XConvertTask*>(model.taskAt(20)));
    // Loading sets no field twice and so schedules no save.
    QVERIFY(!restored.isSavePending());
}

// Only what ran or waited when the program ended is started again: the stops
// of the exit itself do not count, and stopped, never started and failed
// tasks stay as they were.
void TestTaskRegistry::resumeRecordsWhatRanAtExit()
{
    QStringList wanted;
    {
        TaskRegistry registry(configDir());
        XTaskModel model(&registry, nullptr);
        const struct {
            const char* name;
            XTask::TASK_STATUS status;
            int result;
        } rows[] = {{"downloading", XTask::DOWNLOADING, 0}, {"waiting", XTask::WAITING, 0},
                    {"stopped", XTask::STOPPED, 0},         {"failed", XTask::STOPPED, -998},
                    {"finished", XTask::STOPPED, 1},        {"paused", XTask::PAUSED, 0},
                    {"converting", XTask::CONVERTING, 0}};
        // Type 1 only for the converting row; all the others are downloads.
        for (const auto& row : rows) {
            XTask* task = model.createTask(PageA + QLatin1String(row.name), row.status == XTask::CONVERTING ? 1 : 0);
            task->setTitle(QLatin1String(row.name));
            task->setResult(row.result);
            task->setStatus(row.status);
        }
        // An automatic save while they run records them too.
        QVERIFY(registry.save());
        // Noted before the stops below, so the states those stops set do not decide what resumes.
        registry.noteTasksAtExit();
        for (int row = 0; row < model.rowCount(); ++row)
            model.taskAt(row)->setStatus(XTask::STOPPED);
    }
    TaskRegistry restored(configDir());
    QStringList resumed;
    for (XTask* task : restored.tasksToResume())
        resumed << task->title();
    // Paused, stopped, failed and finished tasks are not resumed.
    QCOMPARE(resumed, QStringList({"downloading", "waiting", "converting"}));
    // The paused download comes back paused; everything else stopped.
    XTaskModel restoredModel(&restored, nullptr);
    QCOMPARE(restoredModel.rowCount(), 7);
    for (int row = 0; row < restoredModel.rowCount(); ++row) {
        const XTask* task = restoredModel.taskAt(row);
        QCOMPARE(task->status(), task->title() == QLatin1String("paused") ? XTask::PAUSED : XTask::STOPPED);
    }
}

// A failed task shows its reason after a restart until it runs again.
void TestTaskRegistry::failReasonsSurviveARestart()
{
    QMap<QString, QString> reasons;
    {
        TaskRegistry registry(configDir());
        XTaskModel model(&registry, nullptr);
        XTask* download = model.createTask(PageA + QStringLiteral("gone"), 0);
        download->setTitle(QStringLiteral("gone"));
        download->setResult(-998);
        download->setFailReason(XTask::HTTP_STATUS, 404);
        XTask* conversion = model.createTask(m_dir->filePath("in.avi"), 1);
        conversion->setTitle(QStringLiteral("full"));
        conversion->setResult(-1);
        conversion->setFailReason(XTask::DISK_FULL);
        XTask* finished = model.createTask(PageA + QStringLiteral("done"), 0);
        finished->setTitle(QStringLiteral("done"));
        finished->setResult(1);
        // The reasons are read while the tasks exist, to compare with the restored ones.
        for (XTask* task : {download, conversion, finished})
            reasons.insert(task->title(), task->failReasonText());
        QVERIFY(reasons.value(QStringLiteral("gone")).contains(QLatin1String("404")));
        QVERIFY(!reasons.value(QStringLiteral("full")).isEmpty());
        QCOMPARE(reasons.value(QStringLiteral("done")), QString());
    }
    TaskRegistry restored(configDir());
    XTaskModel model(&restored, nullptr);
    QCOMPARE(model.rowCount(), 3);
    QMap<QString, XTask*> tasks;
    for (int row = 0; row < model.rowCount(); ++row)
        tasks.insert(model.taskAt(row)->title(), model.taskAt(row));
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        QCOMPARE(tasks.value(it.key())->failReasonText(), it.value());
    // Restoring the fail reasons sets no field anew, so no save is scheduled.
    QVERIFY(!restored.isSavePending());
    // A new run's outcome or reason replaces the old reason.
    tasks.value(QStringLiteral("gone"))->setResult(0);
    QCOMPARE(tasks.value(QStringLiteral("gone"))->failReasonText(), QString());
    tasks.value(QStringLiteral("full"))->setFailReason(XTask::FOLDER_NOT_WRITABLE);
    QVERIFY(tasks.value(QStringLiteral("full"))->failReasonText() != reasons.value(QStringLiteral("full")));
}

void TestTaskRegistry::oldFilesResumeEveryUnfinishedTask()
{
    // Files without resume keys: of the five tasks, the finished one and the hidden download of
    // the pair are left out. Every other task resumes, including the pair's visible conversion.
    QVERIFY(writeText(downloadFile(), "[download]\ncount=4\n\n"
                                      "[download_0]\nid=1_00001_{00000000-0000-0000-0000-00000000000a}\ntitle=stopped\nresult=0\nvisible=true\n"
                                      "[download_1]\nid=1_00002_{00000000-0000-0000-0000-00000000000b}\ntitle=failed\nresult=-998\nvisible=true\n"
                                      "[download_2]\nid=1_00003_{00000000-0000-0000-0000-00000000000c}\ntitle=finished\nresult=1\nvisible=true\n"
                                      "[download_3]\nid=1_00004_{00000000-0000-0000-0000-00000000000d}\ntitle=hidden\nresult=0\nvisible=false\n"
                                      "associateId=1_00005_{00000000-0000-0000-0000-00000000000e}\n"));
    QVERIFY(writeText(convertFile(), "[convert]\ncount=1\n\n"
                                     "[convert_0]\nid=1_00005_{00000000-0000-0000-0000-00000000000e}\ntitle=pair\nassociateId=1_00004_{00000000-0000-0000-0000-00000000000d}\n"
                                     "visible=true\n"));
    TaskRegistry registry(configDir());
    QStringList resumed;
    for (XTask* task : registry.tasksToResume())
        resumed << task->title();
    QCOMPARE(resumed, QStringList({"stopped", "failed", "pair"}));
}

void TestTaskRegistry::staleGroupsAreIgnored()
{
    QStringList ids;
    {
        TaskRegistry registry(configDir());
        XTaskModel model(&registry, nullptr);
        for (int i = 0; i < 3; ++i)
            ids << model.createTask(PageA + QString::number(i), 0)->id();
        QVERIFY(registry.save());
        // Removing the middle task and saving again rewrites the file with two groups, numbered 0
        // and 1.
        model.removeTask(model.taskAt(1));
        QVERIFY(registry.save());
    }
    {
        QSettings ini(downloadFile(), QSettings::IniFormat);
        QCOMPARE(ini.value("download/count").toInt(), 2);
        QCOMPARE(ini.value("download_0/id").toString(), ids.at(0));
        QCOMPARE(ini.value("download_1/id").toString(), ids.at(2));
        // A group beyond "count", as a longer list of an earlier write may
        // leave it, is never read.
        ini.setValue("download_2/id", ids.at(1));
        // The QSettings object is destroyed at the end of the block, which writes the extra group
        // to the file before the registry reads it.
        ini.setValue("download_2/url", PageA);
    }

    TaskRegistry restored(configDir());
    QCOMPARE(restored.count(), 2);
    QVERIFY(restored.findById(ids.at(0)));
    QVERIFY(restored.findById(ids.at(2)));
    QVERIFY(!restored.findById(ids.at(1)));
}

void TestTaskRegistry::groupWithoutIdEndsTheFile()
{
    // Group 1 has no id, so reading stops there, and group 2 is lost although count is 3 and its
    // id is well formed.
    QVERIFY(writeText(downloadFile(), "[download]\ncount=3\n"
                                      "[download_0]\nid=1_00001_{00000000-0000-0000-0000-00000000000a}\nurl=http://www.youtube.com/watch?v=a\nvisible=true\n"
                                      "[download_1]\nurl=http://www.youtube.com/watch?v=b\nvisible=true\n"
                                      "[download_2]\nid=1_00003_{00000000-0000-0000-0000-00000000000c}\nurl=http://www.youtube.com/watch?v=c\nvisible=true\n"));
    TaskRegistry registry(configDir());
    QCOMPARE(registry.count(), 1);
    QCOMPARE(registry.taskAt(0)->id(), QStringLiteral("1_00001_{00000000-0000-0000-0000-00000000000a}"));
    QCOMPARE(registry.taskAt(0)->url(), QStringLiteral("http://www.youtube.com/watch?v=a"));
}

void TestTaskRegistry::addressFromSourcePage_data()
{
    QTest::addColumn<QString>("srcUrl");
    QTest::addColumn<QString>("url");
    // The url read from the file depends on the source page. A supported site's page replaces the
    // stored stream address; with no page, or with a page that cannot be fetched, the stream
    // address stays.
    QTest::newRow("page of a supported site") << PageB << PageB;
    QTest::newRow("no page") << QString() << StreamB;
    QTest::newRow("page of a site that cannot be fetched") << VimeoPage << StreamB;
}

void TestTaskRegistry::addressFromSourcePage()
{
    QFETCH(QString, srcUrl);
    QFETCH(QString, url);
    QSettings ini(downloadFile(), QSettings::IniFormat);
    ini.setValue("download/count", 1);
    ini.setValue("download_0/id", "1_00001_{00000000-0000-0000-0000-00000000000f}");
    ini.setValue("download_0/srcUrl", srcUrl);
    ini.setValue("download_0/url", StreamB);
    ini.setValue("download_0/visible", true);
    // Written to disk before the registry reads the file.
    ini.sync();

    TaskRegistry registry(configDir());
    QCOMPARE(registry.count(), 1);
    QCOMPARE(registry.taskAt(0)->url(), url);
    QCOMPARE(registry.taskAt(0)->srcUrl(), srcUrl);
}

void TestTaskRegistry::handEditedGarbage()
{
    // Values nobody can read, a repeated id, an empty id that ends the file,
    // a count far beyond the groups, and a file of random bytes.
    QVERIFY(writeText(downloadFile(), "[download]\ncount=2147483647\n"
                                      "[download_0]\nid=1_00001_{00000000-0000-0000-0000-00000000000a}\nurl=http://www.youtube.com/watch?v=a\n"
                                      "fileSize=lots\nduration=1:30\nresult=bad\nvisible=maybe\ntitle=\xff\xfe\n"
                                      "[download_1]\nid=1_00001_{00000000-0000-0000-0000-00000000000a}\nurl=http://www.youtube.com/watch?v=dup\n"
                                      "[download_2]\nid=1_00002_{00000000-0000-0000-0000-00000000000b}\nurl=\nvisible=false\n"
                                      "[download_3]\nid=\nurl=http://www.youtube.com/watch?v=d\n"
                                      "[download_4]\nid=1_00004_{00000000-0000-0000-0000-00000000000e}\n"
                                      "junk line without equals\n=\n[[[\n"));
    QByteArray random;
    for (int i = 0; i < 4096; ++i)
        random.append(char((i * 7919 + 13) % 251));
    QVERIFY(writeText(convertFile(), random));

    {
        TaskRegistry registry(configDir());
        // Two of the five groups survive: the duplicate id of group 1 is dropped, group 3's empty
        // id ends the file, and group 4 is never read.
        QCOMPARE(registry.count(), 2);
        XTask* first = registry.findById(QStringLiteral("1_00001_{00000000-0000-0000-0000-00000000000a}"));
        QVERIFY(first);
        QCOMPARE(first->url(), QStringLiteral("http://www.youtube.com/watch?v=a"));
        // Unreadable numbers read as 0, and the unreadable visible flag reads as true.
        QCOMPARE(first->fileSize(), Q_INT64_C(0));
        QCOMPARE(first->duration(), 0);
        QCOMPARE(first->result(), 0);
        QVERIFY(first->visible());
        XTask* second = registry.findById(QStringLiteral("1_00002_{00000000-0000-0000-0000-00000000000b}"));
        QVERIFY(second);
        QVERIFY(second->url().isEmpty());
        QVERIFY(second->visible()); // hidden without a partner: shown again
        // The random bytes give no conversion.
        QCOMPARE(registry.conversions().size(), 0);

        // The registry can still write both files.
        XTaskModel model(&registry, nullptr);
        model.createTask(m_dir->filePath("in.avi"), 1);
        // Both files are rewritten, with the new conversion in a convert file that can now be
        // read.
        QVERIFY(registry.save());
    }
    TaskRegistry again(configDir());
    QCOMPARE(again.downloads().size(), 2);
    // The two downloads and the one conversion made above.
    QCOMPARE(again.conversions().size(), 1);
}

// An id names files (thumbnails, temporary outputs): one with a path in it
// never becomes a task. The files hold the user's history: owner only.
void TestTaskRegistry::idsBreakingTheRuleAreDroppedAndFilesAreOwnerOnly()
{
    const QString good = QStringLiteral("1797089707_00001_{b8517eaf-728e-40c4-8888-c7b62d852dfd}");
    QVERIFY(writeText(downloadFile(), "[download]\ncount=5\n"
                                      "[download_0]\nid=../../../tmp/evil\nurl=http://www.youtube.com/watch?v=a\n"
                                      "[download_1]\nid=" + good.toLatin1() + "/../x\nurl=http://www.youtube.com/watch?v=b\n"
                                      "[download_2]\nid=1_1_{b8517eaf-728e-40c4-8888-c7b62d852dfd}\nurl=u\n"
                                      "[download_3]\nid=" + good.toLatin1() + "\nurl=http://www.youtube.com/watch?v=d\n"
                                      "[download_4]\nid=1_00002_b\nurl=http://www.youtube.com/watch?v=e\n"));
    for (const char* id : {"a/b", "..", "1_00001_{b8517eaf-728e-40c4-8888-c7b62d852dfd}\n", ""})
        QVERIFY(!XTask::isValidId(QString::fromLatin1(id)));
    {
        TaskRegistry registry(configDir());
        // Of the five groups, only the one with the well-formed id becomes a task.
        QCOMPARE(registry.count(), 1);
        QVERIFY(registry.findById(good));
        // Saving writes both files, even the convert file, which has no tasks.
        QVERIFY(registry.save());
    }
    // The group and other read and write bits must all be clear, and the owner must be able to
    // read.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther;
    for (const QString& path : {downloadFile(), convertFile()}) {
        const QFileInfo info(path);
        QVERIFY(info.exists());
        QVERIFY(info.permissions() & QFileDevice::ReadOwner);
        QCOMPARE(info.permissions() & others, QFileDevice::Permissions());
    }
}

void TestTaskRegistry::hiddenTaskWithoutPartnerIsShown()
{
    // The pair's conversion is in the file; the download names it. Another
    // hidden download names a conversion that is not there.
    QVERIFY(writeText(downloadFile(), "[download]\ncount=2\n"
                                      "[download_0]\nid=1_00001_{00000000-0000-0000-0000-00000000000a}\nassociateId=1_00002_{00000000-0000-0000-0000-00000000000c}\nresult=1\nvisible=false\n"
                                      "[download_1]\nid=1_00003_{00000000-0000-0000-0000-00000000000b}\nassociateId=1_00009_gone\nresult=1\nvisible=false\n"));
    QVERIFY(writeText(convertFile(), "[convert]\ncount=1\n"
                                     "[convert_0]\nid=1_00002_{00000000-0000-0000-0000-00000000000c}\nassociateId=1_00001_{00000000-0000-0000-0000-00000000000a}\nvisible=true\n"));
    TaskRegistry registry(configDir());
    // The download whose partner exists stays hidden; the one naming a missing conversion is
    // shown.
    QVERIFY(!registry.findById(QStringLiteral("1_00001_{00000000-0000-0000-0000-00000000000a}"))->visible());
    QVERIFY(registry.findById(QStringLiteral("1_00003_{00000000-0000-0000-0000-00000000000b}"))->visible());
    QVERIFY(registry.findById(QStringLiteral("1_00002_{00000000-0000-0000-0000-00000000000c}"))->visible());
}

void TestTaskRegistry::changesAreSavedSoon()
{
    TaskRegistry registry(configDir());
    XTaskModel model(&registry, nullptr);
    XTask* task = model.createTask(PageA, 0);
    // Creating a task schedules a save; QTRY waits up to 20 s for it to be written.
    QVERIFY(registry.isSavePending());
    QTRY_VERIFY_WITH_TIMEOUT(!registry.isSavePending(), 20000);
    QCOMPARE(storedCount(downloadFile(), "download"), 1);

    // Fields the files do not hold schedule nothing.
    task->setProgress(30);
    task->setStatus(XTask::WAITING);
    // Progress and status are not stored, so these changes leave nothing pending.
    QVERIFY(!registry.isSavePending());
    // Set back to STOPPED before the title change below.
    task->setStatus(XTask::STOPPED);

    task->setTitle(QStringLiteral("new title"));
    QVERIFY(registry.isSavePending());
    QTRY_VERIFY_WITH_TIMEOUT(!registry.isSavePending(), 20000);
    QCOMPARE(QSettings(downloadFile(), QSettings::IniFormat).value("download_0/title").toString(),
             QStringLiteral("new title"));

    // Removal schedules a save too, which writes a count of 0.
    model.removeTask(task);
    QVERIFY(registry.isSavePending());
    QTRY_VERIFY_WITH_TIMEOUT(!registry.isSavePending(), 20000);
    QCOMPARE(storedCount(downloadFile(), "download"), 0);
}

void TestTaskRegistry::killedProcessKeepsItsTasks()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child is this same binary, started with --child, the temporary folder and a mode, which
    // main passes to runChild.
    child.start(QCoreApplication::applicationFilePath(), {"--child", m_dir->path(), "work"});
    QVERIFY(child.waitForStarted(10000));
    // Waits for a line or for the child to end, so a child that exits early fails the next check
    // instead of waiting the full minute.
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() != QProcess::Running, 60000);
    QCOMPARE(child.readLine().trimmed(), QByteArray("created"));

    // The child saves by itself; wait until both files hold its tasks.
    QTRY_VERIFY_WITH_TIMEOUT(storedCount(downloadFile(), "download") == 4 && storedCount(convertFile(), "convert") == 2,
                             30000);
    child.write("change\n");
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() != QProcess::Running, 30000);
    QCOMPARE(child.readLine().trimmed(), QByteArray("changed"));
    // Waits until the automatic save holds the change. convert_1 is the second conversion, and
    // download_3 is the download added after task 0 was removed.
    QTRY_VERIFY_WITH_TIMEOUT(
        QSettings(convertFile(), QSettings::IniFormat).value("convert_1/result").toInt() == 4
            && QSettings(downloadFile(), QSettings::IniFormat).value("download_3/title").toString()
                   == QLatin1String("added after the first save"),
        30000);
    child.kill(); // SIGKILL: no exit code runs
    QVERIFY(child.waitForFinished(10000));
    // CrashExit confirms the child died from the kill, not by returning.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    TaskRegistry restored(configDir());
    // The files as the last automatic save left them: 4 downloads and 2 conversions.
    QCOMPARE(restored.downloads().size(), 4);
    QCOMPARE(restored.conversions().size(), 2);
    XTaskModel model(&restored, nullptr);
    QVERIFY(!model.findTaskByUrl(PageA + QStringLiteral("0"))); // removed before the kill
    XTask* renamed = model.findTaskByUrl(PageA + QStringLiteral("1"));
    QVERIFY(renamed);
    QCOMPARE(renamed->title(), QStringLiteral("renamed after the first save"));
    // 5000000000 + 1 from fillTask with n = 1, kept past 32 bits.
    QCOMPARE(renamed->fileSize(), Q_INT64_C(5000000001));
    QCOMPARE(renamed->savePath(), m_dir->path() + QStringLiteral("/out 1"));
    QCOMPARE(renamed->profileId(), QStringLiteral("ipod"));
    // The task captured in the mini browser comes back with its page.
    XTask* captured = model.findTaskByUrl(PageB);
    QVERIFY(captured);
    // The title, with its quotes, semicolon, brackets, backslash and non-Latin text, comes back
    // unchanged.
    QCOMPARE(captured->title(), QStringLiteral("Clip 2, \"quoted\"; [x] a=b \\ \u00e9\u4e2d\u6587\U0001F3B5"));
    // The pair comes back as a pair.
    XTask* hidden = model.findTaskByUrl(PageA + QStringLiteral("3"));
    QVERIFY(hidden);
    QVERIFY(!hidden->visible());
    // The partner is found by the stored associate id and names the hidden task in return.
    XTask* partner = model.findTaskById(hidden->associateId());
    QVERIFY(partner);
    QCOMPARE(partner->type(), 1);
    QCOMPARE(partner->associateId(), hidden->id());
    // Row 5 is the second conversion (rows 0 to 3 are downloads), which the child gave result 4.
    QCOMPARE(model.taskAt(5)->result(), 4);
}

void TestTaskRegistry::killedWhileWritingLeavesCompleteFile()
{
    // Three rounds, each killing a child partway through its endless saves.
    for (int round = 0; round < 3; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--child", m_dir->path(), "storm"});
        QVERIFY(child.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() != QProcess::Running, 120000);
        QCOMPARE(child.readLine().trimmed(), QByteArray("saved"));
        // Kill at a different point of the endless writes each round.
        QTest::qWait(37 + round * 113);
        child.kill();
        QVERIFY(child.waitForFinished(10000));

        TaskRegistry restored(configDir());
        // The files of some complete save: all 1500 tasks, 1000 downloads and 500 conversions,
        // never a cut-off list.
        QCOMPARE(restored.downloads().size(), 1000);
        QCOMPARE(restored.conversions().size(), 500);
        for (XTask* task : restored.downloads())
            QVERIFY(task->fileSize() > Q_INT64_C(5000000000) - 1);
        // Removes the files so the next child starts from an empty folder instead of loading these
        // 1500 tasks and then adding 1500 more.
        QDir(configDir()).removeRecursively();
    }
}

int main(int argc, char** argv)
{
    // argc must be at least 4 so that argv[2] and argv[3] exist for runChild.
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestTaskRegistry test;
    // The usual test run, with its arguments passed on to Qt Test.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_taskregistry.moc"
