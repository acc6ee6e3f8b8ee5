#pragma once

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "circuit/circuit_picture.h"
#include "circuit/partial_svg.h"

namespace app {

// The clickable picture of the working circuit: the engine's drawing at the text size's scale,
// scaled down to the width when it fits there with readable labels, else scrolled sideways
// (and down, past a share of the window's height); the node under the mouse lit up, and a
// press reported as the id of the node under it ("" for empty space). It never changes the
// circuit.
class CircuitEditor : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit CircuitEditor(QWidget* parent);

    // Draws the working circuit anew; the highlight is dropped. A selection made since the last
    // refresh is scrolled into view.
    void refresh();
    // For a circuit that replaces the drawing: the next refresh shows it from its start, or
    // at its selection.
    void startOver();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Pixels per picture unit: the largest that fits the width, no larger than the text size's
    // own scale and no smaller than minimumScale.
    double scale() const;
    // The readable smallest scale: a component's smallest label at the size of the sheets'
    // small text, at the current text size.
    double minimumScale() const;
    // Where the picture lies now, in viewport pixels: it moves with the scroll bars.
    QRectF pictureRect() const;
    // Index into the regions of the node under a viewport point: the first component or meter,
    // else the innermost group; -1 for none.
    int hitTest(const QPointF& point) const;
    // Where the node is drawn now, in viewport pixels; empty for a node without a region.
    QRectF regionRect(const QString& id) const;
    // Scrolls as little as needed to show the node whole (its top-left part when it is larger
    // than the view).
    void reveal(const QString& id);
    // The region under the mouse, -1 for none.
    int hoverIndex() const { return hover; }

signals:
    void selected(const QString& id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    double scaleFor(double width) const;
    double maxViewHeight() const;
    // Height, scroll ranges and highlight for the current width and picture.
    void fitToWidth();
    const fl::HitRegion* region(const std::string& id) const;
    void setHover(int index);

    PartialSvg picture;
    std::vector<fl::HitRegion> regions;
    double viewWidth = 400;
    double viewHeight = 200;
    int hover = -1;
    std::string revealed; // the selection last scrolled into view
    // The picture drawn in tiles, kept until a refresh or another scale: moving the mouse
    // costs only the highlight, and a scroll step only the tiles that come into view.
    const QPixmap& tile(QPoint index, double s);
    void dropTilesAwayFrom(const QRect& area);
    std::map<std::pair<int, int>, QPixmap> tiles;
    double tilesScale = 0;
    double fittedScale = 0; // the scale of the last fit, to notice a change
};

} // namespace app
