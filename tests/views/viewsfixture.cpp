/*
 * Prepares the view tests' world. ViewsEnvironment::start starts the demo web server, routes the
 * program's proxy preference to it and points save and temp folders into a temporary directory.
 * OpenedUrls records desktop URL requests instead of launching them. ModalDriver polls every 20 ms
 * for a visible modal dialog and hands it to a callback.
 */
#include "viewsfixture.h"

#include "xpref_general.h"
#include "xpref_network.h"
#include "xpref_task.h"
#include "xtask.h"
#include "xtaskcontrl.h"
#include "xtaskmodel.h"
#include "xdownloadtask.h"
#include "xurlcapture.h"

#include "wfapplication.h"

#include <QApplication>
#include <QDesktopServices>
#include <QtTest>

ViewsEnvironment::ViewsEnvironment() = default;

ViewsEnvironment::~ViewsEnvironment() = default;

bool ViewsEnvironment::start()
{
    // Either failure returns before any preference is touched, leaving the reason for error().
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
    emit network->dataChanged();

    XPref_Task::instance()->setSavePath(m_saveDir.path());
    XPref_Task::instance()->setDiskLimitWriteSize(1);
    setAutoStart(false);
    XPref_General* general = XPref_General::instance();
    general->setAutoTask(false);
    general->setTempPath(m_saveDir.path() + QStringLiteral("/temp"));
    // The page's stream is handed over at once instead of after two seconds.
    XUrlCapture::instance()->setIntervalsForTest(XUrlCapture::CaptureTimeOutMs, XUrlCapture::ReloadTimeOutMs, 50);
    return true;
}

QString ViewsEnvironment::pageUrl(const QString& site, int index) const
{
    const QList<DemoWebVideo> videos = m_server.videos(site);
    return index < videos.size() ? videos.at(index).pageUrl : QString();
}

void ViewsEnvironment::setAutoStart(bool on)
{
    // The stored flag is inverted: on writes 0, off writes 1.
    XPref_Task::instance()->setStartedFlag(on ? 0 : 1);
}

void ViewsEnvironment::clearTasks(XTaskModel* model)
{
    XTaskContrl::instance()->stopAllTasks();
    // Removing the last row each time keeps the remaining row indices valid; the loop ends once
    // the model is empty.
    while (model->rowCount() > 0)
        model->removeTask(model->taskAt(model->rowCount() - 1));
    // Handles pending deferred deletions now rather than at the next event-loop turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

OpenedUrls::OpenedUrls()
{
    for (const char* scheme : { "file", "http", "https" })
        QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
}

OpenedUrls::~OpenedUrls()
{
    for (const char* scheme : { "file", "http", "https" })
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

void OpenedUrls::open(const QUrl& url)
{
    urls.append(url);
}

ModalDriver::ModalDriver(Action act, int timeoutMs)
    : m_act(std::move(act))
    , m_left(timeoutMs / 20)
{
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    m_timer.start();
}

void ModalDriver::poll()
{
    // Once the budget runs out the timer stops and seen() stays false.
    if (--m_left < 0) {
        m_timer.stop();
        return;
    }
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible())
        return;
    // Stopping before calling the action means it runs only once, even if it opens an event loop
    // of its own.
    m_timer.stop();
    m_seen = true;
    m_act(dialog);
}

void setUpViewsApplication(WfApplication& app)
{
    app.setWfcoreVersion(1030);
    app.installTranslators();
    app.initCfg(nullptr, true);
}
