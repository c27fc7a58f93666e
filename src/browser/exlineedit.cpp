/*
 * Builds something that looks like one line edit out of three child widgets. The inner edit is
 * made frameless and see-through and hands its focus to the composite, which paints the panel
 * itself from a frame style option. The composite passes focus, key, shortcut-override and
 * input-method events on to the inner edit by hand. updateGeometries() lays the three children out
 * inside the panel after each resize or new leading widget.
 */
#include "exlineedit.h"

#include "clearbutton.h"
#include "mylineedit.h"

#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

ExLineEdit::ExLineEdit(QWidget* parent)
    : QWidget(parent)
    , m_lineEdit(new myLineEdit(this))
{
    // The composite takes over the inner edit's focus policy, size policy, background role and
    // palette, so it is focused, sized and painted like a plain line edit.
    setFocusPolicy(m_lineEdit->focusPolicy());
    setAttribute(Qt::WA_InputMethodEnabled);
    setSizePolicy(m_lineEdit->sizePolicy());
    setBackgroundRole(m_lineEdit->backgroundRole());
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_MacShowFocusRect, true);
    setPalette(m_lineEdit->palette());

    // The inner edit draws only its text: the composite paints the frame and
    // the background behind it.
    m_lineEdit->setFrame(false);
    // Focus asked of the inner edit goes to the composite, which is why the event handlers below
    // forward their events to it.
    m_lineEdit->setFocusProxy(this);
    m_lineEdit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette clearPalette = m_lineEdit->palette();
    clearPalette.setBrush(QPalette::Base, QBrush(Qt::transparent));
    m_lineEdit->setPalette(clearPalette);
    // Under a style sheet (a skin's) the palette alone does not keep the
    // inner edit from painting a background of its own.
    m_lineEdit->setStyleSheet(QStringLiteral("background: transparent; border: none;"));

    m_clearButton = new ClearButton(this);
    connect(m_clearButton, &QAbstractButton::clicked, m_lineEdit, &QLineEdit::clear);
    connect(m_lineEdit, &QLineEdit::textChanged, m_clearButton, &ClearButton::textChanged);
}

void ExLineEdit::setLeadingWidget(QWidget* widget)
{
    m_leadingWidget = widget;
    updateGeometries();
}

QSize ExLineEdit::sizeHint() const
{
    // The inner edit's size with the frame the composite draws around it.
    m_lineEdit->setFrame(true);
    const QSize size = m_lineEdit->sizeHint();
    // Back to frameless at once, so the edit painted inside the panel shows no frame of its own.
    m_lineEdit->setFrame(false);
    return size;
}

void ExLineEdit::focusInEvent(QFocusEvent* event)
{
    // The inner edit receives no focus events of its own, so it gets this one before the
    // composite's own handling runs.
    m_lineEdit->event(event);
    QWidget::focusInEvent(event);
}

void ExLineEdit::focusOutEvent(QFocusEvent* event)
{
    m_lineEdit->event(event);

    // The line edit lets go of its completer when it loses the focus; a
    // completion picked from the popup after that must still fill the text.
    if (QCompleter* completer = m_lineEdit->completer()) {
        connect(completer, SIGNAL(activated(QString)), m_lineEdit, SLOT(setText(QString)),
                Qt::UniqueConnection);
        connect(completer, SIGNAL(highlighted(QString)), m_lineEdit, SLOT(_q_completionHighlighted(QString)),
                Qt::UniqueConnection);
    }
    QWidget::focusOutEvent(event);
}

void ExLineEdit::keyPressEvent(QKeyEvent* event)
{
    m_lineEdit->event(event);
}

bool ExLineEdit::event(QEvent* event)
{
    // Lets the inner edit claim keys before shortcuts take them; its answer becomes the
    // composite's.
    if (event->type() == QEvent::ShortcutOverride)
        return m_lineEdit->event(event);
    return QWidget::event(event);
}

void ExLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    m_lineEdit->event(event);
}

QVariant ExLineEdit::inputMethodQuery(Qt::InputMethodQuery property) const
{
    return m_lineEdit->inputMethodQuery(property);
}

void ExLineEdit::initStyleOption(QStyleOptionFrame* option) const
{
    option->initFrom(this);
    option->rect = rect();
    // One sunken frame of the style's default width over the whole composite; the read-only state
    // follows the inner edit.
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    if (m_lineEdit->isReadOnly())
        option->state |= QStyle::State_ReadOnly;
    option->features = QStyleOptionFrame::None;
}

QRect ExLineEdit::lineEditContentsRect() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
}

void ExLineEdit::drawPanel(QPainter* painter, const QPalette& palette) const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    panel.palette = palette;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, painter, this);
}

void ExLineEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawPanel(&painter, palette());
}

void ExLineEdit::resizeEvent(QResizeEvent* event)
{
    updateGeometries();
    QWidget::resizeEvent(event);
}

void ExLineEdit::updateGeometries()
{
    // For a composite 200 by 24 whose contents rectangle starts at x = 2, with a 16-pixel leading
    // widget: that widget sits at x = 4, the edit runs from x = 20 and is 200 - 24 - 20 = 156
    // wide, and the clear button is the 24 by 24 square at x = 176.
    const QRect contents = lineEditContentsRect();
    const int buttonSide = height();

    int editLeft = contents.x();
    if (m_leadingWidget) {
        const int leadingWidth = m_leadingWidget->width();
        const int leadingHeight = m_leadingWidget->height();
        // The leading widget keeps its own size and is centred vertically in the contents
        // rectangle, 2 pixels in from its left edge.
        m_leadingWidget->setGeometry(contents.x() + 2, contents.y() + (contents.height() - leadingHeight) / 2,
                                     leadingWidth, leadingHeight);
        editLeft = m_leadingWidget->x() + leadingWidth;
    }

    // The edit ends where the clear button's square begins.
    m_lineEdit->setGeometry(editLeft, 1, qMax(0, width() - buttonSide - editLeft), height() - 2);
    m_clearButton->setGeometry(width() - buttonSide, 0, buttonSide, buttonSide);
}
