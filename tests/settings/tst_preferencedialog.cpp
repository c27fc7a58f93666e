/*
 * Drives the preferences dialog through its real widgets, looked up by object name, and checks
 * three things after each edit: whether Apply is enabled, what the in-memory preference groups and
 * the WfPref store hold, and which dataChanged signals were emitted. Message boxes are collected
 * by a WfMessageBoxAnswerer instead of being shown. Opened folders reach FolderOpener, which
 * initTestCase registers as the handler for file URLs. init() wipes the store and reloads every
 * group before each test function and each data row, so every test starts from the defaults.
 * cleanup() puts back the product codename, which some tests change.
 */
#include "passwordcipher.h"
#include "sitecatalogue.h"
#include "uistate.h"
#include "xpreferencedialog.h"
#include "xpref_general.h"
#include "xpref_network.h"
#include "xpref_task.h"
#include "xpref_videowebsite.h"
#include "xprofilemodel.h"

#include <wf.h>
#include <wfmessageboxanswerer.h>
#include <wfpoweroptionwidget.h>
#include <wfpref.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// Records the addresses handed to the desktop services.
class FolderOpener : public QObject
{
    Q_OBJECT
public:
    // Every URL handed over, in call order. init() clears it, so each test counts only its own
    // openings.
    QList<QUrl> urls;
public slots:
    // Called by QDesktopServices for file URLs once initTestCase registers this object with the
    // slot name "open". The name has to match that string, or nothing is recorded.
    void open(const QUrl& url) { urls << url; }
};

// The preferences dialog driven through its real widgets, over the real
// preference groups and store. The same program runs once more in the
// download-only edition (see the CMake file), where edition() tells.
class TestPreferenceDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before all tests and cleanupTestCase once after them. It
    // calls init and cleanup around every test function and around every row of a data-driven one.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Each *_data function declares columns and rows, and the test of the same name without the
    // suffix runs once per row.
    void applyFollowsDifferences_data();
    void applyFollowsDifferences();
    void applyStoresEveryPage();
    void unlimitedSpeedKept();
    void restoreTaskDefaults_data();
    void restoreTaskDefaults();
    void restoreGeneralAndProxyDefaults();
    void proxyTypeChangeSavesOnce();
    void connectDirectlyKeepsTypedProxy();
    void proxyAddressAcceptsLongHostNames();
    void invalidTempFolderOnOk();
    void saveFolderIsChecked_data();
    void saveFolderIsChecked();
    void systemProxyChoice();
    void tabIndex_data();
    void tabIndex();
    void videoWebSitePreferences();
    void loginPasswordEnciphered();
    void powerOption();
    void openFolders();
    void editionDifferences();

private:
    // A missing object name stops the whole run through qFatal. A renamed widget therefore fails
    // at once instead of leading to a null dereference later in the test.
    template <class T>
    static T* child(const XPreferenceDialog& dialog, const char* name)
    {
        T* widget = dialog.findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    // Apply is enabled only while the values shown differ from what the groups hold, so most tests
    // use this helper to probe that comparison.
    static bool applyEnabled(const XPreferenceDialog& dialog)
    {
        return child<QPushButton>(dialog, "btnApply")->isEnabled();
    }
    // Shows the dialog with the tab of `widget` in front, as a user sees it.
    static void bringToFront(const XPreferenceDialog& dialog, QWidget* widget)
    {
        // The helpers take the dialog by const reference, so showing it and switching tabs needs a
        // non-const view of the same object.
        auto& shown = const_cast<XPreferenceDialog&>(dialog);
        if (!shown.isVisible())
            shown.show();
        auto* tabs = child<QTabWidget>(dialog, "tabWidget");
        // Walks from the widget up to, but not including, the dialog. indexOf is -1 for any
        // ancestor that is not a page, so only the page that holds the widget is made current. For
        // example, a check box inside a group box inside the general page brings the general page
        // forward.
        for (QWidget* w = widget; w && w != &shown; w = w->parentWidget()) {
            if (tabs->indexOf(w) >= 0)
                tabs->setCurrentWidget(w);
        }
    }
    static void click(const XPreferenceDialog& dialog, const char* button)
    {
        // QAbstractButton covers the push, check and radio buttons named by callers.
        auto* target = child<QAbstractButton>(dialog, button);
        bringToFront(dialog, target);
        // Check boxes and radio buttons take clicks on their mark and text
        // only, which begin at the left edge.
        const bool push = qobject_cast<QPushButton*>(target) != nullptr;
        // For a check box 20 pixels high, the click lands at (6, 10), on its mark; a push button
        // is clicked at its centre.
        const QPoint at = push ? target->rect().center() : QPoint(6, target->height() / 2);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    }
    // Clears the field and then types key by key, so the field's validator and edit signals run as
    // they would for a user. A plain setText would skip both.
    static void retype(const XPreferenceDialog& dialog, const char* edit, const QString& text)
    {
        auto* line = child<QLineEdit>(dialog, edit);
        bringToFront(dialog, line);
        line->selectAll();
        line->del();
        QTest::keyClicks(line, text);
    }
    static WfPref* store() { return WfPref::instance(); }
    // Shared by init(); it leaves the store empty and every group holding its default values.
    static void resetEverything();
    // True when the program was built as the download-only edition. Several expectations branch on
    // it.
    static bool downloadEdition() { return isDownloadEdition(); }

    // Scratch folders and files for the whole run; they are deleted when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    FolderOpener m_opener;
    // The product codename as it was at start-up. cleanup() writes it back after tabIndex and
    // loginPasswordEnciphered change it.
    QString m_codename;
};

void TestPreferenceDialog::initTestCase()
{
    // Every folder the tests build comes from m_dir, so nothing can run without it.
    QVERIFY(m_dir.isValid());
    m_codename = store()->product_codename();
    // From here on, opening any file URL calls m_opener.open instead of the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opener, "open");
    // QSignalSpy can only record arguments whose types are registered metatypes, so both
    // DATA_CHANGED types are registered before any spy is made.
    qRegisterMetaType<XPref_Task::DATA_CHANGED>();
    qRegisterMetaType<XPref_General::DATA_CHANGED>();
}

void TestPreferenceDialog::cleanupTestCase()
{
    // Removes the handler so that no file URL reaches m_opener once the tests are over.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestPreferenceDialog::resetEverything()
{
    // First sweep: the store is emptied before the profile model is told its default profile.
    for (const QString& key : store()->keys())
        store()->remove(key);
    // The default profile id is read from the store while it is empty, then handed to the profile
    // model.
    XProfileModel::instance()->setDefaultProfileId(store()->default_profile());
    // Second sweep: removes whatever keys exist after the profile model call, so the groups below
    // load from an empty store.
    for (const QString& key : store()->keys())
        store()->remove(key);
    // Each group is reset to its defaults and then loaded from the empty store. The video-site
    // group is only loaded; videoWebSitePreferences resets it itself.
    XPref_General::instance()->resetDefaults();
    XPref_General::instance()->load();
    XPref_Task::instance()->resetDefaults();
    XPref_Task::instance()->load();
    XPref_Network::instance()->resetDefaults();
    XPref_Network::instance()->load();
    XPref_VideoWebSite::instance()->load();
}

void TestPreferenceDialog::init()
{
    resetEverything();
    // Forget openings recorded by the previous test.
    m_opener.urls.clear();
}

void TestPreferenceDialog::cleanup()
{
    // Runs after every test, even one that failed, so a changed codename never leaks into the next
    // test.
    store()->setProductValue(QStringLiteral("product_codename"), m_codename);
}

// Each edit is made through the widgets of a freshly opened dialog; Apply
// must be enabled exactly when the shown values differ from the groups.
void TestPreferenceDialog::applyFollowsDifferences_data()
{
    // "edit" names an entry of the lambda table in applyFollowsDifferences; "enabled" is the Apply
    // state expected after that edit.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("enabled");

    // The empty name maps to a lambda that does nothing, which checks that a freshly opened dialog
    // reports no difference.
    QTest::newRow("nothing") << "" << false;
    // Rows ending in "Twice", "Back" or "Off", and the speed-value and direct-proxy rows, change a
    // widget and still expect Apply to stay off.
    QTest::newRow("check box on and off again") << "autoHideTwice" << false;
    QTest::newRow("check box") << "autoHide" << true;
    QTest::newRow("drop zone switch") << "dropZone" << true;
    QTest::newRow("temporary folder typed") << "tempPath" << true;
    QTest::newRow("temporary folder typed back") << "tempPathBack" << false;
    QTest::newRow("update period") << "period" << true;
    QTest::newRow("update period while updates are off") << "periodUpdatesOff" << false;
    QTest::newRow("updates switched on") << "updatesOn" << true;
    QTest::newRow("save folder") << "savePath" << true;
    QTest::newRow("manual start") << "manualStart" << true;
    QTest::newRow("downloads") << "maxDownloads" << true;
    QTest::newRow("downloads changed and back") << "maxDownloadsBack" << false;
    QTest::newRow("speed limit switched on") << "speedOn" << true;
    QTest::newRow("speed value while unlimited") << "speedValueOnly" << false;
    QTest::newRow("disk buffer") << "cache" << true;
    QTest::newRow("conversion priority") << "priority" << true;
    QTest::newRow("conversions") << "maxConversions" << true;
    // Depends on the edition: in the download-only edition a change of format must not enable
    // Apply.
    QTest::newRow("format") << "format" << !downloadEdition();
    QTest::newRow("custom proxy") << "customProxy" << true;
    QTest::newRow("system proxy") << "systemProxy" << true;
    // Typing a proxy address while a direct connection is chosen is expected to leave Apply off.
    QTest::newRow("proxy address while direct") << "proxyAddressDirect" << false;
}

void TestPreferenceDialog::applyFollowsDifferences()
{
    QFETCH(QString, edit);
    QFETCH(bool, enabled);

    // These two rows need automatic updates stored as off before the dialog reads the groups, so
    // the change is saved here first.
    if (edit == QLatin1String("periodUpdatesOff") || edit == QLatin1String("updatesOn")) {
        // Updates stored as off (the period is then not compared).
        XPref_General::instance()->setAutoUpdate(false);
        XPref_General::instance()->save();
    }

    // Built only after any store change above, so it shows the stored state.
    XPreferenceDialog dialog;
    // Precondition for every row: nothing differs before the edit.
    QVERIFY(!applyEnabled(dialog));

    // Every lambda captures the dialog by reference, and the table is local, so no lambda outlives
    // the dialog.
    const QHash<QString, std::function<void()>> edits = {
        {"", [] {}},
        {"autoHideTwice", [&] { click(dialog, "chkAutoHide"); click(dialog, "chkAutoHide"); }},
        {"autoHide", [&] { click(dialog, "chkAutoHide"); }},
        {"dropZone", [&] { click(dialog, "chkShowDropZone"); }},
        {"tempPath", [&] { QTest::keyClicks(child<QLineEdit>(dialog, "leTempPath"), "x"); }},
        {"tempPathBack",
         [&] {
             auto* line = child<QLineEdit>(dialog, "leTempPath");
             // end(false) moves the cursor to the end without selecting. Typing "x" and then
             // Backspace therefore leaves exactly the original text.
             line->end(false);
             QTest::keyClicks(line, "x");
             QTest::keyClick(line, Qt::Key_Backspace);
         }},
        {"period", [&] { child<QComboBox>(dialog, "cmbAutoUpdatePeriod")->setCurrentIndex(2); }},
        {"periodUpdatesOff", [&] { child<QComboBox>(dialog, "cmbAutoUpdatePeriod")->setCurrentIndex(1); }},
        // The update choice is hidden while there is no update server.
        {"updatesOn", [&] { child<QCheckBox>(dialog, "chkAutoUpdate")->setChecked(true); }},
        {"savePath", [&] { QTest::keyClicks(child<QLineEdit>(dialog, "saveAsLineEdit"), "/more"); }},
        {"manualStart", [&] { click(dialog, "rbTaskManualStart"); }},
        {"maxDownloads", [&] { child<QSpinBox>(dialog, "spMaxDownloadNum")->stepUp(); }},
        {"maxDownloadsBack",
         [&] {
             child<QSpinBox>(dialog, "spMaxDownloadNum")->stepUp();
             child<QSpinBox>(dialog, "spMaxDownloadNum")->stepDown();
         }},
        {"speedOn", [&] { click(dialog, "chkGlobalSpeed"); }},
        {"speedValueOnly", [&] { child<QSpinBox>(dialog, "spGlobalSpeed")->setValue(300); }},
        {"cache", [&] { child<QComboBox>(dialog, "cmbCacheSize")->setCurrentIndex(5); }},
        {"priority", [&] { child<QComboBox>(dialog, "cmbTaskPriorLevel")->setCurrentIndex(2); }},
        {"maxConversions", [&] { child<QSpinBox>(dialog, "spMaxConvertNum")->setValue(4); }},
        {"format",
         [&] {
             auto* combo = child<QComboBox>(dialog, "formatComboBox");
             // Toggling needs at least two entries. Choosing 1 when 0 is current, and 0 otherwise,
             // always gives a different entry.
             QVERIFY(combo->count() > 1);
             combo->setCurrentIndex(combo->currentIndex() == 0 ? 1 : 0);
         }},
        {"customProxy", [&] { click(dialog, "rbUserCustomProxy"); }},
        {"systemProxy", [&] { click(dialog, "rbSystemProxy"); }},
        {"proxyAddressDirect", [&] { child<QLineEdit>(dialog, "leProxyAddress")->setText("proxy.example.com"); }},
    };
    // Guards against a row name missing from the table. QHash::value would then return an empty
    // std::function, and calling it throws.
    QVERIFY(edits.contains(edit));
    edits.value(edit)();
    QCOMPARE(applyEnabled(dialog), enabled);
    // The Apply button also becomes the default button whenever it is enabled.
    if (enabled)
        QVERIFY(child<QPushButton>(dialog, "btnApply")->isDefault());
}

void TestPreferenceDialog::applyStoresEveryPage()
{
    XPreferenceDialog dialog;
    // Both spies exist only after the dialog is built, so they count only what Apply causes.
    QSignalSpy general(XPref_General::instance(), &XPref_General::dataChanged);
    QSignalSpy task(XPref_Task::instance(), &XPref_Task::dataChanged);

    const QString saveFolder = m_dir.filePath("videos");
    const QString tempFolder = m_dir.filePath("scratch");
    click(dialog, "chkAutoHide");
    click(dialog, "chkShowDropZone");
    click(dialog, "chkShowToolTipWindow");
    click(dialog, "chkAutoDelTempfile");
    child<QComboBox>(dialog, "cmbAutoUpdatePeriod")->setCurrentIndex(1);
    // The temporary folder is typed only outside the download-only edition, and only there are its
    // store key and path checked below.
    if (!downloadEdition()) // the folder is hidden there and never taken
        retype(dialog, "leTempPath", tempFolder);
    retype(dialog, "saveAsLineEdit", saveFolder);
    click(dialog, "rbTaskManualStart");
    child<QSpinBox>(dialog, "spMaxDownloadNum")->setValue(5);
    click(dialog, "chkGlobalSpeed");
    child<QSpinBox>(dialog, "spGlobalSpeed")->setValue(250);
    // Index 0 of the cache list becomes a cache size of 256, as checked below.
    child<QComboBox>(dialog, "cmbCacheSize")->setCurrentIndex(0);
    // Index 0 of the priority list becomes convertPriorLevel 0.
    child<QComboBox>(dialog, "cmbTaskPriorLevel")->setCurrentIndex(0);
    child<QSpinBox>(dialog, "spMaxConvertNum")->setValue(2);
    QVERIFY(applyEnabled(dialog));

    click(dialog, "btnApply");
    // After Apply nothing differs any more, so Apply turns off and OK becomes the default button
    // again.
    QVERIFY(!applyEnabled(dialog));
    QVERIFY(child<QPushButton>(dialog, "btnOk")->isDefault());

    // In memory and in the store.
    const XPref_General* g = XPref_General::instance();
    QVERIFY(g->autoHide());
    QVERIFY(!g->showDropZone());
    QVERIFY(!g->showTipWindow());
    QVERIFY(g->autoDelTemp());
    QCOMPARE(g->autoUpdatePeriod(), 1);
    QCOMPARE(store()->value("Pref_General_AutoHide").toBool(), true);
    QCOMPARE(store()->value("Pref_General_ShowDropZone").toBool(), false);
    QCOMPARE(store()->value("Pref_General_AutoUpdatePeriod").toInt(), 1);
    if (!downloadEdition())
        QCOMPARE(store()->value("Pref_General_TempPath").toString(), tempFolder);

    const XPref_Task* t = XPref_Task::instance();
    QCOMPARE(t->savePath(), saveFolder);
    QCOMPARE(t->startedFlag(), 1);
    QCOMPARE(t->maxDownloadNum(), 5);
    QCOMPARE(t->globalSpeed(), 250);
    QCOMPARE(t->cacheSize(), 256);
    QCOMPARE(t->convertPriorLevel(), 0);
    QCOMPARE(t->maxConvertNum(), 2);
    QCOMPARE(store()->value("Pref_Task_SavePath").toString(), saveFolder);
    QCOMPARE(store()->value("Pref_Task_GlobalSpeed").toInt(), 250);
    QCOMPARE(store()->value("Pref_Task_CacheSize").toInt(), 256);

    // One signal per changed value that announces itself.
    QCOMPARE(general.count(), 1);
    // The only general-group emission must carry false as its second argument.
    QCOMPARE(general.first().at(1).toBool(), false);
    QList<int> kinds;
    // The first argument of each task emission is its kind. Sorting makes the check independent of
    // emission order.
    for (const auto& call : task)
        kinds << call.at(0).toInt();
    std::sort(kinds.begin(), kinds.end());
    // The started flag, cache size and priority changed as well, yet none of them may appear in
    // this list.
    QCOMPARE(kinds, (QList<int>{XPref_Task::SAVE_PATH_CHANGED, XPref_Task::MAX_DOWNLOAD_NUM_CHANGED,
                                XPref_Task::MAX_CONVERT_NUM_CHANGED, XPref_Task::GLOBAL_SPEED_CHANGED}));

    // A second Apply takes nothing new and announces nothing.
    general.clear();
    task.clear();
    // acceptSave is called directly here and must report success even when nothing changed.
    QVERIFY(dialog.acceptSave());
    QCOMPARE(general.count(), 0);
    QCOMPARE(task.count(), 0);
}

void TestPreferenceDialog::unlimitedSpeedKept()
{
    // -1 is the stored global speed after a reset and means no limit: the box stays unchecked, and
    // the spin box shows 128, disabled.
    QCOMPARE(XPref_Task::instance()->globalSpeed(), -1);
    XPreferenceDialog dialog;
    QVERIFY(!child<QCheckBox>(dialog, "chkGlobalSpeed")->isChecked());
    QCOMPARE(child<QSpinBox>(dialog, "spGlobalSpeed")->value(), 128);
    QVERIFY(!child<QSpinBox>(dialog, "spGlobalSpeed")->isEnabled());

    QSignalSpy task(XPref_Task::instance(), &XPref_Task::dataChanged);
    // Saving with the limit off must keep -1. It must not write the 128 that the disabled spin box
    // shows, and it must emit nothing.
    QVERIFY(dialog.acceptSave());
    QCOMPARE(XPref_Task::instance()->globalSpeed(), -1);
    QCOMPARE(store()->value("Pref_Task_GlobalSpeed").toInt(), -1);
    QCOMPARE(task.count(), 0);
}

void TestPreferenceDialog::restoreTaskDefaults_data()
{
    QTest::addColumn<bool>("apply");
    // Each row restores the task defaults and then either cancels or applies.
    QTest::newRow("then Cancel") << false;
    QTest::newRow("then Apply") << true;
}

void TestPreferenceDialog::restoreTaskDefaults()
{
    QFETCH(bool, apply);
    const QString ownFolder = m_dir.filePath("own");
    XPref_Task* task = XPref_Task::instance();
    // Stores values that all differ from the task defaults, so the reset has something visible to
    // undo.
    task->setSavePath(ownFolder);
    task->setMaxDownloadNum(7);
    task->setGlobalSpeed(300);
    task->setCacheSize(512);
    task->setStartedFlag(1);
    task->save();

    XPreferenceDialog dialog;
    QSignalSpy spy(task, &XPref_Task::dataChanged);
    // The reset button only changes what the page shows; the group and the store change on Apply,
    // or never after Cancel.
    click(dialog, "btnResetTaskTab");

    // The page shows the defaults while the group keeps the stored values.
    QCOMPARE(child<QSpinBox>(dialog, "spMaxDownloadNum")->value(), 3);
    QVERIFY(!child<QCheckBox>(dialog, "chkGlobalSpeed")->isChecked());
    QCOMPARE(child<QComboBox>(dialog, "cmbCacheSize")->currentText(), QStringLiteral("2048"));
    QVERIFY(child<QRadioButton>(dialog, "rbTaskAutoStart")->isChecked());
    QCOMPARE(child<QLineEdit>(dialog, "saveAsLineEdit")->text(), QDir::toNativeSeparators(Wf::outputPath()));
    QCOMPARE(task->maxDownloadNum(), 7);
    QCOMPARE(spy.count(), 0);
    QVERIFY(applyEnabled(dialog));
    // The format chooser lists each preset once.
    if (!downloadEdition()) {
        auto* combo = child<QComboBox>(dialog, "formatComboBox");
        // The chooser is expected to hold one entry fewer than the profile model has ids, for
        // example 9 entries for 10 ids.
        QCOMPARE(combo->count(), XProfileModel::instance()->ids().size() - 1);
    }

    // Applying takes all shown defaults. The cache size (512 to 2048) and the started flag (1 to
    // 0) change silently, so only three kinds are announced.
    if (apply) {
        click(dialog, "btnApply");
        QCOMPARE(task->maxDownloadNum(), 3);
        QCOMPARE(task->globalSpeed(), -1);
        QCOMPARE(task->cacheSize(), 2048);
        QCOMPARE(task->startedFlag(), 0);
        QCOMPARE(store()->value("Pref_Task_MaxDownloadNum").toInt(), 3);
        QList<int> kinds;
        for (const auto& call : spy)
            kinds << call.at(0).toInt();
        std::sort(kinds.begin(), kinds.end());
        QCOMPARE(kinds, (QList<int>{XPref_Task::SAVE_PATH_CHANGED, XPref_Task::MAX_DOWNLOAD_NUM_CHANGED,
                                    XPref_Task::GLOBAL_SPEED_CHANGED}));
    } else {
        // Cancel hides the dialog and leaves the group, the store and the signals untouched.
        click(dialog, "btnCancel");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(task->maxDownloadNum(), 7);
        QCOMPARE(task->globalSpeed(), 300);
        QCOMPARE(task->savePath(), ownFolder);
        QCOMPARE(store()->value("Pref_Task_MaxDownloadNum").toInt(), 7);
        QCOMPARE(store()->value("Pref_Task_CacheSize").toInt(), 512);
        QCOMPARE(spy.count(), 0);
    }
}

void TestPreferenceDialog::restoreGeneralAndProxyDefaults()
{
    // Non-default general values and an HTTP proxy are stored before the dialog opens, so both
    // reset buttons have something to undo.
    XPref_General::instance()->setAutoHide(true);
    XPref_General::instance()->setShowDropZone(false);
    XPref_General::instance()->save();
    XPref_Network* network = XPref_Network::instance();
    network->setProxyType("http");
    network->setProxyHost("proxy.example.com");
    network->setProxyPort("3128");
    network->save();

    XPreferenceDialog dialog;
    // Both page resets happen before any check; the groups keep the stored values until OK.
    click(dialog, "btnResetGeneralTab");
    click(dialog, "btnResetNetworkTab");
    QVERIFY(!child<QCheckBox>(dialog, "chkAutoHide")->isChecked());
    QVERIFY(child<QCheckBox>(dialog, "chkShowDropZone")->isChecked());
    QVERIFY(child<QRadioButton>(dialog, "rbNetDirection")->isChecked());
    // With a direct connection chosen, the custom proxy frame is disabled. Its port field still
    // shows the default 80.
    QVERIFY(!child<QFrame>(dialog, "frCustomProxySet")->isEnabled());
    QCOMPARE(child<QLineEdit>(dialog, "leProxyPort")->text(), QStringLiteral("80"));
    QVERIFY(XPref_General::instance()->autoHide());
    QCOMPARE(network->proxyType(), QStringLiteral("http"));
    QVERIFY(applyEnabled(dialog));

    QSignalSpy proxySpy(network, &XPref_Network::dataChanged);
    // OK applies both pages and closes with Accepted. The proxy type is left empty and the host is
    // cleared, so the network group emits exactly once.
    click(dialog, "btnOk");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!XPref_General::instance()->autoHide());
    QVERIFY(XPref_General::instance()->showDropZone());
    QCOMPARE(network->proxyType(), QString());
    QCOMPARE(network->proxyHost(), QString());
    QCOMPARE(store()->value("Pref_Network_ProxyPort").toString(), QStringLiteral("80"));
    QCOMPARE(proxySpy.count(), 1);
}

void TestPreferenceDialog::proxyTypeChangeSavesOnce()
{
    XPref_Network* network = XPref_Network::instance();
    network->setProxyType("http");
    network->setProxyHost("proxy.example.com");
    network->setProxyPort("8080");
    network->setProxyUser("me");
    network->setProxyPassword("secret");
    network->save();

    // The dialog opens on the stored HTTP proxy, with the password filled in but masked.
    XPreferenceDialog dialog;
    QVERIFY(child<QRadioButton>(dialog, "rbUserCustomProxy")->isChecked());
    QVERIFY(child<QRadioButton>(dialog, "rbProxyHttp")->isChecked());
    QCOMPARE(child<QLineEdit>(dialog, "leProxyPassword")->text(), QStringLiteral("secret"));
    QCOMPARE(child<QLineEdit>(dialog, "leProxyPassword")->echoMode(), QLineEdit::Password);

    QSignalSpy spy(network, &XPref_Network::dataChanged);
    // Records every key written to the store, so the second Apply below can be checked for network
    // writes.
    QSignalSpy stored(store(), &WfPref::valueChanged);
    // Only the proxy type changes. The stored port 8080 carries over into the Socks5 proxy built
    // by proxy().
    click(dialog, "rbProxySocks5");
    QVERIFY(applyEnabled(dialog));
    click(dialog, "btnApply");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(network->proxyType(), QStringLiteral("socks5"));
    QCOMPARE(store()->value("Pref_Network_ProxyType").toString(), QStringLiteral("socks5"));
    QCOMPARE(network->proxy().type(), QNetworkProxy::Socks5Proxy);
    QCOMPARE(network->proxy().port(), quint16(8080));

    // Apply without a proxy change neither saves nor announces the proxy.
    click(dialog, "chkAutoHide");
    stored.clear();
    click(dialog, "btnApply");
    QCOMPARE(spy.count(), 1);
    for (const auto& call : stored)
        QVERIFY2(!call.at(0).toString().startsWith("Pref_Network_"), qPrintable(call.at(0).toString()));
}

void TestPreferenceDialog::connectDirectlyKeepsTypedProxy()
{
    XPreferenceDialog dialog;
    // The custom frame is enabled only while the custom proxy is chosen. All four fields are typed
    // before switching back to a direct connection.
    click(dialog, "rbUserCustomProxy");
    QVERIFY(child<QFrame>(dialog, "frCustomProxySet")->isEnabled());
    retype(dialog, "leProxyAddress", "proxy.branch.example.com");
    retype(dialog, "leProxyPort", "3128");
    retype(dialog, "leProxyUser", "worker");
    retype(dialog, "leProxyPassword", "pa55");
    click(dialog, "rbNetDirection");
    QVERIFY(!child<QFrame>(dialog, "frCustomProxySet")->isEnabled());

    QSignalSpy spy(XPref_Network::instance(), &XPref_Network::dataChanged);
    // Nothing compared differs (the fields count only for a proxy in use),
    // yet OK takes them.
    QVERIFY(!applyEnabled(dialog));
    click(dialog, "btnOk");
    const XPref_Network* network = XPref_Network::instance();
    // OK stores the typed host, port, user and password even though the type stays empty. proxy()
    // still yields NoProxy.
    QCOMPARE(network->proxyType(), QString());
    QCOMPARE(network->proxyHost(), QStringLiteral("proxy.branch.example.com"));
    QCOMPARE(network->proxyPort(), QStringLiteral("3128"));
    QCOMPARE(network->proxyUser(), QStringLiteral("worker"));
    QCOMPARE(network->proxyPassword(), QStringLiteral("pa55"));
    QCOMPARE(network->proxy().type(), QNetworkProxy::NoProxy);
    QCOMPARE(spy.count(), 1);
    // The password is kept only enciphered.
    const QString storedPassword = store()->value("Pref_Network_ProxyPswd").toString();
    // The stored text must not contain the plain password, and decipherText must turn it back into
    // "pa55".
    QVERIFY(!storedPassword.contains("pa55"));
    QCOMPARE(decipherText(storedPassword), QStringLiteral("pa55"));
}

void TestPreferenceDialog::proxyAddressAcceptsLongHostNames()
{
    XPreferenceDialog dialog;
    click(dialog, "rbUserCustomProxy");
    auto* address = child<QLineEdit>(dialog, "leProxyAddress");

    // Typed key by key, so the field's input filter sees every character.
    QTest::keyClicks(address, "proxy.branch.example.com");
    QCOMPARE(address->text(), QStringLiteral("proxy.branch.example.com"));

    // Only letters, digits, dots, underscores and hyphens get in.
    retype(dialog, "leProxyAddress", "my proxy!/:@host_1-a");
    // Space, "!", "/", ":" and "@" are dropped: "my proxy!/:@host_1-a" becomes "myproxyhost_1-a".
    QCOMPARE(address->text(), QStringLiteral("myproxyhost_1-a"));

    // The longest DNS name fits; nothing past it.
    const QString longest = QString(63, 'a') + '.' + QString(63, 'b') + '.' + QString(63, 'c') + '.'
        + QString(61, 'd');
    QCOMPARE(longest.size(), 253);
    // The three extra characters typed after 253 are refused, so the field keeps exactly the
    // longest name.
    retype(dialog, "leProxyAddress", longest + "xyz");
    QCOMPARE(address->text(), longest);

    auto* port = child<QLineEdit>(dialog, "leProxyPort");
    // Letters are refused in the port field: "80a8b0" becomes "8080".
    retype(dialog, "leProxyPort", "80a8b0");
    QCOMPARE(port->text(), QStringLiteral("8080"));
}

void TestPreferenceDialog::invalidTempFolderOnOk()
{
    if (downloadEdition())
        QSKIP("the download-only edition has no temporary folder");
    // Collects each message box the dialog raises, with its kind, text, title and buttons, so the
    // test can check it instead of waiting on it.
    WfMessageBoxAnswerer answerer;
    const QString oldFolder = XPref_General::instance()->tempPath();
    XPreferenceDialog dialog;
    dialog.show();
    click(dialog, "chkAutoHide");
    // A relative path is refused as a temporary folder. A valid change to auto-hide is made as
    // well, to show the rest is still taken.
    retype(dialog, "leTempPath", "not/absolute");
    click(dialog, "btnOk");

    QCOMPARE(answerer.records().size(), 1);
    const auto record = answerer.records().first();
    QCOMPARE(record.kind, QStringLiteral("question"));
    // The text is compared exactly, trailing spaces included.
    QCOMPARE(record.text, QStringLiteral("Invalid folder.      "));
    QCOMPARE(record.title, store()->product_name());
    QCOMPARE(record.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // Unlike a bad save folder, a bad temporary folder does not hold the dialog open. It still
    // closes as Accepted, the old folder is kept, and the field goes back to it in native
    // separators.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(XPref_General::instance()->tempPath(), oldFolder);
    QCOMPARE(child<QLineEdit>(dialog, "leTempPath")->text(), QDir::toNativeSeparators(oldFolder));
    QVERIFY(XPref_General::instance()->autoHide()); // the rest was taken
    QCOMPARE(store()->value("Pref_General_AutoHide").toBool(), true);
}

void TestPreferenceDialog::saveFolderIsChecked_data()
{
    QTest::addColumn<QString>("folder");
    // "FILE" is later replaced by the path of a real plain file, so that row asks for a folder
    // inside a file. The last row holds a "?".
    QTest::newRow("relative") << "videos/out";
    QTest::newRow("empty") << "";
    QTest::newRow("below a file") << "FILE/out";
    QTest::newRow("forbidden character") << "/tmp/what?";
}

void TestPreferenceDialog::saveFolderIsChecked()
{
    QFETCH(QString, folder);
    // The plain file is created first, so the "below a file" row has a real file to point into.
    QFile file(m_dir.filePath("plain-file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    folder.replace(QStringLiteral("FILE"), file.fileName());
    const QString oldFolder = XPref_Task::instance()->savePath();
    WfMessageBoxAnswerer answerer;
    XPreferenceDialog dialog;
    dialog.show();
    // The manual start change must still be stored while the folder is refused (startedFlag 1
    // below).
    click(dialog, "rbTaskManualStart");
    retype(dialog, "saveAsLineEdit", folder);
    click(dialog, "btnOk");

    // Refused like the bar's folder: the dialog stays open on it, the stored
    // folder stays, and the rest was taken.
    QCOMPARE(answerer.records().size(), 1);
    // The refusal uses the wording of the save-folder message, which differs from the
    // temporary-folder text.
    QCOMPARE(answerer.records().first().text, QStringLiteral("Invalid folder. Please select another.      "));
    QVERIFY(dialog.isVisible());
    QCOMPARE(XPref_Task::instance()->savePath(), oldFolder);
    QCOMPARE(store()->value("Pref_Task_SavePath").toString(), oldFolder);
    QCOMPARE(XPref_Task::instance()->startedFlag(), 1);
    // Focus goes back to the refused field, and its tab is brought to the front.
    QCOMPARE(dialog.focusWidget(), child<QLineEdit>(dialog, "saveAsLineEdit"));
    QVERIFY(child<QTabWidget>(dialog, "tabWidget")->currentWidget()->isAncestorOf(
        child<QLineEdit>(dialog, "saveAsLineEdit")));

    // A usable folder then goes through.
    const QString good = m_dir.filePath("good");
    // A folder inside m_dir is accepted: no new message box appears, the dialog closes, and the
    // path is stored.
    retype(dialog, "saveAsLineEdit", good);
    click(dialog, "btnOk");
    QCOMPARE(answerer.records().size(), 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(XPref_Task::instance()->savePath(), good);
}

void TestPreferenceDialog::systemProxyChoice()
{
    {
        XPreferenceDialog dialog;
        dialog.show();
        // No update server exists: the update choice is not offered.
        QVERIFY(child<QGroupBox>(dialog, "groupBox_3")->isHidden());
        click(dialog, "rbUserCustomProxy");
        retype(dialog, "leProxyAddress", "proxy.example.com");
        // Choosing the system proxy disables the custom frame, but the typed address is still
        // taken on OK.
        click(dialog, "rbSystemProxy");
        QVERIFY(!child<QFrame>(dialog, "frCustomProxySet")->isEnabled());
        QSignalSpy spy(XPref_Network::instance(), &XPref_Network::dataChanged);
        click(dialog, "btnOk");
        QCOMPARE(spy.count(), 1);
    }
    XPref_Network* network = XPref_Network::instance();
    // The system choice is stored as its own flag and gives a DefaultProxy, while the typed host
    // is kept.
    QVERIFY(network->useSystemProxy());
    QCOMPARE(network->proxy().type(), QNetworkProxy::DefaultProxy);
    QCOMPARE(store()->value("Pref_Network_UseSystemProxy").toBool(), true);
    QCOMPARE(network->proxyHost(), QStringLiteral("proxy.example.com"));

    XPreferenceDialog again;
    // A new dialog opens on the system choice with nothing differing. Choosing a direct connection
    // and applying clears the flag and gives NoProxy.
    QVERIFY(child<QRadioButton>(again, "rbSystemProxy")->isChecked());
    QVERIFY(!applyEnabled(again));
    click(again, "rbNetDirection");
    QVERIFY(applyEnabled(again));
    click(again, "btnApply");
    QVERIFY(!network->useSystemProxy());
    QCOMPARE(network->proxy().type(), QNetworkProxy::NoProxy);
}

// "Find videos on any site" (on by default) and the preferred quality are
// stored on OK, in every edition.
void TestPreferenceDialog::videoWebSitePreferences()
{
    // Reset here because resetEverything only reloads this group and does not restore its
    // defaults.
    XPref_VideoWebSite::instance()->resetDefaults();
    XPreferenceDialog dialog;
    dialog.show();
    auto* anySite = child<QCheckBox>(dialog, "chkAnySite");
    auto* quality = child<QComboBox>(dialog, "cmbStreamQuality");
    QVERIFY(anySite->isChecked());
    // Six quality entries are expected, with the first one chosen by default.
    QCOMPARE(quality->count(), 6);
    QCOMPARE(quality->currentIndex(), 0);
    anySite->setChecked(false);
    quality->setCurrentIndex(3);
    click(dialog, "btnOk");
    QVERIFY(!XPref_VideoWebSite::instance()->anySite());
    QCOMPARE(XPref_VideoWebSite::instance()->streamQuality(), 3);
    QCOMPARE(store()->value("Pref_VideoWeb_AnySite").toBool(), false);
    QCOMPARE(store()->value("Pref_VideoWeb_StreamQuality").toInt(), 3);
    // Reloading from the store checks that the quality really was written, not only held in
    // memory.
    XPref_VideoWebSite::instance()->load();
    QCOMPARE(XPref_VideoWebSite::instance()->streamQuality(), 3);
    // Defaults are saved back because init() does not reset this group for the next test.
    XPref_VideoWebSite::instance()->resetDefaults();
    XPref_VideoWebSite::instance()->save();
}

void TestPreferenceDialog::tabIndex_data()
{
    // Each row gives a product codename, the tab index stored beforehand, and the object name of
    // the page expected in front.
    QTest::addColumn<QString>("codename");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("proxy") << "tavrio_online_youtube" << 2 << "proxyTab";
    QTest::newRow("four without log-in") << "tavrio_online_youtube" << 4 << "OthersTab";
    QTest::newRow("three without log-in") << "tavrio_online_youtube" << 3 << "videoWebTab";
    // The out-of-range indexes 5 and -1 both fall back to the general page.
    QTest::newRow("five") << "tavrio_online_youtube" << 5 << "generalTab";
    QTest::newRow("four with log-in") << "tavrio_nico" << 4 << "OthersTab";
    QTest::newRow("three with log-in") << "tavrio_nico" << 3 << "videoWebTab";
    QTest::newRow("negative") << "tavrio_nico" << -1 << "generalTab";
}

void TestPreferenceDialog::tabIndex()
{
    QFETCH(QString, codename);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    // The download-only edition uses its own codenames, formed by inserting "_download" after
    // "online".
    if (downloadEdition())
        codename.replace("online", "online_download");
    store()->setProductValue(QStringLiteral("product_codename"), codename);
    // Stored before the dialog is built, so the constructor chooses the page from it.
    setSettingTabIndex(stored);

    {
        XPreferenceDialog dialog;
        auto* tabs = child<QTabWidget>(dialog, "tabWidget");
        // Every codename, in either edition, shows five pages.
        QCOMPARE(tabs->count(), 5);
        QCOMPARE(tabs->currentWidget()->objectName(), shown);
        // Cancel stores the tab in front.
        tabs->setCurrentIndex(1);
        // Cancel stores the index of the page in front, here 1.
        click(dialog, "btnCancel");
        QCOMPARE(settingTabIndex(), 1);
    }
    {
        // So does the window's close button, and the next dialog opens there.
        XPreferenceDialog dialog;
        auto* tabs = child<QTabWidget>(dialog, "tabWidget");
        QCOMPARE(tabs->currentIndex(), 1);
        dialog.show();
        tabs->setCurrentIndex(2);
        // The qualified call goes through QWidget::close, so the dialog receives a close event as
        // it would from the window's close button.
        QVERIFY(dialog.QWidget::close());
        QCOMPARE(settingTabIndex(), 2);
    }
}

void TestPreferenceDialog::loginPasswordEnciphered()
{
    // This codename shows the log-in note and one log-in URL entry, where editionDifferences sees
    // the note hidden.
    store()->setProductValue(QStringLiteral("product_codename"), QStringLiteral("tavrio_nico"));
    XPref_VideoWebSite* sites = XPref_VideoWebSite::instance();
    // Stores account 0 before the dialog opens, so its fields show these values.
    sites->setUserName("old@example.com", 0);
    sites->setPassword("old", 0);
    sites->save();

    XPreferenceDialog dialog;
    QVERIFY(!child<QLabel>(dialog, "NoteLabel")->isHidden());
    auto* urls = child<QComboBox>(dialog, "urlComboBox");
    QCOMPARE(urls->count(), 1);
    QCOMPARE(urls->itemText(0), sites->loginUrl(0));
    QCOMPARE(child<QLineEdit>(dialog, "userNameLineEdit")->text(), QStringLiteral("old@example.com"));
    QCOMPARE(child<QLineEdit>(dialog, "passwordLineEdit")->text(), QStringLiteral("old"));
    QCOMPARE(child<QLineEdit>(dialog, "passwordLineEdit")->echoMode(), QLineEdit::Password);

    retype(dialog, "passwordLineEdit", QStringLiteral("new pass"));
    // Appends a non-ASCII character, so the enciphered round trip is checked beyond ASCII.
    child<QLineEdit>(dialog, "passwordLineEdit")->insert(QStringLiteral("\u00e9"));
    QVERIFY(applyEnabled(dialog));

    // When the change is announced, the store still holds the old account.
    QStringList storedAtSignal;
    QList<int> indexes;
    // Records the index of each emission and the stored password at that moment, to show the store
    // is written only after the signal.
    connect(sites, &XPref_VideoWebSite::dataChanged, this, [&](int index) {
        indexes << index;
        storedAtSignal << store()->value("Pref_VideoWeb_Pswd_0").toString();
    });
    click(dialog, "btnApply");
    // The lambda captures locals by reference and its context object lives on, so it is
    // disconnected before those locals go out of scope.
    disconnect(sites, &XPref_VideoWebSite::dataChanged, this, nullptr);

    QCOMPARE(indexes, QList<int>{0});
    // At signal time the store still holds the old password, enciphered.
    QCOMPARE(storedAtSignal, QStringList{encipherText("old")});
    const QString stored = store()->value("Pref_VideoWeb_Pswd_0").toString();
    // Afterwards the store holds only lowercase hex digits, which decipherText turns back into the
    // new password.
    QVERIFY(QRegularExpression("^[0-9a-f]+$").match(stored).hasMatch());
    QCOMPARE(decipherText(stored), QStringLiteral("new pass\u00e9"));
    QCOMPARE(sites->password(0), QStringLiteral("new pass\u00e9"));
    QCOMPARE(store()->value("Pref_VideoWeb_User_0").toString(), QStringLiteral("old@example.com"));

    // An Apply without a log-in change announces nothing.
    click(dialog, "chkAutoHide");
    click(dialog, "btnApply");
    QCOMPARE(indexes.size(), 1);
}

void TestPreferenceDialog::powerOption()
{
    XPreferenceDialog dialog;
    // The power widget is found by object name; its prevent-sleep check box is looked up inside
    // it.
    auto* power = child<WfPowerOptionWidget>(dialog, "powerOptionWidget");
    QCOMPARE(power->statusLable(), QStringLiteral("While downloading or converting"));
    auto* prevent = power->findChild<QCheckBox*>("chkPreventSleep");
    QVERIFY(prevent && prevent->isChecked());
    // Toggled on and off again, so Apply is back off before the power change is tested.
    click(dialog, "chkAutoHide");
    click(dialog, "chkAutoHide");
    QVERIFY(!applyEnabled(dialog));
    // Unchecking prevent-sleep alone enables Apply, and Apply stores false.
    QTest::mouseClick(prevent, Qt::LeftButton);
    QVERIFY(applyEnabled(dialog));
    click(dialog, "btnApply");
    QCOMPARE(store()->value("Wf_Power_PreventSleep").toBool(), false);

    // The reset turns the box back on in the dialog only. The store changes on OK.
    click(dialog, "btnResetOthersTab");
    QVERIFY(prevent->isChecked());
    QCOMPARE(store()->value("Wf_Power_PreventSleep").toBool(), false); // shown only
    click(dialog, "btnOk");
    QCOMPARE(store()->value("Wf_Power_PreventSleep").toBool(), true);
}

void TestPreferenceDialog::openFolders()
{
    WfMessageBoxAnswerer answerer;
    XPreferenceDialog dialog;
    // The folder does not exist yet; opening it must create it.
    const QString missing = m_dir.filePath("not/yet/there");
    retype(dialog, "leTempPath", missing);
    click(dialog, "btnOpenTempFolder");
    // The temporary folder is opened after the click returns, so the test waits up to 5000 ms for
    // the single URL.
    QVERIFY(m_opener.urls.isEmpty()); // the click returns first
    QTRY_COMPARE_WITH_TIMEOUT(m_opener.urls.size(), 1, 5000);
    QCOMPARE(m_opener.urls.first(), QUrl::fromLocalFile(missing));
    QVERIFY(QFileInfo(missing).isDir());

    const QString saveFolder = m_dir.filePath("save/here");
    retype(dialog, "saveAsLineEdit", saveFolder);
    click(dialog, "openPushButton");
    // The save folder is created and opened before the click returns, so the count is checked
    // straight away.
    QCOMPARE(m_opener.urls.size(), 2);
    QCOMPARE(m_opener.urls.last(), QUrl::fromLocalFile(saveFolder));
    QVERIFY(QFileInfo(saveFolder).isDir());
    QVERIFY(answerer.records().isEmpty());

    // A folder that cannot be made is reported, with the text of its field.
    QFile blocker(m_dir.filePath("plain-file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    retype(dialog, "saveAsLineEdit", m_dir.filePath("plain-file/sub"));
    click(dialog, "openPushButton");
    retype(dialog, "leTempPath", "relative/folder");
    click(dialog, "btnOpenTempFolder");
    // Both refusals are awaited: first the save-folder message, then the temporary-folder one.
    // Neither folder is opened.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.records().size(), 2, 5000);
    QCOMPARE(answerer.records().at(0).text, QStringLiteral("Invalid folder. Please select another.      "));
    QCOMPARE(answerer.records().at(1).text, QStringLiteral("Invalid folder.      "));
    QCOMPARE(m_opener.urls.size(), 2);
    // The relative temporary folder must not be created in the current directory.
    QVERIFY(!QFileInfo::exists(QDir::current().filePath("relative")));
}

// What the edition shows and takes; this program also runs in the
// download-only edition.
void TestPreferenceDialog::editionDifferences()
{
    XPreferenceDialog dialog;
    const bool download = downloadEdition();
    // These four widgets are hidden exactly when the edition is download-only.
    for (const char* name : {"groupBox_2", "label_format", "formatComboBox", "groupBox_Convert"})
        QCOMPARE(child<QWidget>(dialog, name)->isHidden(), download);
    QVERIFY(child<QLabel>(dialog, "NoteLabel")->isHidden());

    WfMessageBoxAnswerer answerer;
    const QString profile = XPref_Task::instance()->profileId();
    const QString tempFolder = XPref_General::instance()->tempPath();
    auto* format = child<QComboBox>(dialog, "formatComboBox");
    QVERIFY(format->count() > 1);
    // Changes the format and the temporary folder while they are hidden, to show which edition
    // takes them on OK.
    format->setCurrentIndex(format->currentIndex() == 0 ? 1 : 0);
    const QString chosen = format->currentData().toString();
    retype(dialog, "leTempPath", m_dir.filePath("other-temp"));
    click(dialog, "btnOk");

    QVERIFY(answerer.records().isEmpty());
    // The download-only edition keeps the old profile and temporary folder. The other edition
    // stores both new values, with no message box in either case.
    if (download) {
        QCOMPARE(XPref_Task::instance()->profileId(), profile);
        QCOMPARE(XPref_General::instance()->tempPath(), tempFolder);
    } else {
        QCOMPARE(XPref_Task::instance()->profileId(), chosen);
        QCOMPARE(store()->value("Pref_Task_ProfileId").toString(), chosen);
        QCOMPARE(XPref_General::instance()->tempPath(), m_dir.filePath("other-temp"));
    }
}

// QTEST_MAIN supplies main() and the application object. The .moc include is needed because both
// Q_OBJECT classes are defined in this file.
QTEST_MAIN(TestPreferenceDialog)
#include "tst_preferencedialog.moc"
