/*
 * Drag source for the page address: a left press records its position, and moving beyond the
 * platform drag distance with the button held starts a drag of the web view's address.
 */
#include "urliconlabel.h"

#include "webview.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

urlIconLabel::urlIconLabel(QWidget* parent)
    : QLabel(parent)
{
    setMinimumSize(16, 16);
}

void urlIconLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragStartPos = event->pos();
    QLabel::mousePressEvent(event);
}

void urlIconLabel::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) && m_webView
        && (event->pos() - m_dragStartPos).manhattanLength() > QApplication::startDragDistance()) {
        const QUrl address = m_webView->url();
        // The address goes both as encoded text and as a URL list, so text fields and URL targets
        // can take it.
        auto* data = new QMimeData;
        data->setText(QString::fromUtf8(address.toEncoded()));
        data->setUrls({address});

        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const QPixmap icon = pixmap(Qt::ReturnByValue);
        if (!icon.isNull())
            drag->setPixmap(icon);
        drag->exec(Qt::MoveAction);
        return;
    }
    QLabel::mouseMoveEvent(event);
}
