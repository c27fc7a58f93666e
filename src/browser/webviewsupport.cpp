/*
 * Holds the view behaviour shared by both view classes: Control+wheel text zoom and the
 * early-finish warning.
 */
#include "webviewsupport.h"

#include "browserlogging.h"

#include <QWebView>
#include <QWheelEvent>

namespace WebViewSupport {

bool zoomOnWheel(QWebView* view, QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    // One notch is 120 units: 15 degrees in eighths of a degree.
    const int steps = event->angleDelta().y() / 8 / 15;
    // Example: a delta of 240 gives 2 steps and adds 0.2; a delta under 120 gives 0 by integer
    // division, yet the event is still accepted.
    view->setTextSizeMultiplier(view->textSizeMultiplier() + steps * ZoomStep);
    event->accept();
    return true;
}

void warnEarlyFinish(const QWebView* view, int progress)
{
    qCWarning(lcBrowser).noquote() << "Recieved finished signal while progress is still:" << progress
                                   << "Url:" << view->url().toString();
}

} // namespace WebViewSupport
