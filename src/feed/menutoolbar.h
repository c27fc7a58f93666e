#ifndef TAVRIO_MENUTOOLBAR_H
#define TAVRIO_MENUTOOLBAR_H

#include <QFrame>
#include <QStringList>
#include <QVector>

class QAction;
class QHBoxLayout;
class QMenu;
class QPushButton;

// The feed dialog's category bar: a row of flat buttons, one per category.
// Buttons that do not fit the bar's width are hidden and offered in a menu
// that opens upwards from a "more" button; that button names the current
// category while it is one of the hidden ones.
class MenuToolbar : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString textColor READ textColor WRITE setTextColor DESIGNABLE true)
    Q_PROPERTY(QString pressedTextColor READ pressedTextColor WRITE setPressedTextColor DESIGNABLE true)
    Q_PROPERTY(QString selectedTextColor READ selectedTextColor WRITE setSelectedTextColor DESIGNABLE true)
public:
    // Posted to itself to lay the buttons out once control is back in the
    // event loop.
    static const int RelayoutEvent = 5356;

    explicit MenuToolbar(QWidget* parent = nullptr);

    void addButton(const QString& text);
    void setButtonTexts(const QStringList& texts);
    void clearSelection();
    void restyle();
    void relayout();

    QString textColor() const;
    void setTextColor(const QString& color);
    QString pressedTextColor() const;
    void setPressedTextColor(const QString& color);
    QString selectedTextColor() const { return selectedTextColor_; }
    void setSelectedTextColor(const QString& color) { selectedTextColor_ = color; }

    int currentIndex() const { return currentIndex_; }
    int firstHidden() const { return firstHidden_; }
    QPushButton* button(int index) const { return buttons.value(index); }
    QPushButton* moreButtonWidget() const { return moreButton; }
    QPushButton* selectedButtonWidget() const { return selectedButton; }
    QMenu* moreMenuWidget() const { return moreMenu; }
    QAction* action(int index) const { return actions.value(index); }
    QString normalStyle() const;
    QString selectedStyle() const;

signals:
    void buttonClicked(int index);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onMoreButtonClick();
    void onButtonClick();
    void onMenuItemClick();

private:
    void setSelectedButton(QPushButton* b);
    void updateMoreText(bool post);
    void postRelayout();

    QWidget* layoutWidget = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVector<QPushButton*> buttons;
    QVector<QAction*> actions;
    QMenu* moreMenu = nullptr;
    QPushButton* moreButton = nullptr;
    QPushButton* selectedButton = nullptr;
    int firstHidden_ = -1;
    int currentIndex_ = 0;
    QStringList colors{QStringLiteral("black"), QStringLiteral("black")};
    QString selectedTextColor_{QStringLiteral("blue")};
};

#endif // TAVRIO_MENUTOOLBAR_H
