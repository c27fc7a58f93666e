/*
 * Checks the output-preset list built from a preset folder: the order and names read from the
 * shipped folder, filling a combo box with or without the trailing no-conversion entry, and
 * carrying the chosen default between the combo, the model and the stored preferences. The
 * preference singletons live for the whole process, so initTestCase saves the product codename
 * once, and init restores it and clears the stored profile id before every test. This keeps an
 * edition or default set by one test from reaching the next. The edition tests derive a preset
 * filter from the codename and check that a model built under it lists only the filtered presets.
 */
#include "mediafixture.h"
#include "xpref_task.h"
#include "xprofilemodel.h"

#include <wfpref.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Collects the UserRole data of each combo item in order, which is the preset id the item was
// filled with; an empty combo gives an empty list.
QStringList itemIds(const QComboBox& combo)
{
    QStringList ids;
    for (int i = 0; i < combo.count(); ++i)
        ids << combo.itemData(i, Qt::UserRole).toString();
    return ids;
}

} // namespace

// The program's list of output presets over the shipped presets and small
// preset folders made for the test.
class TestProfileModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void listsShippedPresetsInOrder();
    void fillComboSelectsDefault_data();
    void fillComboSelectsDefault();
    void emptyFolderOffersOnlyNoConversion();
    void noConvertEntry();
    void defaultFollowsComboAndPreferences();
    void defaultFromPreferences();
    void editionFilter_data();
    void editionFilter();
    void editionLimitsList();

private:
    // Codename read once before any test and written back by init, so editionLimitsList switching
    // editions does not change the models built by later tests.
    QString m_codename;
};

void TestProfileModel::initTestCase()
{
    // Registers the enum so QSignalSpy can hold dataChanged arguments and
    // defaultFollowsComboAndPreferences can read them back with value<>().
    qRegisterMetaType<XPref_Task::DATA_CHANGED>("XPref_Task::DATA_CHANGED");
    m_codename = WfPref::instance()->product_codename();
    // Every model built from profilesDir depends on this folder; a failure in initTestCase stops
    // the run before any test uses it.
    QVERIFY(QDir(MediaFixture::profilesDir()).exists());
}

void TestProfileModel::init()
{
    WfPref::instance()->setProductValue(QStringLiteral("product_codename"), m_codename);
    // Clears the stored id because a model reads it as its default when built, as
    // defaultFromPreferences shows, and an id stored by an earlier test would change later
    // expectations.
    XPref_Task::instance()->setProfileId(QString());
}

void TestProfileModel::listsShippedPresetsInOrder()
{
    XProfileModel model(MediaFixture::profilesDir());
    // Fourteen presets in shipped order, then the empty id standing for no conversion as the last
    // entry.
    const QStringList expected{"ipod", "mp4", "mov", "psp", "3gp", "avi", "wmv", "flv", "dvd", "dv",
                               "mp3", "wav", "jpg", "png", ""};
    QCOMPARE(model.ids(), expected);
    QCOMPARE(model.names().size(), expected.size());
    QCOMPARE(model.shortNames().size(), expected.size());
    QCOMPARE(model.names().first(), QStringLiteral("iPod Video (H.264, 320x240)"));
    QCOMPARE(model.names().last(), QStringLiteral("Same Format as Source (Do not convert)"));
    QCOMPARE(model.shortNameOf("mp3"), QStringLiteral("MP3"));
    QCOMPARE(model.shortNameOf("dvd"), QStringLiteral("DVD"));
    // An empty id names the no-conversion entry, while an unknown id gives an empty string rather
    // than any fallback name.
    QCOMPARE(model.shortNameOf(QString()), QStringLiteral("Same Format as Source (Do not convert)"));
    QCOMPARE(model.shortNameOf("nothing"), QString());
    // With no stored id the default is the first preset in the list.
    QCOMPARE(model.defaultProfileId(), QStringLiteral("ipod"));
}

void TestProfileModel::fillComboSelectsDefault_data()
{
    QTest::addColumn<QString>("defaultId");
    QTest::addColumn<bool>("withNoConvert");
    QTest::addColumn<int>("expectedIndex");
    QTest::newRow("ipod") << "ipod" << true << 0;
    QTest::newRow("mp3") << "mp3" << false << 10;
    // An unknown default falls back to index 0, so isChangedInCombo reports a change here.
    QTest::newRow("unknown") << "nothing" << true << 0;
    // The empty default selects the no-conversion entry at index 14 when it is offered; in the
    // next row it is absent and index 0 is chosen instead.
    QTest::newRow("no conversion offered") << "" << true << 14;
    QTest::newRow("no conversion not offered") << "" << false << 0;
}

void TestProfileModel::fillComboSelectsDefault()
{
    QFETCH(QString, defaultId);
    QFETCH(bool, withNoConvert);
    QFETCH(int, expectedIndex);
    XProfileModel model(MediaFixture::profilesDir());
    model.setDefaultProfileId(defaultId);
    QComboBox combo;
    model.fillCombo(&combo, withNoConvert);
    // The no-conversion entry adds one item; without it the combo holds the 14 presets, the same
    // as ids().mid(0, 14).
    QCOMPARE(combo.count(), withNoConvert ? 15 : 14);
    QCOMPARE(itemIds(combo), withNoConvert ? model.ids() : model.ids().mid(0, 14));
    QCOMPARE(combo.itemText(1), model.names().at(1));
    QCOMPARE(combo.currentIndex(), expectedIndex);
    QCOMPARE(XProfileModel::currentId(&combo), model.ids().at(expectedIndex));
    // True exactly when the selection differs from the default: in the unknown row the default is
    // "nothing" and the selection is "ipod", so it is true.
    QCOMPARE(model.isChangedInCombo(&combo), model.ids().at(expectedIndex) != defaultId);
}

void TestProfileModel::emptyFolderOffersOnlyNoConversion()
{
    QTemporaryDir empty;
    XProfileModel model(empty.path());
    // Even with no preset files the list still holds the empty no-conversion id.
    QCOMPARE(model.ids(), QStringList{QString()});
    QComboBox with;
    model.fillCombo(&with, true);
    QCOMPARE(with.count(), 1);
    QCOMPARE(with.itemText(0), QStringLiteral("Same Format as Source (Do not convert)"));
    QCOMPARE(XProfileModel::currentId(&with), QString());
    QComboBox without;
    model.fillCombo(&without, false);
    // Without the entry the combo is empty, and currentId then gives an empty string, the same id
    // as no conversion.
    QCOMPARE(without.count(), 0);
    QCOMPARE(XProfileModel::currentId(&without), QString());
}

void TestProfileModel::noConvertEntry()
{
    XProfileModel model(MediaFixture::profilesDir());
    QComboBox combo;
    model.fillCombo(&combo, false);
    const QStringList presets = itemIds(combo);

    // setNoConvertEntry appends only when the entry is missing and removes only when present, so
    // false here and the second true below leave the list as it was.
    model.setNoConvertEntry(&combo, false);
    QCOMPARE(itemIds(combo), presets);
    model.setNoConvertEntry(&combo, true);
    QCOMPARE(itemIds(combo), presets + QStringList{QString()});
    model.setNoConvertEntry(&combo, true);
    QCOMPARE(itemIds(combo), presets + QStringList{QString()});
    QCOMPARE(combo.itemText(combo.count() - 1), QStringLiteral("Same Format as Source (Do not convert)"));
    model.setNoConvertEntry(&combo, false);
    QCOMPARE(itemIds(combo), presets);
}

void TestProfileModel::defaultFollowsComboAndPreferences()
{
    XProfileModel model(MediaFixture::profilesDir());
    QSignalSpy spy(XPref_Task::instance(), &XPref_Task::dataChanged);
    QComboBox combo;
    model.fillCombo(&combo, true);
    combo.setCurrentIndex(model.ids().indexOf("wav"));
    // The default is still "ipod", so selecting "wav" counts as a change until it is stored.
    QVERIFY(model.isChangedInCombo(&combo));

    // Updates the model, the task preferences and the stored Pref_Task_ProfileId key together,
    // with a single PROFILE_ID_CHANGED signal.
    model.setDefaultFromCombo(&combo);
    QCOMPARE(model.defaultProfileId(), QStringLiteral("wav"));
    QVERIFY(!model.isChangedInCombo(&combo));
    QCOMPARE(XPref_Task::instance()->profileId(), QStringLiteral("wav"));
    QCOMPARE(WfPref::instance()->value(QStringLiteral("Pref_Task_ProfileId")).toString(), QStringLiteral("wav"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<XPref_Task::DATA_CHANGED>(), XPref_Task::PROFILE_ID_CHANGED);

    // Storing the same id again emits nothing, so the count stays at 1.
    model.setDefaultFromCombo(&combo);
    QCOMPARE(spy.count(), 1);

    // "No conversion" is a default like any other.
    combo.setCurrentIndex(combo.count() - 1);
    model.setDefaultFromCombo(&combo);
    QCOMPARE(model.defaultProfileId(), QString());
    QCOMPARE(XPref_Task::instance()->profileId(), QString());
    QCOMPARE(spy.count(), 2);
}

void TestProfileModel::defaultFromPreferences()
{
    // Stored before the model is built, so the constructor takes it as the default and fillCombo
    // selects it.
    XPref_Task::instance()->setProfileId(QStringLiteral("flv"));
    XProfileModel model(MediaFixture::profilesDir());
    QCOMPARE(model.defaultProfileId(), QStringLiteral("flv"));
    QComboBox combo;
    model.fillCombo(&combo, true);
    QCOMPARE(XProfileModel::currentId(&combo), QStringLiteral("flv"));
}

void TestProfileModel::editionFilter_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("filter");
    // A codename with no recognised word gets an empty filter, meaning every preset is listed.
    QTest::newRow("default edition") << "tavrio_online_youtube" << "";
    QTest::newRow("download") << "tavrio_download" << "";
    // A codename containing download gets no filter even when an audio word follows it.
    QTest::newRow("download wins") << "tavrio_download_audio" << "";
    QTest::newRow("audio") << "tavrio_audio" << "mp3|wav";
    QTest::newRow("ipod") << "tavrio_ipod_online" << "ipod|mp4|mov|mp3";
    QTest::newRow("psp") << "tavrio_psp" << "psp|mp4|mp3";
    QTest::newRow("mobile") << "tavrio_mobile" << "3gp|mp4|mp3";
    // Matching is case-sensitive, so an upper-case suffix gives no filter.
    QTest::newRow("case matters") << "tavrio_AUDIO" << "";
}

void TestProfileModel::editionFilter()
{
    QFETCH(QString, code);
    QFETCH(QString, filter);
    // The filter is a pipe-separated list of preset ids, computed from the codename alone without
    // building a model.
    QCOMPARE(XProfileModel::editionFilter(code), filter);
}

void TestProfileModel::editionLimitsList()
{
    WfPref::instance()->setProductValue(QStringLiteral("product_codename"), QStringLiteral("tavrio_psp"));
    XProfileModel psp(MediaFixture::profilesDir());
    // The model keeps shipped order (mp4, psp, mp3), not the filter's order, and still appends the
    // no-conversion entry.
    QCOMPARE(psp.ids(), (QStringList{"mp4", "psp", "mp3", ""}));
    // Presets left out by the filter are unknown to shortNameOf.
    QCOMPARE(psp.shortNameOf("ipod"), QString());

    WfPref::instance()->setProductValue(QStringLiteral("product_codename"), QStringLiteral("tavrio_download"));
    XProfileModel all(MediaFixture::profilesDir());
    // The download edition lists all 14 presets plus the no-conversion entry.
    QCOMPARE(all.ids().size(), 15);
}

QTEST_MAIN(TestProfileModel)
#include "tst_profilemodel.moc"
