/*
 * Tests the WfPref preference store and the folder helpers in Wf against a temporary folder.
 * initTestCase writes a product file and points WF_PRODUCT_CONFIG at it before the store is first
 * used. init then gives each test function its own preferences.ini named after that function, so
 * no test reads another test's entries. The cases cover product values, the standard folders, the
 * one-time move of the store into the config folder, typed round trips through the file, removal,
 * whole-file replacement with owner-only permissions, delayed and forced writes, keeping
 * unreadable lines, and reporting a failed write.
 */
#include "wf.h"
#include "wfpref.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QRect>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestWfPref : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void productConfiguration();
    void standardFolders();
    void storeMovesOnceToConfigFolder();
    void roundTrip_data();
    void roundTrip();
    void absentKeyAndRemoval();
    void flushReplacesFileWholeAndOwnerOnly();
    void delayedWrite();
    void unreadableEntriesAreKept();
    void unwritableStoreReportsFailure();

private:
    QString readAll(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives an empty string, so the contains() checks fail
        // instead of the test stopping.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Lives for the whole test case and holds product.ini and the store/<function>/ folders.
    QTemporaryDir m_dir;
    QString m_file;
};

void TestWfPref::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Read once, when the store is first used.
    const QString product = m_dir.filePath(QStringLiteral("product.ini"));
    QFile f(product);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Product]\nproduct_name=Testo\nproduct_codename=testo_download\ncompany_title=Test Works\n"
            "default_profile=mp4\nregistry_key=TestoKey\n");
    f.close();
    // initTestCase runs before the first init(), so the variable is set before init() first calls
    // WfPref::instance().
    qputenv("WF_PRODUCT_CONFIG", product.toLocal8Bit());
}

void TestWfPref::init()
{
    // For example, the test function delayedWrite stores into
    // <tmp>/store/delayedWrite/preferences.ini.
    m_file = m_dir.filePath(QStringLiteral("store/%1/preferences.ini").arg(QTest::currentTestFunction()));
    WfPref::instance()->setFileName(m_file);
}

void TestWfPref::productConfiguration()
{
    WfPref* pref = WfPref::instance();
    QCOMPARE(pref->product_name(), QStringLiteral("Testo"));
    QCOMPARE(pref->product_codename(), QStringLiteral("testo_download"));
    QCOMPARE(pref->company_title(), QStringLiteral("Test Works"));
    QCOMPARE(pref->default_profile(), QStringLiteral("mp4"));
    QCOMPARE(pref->registry_key(), QStringLiteral("TestoKey"));
    // The override takes effect at once; the next line restores the file's codename so later reads
    // see the original.
    pref->setProductValue(QStringLiteral("product_codename"), QStringLiteral("testo_nico"));
    QCOMPARE(pref->product_codename(), QStringLiteral("testo_nico"));
    pref->setProductValue(QStringLiteral("product_codename"), QStringLiteral("testo_download"));
}

void TestWfPref::standardFolders()
{
    const QString data = QDir(qEnvironmentVariable("XDG_DATA_HOME")).absolutePath();
    const QString cache = QDir(qEnvironmentVariable("XDG_CACHE_HOME")).absolutePath();
    QVERIFY2(!data.isEmpty() && !cache.isEmpty(), "run through the isolating wrapper");
    // The data path is built from XDG_DATA_HOME, then company_title, then product_name, all taken
    // from the product file written in initTestCase.
    QCOMPARE(Wf::appDataPath(), data + QStringLiteral("/Test Works/Testo"));
    QVERIFY(Wf::tempPath().startsWith(cache + QStringLiteral("/Test Works/Testo/")));
    QVERIFY(Wf::outputPath().startsWith(QDir::homePath() + QLatin1Char('/')));
    QVERIFY(Wf::outputPath().endsWith(QStringLiteral("/Testo")));
    // Asking for each folder must leave it existing as a directory.
    for (const QString& path : {Wf::appDataPath(), Wf::tempPath(), Wf::outputPath(), Wf::videoPath()})
        QVERIFY2(QFileInfo(path).isDir(), qPrintable(path));
    // Asking for the standard folders must not move the store away from the per-test file set in
    // init().
    QCOMPARE(QFileInfo(WfPref::instance()->fileName()).absolutePath(), QFileInfo(m_file).absolutePath());
}

void TestWfPref::storeMovesOnceToConfigFolder()
{
    const QString config = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).absolutePath();
    // The config path follows the same pattern under XDG_CONFIG_HOME.
    QCOMPARE(Wf::appConfigPath(), config + QStringLiteral("/Test Works/Testo"));
    const QString oldFile = Wf::appDataPath() + QStringLiteral("/preferences.ini");
    const QString newFile = Wf::appConfigPath() + QStringLiteral("/preferences.ini");
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    // No store may exist in the config folder yet, otherwise the move would be skipped.
    QFile::remove(newFile);
    // Entries are stored as key=type:value, so int:7 reads back as the int 7.
    write(oldFile, "[Preferences]\nPref_Task_MaxDownloadNum=int:7\n");

    // The default store: the old one is moved to the configuration folder.
    WfPref* pref = WfPref::instance();
    // An empty file name selects the default store, which triggers the move from the data folder.
    pref->setFileName(QString());
    QCOMPARE(pref->fileName(), newFile);
    QCOMPARE(pref->value(QStringLiteral("Pref_Task_MaxDownloadNum")), QVariant(7));
    QVERIFY(QFileInfo::exists(newFile));
    QVERIFY(!QFileInfo::exists(oldFile));

    // Once moved, a file in the old place (from an earlier version run in
    // between) is left alone: the new store wins.
    write(oldFile, "[Preferences]\nPref_Task_MaxDownloadNum=int:9\n");
    pref->setFileName(QString());
    QCOMPARE(pref->value(QStringLiteral("Pref_Task_MaxDownloadNum")), QVariant(7));
    QVERIFY(QFileInfo::exists(oldFile));
    // Switches back to the per-test file so the default store is not touched again.
    pref->setFileName(m_file);
}

void TestWfPref::roundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    // The rows cover each supported value type and some awkward content. They include markup and
    // control characters, an empty list next to a list holding one empty string, a string that
    // looks like a number, raw bytes containing a NUL, and a key with separators in it.
    QTest::newRow("bool true") << "Pref_General_AutoHide" << QVariant(true);
    QTest::newRow("bool false") << "b" << QVariant(false);
    QTest::newRow("int") << "Pref_Task_MaxDownloadNum" << QVariant(-42);
    QTest::newRow("string with markup") << "s" << QVariant(QStringLiteral("a=b; [x] \\n\\\\ \n\r\t\x01 ü 中 "));
    QTest::newRow("empty string") << "e" << QVariant(QString(""));
    QTest::newRow("number-like string") << "n" << QVariant(QStringLiteral("12"));
    QTest::newRow("point") << "pos" << QVariant(QPoint(-3, 7));
    QTest::newRow("string list") << "l" << QVariant(QStringList{"a,b", "", "c\\", "d\n"});
    QTest::newRow("one empty string") << "l1" << QVariant(QStringList{""});
    QTest::newRow("empty list") << "l0" << QVariant(QStringList());
    QTest::newRow("bytes") << "raw" << QVariant(QByteArray("\0\xff=\n", 4));
    QTest::newRow("rect") << "r" << QVariant(QRect(1, -2, 300, 400));
    QTest::newRow("size") << "sz" << QVariant(QSize(800, 600));
    QTest::newRow("double") << "d" << QVariant(0.1 + 0.2);
    QTest::newRow("long") << "ll" << QVariant(qlonglong(1) << 40);
    QTest::newRow("date time") << "t" << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 9), Qt::UTC));
    QTest::newRow("other type") << "c" << QVariant(QColor(10, 20, 30));
    QTest::newRow("odd key") << "odd key=[x];#é/%" << QVariant(5);
}

void TestWfPref::roundTrip()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    WfPref* pref = WfPref::instance();
    // The neighbour is set without the third argument, yet it must survive the reload alongside
    // the tested key.
    pref->setValue(QStringLiteral("neighbour"), 1);
    pref->setValue(key, value, true);
    pref->reload(); // read back from the file
    const QVariant back = pref->value(key);
    // The type is compared on its own, so a value that returns with a different type fails even if
    // the two would compare equal.
    QCOMPARE(back.userType(), value.userType());
    QCOMPARE(back, value);
    QCOMPARE(pref->value(QStringLiteral("neighbour")), QVariant(1));
}

void TestWfPref::absentKeyAndRemoval()
{
    WfPref* pref = WfPref::instance();
    // A missing key gives a null QVariant, and the default argument is returned in its place.
    QVERIFY(pref->value(QStringLiteral("missing")).isNull());
    QCOMPARE(pref->value(QStringLiteral("missing"), 7), QVariant(7));
    pref->setValue(QStringLiteral("k"), QStringLiteral("v"), true);
    // Setting a null QVariant removes the key, both in memory and in the file that reload() reads.
    pref->setValue(QStringLiteral("k"), QVariant(), true);
    pref->reload();
    QVERIFY(!pref->contains(QStringLiteral("k")));
    QVERIFY(pref->value(QStringLiteral("k")).isNull());
}

void TestWfPref::flushReplacesFileWholeAndOwnerOnly()
{
    WfPref* pref = WfPref::instance();
    pref->setValue(QStringLiteral("selectedSavePath"), QStringLiteral("/old/place"), true);
    QFile old(m_file);
    QVERIFY(old.open(QIODevice::ReadOnly));
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(m_file).constData(), &before), 0);
    // The store file must be readable and writable by its owner only (0600).
    QCOMPARE(before.st_mode & 0777, mode_t(0600));

    pref->setValue(QStringLiteral("selectedSavePath"), QStringLiteral("/new/place"), true);
    // A reader that had the file open still reads the whole old version: the
    // new one replaced it by rename, it was never rewritten in place.
    const QString oldText = QString::fromUtf8(old.readAll());
    QVERIFY2(oldText.contains(QStringLiteral("string:/old/place\n")), qPrintable(oldText));
    const QString newText = readAll(m_file);
    QVERIFY2(newText.contains(QStringLiteral("selectedSavePath=string:/new/place\n")), qPrintable(newText));
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(m_file).constData(), &after), 0);
    // A different inode shows that the path now names a new file.
    QVERIFY(after.st_ino != before.st_ino);
    QCOMPARE(after.st_mode & 0777, mode_t(0600));
    QCOMPARE(QDir(QFileInfo(m_file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(m_file).fileName()}); // no temporary file left
}

void TestWfPref::delayedWrite()
{
    WfPref* pref = WfPref::instance();
    // With a short delay the value must not be written at once, but it must appear while QTRY
    // polls for up to 5000 ms.
    pref->setWriteDelay(20);
    pref->setValue(QStringLiteral("later"), 3);
    QVERIFY(!readAll(m_file).contains(QStringLiteral("later=")));
    QTRY_VERIFY_WITH_TIMEOUT(readAll(m_file).contains(QStringLiteral("later=int:3")), 5000);
    // With a long delay pending, sync() must write at once and return true.
    pref->setWriteDelay(60000);
    pref->setValue(QStringLiteral("later"), 4);
    QVERIFY(pref->sync());
    QVERIFY(readAll(m_file).contains(QStringLiteral("later=int:4")));
}

void TestWfPref::unreadableEntriesAreKept()
{
    QVERIFY(QDir().mkpath(QFileInfo(m_file).absolutePath()));
    QFile f(m_file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file mixes a valid entry, a bad int, a value without a type, a line without '=', a
    // string list whose count (3) does not match its two items, and a key in a group other than
    // [Preferences].
    f.write("[Preferences]\ngood=int:4\nbad=int:four\nnotype=plain\nno separator line\n"
            "list=stringlist:3:a,b\n[Other]\nforeign=int:1\n");
    f.close();
    WfPref* pref = WfPref::instance();
    pref->reload();
    QCOMPARE(pref->value(QStringLiteral("good")), QVariant(4));
    QVERIFY(pref->value(QStringLiteral("bad")).isNull());
    // Neither the non-int value nor the list with the wrong count becomes a value.
    QVERIFY(pref->value(QStringLiteral("list")).isNull()); // count does not match
    QVERIFY(pref->value(QStringLiteral("foreign")).isNull());
    // Writing an unrelated key must keep the unreadable lines exactly as they were.
    pref->setValue(QStringLiteral("other"), 1, true);
    const QString text = readAll(m_file);
    QVERIFY2(text.contains(QStringLiteral("bad=int:four\n")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("notype=plain\n")));
    QVERIFY(text.contains(QStringLiteral("other=int:1\n")));
    // Setting the key replaces the unreadable entry.
    pref->setValue(QStringLiteral("bad"), 5, true);
    QVERIFY(readAll(m_file).contains(QStringLiteral("bad=int:5\n")));
    QVERIFY(!readAll(m_file).contains(QStringLiteral("int:four")));
}

void TestWfPref::unwritableStoreReportsFailure()
{
    // A folder where the file should be: no write can succeed.
    QVERIFY(QDir().mkpath(m_file));
    WfPref* pref = WfPref::instance();
    pref->setValue(QStringLiteral("x"), 1);
    QVERIFY(!pref->sync());
    QCOMPARE(pref->value(QStringLiteral("x")), QVariant(1)); // kept in memory
    QVERIFY(QDir(m_file).removeRecursively());
    // After the directory is removed, the same pending value is written without being set again.
    QVERIFY(pref->sync()); // still pending, written now
    QVERIFY(readAll(m_file).contains(QStringLiteral("x=int:1")));
}

QTEST_GUILESS_MAIN(TestWfPref)
#include "tst_wfpref.moc"
