/*
 * Wraps the form's text progress bar as the main window's status line. setStatus sets the bar's
 * value and text together, and the form is retranslated on each language change.
 */
#include "xstatuswidget.h"

#include "ui_xstatuswidget.h"
#include "xtextprogressbar.h"

#include <QEvent>

XStatusWidget::XStatusWidget(QWidget* parent)
    : QFrame(parent)
    , form(new Ui::XStatusWidget)
{
    form->setupUi(this);
    form->progressBar->setValue(0);
}

XStatusWidget::~XStatusWidget()
{
    delete form;
}

void XStatusWidget::setStatus(const QString& text, int percent)
{
    // For example, setStatus(text, 2) shows an empty bar, while setStatus(text, 3) shows 3.
    if (percent == 100 || percent == 1 || percent == 2)
        percent = 0;
    form->progressBar->setValue(percent);
    form->progressBar->setText(text);
}

XTextProgressBar* XStatusWidget::progressBar() const
{
    return form->progressBar;
}

void XStatusWidget::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        form->retranslateUi(this);
}
