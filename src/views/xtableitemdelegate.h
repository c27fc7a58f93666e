#ifndef XTABLEITEMDELEGATE_H
#define XTABLEITEMDELEGATE_H

#include <QStyledItemDelegate>

// Plain text and icon cells of the task table: no focus rectangle, and
// selected rows keep the active highlight while the window is inactive. The
// first cell painted clips the painter to the viewport, for the grid's sake.
class XTableItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit XTableItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

#endif // XTABLEITEMDELEGATE_H
