#ifndef WFPOWEROPTIONWIDGET_H
#define WFPOWEROPTIONWIDGET_H

#include "wfcore0_global.h"
#include <QWidget>

class QCheckBox;
class QLabel;

// The power page of the settings: whether the computer is kept awake while
// tasks run, and whether the user is warned before tasks start when it is not.
// The widget shows the stored option; comfirmOption() stores what it shows.
// Stored in WfPref as "Wf_Power_PreventSleep" and "Wf_Power_AlertSleep"
// (both true by default).
class WFCORE0_EXPORT WfPowerOptionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit WfPowerOptionWidget(QWidget* parent = nullptr);

    // Heading above the options, e.g. "While downloading or converting".
    void setStatusLable(const QString& text);
    QString statusLable() const;
    // Stores the option shown.
    void comfirmOption();
    // Shows the default option (stored only by comfirmOption()).
    void restoreDefaultOption();
    // Shows the stored option again.
    void loadOption();

    bool preventSleepShown() const;
    bool alertShown() const;

    // Before tasks start: when the computer may sleep and the user wants to be
    // warned, asks whether to start anyway. Returns 1 when the user declined
    // (the caller then starts nothing), 0 otherwise.
    static int alertUserMode(QWidget* parent);

signals:
    // A check box changed; state is its Qt::CheckState.
    void checkStateChanged(int state);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* m_status;
    QCheckBox* m_preventSleep;
    QCheckBox* m_alert;
};

#endif // WFPOWEROPTIONWIDGET_H
