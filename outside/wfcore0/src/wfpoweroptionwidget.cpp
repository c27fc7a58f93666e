/*
 * Shows a status label and two power checkboxes, fills them from the shared preference store, and
 * writes them back only when comfirmOption is called. The alert checkbox is usable only while
 * prevent-sleep is unchecked, and state changes from both boxes are forwarded through
 * checkStateChanged. alertUserMode needs no widget instance: it reads the stored values and, when
 * needed, asks the user before tasks start.
 */
#include "wfpoweroptionwidget.h"

#include "wfmessagebox.h"
#include "wfpref.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// alertUserMode and the two option methods all use these keys, and the defaults apply whenever a
// key is missing from the store.
const char kPreventKey[] = "Wf_Power_PreventSleep";
const char kAlertKey[] = "Wf_Power_AlertSleep";
const bool kPreventDefault = true;
const bool kAlertDefault = true;
}

WfPowerOptionWidget::WfPowerOptionWidget(QWidget* parent)
    : QWidget(parent)
    , m_status(new QLabel(this))
    , m_preventSleep(new QCheckBox(this))
    , m_alert(new QCheckBox(this))
{
    m_status->setObjectName(QStringLiteral("powerStatusLabel"));
    m_preventSleep->setObjectName(QStringLiteral("chkPreventSleep"));
    m_alert->setObjectName(QStringLiteral("chkAlertSleep"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_preventSleep);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(m_alert);
    layout->addLayout(indented);
    layout->addStretch(1);
    // The stored states are applied before the connections below exist, so loading never emits
    // checkStateChanged.
    retranslate();
    loadOption();
    connect(m_preventSleep, &QCheckBox::stateChanged, this, [this](int state) {
        // Checking prevent-sleep greys out the alert box but keeps its checked state, and that
        // state is still saved by comfirmOption.
        m_alert->setEnabled(state != Qt::Checked);
        emit checkStateChanged(state);
    });
    connect(m_alert, &QCheckBox::stateChanged, this, &WfPowerOptionWidget::checkStateChanged);
}

void WfPowerOptionWidget::retranslate()
{
    m_preventSleep->setText(tr("Keep the computer from sleeping"));
    m_alert->setText(tr("Warn me before tasks start when the computer may sleep"));
}

void WfPowerOptionWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void WfPowerOptionWidget::setStatusLable(const QString& text) { m_status->setText(text); }
QString WfPowerOptionWidget::statusLable() const { return m_status->text(); }
bool WfPowerOptionWidget::preventSleepShown() const { return m_preventSleep->isChecked(); }
bool WfPowerOptionWidget::alertShown() const { return m_alert->isChecked(); }

void WfPowerOptionWidget::loadOption()
{
    WfPref* pref = WfPref::instance();
    m_preventSleep->setChecked(pref->value(QLatin1String(kPreventKey), kPreventDefault).toBool());
    m_alert->setChecked(pref->value(QLatin1String(kAlertKey), kAlertDefault).toBool());
    // The enable rule is applied by hand here because the constructor calls this before the
    // stateChanged handler is connected.
    m_alert->setEnabled(!m_preventSleep->isChecked());
}

// The first write only marks the store dirty. The second passes flush, which writes the whole file
// at once, so both values reach the disk together.
void WfPowerOptionWidget::comfirmOption()
{
    WfPref* pref = WfPref::instance();
    pref->setValue(QLatin1String(kPreventKey), m_preventSleep->isChecked());
    pref->setValue(QLatin1String(kAlertKey), m_alert->isChecked(), true);
}

// Only the widgets change; nothing is stored until comfirmOption. setChecked emits stateChanged
// only on an actual change, so the enabled state is set explicitly.
void WfPowerOptionWidget::restoreDefaultOption()
{
    m_preventSleep->setChecked(kPreventDefault);
    m_alert->setChecked(kAlertDefault);
    m_alert->setEnabled(!kPreventDefault);
}

// Returns 0 to go ahead and 1 to hold back. With the defaults (prevent on) it returns 0 without
// asking. Only prevent off with alert on shows the question, where Yes (the default button) gives
// 0 and any other answer gives 1.
int WfPowerOptionWidget::alertUserMode(QWidget* parent)
{
    WfPref* pref = WfPref::instance();
    if (pref->value(QLatin1String(kPreventKey), kPreventDefault).toBool())
        return 0;
    if (!pref->value(QLatin1String(kAlertKey), kAlertDefault).toBool())
        return 0;
    const QString text = tr("The computer may go to sleep while tasks run. "
                            "Do you want to start the tasks anyway?")
                         + QStringLiteral("      ");
    const QMessageBox::StandardButton answer =
        WfMessageBox::question(text, pref->product_name(), QMessageBox::Yes | QMessageBox::No, parent,
                               QMessageBox::Yes);
    return answer == QMessageBox::Yes ? 0 : 1;
}
