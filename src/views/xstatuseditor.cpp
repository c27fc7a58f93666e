/*
 * Shows one task's status as either a text label or a progress bar, and refreshes lazily. setData
 * and setProgress only store values and post a single updateEditor for the next turn of the event
 * loop. After the first setProgress, StatusPresenter draws the label and bar from the progress
 * value and text, and the plain status value is ignored from then on. The selection picks one of
 * two style sheets for the label.
 */
#include "xstatuseditor.h"

#include "statuspresenter.h"
#include "ui_xstatuseditor.h"

#include <QEvent>
#include <QTimer>

XStatusEditor::XStatusEditor(QWidget* parent)
    : QWidget(parent)
    , form(new Ui::XStatusEditor)
{
    form->setupUi(this);
    form->progressBar->setValue(0);
    // The bar stays hidden until updateEditor decides what the row shows.
    form->progressBar->hide();
}

XStatusEditor::~XStatusEditor()
{
    emit editorDeleted(this);
    delete form;
}

void XStatusEditor::setData(const QVariant& data)
{
    m_data = data;
    // Paints come in bursts; one refresh per turn of the event loop is enough.
    if (m_updatePosted)
        return;
    m_updatePosted = true;
    QTimer::singleShot(0, this, &XStatusEditor::updateEditor);
}

void XStatusEditor::setProgress(const QVariant& value, const QString& text)
{
    m_progressGiven = true;
    // Unchanged progress returns before posting, so repeated paints of an idle row cost nothing;
    // m_progressGiven is still set first.
    if (value == m_progressValue && text == m_progressText)
        return;
    m_progressValue = value;
    m_progressText = text;
    if (m_updatePosted)
        return;
    m_updatePosted = true;
    QTimer::singleShot(0, this, &XStatusEditor::updateEditor);
}

QString XStatusEditor::shownProgressText() const
{
    return form->progressBar->isTextVisible() ? form->progressBar->text() : QString();
}

void XStatusEditor::updateEditor()
{
    // Cleared on entry, so the next setData or setProgress posts a fresh refresh.
    m_updatePosted = false;
    if (m_progressGiven) {
        StatusPresenter::present(form->statusLabel, form->progressBar, m_progressValue, m_progressText);
        return;
    }
    // A string is shown as text. Any other value drives the bar: an int 42 shows the bar at 42,
    // and a value that does not convert gives 0.
    if (m_data.type() == QVariant::String) {
        form->progressBar->hide();
        form->statusLabel->setText(m_data.toString());
        form->statusLabel->show();
    } else {
        // No stale status text stays behind the progress bar.
        form->statusLabel->clear();
        form->statusLabel->hide();
        form->progressBar->show();
        form->progressBar->setValue(m_data.toInt());
    }
}

void XStatusEditor::setSelected(bool selected)
{
    // Skips only when nothing changed and a sheet is already applied. A label with no sheet yet
    // gets one on the first call, even though m_selected starts true.
    if (selected == m_selected && !form->statusLabel->styleSheet().isEmpty())
        return;
    m_selected = selected;
    repaintLabel();
}

void XStatusEditor::repaintLabel()
{
    form->statusLabel->setStyleSheet(m_selected ? m_statusLabelSelectedStyle : m_statusLabelStyle);
    form->statusLabel->update();
}

void XStatusEditor::setStatusLabelStyle(const QString& style)
{
    m_statusLabelStyle = style;
    repaintLabel();
}

void XStatusEditor::setStatusLabelSelectedStyle(const QString& style)
{
    m_statusLabelSelectedStyle = style;
    repaintLabel();
}

QString XStatusEditor::statusText() const
{
    return form->statusLabel->text();
}

bool XStatusEditor::isProgressShown() const
{
    return !form->progressBar->isHidden();
}

int XStatusEditor::progressValue() const
{
    return form->progressBar->value();
}

QString XStatusEditor::labelStyleSheet() const
{
    return form->statusLabel->styleSheet();
}

void XStatusEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_progressGiven)
        StatusPresenter::present(form->statusLabel, form->progressBar, m_progressValue, m_progressText);
}

void XStatusEditor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        const QString shown = form->statusLabel->text();
        form->retranslateUi(this);
        // The label shows task data, not a text of the form.
        form->statusLabel->setText(shown);
    }
}
