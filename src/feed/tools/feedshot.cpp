// Takes a picture of the feed browser listing a feed of the demo web:
//   feedshot <output.png> [feed index 0-8]
// Runs offscreen with the run-time tree beside the program.

#include "demowebserver.h"
#include "menutoolbar.h"
#include "xfeeddialog.h"
#include "xpref_network.h"
#include "xwebview.h"

#include "wfapplication.h"

#include <QDeadlineTimer>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QWebFrame>

int main(int argc, char** argv)
{
    // The application sees only the program name, so the output path and feed index are not taken
    // as its options.
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    WfApplication app(QString(), appArgc, appArgv);
    app.setWfcoreVersion(1030);
    app.installTranslators();
    app.initCfg(nullptr, true);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: feedshot <output.png> [feed index]\n";
        return 2;
    }
    DemoWebServer server;
    if (!server.start()) {
        err << "demo web: " << server.errorString() << "\n";
        return 1;
    }
    XPref_Network* network = XPref_Network::instance();
    // Sending the page's requests through the local server makes the shot use the demo web's
    // content.
    network->setProxyType(QStringLiteral("http"));
    network->setProxyHost(QStringLiteral("127.0.0.1"));
    network->setProxyPort(QString::number(server.port()));

    XFeedDialog dialog;
    dialog.resize(520, 640);
    dialog.show(true);
    // A missing or unreadable index gives 0, the feed shown by default, so no click is needed.
    const int feed = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    if (feed > 0)
        dialog.menuToolbar()->button(feed)->click();
    QWebFrame* frame = dialog.webView()->page()->mainFrame();
    const QUrl address = QUrl::fromEncoded(dialog.pageAddress().toUtf8(), QUrl::TolerantMode);
    // Waits up to 30 seconds for the frame to reach the expected address and for the page to mark
    // its body with data-ready="1"; on timeout the picture is taken anyway.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()
           && !(frame->url() == address
                && frame->evaluateJavaScript(QStringLiteral("document.body.getAttribute('data-ready')")).toString()
                       == QLatin1String("1")))
        QTest::qWait(50);
    // Let the thumbnails arrive.
    QTest::qWait(1500);
    // Exit codes: 2 for wrong usage, 1 for a failed server start or write, 0 for success.
    if (!dialog.grab().save(QString::fromLocal8Bit(argv[1]))) {
        err << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
