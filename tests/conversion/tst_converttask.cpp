/*
 * Runs XConvertTask through whole conversions of media files made once in initTestCase, using the
 * real converter and the shipped presets. The tests check output names, probed streams, progress,
 * status changes and what is left on disk. init gives each test function a fresh output folder,
 * and cleanup asserts that the link folder under the general temp path is empty, so every test
 * must end with its task holding no source link. The helpers startRun, waitForEnd and
 * waitForProgress spy on or poll the task under the one kRunTimeoutMs limit, so a hung run fails a
 * check instead of blocking the suite. The static helpers nextProgress, sourcePathOf and
 * uniqueOutputPath are checked first from data tables.
 */
#include "mediafixture.h"
#include "xconverttask.h"
#include "xpref_general.h"
#include "xpref_task.h"

#include "presetprofile.h"
#include "xcvideoconverttask.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Upper bound in milliseconds for each wait in the helpers and in the tests. A run that does not
// reach the awaited state in time fails the check instead of hanging the suite.
constexpr int kRunTimeoutMs = 90000;

// Used to show that a file's content did not change. A file that cannot be opened gives an empty
// array, so two unreadable files compare equal. The whole file is read into memory before hashing.
QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

// QDir::System adds entries that are not plain files, such as dangling links and named pipes, so
// the checks also see those leftovers. Folders are left out, and a folder that does not exist
// gives an empty list.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The conversion task end to end: real sources made with ffmpeg, the real
// converter, the shipped presets.
class TestConvertTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Table-driven checks of the task's static and path helpers. These need the media fixtures but
    // no converter run.
    void nextProgress_data();
    void nextProgress();
    void sourcePathOf_data();
    void sourcePathOf();
    void uniqueOutputPath_data();
    void uniqueOutputPath();

    // Full runs through the converter. Each one builds its task with newTask, so its output lands
    // in the current test's folder.
    void finishes_data();
    void finishes();
    void sameTitleGetsNumberedName();
    void sourceWithoutAudioConvertsWithoutSound();
    void picturesTakeTitle();
    void refusesStartWhileRunning();
    void pauseAndResumeFinishes_data();
    void pauseAndResumeFinishes();
    void waitingTaskWithEndedRunDoesNotPause();
    void stopLeavesNoOutput();
    void stopAfterUnnoticedEndKeepsOutcome();
    void destroyingRunningTaskCleansUp();
    void failureLeavesNoOutputAndKeepsSource_data();
    void failureLeavesNoOutputAndKeepsSource();
    void damagedSourceFails_data();
    void damagedSourceFails();
    void quoteAndPercentInSavePath_data();
    void quoteAndPercentInSavePath();
    void pspWithoutSoundGetsSilentTrack();
    void rotatedSourceKeepsItsShape();
    void usersTrialNamedFolderSurvives();
    void dvFromAwkwardSources_data();
    void dvFromAwkwardSources();
    void sourceReadThroughLink_data();
    void sourceReadThroughLink();
    void rerunThatEndsEarlyKeepsEarlierOutput_data();
    void rerunThatEndsEarlyKeepsEarlierOutput();
    void rerunReplacesEarlierOutput();

private:
    // Builds a stopped task with the given source, title and preset, writing into m_out. The
    // caller owns the task, and destroyingRunningTaskCleansUp covers destroying it mid-run.
    std::unique_ptr<XConvertTask> newTask(const QString& source, const QString& title,
                                          const QString& profile = QStringLiteral("ipod"));
    // Starts the task and waits until its source has been probed and the
    // converter's job started (or the run failed before it).
    static bool startRun(XConvertTask* task);
    // Waits until the task has ended; false when it did not end in time.
    static bool waitForEnd(XConvertTask* task);
    // Waits until the converter reports a position (the run is under way).
    static bool waitForProgress(XConvertTask* task);
    // Where the task puts links to sources it cannot read in place.
    static QString linkFolder() { return XPref_General::instance()->tempPath() + QStringLiteral("/sources"); }

    // Holds the sources made once for the whole case; it outlives every test function.
    QTemporaryDir m_media;
    QString m_clip;      // 3 s, 320x240, sound
    QString m_silent;    // 2 s, picture only
    QString m_long;      // long enough that a run can be caught
    QString m_garbage;   // random bytes with a video suffix
    // Replaced in init and dropped in cleanup, so entries() on it sees only the current test's
    // files.
    std::unique_ptr<QTemporaryDir> m_out;
};

void TestConvertTask::initTestCase()
{
    // QSignalSpy can only record arguments of registered types, and value<XTask::TASK_STATUS>()
    // reads them back later, so both enums are registered before any spy is made.
    qRegisterMetaType<XTask::TASK_STATUS>("XTask::TASK_STATUS");
    qRegisterMetaType<XTask::DATA_CHANGED>("XTask::DATA_CHANGED");
    QVERIFY(m_media.isValid());
    // linkFolder() and the outputs folder checked in quoteAndPercentInSavePath are both derived
    // from this path, so it must be set.
    QVERIFY(!XPref_General::instance()->tempPath().isEmpty());
    // Every run needs the converter binary at trakonPath to be executable; the path is printed on
    // failure.
    QVERIFY2(QFileInfo(MediaFixture::trakonPath()).isExecutable(), qPrintable(MediaFixture::trakonPath()));
    m_clip = m_media.filePath(QStringLiteral("clip.flv"));
    m_silent = m_media.filePath(QStringLiteral("silent.mp4"));
    m_long = m_media.filePath(QStringLiteral("long.mp4"));
    m_garbage = m_media.filePath(QStringLiteral("garbage.flv"));
    // Three seconds at 320x240 and 25 fps with sound, encoded as FLV video with MP3 audio at 44100
    // Hz.
    QVERIFY(MediaFixture::makeClip(m_clip, 3, QStringLiteral("320x240"), 25, true,
                                   {QStringLiteral("-c:v"), QStringLiteral("flv"), QStringLiteral("-c:a"),
                                    QStringLiteral("libmp3lame"), QStringLiteral("-ar"), QStringLiteral("44100")}));
    QVERIFY(MediaFixture::makeClip(m_silent, 2, QStringLiteral("320x240"), 25, false));
    // Ten minutes at mpeg4's coarsest quantizer keeps the file small. It still gives a run enough
    // time to be paused, stopped or destroyed mid-way.
    QVERIFY(MediaFixture::makeClip(m_long, 600, QStringLiteral("320x240"), 25, true,
                                   {QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"),
                                    QStringLiteral("31"), QStringLiteral("-c:a"), QStringLiteral("aac")}));
    QFile garbage(m_garbage);
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    // 64 KiB filled by shift-xor steps from a constant seed. Every run of the suite writes the
    // same bytes, so a failure on the garbage source reproduces.
    QByteArray bytes(64 * 1024, '\0');
    quint32 x = 2463534242u;
    for (char& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<char>(x);
    }
    garbage.write(bytes);
    garbage.close();
}

void TestConvertTask::init()
{
    m_out = std::make_unique<QTemporaryDir>();
    QVERIFY(m_out->isValid());
    // finishes sets level 0 for one row, and this reset keeps that from leaking into later tests.
    XPref_Task::instance()->setConvertPriorLevel(1);
}

void TestConvertTask::cleanup()
{
    // No run leaves a link to its source behind.
    QCOMPARE(entries(linkFolder()), QStringList());
    // Deleting the QTemporaryDir removes the test's outputs with it.
    m_out.reset();
}

std::unique_ptr<XConvertTask> TestConvertTask::newTask(const QString& source, const QString& title,
                                                       const QString& profile)
{
    auto task = std::make_unique<XConvertTask>();
    // The source is an absolute path, so on Unix this address has four slashes; the "prefix before
    // path" row of sourcePathOf checks that this form resolves to the path.
    task->setUrl(QStringLiteral("file:///") + source);
    task->setTitle(title);
    task->setProfileId(profile);
    task->setSavePath(m_out->path());
    task->setAppDir(MediaFixture::appDir());
    task->setProfilesDir(MediaFixture::profilesDir());
    return task;
}

bool TestConvertTask::startRun(XConvertTask* task)
{
    QSignalSpy started(task, &XConvertTask::runStarted);
    // Any nonzero return, START_REFUSED among them, counts as not started.
    if (task->start() != 0)
        return false;
    // runStarted may already have been emitted inside start(), so the spy is checked before
    // waiting. Waiting first would miss that emission and time out.
    return !started.isEmpty() || started.wait(kRunTimeoutMs);
}

bool TestConvertTask::waitForEnd(XConvertTask* task)
{
    QElapsedTimer clock;
    clock.start();
    // QTest::qWait spins the event loop, so the task's timers and queued signals keep running
    // while this polls every 50 ms.
    while (task->status() != XTask::STOPPED && clock.elapsed() < kRunTimeoutMs)
        QTest::qWait(50);
    // Checked again after the loop because the timeout and the stop can coincide.
    return task->status() == XTask::STOPPED;
}

bool TestConvertTask::waitForProgress(XConvertTask* task)
{
    QElapsedTimer clock;
    clock.start();
    // Polling ends as soon as the status leaves CONVERTING. A run that fails or finishes early
    // therefore gives false at once instead of after the timeout.
    while (task->progress() < 1 && task->status() == XTask::CONVERTING && clock.elapsed() < kRunTimeoutMs)
        QTest::qWait(50);
    return task->progress() >= 1 && task->status() == XTask::CONVERTING;
}

void TestConvertTask::nextProgress_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<int>("expected");
    const qint64 d = 100000000; // 100 s
    QTest::newRow("same percent") << 37 << qint64(37500000) << d << 37;
    QTest::newRow("next percent") << 37 << qint64(38000000) << d << 38;
    // 61999999 of 100000000 is 61.999999 percent, and the expected result truncates it to 61
    // instead of rounding it to 62.
    QTest::newRow("jump") << 10 << qint64(61999999) << d << 61;
    QTest::newRow("never lower") << 50 << qint64(20000000) << d << 50;
    // Past the end the value is not capped at 100: 130000000 of 100000000 gives 130.
    QTest::newRow("beyond the end") << 99 << qint64(130000000) << d << 130;
    // A zero duration keeps the current value instead of dividing by zero.
    QTest::newRow("unknown duration") << 0 << qint64(5000000) << qint64(0) << 0;
    QTest::newRow("negative position") << 12 << qint64(-5000000) << d << 12;
    // The position times 100 does not fit in qint64, and the expected result saturates at the
    // largest int.
    QTest::newRow("huge position") << 3 << std::numeric_limits<qint64>::max() << qint64(1) << std::numeric_limits<int>::max();
}

void TestConvertTask::nextProgress()
{
    QFETCH(int, current);
    QFETCH(qint64, position);
    QFETCH(qint64, duration);
    QFETCH(int, expected);
    QCOMPARE(XConvertTask::nextProgress(current, position, duration), expected);
}

void TestConvertTask::sourcePathOf_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("sameFile");
    QTest::newRow("plain path") << "a b.flv" << "%1" << true;
    QTest::newRow("prefix before path") << "a b.flv" << "file:///%1" << true;
    QTest::newRow("file address") << "a b.flv" << "address" << true;
    // With "%41" in the name, the prefix form must keep it literally, without percent-decoding.
    // The address form encodes the '%' as "%25", which must decode back to the same literal name.
    QTest::newRow("percent in name, prefix") << "50%41.flv" << "file:///%1" << true;
    QTest::newRow("percent in name, address") << "50%41.flv" << "address" << true;
    // The only row with no file on disk, so the address must resolve to the path without the file
    // existing.
    QTest::newRow("missing file, address") << "none.flv" << "address" << false;
}

void TestConvertTask::sourcePathOf()
{
    QFETCH(QString, name);
    QFETCH(QString, form);
    QFETCH(bool, sameFile);
    const QString path = m_out->filePath(name);
    if (sameFile) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // QUrl encodes every reserved character in the address form, spaces as %20; the other forms
    // put the raw path into their pattern.
    const QString address = form == QLatin1String("address") ? QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)
                                                             : form.arg(path);
    QCOMPARE(XConvertTask::sourcePathOf(address), path);
}

void TestConvertTask::uniqueOutputPath_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    // Slash and colon are dropped, not replaced, so "a/b:c" becomes "abc".
    QTest::newRow("cleaned title") << "a/b:c" << "ipod" << QStringList() << "abc.mp4";
    // With abc.mp4 and abc-1.mp4 taken, the first free number is 2.
    QTest::newRow("taken twice") << "a/b:c" << "ipod" << QStringList{"abc.mp4", "abc-1.mp4"} << "abc-2.mp4";
    // Only a name with this preset's extension counts as taken, so clip.mp4 does not block
    // clip.mp3.
    QTest::newRow("other extension free") << "clip" << "mp3" << QStringList{"clip.mp4"} << "clip.mp3";
    // An empty title falls back to "convert", and the task's title is changed to it as well, as
    // checked below.
    QTest::newRow("empty title") << "" << "ipod" << QStringList() << "convert.mp4";
    QTest::newRow("quote removed") << "say \"hi\"" << "avi" << QStringList() << "say hi.avi";
    // A link to a missing file still takes its name, so the check for a taken name must not follow
    // links.
    QTest::newRow("dangling link") << "gone" << "ipod" << QStringList{"@gone.mp4"} << "gone-1.mp4";
}

void TestConvertTask::uniqueOutputPath()
{
    QFETCH(QString, title);
    QFETCH(QString, profile);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    for (const QString& name : existing) {
        if (name.startsWith(QLatin1Char('@'))) {
            // A leading '@' makes a dangling symbolic link to the missing "nowhere" instead of a
            // regular file.
            QVERIFY(QFile::link(m_out->filePath(QStringLiteral("nowhere")), m_out->filePath(name.mid(1))));
            continue;
        }
        QFile file(m_out->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    auto task = newTask(m_clip, title, profile);
    QCOMPARE(task->uniqueOutputPath(), m_out->filePath(expected));
    if (title.isEmpty())
        QCOMPARE(task->title(), QStringLiteral("convert"));
}

void TestConvertTask::finishes_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QString>("videoCodec");
    QTest::addColumn<QString>("audioCodec");
    QTest::addColumn<int>("priority");
    QTest::newRow("ipod, cleaned title") << "a/b:c" << "ipod" << "abc.mp4" << "h264" << "aac" << 1;
    // The mp3 preset makes no video stream, so the expected video codec is the empty string that
    // codec_name reads as when there is no stream.
    QTest::newRow("mp3, idle priority") << "Song" << "mp3" << "Song.mp3" << "" << "mp3" << 0;
    // A title of 300 bytes in UTF-8 is cut to fit the 255-byte name limit.
    QTest::newRow("long title") << QString(150, QChar(0x0436)) << "avi" << QString(125, QChar(0x0436)) + ".avi"
                                << "mpeg4" << "mp3" << 1;
}

void TestConvertTask::finishes()
{
    QFETCH(QString, title);
    QFETCH(QString, profile);
    QFETCH(QString, expectedName);
    QFETCH(QString, videoCodec);
    QFETCH(QString, audioCodec);
    QFETCH(int, priority);
    // Set before the task starts so that the run picks up this row's priority.
    XPref_Task::instance()->setConvertPriorLevel(priority);

    auto task = newTask(m_clip, title, profile);
    QList<int> progressSeen;
    // Records each progress value the task announces, in order. The end of the test uses it to
    // check that progress never fell before the final reset.
    connect(task.get(), &XTask::dataChanged, this, [&](XTask* t, XTask::DATA_CHANGED what) {
        if (what == XTask::PROGRESS_CHANGED)
            progressSeen << t->progress();
    });
    // Each emission carries the new status as its third argument, which is read back at the end.
    QSignalSpy statusSpy(task.get(), &XTask::statusChanged);

    QVERIFY(startRun(task.get()));
    QCOMPARE(task->status(), XTask::CONVERTING);
    // Durations are whole seconds, so the 3 s clip reports 3.
    QCOMPARE(task->duration(), 3);
    QVERIFY(task->fileSize() > 0);
    // The user's file is read in place: it has a known length.
    QCOMPARE(task->inputPath(), m_clip);
    // While running, the output goes to a name that starts with the task id, inside the output
    // folder itself. After the end only the final name remains and tempOutputPath is empty.
    const QString temp = task->tempOutputPath();
    QCOMPARE(QFileInfo(temp).path(), m_out->path());
    QVERIFY(QFileInfo(temp).fileName().startsWith(task->id()));
    QVERIFY(waitForEnd(task.get()));

    QCOMPARE(task->result(), 1);
    QCOMPARE(task->statusText(), QStringLiteral("Finished"));
    // Progress returns to 0 once the run has finished.
    QCOMPARE(task->progress(), 0);
    QCOMPARE(task->fileName(), m_out->filePath(expectedName));
    // For the long title, 125 two-byte characters plus ".avi" make 254 bytes. A 126th character
    // would reach 256 and break the 255-byte limit.
    QVERIFY(QFileInfo(task->fileName()).fileName().toUtf8().size() <= 255);
    QCOMPARE(entries(m_out->path()), QStringList{expectedName});
    QCOMPARE(task->tempOutputPath(), QString());
    // The size reported at the start was an estimate; after the end it must equal the final file's
    // real size.
    QCOMPARE(task->fileSize(), QFileInfo(task->fileName()).size());
    QVERIFY(QFileInfo::exists(m_clip));

    const QJsonObject probe = MediaFixture::probe(task->fileName());
    QVERIFY(!probe.isEmpty());
    QCOMPARE(MediaFixture::stream(probe, "video").value("codec_name").toString(), videoCodec);
    QCOMPARE(MediaFixture::stream(probe, "audio").value("codec_name").toString(), audioCodec);
    // The output must last within 0.3 s of the 3 s source.
    QVERIFY2(qAbs(MediaFixture::duration(probe) - 3.0) < 0.3, qPrintable(QString::number(MediaFixture::duration(probe))));

    // Progress only rose; the reset to 0 at the end is the last change.
    QVERIFY(!progressSeen.isEmpty());
    QCOMPARE(progressSeen.last(), 0);
    // The last entry is left out because it is the reset to 0.
    for (int i = 1; i + 1 < progressSeen.size(); ++i)
        QVERIFY2(progressSeen.at(i) >= progressSeen.at(i - 1), qPrintable(QString::number(i)));
    // Converting, then stopped; nothing in between.
    QCOMPARE(statusSpy.count(), 2);
    // The status argument of the second emission must be STOPPED.
    QCOMPARE(statusSpy.at(1).at(2).value<XTask::TASK_STATUS>(), XTask::STOPPED);
}

void TestConvertTask::sameTitleGetsNumberedName()
{
    auto first = newTask(m_clip, QStringLiteral("a/b:c"));
    auto second = newTask(m_clip, QStringLiteral("a/b:c"));
    QVERIFY(startRun(first.get()));
    QVERIFY(waitForEnd(first.get()));
    // The second run starts only after the first has its final name, so abc.mp4 is already taken
    // and abc-1.mp4 is chosen.
    QVERIFY(startRun(second.get()));
    QVERIFY(waitForEnd(second.get()));
    QCOMPARE(first->result(), 1);
    QCOMPARE(second->result(), 1);
    QCOMPARE(first->fileName(), m_out->filePath("abc.mp4"));
    QCOMPARE(second->fileName(), m_out->filePath("abc-1.mp4"));
    QCOMPARE(entries(m_out->path()), (QStringList{"abc-1.mp4", "abc.mp4"}));
}

void TestConvertTask::sourceWithoutAudioConvertsWithoutSound()
{
    auto task = newTask(m_silent, QStringLiteral("silent"));
    QVERIFY(startRun(task.get()));
    QVERIFY(task->job());
    // The job is read right after start, while the run is still live, and its preset must carry
    // this item for a source without sound.
    QCOMPARE(QString::fromStdWString(task->job()->preset()->GetItemValue(L"an")), QStringLiteral("true"));
    // A separately loaded copy of the same preset gives the reference estimate for the source's
    // duration.
    PresetProfile preset;
    preset.SetID(L"ipod");
    preset.Load(MediaFixture::profilesDir().toStdWString());
    // The estimate counts the picture only.
    QVERIFY(task->fileSize() < preset.CalcAVOutputFileSize(task->sourceDuration(), 0, 0, 3));
    QVERIFY(waitForEnd(task.get()));
    QCOMPARE(task->result(), 1);
    const QJsonObject probe = MediaFixture::probe(task->fileName());
    QCOMPARE(MediaFixture::stream(probe, "video").value("codec_name").toString(), QStringLiteral("h264"));
    QVERIFY(MediaFixture::stream(probe, "audio").isEmpty());
}

void TestConvertTask::picturesTakeTitle()
{
    // The colon is dropped, so "pi:cs" here and "pics" in the second task clean to the same base
    // name.
    auto first = newTask(m_clip, QStringLiteral("pi:cs"), QStringLiteral("jpg"));
    QVERIFY(startRun(first.get()));
    QVERIFY(waitForEnd(first.get()));
    QCOMPARE(first->result(), 1);
    const QStringList pictures = entries(m_out->path());
    QVERIFY(!pictures.isEmpty());
    for (const QString& name : pictures)
        QVERIFY2(QRegularExpression("^pics_\\d+\\.jpg$").match(name).hasMatch(), qPrintable(name));
    // The task reports the first picture in name order as its file.
    QCOMPARE(first->fileName(), m_out->filePath(pictures.first()));
    QCOMPARE(first->fileSize(), QFileInfo(first->fileName()).size());
    QCOMPARE(MediaFixture::stream(MediaFixture::probe(first->fileName()), "video").value("codec_name").toString(),
             QStringLiteral("mjpeg"));

    // A second run of the same title writes beside the first pictures.
    auto second = newTask(m_clip, QStringLiteral("pics"), QStringLiteral("jpg"));
    QVERIFY(startRun(second.get()));
    QVERIFY(waitForEnd(second.get()));
    QCOMPARE(second->result(), 1);
    QStringList expected = pictures;
    // The second run puts the number suffix before the underscore, so pics_N.jpg is matched by
    // pics-1_N.jpg.
    for (const QString& name : pictures)
        expected << QString(name).replace(QStringLiteral("pics_"), QStringLiteral("pics-1_"));
    expected.sort();
    QCOMPARE(entries(m_out->path()), expected);
    // The second task, like the first, reports its first picture.
    QCOMPARE(second->fileName(), m_out->filePath(QString(pictures.first()).replace("pics_", "pics-1_")));
}

void TestConvertTask::refusesStartWhileRunning()
{
    auto task = newTask(m_long, QStringLiteral("long"));
    QVERIFY(startRun(task.get()));
    const QString temp = task->tempOutputPath();
    const xcVideoConvertTask* job = task->job();
    QSignalSpy spy(task.get(), &XTask::dataChanged);
    // A second start while converting is refused and changes nothing: the same job, the same
    // temporary path and no dataChanged.
    QCOMPARE(task->start(), XConvertTask::START_REFUSED);
    QCOMPARE(task->status(), XTask::CONVERTING);
    QCOMPARE(task->job(), job);
    QCOMPARE(task->tempOutputPath(), temp);
    QCOMPARE(spy.count(), 0);
    // stop() returns with the status already STOPPED, with no wait needed.
    QCOMPARE(task->stop(), 0);
    QCOMPARE(task->status(), XTask::STOPPED);

    // A second stop touches nothing.
    QFile planted(temp);
    // A file made again at the old temporary path must survive a second stop, so that stop does
    // not remove the remembered path twice.
    QVERIFY(planted.open(QIODevice::WriteOnly));
    planted.close();
    QSignalSpy again(task.get(), &XTask::dataChanged);
    QCOMPARE(task->stop(), 0);
    QCOMPARE(again.count(), 0);
    QVERIFY(QFileInfo::exists(temp));
}

void TestConvertTask::pauseAndResumeFinishes_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("pauseAtStart"); // before the source has been probed
    QTest::addColumn<bool>("longSource");
    QTest::newRow("video preset") << "ipod" << false << false;
    QTest::newRow("video preset, paused at start") << "ipod" << true << false;
    // A sound preset's converter starts before the probe has ended: a long
    // source, so that it is still at work when the probe ends.
    QTest::newRow("sound preset") << "mp3" << false << true;
    QTest::newRow("sound preset, paused at start") << "mp3" << true << true;
}

void TestConvertTask::pauseAndResumeFinishes()
{
    QFETCH(QString, profile);
    QFETCH(bool, pauseAtStart);
    QFETCH(bool, longSource);
    auto task = newTask(longSource ? m_long : m_clip, QStringLiteral("paused"), profile);
    // pause() returns -1 in every call in this test, whether it pauses, resumes or does nothing,
    // so callers must read the status.
    QCOMPARE(task->pause(), -1); // nothing to pause yet
    QCOMPARE(task->status(), XTask::STOPPED);
    if (pauseAtStart) {
        QSignalSpy started(task.get(), &XConvertTask::runStarted);
        QCOMPARE(task->start(), 0);
        // Pausing right after start(), before runStarted, leaves the task PAUSED. The job, once it
        // starts, must come up paused as well.
        QCOMPARE(task->pause(), -1);
        QCOMPARE(task->status(), XTask::PAUSED);
        QVERIFY(started.wait(kRunTimeoutMs));
    } else {
        QVERIFY(startRun(task.get()));
        QCOMPARE(task->pause(), -1);
    }
    QCOMPARE(task->status(), XTask::PAUSED);
    // The converter's job itself is held paused, not just the task's status.
    QCOMPARE(task->job()->state(), int(xcVideoConvertTask::STATE_PAUSED));
    QTest::qWait(1200); // several polls while paused
    QCOMPARE(task->status(), XTask::PAUSED);
    // pause() toggles: a second call resumes the run.
    QCOMPARE(task->pause(), -1);
    QCOMPARE(task->status(), XTask::CONVERTING);
    // A third call pauses the run again, so start() below is what resumes it.
    QCOMPARE(task->pause(), -1);
    QCOMPARE(task->status(), XTask::PAUSED);
    // start() on a paused task resumes it.
    QCOMPARE(task->start(), 0);
    QCOMPARE(task->status(), XTask::CONVERTING);
    QVERIFY(waitForEnd(task.get()));
    // An empty failureReason shows that the long pause did not turn into a failure.
    QCOMPARE(task->failureReason(), QString());
    QCOMPARE(task->result(), 1);
    const double expected = longSource ? 600.0 : 3.0;
    // The output must cover the whole source within 0.3 s, so nothing was lost while paused.
    QVERIFY2(qAbs(MediaFixture::duration(MediaFixture::probe(task->fileName())) - expected) < 0.3,
             qPrintable(task->fileName()));
}

void TestConvertTask::waitingTaskWithEndedRunDoesNotPause()
{
    auto task = newTask(m_clip, QStringLiteral("queued"));
    QVERIFY(startRun(task.get()));
    QVERIFY(waitForEnd(task.get()));
    QCOMPARE(task->result(), 1);
    const QString output = task->fileName();
    const QByteArray before = digest(output);

    // Queued again (as the scheduler does when the limit is reached).
    task->setResult(0);
    task->setStatus(XTask::WAITING);
    // A WAITING task whose earlier run has ended has no job to pause, so its status stays WAITING.
    QCOMPARE(task->pause(), -1);
    QCOMPARE(task->status(), XTask::WAITING);
    // Stopping it sets STOPPED and result 0, and the earlier output keeps its name and its bytes.
    QCOMPARE(task->stop(), 0);
    QCOMPARE(task->status(), XTask::STOPPED);
    QCOMPARE(task->result(), 0);
    QCOMPARE(task->fileName(), output);
    QCOMPARE(digest(output), before);
}

void TestConvertTask::stopLeavesNoOutput()
{
    auto task = newTask(m_long, QStringLiteral("stopped"));
    QVERIFY(startRun(task.get()));
    // The 600 s source gives 600, confirming that the long file was probed.
    QCOMPARE(task->duration(), 600);
    QVERIFY(waitForProgress(task.get()));
    QCOMPARE(task->stop(), 0);
    QCOMPARE(task->status(), XTask::STOPPED);
    QCOMPARE(task->result(), 0);
    QCOMPARE(task->statusText(), QStringLiteral("Stopped"));
    QCOMPARE(task->progress(), 0);
    // The job is released on stop, and no temporary or final file remains.
    QVERIFY(!task->job());
    QCOMPARE(task->fileName(), QString());
    QCOMPARE(entries(m_out->path()), QStringList());

    // Stopped while paused: the same.
    QCOMPARE(task->start(), 0);
    QCOMPARE(task->pause(), -1);
    QCOMPARE(task->stop(), 0);
    QCOMPARE(task->result(), 0);
    QCOMPARE(entries(m_out->path()), QStringList());
}

void TestConvertTask::stopAfterUnnoticedEndKeepsOutcome()
{
    auto task = newTask(m_clip, QStringLiteral("ended"));
    QVERIFY(startRun(task.get()));
    // No events: the poll cannot see the end before stop() does.
    QElapsedTimer clock;
    clock.start();
    // QThread::msleep blocks without handling events, so the task's poll cannot run. The job's own
    // state is read directly until it is at or past STATE_STOPPED, and the check below expects
    // FINISHED.
    while (task->job()->state() < xcVideoConvertTask::STATE_STOPPED && clock.elapsed() < kRunTimeoutMs)
        QThread::msleep(20);
    QCOMPARE(task->job()->state(), int(xcVideoConvertTask::STATE_FINISHED));
    // stop() must find the finished job and keep its success, result 1 and the final name, instead
    // of treating the run as stopped by the user.
    QCOMPARE(task->stop(), 0);
    QCOMPARE(task->status(), XTask::STOPPED);
    QCOMPARE(task->result(), 1);
    QCOMPARE(task->fileName(), m_out->filePath("ended.mp4"));
    QCOMPARE(entries(m_out->path()), QStringList{"ended.mp4"});
}

void TestConvertTask::destroyingRunningTaskCleansUp()
{
    auto task = newTask(m_long, QStringLiteral("gone"));
    QVERIFY(startRun(task.get()));
    QVERIFY(waitForProgress(task.get()));
    // Destroying the task mid-run must remove its temporary output. cleanup then checks that its
    // source link is gone too.
    task.reset();
    QCOMPARE(entries(m_out->path()), QStringList());
}

void TestConvertTask::failureLeavesNoOutputAndKeepsSource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("reason");
    QTest::newRow("random bytes") << "garbage" << "ipod" << "The source file is damaged or is not a video.";
    // A sound preset starts its converter before the probe has ended; the
    // probe's verdict still decides the reason.
    QTest::newRow("random bytes, sound preset") << "garbage" << "mp3" << "The source file is damaged or is not a video.";
    QTest::newRow("missing file") << "missing" << "ipod" << "The source file cannot be found.";
    // A pipe would block the probe and the converter for ever.
    QTest::newRow("named pipe") << "pipe" << "ipod" << "The source is not a file that can be converted.";
    QTest::newRow("sound preset, no sound") << "silent" << "mp3"
                                            << "The source has no sound, and the preset makes a sound file.";
    QTest::newRow("folder cannot be made") << "blocked" << "ipod" << "The output folder cannot be created.";
}

void TestConvertTask::failureLeavesNoOutputAndKeepsSource()
{
    QFETCH(QString, source);
    QFETCH(QString, profile);
    QFETCH(QString, reason);
    QString path = m_clip;
    if (source == QLatin1String("garbage"))
        path = m_garbage;
    else if (source == QLatin1String("missing"))
        path = m_media.filePath("missing.flv");
    else if (source == QLatin1String("silent"))
        path = m_silent;
    else if (source == QLatin1String("pipe")) {
        path = m_out->filePath("pipe.flv");
        // The named pipe is made in the output folder, which is why it is removed from the
        // leftovers below.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    // Opening a pipe that has no writer would block, so a pipe gets no digest.
    const QByteArray before = source == QLatin1String("pipe") ? QByteArray() : digest(path);
    auto task = newTask(path, QStringLiteral("bad"), profile);
    if (source == QLatin1String("blocked")) {
        // The output folder would have to be made inside a file.
        QFile blocker(m_out->filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The save path lies inside a regular file, so the output folder cannot be created.
        task->setSavePath(m_out->filePath("file/sub"));
    }
    // runStarted is awaited even when the run fails before the converter starts, so startRun
    // succeeds for every row.
    QVERIFY(startRun(task.get()));
    QVERIFY(waitForEnd(task.get()));
    QCOMPARE(task->result(), XConvertTask::RESULT_FAILED);
    QCOMPARE(task->statusText(), QStringLiteral("Conversion failed!"));
    QCOMPARE(task->failureReason(), reason);
    // The views show the conversion's own reason like a download's.
    QCOMPARE(static_cast<const XTask*>(task.get())->failReasonText(), reason);
    QCOMPARE(task->fileName(), QString());
    QStringList left = entries(m_out->path());
    left.removeAll(QStringLiteral("pipe.flv"));
    // The planted pipe and the blocking file are the test's own, and only task leftovers count.
    left.removeAll(QStringLiteral("file"));
    QCOMPARE(left, QStringList());
    // The user's file keeps its name and content.
    if (source != QLatin1String("pipe"))
        QCOMPARE(digest(path), before);
    // Every source except the missing one must still exist after the failure.
    QCOMPARE(QFileInfo::exists(path), source != QLatin1String("missing"));
}

void TestConvertTask::damagedSourceFails_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("makeArgs");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("reason"); // how it begins
    // An mp4 cut in half with its index still in front: ffmpeg converts the
    // first half, reporting a partial file, but does not fail.
    QTest::newRow("mp4 cut in half") << "whole.mp4"
                                     << QStringList{"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=6", "-f", "lavfi",
                                                    "-i", "sine=d=6", "-c:v", "libx264", "-preset", "ultrafast",
                                                    "-c:a", "aac", "-movflags", "+faststart"}
                                     << "ipod" << "The source file is damaged or incomplete.";
    // An mp3 cut in half still claims its whole length: the conversion ends
    // early without any message.
    QTest::newRow("mp3 cut in half") << "whole.mp3" << QStringList{"-f", "lavfi", "-i", "sine=d=6", "-c:a", "libmp3lame"}
                                     << "mp3"
                                     << "The source file is damaged or incomplete: the conversion ended at 0:0";
}

void TestConvertTask::damagedSourceFails()
{
    QFETCH(QString, name);
    QFETCH(QStringList, makeArgs);
    QFETCH(QString, profile);
    QFETCH(QString, reason);
    const QString whole = m_media.filePath(name);
    // The output path is appended as ffmpeg's last argument.
    QVERIFY(MediaFixture::ffmpeg(makeArgs << whole));
    QFile in(whole);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString half = m_media.filePath(QStringLiteral("half.") + QFileInfo(name).suffix());
    QFile out(half);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The first half of the bytes, cut at no particular boundary.
    out.write(in.read(in.size() / 2));
    out.close();

    auto task = newTask(half, QStringLiteral("half"), profile);
    QVERIFY(startRun(task.get()));
    // The probe still reports the full 6 s, so the shortfall has to be caught from how far the
    // conversion got.
    QCOMPARE(task->duration(), 6);
    QVERIFY(waitForEnd(task.get()));
    QCOMPARE(task->result(), XConvertTask::RESULT_FAILED);
    // Only the start of the reason is compared, because the mp3 row's reason goes on with the
    // position where the run ended.
    QVERIFY2(task->failureReason().startsWith(reason), qPrintable(task->failureReason()));
}

void TestConvertTask::quoteAndPercentInSavePath_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("firstName");
    QTest::newRow("video") << "ipod" << "q.mp4";
    // The picture preset numbers its files from 1, so the first file is q_1.jpg.
    QTest::newRow("pictures") << "jpg" << "q_1.jpg";
    QTest::newRow("video with picture") << "psp" << "q.mp4";
}

void TestConvertTask::quoteAndPercentInSavePath()
{
    QFETCH(QString, profile);
    QFETCH(QString, firstName);
    auto task = newTask(m_clip, QStringLiteral("q"), profile);
    // A folder name with double quotes, a printf-style "%03d" and a bare '%'. All of them must
    // reach the converter and the picture name pattern unchanged.
    const QString folder = m_out->filePath(QStringLiteral("say \"x\" 100%03d %"));
    task->setSavePath(folder);
    QVERIFY(startRun(task.get()));
    QVERIFY(waitForEnd(task.get()));
    QVERIFY2(task->result() == 1, qPrintable(task->failureReason()));
    QCOMPARE(task->fileName(), folder + QLatin1Char('/') + firstName);
    QVERIFY(!MediaFixture::probe(task->fileName()).isEmpty());
    if (profile == QLatin1String("psp"))
        QVERIFY(QFileInfo(folder + QStringLiteral("/q.THM")).size() > 0);
    // No leftover file of any kind may remain in the outputs folder under the temp path.
    QCOMPARE(QDir(XPref_General::instance()->tempPath() + QStringLiteral("/outputs")).entryList(QDir::System | QDir::Files),
             QStringList());
}

void TestConvertTask::pspWithoutSoundGetsSilentTrack()
{
    auto task = newTask(m_silent, QStringLiteral("handheld"), QStringLiteral("psp"));
    QVERIFY(startRun(task.get()));
    QVERIFY(waitForEnd(task.get()));
    QVERIFY2(task->result() == 1, qPrintable(task->failureReason()));
    QCOMPARE(task->fileName(), m_out->filePath(QStringLiteral("handheld.mp4")));
    const QJsonObject probe = MediaFixture::probe(task->fileName());
    // The source has no sound, yet the psp output must carry an aac track that lasts as long as
    // the picture.
    QCOMPARE(MediaFixture::stream(probe, "audio").value("codec_name").toString(), QStringLiteral("aac"));
    QVERIFY2(qAbs(MediaFixture::duration(probe) - 2.0) < 0.3, qPrintable(QString::number(MediaFixture::duration(probe))));
    // The picture is named after the final output, so the player pairs them.
    QCOMPARE(entries(m_out->path()), (QStringList{"handheld.THM", "handheld.mp4"}));
}

void TestConvertTask::rotatedSourceKeepsItsShape()
{
    // A phone video: stored 320x240, shown turned upright as 240x320.
    const QString stored = m_media.filePath(QStringLiteral("stored.mp4"));
    const QString rotated = m_media.filePath(QStringLiteral("rotated.mp4"));
    QVERIFY(MediaFixture::makeClip(stored, 2, QStringLiteral("320x240"), 25, true,
                                   {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}));
    // Copying the streams unchanged while tagging the video stream with rotate=90 gives the same
    // pictures shown turned upright.
    QVERIFY(MediaFixture::ffmpeg({"-i", stored, "-c", "copy", "-metadata:s:v:0", "rotate=90", rotated}));

    auto task = newTask(rotated, QStringLiteral("upright"));
    QVERIFY(startRun(task.get()));
    QVERIFY(waitForEnd(task.get()));
    QVERIFY2(task->result() == 1, qPrintable(task->failureReason()));
    // The converter's command line is kept on the job after the run and is read here.
    const QString options = QString::fromStdWString(task->job()->commandLine());
    // The portrait picture is fitted into the 4:3 frame with bars at the sides.
    QVERIFY2(options.contains(QStringLiteral(" -s 180x240 ")) && options.contains(QStringLiteral(" -padleft 70")),
             qPrintable(options));
    const QJsonObject video = MediaFixture::stream(MediaFixture::probe(task->fileName()), "video");
    QCOMPARE(video.value("width").toInt(), 320);
    QCOMPARE(video.value("height").toInt(), 240);
    const QString left = m_out->filePath(QStringLiteral("left.png"));
    // Takes the leftmost 40 columns of the first frame, which lie wholly inside the 70-pixel left
    // bar.
    QVERIFY(MediaFixture::ffmpeg({"-i", task->fileName(), "-frames:v", "1", "-vf", "crop=40:240:0:0", left}));
    QImage bar(left);
    QVERIFY(!bar.isNull());
    // The middle of that strip must be dark, close to black.
    QVERIFY(qGray(bar.pixel(20, 120)) < 40);
    QFile::remove(left);
}

void TestConvertTask::usersTrialNamedFolderSurvives()
{
    // A folder with this name belongs to the user; the run must neither remove it nor rewrite its
    // contents.
    const QString own = m_out->filePath(QStringLiteral("vc_test"));
    QVERIFY(QDir().mkpath(own));
    QFile mine(own + QStringLiteral("/notes.txt"));
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();
    auto task = newTask(m_clip, QStringLiteral("song"), QStringLiteral("mp3"));
    QVERIFY(startRun(task.get()));
    QVERIFY(waitForEnd(task.get()));
    QCOMPARE(task->result(), 1);
    // Reopening and reading back proves that the file still exists with its content.
    QVERIFY(mine.open(QIODevice::ReadOnly));
    QCOMPARE(mine.readAll(), QByteArray("mine"));
}

void TestConvertTask::dvFromAwkwardSources_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("makeArgs");
    QTest::newRow("webm") << "clip.webm"
                          << QStringList{"-f", "lavfi", "-i", "testsrc=s=320x240:r=30:d=3", "-f", "lavfi", "-i",
                                         "sine=d=3:r=48000", "-c:v", "libvpx", "-b:v", "300k", "-c:a", "libopus"};
    // Pictures dropped unevenly: a variable frame rate.
    QTest::newRow("variable frame rate") << "vfr.mp4"
                                         << QStringList{"-f", "lavfi", "-i", "testsrc=s=320x240:r=30:d=3", "-f",
                                                        "lavfi", "-i", "sine=d=3:r=44100", "-vf",
                                                        "select='not(mod(n\\,3))+lt(n\\,40)'", "-fps_mode", "vfr",
                                                        "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"};
}

void TestConvertTask::dvFromAwkwardSources()
{
    QFETCH(QString, name);
    QFETCH(QStringList, makeArgs);
    const QString source = m_media.filePath(name);
    QVERIFY(MediaFixture::ffmpeg(makeArgs << source));
    // Both sources go through the dv preset, which must still give dvvideo lasting about 3 s.
    auto task = newTask(source, QStringLiteral("tape"), QStringLiteral("dv"));
    QVERIFY(startRun(task.get()));
    QVERIFY(waitForEnd(task.get()));
    QVERIFY2(task->result() == 1, qPrintable(task->failureReason()));
    const QJsonObject probe = MediaFixture::probe(task->fileName());
    QCOMPARE(MediaFixture::stream(probe, "video").value("codec_name").toString(), QStringLiteral("dvvideo"));
    QVERIFY2(qAbs(MediaFixture::duration(probe) - 3.0) < 0.3, qPrintable(QString::number(MediaFixture::duration(probe))));
}

void TestConvertTask::sourceReadThroughLink_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("makeArgs");
    QTest::addColumn<int>("expectedDuration");
    // A double quote cannot pass the converter's command line.
    QTest::newRow("quote in name") << "say \"hi\".mp4"
                                   << QStringList{"-f", "lavfi", "-i", "testsrc=s=320x240:d=2", "-c:v", "mpeg4"} << 2;
    // A raw stream has no length the probe can find.
    QTest::newRow("no duration") << "raw stream.m4v"
                                 << QStringList{"-f", "lavfi", "-i", "testsrc=s=320x240:d=2", "-c:v", "mpeg4", "-f", "m4v"}
                                 << 0;
}

void TestConvertTask::sourceReadThroughLink()
{
    QFETCH(QString, name);
    QFETCH(QStringList, makeArgs);
    QFETCH(int, expectedDuration);
    const QString source = m_media.filePath(name);
    QVERIFY(MediaFixture::ffmpeg(makeArgs << source));
    const QByteArray before = digest(source);

    auto task = newTask(source, QStringLiteral("linked"));
    QVERIFY(startRun(task.get()));
    // The raw stream row reports 0, yet the output below must still last about 2 s.
    QCOMPARE(task->duration(), expectedDuration);
    // The converter reads a link named after the task; the user's file stays.
    const QFileInfo link(task->inputPath());
    // The link lives in linkFolder and is named after the task id with the source's suffix; "raw
    // stream.m4v" gives "<id>.m4v".
    QCOMPARE(link.path(), linkFolder());
    QCOMPARE(link.fileName(), task->id() + QLatin1Char('.') + QFileInfo(source).suffix());
    QVERIFY(link.isSymLink());
    QCOMPARE(link.symLinkTarget(), source);
    QVERIFY(QFileInfo::exists(source));
    QVERIFY(waitForEnd(task.get()));

    QCOMPARE(task->result(), 1);
    QCOMPARE(task->fileName(), m_out->filePath("linked.mp4"));
    QVERIFY2(qAbs(MediaFixture::duration(MediaFixture::probe(task->fileName())) - 2.0) < 0.3,
             qPrintable(task->fileName()));
    QCOMPARE(digest(source), before);
    // Once the run ends the link is removed, and cleanup also finds linkFolder empty.
    QVERIFY(!QFileInfo(task->inputPath()).isSymLink());
}

void TestConvertTask::rerunThatEndsEarlyKeepsEarlierOutput_data()
{
    QTest::addColumn<bool>("failing");
    QTest::newRow("stopped") << false;
    QTest::newRow("failed") << true;
}

void TestConvertTask::rerunThatEndsEarlyKeepsEarlierOutput()
{
    QFETCH(bool, failing);
    const QString source = m_media.filePath(QStringLiteral("rerun.mp4"));
    // QFile::copy does not overwrite, so a copy left by the other row is removed first.
    QFile::remove(source);
    QVERIFY(QFile::copy(m_long, source));
    auto task = newTask(source, QStringLiteral("rerun"));
    // An earlier good output of this task.
    const QString earlier = m_out->filePath(QStringLiteral("rerun.mp4"));
    QVERIFY(QFile::copy(m_clip, earlier));
    // Marks the earlier output as this task's, so the rerun knows which file it would replace.
    task->setFileName(earlier);
    const QByteArray before = digest(earlier);

    if (failing) {
        QVERIFY(QFile::remove(source));
        // For the failing row the source becomes the garbage bytes under the same name.
        QVERIFY(QFile::copy(m_garbage, source));
    }
    QVERIFY(startRun(task.get()));
    if (failing) {
        QVERIFY(waitForEnd(task.get()));
        QCOMPARE(task->result(), XConvertTask::RESULT_FAILED);
    } else {
        QVERIFY(waitForProgress(task.get()));
        QCOMPARE(task->stop(), 0);
        QCOMPARE(task->result(), 0);
    }
    // Whether the rerun was stopped or failed, the earlier file keeps its name and bytes, and no
    // temporary output remains beside it.
    QCOMPARE(task->fileName(), earlier);
    QCOMPARE(digest(earlier), before);
    QCOMPARE(entries(m_out->path()), QStringList{"rerun.mp4"});
}

void TestConvertTask::rerunReplacesEarlierOutput()
{
    auto task = newTask(m_clip, QStringLiteral("again"));
    const QString earlier = m_out->filePath(QStringLiteral("again.mp4"));
    QFile old(earlier);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old output");
    old.close();
    // The placeholder bytes stand for an earlier run's output under the name the rerun would
    // choose.
    task->setFileName(earlier);
    QVERIFY(startRun(task.get()));
    QVERIFY(waitForEnd(task.get()));
    QCOMPARE(task->result(), 1);
    QCOMPARE(task->fileName(), earlier);
    QCOMPARE(entries(m_out->path()), QStringList{"again.mp4"});
    // The replaced file now probes as the 3 s clip instead of the placeholder bytes.
    QVERIFY2(qAbs(MediaFixture::duration(MediaFixture::probe(earlier)) - 3.0) < 0.3, "not replaced");

    // A preset with another extension gives a new name beside it.
    task->setProfileId(QStringLiteral("mp3"));
    QVERIFY(startRun(task.get()));
    QVERIFY(waitForEnd(task.get()));
    QCOMPARE(task->result(), 1);
    QCOMPARE(task->fileName(), m_out->filePath(QStringLiteral("again.mp3")));
    QCOMPARE(entries(m_out->path()), (QStringList{"again.mp3", "again.mp4"}));
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file, not in a
// header.
QTEST_MAIN(TestConvertTask)
#include "tst_converttask.moc"
