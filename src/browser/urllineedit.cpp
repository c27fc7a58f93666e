/*
 * The address field shows the web view's address and icon, paints a gradient panel in the secure
 * colour for https pages, and draws a loading band over it sized by the view's progress.
 * setWebView() wires the view's URL, icon, load-finished and progress signals to these updates,
 * and most methods need it set first.
 */
#include "urllineedit.h"

#include "mylineedit.h"
#include "urliconlabel.h"
#include "webview.h"

#include <QFocusEvent>
#include <QPainter>
#include <QWebSettings>

namespace {
// Background colour of secure pages.
const QColor SecureBaseColor(248, 248, 210);
} // namespace

urlLineEdit::urlLineEdit(QWidget* parent)
    : ExLineEdit(parent)
    , m_iconLabel(new urlIconLabel(this))
{
    m_iconLabel->resize(16, 16);
    setLeadingWidget(m_iconLabel);
    // Read before any painting, as the plain panel colour and the outer ends of every gradient.
    m_defaultBaseColor = palette().color(QPalette::Base);
    // With no view yet this shows the icon for an empty address.
    webViewIconChanged();
    m_progressColor = QColor(QStringLiteral("green"));
}

void urlLineEdit::setWebView(WebView* view)
{
    m_webView = view;
    m_iconLabel->setWebView(view);
    connect(view, &QWebView::urlChanged, this, &urlLineEdit::webViewUrlChanged);
    connect(view, &QWebView::loadFinished, this, &urlLineEdit::webViewIconChanged);
    connect(view, &QWebView::iconChanged, this, &urlLineEdit::webViewIconChanged);
    connect(view, &QWebView::loadProgress, this, QOverload<>::of(&QWidget::update));
}

QString urlLineEdit::viewAddressText() const
{
    return QString::fromUtf8(m_webView->url().toEncoded());
}

void urlLineEdit::webViewUrlChanged(const QUrl& url)
{
    lineEdit()->setText(QString::fromUtf8(url.toEncoded()));
    // Puts the start of the address in view.
    lineEdit()->setCursorPosition(0);
    webViewIconChanged();
}

void urlLineEdit::webViewIconChanged()
{
    const QIcon icon = m_webView ? WebView::iconForUrl(m_webView->url()) : QWebSettings::iconForUrl(QUrl());
    m_iconLabel->setPixmap(icon.pixmap(16, 16));
}

void urlLineEdit::setLoadingSetting(const QString& setting)
{
    m_loadingSetting = setting;
    // Example: "0, 128,255" gives parts trimmed to 0, 128 and 255 and the colour (0, 128, 255);
    // "1,2" has two parts and keeps the colour, though the text is still stored.
    const QStringList parts = setting.split(QLatin1Char(','));
    if (parts.size() != 3)
        return;
    // A part that is no colour value (not a number, or outside 0 to 255)
    // leaves the colour as it was rather than making the band black.
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[i] = parts.at(i).trimmed().toInt(&ok, 10);
        if (!ok || rgb[i] < 0 || rgb[i] > 255)
            return;
    }
    m_progressColor = QColor(rgb[0], rgb[1], rgb[2]);
}

int urlLineEdit::progressBandWidth(int contentsWidth, int progress)
{
    return contentsWidth / 100 * progress;
}

QRect urlLineEdit::progressBandRect() const
{
    // No band while the field has focus, so it never covers what is being typed; the empty rect
    // makes paintEvent skip drawing.
    if (!m_webView || hasFocus())
        return QRect();
    const QRect contents = lineEditContentsRect();
    return QRect(contents.left(), 0, progressBandWidth(contents.width(), m_webView->progress()), height());
}

bool urlLineEdit::showsSecureBackground() const
{
    return m_webView && m_webView->url().scheme() == QLatin1String("https");
}

QLinearGradient urlLineEdit::gradient(const QColor& color) const
{
    QLinearGradient band(0, 0, 0, height());
    band.setColorAt(0, m_defaultBaseColor);
    // Fades from the panel colour at the top and bottom edges to the full colour in the middle.
    band.setColorAt(0.15, color.lighter(120));
    band.setColorAt(0.5, color);
    band.setColorAt(0.85, color.lighter(120));
    band.setColorAt(1, m_defaultBaseColor);
    return band;
}

void urlLineEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);

    QPalette panelPalette = palette();
    if (showsSecureBackground())
        panelPalette.setBrush(QPalette::Base, gradient(SecureBaseColor));
    else
        panelPalette.setBrush(QPalette::Base, m_defaultBaseColor);
    drawPanel(&painter, panelPalette);

    const QRect band = progressBandRect();
    if (!band.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient(m_progressColor));
        painter.drawRect(band);
    }
}

void urlLineEdit::focusOutEvent(QFocusEvent* event)
{
    // Leaving an emptied field puts the view's address back.
    if (lineEdit()->text().isEmpty() && m_webView)
        lineEdit()->setText(viewAddressText());
    ExLineEdit::focusOutEvent(event);
}
