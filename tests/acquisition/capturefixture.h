#ifndef CAPTUREFIXTURE_H
#define CAPTUREFIXTURE_H

#include "demowebserver.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QWebView>

#include <memory>
#include <vector>


class XDownloadTask;

// What the capture and download tests share: the demo web started in this
// process, the program's proxy preference pointing at it, the hidden capture
// view handed to the URL capture, and an output folder. Tasks made here live
// as long as the fixture.
class CaptureFixture
{
public:
    CaptureFixture();
    ~CaptureFixture();

    // Starts the demo web, points the network preference at it and gives the
    // URL capture its hidden view. False with a message in error().
    bool start();
    QString error() const { return m_error; }

    DemoWebServer& server() { return m_server; }
    QWebView* view() const { return m_view; }
    QString saveDir() const { return m_saveDir.path(); }

    // A download task for `url` that saves into saveDir().
    XDownloadTask* makeTask(const QString& url);
    // Deletes a task made by makeTask() before the fixture ends.
    void destroyTask(XDownloadTask* task);

    // The bytes served for `video`'s stream.
    QByteArray streamBytes(const DemoWebVideo& video) const;
    // Requests the program itself made for `video`'s stream (without the
    // page player's Referer).
    QList<DemoWebRequest> downloadRequests(const DemoWebVideo& video) const;

    static QByteArray sha256(const QByteArray& bytes);
    static QByteArray fileSha256(const QString& path);

private:
    DemoWebServer m_server;
    QPointer<QWebView> m_view;
    QTemporaryDir m_saveDir;
    std::vector<std::unique_ptr<XDownloadTask>> m_tasks;
    QString m_error;
};

#endif // CAPTUREFIXTURE_H
