#ifndef WFWIDGETHELPER_H
#define WFWIDGETHELPER_H

#include "wfcore0_global.h"
#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

// Helps a widget with its window (the widget itself when it is a window, or
// the frame that holds it): default size, title, and keeping the window's
// place and size across runs in WfPref ("Wf_Geometry_<object name>").
class WFCORE0_EXPORT WfWidgetHelper : public QObject
{
    Q_OBJECT
public:
    explicit WfWidgetHelper(QWidget* widget);

    QWidget* widget() const;
    // Size the window takes when no saved size is restored.
    void setDefaultSize(const QSize& size);
    QSize defaultSize() const;
    // Sets the title of the widget and of every window around it.
    void setAllWindowTitle(const QString& title);
    // enable: save the window's place and size when it hides and restore them
    // when it is first shown; restorePos / restoreSize choose what is restored.
    void enableRestoreFrameGeometry(bool enable, bool restorePos = true, bool restoreSize = true);
    bool restoreFrameGeometryEnabled() const;
    QString geometryKey() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();
    void restoreGeometry();
    void saveGeometry();

    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_watched;
    QSize m_defaultSize;
    bool m_restore = false;
    bool m_restorePos = true;
    bool m_restoreSize = true;
    bool m_restored = false;
};

#endif // WFWIDGETHELPER_H
