#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "wfmainwindow.h"

// The program's main window. It holds the task list, tool bar, menus, tray
// icon and status line, and is where every road of intake arrives.
class MainWindow : public WfMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

protected:
    void retranslate() override;
    void changeEvent(QEvent* event) override;
};

#endif // MAINWINDOW_H
