/*
 * Paints the button itself: a filled circle with a cross, darker while pressed, shown only while
 * the connected text is non-empty.
 */
#include "clearbutton.h"

#include <QEvent>
#include <QPainter>

ClearButton::ClearButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // An arrow rather than the text cursor of the line edit beneath.
    setCursor(Qt::ArrowCursor);
    retranslateUi();
    // Stays hidden until textChanged() receives non-empty text.
    setVisible(false);
    setFocusPolicy(Qt::NoFocus);
}

void ClearButton::retranslateUi()
{
    setToolTip(tr("Clear"));
}

void ClearButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QAbstractButton::changeEvent(event);
}

void ClearButton::textChanged(const QString& text)
{
    setVisible(!text.isEmpty());
}

void ClearButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);

    // Example for a 20 px wide button: inset 4 gives a 12 px circle at 4,4, and near 8 and far 12
    // draw the cross inside it. Only the width is used, for both axes.
    const int side = width();
    const int inset = side / 5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? palette().color(QPalette::Dark) : palette().color(QPalette::Mid));
    painter.drawEllipse(inset, inset, side - 2 * inset, side - 2 * inset);

    const int near = side * 2 / 5;
    const int far = side - near;
    painter.setPen(QPen(palette().color(QPalette::Base), 2));
    painter.drawLine(near, near, far, far);
    painter.drawLine(near, far, far, near);
}
