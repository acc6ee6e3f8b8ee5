/*
 * Arranges layout items in wrapping rows. A single routine, doLayout, walks the items both to
 * measure and to place them, so the height promised by heightForWidth matches what setGeometry
 * then uses for the same width. Both passes take each item's size from sizeOf. The layout owns its
 * items until takeAt hands one back.
 */
#include "widgets/flow_layout.h"

#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace app {

FlowLayout::FlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), hSpacing(hSpacing), vSpacing(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // Deleting a widget's item leaves the widget itself alone; that belongs to its parent widget.
    for (QLayoutItem* item : items)
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items.push_back(item);
}

// Null for an index out of range is how Qt's own loops over a layout find the end, so it must not
// become an assertion.
QLayoutItem* FlowLayout::itemAt(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return items[static_cast<std::size_t>(index)];
}

// The caller owns the returned item from here on. Later items move down by one index.
QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items[static_cast<std::size_t>(index)];
    items.erase(items.begin() + index);
    return item;
}

int FlowLayout::count() const {
    return static_cast<int>(items.size());
}

QSize FlowLayout::sizeHint() const {
    return minimumSize();
}

// Wide enough for the widest single item and as high as the tallest. The height that wrapping adds
// comes from heightForWidth instead.
QSize FlowLayout::minimumSize() const {
    QSize size; // invalid (-1 x -1) while there are no items
    for (const QLayoutItem* item : items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    size += QSize(m.left() + m.right(), m.top() + m.bottom());
    return size;
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return {};
}

void FlowLayout::setGeometry(const QRect& r) {
    QLayout::setGeometry(r);
    doLayout(r, true);
}

bool FlowLayout::hasHeightForWidth() const {
    return true;
}

int FlowLayout::heightForWidth(int width) const {
    return doLayout(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeOf(const QLayoutItem* item, int rowWidth) {
    QSize s = item->sizeHint();
    // With a hint of 300 and a row of 200, an item gets 200; if its minimum is 250 it gets 250 and
    // sticks out of the row.
    s.setWidth(std::max(std::min(s.width(), rowWidth), item->minimumSize().width()));
    // Asked with the width just settled, since text squeezed into fewer pixels needs more lines.
    if (item->hasHeightForWidth())
        s.setHeight(std::max(item->heightForWidth(s.width()), item->minimumSize().height()));
    return s;
}

int FlowLayout::doLayout(const QRect& r, bool place) const {
    const QMargins m = contentsMargins();
    const QRect e = r.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = e.x();
    int y = e.y();
    int lineHeight = 0;
    // The row being filled: each item with its x. Items are centred on the row's height, so a
    // label sits level with the buttons and boxes beside it, unless they are aligned to the top.
    std::vector<std::pair<QLayoutItem*, int>> row;
    // A row can be placed only once it is complete, because centring needs its final height. It
    // must therefore run before y and lineHeight move on to the next row.
    const auto placeRow = [&] {
        if (place)
            for (const auto& [item, left] : row) {
                const QSize s = sizeOf(item, e.width());
                // An item 20 high in a row 30 high starts 5 below the row's top.
                const int top =
                    item->alignment() & Qt::AlignTop ? y : y + (lineHeight - s.height()) / 2;
                item->setGeometry(QRect(QPoint(left, top), s));
            }
        row.clear();
    };
    for (QLayoutItem* item : items) {
        const QSize s = sizeOf(item, e.width());
        // Includes the gap after the item, which the test below takes off again. In a row 100 wide
        // with a gap of 10, two items 45 wide end at exactly 100 and stay together.
        int nextX = x + s.width() + hSpacing;
        // The first item of a row never wraps, however wide it is.
        if (nextX - hSpacing > e.right() + 1 && lineHeight > 0) {
            placeRow();
            x = e.x();
            y = y + lineHeight + vSpacing;
            nextX = x + s.width() + hSpacing;
            lineHeight = 0;
        }
        row.emplace_back(item, x);
        x = nextX;
        lineHeight = std::max(lineHeight, s.height());
    }
    // The loop places a row only when the next item wraps, so the last row is still waiting here.
    placeRow();
    // Measured from the top of r, so the top margin is already in y. Rows of 20 and 30 with a gap
    // of 5 and no margins give 55.
    return y + lineHeight - r.y() + m.bottom();
}

} // namespace app
