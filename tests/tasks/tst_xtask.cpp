/*
 * Unit tests for the task record XTask, driven through a minimal concrete subclass so the shared
 * behaviour can be checked without any real kind of work. They cover the id format and its
 * validity rule, which setters emit dataChanged and when, how statusChanged and dataChanged are
 * ordered, the status text and icon derived from status plus result, and how uniqueFilePath builds
 * names and moves the output file when the title or save folder changes. Each test makes its own
 * tasks and QTemporaryDir, so no state carries over between tests. A QSignalSpy on dataChanged,
 * decoded by changes(), is the main way the tests observe a task.
 */
#include "xtask.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// The record is abstract only in the kind of work; a minimal kind lets the
// common behaviour be driven directly.
class RecordTask : public XTask
{
public:
    using XTask::XTask;
    // A fixed kind is enough here because nothing in these tests branches on type().
    int type() const override { return 0; }
};

// Default contents are used where only the file's existence matters. If the open fails, the
// failure is recorded with the path and the helper returns without writing.
void writeFile(const QString& path, const QByteArray& bytes = "data")
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// dataChanged carries (task, code), so argument 1 is the code. Codes are kept in emission order,
// duplicates included, so a test can compare the exact sequence.
QList<XTask::DATA_CHANGED> changes(const QSignalSpy& spy)
{
    QList<XTask::DATA_CHANGED> out;
    for (const auto& args : spy)
        out << args.at(1).value<XTask::DATA_CHANGED>();
    return out;
}

} // namespace

// Each private slot is one test case. A slot ending in _data supplies table rows to the slot of
// the same name without the suffix.
class TestXTask : public QObject
{
    Q_OBJECT
private slots:
    void idRule();
    void idRuleCases_data();
    void idRuleCases();
    void settersAnnounceOnlyRealChanges();
    void addressIsSetOnce();
    void statusChangeSignalsInOrder();
    void statusTextAndIcon_data();
    void statusTextAndIcon();
    void uniqueFilePathNumbering();
    void uniqueFilePathNeedsFolderTitleAndExtension();
    void longNonLatinTitlesGiveValidNames_data();
    void longNonLatinTitlesGiveValidNames();
    void titleChangeRenamesOutput();
    void folderChangeMovesOutput();
    void failedMoveKeepsFileAndName();
};

void TestXTask::idRule()
{
    const RecordTask a;
    const RecordTask b;
    // Generated ids fit this stricter shape: a decimal time, exactly five counter digits and a
    // braced lower-case uuid. isValidId accepts a wider range, shown in idRuleCases_data.
    const QRegularExpression shape(QStringLiteral(
        "^(\\d+)_(\\d{5})_(\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\})$"));
    const auto ma = shape.match(a.id());
    const auto mb = shape.match(b.id());
    QVERIFY2(ma.hasMatch(), qPrintable(a.id()));
    QVERIFY2(mb.hasMatch(), qPrintable(b.id()));
    // The time part is creation time in seconds; five seconds of slack absorbs a slow run.
    QVERIFY(qAbs(ma.captured(1).toLongLong() - QDateTime::currentSecsSinceEpoch()) < 5);
    // a and b are built back to back, so a counter shared by all instances must step by exactly
    // one between them.
    QCOMPARE(mb.captured(2).toInt(), ma.captured(2).toInt() + 1);
    QVERIFY(ma.captured(3) != mb.captured(3));
    // Ids order by creation, which the registry's ordered maps rely on.
    QVERIFY(a.id() < b.id());

    // An id that already meets the rule is kept verbatim rather than regenerated.
    const QString stored = QStringLiteral("1700000000_00007_{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}");
    const RecordTask restored(stored);
    QCOMPARE(restored.id(), stored);
    QVERIFY(XTask::isValidId(a.id()));
    // An id is used in file names: one that breaks the rule is replaced.
    const RecordTask unsafe(QStringLiteral("../../1700000000_00007_{stored}"));
    // The rejected id is not cleaned up; the task gets a fresh id in the generated shape.
    QVERIFY(shape.match(unsafe.id()).hasMatch());
}

// The accepted ranges are: time of 1 to 19 ASCII digits, counter of 5 to 10 digits, hex in either
// case, braces required, and the whole string must match with nothing before or after.
void TestXTask::idRuleCases_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("valid");
    const QString uuid = QStringLiteral("{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}");
    QTest::newRow("stored") << "1700000000_00007_" + uuid << true;
    QTest::newRow("one-digit time, ten-digit counter") << "1_0000000001_" + uuid << true;
    QTest::newRow("19-digit time") << "1234567890123456789_00001_" + uuid << true;
    QTest::newRow("upper-case hex") << QStringLiteral("1_00001_{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}") << true;
    QTest::newRow("20-digit time") << "12345678901234567890_00001_" + uuid << false;
    QTest::newRow("4-digit counter") << "1_0001_" + uuid << false;
    QTest::newRow("11-digit counter") << "1_00000000001_" + uuid << false;
    QTest::newRow("no time") << "_00001_" + uuid << false;
    QTest::newRow("unbraced") << QStringLiteral("1_00001_0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0") << false;
    QTest::newRow("short group") << QStringLiteral("1_00001_{0f1e2d3c-4b5a-697-8796-a5b4c3d2e1f0}") << false;
    QTest::newRow("long last group") << QStringLiteral("1_00001_{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f00}") << false;
    QTest::newRow("not hex") << QStringLiteral("1_00001_{0f1e2d3g-4b5a-6978-8796-a5b4c3d2e1f0}") << false;
    QTest::newRow("trailing text") << "1_00001_" + uuid + "x" << false;
    // Some regex end anchors also match just before a final line break, so this row pins that the
    // rule rejects one.
    QTest::newRow("trailing line break") << "1_00001_" + uuid + "\n" << false;
    QTest::newRow("path around it") << "../1_00001_" + uuid << false;
    // Only ASCII 0-9 count as digits, even though a Unicode-aware \d would match these.
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0661_00001_") + uuid << false;
    QTest::newRow("full-width digits") << QString::fromUtf8("1_\uff10\uff10\uff10\uff10\uff11_") + uuid << false;
    QTest::newRow("empty") << QString() << false;
}

void TestXTask::idRuleCases()
{
    QFETCH(QString, id);
    QFETCH(bool, valid);
    QCOMPARE(XTask::isValidId(id), valid);
}

// Every setter is called twice with the same value and exactly one signal is expected, so a
// repeated equal value must stay silent. Each value must differ from a fresh task's default,
// otherwise even the first call would be silent.
void TestXTask::settersAnnounceOnlyRealChanges()
{
    struct Case {
        const char* name;
        std::function<void(XTask&)> set;
        XTask::DATA_CHANGED expected;
    };
    const QList<Case> cases = {
        {"associateId", [](XTask& t) { t.setAssociateId("partner"); }, XTask::ASSOCIATE_ID_CHANGED},
        {"title", [](XTask& t) { t.setTitle("A title"); }, XTask::TITLE_CHANGED},
        {"profileId", [](XTask& t) { t.setProfileId("mp3"); }, XTask::PROFILE_ID_CHANGED},
        {"fileName", [](XTask& t) { t.setFileName("/nowhere/a.flv"); }, XTask::FILE_NAME_CHANGED},
        {"fileSize", [](XTask& t) { t.setFileSize(Q_INT64_C(5000000000)); }, XTask::FILE_SIZE_CHANGED},
        {"duration", [](XTask& t) { t.setDuration(61); }, XTask::DURATION_CHANGED},
        {"thumbFileName", [](XTask& t) { t.setThumbFileName("/nowhere/t.jpg"); }, XTask::THUMB_FILE_NAME_CHANGED},
        {"progress", [](XTask& t) { t.setProgress(-1); }, XTask::PROGRESS_CHANGED},
        {"result", [](XTask& t) { t.setResult(-998); }, XTask::RESULT_CHANGED},
        {"visible", [](XTask& t) { t.setVisible(false); }, XTask::VISIBLE_CHANGED},
        {"tempSavePath", [](XTask& t) { t.setTempSavePath("/nowhere/temp"); }, XTask::TEMP_SAVE_PATH_CHANGED},
    };
    for (const Case& c : cases) {
        RecordTask task;
        QSignalSpy spy(&task, &XTask::dataChanged);
        c.set(task);
        c.set(task);
        QCOMPARE(changes(spy), QList<XTask::DATA_CHANGED>{c.expected});
        // The sender argument must be the task itself so that listeners can tell tasks apart.
        QCOMPARE(spy.first().at(0).value<XTask*>(), static_cast<XTask*>(&task));
    }

    // These setters store their value without announcing it. An empty save path on a fresh task is
    // silent here, while a real folder change does emit SAVE_PATH_CHANGED, as
    // failedMoveKeepsFileAndName shows.
    RecordTask quiet;
    QSignalSpy spy(&quiet, &XTask::dataChanged);
    quiet.setSrcUrl(QStringLiteral("http://www.youtube.com/watch?v=x"));
    quiet.setRemoved(true);
    quiet.setSavePath(QString());
    QCOMPARE(spy.count(), 0);
    QCOMPARE(quiet.srcUrl(), QStringLiteral("http://www.youtube.com/watch?v=x"));
    QVERIFY(quiet.removed());
    QVERIFY(quiet.savePath().isEmpty());
}

// Once set, the address is fixed: a second value is dropped and no second signal follows.
void TestXTask::addressIsSetOnce()
{
    RecordTask task;
    QSignalSpy spy(&task, &XTask::dataChanged);
    task.setUrl(QStringLiteral("http://www.youtube.com/watch?v=first"));
    task.setUrl(QStringLiteral("http://www.youtube.com/watch?v=second"));
    QCOMPARE(task.url(), QStringLiteral("http://www.youtube.com/watch?v=first"));
    QCOMPARE(changes(spy), QList<XTask::DATA_CHANGED>{XTask::URL_CHANGED});
}

// A fresh task starts STOPPED. One status change must emit statusChanged with the old and new
// status before dataChanged, and repeating the same status emits neither.
void TestXTask::statusChangeSignalsInOrder()
{
    RecordTask task;
    QCOMPARE(task.status(), XTask::STOPPED);
    QStringList order;
    connect(&task, &XTask::statusChanged, this,
            [&](XTask*, XTask::TASK_STATUS old, XTask::TASK_STATUS now) {
                order << QStringLiteral("status %1->%2").arg(old).arg(now);
            });
    connect(&task, &XTask::dataChanged, this, [&](XTask*, XTask::DATA_CHANGED c) {
        order << QStringLiteral("data %1").arg(c);
    });
    task.setStatus(XTask::CAPTURING);
    task.setStatus(XTask::CAPTURING);
    // The expected strings hold the enum values as integers, so renumbering TASK_STATUS or
    // DATA_CHANGED changes this comparison.
    QCOMPARE(order, (QStringList{QStringLiteral("status 5->1"), QStringLiteral("data 11")}));
}

// The result only matters when STOPPED: 0 gives "Stopped", positive values such as 1 and 7 give
// "Finished", and negative codes map to an error group. -1 falls in the network group.
void TestXTask::statusTextAndIcon_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");
    QTest::newRow("waiting") << int(XTask::WAITING) << 0 << "Waiting..." << "task_wait.png";
    QTest::newRow("capturing") << int(XTask::CAPTURING) << 0 << "Capturing URL..." << "task_download.png";
    QTest::newRow("downloading") << int(XTask::DOWNLOADING) << 0 << "Downloading..." << "task_download.png";
    QTest::newRow("converting") << int(XTask::CONVERTING) << 0 << "Converting..." << "task_convert.png";
    QTest::newRow("paused") << int(XTask::PAUSED) << 0 << "Paused" << "task_pause.png";
    QTest::newRow("stopped") << int(XTask::STOPPED) << 0 << "Stopped" << "task_stop.png";
    QTest::newRow("downloaded") << int(XTask::STOPPED) << 1 << "Finished" << "task_done.png";
    QTest::newRow("converted") << int(XTask::STOPPED) << 7 << "Finished" << "task_done.png";
    QTest::newRow("conversion failed") << int(XTask::STOPPED) << -994 << "Conversion failed!" << "task_error.png";
    for (int code : {-995, -996, -997})
        QTest::addRow("file error %d", code) << int(XTask::STOPPED) << code << "Reading/writing to file failed!" << "task_error.png";
    for (int code : {-1995, -1998})
        QTest::addRow("login %d", code) << int(XTask::STOPPED) << code << "Login failed!" << "task_error.png";
    for (int code : {-998, -1996, -1997, -1999, -2000, -1})
        QTest::addRow("network %d", code) << int(XTask::STOPPED) << code << "Network error!" << "task_error.png";
}

void TestXTask::statusTextAndIcon()
{
    QFETCH(int, status);
    QFETCH(int, result);
    RecordTask task;
    // Status is set before result, matching the order a task reports them.
    task.setStatus(XTask::TASK_STATUS(status));
    task.setResult(result);
    QTEST(task.statusText(), "text");
    QTEST(task.statusIconName(), "icon");
}

// Cleaning drops ':' and '?' but keeps the space, so "My: video?" becomes "My video".
// uniqueFilePath does not create the file itself, so the test writes each file to force the next
// number.
void TestXTask::uniqueFilePathNumbering()
{
    QTemporaryDir dir;
    RecordTask task;
    task.setTitle(QStringLiteral("My: video?"));
    task.setSavePath(dir.path() + "/out/sub");
    const QString base = dir.path() + "/out/sub/My video";
    // The folder is made on demand.
    QCOMPARE(task.uniqueFilePath("mp4"), base + ".mp4");
    QVERIFY(QFileInfo(dir.path() + "/out/sub").isDir());
    writeFile(base + ".mp4");
    writeFile(base + "-1.mp4");
    // With "My video.mp4" and "My video-1.mp4" present, numbering starts at -1 and takes the first
    // free slot, -2.
    QCOMPARE(task.uniqueFilePath("mp4"), base + "-2.mp4");

    // The temporary folder wins while a conversion is to follow.
    task.setTempSavePath(dir.path() + "/temp");
    // The temp folder has no clashing file, so no number is added there.
    QCOMPARE(task.uniqueFilePath("flv"), dir.path() + "/temp/My video.flv");

    // A title made only of removed characters falls back to the id.
    RecordTask symbols;
    symbols.setTitle(QStringLiteral("?*:|<>"));
    symbols.setSavePath(dir.path());
    // An empty cleaned title falls back to the task id as the base name.
    QCOMPARE(symbols.uniqueFilePath("flv"), dir.path() + "/" + symbols.id() + ".flv");
}

// An empty string is returned when the title, folder or extension is missing, so callers must
// check for it before using the path.
void TestXTask::uniqueFilePathNeedsFolderTitleAndExtension()
{
    QTemporaryDir dir;
    RecordTask noTitle;
    noTitle.setSavePath(dir.path());
    QVERIFY(noTitle.uniqueFilePath("mp4").isEmpty());

    RecordTask noFolder;
    noFolder.setTitle("t");
    QVERIFY(noFolder.uniqueFilePath("mp4").isEmpty());

    RecordTask noExt;
    noExt.setTitle("t");
    noExt.setSavePath(dir.path());
    QVERIFY(noExt.uniqueFilePath(QString()).isEmpty());
}

// Every title is longer than 255 UTF-8 bytes and must be cut: 248 × 3 = 744, 200 × 4 = 800 (each
// one a surrogate pair in QString), 300 × 3 = 900, and 400 × 1 = 400.
void TestXTask::longNonLatinTitlesGiveValidNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("japanese 248") << QString(248, QChar(0x65E5));
    QTest::newRow("emoji 200") << QString::fromUtf8("\xF0\x9F\x8E\xA5").repeated(200);
    QTest::newRow("combining 300") << QString::fromUtf8("e\xCC\x81").repeated(300);
    QTest::newRow("latin 400") << QString(400, QLatin1Char('a'));
}

void TestXTask::longNonLatinTitlesGiveValidNames()
{
    QFETCH(QString, title);
    QTemporaryDir dir;
    RecordTask task;
    task.setTitle(title);
    task.setSavePath(dir.path());
    // Writing each returned path makes the next call add a number, so the cut also has to leave
    // room for "-1" and "-2".
    for (int i = 0; i < 3; ++i) {
        const QString path = task.uniqueFilePath(QStringLiteral("mp4"));
        const QString name = QFileInfo(path).fileName();
        // The byte limit covers the whole name, suffix and extension included, because 255 bytes
        // is a common per-name limit on file systems.
        QVERIFY2(name.toUtf8().size() <= 255, qPrintable(QString::number(name.toUtf8().size())));
        QVERIFY(name.endsWith(i == 0 ? QStringLiteral(".mp4") : QStringLiteral("-%1.mp4").arg(i)));
        // The base name must be a prefix of the title, so the cut removes characters only from the
        // end.
        QVERIFY(title.startsWith(name.left(name.lastIndexOf(i == 0 ? '.' : '-'))));
        // The cut never splits a character: the name survives UTF-8 round trips.
        QCOMPARE(QString::fromUtf8(name.toUtf8()), name);
        // A split surrogate pair would show up as a replacement character after conversion.
        QVERIFY(!name.contains(QChar::ReplacementCharacter));
        writeFile(path);
        QVERIFY(QFileInfo::exists(path));
    }
}

// With no output file yet, a title change only announces the title.
void TestXTask::titleChangeRenamesOutput()
{
    QTemporaryDir dir;
    RecordTask task;
    task.setSavePath(dir.path());
    QSignalSpy spy(&task, &XTask::dataChanged);
    task.setTitle(QStringLiteral("first"));
    QCOMPARE(changes(spy), QList<XTask::DATA_CHANGED>{XTask::TITLE_CHANGED});

    const QString first = dir.path() + "/first.flv";
    writeFile(first, "video bytes");
    // Renaming acts only once fileName names an existing file.
    task.setFileName(first);
    spy.clear();
    task.setTitle(QStringLiteral("first"));
    QCOMPARE(spy.count(), 0);

    task.setTitle(QStringLiteral("second"));
    const QString second = dir.path() + "/second.flv";
    // The new name keeps the old file's extension and takes the folder from the save path.
    // TITLE_CHANGED is emitted before FILE_NAME_CHANGED.
    QCOMPARE(task.fileName(), second);
    QVERIFY(!QFileInfo::exists(first));
    QFile moved(second);
    QVERIFY(moved.open(QIODevice::ReadOnly));
    QCOMPARE(moved.readAll(), QByteArray("video bytes"));
    QCOMPARE(changes(spy), (QList<XTask::DATA_CHANGED>{XTask::TITLE_CHANGED, XTask::FILE_NAME_CHANGED}));

    // A title that cleans to the same name keeps the file where it is.
    spy.clear();
    task.setTitle(QStringLiteral("second?"));
    QCOMPARE(task.fileName(), second);
    QVERIFY(QFileInfo::exists(second));
    QCOMPARE(changes(spy), QList<XTask::DATA_CHANGED>{XTask::TITLE_CHANGED});
}

void TestXTask::folderChangeMovesOutput()
{
    QTemporaryDir dir;
    RecordTask task;
    task.setTitle(QStringLiteral("clip"));
    task.setSavePath(dir.path() + "/a");
    // uniqueFilePath creates folder a, which writeFile needs.
    const QString old = task.uniqueFilePath("mp4");
    writeFile(old, "payload");
    task.setFileName(old);

    // The target folder already holds a file of that name: the moved output
    // gets the next free number instead of replacing it.
    QDir().mkpath(dir.path() + "/b");
    writeFile(dir.path() + "/b/clip.mp4", "someone else's");
    task.setSavePath(dir.path() + "/b");
    QCOMPARE(task.fileName(), dir.path() + "/b/clip-1.mp4");
    QVERIFY(!QFileInfo::exists(old));
    QFile other(dir.path() + "/b/clip.mp4");
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("someone else's"));

    // Memory-backed storage is another file system on Linux: the move copies
    // the bytes and then removes the original.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/tavrio-move-XXXXXX"));
    QVERIFY(elsewhere.isValid());
    const QString before = task.fileName();
    task.setSavePath(elsewhere.path());
    // Numbering is worked out per target folder: nothing named clip.mp4 exists here, so the -1
    // suffix is dropped.
    QCOMPARE(task.fileName(), elsewhere.path() + "/clip.mp4");
    QVERIFY(!QFileInfo::exists(before));
    QFile crossed(task.fileName());
    QVERIFY(crossed.open(QIODevice::ReadOnly));
    QCOMPARE(crossed.readAll(), QByteArray("payload"));
}

// When the target folder cannot be made, the file and fileName stay as they were, yet the folder
// change is still announced and FILE_NAME_CHANGED is not.
void TestXTask::failedMoveKeepsFileAndName()
{
    QTemporaryDir dir;
    RecordTask task;
    task.setTitle(QStringLiteral("keep"));
    task.setSavePath(dir.path());
    const QString old = dir.path() + "/keep.mp4";
    writeFile(old, "precious");
    task.setFileName(old);

    // A folder below a regular file can never be made, whatever the rights.
    writeFile(dir.path() + "/blocker");
    QSignalSpy spy(&task, &XTask::dataChanged);
    task.setSavePath(dir.path() + "/blocker/sub");
    QCOMPARE(task.fileName(), old);
    QFile kept(old);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("precious"));
    QCOMPARE(changes(spy), QList<XTask::DATA_CHANGED>{XTask::SAVE_PATH_CHANGED});
}

// Runs the tests under a QCoreApplication with no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestXTask)
#include "tst_xtask.moc"
