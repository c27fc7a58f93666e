#ifndef WFWIDGETPOSMANAGER_H
#define WFWIDGETPOSMANAGER_H

#include "wfcore0_global.h"
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QWidget;

// Places top-level windows: centring, keeping them on a screen, and the
// program's main window with its "buddy" windows. A buddy sits beside the main
// window on one side and follows it while it touches it. Positions of the
// registered windows are saved in WfPref ("Wf_Pos_<object name>") and restored
// by initAll().
class WFCORE0_EXPORT WfWidgetPosManager : public QObject
{
    Q_OBJECT
public:
    enum BuddySide { Free = 0, Left = 1, Top = 2, Right = 3, Bottom = 4 };

    static WfWidgetPosManager* instance();

    void setMainWidget(QWidget* widget);
    QWidget* mainWidget() const;
    // side: a BuddySide value.
    void addBuddyWidget(QWidget* widget, int side);
    void removeBuddyWidget(QWidget* widget);
    QList<QWidget*> buddyWidgets() const;
    // Restores the saved places, or puts the main window in the middle of the
    // screen and every buddy beside it.
    void initAll();
    void saveAll();
    // Where a buddy of the given side goes next to the main rectangle.
    static QRect buddyRect(const QRect& mainRect, const QSize& buddySize, int side);

    // Centres w over parent's window, or over the screen without a parent.
    static void centerOn(QWidget* w, QWidget* parent = nullptr);
    // Moves (and if needed shrinks) a rectangle into the available area of the
    // screen that holds most of it.
    static QRect fitOnScreen(const QRect& rect);
    // Places w in a corner, on an edge or in the middle of the screen.
    static void place(QWidget* w, Qt::Alignment align, int margin = 12);

    static QString positionKey(const QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WfWidgetPosManager(QObject* parent = nullptr);
    struct Buddy
    {
        QPointer<QWidget> widget;
        int side;
    };
    void restore(QWidget* w, const QRect& fallback);
    bool touches(const QRect& mainRect, const Buddy& buddy) const;

    QPointer<QWidget> m_main;
    QList<Buddy> m_buddies;
    QRect m_lastMainRect;
};

#endif // WFWIDGETPOSMANAGER_H
