/*
 * Progress bar that paints its stored text after the normal bar. text() returns that text instead
 * of the percentage.
 */
#include "xtextprogressbar.h"

#include <QPaintEvent>
#include <QPainter>

XTextProgressBar::XTextProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    setTextVisible(false);
}

QString XTextProgressBar::text() const
{
    return m_text;
}

void XTextProgressBar::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void XTextProgressBar::paintEvent(QPaintEvent* event)
{
    QProgressBar::paintEvent(event);
    QPainter painter(this);
    // The text area runs from x 16 at the top to the bottom right of the rect being repainted.
    const QRect area(QPoint(16, 0), event->rect().bottomRight());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
