#ifndef TAVRIO_WEBPAGESUPPORT_H
#define TAVRIO_WEBPAGESUPPORT_H

// Behaviour that both page classes (WebPage for the mini browser, XWebPage for
// the feed and capture views) share.

#include <QString>
#include <QUrl>
#include <QWebPage>

class QNetworkRequest;
class QWebFrame;
class QWidget;

namespace WebPageSupport {

// The engine's user agent cut just before the application name, when the
// name occurs after its first character.
QString shortenedUserAgent(const QString& agent);

// True when a clicked link is to open in the page's own view because the last
// mouse press carried the Control key or was a middle-button press.
bool opensInOwnView(QWebPage::NavigationType type, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

// Loads `request` (GET, no body) in the view of `page`, or its main frame
// when the page has no web view.
void loadInOwnView(QWebPage* page, const QNetworkRequest& request);

// The error page for a failed load of `url`: the ":/notfound.html" template
// with the title (`titleFormat` with the address for %1), the error text and
// the address filled in (escaped for HTML), and the style's warning icon
// embedded as Base64 PNG data. Empty when the template is missing.
QString errorPageHtml(const QUrl& url, const QString& errorString, const QString& titleFormat,
                      const QWidget* styleSource);

// The style's standard warning icon as PNG bytes.
QByteArray warningIconPng(const QWidget* styleSource);

// The frame of `page` whose address is `url`: the main frame first, then its
// descendants breadth first; null when none has it.
QWebFrame* frameWithUrl(QWebPage* page, const QUrl& url);

} // namespace WebPageSupport

#endif // TAVRIO_WEBPAGESUPPORT_H
