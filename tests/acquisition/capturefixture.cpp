/*
 * Sets up the shared environment the acquisition cases run in. start() checks the temporary output
 * folder, starts the demo web server, and points the program's network preference at it as an HTTP
 * proxy on the loopback address. It then hands a new hidden XWebView to the URL capture.
 * makeTask() and destroyTask() keep download tasks in m_tasks until the fixture ends. The hashing
 * and request helpers compare what the server sent with what a task wrote.
 */
#include "capturefixture.h"

#include "networkaccessmanager.h"
#include "xdownloadtask.h"
#include "xpref_network.h"
#include "xurlcapture.h"
#include "xwebview.h"

#include <QCryptographicHash>
#include <QFile>
#include <QWebFrame>
#include <QWebPage>

CaptureFixture::CaptureFixture() = default;

CaptureFixture::~CaptureFixture()
{
    // Tasks are destroyed first, while the view handed to the URL capture still exists. The view
    // goes last; if start() never made one, m_view is null and delete does nothing.
    m_tasks.clear();
    delete m_view;
}

bool CaptureFixture::start()
{
    // Checked before anything else, so a failure here leaves the server unstarted and the
    // preference untouched.
    if (!m_saveDir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!m_server.start()) {
        m_error = m_server.errorString();
        return false;
    }
    // The port comes from the server just started; dataChanged is emitted once, after all three
    // proxy values are set.
    XPref_Network* network = XPref_Network::instance();
    network->setProxyType(QStringLiteral("http"));
    network->setProxyHost(QStringLiteral("127.0.0.1"));
    network->setProxyPort(QString::number(m_server.port()));
    emit network->dataChanged();

    // The hidden view as the task list makes it: no scroll bars, on the
    // program's main network access manager.
    m_view = new XWebView;
    m_view->page()->mainFrame()->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
    m_view->page()->mainFrame()->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    XUrlCapture::instance()->setWebView(m_view);
    return true;
}

XDownloadTask* CaptureFixture::makeTask(const QString& url)
{
    // Each task sits behind a unique_ptr. The returned raw pointer stays valid until destroyTask()
    // or the fixture's end, because growing the vector moves the unique_ptrs, not the tasks.
    m_tasks.push_back(std::make_unique<XDownloadTask>());
    XDownloadTask* task = m_tasks.back().get();
    task->setUrl(url);
    task->setSavePath(m_saveDir.path());
    return task;
}

void CaptureFixture::destroyTask(XDownloadTask* task)
{
    // A pointer not made by makeTask() matches nothing and is ignored. Each task is allocated
    // once, so the first match is the only one.
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        if (it->get() == task) {
            m_tasks.erase(it);
            return;
        }
    }
}

QByteArray CaptureFixture::streamBytes(const DemoWebVideo& video) const
{
    return m_server.mediaBytes(video.mediaName);
}

QList<DemoWebRequest> CaptureFixture::downloadRequests(const DemoWebVideo& video) const
{
    QList<DemoWebRequest> own;
    const QList<DemoWebRequest> all = m_server.requests(video.streamUrl);
    // Keeps the server's recorded order, so index 0 is the first request the program made.
    for (const DemoWebRequest& r : all) {
        if (!r.hasHeader("Referer"))
            own.append(r);
    }
    return own;
}

QByteArray CaptureFixture::sha256(const QByteArray& bytes)
{
    // Hex text, so two digests compare as readable strings in failure output.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray CaptureFixture::fileSha256(const QString& path)
{
    QFile file(path);
    // The fixed text contains characters that never occur in a hex digest, so comparing it with
    // sha256() of any bytes fails.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("(unreadable)");
    return sha256(file.readAll());
}
