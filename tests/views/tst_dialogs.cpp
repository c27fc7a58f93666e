// The new-download dialog and the rename dialog, shown for real under the
// offscreen platform; questions go to the message-box answerer, opened
// folders to the desktop stand-in, the folder chooser is driven as a user
// would.

#include "sitecatalogue.h"
#include "uistate.h"
#include "viewsfixture.h"
#include "xcreatetaskdialog.h"
#include "xpref_task.h"
#include "xpref_videowebsite.h"
#include "xrenamedialog.h"

#include "wfmessageboxanswerer.h"
#include "wfpref.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTranslator>
#include <QtTest>

#include <climits>

namespace {

// Every message-box text recorded by the answerer in this file ends in these six spaces after the
// sentence, so each expected text appends this constant to match exactly.
const QString kSixSpaces = QStringLiteral("      ");

// Finds a descendant of the dialog by object name. A missing name is logged before the null
// pointer is returned, so a renamed widget shows in the test log beside the failure that the
// caller's dereference then causes.
template <class T>
T* child(QWidget* dialog, const char* name)
{
    T* widget = dialog->findChild<T*>(QLatin1String(name));
    if (!widget)
        qWarning("no child %s", name);
    return widget;
}

// Presses OK through the button box named buttonBox, the same path a user's click takes, so the
// dialog's own accept handling runs, with its checks and questions.
void clickOk(QWidget* dialog)
{
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
}

} // namespace

// Each slot builds its own dialog on the stack. init resets the shared preferences and the
// clipboard before every slot, so no setting made by one test reaches the next.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void pastesOnlyVideoPageAddresses_data();
    void pastesOnlyVideoPageAddresses();
    void givenAddressReplacesThePastedOne();
    void acceptsAValidInput();
    void refusesAnInvalidAddress();
    void cancelOrCloseGivesNoInput();
    void fullDiskKeepsTheDialogOpen_data();
    void fullDiskKeepsTheDialogOpen();
    void browsedFolderIsShownAndRemembered();
    void opensTheFolder();
    void followsTheEdition();
    void retranslatesTheDialogs();
    void renameDialogTakesAnyText();

private:
    // Started once in initTestCase. It gives the save folder and the demo page addresses that
    // every slot uses.
    ViewsEnvironment m_env;
    // A video page of the edition's own site, checked in initTestCase to pass isVideoPageUrl.
    // Tests paste or type it wherever a valid address is needed.
    QString m_page;
};

void TestDialogs::initTestCase()
{
    // If the environment cannot start, its error text becomes the failure message and the later
    // slots are not run against a half-built fixture.
    QVERIFY2(m_env.start(), qPrintable(m_env.error()));
    // The Niconico edition gets a page of its own site; every other edition uses the youtube page.
    const QString site = isNicoEdition() ? QStringLiteral("niconico") : QStringLiteral("youtube");
    m_page = m_env.pageUrl(site);
    // The paste rows that expect the page to be kept rely on this check holding.
    QVERIFY(isVideoPageUrl(m_page));
}

void TestDialogs::init()
{
    // Without this, a page left on the clipboard by one slot would be pasted into the next slot's
    // new dialog.
    QApplication::clipboard()->clear();
    // The catalogue's own rules, unless a test turns "Find videos on any site" on.
    XPref_VideoWebSite::instance()->setAnySite(false);
    // acceptsAValidInput sets 1 and then expects manual start. Going back to 0 here keeps that
    // choice from reaching the other slots.
    XPref_Task::instance()->setStartedFlag(0);
    // The dialog shows this folder and its free space. Tests compare the field and the input
    // against m_env.saveDir().
    XPref_Task::instance()->setSavePath(m_env.saveDir());
    // A write limit of 1 keeps the free-space check quiet on OK. fullDiskKeepsTheDialogOpen raises
    // it to INT_MAX to bring up the question.
    XPref_Task::instance()->setDiskLimitWriteSize(1);
}

void TestDialogs::pastesOnlyVideoPageAddresses_data()
{
    // clipboard is what the user copied, anySite the "Find videos on any site" preference, and
    // kept the text the address field must show after construction.
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("anySite");
    QTest::addColumn<QString>("kept");
    QTest::newRow("video page") << QStringLiteral("PAGE") << false << QStringLiteral("PAGE");
    // A trailing line break is dropped: the kept text has none.
    QTest::newRow("video page with a line break") << QStringLiteral("PAGE\n") << false << QStringLiteral("PAGE");
    // Plain text is not pasted, so the field stays empty.
    QTest::newRow("other text") << QStringLiteral("groceries: milk, eggs") << false << QString();
    // A web address that the catalogue does not take as a video page is refused while any-site is
    // off.
    QTest::newRow("web address, not a video") << QStringLiteral("http://www.example.com/watch?v=1") << false << QString();
    // A site the catalogue knows but cannot fetch is refused as well.
    QTest::newRow("known site that cannot be fetched") << QStringLiteral("http://vimeo.com/1234567") << false << QString();
    // An empty clipboard leaves the field empty.
    QTest::newRow("empty") << QString() << false << QString();
    // "Find videos on any site": every web page is taken, the catalogue's
    // own refusals stay.
    QTest::newRow("any site: other web page") << QStringLiteral("http://www.example.com/watch?v=1") << true
                                              << QStringLiteral("http://www.example.com/watch?v=1");
    // (An edition whose scope leaves the site out takes it as any other site.)
    const QString vimeo = QStringLiteral("http://vimeo.com/1234567");
    // When isVideoPageUrl accepts the address, the catalogue covers the site and its refusal still
    // empties the field even with any-site on. Otherwise the address is kept like any other web
    // page.
    QTest::newRow("any site: known site that cannot be fetched") << vimeo << true
                                                                 << (isVideoPageUrl(vimeo) ? QString() : vimeo);
    // Any-site covers web pages only; a file address stays out of the field.
    QTest::newRow("any site: a local file") << QStringLiteral("file:///etc/passwd") << true << QString();
    // Text that is no address at all is refused under any-site too.
    QTest::newRow("any site: other text") << QStringLiteral("groceries: milk, eggs") << true << QString();
}

void TestDialogs::pastesOnlyVideoPageAddresses()
{
    QFETCH(QString, clipboard);
    QFETCH(bool, anySite);
    QFETCH(QString, kept);
    clipboard.replace(QLatin1String("PAGE"), m_page);
    kept.replace(QLatin1String("PAGE"), m_page);
    // Both the preference and the clipboard are set before the dialog exists, because the field is
    // read right after construction.
    XPref_VideoWebSite::instance()->setAnySite(anySite);
    QApplication::clipboard()->setText(clipboard);
    // The paste happens in the constructor: the field is compared at once, without show or event
    // processing.
    XCreateTaskDialog dialog;
    QCOMPARE(child<QLineEdit>(&dialog, "urlLineEdit")->text(), kept);
}

void TestDialogs::givenAddressReplacesThePastedOne()
{
    QApplication::clipboard()->setText(m_page);
    XCreateTaskDialog dialog;
    // An empty given address keeps what was pasted from the clipboard.
    dialog.setUrl(QString());
    QCOMPARE(child<QLineEdit>(&dialog, "urlLineEdit")->text(), m_page);
    // A non-empty address replaces the pasted one and is shown exactly as given.
    dialog.setUrl(QStringLiteral("http://www.metacafe.com/watch/1/given/"));
    QCOMPARE(child<QLineEdit>(&dialog, "urlLineEdit")->text(), QStringLiteral("http://www.metacafe.com/watch/1/given/"));
}

void TestDialogs::acceptsAValidInput()
{
    // With the started flag at 1, the dialog opens on manual start and the input comes out with
    // autoStart false, as checked at the end.
    XPref_Task::instance()->setStartedFlag(1);
    XCreateTaskDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("XCreateTaskDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New Download"));
    // Only a lower bound is checked for the width.
    QVERIFY(dialog.minimumWidth() >= 448);
    QVERIFY(child<QRadioButton>(&dialog, "manualStartRadioButton")->isChecked());
    // The field shows the folder with the platform's separators, while the input later returns the
    // typed folder unchanged.
    QCOMPARE(child<QLineEdit>(&dialog, "savPathLineEdit")->text(), QDir::toNativeSeparators(m_env.saveDir()));
    QVERIFY(child<QLabel>(&dialog, "freeSpaceLabel")->text().startsWith(QStringLiteral("Available Disk Space: ")));
    // Besides the heading, the label must carry a figure other than a zero reading.
    QVERIFY(child<QLabel>(&dialog, "freeSpaceLabel")->text() != QStringLiteral("Available Disk Space: 0 Byte"));

    dialog.show();
    // The spaces around the page are typed on purpose: input.url comes out trimmed, equal to
    // m_page.
    child<QLineEdit>(&dialog, "urlLineEdit")->setText(QStringLiteral("  ") + m_page + QStringLiteral(" "));
    const QString folder = m_env.saveDir() + QStringLiteral("/chosen");
    // This folder does not exist yet; the input keeps it exactly as typed.
    child<QLineEdit>(&dialog, "savPathLineEdit")->setText(folder);
    QComboBox* formats = child<QComboBox>(&dialog, "formatComboBox");
    QString expectedProfile;
    // The download-only edition offers no format choice, so the expected profile stays empty
    // there.
    if (!isDownloadEdition()) {
        // Formats are found by their item data, the profile id, not by the shown text.
        const int mp4 = formats->findData(QStringLiteral("mp4"));
        QVERIFY(mp4 >= 0);
        formats->setCurrentIndex(mp4);
        expectedProfile = QStringLiteral("mp4");
        // The last entry is the one without conversion.
        QCOMPARE(formats->itemData(formats->count() - 1).toString(), QString());
    }
    // The spy is attached before the click so that the single accepted emission is caught.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    clickOk(&dialog);

    QCOMPARE(accepted.count(), 1);
    // Accepting hides the dialog.
    QVERIFY(!dialog.isVisible());
    TaskInput input;
    // taskInput succeeds only after the dialog was accepted; the refused and cancelled cases below
    // return false.
    QVERIFY(dialog.taskInput(input));
    QCOMPARE(input.url, m_page);
    QCOMPARE(input.savePath, folder);
    QCOMPARE(input.profileId, expectedProfile);
    // Manual start gives autoStart false.
    QCOMPARE(input.autoStart, false);
}

void TestDialogs::refusesAnInvalidAddress()
{
    // Constructed before the click, so the alert raised by OK goes to it and is recorded.
    WfMessageBoxAnswerer answerer;
    XCreateTaskDialog dialog;
    dialog.show();
    // Waits until the window is shown, since the checks after OK rely on it still being visible.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* url = child<QLineEdit>(&dialog, "urlLineEdit");
    url->setText(QStringLiteral("http://www.example.com/nothing"));
    clickOk(&dialog);

    // A refused address keeps the dialog open.
    QVERIFY(dialog.isVisible());
    QCOMPARE(answerer.records().size(), 1);
    // The refusal is an alert, not a question.
    QCOMPARE(answerer.records().first().kind, QStringLiteral("alert"));
    // The site is named.
    QCOMPARE(answerer.records().first().text,
             QStringLiteral("example.com is not a supported video site.") + kSixSpaces);
    // The alert carries the product name as its title.
    QCOMPARE(answerer.records().first().title, WfPref::instance()->product_name());
    // The whole bad address is left selected, so the user can type over it.
    QCOMPARE(url->selectedText(), QStringLiteral("http://www.example.com/nothing"));
    TaskInput input;
    // A refused OK leaves no input to read.
    QVERIFY(!dialog.taskInput(input));

    // The user corrects the address; the same dialog then accepts.
    url->setText(m_page);
    // The same dialog object takes the corrected address: a refusal does not end it.
    clickOk(&dialog);
    QVERIFY(dialog.taskInput(input));
    QCOMPARE(input.url, m_page);
}

void TestDialogs::cancelOrCloseGivesNoInput()
{
    // Both ways out are tried in turn: the Cancel button first, then closing the window.
    for (bool viaButton : { true, false }) {
        // A page on the clipboard fills the field, so a missing input cannot be put down to an
        // empty address.
        QApplication::clipboard()->setText(m_page);
        XCreateTaskDialog dialog;
        dialog.show();
        if (viaButton)
            child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
        else
            dialog.close();
        QVERIFY(!dialog.isVisible());
        TaskInput input;
        // Filled in beforehand, so the check below proves that taskInput leaves the struct
        // untouched rather than clearing it.
        input.url = QStringLiteral("untouched");
        QVERIFY(!dialog.taskInput(input));
        QCOMPARE(input.url, QStringLiteral("untouched"));
    }
}

void TestDialogs::fullDiskKeepsTheDialogOpen_data()
{
    // The answer is stored as int in the table and cast back to a standard button in the test.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("accepted");
    // No leaves the task unadded; Yes adds it anyway.
    QTest::newRow("no, do not add") << int(QMessageBox::No) << false;
    QTest::newRow("yes, add anyway") << int(QMessageBox::Yes) << true;
}

void TestDialogs::fullDiskKeepsTheDialogOpen()
{
    QFETCH(int, answer);
    QFETCH(bool, accepted);
    // INT_MAX as the write limit makes any disk too small, so OK brings up the free-space
    // question.
    XPref_Task::instance()->setDiskLimitWriteSize(INT_MAX);
    WfMessageBoxAnswerer answerer;
    // One answer is queued for the one question expected.
    answerer.queueAnswer(QMessageBox::StandardButton(answer));
    XCreateTaskDialog dialog;
    dialog.show();
    child<QLineEdit>(&dialog, "urlLineEdit")->setText(m_page);
    clickOk(&dialog);

    QCOMPARE(answerer.records().size(), 1);
    const QString text = answerer.records().first().text;
    // The free amount depends on the machine, so only the start of the text and the end, with the
    // folder, are compared.
    QVERIFY2(text.startsWith(QStringLiteral("Only ")) && text.endsWith(QStringLiteral(
                 "are free on the disk of the output folder \"%1\". Do you want to add the task(s) anyway?")
                                                                  .arg(m_env.saveDir())
                                                              + kSixSpaces),
             qPrintable(text));
    // The question defaults to No.
    QCOMPARE(answerer.records().first().defaultButton, QMessageBox::No);
    TaskInput input;
    // Yes accepts and hides the dialog; No keeps it open with no input.
    QCOMPARE(dialog.taskInput(input), accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
}

void TestDialogs::browsedFolderIsShownAndRemembered()
{
    // With no remembered folder, the first chooser has to open in the folder shown in the field.
    setSelectedSavePath(QString());
    const QString first = m_env.saveDir() + QStringLiteral("/first");
    // The folder must exist for the chooser to enter it.
    QVERIFY(QDir().mkpath(first));
    XCreateTaskDialog dialog;
    dialog.show();
    QString startedIn;
    {
        // The callback runs on the modal window that the browse click opens; seen() below confirms
        // that it ran.
        ModalDriver driver([&](QWidget* modal) {
            auto* chooser = qobject_cast<QFileDialog*>(modal);
            QVERIFY(chooser);
            QCOMPARE(chooser->windowTitle(), QStringLiteral("Please choose the destination:"));
            // The folder the chooser started in is kept for the check after it closes.
            startedIn = chooser->directory().absolutePath();
            // Choosing a folder by entering it: the chooser answers its current
            // folder at once, while a selection by name waits for the chooser's
            // file model to have read the folder in its own thread.
            chooser->setDirectory(first);
            // accept is protected in QFileDialog; calling it through QDialog, where it is public,
            // still reaches the chooser's own accept by virtual dispatch.
            static_cast<QDialog*>(chooser)->accept();
        });
        child<QPushButton>(&dialog, "browseButton")->click();
        QVERIFY(driver.seen());
    }
    // Absolute paths on both sides, so a trailing or relative form cannot make equal folders
    // differ.
    QCOMPARE(startedIn, QDir(m_env.saveDir()).absolutePath());
    // The chosen folder replaces the field's text.
    QCOMPARE(child<QLineEdit>(&dialog, "savPathLineEdit")->text(), first);
    // The free-space line is filled again for the new folder.
    QVERIFY(child<QLabel>(&dialog, "freeSpaceLabel")->text().startsWith(QStringLiteral("Available Disk Space: ")));
    // The choice is remembered in the stored UI state.
    QCOMPARE(selectedSavePath(), first);

    // The next browse starts in the remembered folder; cancelling keeps it.
    child<QLineEdit>(&dialog, "savPathLineEdit")->setText(m_env.saveDir());
    {
        // The field was set back to the save folder before this browse, so a start in first can
        // only come from the remembered choice.
        ModalDriver driver([&](QWidget* modal) {
            startedIn = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
            qobject_cast<QFileDialog*>(modal)->reject();
        });
        child<QPushButton>(&dialog, "browseButton")->click();
        QVERIFY(driver.seen());
    }
    // The second chooser opened in the remembered folder, not in the field's folder.
    QCOMPARE(startedIn, first);
    // Cancelling changes neither the field nor the remembered folder.
    QCOMPARE(child<QLineEdit>(&dialog, "savPathLineEdit")->text(), m_env.saveDir());
    QCOMPARE(selectedSavePath(), first);
}

void TestDialogs::opensTheFolder()
{
    // Records the addresses handed to the desktop instead of opening them.
    OpenedUrls opened;
    WfMessageBoxAnswerer answerer;
    XCreateTaskDialog dialog;
    // A folder three levels below the save folder that does not exist yet.
    const QString missing = m_env.saveDir() + QStringLiteral("/not/yet/there");
    child<QLineEdit>(&dialog, "savPathLineEdit")->setText(missing);
    child<QPushButton>(&dialog, "openButton")->click();
    // Open creates the whole missing path before handing it to the desktop.
    QVERIFY(QFileInfo(missing).isDir());
    QCOMPARE(opened.urls, QList<QUrl>{ QUrl::fromLocalFile(missing) });
    // Creating the folder asks nothing.
    QVERIFY(answerer.records().isEmpty());

    // An empty field makes the folder invalid.
    child<QLineEdit>(&dialog, "savPathLineEdit")->clear();
    child<QPushButton>(&dialog, "openButton")->click();
    // Nothing more is opened for an empty path: the list still holds only the first address.
    QCOMPARE(opened.urls.size(), 1);
    QCOMPARE(answerer.records().size(), 1);
    QCOMPARE(answerer.records().first().text, QStringLiteral("Invalid folder. Please select another.") + kSixSpaces);
    // The invalid-folder alert offers OK alone.
    QCOMPARE(answerer.records().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestDialogs::followsTheEdition()
{
    XCreateTaskDialog dialog;
    dialog.show();
    // The format choice and its label are hidden only in the download-only edition.
    QCOMPARE(child<QComboBox>(&dialog, "formatComboBox")->isHidden(), isDownloadEdition());
    QCOMPARE(child<QLabel>(&dialog, "formatLabel")->isHidden(), isDownloadEdition());
    // The note is shown only in the Niconico edition.
    QCOMPARE(child<QLabel>(&dialog, "NoteLabel")->isHidden(), !isNicoEdition());
    if (isNicoEdition()) {
        // The Niconico dialog has a fixed size of 532 by 350: minimum and maximum are equal, so it
        // cannot be resized.
        QCOMPARE(dialog.size(), QSize(532, 350));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    }
    child<QLineEdit>(&dialog, "urlLineEdit")->setText(m_page);
    clickOk(&dialog);
    TaskInput input;
    QVERIFY(dialog.taskInput(input));
    // The input's profile is empty without a format choice, and otherwise it is whatever entry the
    // combo box opened on.
    if (isDownloadEdition())
        QCOMPARE(input.profileId, QString());
    else
        QCOMPARE(input.profileId, child<QComboBox>(&dialog, "formatComboBox")->currentData().toString());
}

void TestDialogs::retranslatesTheDialogs()
{
    // Both dialogs exist and are shown when the translator is installed, so both must react to the
    // language change.
    XCreateTaskDialog create;
    XRenameDialog rename;
    create.show();
    rename.show();
    QLabel* freeSpace = child<QLabel>(&create, "freeSpaceLabel");
    // Starts in English, the untranslated source text.
    QVERIFY(freeSpace->text().startsWith(QStringLiteral("Available")));
    QTranslator german;
    // Loads the German catalogue from the translations folder under the application directory
    // named by the environment variable.
    QVERIFY(german.load(QStringLiteral("tavrio_de"), qEnvironmentVariable("TAVRIO_APP_DIR") + "/translations"));
    // Installing a translator makes Qt deliver a LanguageChange event to the widgets; the QTRY
    // checks give the dialogs time to apply it.
    QCoreApplication::installTranslator(&german);
    QTRY_COMPARE(create.windowTitle(), QStringLiteral("Neuer Download"));
    QCOMPARE(child<QPushButton>(&create, "browseButton")->text(), QStringLiteral("Durchsuchen..."));
    // The free-space line shows its heading again until the next folder change.
    QCOMPARE(freeSpace->text(), QStringLiteral("Freier Speicherplatz:"));
    QTRY_COMPARE(rename.windowTitle(), QStringLiteral("Umbenennen"));
    QCOMPARE(child<QLabel>(&rename, "tipLabel")->text(), QStringLiteral("Neuer Name:"));
    // Removing the translator brings the English texts back through the same event.
    QCoreApplication::removeTranslator(&german);
    QTRY_COMPARE(rename.windowTitle(), QStringLiteral("Rename"));
}

void TestDialogs::renameDialogTakesAnyText()
{
    XRenameDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("XRenameDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Rename"));
    // The rename dialog is fixed at 388 by 128: minimum and maximum are equal.
    QCOMPARE(dialog.minimumSize(), QSize(388, 128));
    QCOMPARE(dialog.maximumSize(), QSize(388, 128));
    // Non-modal, so it does not block other windows while it is open.
    QCOMPARE(dialog.windowModality(), Qt::NonModal);
    QLineEdit* name = child<QLineEdit>(&dialog, "nameLineEdit");
    // The name field starts empty.
    QVERIFY(name->text().isEmpty());
    QCOMPARE(child<QLabel>(&dialog, "tipLabel")->text(), QStringLiteral("New Name:"));

    dialog.show();
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // OK with nothing typed still accepts.
    clickOk(&dialog);
    QCOMPARE(accepted.count(), 1);
    // An empty name is returned as it is.
    QCOMPARE(dialog.newName(), QString());

    // Spaces, path characters and accented letters are all kept: newName does no trimming or
    // filtering.
    name->setText(QStringLiteral("  spaced: * / \u00e9t\u00e9  "));
    // newName reads the field directly, without OK being pressed.
    QCOMPARE(dialog.newName(), QStringLiteral("  spaced: * / \u00e9t\u00e9  "));
    // Shown again, since the OK above hid it.
    dialog.show();
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    // Cancel emits rejected.
    child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(rejected.count(), 1);
}

VIEWS_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
