// The category bar and the search bar in real windows: the overflow of the
// category buttons into the "more" menu at several widths, choosing from the
// menu, clearing and retranslating, and the search field's grey prompt.

#include "menutoolbar.h"
#include "searchbar.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {

const QStringList Texts = {"Recent Videos", "Most Viewed",   "Top Rated",        "Rising Videos", "Watch on Mobile",
                           "Most Discussed", "Top Favorited", "Spotlight Videos", "Most Responded"};

// Right edge of a button inside the bar.
int rightEdge(MenuToolbar* bar, int index)
{
    QPushButton* button = bar->button(index);
    return button->mapTo(bar, QPoint(button->width(), 0)).x();
}

QList<int> menuEntries(MenuToolbar* bar)
{
    QList<int> indexes;
    for (QAction* action : bar->moreMenuWidget()->actions()) {
        for (int i = 0; i < Texts.size(); ++i) {
            if (bar->action(i) == action)
                indexes << i;
        }
    }
    return indexes;
}

QList<int> visibleButtons(MenuToolbar* bar)
{
    QList<int> indexes;
    for (int i = 0; i < Texts.size(); ++i) {
        if (!bar->button(i)->isHidden())
            indexes << i;
    }
    return indexes;
}

} // namespace

class TestBars : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void allFitSelectsCurrent();
    void overflow_data();
    void overflow();
    void menuChoiceAndWidening();
    void clearSelectionSurvivesRetranslation();
    void buttonTextsNeedOnePerButton();
    void searchPrompt();
    void searchEmitsTypedWords();

private:
    // Natural layout: the width at which exactly the buttons before `first`
    // fit, with the more button placed where `first` stood.
    int widthHiding(int first) const;

    std::unique_ptr<MenuToolbar> m_bar;
    std::unique_ptr<MenuToolbar> m_probe;
};

void TestBars::init()
{
    m_bar = std::make_unique<MenuToolbar>();
    for (const QString& text : Texts)
        m_bar->addButton(text);
    m_bar->resize(2200, 40);
    m_bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_bar.get()));
    m_bar->relayout();
}

void TestBars::cleanup()
{
    m_bar.reset();
}

int TestBars::widthHiding(int first) const
{
    // With all buttons shown, button `first` is the first whose right edge
    // reaches width - more - 26 when the width is its right edge + more + 26.
    QPushButton* button = m_bar->button(first);
    const int right = button->x() + button->width() - 1;
    return right + m_bar->moreButtonWidget()->width() + 26;
}

void TestBars::allFitSelectsCurrent()
{
    QCOMPARE(m_bar->firstHidden(), -1);
    QVERIFY(m_bar->moreButtonWidget()->isHidden());
    QCOMPARE(visibleButtons(m_bar.get()).size(), 9);
    QCOMPARE(m_bar->selectedButtonWidget(), m_bar->button(0));
    QCOMPARE(m_bar->button(0)->styleSheet(), QStringLiteral("QPushButton{color:blue;} QPushButton:pressed{color: black;}"));
    for (int i = 1; i < Texts.size(); ++i)
        QVERIFY(m_bar->button(i)->styleSheet() != m_bar->button(0)->styleSheet());

    // Colours set by a skin apply at the next restyle.
    m_bar->setProperty("textColor", "gray");
    m_bar->setProperty("selectedTextColor", "red");
    m_bar->restyle();
    QCOMPARE(m_bar->button(0)->styleSheet(), QStringLiteral("QPushButton{color:red;} QPushButton:pressed{color: black;}"));
    QCOMPARE(m_bar->button(3)->styleSheet(), QStringLiteral("QPushButton{color:gray;} QPushButton:pressed{color: black;}"));
}

void TestBars::overflow_data()
{
    QTest::addColumn<int>("edgeOf");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("expectedFirst");
    // The limit falls on button 6's right edge: 6 to 8 go to the menu and the
    // more button stands where 6 stood.
    QTest::newRow("6 to 8") << 6 << 0 << 6;
    // The limit falls just past button 5: 6 goes, and the more button at 6's
    // place would pass the bar's right edge (the gap before 6 is wider than
    // the room kept right of the more button), so 5 goes as well.
    QTest::newRow("5 to 8") << 5 << 1 << 5;
}

void TestBars::overflow()
{
    QFETCH(int, edgeOf);
    QFETCH(int, offset);
    QFETCH(int, expectedFirst);
    auto* layout = m_bar->findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout"));
    QVERIFY(layout);
    layout->setSpacing(40);
    m_bar->relayout();
    QCOMPARE(m_bar->firstHidden(), -1);
    QPushButton* more = m_bar->moreButtonWidget();
    QPushButton* edge = m_bar->button(edgeOf);
    const int limit = edge->x() + edge->width() - 1 + offset;
    const int barWidth = limit + more->width() + 26;
    m_bar->resize(barWidth, 40);
    QCOMPARE(m_bar->width(), barWidth);

    QCOMPARE(m_bar->firstHidden(), expectedFirst);
    QList<int> shown;
    for (int i = 0; i < expectedFirst; ++i)
        shown << i;
    QCOMPARE(visibleButtons(m_bar.get()), shown);
    QVERIFY(!more->isHidden());
    QCOMPARE(more->pos(), m_bar->button(expectedFirst)->pos());
    QList<int> menu;
    for (int i = expectedFirst; i < Texts.size(); ++i)
        menu << i;
    QCOMPARE(menuEntries(m_bar.get()), menu);
    QCOMPARE(more->text(), QStringLiteral(">>"));
    QVERIFY(rightEdge(m_bar.get(), expectedFirst - 1) < m_bar->width());
    // The posted relayout that follows changes nothing.
    QCoreApplication::processEvents();
    QCOMPARE(m_bar->firstHidden(), expectedFirst);
    QCOMPARE(more->pos(), m_bar->button(expectedFirst)->pos());
}

void TestBars::menuChoiceAndWidening()
{
    m_bar->resize(widthHiding(6), 40);
    m_bar->relayout();
    QCOMPARE(m_bar->firstHidden(), 6);
    QSignalSpy clicked(m_bar.get(), &MenuToolbar::buttonClicked);
    m_bar->action(8)->trigger();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 8);
    QCOMPARE(m_bar->currentIndex(), 8);
    QCOMPARE(m_bar->selectedButtonWidget(), m_bar->moreButtonWidget());
    QCOMPARE(m_bar->moreButtonWidget()->text(), QStringLiteral("Most Responded >>"));
    QCOMPARE(m_bar->moreButtonWidget()->styleSheet(), m_bar->selectedStyle());
    QCOMPARE(m_bar->button(0)->styleSheet(), m_bar->normalStyle());

    m_bar->resize(2200, 40);
    m_bar->relayout();
    QVERIFY(m_bar->moreButtonWidget()->isHidden());
    QCOMPARE(m_bar->selectedButtonWidget(), m_bar->button(8));
    QCOMPARE(m_bar->button(8)->styleSheet(), m_bar->selectedStyle());
    QCOMPARE(m_bar->moreButtonWidget()->styleSheet(), m_bar->normalStyle());

    // A click on the current button reports it again.
    QTest::mouseClick(m_bar->button(8), Qt::LeftButton);
    QTest::mouseClick(m_bar->button(8), Qt::LeftButton);
    QCOMPARE(clicked.count(), 3);
    QTest::mouseClick(m_bar->button(2), Qt::LeftButton);
    QCOMPARE(clicked.last().at(0).toInt(), 2);
    QCOMPARE(m_bar->selectedButtonWidget(), m_bar->button(2));
    QCOMPARE(m_bar->button(8)->styleSheet(), m_bar->normalStyle());
}

void TestBars::clearSelectionSurvivesRetranslation()
{
    for (int width : {2200, widthHiding(6)}) {
        m_bar->resize(width, 40);
        m_bar->relayout();
        m_bar->action(7)->trigger();
        m_bar->clearSelection();
        QCOMPARE(m_bar->currentIndex(), -1);
        QCOMPARE(m_bar->selectedButtonWidget(), nullptr);
        QCOMPARE(m_bar->moreButtonWidget()->styleSheet(), m_bar->normalStyle());
        QStringList german;
        for (const QString& text : Texts)
            german << text + QStringLiteral(" (de)");
        m_bar->setButtonTexts(german);
        QCoreApplication::processEvents();
        QCOMPARE(m_bar->moreButtonWidget()->text(), QStringLiteral(">>"));
        QCOMPARE(m_bar->selectedButtonWidget(), nullptr);
        for (int i = 0; i < Texts.size(); ++i) {
            QVERIFY(m_bar->button(i)->styleSheet() != m_bar->selectedStyle());
            QCOMPARE(m_bar->action(i)->text(), german[i]);
        }
    }
}

void TestBars::buttonTextsNeedOnePerButton()
{
    m_bar->setButtonTexts(Texts.mid(0, 8).replaceInStrings(QStringLiteral(" "), QStringLiteral("_")));
    m_bar->setButtonTexts({});
    for (int i = 0; i < Texts.size(); ++i) {
        QCOMPARE(m_bar->button(i)->text(), Texts[i]);
        QCOMPARE(m_bar->action(i)->text(), Texts[i]);
    }
}

void TestBars::searchPrompt()
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* bar = new SearchBar(&window);
    bar->move(0, 30);
    bar->resize(500, 40);
    window.resize(520, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLineEdit* edit = bar->searchEdit();
    QCOMPARE(edit->text(), QString());
    QCOMPARE(edit->styleSheet(), QStringLiteral("color:#666;"));
    QVERIFY(edit->hasFrame() == false);

    bar->setTexts({"Refresh", "Download All", "Search"}, {"Refresh", "Download All Videos"});
    QCOMPARE(edit->text(), QStringLiteral("Search"));
    QCOMPARE(bar->flushButton()->toolTip(), QStringLiteral("Refresh"));
    QCOMPARE(bar->downloadAllButton()->toolTip(), QStringLiteral("Download All Videos"));

    QSignalSpy search(bar, &SearchBar::search);
    // Enter on the grey prompt searches for nothing.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(search.count(), 0);

    edit->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), QString());
    QCOMPARE(edit->styleSheet(), QStringLiteral("color:black;"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(search.count(), 0);

    // Leaving it empty brings the prompt back.
    other->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(edit->text(), QStringLiteral("Search"));
    QCOMPARE(edit->styleSheet(), QStringLiteral("color:#666;"));
    QVERIFY(!bar->hasUserText());

    // Leaving it with words keeps them in black.
    edit->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("granite"));
    other->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(edit->text(), QStringLiteral("granite"));
    QCOMPARE(edit->styleSheet(), QStringLiteral("color:black;"));

    // A language change shows the new prompt, which is no search.
    bar->setTexts({"Aktualisieren", "Alle laden", "Suchen"}, {"a", "b"});
    QCOMPARE(edit->text(), QStringLiteral("Suchen"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(search.count(), 0);
    edit->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), QString());
}

void TestBars::searchEmitsTypedWords()
{
    SearchBar bar;
    bar.resize(500, 40);
    bar.setTexts({"Refresh", "Download All", "Search"}, {"Refresh", "Download All Videos"});
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QLineEdit* edit = bar.searchEdit();
    edit->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    QSignalSpy search(&bar, &SearchBar::search);
    QSignalSpy flush(&bar, &SearchBar::flush);
    QSignalSpy all(&bar, &SearchBar::downloadAll);
    QTest::keyClicks(edit, QStringLiteral("quarry time"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::mouseClick(bar.searchButton(), Qt::LeftButton);
    QCOMPARE(search.count(), 2);
    QCOMPARE(search.at(0).at(0).toString(), QStringLiteral("quarry time"));
    QCOMPARE(search.at(1).at(0).toString(), QStringLiteral("quarry time"));
    QTest::mouseClick(bar.flushButton(), Qt::LeftButton);
    QTest::mouseClick(bar.downloadAllButton(), Qt::LeftButton);
    QCOMPARE(flush.count(), 1);
    QCOMPARE(all.count(), 1);
    // The field runs on under the search button, which is drawn inside it.
    QCOMPARE(edit->geometry().right(), bar.searchButton()->geometry().right() - 1);
    QCOMPARE(bar.searchButton()->y(), edit->y());
}

QTEST_MAIN(TestBars)
#include "tst_bars.moc"
