/*
 * Attached to a widget as its child object, follows the top-level window that currently contains
 * the widget and stores that window's geometry in preferences. The key comes from the window's
 * object name, or its class name when unnamed. Geometry is restored once: on the first Show after
 * enabling, or at once if the window is already visible. It is saved on each Hide and Close. A
 * default size is applied only until a restore has happened.
 */
#include "wfwidgethelper.h"

#include "wfpref.h"
#include "wfprefformat.h"
#include "wfwidgetposmanager.h"

#include <QEvent>
#include <QRect>
#include <QWidget>

WfWidgetHelper::WfWidgetHelper(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
    // The filter on the widget itself catches ParentChange, so moving the widget into another
    // window switches the watched window.
    if (widget)
        widget->installEventFilter(this); // to follow a move into another window
    watchWindow();
}

QWidget* WfWidgetHelper::widget() const { return m_widget; }

void WfWidgetHelper::watchWindow()
{
    QWidget* window = m_widget ? m_widget->window() : nullptr;
    if (window == m_watched)
        return;
    // When the widget is its own window the filter stays, since it still has to catch
    // ParentChange.
    if (m_watched && m_watched != m_widget)
        m_watched->removeEventFilter(this);
    m_watched = window;
    if (window)
        window->installEventFilter(this);
}

void WfWidgetHelper::setDefaultSize(const QSize& size)
{
    m_defaultSize = size;
    watchWindow();
    // An invalid size is ignored, and once a restore happened the saved geometry wins.
    if (m_watched && size.isValid() && !m_restored)
        m_watched->resize(size);
}

QSize WfWidgetHelper::defaultSize() const { return m_defaultSize; }

void WfWidgetHelper::setAllWindowTitle(const QString& title)
{
    // Walks up the parents, stopping after the first window.
    for (QWidget* w = m_widget; w; w = w->parentWidget()) {
        w->setWindowTitle(title);
        if (w->isWindow())
            break;
    }
}

void WfWidgetHelper::enableRestoreFrameGeometry(bool enable, bool restorePos, bool restoreSize)
{
    m_restore = enable;
    m_restorePos = restorePos;
    m_restoreSize = restoreSize;
    watchWindow();
    // A window already on screen is restored at once; otherwise the next Show does it.
    if (enable && m_watched && m_watched->isVisible())
        restoreGeometry();
}

bool WfWidgetHelper::restoreFrameGeometryEnabled() const { return m_restore; }

QString WfWidgetHelper::geometryKey() const
{
    const QWidget* w = m_watched ? m_watched.data() : m_widget.data();
    if (!w)
        return QString();
    // Unnamed windows of the same class share one key, e.g. "Wf_Geometry_QDialog".
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                   : w->objectName();
    return QStringLiteral("Wf_Geometry_") + name;
}

void WfWidgetHelper::restoreGeometry()
{
    // Marked before the lookup, so a window with nothing saved is not retried on later Shows and
    // the default size no longer applies.
    m_restored = true;
    // A missing preference gives an invalid rectangle and nothing changes.
    const QRect saved = WfPrefFormat::saneRect(WfPref::instance()->value(geometryKey()).toRect());
    if (!saved.isValid() || !m_watched)
        return;
    QRect target = m_watched->geometry();
    if (m_restoreSize)
        target.setSize(saved.size());
    if (m_restorePos)
        target.moveTopLeft(saved.topLeft());
    m_watched->setGeometry(WfWidgetPosManager::fitOnScreen(target));
}

void WfWidgetHelper::saveGeometry()
{
    if (m_watched && m_restore)
        WfPref::instance()->setValue(geometryKey(), m_watched->geometry());
}

bool WfWidgetHelper::eventFilter(QObject* watched, QEvent* event)
{
    // Reparenting may place the widget in another window.
    if (watched == m_widget && event->type() == QEvent::ParentChange)
        watchWindow();
    if (watched == m_watched) {
        switch (event->type()) {
        case QEvent::Show:
            if (m_restore && !m_restored)
                restoreGeometry();
            break;
        case QEvent::Hide:
        case QEvent::Close:
            saveGeometry();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
