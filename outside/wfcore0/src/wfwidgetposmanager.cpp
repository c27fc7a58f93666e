/*
 * Places a main window and "buddy" windows docked beside it through one application-wide instance.
 * Positions are stored in preferences under "Wf_Pos_" plus the object or class name: on each Hide
 * of a watched window and for all windows at application quit. initAll() restores them, centring a
 * main window that has no saved place and putting such buddies beside the main window on their
 * chosen side. When the main window moves, visible buddies that were touching its matching edge
 * move by the same offset. Rectangles are clamped and then fitted into the screen they overlap
 * most.
 */
#include "wfwidgetposmanager.h"

#include "wfpref.h"
#include "wfprefformat.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// Gap in pixels within which a buddy still counts as docked.
const int kTouchDistance = 10;

// The stored place of a window, clamped before anything is computed with it.
QRect storedRect(const QString& key)
{
    return WfPrefFormat::saneRect(WfPref::instance()->value(key).toRect());
}

QRect availableArea(const QRect& rect)
{
    // Picks the screen whose available area overlaps the rectangle most; on a tie the earlier
    // screen stays.
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestArea = -1;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect common = s->availableGeometry().intersected(rect);
        const qint64 area = common.isValid() ? qint64(common.width()) * common.height() : 0;
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    // With no overlap at all the primary screen is used instead of whichever screen came first.
    if (bestArea <= 0 && QGuiApplication::primaryScreen())
        best = QGuiApplication::primaryScreen();
    // A fixed 1024x768 area is used only when there is no screen.
    return best ? best->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Frame margins are known only once the window exists.
void ensureCreated(QWidget* w)
{
    // winId() creates the native window so that frameGeometry() includes the window frame.
    if (w && w->isWindow() && !w->testAttribute(Qt::WA_WState_Created))
        w->winId();
}

} // namespace

WfWidgetPosManager::WfWidgetPosManager(QObject* parent)
    : QObject(parent)
{
}

WfWidgetPosManager* WfWidgetPosManager::instance()
{
    // The QPointer clears when the application deletes the instance, so a later call creates a new
    // one.
    static QPointer<WfWidgetPosManager> s;
    if (!s) {
        // Lives as long as the application object, which owns it.
        s = new WfWidgetPosManager(QCoreApplication::instance());
        if (QCoreApplication* app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, s.data(), &WfWidgetPosManager::saveAll);
    }
    return s;
}

QString WfWidgetPosManager::positionKey(const QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                   : w->objectName();
    return QStringLiteral("Wf_Pos_") + name;
}

void WfWidgetPosManager::setMainWidget(QWidget* widget)
{
    if (m_main)
        m_main->removeEventFilter(this);
    m_main = widget;
    if (widget) {
        widget->installEventFilter(this);
        // Baseline from which move offsets are measured.
        m_lastMainRect = widget->frameGeometry();
    }
}

QWidget* WfWidgetPosManager::mainWidget() const { return m_main; }

void WfWidgetPosManager::addBuddyWidget(QWidget* widget, int side)
{
    if (!widget)
        return;
    // Removing first keeps each widget listed once and also drops entries whose widget was
    // deleted.
    removeBuddyWidget(widget);
    // Out-of-range sides are clamped into the range from Free to Bottom.
    m_buddies.append({widget, qBound(int(Free), side, int(Bottom))});
    widget->installEventFilter(this);
}

void WfWidgetPosManager::removeBuddyWidget(QWidget* widget)
{
    for (int i = m_buddies.size() - 1; i >= 0; --i) {
        if (!m_buddies[i].widget || m_buddies[i].widget == widget)
            m_buddies.removeAt(i);
    }
    if (widget)
        widget->removeEventFilter(this);
}

QList<QWidget*> WfWidgetPosManager::buddyWidgets() const
{
    QList<QWidget*> out;
    for (const Buddy& b : m_buddies)
        if (b.widget)
            out << b.widget;
    return out;
}

// QRect::right() is left + width - 1, hence the +1: a main frame at x 100 with width 400 has
// right() 499, so a Right buddy starts at 500. Any other side centres the buddy on the main frame.
QRect WfWidgetPosManager::buddyRect(const QRect& m, const QSize& size, int side)
{
    switch (side) {
    case Left: return QRect(QPoint(m.left() - size.width(), m.top()), size);
    case Top: return QRect(QPoint(m.left(), m.top() - size.height()), size);
    case Right: return QRect(QPoint(m.right() + 1, m.top()), size);
    case Bottom: return QRect(QPoint(m.left(), m.bottom() + 1), size);
    default: return QRect(m.center() - QPoint(size.width() / 2, size.height() / 2), size);
    }
}

void WfWidgetPosManager::restore(QWidget* w, const QRect& fallback)
{
    const QRect saved = storedRect(positionKey(w));
    // A saved rectangle of zero width is ignored in favour of the fallback.
    const QRect target = saved.isValid() && saved.width() > 0 ? saved : fallback;
    w->setGeometry(fitOnScreen(target));
}

void WfWidgetPosManager::initAll()
{
    ensureCreated(m_main);
    for (const Buddy& b : qAsConst(m_buddies))
        ensureCreated(b.widget);
    if (m_main) {
        if (storedRect(positionKey(m_main)).isValid()) {
            restore(m_main, m_main->geometry());
        } else {
            // A main window without a saved place is centred on its screen's available area using
            // its frame size.
            QRect centred(QPoint(0, 0), m_main->frameGeometry().size());
            centred.moveCenter(availableArea(m_main->frameGeometry()).center());
            m_main->move(fitOnScreen(centred).topLeft());
        }
        m_lastMainRect = m_main->frameGeometry();
    }
    for (const Buddy& b : qAsConst(m_buddies)) {
        if (!b.widget)
            continue;
        const QRect saved = storedRect(positionKey(b.widget));
        // With a saved place, or with no main window, the buddy restores its stored geometry or
        // keeps its current one.
        if (saved.isValid() || !m_main) {
            restore(b.widget, b.widget->geometry());
            continue;
        }
        // Frames side by side; move() places the frame.
        const QRect beside = buddyRect(m_main->frameGeometry(), b.widget->frameGeometry().size(), b.side);
        b.widget->move(fitOnScreen(beside).topLeft());
    }
}

void WfWidgetPosManager::saveAll()
{
    WfPref* pref = WfPref::instance();
    // Stores geometry() without the frame, matching the setGeometry() call in restore().
    if (m_main)
        pref->setValue(positionKey(m_main), m_main->geometry());
    for (const Buddy& b : qAsConst(m_buddies))
        if (b.widget)
            pref->setValue(positionKey(b.widget), b.widget->geometry());
}

bool WfWidgetPosManager::touches(const QRect& m, const Buddy& b) const
{
    const QRect r = b.widget->frameGeometry();
    switch (b.side) {
    // E.g. main left at 500 and a Left buddy's right at 489: |490 - 500| = 10, so it still
    // touches.
    case Left: return qAbs(r.right() + 1 - m.left()) <= kTouchDistance;
    case Top: return qAbs(r.bottom() + 1 - m.top()) <= kTouchDistance;
    case Right: return qAbs(r.left() - (m.right() + 1)) <= kTouchDistance;
    case Bottom: return qAbs(r.top() - (m.bottom() + 1)) <= kTouchDistance;
    default: return false;
    }
}

bool WfWidgetPosManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_main && event->type() == QEvent::Move) {
        const QRect now = m_main->frameGeometry();
        const QPoint delta = now.topLeft() - m_lastMainRect.topLeft();
        if (!delta.isNull()) {
            for (const Buddy& b : qAsConst(m_buddies)) {
                // Touching is tested against the old main rectangle, so buddies docked before the
                // move follow it; hidden buddies stay put.
                if (b.widget && b.widget->isVisible() && touches(m_lastMainRect, b))
                    b.widget->move(b.widget->pos() + delta);
            }
        }
        m_lastMainRect = now;
    } else if (watched == m_main && event->type() == QEvent::Resize) {
        // A resize only updates the baseline; buddies are not moved.
        m_lastMainRect = m_main->frameGeometry();
    } else if (event->type() == QEvent::Hide) {
        // Any watched window, main or buddy, stores its place when hidden.
        if (QWidget* w = qobject_cast<QWidget*>(watched))
            if (w->isWindow())
                WfPref::instance()->setValue(positionKey(w), w->geometry());
    }
    return QObject::eventFilter(watched, event);
}

QRect WfWidgetPosManager::fitOnScreen(const QRect& rect)
{
    QRect r = WfPrefFormat::saneRect(rect);
    const QRect area = availableArea(r);
    // Shrinks to the area first, then shifts inside it; left and top are applied last so the
    // top-left corner wins. E.g. area 0..1919 wide and a rect at x 1800 with width 400:
    // moveRight(1919) puts left at 1520.
    if (r.width() > area.width())
        r.setWidth(area.width());
    if (r.height() > area.height())
        r.setHeight(area.height());
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

void WfWidgetPosManager::centerOn(QWidget* w, QWidget* parent)
{
    if (!w)
        return;
    ensureCreated(w);
    QRect around;
    // Centres over the parent's window only if it is visible, otherwise over the screen area.
    if (parent && parent->window()->isVisible())
        around = parent->window()->frameGeometry();
    else
        around = availableArea(w->frameGeometry());
    QRect r(QPoint(0, 0), w->frameGeometry().size());
    r.moveCenter(around.center());
    w->move(fitOnScreen(r).topLeft()); // move() places the frame
}

void WfWidgetPosManager::place(QWidget* w, Qt::Alignment align, int margin)
{
    if (!w)
        return;
    ensureCreated(w);
    // The margin is taken off each side. Left takes precedence over Right and Top over Bottom; an
    // axis without either flag stays centred.
    const QRect area = availableArea(w->frameGeometry()).adjusted(margin, margin, -margin, -margin);
    QRect r(QPoint(0, 0), w->frameGeometry().size());
    r.moveCenter(area.center());
    if (align & Qt::AlignLeft)
        r.moveLeft(area.left());
    else if (align & Qt::AlignRight)
        r.moveRight(area.right());
    if (align & Qt::AlignTop)
        r.moveTop(area.top());
    else if (align & Qt::AlignBottom)
        r.moveBottom(area.bottom());
    w->move(fitOnScreen(r).topLeft());
}
