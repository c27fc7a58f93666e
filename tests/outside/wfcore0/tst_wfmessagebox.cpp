/*
 * Checks that WfMessageBox::question and alert go to the current WfMessageBoxAnswerer, when there
 * is one, instead of opening a window. An answerer records each call as a Record with its kind,
 * text, title, buttons and effective default button. It returns queued answers in order and the
 * default button once its queue is empty. Answerers nest: the newest is current until it is
 * destroyed, and then the enclosing one is current again. The last case has no answerer and checks
 * the window flags of a real box, which a timer clicks.
 */
#include "wfmessagebox.h"
#include "wfmessageboxanswerer.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using Button = QMessageBox::StandardButton;

class TestWfMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void unqueuedQuestionTakesDefault_data();
    void unqueuedQuestionTakesDefault();
    void queuedAnswersInOrderAndRecords();
    void alertIsRecordedAndShowsNothing();
    void nestedAnswerers();
    void shownBoxHasNoMinimizeOrMaximize();
};

// When the requested default is not among the buttons, or none is given, the effective default is
// a button the box offers: Ok for Ok alone, Yes for Yes and Cancel.
void TestWfMessageBox::unqueuedQuestionTakesDefault_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("def");
    QTest::addColumn<int>("expected");
    QTest::newRow("yes/no, default no") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No)
                                        << int(QMessageBox::No);
    QTest::newRow("yes/no, default yes") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes)
                                         << int(QMessageBox::Yes);
    QTest::newRow("ok only, default no") << int(QMessageBox::Ok) << int(QMessageBox::No) << int(QMessageBox::Ok);
    QTest::newRow("no default") << int(QMessageBox::Yes | QMessageBox::Cancel) << int(QMessageBox::NoButton)
                                << int(QMessageBox::Yes);
}

void TestWfMessageBox::unqueuedQuestionTakesDefault()
{
    QFETCH(int, buttons);
    QFETCH(int, def);
    QFETCH(int, expected);
    WfMessageBoxAnswerer answerer;
    // The trailing spaces in the text are passed on unchanged.
    QCOMPARE(int(WfMessageBox::question(QStringLiteral("Sure?      "), QStringLiteral("Testo"),
                                        QMessageBox::StandardButtons(buttons), nullptr, Button(def))),
             expected);
    // The returned button and the recorded default must be the same effective default.
    QCOMPARE(answerer.records().size(), 1);
    QCOMPARE(int(answerer.records().first().defaultButton), expected);
}

void TestWfMessageBox::queuedAnswersInOrderAndRecords()
{
    WfMessageBoxAnswerer answerer;
    answerer.queueAnswer(QMessageBox::Yes);
    answerer.queueAnswer(QMessageBox::Cancel);
    QWidget parent;
    // Without a default argument the recorded default is No.
    QCOMPARE(WfMessageBox::question(QStringLiteral("one"), QStringLiteral("T1"), QMessageBox::Yes | QMessageBox::No,
                                    &parent),
             QMessageBox::Yes);
    QCOMPARE(WfMessageBox::question(QStringLiteral("two"), QStringLiteral("T2"),
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
             QMessageBox::Cancel);
    // The queue is used up after two answers, so this call with only text and title falls back to
    // No.
    QCOMPARE(WfMessageBox::question(QStringLiteral("three"), QStringLiteral("T3")), QMessageBox::No);

    const QList<WfMessageBoxAnswerer::Record> r = answerer.records();
    QCOMPARE(r.size(), 3);
    QCOMPARE(r[0].kind, QStringLiteral("question"));
    QCOMPARE(r[0].text, QStringLiteral("one"));
    QCOMPARE(r[0].title, QStringLiteral("T1"));
    QCOMPARE(r[0].buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
    QCOMPARE(r[0].defaultButton, QMessageBox::No);
    QCOMPARE(r[1].buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
    QCOMPARE(r[2].text, QStringLiteral("three"));
    // clear() drops the records.
    answerer.clear();
    QVERIFY(answerer.records().isEmpty());
}

void TestWfMessageBox::alertIsRecordedAndShowsNothing()
{
    WfMessageBoxAnswerer answerer;
    // The text keeps its trailing spaces in the record as well.
    WfMessageBox::alert(QStringLiteral("Invalid video file. Cannot be added.      "), QStringLiteral("Testo"));
    QCOMPARE(answerer.records().size(), 1);
    const auto rec = answerer.records().first();
    QCOMPARE(rec.kind, QStringLiteral("alert"));
    QCOMPARE(rec.text, QStringLiteral("Invalid video file. Cannot be added.      "));
    QCOMPARE(rec.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(rec.defaultButton, QMessageBox::Ok);
    // No message box exists among the top-level widgets, so nothing was shown.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QMessageBox*>(w));
}

void TestWfMessageBox::nestedAnswerers()
{
    WfMessageBoxAnswerer outer;
    {
        WfMessageBoxAnswerer inner;
        // The newest answerer becomes current as soon as it is constructed.
        QCOMPARE(WfMessageBoxAnswerer::current(), &inner);
        WfMessageBox::alert(QStringLiteral("a"), QStringLiteral("t"));
        QCOMPARE(inner.records().size(), 1);
    }
    // Destroying the inner answerer makes the outer one current again, and it has not recorded the
    // inner alert.
    QCOMPARE(WfMessageBoxAnswerer::current(), &outer);
    WfMessageBox::alert(QStringLiteral("b"), QStringLiteral("t"));
    QCOMPARE(outer.records().size(), 1);
    QCOMPARE(outer.records().first().text, QStringLiteral("b"));
}

void TestWfMessageBox::shownBoxHasNoMinimizeOrMaximize()
{
    // A real box, answered by a timer so the test never waits on it.
    QWidget parent;
    parent.show();
    Qt::WindowFlags flags;
    QTimer closer;
    // The modal box runs its own event loop, which lets this repeating 20 ms timer fire while
    // question() is still waiting.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box && box->isVisible()) {
                flags = box->windowFlags();
                // Clicking No although Yes is the default shows that the returned answer came from
                // the click.
                box->button(QMessageBox::No)->click();
            }
        }
    });
    closer.start(20);
    const Button answer = WfMessageBox::question(QStringLiteral("Go on?"), QStringLiteral("Testo"),
                                                 QMessageBox::Yes | QMessageBox::No, &parent, QMessageBox::Yes);
    closer.stop();
    QCOMPARE(answer, QMessageBox::No);
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
}

// QTEST_MAIN creates a QApplication, which the real box in the last case needs.
QTEST_MAIN(TestWfMessageBox)
#include "tst_wfmessagebox.moc"
