#include "mainwindow.h"

#include "wfapplication.h"
#include "wfpref.h"
#include "wfwidgethelper.h"

#include <QEvent>

MainWindow::MainWindow(QWidget* parent)
    : WfMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    initialize();
    retranslate();
}

MainWindow::~MainWindow() = default;

void MainWindow::retranslate()
{
    setWindowTitle(WfPref::instance()->product_name());
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    WfMainWindow::changeEvent(event);
}
