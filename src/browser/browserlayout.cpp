/*
 * Keeps each item with its border position, in insertion order; size hints and geometry are both
 * computed from that list. Top and bottom bands are placed first, then the left and right columns
 * in the height the bands leave, then each Center entry gets the remaining rectangle. Empty items
 * are skipped and take no spacing.
 */
#include "browserlayout.h"

#include <QWidget>
#include <QWidgetItem>

BrowserLayout::BrowserLayout(QWidget* parent)
    : QLayout(parent)
{
}

BrowserLayout::~BrowserLayout()
{
    // Deletes each layout item; deleting a QWidgetItem leaves its widget alive.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void BrowserLayout::addItem(QLayoutItem* item)
{
    // Items added through the generic QLayout path land in the left column.
    add(item, West);
}

void BrowserLayout::addWidget(QWidget* widget, Position position)
{
    addChildWidget(widget);
    add(new QWidgetItem(widget), position);
}

void BrowserLayout::add(QLayoutItem* item, Position position)
{
    m_entries.append({item, position});
    invalidate();
}

Qt::Orientations BrowserLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

int BrowserLayout::count() const
{
    return m_entries.size();
}

QLayoutItem* BrowserLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).item : nullptr;
}

QLayoutItem* BrowserLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    QLayoutItem* item = m_entries.takeAt(index).item;
    invalidate();
    return item;
}

int BrowserLayout::gap() const
{
    // spacing() can be negative when no spacing is set, so it is clamped to zero.
    return qMax(0, spacing());
}

QSize BrowserLayout::minimumSize() const
{
    return calculateSize(true);
}

QSize BrowserLayout::sizeHint() const
{
    return calculateSize(false);
}

QSize BrowserLayout::calculateSize(bool minimum) const
{
    int bandsHeight = 0;
    int bandsWidth = 0;
    int middleWidth = 0;
    int middleHeight = 0;
    int middleCount = 0;
    for (const Entry& entry : m_entries) {
        if (entry.item->isEmpty())
            continue;
        const QSize size = minimum ? entry.item->minimumSize() : entry.item->sizeHint();
        if (entry.position == North || entry.position == South) {
            bandsHeight += size.height() + gap();
            bandsWidth = qMax(bandsWidth, size.width());
        } else {
            middleWidth += size.width();
            middleHeight = qMax(middleHeight, size.height());
            ++middleCount;
        }
    }
    // Only gaps between middle items count, so n side-by-side items add n - 1 gaps.
    if (middleCount > 1)
        middleWidth += (middleCount - 1) * gap();
    // Each band adds a gap below itself, which separates it from the middle row. Without a middle
    // row the last gap is removed. Example with gap 6: North items of heights 20 and 30 and a
    // Center of 100 x 200 give bandsHeight 62 and a total height of 262 before margins.
    if (middleCount == 0 && bandsHeight > 0)
        bandsHeight -= gap();

    const QMargins margins = contentsMargins();
    return QSize(qMax(bandsWidth, middleWidth) + margins.left() + margins.right(),
                 bandsHeight + middleHeight + margins.top() + margins.bottom());
}

void BrowserLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());

    int top = area.top();
    // With this exclusive bottom, subtracting a height gives the band's top row directly.
    int bottom = area.top() + area.height(); // one past the last row
    for (const Entry& entry : qAsConst(m_entries)) {
        if (entry.item->isEmpty())
            continue;
        if (entry.position == North) {
            const int height = entry.item->sizeHint().height();
            entry.item->setGeometry(QRect(area.left(), top, area.width(), height));
            top += height + gap();
        } else if (entry.position == South) {
            const int height = entry.item->sizeHint().height();
            // Example: area top 0 and height 100, a South item of height 20: bottom becomes 80 and
            // the item covers rows 80 to 99.
            bottom -= height;
            entry.item->setGeometry(QRect(area.left(), bottom, area.width(), height));
            bottom -= gap();
        }
    }

    // Clamped so that bands taller than the area leave a zero-height middle instead of a negative
    // one.
    const int middleHeight = qMax(0, bottom - top);
    int left = area.left();
    int right = area.left() + area.width();
    for (const Entry& entry : qAsConst(m_entries)) {
        if (entry.item->isEmpty())
            continue;
        if (entry.position == West) {
            const int width = entry.item->sizeHint().width();
            entry.item->setGeometry(QRect(left, top, width, middleHeight));
            left += width + gap();
        } else if (entry.position == East) {
            const int width = entry.item->sizeHint().width();
            right -= width;
            entry.item->setGeometry(QRect(right, top, width, middleHeight));
            right -= gap();
        }
    }

    // Placed last because its rectangle is whatever the West and East items left between left and
    // right.
    for (const Entry& entry : qAsConst(m_entries)) {
        if (entry.position == Center && !entry.item->isEmpty())
            entry.item->setGeometry(QRect(left, top, qMax(0, right - left), middleHeight));
    }
}
