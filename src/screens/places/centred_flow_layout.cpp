/*
 * Wraps items into centred rows and reports the height they need for a given width. One pass,
 * arrange, both measures for heightForWidth and places for setGeometry, so the two break rows
 * alike at the same width. The layout owns its items until takeAt hands them back.
 */
#include "centred_flow_layout.h"

#include <QWidget>

CentredFlowLayout::CentredFlowLayout(QWidget *parent, int spacing)
    : QLayout(parent)
    , m_gap(spacing)
{
}

CentredFlowLayout::~CentredFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void CentredFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *CentredFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize CentredFlowLayout::minimumSize() const
{
    // The largest single item plus the margins, since rows can wrap down to one item.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int CentredFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void CentredFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int CentredFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int top = area.top();
    qsizetype rowStart = 0;
    while (rowStart < m_items.size()) {
        // Fill a row, then centre it.
        int rowWidth = 0;
        int rowHeight = 0;
        qsizetype rowEnd = rowStart;
        while (rowEnd < m_items.size()) {
            const QSize hint = m_items[rowEnd]->sizeHint();
            // With 200 available and a gap of 8, widths 90, 90 and 60 add up to 90, 188 and 256,
            // so the third starts a new row.
            const int widthWith = rowWidth + (rowEnd > rowStart ? m_gap : 0) + hint.width();
            // A row takes its first item even when it is too wide; otherwise rowEnd would stay at
            // rowStart and the outer loop would not end.
            if (rowEnd > rowStart && widthWith > area.width())
                break;
            rowWidth = widthWith;
            rowHeight = std::max(rowHeight, hint.height());
            ++rowEnd;
        }
        if (apply) {
            // A row 188 wide in 200 starts 6 in; one wider than the area starts at its left edge.
            int x = area.left() + std::max(0, (area.width() - rowWidth) / 2);
            for (qsizetype i = rowStart; i < rowEnd; ++i) {
                const QSize hint = m_items[i]->sizeHint();
                m_items[i]->setGeometry(QRect(QPoint(x, top), hint));
                x += hint.width() + m_gap;
            }
        }
        top += rowHeight + m_gap;
        rowStart = rowEnd;
    }
    const QMargins margins = contentsMargins();
    // The loop adds a gap after the last row too, so one comes off: two rows of 30 reach 76 and
    // count 68.
    return top - rect.top() - (m_items.isEmpty() ? 0 : m_gap) + margins.bottom();
}
