/*
 * A shared notification popup that shows a title and text at a screen position, stays for the
 * display time, then fades out and closes. showText reuses the open popup if there is one,
 * replacing its content and restarting its timer, and records the last text even when no widgets
 * can be shown. The timer starts fadeOut, whose animation ends in close, which deletes the widget
 * and so clears the shared pointer. Skin mode and display time are process-wide settings, read
 * when a popup is built or restarted.
 */
#include "wfpopwidget.h"

#include "wfwidgetposmanager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QPointer<WfPopWidget> g_current;
QString g_lastText;
QString g_lastTitle;
bool g_skinMode = true;
// Milliseconds a popup stays fully opaque before fading.
int g_displayTime = 3000;
// Length of the fade in milliseconds.
const int kFadeTime = 600;

const char kPlainStyle[] =
    "WfPopWidget { background: #fdfdf6; border: 1px solid #8a8f98; border-radius: 4px; }"
    "QLabel { color: #202428; background: transparent; }"
    "QLabel#wfPopTitle { font-weight: bold; }";
}

WfPopWidget::WfPopWidget()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_title(new QLabel(this))
    , m_text(new QLabel(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("WfPopWidget"));
    // Closing deletes the popup, which resets g_current, so the next showText builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    // Shown without taking focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_title->setObjectName(QStringLiteral("wfPopTitle"));
    m_text->setObjectName(QStringLiteral("wfPopText"));
    m_text->setWordWrap(true);
    // Plain text, so markup in messages is shown as typed.
    m_text->setTextFormat(Qt::PlainText);
    m_title->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    // The built-in style applies only with skin mode off, and only to popups created afterwards.
    if (!g_skinMode)
        setStyleSheet(QLatin1String(kPlainStyle));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &WfPopWidget::fadeOut);
    // Closing at quit deletes a popup still on screen.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QWidget::close);
}

void WfPopWidget::showText(const QString& title, const QString& text, bool modal, Qt::Alignment align)
{
    g_lastText = text;
    g_lastTitle = title;
    // The text is recorded even without a widget application, where lastText still reports it but
    // nothing is shown.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (!g_current)
        g_current = new WfPopWidget; // deletes itself when closed
    WfPopWidget* pop = g_current;
    // Application-modal blocks input to other windows while the popup shows.
    pop->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    pop->setContent(title, text);
    pop->adjustSize();
    WfWidgetPosManager::place(pop, align);
    pop->show();
    pop->restart();
}

void WfPopWidget::setContent(const QString& title, const QString& text)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    m_text->setText(text);
    // Long text wraps at 420 pixels instead of widening the popup.
    m_text->setMaximumWidth(420);
}

void WfPopWidget::restart()
{
    // A re-shown popup cancels a fade in progress; stopping also deletes the animation, since it
    // was started with DeleteWhenStopped.
    if (m_fade)
        m_fade->stop();
    setWindowOpacity(1.0);
    m_timer->start(g_displayTime);
}

void WfPopWidget::fadeOut()
{
    // Window systems without opacity (offscreen, minimal) cannot fade.
    const QString platform = QGuiApplication::platformName();
    // On these platforms the popup closes at once instead.
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        close();
        return;
    }
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(kFadeTime);
    fade->setStartValue(windowOpacity());
    fade->setEndValue(0.0);
    // At zero opacity the popup closes and so deletes itself.
    connect(fade, &QPropertyAnimation::finished, this, &QWidget::close);
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// A click dismisses the popup at once.
void WfPopWidget::mousePressEvent(QMouseEvent*)
{
    close();
}

QString WfPopWidget::title() const { return m_title->text(); }
QString WfPopWidget::text() const { return m_text->text(); }
QString WfPopWidget::lastText() { return g_lastText; }
QString WfPopWidget::lastTitle() { return g_lastTitle; }
WfPopWidget* WfPopWidget::current() { return g_current; }
void WfPopWidget::setSkinMode(bool on) { g_skinMode = on; }
bool WfPopWidget::skinMode() { return g_skinMode; }
// Negative times are clamped to 0, which starts the fade as soon as the popup is shown.
void WfPopWidget::setDisplayTime(int ms) { g_displayTime = qMax(0, ms); }
int WfPopWidget::displayTime() { return g_displayTime; }
