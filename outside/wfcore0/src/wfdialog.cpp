/*
 * A QDialog base whose exec and show first let a subclass refresh its state through updateUiState
 * and then, once per dialog, size it to its contents and centre it over its parent. A language
 * change calls retranslate, which subclasses fill in.
 */
#include "wfdialog.h"

#include "wf.h"
#include "wfwidgethelper.h"
#include "wfwidgetposmanager.h"

#include <QEvent>

WfDialog::WfDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, Wf::dialogFlags(flags))
    , m_helper(new WfWidgetHelper(this))
{
}

WfWidgetHelper* WfDialog::widgetHelper() const { return m_helper; }

void WfDialog::placeOverParent()
{
    // Skipped when the helper restores a saved frame geometry, so that geometry is not overridden.
    if (m_placed || m_helper->restoreFrameGeometryEnabled())
        return;
    m_placed = true;
    adjustSize();
    WfWidgetPosManager::centerOn(this, parentWidget());
}

int WfDialog::exec()
{
    // State comes first so that adjustSize measures the contents as they will be shown.
    updateUiState();
    placeOverParent();
    return QDialog::exec();
}

void WfDialog::show()
{
    updateUiState();
    placeOverParent();
    QDialog::show();
}

void WfDialog::setMyFixedSize(const QSize& size)
{
    m_fixedSize = size;
    setFixedSize(size);
}

QSize WfDialog::myFixedSize() const { return m_fixedSize; }

void WfDialog::done(int result)
{
    QDialog::done(result);
}

void WfDialog::retranslate() {}
void WfDialog::updateUiState() {}

void WfDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
