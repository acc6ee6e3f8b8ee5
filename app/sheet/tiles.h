#pragma once

#include <QRectF>
#include <QString>

class QColor;
class QMouseEvent;
class QPoint;
class QTextBrowser;

// Table cells of a sheet that carry one link act as tiles: the whole cell is clickable and
// shows a frame while the mouse is over it. A text view wires these into its own mouse,
// leave and paint handlers, after (or, for the release, instead of) the browser's own.

namespace app {

// The tile under a point: its link target and its rectangle in document coordinates;
// an empty href and a null rectangle when there is none.
struct TileHit {
    QString href;
    QRectF rect;
};

// point is in viewport coordinates.
TileHit tileAt(const QTextBrowser* view, const QPoint& point);
// The text link under the point, else the tile's target.
QString linkAt(const QTextBrowser* view, const QPoint& point);

// After the browser's mouse-move handling: cursor and hover frame follow the tile under pos.
void updateTileHover(QTextBrowser* view, const QPoint& pos, QRectF& hoverRect);
// Instead of the browser's release handling when it returns a target: a left click on a
// tile (not on a text link) clears the frame and gives the tile's target; else empty, and the
// browser should handle the release.
QString tileClick(QTextBrowser* view, const QMouseEvent* event, QRectF& hoverRect);
// After the browser's leave handling.
void clearTileHover(QTextBrowser* view, QRectF& hoverRect);
// After the browser has painted: the frame around the hovered tile in the accent colour.
void paintTileFrame(QTextBrowser* view, const QRectF& hoverRect, const QColor& accent);

} // namespace app
