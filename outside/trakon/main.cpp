// trakon: the converter of Tavrio. It reads the classic converter command line
// that the conversion engine writes, converts through the ffmpeg program and
// reports its progress in the protocol the engine reads (see README.md).
#include "trakonoptions.h"
#include "trakonplan.h"
#include "trakonrunner.h"

#include <QCoreApplication>
#include <QTextCodec>
#include <QTimer>

int main(int argc, char *argv[])
{
    // File names and arguments are UTF-8 whatever the locale says.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromUtf8(argv[i]);

    QCoreApplication app(argc, argv);

    TrakonOptions options;
    QString error;
    if (!options.parse(args, &error)) {
        TrakonRunner::printErr("|Error>>> " + error.toUtf8());
        return TrakonRunner::EXIT_USAGE;
    }
    TrakonPlan plan;
    if (!plan.build(options, &error)) {
        TrakonRunner::printErr("|Error>>> " + error.toUtf8());
        return TrakonRunner::EXIT_USAGE;
    }
    for (const QString &warning : plan.warnings)
        TrakonRunner::printErr("|Warning>>> " + warning.toUtf8());

    TrakonRunner runner(options, plan);
    QObject::connect(&runner, &TrakonRunner::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    QTimer::singleShot(0, &runner, &TrakonRunner::start);
    return app.exec();
}
