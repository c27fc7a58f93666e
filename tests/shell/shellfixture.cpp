/*
 * Builds what the shell tests run on. start() points the network preference's HTTP proxy at the
 * in-process demo web server and the task preferences at a temporary save folder. window() creates
 * the main window lazily, and closeWindow() or destroyWindow() tears it down. tasks() and
 * taskFor() read the window's task model row by row. ModalDriver polls every 50 ms for an
 * application-modal dialog and hands the first one to its action, and makeShellApplication builds
 * the application object that every test main shares.
 */
#include "shellfixture.h"

#include "mainwindow.h"
#include "xdownconvertwidget.h"
#include "xpref_general.h"
#include "xpref_network.h"
#include "xpref_task.h"
#include "xtask.h"
#include "xtaskmodel.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QDialog>
#include <QtTest>

bool dropOn(QWidget* target, QMimeData* data)
{
    const QPoint pos(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // An enter that was not accepted means the target would not take the drop, so no drop is sent
    // and false reports it.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    // The window handles a drop once the drag has ended: deliver that now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return true;
}

ShellFixture::ShellFixture() = default;

ShellFixture::~ShellFixture()
{
    closeWindow();
}

bool ShellFixture::start()
{
    // QTemporaryDir makes its folder when it is constructed; an invalid one means there is no
    // folder to save into.
    if (!m_saveDir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!m_server.start()) {
        m_error = m_server.errorString();
        return false;
    }
    XPref_Network* network = XPref_Network::instance();
    network->setProxyType(QStringLiteral("http"));
    network->setProxyHost(QStringLiteral("127.0.0.1"));
    network->setProxyPort(QString::number(m_server.port()));
    // The setters alone only store values; the signal tells connected listeners of the network
    // preference to take up the new proxy now.
    emit network->dataChanged();

    XPref_Task* task = XPref_Task::instance();
    task->setSavePath(m_saveDir.path());
    // Tests that want a full disk raise this threshold themselves.
    task->setDiskLimitWriteSize(1);
    // New tasks wait for the user unless a test turns auto start on itself.
    setAutoStart(false);

    XPref_General* general = XPref_General::instance();
    general->setShowDropZone(false);
    general->setAutoHide(false);
    general->setAutoTask(false);
    return true;
}

void ShellFixture::setAutoStart(bool on)
{
    // The stored flag is inverted: on gives 0 (tasks start at once), off gives 1 (tasks wait).
    XPref_Task::instance()->setStartedFlag(on ? 0 : 1);
}

QString ShellFixture::pageUrl(const QString& site, int index) const
{
    const QList<DemoWebVideo> videos = m_server.videos(site);
    // An index past the site's list gives an empty address instead of an out-of-range access.
    return index < videos.size() ? videos.at(index).pageUrl : QString();
}

MainWindow* ShellFixture::window()
{
    if (!m_window) {
        m_window = std::make_unique<MainWindow>();
        m_window->show(true);
        // The window places itself (saved places) right after it starts;
        // let that happen before a test moves or resizes it.
        QCoreApplication::processEvents();
    }
    return m_window.get();
}

void ShellFixture::destroyWindow()
{
    m_window.reset();
    // Deleting the window can leave objects queued through deleteLater; delivering DeferredDelete
    // events now frees them before the next test builds its window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ShellFixture::closeWindow()
{
    if (!m_window)
        return;
    XTaskModel* model = m_window->downConvertWidget()->taskModel();
    // tasks() returns a copy, so removing rows from the model does not disturb this loop. Each
    // task is stopped before removal so none keeps running once the window is gone.
    for (XTask* task : tasks()) {
        task->stop();
        model->removeTask(task);
    }
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<XTask*> ShellFixture::tasks() const
{
    QList<XTask*> list;
    if (!m_window)
        return list;
    XTaskModel* model = m_window->downConvertWidget()->taskModel();
    for (int row = 0; row < model->rowCount(); ++row)
        list.append(model->taskAt(row));
    return list;
}

XTask* ShellFixture::taskFor(const QString& url) const
{
    for (XTask* task : tasks()) {
        if (task->url() == url)
            return task;
    }
    return nullptr;
}

ModalDriver::ModalDriver(Action act, int timeoutMs)
    : m_act(std::move(act))
    , m_left(timeoutMs / 50)
{
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    m_timer.start();
}

void ModalDriver::poll()
{
    // With m_left at 600, polls one through 600 do their work (m_left falls to 0) and the 601st
    // stops the timer.
    if (--m_left < 0) {
        m_timer.stop();
        return;
    }
    QWidget* dialog = QApplication::activeModalWidget();
    // The dialog already given to the action is skipped while it stays open, so it is neither
    // passed twice nor counted as unexpected. m_handled is a QPointer and turns null once that
    // dialog is destroyed.
    if (!dialog || !dialog->isVisible() || dialog == m_handled)
        return;
    if (m_seen) {
        // A second dialog was not expected: close it so the test goes on
        // (and fails on what it checks) instead of waiting for a person.
        ++m_unexpected;
        if (auto* d = qobject_cast<QDialog*>(dialog))
            d->reject();
        else
            dialog->close();
        return;
    }
    // Both flags are set before the action runs, so a poll that fires during a nested event loop
    // inside the action treats this dialog as handled.
    m_seen = true;
    m_handled = dialog;
    m_className = QString::fromLatin1(dialog->metaObject()->className());
    m_act(dialog);
}

std::unique_ptr<WfApplication> makeShellApplication(char* program)
{
    static int argc = 1;
    // QApplication keeps references to argc and argv for its whole life, so both must be static.
    // argv holds only the program name.
    static char* argv[] = {program, nullptr};
    auto app = std::make_unique<WfApplication>(QString(), argc, argv);
    app->setWfcoreVersion(1030);
    app->installTranslators();
    app->initCfg(nullptr, true);
    return app;
}
