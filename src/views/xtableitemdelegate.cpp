#include "xtableitemdelegate.h"

#include <QAbstractItemView>
#include <QPainter>

XTableItemDelegate::XTableItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void XTableItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The table draws its grid with this painter after the cells. Without a
    // clip of its own the raster engine draws those hairlines a pixel at a
    // time through the paint region, which made the grid the dearest part of
    // repainting the list view; a clip to the viewport cuts nothing and puts
    // the lines on the engine's fast path.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (view && !painter->hasClipping())
        painter->setClipRect(view->viewport()->rect());

    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    opt.state |= QStyle::State_Active;
    QStyledItemDelegate::paint(painter, opt, index);
}
