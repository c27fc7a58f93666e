// Takes the pictures of the mini browser in docs/screenshots, as a real X
// display (Xvfb) shows them with the native skin: the start page, and a
// video page of the demo web whose stream was captured, so that Download is
// lit. Not a test: run by hand with a fresh HOME, e.g.
//   HOME=/tmp/viewer xvfb-run -s "-screen 0 1280x1024x24" \
//       build/<you>/bin/browser_ui_screenshots docs/screenshots

#include "demowebserver.h"
#include "miniwebbrowser.h"
#include "webview.h"
#include "xwebwrapframe.h"

#include <wfskin.h>
#include <xdownloadtask.h>
#include <xpref_network.h>
#include <xurlcapture.h>
#include <xwebview.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

bool waitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 30000);
}

bool save(QWidget* widget, const QString& path)
{
    QTest::qWait(300);
    if (widget->grab().save(path))
        return true;
    qWarning("could not write %s", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tavrio Project"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavrio"));
    if (argc != 2) {
        qWarning("usage: browser_ui_screenshots <output folder>");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    app.setStyleSheet(WfSkin::styleSheet());

    DemoWebServer server;
    if (!server.start()) {
        qWarning("demo web: %s", qPrintable(server.errorString()));
        return 1;
    }
    XPref_Network* network = XPref_Network::instance();
    network->setProxyType(QStringLiteral("http"));
    network->setProxyHost(QStringLiteral("127.0.0.1"));
    network->setProxyPort(QString::number(server.port()));
    emit network->dataChanged();

    XWebView captureView;
    XUrlCapture* capture = XUrlCapture::instance();
    capture->setWebView(&captureView);

    XWebWrapFrame frame;
    capture->setMiniBrowser(frame.miniBrowser());
    QObject::connect(capture, &XUrlCapture::urlCapturedFromMiniBrowser, &frame, &XWebWrapFrame::on_urlCaptured);
    frame.resize(960, 620);
    frame.show();
    MiniWebBrowser* browser = frame.miniBrowser();
    WebView* view = browser->webView();

    if (!waitFor([&] { return view->title() == QLatin1String("Tavrio - Start"); }))
        return 1;
    bool ok = save(&frame, out.filePath(QStringLiteral("minibrowser-start.png")));

    view->loadUrl(QUrl(server.videos(QStringLiteral("youtube")).first().pageUrl));
    if (!waitFor([&] { return browser->downloadAction()->isEnabled(); }))
        return 1;
    ok = save(&frame, out.filePath(QStringLiteral("minibrowser-capture.png"))) && ok;
    return ok ? 0 : 1;
}
