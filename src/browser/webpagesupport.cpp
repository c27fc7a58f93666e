/*
 * Free helpers shared by the page classes: trimming the user agent, deciding when a clicked link
 * loads in the page's own view and loading it there, building the error page, and finding a frame
 * by address. errorPageHtml() first registers the resources, then fills the template and swaps the
 * image token for the warning icon as Base64 PNG data.
 */
#include "webpagesupport.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QNetworkRequest>
#include <QPixmap>
#include <QQueue>
#include <QStyle>
#include <QWebFrame>
#include <QWebView>
#include <QWidget>

// The error page template lives in this static library's resources, which
// the linker would drop unless something refers to them.
static void initBrowserResources()
{
    // The function-local static runs the registration on the first call only, however many error
    // pages are built.
    static const bool done = [] {
        Q_INIT_RESOURCE(browser);
        return true;
    }();
    Q_UNUSED(done);
}

namespace WebPageSupport {

namespace {
const char ImageToken[] = "IMAGE_BINARY_DATA_HERE";
const int WarningIconSize = 32;
} // namespace

QString shortenedUserAgent(const QString& agent)
{
    const QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        return agent;
    const int position = agent.indexOf(name);
    // A position above zero is needed to cut: when the name is missing (-1) or starts the agent
    // (0), the whole agent is kept rather than an empty one. Example: agent "A/1 App/2" with the
    // name "App" gives "A/1 ", with its trailing space.
    return position > 0 ? agent.left(position) : agent;
}

bool opensInOwnView(QWebPage::NavigationType type, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    return type == QWebPage::NavigationTypeLinkClicked
        && ((modifiers & Qt::ControlModifier) || (buttons & Qt::MiddleButton));
}

void loadInOwnView(QWebPage* page, const QNetworkRequest& request)
{
    // qobject_cast gives null when the page's view is not a QWebView or there is no view, and then
    // the main frame loads the request.
    if (QWebView* view = qobject_cast<QWebView*>(page->view()))
        view->load(request);
    else
        page->mainFrame()->load(request);
}

QByteArray warningIconPng(const QWidget* styleSource)
{
    QStyle* style = styleSource ? styleSource->style() : QApplication::style();
    const QIcon icon = style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, styleSource);
    const QPixmap pixmap = icon.pixmap(WarningIconSize, WarningIconSize);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return png;
}

QString errorPageHtml(const QUrl& url, const QString& errorString, const QString& titleFormat,
                      const QWidget* styleSource)
{
    initBrowserResources();
    QFile file(QStringLiteral(":/notfound.html"));
    // A missing template yields an empty string.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString page = QString::fromLatin1(file.readAll());

    // The address and the error text come from outside (the error text may
    // carry the server's reason phrase), so they are escaped: the page is
    // shown with the failed address as its base.
    const QString address = url.toString();
    const QString title = titleFormat.arg(address);
    // The multi-argument arg() fills %1, %2 and %3 in order without rescanning the inserted text,
    // so a "%2" inside the address or error text stays literal.
    QString html = page.arg(title.toHtmlEscaped(), errorString.toHtmlEscaped(),
                            address.toHtmlEscaped());
    // Every occurrence of the token gets the same Base64 string, built once per call.
    html.replace(QLatin1String(ImageToken), QString::fromLatin1(warningIconPng(styleSource).toBase64()));
    return html;
}

QWebFrame* frameWithUrl(QWebPage* page, const QUrl& url)
{
    QQueue<QWebFrame*> frames;
    frames.enqueue(page->mainFrame());
    // Breadth first, so a match nearer the main frame wins over a deeper frame with the same
    // address.
    while (!frames.isEmpty()) {
        QWebFrame* frame = frames.dequeue();
        if (frame->url() == url)
            return frame;
        for (QWebFrame* child : frame->childFrames())
            frames.enqueue(child);
    }
    return nullptr;
}

} // namespace WebPageSupport
