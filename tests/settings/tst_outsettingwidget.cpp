/*
 * Drives the output settings bar the way a user would: typing into its path field, clicking Browse
 * and Open, and choosing from its preset combo. It then checks what reaches the task preferences
 * and the settings store. init clears every stored key and reloads the task defaults before each
 * case, so each case starts from the same state. In default mode, choices are written to the
 * preferences. In task mode, they are only signalled, and preference changes no longer reach the
 * bar. The preset checks are skipped in the download-only edition, where the combo is hidden.
 */
#include "sitecatalogue.h"
#include "xoutsettingwidget.h"
#include "xpref_task.h"
#include "xprofilemodel.h"

#include <wfmessageboxanswerer.h>
#include <wfpref.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Records the addresses handed to the desktop services.
class FolderOpener : public QObject
{
    Q_OBJECT
public:
    // Every address passed to open, in order.
    QList<QUrl> urls;
public slots:
    // Registered as the handler for file addresses, so opening a folder calls this slot instead of
    // a file manager.
    void open(const QUrl& url) { urls << url; }
};

// The output settings bar through its real line edit, buttons and preset
// combo, over the real task preferences. Also run in the download-only
// edition (see the CMake file).
class TestOutSettingWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void startsWithDefaults();
    void invalidFolderRefusedOnce();
    void validFolder_data();
    void validFolder();
    void presetChoice_data();
    void presetChoice();
    void followsPreferencesInDefaultModeOnly();
    void editableAndNoConvertEntry();
    void openFolder();

private:
    static QLineEdit* pathEdit(XOutSettingWidget& bar)
    {
        return bar.findChild<QLineEdit*>(QStringLiteral("savPathLineEdit"));
    }
    static QComboBox* combo(XOutSettingWidget& bar)
    {
        return bar.findChild<QComboBox*>(QStringLiteral("formatComboBox"));
    }
    // Clears the whole field, then sends real key events for each character and a Return, so the
    // bar reacts as it would to typing.
    static void typeAndEnter(XOutSettingWidget& bar, const QString& text)
    {
        QLineEdit* edit = pathEdit(bar);
        edit->selectAll();
        edit->del();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static WfPref* store() { return WfPref::instance(); }
    // Clicks Browse and enters `folder` in the folder dialog, which is
    // accepted as soon as it shows (and given up after 20 s).
    static void chooseInFolderDialog(XOutSettingWidget& bar, const QString& folder)
    {
        // click() below blocks while the modal dialog runs its own loop, so the dialog is found by
        // polling. The poll runs every 20 ms for up to 1000 ticks, about 20 s. If no dialog
        // becomes visible, seen stays false and the check fails.
        bool seen = false;
        int left = 1000;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (--left < 0)
                poll.stop();
            if (!chooser || !chooser->isVisible())
                return;
            poll.stop();
            seen = true;
            chooser->setDirectory(folder);
            static_cast<QDialog*>(chooser)->accept();
        });
        poll.start();
        bar.findChild<QPushButton*>(QStringLiteral("browsePushButton"))->click();
        QVERIFY(seen);
    }

    QTemporaryDir m_dir;
    FolderOpener m_opener;
};

void TestOutSettingWidget::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Lets QSignalSpy keep the DATA_CHANGED argument of dataChanged.
    qRegisterMetaType<XPref_Task::DATA_CHANGED>();
    // Removed again in cleanupTestCase.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opener, "open");
}

void TestOutSettingWidget::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestOutSettingWidget::init()
{
    // The default preset is reset from the stored default before every key is removed.
    // resetDefaults and load then rebuild the task preferences from the cleared store.
    XProfileModel::instance()->setDefaultProfileId(store()->default_profile());
    for (const QString& key : store()->keys())
        store()->remove(key);
    XPref_Task::instance()->resetDefaults();
    XPref_Task::instance()->load();
    m_opener.urls.clear();
}

void TestOutSettingWidget::startsWithDefaults()
{
    const QString folder = m_dir.filePath("defaults");
    XPref_Task::instance()->setSavePath(folder);
    XOutSettingWidget bar;
    QVERIFY(!bar.taskMode());
    QCOMPARE(bar.savePath(), QDir::toNativeSeparators(folder));
    QCOMPARE(bar.pathText(), QDir::toNativeSeparators(folder));
    // Cursor at 0, so the start of a long path is the part shown.
    QCOMPARE(pathEdit(bar)->cursorPosition(), 0);

    const bool download = isDownloadEdition();
    for (const char* name : {"wrapRightFrame", "formatLabel", "formatComboBox"})
        QCOMPARE(bar.findChild<QWidget*>(QLatin1String(name))->isHidden(), download);
    if (!download) {
        // The presets without the no-conversion entry, the default chosen.
        const QStringList ids = XProfileModel::instance()->ids();
        // The no-conversion entry, whose data is an empty id, is left out. For example, 5 preset
        // ids give 4 entries.
        QCOMPARE(combo(bar)->count(), ids.size() - 1);
        QCOMPARE(combo(bar)->findData(QString()), -1);
        QCOMPARE(bar.profileId(), XProfileModel::instance()->defaultProfileId());
        QCOMPARE(bar.profileName(), combo(bar)->currentText());
    }
}

void TestOutSettingWidget::invalidFolderRefusedOnce()
{
    WfMessageBoxAnswerer answerer;
    XOutSettingWidget bar;
    bar.show();
    const QString before = bar.savePath();
    QSignalSpy changed(&bar, &XOutSettingWidget::savePathChanged);

    // Enter, then the focus leaving the field: two refusals, one message.
    typeAndEnter(bar, "relative/folder");
    // Calling the slot directly stands in for the focus leaving the field, giving a second refusal
    // of the same text.
    QMetaObject::invokeMethod(&bar, "savePathTextFinished");
    // The message and the field's reset are waited for, since they may arrive through queued
    // events.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.records().size(), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(pathEdit(bar)->text(), before, 5000);
    QCOMPARE(answerer.records().size(), 1);

    const auto record = answerer.records().first();
    QCOMPARE(record.kind, QStringLiteral("question"));
    QCOMPARE(record.text, QStringLiteral("Invalid folder. Please select another.      "));
    QCOMPARE(record.title, store()->product_name());
    QCOMPARE(record.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(bar.savePath(), before);
    // The preference keeps forward slashes, while the bar shows native separators.
    QCOMPARE(XPref_Task::instance()->savePath(), QDir::fromNativeSeparators(before));
    QCOMPARE(changed.count(), 0);

    // Once answered, the next refusal is told again.
    typeAndEnter(bar, "/bad:name");
    QTRY_COMPARE_WITH_TIMEOUT(answerer.records().size(), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(pathEdit(bar)->text(), before, 5000);
    QCOMPARE(XPref_Task::instance()->savePath(), QDir::fromNativeSeparators(before));
    QCOMPARE(changed.count(), 0);
}

void TestOutSettingWidget::validFolder_data()
{
    QTest::addColumn<bool>("taskMode");
    QTest::addColumn<bool>("browse");
    QTest::newRow("default mode, typed") << false << false;
    QTest::newRow("task mode, typed") << true << false;
    // A chosen folder is applied like a typed one: in task mode it reaches
    // the selected tasks instead of snapping back.
    QTest::newRow("default mode, browsed") << false << true;
    QTest::newRow("task mode, browsed") << true << true;
}

void TestOutSettingWidget::validFolder()
{
    QFETCH(bool, taskMode);
    QFETCH(bool, browse);
    const QString defaultFolder = XPref_Task::instance()->savePath();
    XOutSettingWidget bar;
    bar.setTaskMode(taskMode);
    QSignalSpy changed(&bar, &XOutSettingWidget::savePathChanged);
    QSignalSpy prefs(XPref_Task::instance(), &XPref_Task::dataChanged);

    const QString folder = m_dir.filePath("chosen");
    if (browse) {
        QVERIFY(QDir().mkpath(folder));
        chooseInFolderDialog(bar, folder);
    } else {
        typeAndEnter(bar, folder);
    }
    // Exactly one change signal is expected for a single edit, whether it was typed or browsed.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), folder);
    QCOMPARE(bar.savePath(), folder);
    // In task mode the new folder is only signalled. In default mode it is also written to the
    // preference and the store, with a single SAVE_PATH_CHANGED.
    if (taskMode) {
        QCOMPARE(XPref_Task::instance()->savePath(), defaultFolder);
        QCOMPARE(prefs.count(), 0);
        // Leaving task mode shows the defaults again.
        bar.setTaskMode(false);
        QCOMPARE(bar.pathText(), QDir::toNativeSeparators(defaultFolder));
    } else {
        QCOMPARE(XPref_Task::instance()->savePath(), folder);
        QCOMPARE(store()->value("Pref_Task_SavePath").toString(), folder);
        QCOMPARE(prefs.count(), 1);
        QCOMPARE(prefs.first().first().value<XPref_Task::DATA_CHANGED>(), XPref_Task::SAVE_PATH_CHANGED);
    }
}

void TestOutSettingWidget::presetChoice_data()
{
    QTest::addColumn<bool>("taskMode");
    QTest::newRow("default mode") << false;
    QTest::newRow("task mode") << true;
}

void TestOutSettingWidget::presetChoice()
{
    QFETCH(bool, taskMode);
    if (isDownloadEdition())
        QSKIP("the download-only edition has no preset chooser");
    XOutSettingWidget bar;
    bar.setTaskMode(taskMode);
    const QString before = XPref_Task::instance()->profileId();
    QSignalSpy chosen(&bar, &XOutSettingWidget::profileChanged);

    QComboBox* presets = combo(bar);
    QVERIFY(presets->count() > 1);
    presets->setFocus();
    // Down from the first entry, or Up from any other, always moves to a different entry.
    QTest::keyClick(presets, presets->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
    const QString picked = presets->currentData().toString();
    QVERIFY(picked != before);

    // In task mode the choice is only signalled and nothing is stored. In default mode it is
    // written to the profile model, the task preferences and the store, with no signal.
    if (taskMode) {
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toString(), picked);
        QCOMPARE(XPref_Task::instance()->profileId(), before);
        QVERIFY(!store()->contains("Pref_Task_ProfileId"));
    } else {
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(XProfileModel::instance()->defaultProfileId(), picked);
        QCOMPARE(XPref_Task::instance()->profileId(), picked);
        QCOMPARE(store()->value("Pref_Task_ProfileId").toString(), picked);
    }
}

void TestOutSettingWidget::followsPreferencesInDefaultModeOnly()
{
    XOutSettingWidget bar;
    XPref_Task* task = XPref_Task::instance();
    const QString first = m_dir.filePath("first");
    const QString second = m_dir.filePath("second");
    const QStringList ids = XProfileModel::instance()->ids();

    task->setSavePath(first);
    QCOMPARE(bar.pathText(), QDir::toNativeSeparators(first));
    if (!isDownloadEdition()) {
        // The case uses ids 0 to 2, so at least three presets must exist.
        task->setProfileId(ids.at(1));
        QCOMPARE(bar.profileId(), ids.at(1));
    }

    bar.setTaskMode(true);
    bar.setSavePath(m_dir.filePath("task"));
    bar.setProfileId("no such preset"); // the first one, silently
    QSignalSpy chosen(&bar, &XOutSettingWidget::profileChanged);
    task->setSavePath(second);
    task->setProfileId(ids.at(2));
    // While in task mode, the bar keeps its own folder and preset, and emits no profileChanged for
    // preference changes.
    QCOMPARE(bar.pathText(), QDir::toNativeSeparators(m_dir.filePath("task")));
    if (!isDownloadEdition())
        QCOMPARE(bar.profileId(), ids.at(0));
    QCOMPARE(chosen.count(), 0);

    // Leaving task mode picks up the latest preferences: the second folder and preset 2.
    bar.setTaskMode(false);
    QCOMPARE(bar.pathText(), QDir::toNativeSeparators(second));
    if (!isDownloadEdition())
        QCOMPARE(bar.profileId(), ids.at(2));
}

void TestOutSettingWidget::editableAndNoConvertEntry()
{
    if (isDownloadEdition())
        QSKIP("the download-only edition has no preset chooser");
    XOutSettingWidget bar;
    QComboBox* presets = combo(bar);
    const int count = presets->count();

    // Not editable: the combo, the path field and Browse are disabled, but Open stays usable, and
    // no no-conversion entry is added.
    bar.setEditable(false, true);
    QVERIFY(!presets->isEnabled());
    QVERIFY(!pathEdit(bar)->isEnabled());
    QVERIFY(!bar.findChild<QPushButton*>("browsePushButton")->isEnabled());
    QVERIFY(bar.findChild<QPushButton*>("openPushButton")->isEnabled());
    QCOMPARE(presets->count(), count);

    bar.setEditable(true, true);
    QVERIFY(presets->isEnabled() && pathEdit(bar)->isEnabled());
    // The no-conversion entry is appended once with an empty id. Repeating the call adds no second
    // one, and passing false removes it.
    QCOMPARE(presets->count(), count + 1);
    QCOMPARE(presets->itemData(count).toString(), QString());
    bar.setEditable(true, true);
    QCOMPARE(presets->count(), count + 1);
    bar.setProfileId(QString());
    QCOMPARE(bar.profileName(), XProfileModel::noConvertText());

    bar.setEditable(true, false);
    QCOMPARE(presets->count(), count);
}

void TestOutSettingWidget::openFolder()
{
    WfMessageBoxAnswerer answerer;
    XOutSettingWidget bar;
    const QString missing = m_dir.filePath("to/be/made");
    // The missing folder is created and then handed to the opener, with no message shown.
    pathEdit(bar)->setText(missing);
    QTest::mouseClick(bar.findChild<QPushButton*>("openPushButton"), Qt::LeftButton);
    QCOMPARE(m_opener.urls, QList<QUrl>{QUrl::fromLocalFile(missing)});
    QVERIFY(QFileInfo(missing).isDir());
    QVERIFY(answerer.records().isEmpty());

    // A relative path is refused with a message. The opener is not called again, and nothing is
    // created under the current directory.
    pathEdit(bar)->setText("not/absolute");
    QTest::mouseClick(bar.findChild<QPushButton*>("openPushButton"), Qt::LeftButton);
    QCOMPARE(answerer.records().size(), 1);
    QCOMPARE(answerer.records().first().text, QStringLiteral("Invalid folder. Please select another.      "));
    QCOMPARE(m_opener.urls.size(), 1);
    QVERIFY(!QFileInfo::exists(QDir::current().filePath("not")));
}

// QTEST_MAIN creates the widget-capable application that the bar and its dialogs need.
QTEST_MAIN(TestOutSettingWidget)
#include "tst_outsettingwidget.moc"
