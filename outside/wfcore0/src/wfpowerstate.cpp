/*
 * Turns a finished-tasks request into an action after a cancellable countdown dialog: it either
 * quits the application or asks systemd-logind over the system D-Bus to suspend, hibernate or
 * power off. Separately, a reference count keeps a logind sleep inhibitor open while any caller
 * holds a reference and the user has chosen to prevent sleep. A dry-run mode, switched on by
 * setDryRun or by WF_POWER_DRY_RUN set to "1", records the requested states instead of showing the
 * dialog or acting. Every instance shares the countdown length, the dry-run flag and request list,
 * the reference count and the inhibitor descriptor.
 */
#include "wfpowerstate.h"

#include "wflog.h"
#include "wfpref.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

bool g_dryRun = false;
QList<int> g_dryRunRequests;
int g_countdown = 30;
// Counts outstanding addRef_StopPowerSleep calls; the inhibitor is taken on the step from 0 to 1
// and dropped on the step from 1 to 0.
int g_sleepRefs = 0;

QDBusUnixFileDescriptor& inhibitor()
{
    // Logind blocks sleep while this refers to an open descriptor; a default-constructed one is
    // invalid.
    static QDBusUnixFileDescriptor fd;
    return fd;
}

QDBusInterface* login1()
{
    auto* manager = new QDBusInterface(QStringLiteral("org.freedesktop.login1"),
                                       QStringLiteral("/org/freedesktop/login1"),
                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                       QDBusConnection::systemBus());
    // The caller owns the returned proxy. The 5-second timeout bounds how long a blocking call can
    // stall the calling thread.
    manager->setTimeout(5000);
    return manager;
}

bool callLogind(const char* method)
{
    QScopedPointer<QDBusInterface> manager(login1());
    if (!manager->isValid()) {
        qCWarning(lcWfPower) << "logind is not reachable:" << manager->lastError().message();
        return false;
    }
    // The boolean fills logind's interactive argument; false asks logind not to prompt for
    // authorization.
    const QDBusMessage reply = manager->call(QLatin1String(method), false);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qCWarning(lcWfPower) << method << "refused:" << reply.errorMessage();
        return false;
    }
    return true;
}

// Does nothing while a descriptor is already held. The "block" mode with "sleep:idle" asks logind
// to hold off system sleep and idle handling until the descriptor closes. A missing logind or a
// refused request leaves the computer free to sleep and is only logged.
void takeInhibitor()
{
    if (inhibitor().isValid())
        return;
    QScopedPointer<QDBusInterface> manager(login1());
    if (!manager->isValid()) {
        qCDebug(lcWfPower) << "no logind; the computer may sleep while tasks run";
        return;
    }
    const QString who = WfPref::instance()->product_name();
    QDBusReply<QDBusUnixFileDescriptor> reply =
        manager->call(QStringLiteral("Inhibit"), QStringLiteral("sleep:idle"), who,
                      QStringLiteral("Tasks are running"), QStringLiteral("block"));
    if (reply.isValid())
        inhibitor() = reply.value();
    else
        qCWarning(lcWfPower) << "inhibitor refused:" << reply.error().message();
}

void dropInhibitor()
{
    // Closing our copy of the descriptor ends the lock.
    inhibitor() = QDBusUnixFileDescriptor();
}

bool userAllowsSleep()
{
    // Uses the key the option widget writes, with the same default of true, so a missing value
    // means sleep is prevented.
    return !WfPref::instance()->value(QStringLiteral("Wf_Power_PreventSleep"), true).toBool();
}

} // namespace

WfPowerState::WfPowerState(int state, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_secondsLeft(g_countdown)
    , m_label(new QLabel(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("WfPowerState"));
    setWindowTitle(WfPref::instance()->product_name());
    auto* layout = new QVBoxLayout(this);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
    auto* buttons = new QDialogButtonBox(this);
    // The dialog is accepted either by this button or by the countdown reaching zero; Cancel
    // rejects it.
    QPushButton* now = buttons->addButton(tr("Do It Now"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    now->setObjectName(QStringLiteral("btnNow"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &WfPowerState::tick);
    updateText();
}

WfPowerState::~WfPowerState() = default;

int WfPowerState::state() const { return m_state; }
int WfPowerState::secondsLeft() const { return m_secondsLeft; }

bool WfPowerState::isValidState(int state)
{
    return state == Quit || state == StandBy || state == Hibernate || state == PowerOff;
}

void WfPowerState::updateText()
{
    QString text;
    switch (m_state) {
    case Quit: text = tr("All tasks are finished. The program will exit in %1 seconds."); break;
    case StandBy: text = tr("All tasks are finished. The computer will stand by in %1 seconds."); break;
    case Hibernate: text = tr("All tasks are finished. The computer will hibernate in %1 seconds."); break;
    case PowerOff: text = tr("All tasks are finished. The computer will shut down in %1 seconds."); break;
    default: break;
    }
    m_label->setText(text.arg(m_secondsLeft));
}

void WfPowerState::tick()
{
    // With a 30-second countdown the label reads 30 when shown and 1 after the 29th tick. The 30th
    // tick reaches 0, stops the timer and accepts.
    if (--m_secondsLeft <= 0) {
        m_timer->stop();
        accept();
        return;
    }
    updateText();
}

// Returns Accepted only when the dialog was accepted and perform succeeded. In dry run the state
// is recorded here and perform is not called, so each exec adds exactly one entry.
int WfPowerState::exec()
{
    if (!isValidState(m_state)) {
        qCWarning(lcWfPower) << "unknown power state" << m_state;
        return QDialog::Rejected;
    }
    if (isDryRun()) {
        // Records the request; no window, no countdown, no action.
        g_dryRunRequests << m_state;
        qCDebug(lcWfPower) << "dry run: power state" << m_state;
        setResult(QDialog::Accepted);
        return QDialog::Accepted;
    }
    m_secondsLeft = g_countdown;
    updateText();
    m_timer->start();
    const int answer = QDialog::exec();
    m_timer->stop();
    if (answer != QDialog::Accepted)
        return QDialog::Rejected;
    return perform(m_state) ? QDialog::Accepted : QDialog::Rejected;
}

// Can be called without the dialog. Quit is queued, so the caller returns before the event loop
// ends. For the logind states, the result tells whether the call returned without an error reply.
bool WfPowerState::perform(int state)
{
    if (!isValidState(state))
        return false;
    if (isDryRun()) {
        g_dryRunRequests << state;
        return true;
    }
    switch (state) {
    case Quit:
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        return true;
    case StandBy: return callLogind("Suspend");
    case Hibernate: return callLogind("Hibernate");
    case PowerOff: return callLogind("PowerOff");
    default: return false;
    }
}

void WfPowerState::setDryRun(bool on) { g_dryRun = on; }

bool WfPowerState::isDryRun()
{
    return g_dryRun || qEnvironmentVariable("WF_POWER_DRY_RUN") == QLatin1String("1");
}

QList<int> WfPowerState::dryRunRequests() { return g_dryRunRequests; }
void WfPowerState::clearDryRunRequests() { g_dryRunRequests.clear(); }
// Values below 1 become 1, so the dialog always shows at least one tick.
void WfPowerState::setCountdownSeconds(int seconds) { g_countdown = qMax(1, seconds); }
int WfPowerState::countdownSeconds() { return g_countdown; }

int WfPowerState::ref_StopPowerSleep() { return g_sleepRefs; }

void WfPowerState::addRef_StopPowerSleep()
{
    ++g_sleepRefs;
    // The preference and the dry-run flag are checked only for the first reference, and later
    // references keep that decision.
    if (g_sleepRefs == 1 && !isDryRun() && !userAllowsSleep())
        takeInhibitor();
}

void WfPowerState::releaseRef_StopPowerSleep()
{
    // A release at zero is ignored, so the count never goes negative.
    if (g_sleepRefs == 0)
        return;
    if (--g_sleepRefs == 0)
        dropInhibitor();
}

bool WfPowerState::isSleepInhibited()
{
    return inhibitor().isValid();
}
