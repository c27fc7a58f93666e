#ifndef XRENAMEDIALOG_H
#define XRENAMEDIALOG_H

#include "wfdialog.h"

namespace Ui {
class XRenameDialog;
}

// Asks for a new name of the selected task. The dialog checks nothing: the
// field starts empty and any text, the empty one too, can be accepted. The
// caller runs it modally and reads newName() after an accept.
class XRenameDialog : public WfDialog
{
    Q_OBJECT
public:
    explicit XRenameDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XRenameDialog() override;

    // The text of the name field, exactly as typed (not trimmed).
    QString newName() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui::XRenameDialog* form;
};

#endif // XRENAMEDIALOG_H
