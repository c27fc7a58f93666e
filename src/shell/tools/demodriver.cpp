// Drives the real main window through one download from end to end, the way
// a user does it: the page address arrives as a start argument, the
// new-download dialog opens pre-filled and is accepted, and the task runs
// through the scheduler until all work has ended. Used by scripts/demo.
//
//   tavrio-demo-driver [--proxy-port <port>] --out <folder> [--preset <id>]
//                      [--timeout <seconds>] <page address>
//
// With --proxy-port every request goes through the HTTP proxy on that port
// of 127.0.0.1 (the demo web); without it the program connects directly.
//
// Prints "output: <file>" and "size: <bytes>" for the finished task's file
// and exits with 0; exits with 1 when the task fails, 2 on a usage error or
// when nothing finishes in time (the time-out also covers the dialog), and 3
// when the program refuses the address (the refusal is printed). Messages the
// program would show go to standard error instead of a window; no dialog is
// ever waited on.
#include "mainwindow.h"
#include "wfapplication.h"
#include "wfmessageboxanswerer.h"
#include "xdownconvertwidget.h"
#include "xpref_network.h"
#include "xpref_task.h"
#include "xtask.h"
#include "xtaskcontrl.h"
#include "xtaskmodel.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

#include <cstring>
#include <memory>
#include <optional>

namespace {

struct Options
{
    QString url;
    QString out;
    std::optional<QString> preset; // without --preset the dialog keeps its default
    int port = 0;
    int timeoutSeconds = 300;
};

bool parse(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(arg, "--proxy-port") && hasValue)
            options->port = QString::fromLocal8Bit(argv[++i]).toInt();
        else if (!std::strcmp(arg, "--out") && hasValue)
            options->out = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(arg, "--preset") && hasValue)
            options->preset = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(arg, "--timeout") && hasValue)
            options->timeoutSeconds = QString::fromLocal8Bit(argv[++i]).toInt();
        else if (arg[0] == '-')
            return false;
        else
            options->url = QString::fromLocal8Bit(arg);
    }
    return options->port >= 0 && options->port < 65536 && !options->out.isEmpty()
        && !options->url.isEmpty() && options->timeoutSeconds > 0;
}

// Points the program at the demo web (or at no proxy) and names the output
// folder, preset and start mode of new tasks.
void preparePreferences(const Options& options)
{
    XPref_Network* network = XPref_Network::instance();
    network->setProxyType(options.port > 0 ? QStringLiteral("http") : QString());
    network->setProxyHost(QStringLiteral("127.0.0.1"));
    network->setProxyPort(QString::number(options.port));
    network->save();

    XPref_Task* task = XPref_Task::instance();
    task->setSavePath(options.out);
    // The stored default is a preset; "do not convert" is chosen in the
    // dialog (driveDialogs).
    if (options.preset && !options.preset->isEmpty())
        task->setProfileId(*options.preset);
    task->setStartedFlag(0);
    task->save();
}

// Drives the dialogs the window opens: the new-download dialog gets the
// preset when one was given (an empty one is "do not convert") and is
// accepted; when the program refuses the address the dialog stays open, so
// it is closed and `refused` set. Any other dialog is closed at once, so
// nothing ever waits on one.
void driveDialogs(QTimer* poll, const Options& options, bool* refused)
{
    QObject::connect(poll, &QTimer::timeout, poll, [poll, options, refused] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog)
            return;
        if (!dialog->inherits("XCreateTaskDialog")) {
            QTextStream(stderr) << "tavrio-demo-driver: closing an unexpected dialog "
                                << dialog->metaObject()->className() << "\n";
            dialog->reject();
            return;
        }
        auto* format = dialog->findChild<QComboBox*>(QStringLiteral("formatComboBox"));
        if (format && options.preset) {
            const int index = format->findData(*options.preset);
            if (index >= 0)
                format->setCurrentIndex(index);
        }
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
            buttons->button(QDialogButtonBox::Ok)->click();
        if (dialog->isVisible()) {
            *refused = true;
            dialog->reject();
        }
        poll->stop();
    });
    poll->start(100);
}

// The task whose file the user gets: the conversion of a pair once it is
// shown, else the download itself.
XTask* outcomeTask(XTaskModel* model, const QString& url)
{
    XTask* download = model->findTaskByUrl(url);
    if (!download)
        return nullptr;
    if (!download->visible() && !download->associateId().isEmpty()) {
        if (XTask* convert = model->findTaskById(download->associateId()))
            return convert;
    }
    return download;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    QTextStream err(stderr);
    if (!parse(argc, argv, &options)) {
        err << "usage: tavrio-demo-driver [--proxy-port <port>] --out <folder> [--preset <id>] "
               "[--timeout <seconds>] <page address>\n";
        return 2;
    }
    if (!QDir().mkpath(options.out)) {
        err << "tavrio-demo-driver: cannot make " << options.out << "\n";
        return 2;
    }

    // The window reads the page address as its start argument.
    const QByteArray url = options.url.toLocal8Bit();
    int appArgc = 2;
    char* appArgv[] = {argv[0], const_cast<char*>(url.constData()), nullptr};
    WfApplication app(QString(), appArgc, appArgv);
    app.setWfcoreVersion(1030);
    app.installTranslators();
    app.initCfg(nullptr, true);
    preparePreferences(options);

    WfMessageBoxAnswerer answerer;
    const auto printMessages = [&answerer, &err] {
        for (const WfMessageBoxAnswerer::Record& record : answerer.records())
            err << "message: " << record.text.trimmed() << "\n";
        err.flush();
    };

    // The time-out runs from here: the window opens its dialog while it is
    // made. A time-out closes whatever dialog is open and ends the run.
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        timedOut = true;
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
        app.quit();
    });
    deadline.start(options.timeoutSeconds * 1000);

    bool refused = false;
    QTimer poll;
    driveDialogs(&poll, options, &refused);

    auto window = std::make_unique<MainWindow>();
    window->show(true);
    poll.stop();
    if (refused) {
        err << "tavrio-demo-driver: the program refused " << options.url << "\n";
        printMessages();
        return 3;
    }
    if (timedOut) {
        err << "tavrio-demo-driver: nothing finished within " << options.timeoutSeconds << " s\n";
        printMessages();
        return 2;
    }

    XTaskModel* model = window->downConvertWidget()->taskModel();
    if (!model->findTaskByUrl(options.url)) {
        err << "tavrio-demo-driver: no task was created for " << options.url << "\n";
        printMessages();
        return 1;
    }
    err << "tavrio-demo-driver: task created, waiting for it to finish\n";
    err.flush();

    QObject::connect(XTaskContrl::instance(), &XTaskContrl::tasksFinished, &app, &QApplication::quit);
    QObject::connect(XTaskContrl::instance(), &XTaskContrl::tasksTerminated, &app, &QApplication::quit);
    if (!timedOut)
        app.exec();

    XTask* task = outcomeTask(model, options.url);
    int code = 0;
    QTextStream out(stdout);
    if (timedOut) {
        err << "tavrio-demo-driver: nothing finished within " << options.timeoutSeconds << " s\n";
        code = 2;
    } else if (!task || task->result() <= 0) {
        err << "tavrio-demo-driver: the task failed: "
            << (task ? XTask::statusText(task->status(), task->result()) : QStringLiteral("no task")) << "\n";
        code = 1;
    } else {
        const QFileInfo file(task->fileName());
        out << "output: " << file.absoluteFilePath() << "\n";
        out << "size: " << file.size() << " bytes\n";
        if (!file.isFile() || file.size() <= 0)
            code = 1;
    }
    printMessages();
    window.reset();
    return code;
}
