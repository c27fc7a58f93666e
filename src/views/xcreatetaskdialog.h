#ifndef XCREATETASKDIALOG_H
#define XCREATETASKDIALOG_H

#include "taskinput.h"
#include "wfdialog.h"

#include <functional>

namespace Ui {
class XCreateTaskDialog;
}

// The modal dialog "New Download": the address of a video page, the output
// folder with its free space, the output format and whether the task starts
// at once. It checks the address (one typed without a scheme gets "http://")
// and the output folder before it accepts;
// afterwards taskInput() hands the caller one TaskInput.
class XCreateTaskDialog : public WfDialog
{
    Q_OBJECT
public:
    // The free-space check run before accepting: true lets the task be added,
    // false keeps the dialog open. parent is the dialog, for questions.
    using DiskSpaceCheck = std::function<bool(const QString& folder, QWidget* parent)>;

    explicit XCreateTaskDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XCreateTaskDialog() override;

    // A non-empty url replaces the text of the address field.
    void setUrl(const QString& url);
    // False when the dialog was not accepted; otherwise out receives the input.
    bool taskInput(TaskInput& out) const;

    // Installs the main window's free-space check. Without one the dialog
    // uses defaultDiskSpaceCheck.
    void setDiskSpaceCheck(DiskSpaceCheck check);
    // IntakeCheck::confirmOutputFolder: a folder that cannot be written is
    // refused with a message; below the free-space threshold
    // ("Pref_Task_DiskLimitWriteSize", MB) the user is asked whether to add
    // the task anyway (Yes adds, No keeps the dialog open).
    static bool defaultDiskSpaceCheck(const QString& folder, QWidget* parent);

public slots:
    void browseButtonClicked();
    void openButtonClicked();
    void okClicked();
    void cancelClicked();

protected:
    void retranslate() override;

private:
    void setSavePath(const QString& path);
    bool isDownloadableAddress(const QString& text) const;

    Ui::XCreateTaskDialog* form;
    TaskInput result;
    DiskSpaceCheck m_diskSpaceCheck;
};

#endif // XCREATETASKDIALOG_H
