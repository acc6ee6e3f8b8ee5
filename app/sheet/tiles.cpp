#include "sheet/tiles.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <vector>

namespace app {

namespace {

// Frames nest as deep as the sheet's tables; beyond this nothing is searched.
constexpr int maxFrameDepth = 256;

// The one link target of a cell; empty when it has none or links to two places.
QString cellTarget(const QTextTableCell& cell, const QTextDocument* document) {
    QString target;
    QTextBlock block = document->findBlock(cell.firstPosition());
    const int end = cell.lastPosition();
    for (; block.isValid() && block.position() <= end; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (href.isEmpty())
                continue;
            if (!target.isEmpty() && target != href)
                return {};
            target = href;
        }
    }
    return target;
}

QRectF cellContentRect(const QTextTableCell& cell, QAbstractTextDocumentLayout* layout) {
    QRectF rect;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        if (block.isValid())
            rect |= layout->blockBoundingRect(block);
    }
    return rect;
}

TileHit searchTable(QTextTable* table, QAbstractTextDocumentLayout* layout, const QPointF& p) {
    const int rows = table->rows();
    const int columns = table->columns();
    const qreal padding = table->format().cellPadding();
    const auto at = [columns](int r, int c) { return static_cast<std::size_t>(r * columns + c); };

    std::vector<QRectF> content(static_cast<std::size_t>(rows * columns));
    std::vector<qreal> top(static_cast<std::size_t>(rows), 1e18);
    std::vector<qreal> bottom(static_cast<std::size_t>(rows), -1e18);
    std::vector<qreal> left(static_cast<std::size_t>(columns), 1e18);
    std::vector<qreal> right(static_cast<std::size_t>(columns), -1e18);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const QRectF rect = cellContentRect(cell, layout);
            content[at(r, c)] = rect;
            if (rect.isNull())
                continue;
            const auto ri = static_cast<std::size_t>(r);
            const auto ci = static_cast<std::size_t>(c);
            top[ri] = std::min(top[ri], rect.top());
            bottom[ri] = std::max(bottom[ri], rect.bottom());
            left[ci] = std::min(left[ci], rect.left());
            right[ci] = std::max(right[ci], rect.right());
        }
    }

    const qreal grow = padding + 1;
    // A line's box may reach past its cell (a card's text is laid out to the card's edge): a
    // tile never reaches past its table's right edge. Qt places a table's box at its first
    // cell's content, so its left edge would cut into that cell's padding: only the right one
    // is used.
    QRectF bounds = layout->frameBoundingRect(table);
    // That box is as wide as the table, so it reaches past the table's right edge by as much
    // as it is moved: a table on the sheet itself ends where the sheet's text does.
    if (QTextFrame* parent = table->parentFrame();
        !bounds.isEmpty() && parent && parent == table->document()->rootFrame()) {
        const QTextFrameFormat sheet = parent->frameFormat();
        const qreal textRight = layout->frameBoundingRect(parent).right() - sheet.rightMargin() -
                                sheet.padding() - sheet.border() - table->format().rightMargin();
        bounds.setRight(std::min(bounds.right(), textRight));
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const auto ri = static_cast<std::size_t>(r);
            const auto ci = static_cast<std::size_t>(c);
            if (content[at(r, c)].isNull() || top[ri] > bottom[ri] || left[ci] > right[ci])
                continue;
            QRectF tile = QRectF(QPointF(left[ci], top[ri]), QPointF(right[ci], bottom[ri]))
                              .adjusted(-grow, -grow, grow, grow);
            if (!bounds.isEmpty())
                tile.setRight(std::min(tile.right(), bounds.right()));
            if (!tile.contains(p))
                continue;
            // The first tile under the point decides, even when it has no target.
            const QString href = cellTarget(table->cellAt(r, c), table->document());
            if (href.isEmpty())
                return {};
            return {href, tile};
        }
    }
    return {};
}

TileHit searchFrame(QTextFrame* frame, QAbstractTextDocumentLayout* layout, const QPointF& p,
                    int depth) {
    if (depth > maxFrameDepth)
        return {};
    if (auto* table = qobject_cast<QTextTable*>(frame))
        return searchTable(table, layout, p);
    for (QTextFrame* child : frame->childFrames()) {
        TileHit hit = searchFrame(child, layout, p, depth + 1);
        if (!hit.href.isEmpty())
            return hit;
    }
    return {};
}

} // namespace

TileHit tileAt(const QTextBrowser* view, const QPoint& point) {
    const QPointF p(point.x() + view->horizontalScrollBar()->value(),
                    point.y() + view->verticalScrollBar()->value());
    QTextDocument* document = view->document();
    return searchFrame(document->rootFrame(), document->documentLayout(), p, 0);
}

QString linkAt(const QTextBrowser* view, const QPoint& point) {
    const QString link = view->anchorAt(point);
    return link.isEmpty() ? tileAt(view, point).href : link;
}

void updateTileHover(QTextBrowser* view, const QPoint& pos, QRectF& hoverRect) {
    TileHit hit;
    // Over a text link the browser's own link cursor applies.
    if (view->anchorAt(pos).isEmpty()) {
        hit = tileAt(view, pos);
        view->viewport()->setCursor(hit.href.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
    if (hit.rect != hoverRect) {
        hoverRect = hit.rect;
        view->viewport()->update();
    }
}

QString tileClick(QTextBrowser* view, const QMouseEvent* event, QRectF& hoverRect) {
    if (event->button() != Qt::LeftButton)
        return {};
    const QPoint pos = event->position().toPoint();
    if (!view->anchorAt(pos).isEmpty())
        return {};
    const TileHit hit = tileAt(view, pos);
    if (hit.href.isEmpty())
        return {};
    hoverRect = QRectF();
    view->viewport()->update();
    return hit.href;
}

void clearTileHover(QTextBrowser* view, QRectF& hoverRect) {
    if (hoverRect.isNull())
        return;
    hoverRect = QRectF();
    view->viewport()->update();
}

void paintTileFrame(QTextBrowser* view, const QRectF& hoverRect, const QColor& accent) {
    if (hoverRect.isNull())
        return;
    QPainter painter(view->viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(accent, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    const QRectF frame =
        hoverRect
            .translated(-view->horizontalScrollBar()->value(), -view->verticalScrollBar()->value())
            .adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRect(frame);
}

} // namespace app
