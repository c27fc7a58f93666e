/*
 * Exercises the power dialog, the keep-awake reference count and the power option widget while
 * dry-run mode is on, so requests are recorded and not carried out. The data-driven cases pass a
 * state number to WfPowerState and check both the dialog result and the list of recorded requests.
 * The option widget cases check that a check box change reaches WfPref only after comfirmOption,
 * and that alertUserMode asks through WfMessageBoxAnswerer only when sleep is allowed and the
 * warning is wanted. The Wf_Power_* keys live in the shared store, so a test that writes one
 * removes it at the end.
 */
#include "wfmessageboxanswerer.h"
#include "wfpoweroptionwidget.h"
#include "wfpowerstate.h"
#include "wfpref.h"

#include <QApplication>
#include <QCheckBox>
#include <QtTest>

class TestWfPower : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dryRunRecordsInsteadOfActing_data();
    void dryRunRecordsInsteadOfActing();
    void keepAwakeCount();
    void optionWidgetStoresWhatItShows();
    void alertUserMode_data();
    void alertUserMode();
};

void TestWfPower::initTestCase()
{
    // The wrapper turns dry-run on for every test; this test insists.
    QVERIFY(WfPowerState::isDryRun());
}

void TestWfPower::dryRunRecordsInsteadOfActing_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("result");
    // Each accepted row must leave exactly one recorded request. The rows named unknown (3) and
    // negative (-1) must be rejected and leave the list empty.
    QTest::newRow("quit") << 0 << int(QDialog::Accepted);
    QTest::newRow("stand by") << 1 << int(QDialog::Accepted);
    QTest::newRow("hibernate") << 2 << int(QDialog::Accepted);
    QTest::newRow("power off") << 4 << int(QDialog::Accepted);
    QTest::newRow("unknown") << 3 << int(QDialog::Rejected);
    QTest::newRow("negative") << -1 << int(QDialog::Rejected);
}

void TestWfPower::dryRunRecordsInsteadOfActing()
{
    QFETCH(int, state);
    QFETCH(int, result);
    // Recorded requests are static and outlive each data row, so they are cleared first; otherwise
    // an earlier row's state would show up in the comparison below.
    WfPowerState::clearDryRunRequests();
    QWidget parent;
    WfPowerState dialog(state, &parent);
    QCOMPARE(dialog.exec(), result);
    // For the power off row the expected list is {4}; for the unknown row it is an empty list.
    QCOMPARE(WfPowerState::dryRunRequests(), result == QDialog::Accepted ? QList<int>{state} : QList<int>());
    // exec() has returned, so the dialog must be hidden whether it accepted or rejected.
    QVERIFY(!dialog.isVisible());
}

void TestWfPower::keepAwakeCount()
{
    // The count is process-wide. Nothing earlier in this file takes a reference, and the test ends
    // at 0 again.
    QCOMPARE(WfPowerState::ref_StopPowerSleep(), 0);
    WfPowerState::addRef_StopPowerSleep();
    WfPowerState::addRef_StopPowerSleep();
    QCOMPARE(WfPowerState::ref_StopPowerSleep(), 2);
    QVERIFY(!WfPowerState::isSleepInhibited()); // dry run takes no lock
    WfPowerState::releaseRef_StopPowerSleep();
    WfPowerState::releaseRef_StopPowerSleep();
    WfPowerState::releaseRef_StopPowerSleep(); // one too many
    // The extra release must stop at zero rather than go to -1; the fresh addRef that gives 1
    // below confirms this.
    QCOMPARE(WfPowerState::ref_StopPowerSleep(), 0);
    WfPowerState::addRef_StopPowerSleep();
    QCOMPARE(WfPowerState::ref_StopPowerSleep(), 1);
    WfPowerState::releaseRef_StopPowerSleep();
}

void TestWfPower::optionWidgetStoresWhatItShows()
{
    WfPref* pref = WfPref::instance();
    WfPowerOptionWidget w;
    w.setStatusLable(QStringLiteral("While downloading or converting"));
    QCOMPARE(w.statusLable(), QStringLiteral("While downloading or converting"));
    QVERIFY(w.preventSleepShown()); // defaults
    QVERIFY(w.alertShown());
    auto* prevent = w.findChild<QCheckBox*>(QStringLiteral("chkPreventSleep"));
    QVERIFY(prevent);
    // The spy stores the Qt::CheckState sent as an int, so unchecking must give one emission
    // carrying Qt::Unchecked.
    QSignalSpy changed(&w, &WfPowerOptionWidget::checkStateChanged);
    prevent->setChecked(false);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), int(Qt::Unchecked));
    QVERIFY(!pref->contains(QStringLiteral("Wf_Power_PreventSleep"))); // not stored before confirmation
    // Confirming writes the shown state, so the stored value is now false.
    w.comfirmOption();
    QCOMPARE(pref->value(QStringLiteral("Wf_Power_PreventSleep")), QVariant(false));

    // Restoring defaults changes only what the widget shows (checked again); the stored false
    // stays until the next confirmation.
    w.restoreDefaultOption();
    QVERIFY(w.preventSleepShown());
    QCOMPARE(pref->value(QStringLiteral("Wf_Power_PreventSleep")), QVariant(false)); // shown only
    WfPowerOptionWidget reopened;
    // A new widget takes its shown state from the store, so it shows the stored false and not the
    // default.
    QVERIFY(!reopened.preventSleepShown());
    // Removing the key gives later tests the untouched default again.
    pref->remove(QStringLiteral("Wf_Power_PreventSleep"));
}

void TestWfPower::alertUserMode_data()
{
    QTest::addColumn<bool>("preventSleep");
    QTest::addColumn<bool>("alert");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("result");
    // Result 0 means go ahead and 1 means the user declined. The question is asked only when sleep
    // is not prevented and the alert is on, so the queued answer is used only in the two middle
    // rows.
    QTest::newRow("kept awake: no question") << true << true << int(QMessageBox::No) << false << 0;
    QTest::newRow("may sleep, user starts") << false << true << int(QMessageBox::Yes) << true << 0;
    QTest::newRow("may sleep, user declines") << false << true << int(QMessageBox::No) << true << 1;
    QTest::newRow("may sleep, no warning wanted") << false << false << int(QMessageBox::No) << false << 0;
}

void TestWfPower::alertUserMode()
{
    QFETCH(bool, preventSleep);
    QFETCH(bool, alert);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(int, result);
    WfPref::instance()->setValue(QStringLiteral("Wf_Power_PreventSleep"), preventSleep);
    WfPref::instance()->setValue(QStringLiteral("Wf_Power_AlertSleep"), alert);
    WfMessageBoxAnswerer answerer;
    // Each row queues one button for the answerer to use. records() lists the boxes that were
    // shown, and no box appears when no question is asked.
    answerer.queueAnswer(QMessageBox::StandardButton(answer));
    QCOMPARE(WfPowerOptionWidget::alertUserMode(nullptr), result);
    QCOMPARE(answerer.records().size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(answerer.records().first().title, WfPref::instance()->product_name());
        // The text of the question must end in six spaces; this is checked literally.
        QVERIFY(answerer.records().first().text.endsWith(QStringLiteral("      ")));
    }
}

QTEST_MAIN(TestWfPower)
#include "tst_wfpower.moc"
