// Every road by which an address or a file reaches the task list: the
// message of a later start (a real second process), the start arguments,
// drops on the real window, the conversion file dialog, the free-space
// question and the pop-up that counts the new tasks.
#include "shellfixture.h"

#include "mainwindow.h"
#include "uistate.h"
#include "wfmessageboxanswerer.h"
#include "wf.h"
#include "wfpopwidget.h"
#include "wfpref.h"
#include "xdownconvertwidget.h"
#include "xdropzone.h"
#include "xjstasksmanager.h"
#include "xpref_general.h"
#include "xpref_task.h"
#include "xpref_videowebsite.h"
#include "xtask.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QtTest>

namespace {

// Every expected alert text in this file ends with these six blanks, because the texts the
// message-box answerer records carry them, and a comparison without them would fail.
const QString kSixSpaces = QStringLiteral("      ");

// Presses Ok on the child box named "buttonBox"; if the box is missing, QVERIFY fails the test and
// leaves only this helper, so the caller goes on.
void accept(QWidget* dialog)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    buttons->button(QDialogButtonBox::Ok)->click();
}

// Closes the widget only when it is a QDialog and leaves anything else alone; it also serves
// directly as the callback of a ModalDriver that should cancel whatever opens.
void reject(QWidget* dialog)
{
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->reject();
}

// The placeholder for a missing field can never equal a page address, so a later comparison with
// the expected address fails visibly instead of matching an empty string.
QString urlField(QWidget* dialog)
{
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("urlLineEdit"));
    return edit ? edit->text() : QStringLiteral("<no address field>");
}

// Copies a real medium of the demo web into `dir` under `name`.
QString mediaFile(DemoWebServer& server, const QString& dir, const QString& mediaName, const QString& name)
{
    // An empty result on an open failure is what initTestCase checks for; the bytes come from the
    // demo server, so the file is a real medium and not just a name with a video suffix.
    QFile file(dir + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(server.mediaBytes(mediaName));
    return file.fileName();
}

} // namespace

// One fixture and one set of media files serve all slots: initTestCase runs once before them, and
// cleanup runs after each one to undo the preferences that single slots change.
class TestIntake : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void messageAddress_data();
    void messageAddress();
    void secondStartOpensPrefilledDialog();
    void secondStartWaitsForOpenDialog();
    void messageWithoutAddressOpensNothing();
    void minimizedMaximizedWindowComesBackMaximized();
    void startArguments();
    void autoHideAfterStart();
    void dropUriListOfPages();
    void dropPlainText();
    void feedBrowserList();
    void dropLocalFiles_data();
    void dropLocalFiles();
    void diskSpaceQuestion_data();
    void diskSpaceQuestion();
    void conversionFileDialog();

private:
    ShellFixture m_fixture;
    // Folder under the fixture's save folder that holds the two copied media files, and the notes
    // file dropLocalFiles writes.
    QString m_mediaDir;
    // Absolute path of the copied FLV medium, named with a blank and an upper-case suffix.
    QString m_flv;
    QString m_mp4;
};

// The check must come before the fixture starts, so this test process is the first instance and
// the one that later starts, or emitted messages, reach.
void TestIntake::initTestCase()
{
    // This process is the running instance that later starts talk to.
    QVERIFY(!WfApplication::instance()->isRunning(QString()));
    // On failure the fixture's own error text is printed with the failed check.
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
    // The roads as designed: pages of the catalogue only.
    XPref_VideoWebSite::instance()->setAnySite(false);

    m_mediaDir = m_fixture.saveDir() + QStringLiteral("/media");
    QVERIFY(QDir().mkpath(m_mediaDir));
    // first() assumes the server lists at least one video for each site; the format checks below
    // guarantee one FLV and one MP4 source for the file tests.
    const DemoWebVideo flv = m_fixture.server().videos(QStringLiteral("metacafe")).first();
    const DemoWebVideo mp4 = m_fixture.server().videos(QStringLiteral("vimeo")).first();
    QCOMPARE(flv.format, QStringLiteral("flv"));
    QCOMPARE(mp4.format, QStringLiteral("mp4"));
    m_flv = mediaFile(m_fixture.server(), m_mediaDir, flv.mediaName, QStringLiteral("clip one.FLV"));
    m_mp4 = mediaFile(m_fixture.server(), m_mediaDir, mp4.mediaName, QStringLiteral("clip two.mp4"));
    QVERIFY(!m_flv.isEmpty() && !m_mp4.isEmpty());
}

// QtTest calls this after every slot, a failed one included, so the next slot finds the window
// closed, a disk limit of 1 (no free-space question), and auto-hide and auto-start off.
void TestIntake::cleanup()
{
    m_fixture.closeWindow();
    XPref_Task::instance()->setDiskLimitWriteSize(1);
    XPref_General::instance()->setAutoHide(false);
    ShellFixture::setAutoStart(false);
}

// Rows for MainWindow::addressFromMessage: the address is only taken when the marker "-url,"
// follows something (the program path), matches in lower case only, and everything after the first
// marker is kept verbatim.
void TestIntake::messageAddress_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("carries");
    QTest::addColumn<QString>("address");

    const QString page = QStringLiteral("http://www.youtube.com/watch?v=a1");
    QTest::newRow("program path and address") << "/opt/tavrio/tavrio -url," + page << true << page;
    QTest::newRow("marker at the start") << "-url," + page << false << QString();
    QTest::newRow("no marker") << "/opt/tavrio/tavrio " + page << false << QString();
    QTest::newRow("empty") << QString() << false << QString();
    QTest::newRow("marker in capitals") << "/opt/tavrio/tavrio -URL," + page << false << QString();
    // Something stands before the marker and nothing follows it, so the message counts as carrying
    // an address, and the address is empty.
    QTest::newRow("nothing after the marker") << QStringLiteral("x-url,") << true << QString();
    QTest::newRow("blanks and markers stay in the address")
        << QStringLiteral("p -url,http://a b -url,c") << true << QStringLiteral("http://a b -url,c");
}

void TestIntake::messageAddress()
{
    QFETCH(QString, message);
    QFETCH(bool, carries);
    QFETCH(QString, address);
    // Seeded with a sentinel so a carrying row proves the out-parameter was really written; rows
    // that carry nothing do not inspect it.
    QString found = QStringLiteral("untouched");
    QCOMPARE(MainWindow::addressFromMessage(message, &found), carries);
    if (carries)
        QCOMPARE(found, address);
}

void TestIntake::secondStartOpensPrefilledDialog()
{
    MainWindow* window = m_fixture.window();
    const QString page = m_fixture.pageUrl(QStringLiteral("youtube"));

    QString shown;
    bool guarded = false;
    // The callback runs while the dialog is modal, so the address field and the guard state (guard
    // active, tray context menu removed, drop zone disabled) are read before accept() releases
    // them.
    ModalDriver driver([&](QWidget* dialog) {
        shown = urlField(dialog);
        guarded = window->isModalGuardActive() && !window->trayIcon()->contextMenu()
            && !window->dropZone()->isEnabled();
        accept(dialog);
    });

    // A real second process started with the page as its only argument, from the folder in the
    // environment variable; it must hand over its address and exit.
    QProcess second;
    second.start(qEnvironmentVariable("TAVRIO_APP_DIR") + QStringLiteral("/tavrio"), {page});
    QVERIFY(second.waitForStarted(10000));
    // The later start hands over its address and ends; this process, the
    // running instance, opens the new-download dialog with it.
    QTRY_VERIFY_WITH_TIMEOUT(driver.seen(), 60000);
    QCOMPARE(driver.className(), QStringLiteral("XCreateTaskDialog"));
    QCOMPARE(shown, page);
    QVERIFY(guarded);
    // The process may already have ended by the time the dialog was handled; otherwise it gets up
    // to 60 s more to finish, and must exit normally with code 0.
    QVERIFY(second.state() == QProcess::NotRunning || second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    // The tray and the drop zone are back, and the task carries the defaults.
    QCOMPARE(window->trayIcon()->contextMenu(), window->trayMenu());
    QVERIFY(window->dropZone()->isEnabled());
    QVERIFY(!window->isModalGuardActive());
    // Polled, because the task appears only after the dialog is accepted and its result is
    // processed.
    QTRY_COMPARE(m_fixture.tasks().size(), 1);
    XTask* task = m_fixture.taskFor(page);
    QVERIFY(task);
    QCOMPARE(task->savePath(), m_fixture.saveDir());
    QCOMPARE(task->profileId(), XPref_Task::instance()->profileId());
    QCOMPARE(task->status(), XTask::STOPPED);
}

// The inner block ends, and destroys the first driver, before the second driver is made, so each
// dialog is answered by the driver meant for it.
void TestIntake::secondStartWaitsForOpenDialog()
{
    m_fixture.window();
    const QString first = m_fixture.pageUrl(QStringLiteral("youtube"), 0);
    const QString second = m_fixture.pageUrl(QStringLiteral("youtube"), 1);
    const QString program = QStringLiteral("/opt/tavrio/tavrio -url,");

    // A later start arrives while the dialog of an earlier one is open: no
    // second dialog stacks on top of it.
    {
        QString shownFirst;
        bool alone = false;
        ModalDriver driver([&](QWidget* dialog) {
            shownFirst = urlField(dialog);
            // Emitted from inside the first dialog's callback, while that dialog is still modal,
            // so this second message arrives during the open dialog; afterwards the active modal
            // widget must still be the first dialog.
            emit WfApplication::instance()->messageReceived(program + second);
            alone = QApplication::activeModalWidget() == dialog;
            accept(dialog);
        });
        emit WfApplication::instance()->messageReceived(program + first);
        QVERIFY(driver.seen());
        QVERIFY(alone);
        QCOMPARE(shownFirst, first);
        QCOMPARE(driver.unexpected(), 0);
        QVERIFY(m_fixture.taskFor(first));
    }

    // Its address comes next, in a dialog of its own, once the first closed.
    QString shownSecond;
    // The held-back address opens its own dialog only after the first one closes, which is why the
    // wait below is polled with a timeout.
    ModalDriver next([&](QWidget* dialog) {
        shownSecond = urlField(dialog);
        accept(dialog);
    });
    QTRY_VERIFY_WITH_TIMEOUT(next.seen(), 10000);
    QCOMPARE(shownSecond, second);
    QCOMPARE(next.unexpected(), 0);
    QTRY_COMPARE(m_fixture.tasks().size(), 2);
    QVERIFY(m_fixture.taskFor(second));
}

void TestIntake::messageWithoutAddressOpensNothing()
{
    MainWindow* window = m_fixture.window();
    // With a 2000 ms timeout the driver rejects any dialog that appears; seen() staying false
    // proves that neither message opened one.
    ModalDriver driver(reject, 2000);
    // The marker stands at the very start, with no program path before it, so no address is taken,
    // as in the messageAddress rows.
    window->on_messageRecv(QStringLiteral("-url,") + m_fixture.pageUrl(QStringLiteral("youtube")));
    window->on_messageRecv(QStringLiteral("/opt/tavrio/tavrio"));
    QVERIFY(!driver.seen());
    QVERIFY(m_fixture.tasks().isEmpty());
}

void TestIntake::minimizedMaximizedWindowComesBackMaximized()
{
    MainWindow* window = m_fixture.window();
    QWidget* frame = window->widgetFrame();
    // The frame is first maximized and then minimized, keeping the maximized flag in its state, to
    // check that a received message restores that state rather than the normal one.
    frame->showMaximized();
    frame->setWindowState(frame->windowState() | Qt::WindowMinimized);
    QVERIFY(frame->isMinimized());

    ModalDriver driver(reject);
    window->on_messageRecv(QStringLiteral("/opt/tavrio/tavrio -url,") + m_fixture.pageUrl(QStringLiteral("vimeo")));
    QVERIFY(driver.seen());
    QVERIFY(!frame->isMinimized());
    QVERIFY(frame->windowState() & Qt::WindowMaximized);
    QVERIFY(!(frame->windowState() & Qt::WindowFullScreen));
    QVERIFY(frame->isVisible());
    // Returns the frame to its normal state so that later slots do not start with it maximized.
    frame->showNormal();
}

void TestIntake::startArguments()
{
    MainWindow* window = m_fixture.window();
    const QString page = m_fixture.pageUrl(QStringLiteral("dailymotion"));
    XPref_General::instance()->setAutoHide(true);

    QString shown;
    ModalDriver driver([&](QWidget* dialog) {
        shown = urlField(dialog);
        reject(dialog);
    });
    // The first argument is the program name and the option is passed over; the page argument is
    // what reaches the dialog.
    window->processStartArguments({QStringLiteral("tavrio"), QStringLiteral("--ignored"), page});
    QVERIFY(driver.seen());
    QCOMPARE(shown, page);
    // Cancel creates nothing, and the window does not hide itself.
    QTest::qWait(50);
    QVERIFY(m_fixture.tasks().isEmpty());
    QVERIFY(window->widgetFrame()->isVisible());
}

void TestIntake::autoHideAfterStart()
{
    // Set before window() is called, so auto-hide applies to this start, and the frame is polled
    // until it hides.
    XPref_General::instance()->setAutoHide(true);
    MainWindow* window = m_fixture.window();
    QTRY_VERIFY(!window->widgetFrame()->isVisible());

    XPref_General::instance()->setAutoHide(false);
    // Start arguments holding only the program name carry no address and open no dialog;
    // show(true) then brings the frame back.
    window->processStartArguments({QStringLiteral("tavrio")});
    window->show(true);
    QTest::qWait(50);
    QVERIFY(window->widgetFrame()->isVisible());
}

void TestIntake::dropUriListOfPages()
{
    MainWindow* window = m_fixture.window();
    WfMessageBoxAnswerer answerer;
    const QString first = m_fixture.pageUrl(QStringLiteral("youtube"));
    const QString second = m_fixture.pageUrl(QStringLiteral("metacafe"));
    // A page of a site the program does not serve is left out like any
    // address that is no video page.
    const QString unserved = m_fixture.pageUrl(QStringLiteral("vimeo"));

    QMimeData data;
    data.setUrls({QUrl(first), QUrl(QStringLiteral("http://www.example.org/not-a-video")), QUrl(unserved), QUrl(second)});
    QVERIFY(dropOn(window, &data));

    QCOMPARE(m_fixture.tasks().size(), 2);
    for (const QString& page : {first, second}) {
        XTask* task = m_fixture.taskFor(page);
        QVERIFY2(task, qPrintable(page));
        QCOMPARE(task->savePath(), m_fixture.saveDir());
        QCOMPARE(task->profileId(), XPref_Task::instance()->profileId());
    }
    QCOMPARE(WfPopWidget::lastText(), QStringLiteral("Newly added 2 downloading task(s)."));
    // The user is told which addresses were left out, and why.
    const QString why = QStringLiteral("example.org is not a supported video site.\n"
                                       "Videos of %1 cannot be downloaded: the site is not supported.")
                            .arg(QUrl(unserved).host().remove(QRegularExpression(QStringLiteral("^www\\."))))
        + kSixSpaces;
    QCOMPARE(answerer.records().size(), 1);
    QCOMPARE(answerer.records().first().kind, QStringLiteral("alert"));
    QCOMPARE(answerer.records().first().text, why);

    // Dropped again, the unfinished tasks are not doubled and nobody is asked
    // about them.
    QVERIFY(dropOn(window, &data));
    QCOMPARE(m_fixture.tasks().size(), 2);
    QCOMPARE(answerer.records().size(), 2);
    QCOMPARE(answerer.records().last().text, why);
}

void TestIntake::dropPlainText()
{
    MainWindow* window = m_fixture.window();
    // Auto-start is switched on so that the task created below starts at once; cleanup switches it
    // off again.
    ShellFixture::setAutoStart(true);
    const QString page = m_fixture.pageUrl(QStringLiteral("break"));

    WfMessageBoxAnswerer answerer;
    QMimeData junk;
    junk.setText(QStringLiteral("just some words"));
    // Text that is no address at all adds nothing and raises one invalid-link alert.
    QVERIFY(dropOn(window, &junk));
    QVERIFY(m_fixture.tasks().isEmpty());
    QCOMPARE(answerer.records().size(), 1);
    QCOMPARE(answerer.records().first().text,
             QStringLiteral("Invalid download link. Cannot create downloading task.") + kSixSpaces);

    // A browser's text drop often ends in a line break.
    QMimeData data;
    // The trailing line break must not stop the page address from being recognised.
    data.setText(page + QStringLiteral("\n"));
    QVERIFY(dropOn(window, &data));
    QCOMPARE(m_fixture.tasks().size(), 1);
    XTask* task = m_fixture.taskFor(page);
    QVERIFY(task);
    // The start flag of the preferences is honoured: the task starts at once.
    QTRY_VERIFY(task->status() != XTask::STOPPED || task->result() != 0);
}

void TestIntake::feedBrowserList()
{
    // The feed pages hand their addresses over through the script bridge.
    m_fixture.window();
    const QString first = m_fixture.pageUrl(QStringLiteral("youtube"), 0);
    const QString second = m_fixture.pageUrl(QStringLiteral("youtube"), 1);
    // Without the tip window preference no pop-up counts them.
    XPref_General::instance()->setShowTipWindow(false);
    // Seeds the pop-up with a known text; if "before" is still there at the end, no pop-up counted
    // the new tasks.
    WfPopWidget::showText(QString(), QStringLiteral("before"));
    // Three addresses arrive through the signal; the example.org address is no video page, so only
    // two tasks are expected.
    emit XJsTasksManager::instance()->createTask({first, QStringLiteral("http://www.example.org/"), second});
    // Taken once the page's script call has returned.
    QVERIFY(m_fixture.tasks().isEmpty());
    QTRY_COMPARE(m_fixture.tasks().size(), 2);
    // Restored before the checks below, so a failing check, which returns early, does not leave
    // the preference off for the following slots.
    XPref_General::instance()->setShowTipWindow(true);
    QVERIFY(m_fixture.taskFor(first));
    QVERIFY(m_fixture.taskFor(second));
    QCOMPARE(WfPopWidget::lastText(), QStringLiteral("before"));
}

// Each kind names a file: flv and mp4 are the copied media, txt the notes file, folder the media
// folder itself, and anything else a missing gone.mp4; alert is the expected text, empty when none
// is expected.
void TestIntake::dropLocalFiles_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("withText");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("alert");

    // The files that are no videos are named.
    const QString txt = QStringLiteral("\"notes.txt\" is not a video file and cannot be converted.") + kSixSpaces;
    const QString missing = QStringLiteral("\"gone.mp4\" is not a video file and cannot be converted.") + kSixSpaces;
    const QString folder = QStringLiteral("\"media\" is not a video file and cannot be converted.") + kSixSpaces;
    // With two rejected files, a single alert lists their names one per line instead of quoting
    // each one.
    const QString two = QStringLiteral("These files are not video files and cannot be converted:\nnotes.txt\ngone.mp4")
        + kSixSpaces;
    QTest::newRow("two valid") << QStringList{QStringLiteral("flv"), QStringLiteral("mp4")} << false << 2 << QString();
    QTest::newRow("valid and wrong suffix") << QStringList{QStringLiteral("mp4"), QStringLiteral("txt")} << false << 1 << txt;
    // The missing file has a video suffix, but because it does not exist it is still refused as no
    // video file.
    QTest::newRow("valid and missing") << QStringList{QStringLiteral("flv"), QStringLiteral("missing")} << false << 1 << missing;
    QTest::newRow("one invalid") << QStringList{QStringLiteral("txt")} << false << 0 << txt;
    QTest::newRow("two invalid") << QStringList{QStringLiteral("txt"), QStringLiteral("missing")} << false << 0 << two;
    QTest::newRow("a folder") << QStringList{QStringLiteral("folder")} << false << 0 << folder;
    // File managers add the paths as text; the files are still files.
    QTest::newRow("files with text") << QStringList{QStringLiteral("flv")} << true << 1 << QString();
}

void TestIntake::dropLocalFiles()
{
    QFETCH(QStringList, files);
    QFETCH(bool, withText);
    QFETCH(int, added);
    QFETCH(QString, alert);

    // Rewritten for every row; it has a text suffix and text content, so it never counts as a
    // video.
    const QString text = m_mediaDir + QStringLiteral("/notes.txt");
    QFile note(text);
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write("not a video");
    note.close();

    QList<QUrl> urls;
    for (const QString& kind : files) {
        if (kind == QLatin1String("flv"))
            urls << QUrl::fromLocalFile(m_flv);
        else if (kind == QLatin1String("mp4"))
            urls << QUrl::fromLocalFile(m_mp4);
        else if (kind == QLatin1String("txt"))
            urls << QUrl::fromLocalFile(text);
        else if (kind == QLatin1String("folder"))
            urls << QUrl::fromLocalFile(m_mediaDir);
        else
            urls << QUrl::fromLocalFile(m_mediaDir + QStringLiteral("/gone.mp4"));
    }

    MainWindow* window = m_fixture.window();
    WfMessageBoxAnswerer answerer;
    QMimeData data;
    data.setUrls(urls);
    // File managers put the first path in as text as well; the drop must still be read as files,
    // with no invalid-link alert.
    if (withText)
        data.setText(urls.first().toLocalFile());
    QVERIFY(dropOn(window, &data));

    QCOMPARE(m_fixture.tasks().size(), added);
    for (XTask* task : m_fixture.tasks())
        QCOMPARE(task->type(), 1);
    if (alert.isEmpty()) {
        QVERIFY(answerer.records().isEmpty());
    } else {
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.records().first().kind, QStringLiteral("alert"));
        QCOMPARE(answerer.records().first().text, alert);
        // The alert's title is the product name from the preferences.
        QCOMPARE(answerer.records().first().title, WfPref::instance()->product_name());
    }
    if (added > 0)
        QCOMPARE(WfPopWidget::lastText(), QStringLiteral("Newly added %1 converting task(s).").arg(added));
}

// Each row drops two pages or two media files and answers the free-space question with the given
// button; added is how many tasks must result.
void TestIntake::diskSpaceQuestion_data()
{
    QTest::addColumn<bool>("files");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("added");

    QTest::newRow("pages, No does not add") << false << int(QMessageBox::No) << 0;
    QTest::newRow("pages, Yes adds") << false << int(QMessageBox::Yes) << 2;
    QTest::newRow("files, No does not add") << true << int(QMessageBox::No) << 0;
    QTest::newRow("files, Yes adds") << true << int(QMessageBox::Yes) << 2;
}

void TestIntake::diskSpaceQuestion()
{
    QFETCH(bool, files);
    QFETCH(int, answer);
    QFETCH(int, added);

    // A threshold no disk reaches.
    XPref_Task::instance()->setDiskLimitWriteSize(std::numeric_limits<int>::max());
    MainWindow* window = m_fixture.window();
    WfMessageBoxAnswerer answerer;
    // The queued button is handed to the question when it appears, instead of a user.
    answerer.queueAnswer(QMessageBox::StandardButton(answer));

    QMimeData data;
    if (files)
        data.setUrls({QUrl::fromLocalFile(m_flv), QUrl::fromLocalFile(m_mp4)});
    else
        data.setUrls({QUrl(m_fixture.pageUrl(QStringLiteral("youtube"))), QUrl(m_fixture.pageUrl(QStringLiteral("metacafe")))});
    QVERIFY(dropOn(window, &data));

    QCOMPARE(m_fixture.tasks().size(), added);
    // One question for the whole drop; Yes adds, No (the default) does not.
    QCOMPARE(answerer.records().size(), 1);
    const WfMessageBoxAnswerer::Record question = answerer.records().first();
    QCOMPARE(question.kind, QStringLiteral("question"));
    QVERIFY2(question.text.startsWith(QStringLiteral("Only ")), qPrintable(question.text));
    QVERIFY2(question.text.contains(QStringLiteral("are free on the disk of the output folder \"%1\". Do you want to "
                                                   "add the task(s) anyway?").arg(m_fixture.saveDir())),
             qPrintable(question.text));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.defaultButton, QMessageBox::No);

    // With room on the disk nobody is asked.
    XPref_Task::instance()->setDiskLimitWriteSize(1);
    QVERIFY(window->checkDiskSpace(m_fixture.saveDir()));
    QCOMPARE(answerer.records().size(), 1);
}

void TestIntake::conversionFileDialog()
{
    MainWindow* window = m_fixture.window();
    // With the remembered path cleared, the dialog is expected to open in the system video folder.
    setSelectedSavePath(QString());

    QString caption;
    QStringList filters;
    QString startDir;
    bool guarded = false;
    ModalDriver driver([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        // Any modal widget that is not a file dialog is rejected, and it counts toward
        // unexpected().
        if (!dialog) {
            reject(widget);
            return;
        }
        caption = dialog->windowTitle();
        filters = dialog->nameFilters();
        startDir = dialog->directory().absolutePath();
        guarded = window->isModalGuardActive() && !window->trayIcon()->contextMenu();
        // Switched to the media folder so that the two quoted file names in the name field,
        // written with the dialog's multi-file syntax, select both copied media files.
        dialog->setDirectory(m_mediaDir);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("\"%1\" \"%2\"").arg(QFileInfo(m_flv).fileName(), QFileInfo(m_mp4).fileName()));
        static_cast<QDialog*>(dialog)->accept();
    });
    // The conversion dialog is opened through the window's action, found by its object name, the
    // same way the menu would open it.
    window->findChild<QAction*>(QStringLiteral("actionNewConvert"))->trigger();

    QVERIFY(driver.seen());
    QCOMPARE(driver.unexpected(), 0);
    QCOMPARE(caption, QStringLiteral("Please choose the files for conversion"));
    // Every container the probe reads, the two classic formats, all files.
    QCOMPARE(filters.size(), 4);
    for (const char* pattern : {"*.flv", "*.mp4", "*.mkv", "*.webm", "*.avi", "*.mov", "*.m4v", "*.wmv", "*.ts",
                                "*.mpg", "*.3gp", "*.mp3", "*.m4a", "*.wav"})
        QVERIFY2(filters.first().contains(QLatin1String(pattern)), pattern);
    QVERIFY(filters.first().startsWith(QStringLiteral("All Supported Video Files (")));
    QCOMPARE(filters.mid(1), (QStringList{QStringLiteral("Flash Video Format ( *.flv )"),
                                          QStringLiteral("MPEG4 HD Video (*.mp4)"), QStringLiteral("All Files (*)")}));
    QCOMPARE(startDir, QDir(Wf::videoPath()).absolutePath());
    QVERIFY(guarded);
    QVERIFY(!window->isModalGuardActive());

    // Both chosen files became tasks, each pointing to an existing local file.
    QCOMPARE(m_fixture.tasks().size(), 2);
    for (XTask* task : m_fixture.tasks()) {
        QCOMPARE(task->type(), 1);
        QVERIFY(QUrl(task->url()).isLocalFile());
        QVERIFY(QFileInfo::exists(QUrl(task->url()).toLocalFile()));
    }
    // The folder of the chosen files, in native separators, becomes the remembered save path.
    QCOMPARE(selectedSavePath(), QDir::toNativeSeparators(m_mediaDir));
}

SHELL_TEST_MAIN(TestIntake)
#include "tst_intake.moc"
