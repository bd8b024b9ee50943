/*
 * Implements FlowLayout. Items are kept in insertion order, and place() walks them left to right,
 * starting a new line when the next item would pass the right edge. setGeometry runs place to move
 * the items, and heightForWidth runs the same walk without moving anything to learn the height a
 * width needs.
 */
#include "reports/forms/flowlayout.h"

#include <QWidget>

namespace reports {

FlowLayout::FlowLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(2);
}

FlowLayout::~FlowLayout()
{
    // Deletes the layout items only; the widgets they hold keep their own parents.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowLayout::place(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x(), y = area.y(), lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        const QSize hint = item->sizeHint();
        // The wrap also needs lineHeight > 0, so the first item of a line is never moved down. An
        // item wider than the whole area sits alone on its line and overflows.
        if (x + hint.width() > area.right() + 1 && lineHeight > 0) {
            x = area.x();
            y += lineHeight + spacing();
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + spacing();
        lineHeight = std::max(lineHeight, hint.height());
    }
    // The height is measured from the rect's top and includes the bottom margin. For example, with
    // rect.y() 0, two lines of 20 and spacing 2, the result is 42 plus the bottom margin.
    return y + lineHeight - rect.y() + contentsMargins().bottom();
}

} // namespace reports
