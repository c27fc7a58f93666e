// Takes the README's pictures of the main window: the real window, on a real
// display (run it under Xvfb), with tasks in every state, fetched through the
// intake from the demo web started in this process.
//
//   tavrio_screenshots <output folder>
//
// Writes "mainwindow-list.png" (list view) and "mainwindow-thumbnails.png"
// (thumbnail view). The states are held still for the pictures with the
// demo web's faults: a stream that is served slowly (downloading), a page
// that never requests its stream (capturing), a stream that answers 404
// (failed); a download limit of two makes the next one wait, a conversion of
// a long clip runs while another one is paused, and one task is left for the
// user to start.
#include "demowebserver.h"
#include "mainwindow.h"
#include "uistate.h"
#include "wfapplication.h"
#include "wfmessageboxanswerer.h"
#include "wfpopwidget.h"
#include "xdownconvertwidget.h"
#include "xpref_general.h"
#include "xpref_network.h"
#include "xpref_task.h"
#include "xtask.h"
#include "xtaskcontrl.h"
#include "xtaskmodel.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

QTextStream err(stderr);

// Runs the event loop until `done` holds or `ms` pass.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A clip of `seconds` made with ffmpeg, for a conversion that takes a while.
QString makeClip(const QString& dir, const QString& name, int seconds)
{
    const QString path = dir + QLatin1Char('/') + name;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=640x360:rate=25:duration=%1").arg(seconds),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("ultrafast"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                  QStringLiteral("-shortest"), path});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        return QString();
    return path;
}

class Scene
{
public:
    Scene(DemoWebServer& server, MainWindow* window, const QString& work)
        : m_server(server), m_window(window), m_work(work)
    {
    }

    bool build();

private:
    QString page(int index) const { return m_server.videos(QStringLiteral("youtube")).value(index).pageUrl; }
    XTask* task(const QString& url) const { return m_window->downConvertWidget()->taskModel()->findTaskByUrl(url); }
    void download(const QString& url) { m_window->on_createDownload({url}); }

    DemoWebServer& m_server;
    MainWindow* m_window;
    QString m_work;
};

bool Scene::build()
{
    const QList<DemoWebVideo> videos = m_server.videos(QStringLiteral("youtube"));
    if (videos.size() < 7) {
        err << "screenshots: the demo web serves too few videos\n";
        return false;
    }
    XPref_Task* prefs = XPref_Task::instance();

    // Finished download, with its thumbnail, title and duration.
    download(page(0));
    if (!waitFor([&] { XTask* t = task(page(0)); return t && t->result() > 0; }, 120000)) {
        err << "screenshots: the first download did not finish\n";
        return false;
    }

    // A download whose stream answers 404.
    DemoWebFault missing;
    missing.match = videos.at(1).id + QStringLiteral("&itag");
    missing.status = 404;
    m_server.addFault(missing);
    download(page(1));
    if (!waitFor([&] { XTask* t = task(page(1)); return t && t->result() < 0; }, 120000)) {
        err << "screenshots: the failing download did not fail\n";
        return false;
    }

    // One task waits for the user.
    prefs->setStartedFlag(1);
    download(page(2));
    prefs->setStartedFlag(0);

    // Two downloads at a time: a slow stream, a page that never asks for
    // its stream, and one more that waits for its turn.
    prefs->setMaxDownloadNum(2);
    DemoWebFault slow;
    slow.match = videos.at(3).id + QStringLiteral("&itag");
    slow.rate = 6000;
    m_server.addFault(slow);
    DemoWebFault silent;
    silent.match = videos.at(4).pageUrl;
    silent.noStream = true;
    m_server.addFault(silent);
    download(page(3));
    download(page(4));
    download(page(5));

    // Conversions: a short one that finishes, then a long one that runs
    // while another long one is paused.
    const QString shortClip = makeClip(m_work, QStringLiteral("Harbour at dawn.mp4"), 4);
    const QString longClip = makeClip(m_work, QStringLiteral("Mountain pass.mp4"), 240);
    const QString pausedClip = makeClip(m_work, QStringLiteral("City lights.mp4"), 240);
    if (shortClip.isEmpty() || longClip.isEmpty() || pausedClip.isEmpty()) {
        err << "screenshots: ffmpeg could not make the clips\n";
        return false;
    }
    prefs->setMaxConvertNum(2);
    TaskInput convert(QUrl::fromLocalFile(shortClip).toString());
    convert.profileId = QStringLiteral("ipod");
    m_window->downConvertWidget()->createConvertTask({convert});
    XTaskModel* model = m_window->downConvertWidget()->taskModel();
    const auto convertTask = [&](const QString& path) {
        for (int row = 0; row < model->rowCount(); ++row) {
            XTask* t = model->taskAt(row);
            if (t->type() == 1 && QUrl(t->url()).toLocalFile() == path)
                return t;
        }
        return static_cast<XTask*>(nullptr);
    };
    if (!waitFor([&] { XTask* t = convertTask(shortClip); return t && t->result() > 0; }, 180000)) {
        err << "screenshots: the short conversion did not finish\n";
        return false;
    }
    TaskInput first(QUrl::fromLocalFile(pausedClip).toString());
    first.profileId = QStringLiteral("ipod");
    TaskInput second(QUrl::fromLocalFile(longClip).toString());
    second.profileId = QStringLiteral("ipod");
    m_window->downConvertWidget()->createConvertTask({first, second});
    if (!waitFor([&] {
            XTask* a = convertTask(pausedClip);
            XTask* b = convertTask(longClip);
            return a && b && a->status() == XTask::CONVERTING && b->status() == XTask::CONVERTING
                && a->progress() > 2 && b->progress() > 2;
        }, 180000)) {
        err << "screenshots: the conversions did not run\n";
        return false;
    }
    XTaskContrl::instance()->pauseTask(convertTask(pausedClip));

    // Let the slow download show some progress.
    return waitFor([&] { XTask* t = task(page(3)); return t && t->progress() >= 20; }, 120000);
}

bool shoot(MainWindow* window, const QString& file, const std::function<void()>& arrange = {})
{
    QWidget* frame = window->widgetFrame();
    frame->raise();
    frame->activateWindow();
    settle(1500);
    if (arrange) {
        arrange();
        settle(300);
    }
    QScreen* screen = frame->screen();
    const QPixmap shot = screen->grabWindow(frame->winId());
    if (shot.isNull() || !shot.save(file)) {
        err << "screenshots: cannot write " << file << "\n";
        return false;
    }
    err << "screenshots: wrote " << file << "\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        err << "usage: tavrio_screenshots <output folder>\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    int appArgc = 1;
    WfApplication app(QString(), appArgc, argv);
    app.setWfcoreVersion(1030);
    app.installTranslators();
    app.initCfg(nullptr, true);
    if (!QDir().mkpath(out))
        return 2;

    QTemporaryDir work;
    DemoWebServer server;
    if (!work.isValid() || !server.start()) {
        err << "screenshots: " << server.errorString() << "\n";
        return 1;
    }
    XPref_Network* network = XPref_Network::instance();
    network->setProxyType(QStringLiteral("http"));
    network->setProxyHost(QStringLiteral("127.0.0.1"));
    network->setProxyPort(QString::number(server.port()));
    emit network->dataChanged();
    XPref_Task* prefs = XPref_Task::instance();
    prefs->setSavePath(work.path() + QStringLiteral("/Videos"));
    prefs->setProfileId(QString());
    prefs->setStartedFlag(0);
    XPref_General::instance()->setShowDropZone(false);
    XPref_General::instance()->setShowTipWindow(false);
    setTaskViewType(1);

    WfMessageBoxAnswerer answerer;
    auto window = std::make_unique<MainWindow>();
    window->widgetFrame()->resize(980, 640);
    window->show(true);
    window->downConvertWidget()->setCurrentCategory(1);

    Scene scene(server, window.get(), work.path());
    int code = 0;
    if (!scene.build()) {
        code = 1;
    } else {
        // New tasks came selected and held the order still: the list is
        // sorted as a header click would.
        QTableView* list = window->downConvertWidget()->taskTable();
        list->clearSelection();
        list->sortByColumn(XTaskModel::StatusIconColumn, Qt::DescendingOrder);
        list->selectRow(0);
        if (!shoot(window.get(), out + QStringLiteral("/mainwindow-list.png")))
            code = 1;
        // The thumbnail view shows fewer rows: the running ones.
        window->findChild<QAction*>(QStringLiteral("actionIconList"))->trigger();
        QTableView* table = window->downConvertWidget()->taskTable();
        const auto showRunning = [table] {
            table->selectRow(5);
            table->scrollTo(table->model()->index(4, 9), QAbstractItemView::PositionAtTop);
        };
        if (!shoot(window.get(), out + QStringLiteral("/mainwindow-thumbnails.png"), showRunning))
            code = 1;
    }
    for (const WfMessageBoxAnswerer::Record& record : answerer.records())
        err << "message: " << record.text.trimmed() << "\n";
    XTaskContrl::instance()->stopAllTasks();
    window.reset();
    return code;
}
