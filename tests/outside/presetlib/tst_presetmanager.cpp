// PresetManager: which files of a folder are listed, in which order, and the
// identifier filter.
#include "presetmanager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Converts a QString to the std::wstring that every PresetManager call takes.
std::wstring w(const QString &s)
{
    return s.toStdWString();
}

// Writes a minimal preset: type, order, an sname of "S" plus the file's base name, an optional
// display name and one item. It returns false if the file cannot be opened or not every byte is
// written. For example, "mp3.preset" gets sname "Smp3", which listsPresetsInOrder checks.
bool writePreset(const QString &folder, const QString &file, int type, int order, const QString &name = QString())
{
    QFile f(QDir(folder).filePath(file));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // baseName stops at the first dot, so "Backup.preset~" gives "SBackup" and ".hidden.preset"
    // gives just "S".
    QByteArray text = "[preset]\ntype = " + QByteArray::number(type) + "\norder = " + QByteArray::number(order)
            + "\nsname = S" + QFileInfo(file).baseName().toUtf8() + "\n";
    if (!name.isEmpty())
        text += "name = " + name.toUtf8() + "\n";
    text += "[items]\nacodec = mp3\n";
    return f.write(text) == text.size();
}

// Keeps the IDs in the order GetProfileInfos returns them, so a comparison checks order as well as
// membership.
QStringList listedIds()
{
    QStringList ids;
    for (const PresetProfileInfo &info : PresetManager::GetInstance().GetProfileInfos())
        ids << QString::fromStdWString(info.GetID());
    return ids;
}

} // namespace

// All slots share one folder and the single manager instance, so loaded lists and the ID filter
// carry from slot to slot unless reset.
class TestPresetManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void listsPresetsInOrder();
    void filter_data();
    void filter();
    void unreadableFolder();

private:
    QTemporaryDir m_dir;
};

// Six valid presets, then decoys that no listing or filter may ever return.
void TestPresetManager::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString d = m_dir.path();
    // mp3 and wav share type 2 and order 20 with aac, so only their identifiers can decide their
    // places.
    QVERIFY(writePreset(d, "mp3.preset", 2, 20, QString::fromUtf8("MP3 Audio (\xC3\xA9t\xC3\xA9)")));
    QVERIFY(writePreset(d, "wav.preset", 2, 20, "WAV Audio (PCM)"));
    QVERIFY(writePreset(d, "ipod.preset", 1, 10, "iPod Video (H.264, 320x240)"));
    QVERIFY(writePreset(d, "aac.preset", 2, 20)); // no name: listed under its identifier
    QVERIFY(writePreset(d, "late.preset", 3, 99, "Pictures (JPEG)"));
    QVERIFY(writePreset(d, "first.preset", 1, -5, "First (negative order)"));
    // Not presets: wrong suffix, no valid type, hidden, in a sub-folder.
    QVERIFY(writePreset(d, "notes.txt", 1, 0, "Text"));
    QVERIFY(writePreset(d, "broken.preset", 7, 0, "Type seven"));
    QVERIFY(writePreset(d, ".hidden.preset", 1, 0, "Hidden"));
    QVERIFY(writePreset(d, "Backup.preset~", 1, 0, "Backup"));
    QVERIFY(QDir(d).mkpath("nested"));
    QVERIFY(writePreset(d + "/nested", "deep.preset", 1, 0, "Deep"));
    // A folder whose name ends in .preset must not be taken for a preset file.
    QVERIFY(QDir(d).mkpath("dir.preset"));
}

// Runs after each slot and clears any filter a filter row left behind, so later slots see the full
// list.
void TestPresetManager::cleanup()
{
    PresetManager::GetInstance().SetIDFilter(std::wstring());
}

void TestPresetManager::listsPresetsInOrder()
{
    PresetManager &manager = PresetManager::GetInstance();
    QCOMPARE(&manager, &PresetManager::GetInstance());
    // Expected: first (order -5), ipod (10), then aac, mp3 and wav, which share 20, by identifier,
    // then late (99).
    QVERIFY(manager.Load(w(m_dir.path())));
    // By the order key, then by identifier.
    QCOMPARE(listedIds(), QStringList({"first", "ipod", "aac", "mp3", "wav", "late"}));

    const PresetProfileInfo *mp3 = manager.FindProfileInfo(L"mp3");
    QVERIFY(mp3);
    QCOMPARE(QString::fromStdWString(mp3->GetName()), QString::fromUtf8("MP3 Audio (\xC3\xA9t\xC3\xA9)"));
    QCOMPARE(QString::fromStdWString(mp3->GetSName()), QStringLiteral("Smp3"));
    QCOMPARE(mp3->GetType(), 2);
    // aac was written without a name, so its name falls back to the identifier.
    QCOMPARE(QString::fromStdWString(manager.FindProfileInfo(L"aac")->GetName()), QStringLiteral("aac"));
    QCOMPARE(manager.GetProfileInfo(0)->GetOrder(), -5);
    // An index equal to the count is one past the end and must give null, not an out-of-range
    // read.
    QVERIFY(!manager.GetProfileInfo(manager.GetCount()));
    // type 7 kept broken.preset out of the list, so it cannot be found either.
    QVERIFY(!manager.FindProfileInfo(L"broken"));

    // A second load replaces the list.
    QVERIFY(manager.Load(w(m_dir.path())));
    // Still 6, not 12.
    QCOMPARE(manager.GetCount(), size_t(6));
}

// Pieces are split at "|", trimmed and empty ones dropped. The result keeps the manager's order,
// not the filter's: " wav | |ipod|" lists ipod before wav.
void TestPresetManager::filter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("audio edition") << "mp3|wav|mp2" << QStringList({"mp3", "wav"});
    QTest::newRow("blanks and empty pieces") << " wav | |ipod|" << QStringList({"ipod", "wav"});
    QTest::newRow("case-sensitive") << "MP3|Wav" << QStringList();
    QTest::newRow("no listed preset") << "mp2" << QStringList();
    QTest::newRow("filter cannot list a non-preset") << "broken|notes|deep|ipod" << QStringList({"ipod"});
    QTest::newRow("only separators = all") << " | " << QStringList({"first", "ipod", "aac", "mp3", "wav", "late"});
    QTest::newRow("empty = all") << "" << QStringList({"first", "ipod", "aac", "mp3", "wav", "late"});
}

void TestPresetManager::filter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, ids);
    PresetManager &manager = PresetManager::GetInstance();
    // The filter is set before Load, so it applies while loading. GetIDFilter is expected to
    // return the text untrimmed.
    manager.SetIDFilter(w(filter));
    QCOMPARE(QString::fromStdWString(manager.GetIDFilter()), filter);
    QVERIFY(manager.Load(w(m_dir.path())));
    QCOMPARE(listedIds(), ids);
}

// A failed Load must empty the list rather than keep the previous one: first 6 presets, then 0.
void TestPresetManager::unreadableFolder()
{
    PresetManager &manager = PresetManager::GetInstance();
    QVERIFY(manager.Load(w(m_dir.path())));
    QVERIFY(manager.GetCount() > 0);
    QVERIFY(!manager.Load(w(m_dir.filePath("missing"))));
    QCOMPARE(manager.GetCount(), size_t(0));
    QVERIFY(!manager.Load(w(m_dir.filePath("ipod.preset")))); // a file, not a folder
    QCOMPARE(manager.GetCount(), size_t(0));
}

QTEST_GUILESS_MAIN(TestPresetManager)
#include "tst_presetmanager.moc"
