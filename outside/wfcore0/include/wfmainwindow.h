#ifndef WFMAINWINDOW_H
#define WFMAINWINDOW_H

#include "wfcore0_global.h"
#include <QMainWindow>
#include <QPointer>

class QAction;
class QActionGroup;
class QMenu;
class WfSkin;
class WfWidgetFrame;
class WfWidgetHelper;

// Base of the program's main window. Without a parent it lives inside its own
// WfWidgetFrame (widgetFrame()), the top-level window the user sees.
//
// It offers the framework's actions, found by object name among its children:
// "actionWfSkin" (menu of skins and font sizes), "actionWfLanguage" (menu of
// languages), "actionWfAbout" (about box, on_helpAbout) and "actionWfExit"
// (on_fileExit). Closing the window or on_fileExit ends the program.
class WFCORE0_EXPORT WfMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit WfMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~WfMainWindow() override;

    // Builds the framework's menus and connects to the application's skins and
    // languages. Returns false when it cannot (it can always, here).
    virtual bool initialize();
    // true: shows the frame and brings it to the front; false: hides it.
    void show(bool visible = true);
    QWidget* widgetFrame() const;
    WfWidgetHelper* widgetHelper() const;

    // Update checks: stored only; no update service is configured.
    void setAutoCheckUpdate(bool on);
    bool autoCheckUpdate() const;
    // Interval in days: 1, 7 or 30 (other values are taken to the nearest).
    void setAutoCheckUpdateInterval(int days);
    int autoCheckUpdateInterval() const;

    // Whether the skin menu lists the skins (the font sizes are always listed).
    void showAllSkinMenu(bool show);
    QMenu* skinMenu() const;
    QMenu* languageMenu() const;

public slots:
    virtual void on_fileExit();
    virtual void on_helpAbout();

protected:
    virtual void retranslate();
    // Called after the application's skin changed.
    virtual void skinChanged();
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void fillSkinMenu();
    void fillLanguageMenu();
    void endProgram();

    QPointer<WfWidgetFrame> m_frame;
    WfWidgetHelper* m_helper = nullptr;
    QMenu* m_skinMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    QAction* m_aboutAction = nullptr;
    QAction* m_exitAction = nullptr;
    bool m_showSkins = true;
    bool m_initialized = false;
};

#endif // WFMAINWINDOW_H
