#ifndef TAVRIO_WEBVIEWSUPPORT_H
#define TAVRIO_WEBVIEWSUPPORT_H

// Behaviour that both view classes (WebView, XWebView) share.

class QWebView;
class QWheelEvent;

namespace WebViewSupport {

// Text-zoom step per wheel notch (15 degrees) with the Control key held.
constexpr double ZoomStep = 0.1;

// With the Control key held, changes the text zoom of `view` by one step per
// notch of `event`, accepts the event and returns true; otherwise false.
bool zoomOnWheel(QWebView* view, QWheelEvent* event);

// Writes the warning about a load that finished before its progress reached
// 100.
void warnEarlyFinish(const QWebView* view, int progress);

} // namespace WebViewSupport

#endif // TAVRIO_WEBVIEWSUPPORT_H
