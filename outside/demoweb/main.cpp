// tavrio-demoweb: starts the demo web by hand, so that a person can point the
// program's proxy preference at it.

#include "demowebserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// The exit codes below are 2 for bad command-line input and 1 for a server that fails to start.
int main(int argc, char* argv[])
{
    // The application object has to exist before parser.process(app) reads the arguments, and its
    // event loop at the end keeps the process running.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavrio-demoweb"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A local stand-in for the video sites: an HTTP proxy on 127.0.0.1 that serves pages, streams,\n"
        "thumbnails, the Niconico log-in and a feed for the sites' real host names, and forwards nothing.\n"
        "Set the program's proxy to HTTP 127.0.0.1:<port>. Control pages: http://127.0.0.1:<port>/"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (default 8080, 0: any)."),
                                        QStringLiteral("port"), QStringLiteral("8080"));
    const QCommandLineOption mediaOption(QStringLiteral("media-dir"),
                                         QStringLiteral("Folder for the media made with ffmpeg (kept between runs)."),
                                         QStringLiteral("dir"));
    const QCommandLineOption accountOption(QStringLiteral("account"),
                                           QStringLiteral("The Niconico account the log-in accepts, as user:password."),
                                           QStringLiteral("user:password"));
    const QCommandLineOption openOption(QStringLiteral("no-login-required"),
                                        QStringLiteral("Play Niconico pages without a log-in."));
    parser.addOptions({portOption, mediaOption, accountOption, openOption});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool ok = false;
    // toUInt refuses text that is not a whole non-negative number, and the 65535 check keeps the
    // later cast to quint16 from wrapping; "70000" is refused here instead of becoming port 4464.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        err << "tavrio-demoweb: bad port " << parser.value(portOption) << "\n";
        return 2;
    }

    DemoWebServer server;
    // Without --media-dir the server keeps the media directory it already has; the certificate
    // folder below is derived from that directory either way.
    if (parser.isSet(mediaOption))
        server.setMediaDirectory(QDir(parser.value(mediaOption)).absolutePath());
    // A by-hand run keeps its certificates beside the media, so that a CA a
    // person has trusted stays valid across runs.
    server.setCertificateDirectory(QDir(server.mediaDirectory()).filePath(QStringLiteral("tls")));
    if (parser.isSet(accountOption)) {
        const QString account = parser.value(accountOption);
        const int colon = account.indexOf(QLatin1Char(':'));
        // colon is -1 when there is no colon and 0 when the user part is empty, and both are
        // refused. Only the first colon splits, so "user:a:b" gives the password "a:b".
        if (colon <= 0) {
            err << "tavrio-demoweb: --account needs user:password\n";
            return 2;
        }
        server.setAccount(account.left(colon), account.mid(colon + 1));
    }
    server.setLoginRequired(!parser.isSet(openOption));

    // The message goes out before start() so that it is visible while start() runs.
    out << "tavrio-demoweb: preparing media in " << server.mediaDirectory() << " ..." << Qt::endl;
    if (!server.start(quint16(port))) {
        err << "tavrio-demoweb: " << server.errorString() << "\n";
        return 1;
    }
    // The port is read back from the server instead of the option, so with --port 0 the listing
    // shows what the server reports rather than 0.
    out << "tavrio-demoweb: listening on 127.0.0.1:" << server.port() << Qt::endl;
    out << "  proxy:   HTTP 127.0.0.1 port " << server.port() << Qt::endl;
    out << "  control: http://127.0.0.1:" << server.port() << "/" << Qt::endl;
    out << "  test CA: " << QDir(server.mediaDirectory()).filePath(QStringLiteral("tls/demoweb-ca.pem")) << Qt::endl;
    out << "  account: " << server.accountUser() << " / " << server.accountPassword() << Qt::endl;
    // One line per demo video, so the user knows which page addresses to open through the proxy.
    for (const DemoWebVideo& v : server.videos())
        out << "  " << v.site << "\t" << v.pageUrl << Qt::endl;
    // The event loop runs until the process is stopped, and its result becomes the exit code.
    return app.exec();
}
