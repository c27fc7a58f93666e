#include "xtableitemdelegate.h"

XTableItemDelegate::XTableItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void XTableItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    opt.state |= QStyle::State_Active;
    QStyledItemDelegate::paint(painter, opt, index);
}
