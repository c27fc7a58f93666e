#include "mainwindow.h"

#include "wfapplication.h"
#include "wfmessagebox.h"
#include "wfpref.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdio>
#include <memory>

namespace {

// Adds "<app dir>/plugins/plugins" (as far as those folders exist) to the
// library search path, where the installation keeps extra Qt plug-ins.
void addPluginPath()
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cd(QStringLiteral("plugins"));
    dir.cd(QStringLiteral("plugins"));
    QCoreApplication::addLibraryPath(dir.path());
}

// A launcher that shows a splash screen waits for this line on standard output.
void announceWindowShown()
{
    std::fputs("command:close splash screen", stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    auto app = std::make_unique<WfApplication>(QString(), argc, argv);
    app->setWfcoreVersion(1030);

    if (!app->checkIntegrality()) {
        if (argc == 1) {
            QMessageBox::warning(nullptr, QStringLiteral("Error"),
                                 QStringLiteral("Start the program failed. Please re-install it."),
                                 QMessageBox::Ok);
        }
        return 0;
    }

    addPluginPath();
    app->pref()->setTanslucentWhenSkin(false);
    app->installTranslators();
    app->initCfg(nullptr, true);

    if (app->processCmdLine(argc, argv))
        return app->cmdLineStatus();
    if (app->isRunning(QString()))
        return 0;

    auto window = std::make_unique<MainWindow>();
    app->setMainWindow(window.get());
    app->setActivationWindow(window->widgetFrame(), true);
    window->show(true);
    announceWindowShown();

    app->exec();
    window.reset();
    return 0;
}
