/*
 * Lays out a row of category buttons inside an inner widget far wider than the bar. It finds the
 * first button that would cross the bar's right edge, hides it and every later button, and puts
 * the more button in its place. The matching actions, which share indexes with the buttons, go
 * into the upward popup menu. currentIndex_ names the chosen category and selectedButton the
 * widget drawn in the selected colour: the category's own button, or the more button while that
 * category is hidden. Relayout runs on resize, on the first paint and from a posted event after
 * text or style changes.
 */
#include "menutoolbar.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>

namespace {

// The first paint of any category bar lays it out once.
bool s_firstPaintDone = false;

// %1 is the normal (or selected) text colour, %2 the pressed colour.
const char StyleTemplate[] = "QPushButton{color:%1;} QPushButton:pressed{color: %2;}";

// Room kept free right of the more button.
const int MoreButtonMargin = 26;

} // namespace

MenuToolbar::MenuToolbar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("MenuToolbar"));
    resize(873, 56);
    // Far wider than the bar: the buttons keep their natural widths and the
    // bar clips what lies beyond its right edge.
    layoutWidget = new QWidget(this);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    layoutWidget->setGeometry(6, 2, 2053, 41);
    horizontalLayout = new QHBoxLayout(layoutWidget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);

    // Added before any category button; addButton inserts ahead of it, so the more button and the
    // spacer always stay last.
    moreButton = new QPushButton(QStringLiteral(">>"), layoutWidget);
    moreButton->setObjectName(QStringLiteral("MoreButton"));
    moreButton->setFocusPolicy(Qt::NoFocus);
    moreButton->setProperty("selected", false);
    horizontalLayout->addWidget(moreButton);
    horizontalLayout->addItem(new QSpacerItem(100, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    moreButton->hide();
    // Hidden, it is not laid out: give it the size the layout will give it.
    moreButton->resize(moreButton->sizeHint());
    connect(moreButton, &QPushButton::clicked, this, &MenuToolbar::onMoreButtonClick);

    moreMenu = new QMenu(this);
}

void MenuToolbar::addButton(const QString& text)
{
    auto* button = new QPushButton(text, layoutWidget);
    button->setObjectName(text);
    button->setProperty("selected", false);
    button->setFocusPolicy(Qt::NoFocus);
    // Inserting at the current count puts each new button after the earlier ones and before the
    // more button.
    horizontalLayout->insertWidget(buttons.count(), button);
    connect(button, &QPushButton::clicked, this, &MenuToolbar::onButtonClick);
    buttons.append(button);

    // The action at the same index stands for this button in the more menu.
    auto* action = new QAction(this);
    action->setObjectName(QStringLiteral("action_") + text);
    action->setIconVisibleInMenu(false);
    action->setText(text);
    connect(action, &QAction::triggered, this, &MenuToolbar::onMenuItemClick);
    actions.append(action);
}

void MenuToolbar::setButtonTexts(const QStringList& texts)
{
    // A list of any other length is ignored as a whole, so buttons and actions never get out of
    // step.
    if (texts.isEmpty() || texts.size() != buttons.size() || texts.size() != actions.size())
        return;
    for (int i = 0; i < texts.size(); ++i) {
        buttons[i]->setText(texts[i]);
        actions[i]->setText(texts[i]);
    }
    // New texts change button widths, so a relayout is posted.
    updateMoreText(true);
}

void MenuToolbar::clearSelection()
{
    // -1 means no category; relayout then selects nothing, since it checks for an index of 0 or
    // more.
    currentIndex_ = -1;
    setSelectedButton(nullptr);
}

void MenuToolbar::restyle()
{
    // Style sheets are applied again so that changed colour properties take effect; the relayout
    // runs later from the event loop.
    postRelayout();
    for (QPushButton* button : qAsConst(buttons)) {
        if (button != selectedButton)
            button->setStyleSheet(normalStyle());
    }
    if (selectedButton)
        selectedButton->setStyleSheet(selectedStyle());
}

QString MenuToolbar::textColor() const
{
    return colors.value(0);
}

void MenuToolbar::setTextColor(const QString& color)
{
    // colors starts with two entries, so both setters normally write; a shorter list leaves them
    // without effect.
    if (!colors.isEmpty())
        colors[0] = color;
}

QString MenuToolbar::pressedTextColor() const
{
    return colors.value(1);
}

void MenuToolbar::setPressedTextColor(const QString& color)
{
    if (colors.size() >= 2)
        colors[1] = color;
}

QString MenuToolbar::normalStyle() const
{
    return QString::fromLatin1(StyleTemplate).arg(textColor(), pressedTextColor());
}

QString MenuToolbar::selectedStyle() const
{
    return QString::fromLatin1(StyleTemplate).arg(selectedTextColor_, pressedTextColor());
}

void MenuToolbar::setSelectedButton(QPushButton* b)
{
    if (b == selectedButton)
        return;
    if (selectedButton)
        selectedButton->setStyleSheet(normalStyle());
    if (b)
        b->setStyleSheet(selectedStyle());
    selectedButton = b;
}

void MenuToolbar::updateMoreText(bool post)
{
    // The more button carries the category name only while the current index lies in the hidden
    // range. With firstHidden_ 5, index 7 gives "<text of 7> >>" and index 3 gives ">>".
    if (currentIndex_ < 0 || currentIndex_ < firstHidden_ || firstHidden_ < 0 || currentIndex_ >= buttons.size())
        moreButton->setText(QStringLiteral(">>"));
    else
        moreButton->setText(buttons[currentIndex_]->text() + QStringLiteral(" >>"));
    if (post)
        postRelayout();
}

void MenuToolbar::postRelayout()
{
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(RelayoutEvent)));
}

void MenuToolbar::relayout()
{
    // The layout places the buttons at their natural widths.
    horizontalLayout->invalidate();
    horizontalLayout->activate();
    // The last x a button may reach. With a bar width of 873 and a more button width of 80, the
    // limit is 873 - 80 - 26 = 767, so a button spanning 700 to 779 is the first hidden one.
    const int limit = width() - moreButton->width() - MoreButtonMargin;
    firstHidden_ = -1;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button = buttons[i];
        // Buttons are shown one at a time and the layout is run again each time, because only a
        // shown button gets a position to measure.
        button->show();
        horizontalLayout->invalidate();
        horizontalLayout->activate();
        if (button->x() + button->width() - 1 >= limit) {
            button->hide();
            firstHidden_ = i;
            break;
        }
    }
    if (firstHidden_ < 0) {
        moreButton->hide();
        if (currentIndex_ >= 0 && currentIndex_ < buttons.size())
            setSelectedButton(buttons[currentIndex_]);
        return;
    }
    for (int i = firstHidden_ + 1; i < buttons.size(); ++i)
        buttons[i]->hide();
    updateMoreText(false);
    moreButton->move(buttons[firstHidden_]->pos());
    // If the more button would overrun the bar, one more button gives up its place; button 0 is
    // never hidden this way.
    if (moreButton->x() + moreButton->width() >= width() && firstHidden_ > 0) {
        --firstHidden_;
        buttons[firstHidden_]->hide();
        moreButton->move(buttons[firstHidden_]->pos());
        // firstHidden_ moved, so the current category may now be among the hidden ones.
        updateMoreText(false);
    }
    moreButton->show();
    // Showing it lets the layout place it again; keep it where it belongs.
    moreButton->move(buttons[firstHidden_]->pos());
    // clear() removes the actions from the menu without deleting them, since the toolbar owns
    // them.
    moreMenu->clear();
    for (int i = firstHidden_; i < actions.size(); ++i)
        moreMenu->addAction(actions[i]);
    if (currentIndex_ >= 0 && currentIndex_ < buttons.size())
        setSelectedButton(currentIndex_ >= firstHidden_ ? moreButton : buttons[currentIndex_]);
}

bool MenuToolbar::event(QEvent* event)
{
    if (event->type() == QEvent::Type(RelayoutEvent)) {
        relayout();
        event->accept();
        return true;
    }
    return QFrame::event(event);
}

void MenuToolbar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Runs at once rather than posted, so the bar never stays laid out for its old width.
    relayout();
}

void MenuToolbar::paintEvent(QPaintEvent* event)
{
    if (!s_firstPaintDone) {
        s_firstPaintDone = true;
        relayout();
    }
    QFrame::paintEvent(event);
}

void MenuToolbar::onMoreButtonClick()
{
    QPoint at = moreButton->mapToGlobal(QPoint(0, 0));
    // Raising the point by the menu's height opens the menu upwards, with its bottom at the more
    // button's top.
    at.ry() -= moreMenu->sizeHint().height();
    moreMenu->popup(at);
}

void MenuToolbar::onButtonClick()
{
    const int i = buttons.indexOf(qobject_cast<QPushButton*>(sender()));
    // A call that did not come from one of the buttons is ignored.
    if (i < 0)
        return;
    currentIndex_ = i;
    setSelectedButton(buttons[i]);
    updateMoreText(true);
    emit buttonClicked(i);
}

void MenuToolbar::onMenuItemClick()
{
    const int i = actions.indexOf(qobject_cast<QAction*>(sender()));
    if (i < 0)
        return;
    currentIndex_ = i;
    // Menu items stand for hidden categories, so the more button takes the selected style.
    setSelectedButton(moreButton);
    updateMoreText(true);
    emit buttonClicked(i);
}
