/*
 * Builds the rename dialog from its form and holds it at one size. It wires the button box to
 * accept and reject, and sets its translated texts again on each language change. newName reads
 * the field straight from the form.
 */
#include "xrenamedialog.h"

#include "ui_xrenamedialog.h"

#include <QEvent>

XRenameDialog::XRenameDialog(QWidget* parent, Qt::WindowFlags flags)
    : WfDialog(parent, flags)
    , form(new Ui::XRenameDialog)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("XRenameDialog"));
    form->setupUi(this);
    setWindowModality(Qt::NonModal);
    // Equal minimum and maximum keep the dialog at 388 by 128 pixels, so the user cannot resize
    // it.
    setMinimumSize(388, 128);
    setMaximumSize(388, 128);
    connect(form->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(form->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

XRenameDialog::~XRenameDialog()
{
    delete form;
}

QString XRenameDialog::newName() const
{
    return form->nameLineEdit->text();
}

void XRenameDialog::changeEvent(QEvent* event)
{
    WfDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(tr("Rename"));
        form->tipLabel->setText(tr("New Name:"));
    }
}
