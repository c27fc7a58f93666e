#ifndef WFPOWERSTATE_H
#define WFPOWERSTATE_H

#include "wfcore0_global.h"
#include <QDialog>
#include <QList>

class QLabel;
class QTimer;

// Ends the program or puts the computer into a power state after a short
// countdown the user can cancel. Machine power states go to systemd-logind
// over D-Bus (suspend, hibernate, power off; never interactive).
//
// Dry-run mode (WF_POWER_DRY_RUN=1 in the environment, or setDryRun(true))
// records each request in dryRunRequests() instead of acting and shows no
// window; the keep-awake count then takes no inhibitor lock either.
class WFCORE0_EXPORT WfPowerState : public QDialog
{
    Q_OBJECT
public:
    enum State { Quit = 0, StandBy = 1, Hibernate = 2, PowerOff = 4 };

    WfPowerState(int state, QWidget* parent = nullptr);
    ~WfPowerState() override;

    // Accepted when the request was carried out (or recorded), Rejected when
    // the user cancelled, the state is unknown or the system refused.
    int exec() override;
    int state() const;
    int secondsLeft() const;

    // Carries out a state now, without a countdown.
    static bool perform(int state);
    static bool isValidState(int state);

    static void setDryRun(bool on);
    static bool isDryRun();
    static QList<int> dryRunRequests();
    static void clearDryRunRequests();
    // Length of the countdown in seconds (30 unless changed).
    static void setCountdownSeconds(int seconds);
    static int countdownSeconds();

    // Keep-awake count: while above 0 the computer is kept from idling into
    // sleep (a logind "sleep:idle" inhibitor lock), unless the user's power
    // option allows sleep.
    static int ref_StopPowerSleep();
    static void addRef_StopPowerSleep();
    static void releaseRef_StopPowerSleep();
    // Whether the inhibitor lock is held right now.
    static bool isSleepInhibited();

private:
    void tick();
    void updateText();

    int m_state;
    int m_secondsLeft;
    QLabel* m_label;
    QTimer* m_timer;
};

#endif // WFPOWERSTATE_H
