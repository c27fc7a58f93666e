// The first complete road through the real window, with the demo web as the
// only peer: a page address dropped on the window is captured, downloaded
// with progress in both views, shown with its thumbnail, title and duration,
// played through the desktop services, and ends in the chosen task-finished
// action (recorded, never carried out: power requests run dry here). On the
// way it is paused and resumed, and its end raises a desktop notice on a
// session bus of the test's own. Then a drop that repeats a finished address
// asks before downloading it again.
#include "notificationserver.h"
#include "privatesessionbus.h"
#include "shellfixture.h"

#include "desktopnotifier.h"
#include "mainwindow.h"
#include "sitecatalogue.h"
#include "wfmessageboxanswerer.h"
#include "wfpowerstate.h"
#include "xdownconvertwidget.h"
#include "xpref_task.h"
#include "xstatuseditor.h"
#include "xtask.h"
#include "xtaskcontrl.h"
#include "xtaskmodel.h"
#include "xthumbnaileditor.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QTableView>
#include <QtTest>

namespace {

const QString kSixSpaces = QStringLiteral("      ");

bool dropUrls(QWidget* window, const QStringList& urls)
{
    QMimeData data;
    QList<QUrl> list;
    for (const QString& url : urls)
        list << QUrl(url);
    data.setUrls(list);
    return dropOn(window, &data);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Receives what the program asks the desktop to open.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void dropDownloadsToTheEnd();
    void droppedDuplicateAsksFirst();

private:
    PrivateSessionBus m_bus;
    NotificationServer m_notices{{QStringLiteral("actions"), QStringLiteral("body")}};
    ShellFixture m_fixture;
    OpenedUrls m_opened;
    DemoWebVideo m_video;
};

void TestEndToEnd::initTestCase()
{
    QVERIFY(WfPowerState::isDryRun());
    // The window's notices go to the test's own bus and server.
    QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
    QVERIFY(m_notices.registerOn(m_bus.address()));
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_opened, "open");
    m_video = m_fixture.server().videos(QStringLiteral("youtube")).first();
}

void TestEndToEnd::cleanupTestCase()
{
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    m_fixture.closeWindow();
}

void TestEndToEnd::dropDownloadsToTheEnd()
{
    ShellFixture::setAutoStart(true);
    XPref_Task::instance()->setProfileId(QString());
    // Served slowly enough to be seen running in both views.
    DemoWebFault slow;
    slow.match = m_video.id + QStringLiteral("&itag");
    slow.rate = 12000;
    const int slowId = m_fixture.server().addFault(slow);

    MainWindow* window = m_fixture.window();
    window->findChild<QAction*>(QStringLiteral("actionFinishStandby"))->trigger();
    WfPowerState::clearDryRunRequests();
    XDownConvertWidget* tasks = window->downConvertWidget();
    tasks->setCurrentCategory(1);
    window->findChild<QAction*>(QStringLiteral("actionTableList"))->trigger();
    QVERIFY(tasks->isListView());

    WfMessageBoxAnswerer answerer;
    QVERIFY(dropUrls(window, {m_video.pageUrl}));
    QCOMPARE(m_fixture.tasks().size(), 1);
    XTask* task = m_fixture.tasks().first();
    QCOMPARE(task->url(), m_video.pageUrl);
    QTRY_VERIFY_WITH_TIMEOUT(task->status() == XTask::CAPTURING || task->status() == XTask::DOWNLOADING, 30000);

    // Progress in the list view's status cell ...
    QTableView* table = tasks->taskTable();
    const auto statusEditor = [&] {
        return qobject_cast<XStatusEditor*>(table->indexWidget(table->model()->index(0, 8)));
    };
    QTRY_VERIFY_WITH_TIMEOUT(task->status() == XTask::DOWNLOADING && task->progress() > 0, 60000);
    QTRY_VERIFY(statusEditor() && statusEditor()->isProgressShown() && statusEditor()->progressValue() > 0);
    QVERIFY(task->progress() < 100);
    QVERIFY(window->findChild<QAction*>(QStringLiteral("actionStopAll"))->isEnabled());
    // The line says how much of how much, how fast and how long still.
    const auto lineHas = [&](std::initializer_list<const char*> parts) {
        const QString line = statusEditor() ? statusEditor()->progressText() : QString();
        for (const char* part : parts)
            if (!line.contains(QLatin1String(part)))
                return false;
        return true;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(lineHas({"%", " of ", "/s", " left"}), qPrintable(statusEditor()->progressText()), 30000);
    // What the bar shows is never cut inside: whole parts from the start.
    const QString shown = statusEditor()->shownProgressText();
    QVERIFY2(!shown.isEmpty() && statusEditor()->progressText().startsWith(shown), qPrintable(shown));
    QVERIFY(shown == statusEditor()->progressText() || shown.count(QChar(0x00b7)) < 3);

    // Pause ends the transfer at once and keeps the partial file ...
    table->selectRow(0);
    QAction* pause = window->findChild<QAction*>(QStringLiteral("actionPauseOnce"));
    QTRY_VERIFY(pause->isEnabled());
    pause->trigger();
    QCOMPARE(task->status(), XTask::PAUSED);
    const qint64 kept = QFileInfo(task->fileName()).size();
    QVERIFY(kept > 0);
    QTRY_VERIFY(lineHas({"Paused", "%", " of "}));
    QVERIFY(statusEditor()->isProgressShown());
    QVERIFY(!pause->isEnabled());
    // ... and resume continues it from there with a byte range.
    m_fixture.server().clearRequests();
    window->findChild<QAction*>(QStringLiteral("actionStartOnce"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(task->status() == XTask::DOWNLOADING, 30000);
    QTRY_VERIFY(!m_fixture.server().requests(m_video.id + QStringLiteral("&itag")).isEmpty());
    const DemoWebRequest resumed = m_fixture.server().requests(m_video.id + QStringLiteral("&itag")).first();
    QByteArray range;
    for (const auto& header : resumed.headers)
        if (header.first.toLower() == "range")
            range = header.second;
    QCOMPARE(range, "bytes=" + QByteArray::number(kept - 1) + '-');
    table->clearSelection();

    // ... and in the thumbnail view's editor.
    window->findChild<QAction*>(QStringLiteral("actionIconList"))->trigger();
    QVERIFY(!tasks->isListView());
    const auto thumbnailEditor = [&] {
        return qobject_cast<XThumbnailEditor*>(table->indexWidget(table->model()->index(0, 9)));
    };
    QTRY_VERIFY(thumbnailEditor() && thumbnailEditor()->isProgressShown() && thumbnailEditor()->progressValue() > 0);
    QTRY_VERIFY(thumbnailEditor()->findChild<QProgressBar*>()->text().contains(QStringLiteral(" of ")));

    // Finished: the file holds exactly what was served.
    m_fixture.server().removeFault(slowId);
    QTRY_VERIFY_WITH_TIMEOUT(task->status() == XTask::STOPPED && task->result() != 0, 120000);
    QVERIFY2(task->result() > 0, qPrintable(XTask::errorText(task->result())));
    QCOMPARE(QCryptographicHash::hash(fileBytes(task->fileName()), QCryptographicHash::Sha256),
             QCryptographicHash::hash(m_fixture.server().mediaBytes(m_video.mediaName), QCryptographicHash::Sha256));
    QCOMPARE(task->title(), m_video.title);
    QCOMPARE(task->duration(), m_video.duration);
    QVERIFY(QFileInfo(task->thumbFileName()).size() > 0);

    // The thumbnail view shows title, duration and picture.
    QTRY_VERIFY(thumbnailEditor() && !thumbnailEditor()->isProgressShown());
    XThumbnailEditor* editor = thumbnailEditor();
    QTRY_COMPARE(editor->label(QStringLiteral("titleLabel"))->text(), m_video.title);
    QTRY_COMPARE(editor->label(QStringLiteral("durationLabel"))->text(), formatDuration(m_video.duration));
    QTRY_VERIFY(!editor->label(QStringLiteral("imageLabel"))->pixmap(Qt::ReturnByValue).isNull());

    // All work has ended: the chosen action was requested (and recorded).
    QTRY_COMPARE(WfPowerState::dryRunRequests(), QList<int>{WfPowerState::StandBy});

    // The desktop was told, with "Open Folder" for the file's folder.
    QTRY_COMPARE_WITH_TIMEOUT(m_notices.notices().size(), 1, 10000);
    const NotificationServer::Notice notice = m_notices.notices().first();
    QCOMPARE(notice.summary, QStringLiteral("Finished: ") + m_video.title);
    QCOMPARE(notice.body, QFileInfo(task->fileName()).fileName());
    QVERIFY(notice.actions.contains(DesktopNotifier::OpenFolderAction));
    m_opened.urls.clear();
    m_notices.invokeAction(notice.id, DesktopNotifier::OpenFolderAction);
    QTRY_COMPARE_WITH_TIMEOUT(m_opened.urls.size(), 1, 10000);
    QCOMPARE(m_opened.urls.first(), QUrl::fromLocalFile(QFileInfo(task->fileName()).absolutePath()));

    // Played through the desktop services.
    table->selectRow(0);
    QAction* play = window->findChild<QAction*>(QStringLiteral("actionPlayVideo"));
    QTRY_VERIFY(play->isEnabled());
    m_opened.urls.clear();
    play->trigger();
    QTRY_COMPARE(m_opened.urls.size(), 1);
    QCOMPARE(m_opened.urls.first().toLocalFile(), QFileInfo(task->fileName()).absoluteFilePath());
    QVERIFY(answerer.records().isEmpty());
}

void TestEndToEnd::droppedDuplicateAsksFirst()
{
    MainWindow* window = m_fixture.window();
    XTask* finished = m_fixture.taskFor(m_video.pageUrl);
    QVERIFY(finished && finished->result() > 0);
    const QString file = finished->fileName();
    window->findChild<QAction*>(QStringLiteral("actionFinishNone"))->trigger();
    ShellFixture::setAutoStart(false);

    const QList<DemoWebVideo> youtube = m_fixture.server().videos(QStringLiteral("youtube"));
    QVERIFY(youtube.size() >= 3);
    const QList<DemoWebVideo> others = {youtube.at(1), youtube.at(2)};
    WfMessageBoxAnswerer answerer;
    answerer.queueAnswer(QMessageBox::No);
    QVERIFY(dropUrls(window, {m_video.pageUrl, others.at(0).pageUrl, others.at(1).pageUrl}));

    // Two new tasks; the finished one is offered again and No keeps it.
    QCOMPARE(m_fixture.tasks().size(), 3);
    QCOMPARE(answerer.records().size(), 1);
    QCOMPARE(answerer.records().first().text,
             QStringLiteral("This downloading task already exists. Do you want to download it again?") + kSixSpaces);
    QCOMPARE(answerer.records().first().defaultButton, QMessageBox::No);
    QVERIFY(finished->result() > 0);
    QCOMPARE(finished->status(), XTask::STOPPED);
    QVERIFY(QFileInfo::exists(file));

    // Yes downloads it again.
    answerer.clear();
    answerer.queueAnswer(QMessageBox::Yes);
    QVERIFY(dropUrls(window, {m_video.pageUrl}));
    QCOMPARE(answerer.records().size(), 1);
    QCOMPARE(m_fixture.tasks().size(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(finished->status() != XTask::STOPPED, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(finished->status() == XTask::STOPPED, 120000);
    QVERIFY2(finished->result() > 0, qPrintable(XTask::errorText(finished->result())));
}

SHELL_TEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
