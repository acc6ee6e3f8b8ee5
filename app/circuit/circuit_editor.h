#pragma once

#include <QRectF>
#include <QString>
#include <QSvgRenderer>
#include <QWidget>

#include <vector>

#include "circuit/circuit_picture.h"

namespace app {

// The clickable picture of the working circuit: the engine's drawing, scaled down to the
// widget's width (never up), the node under the mouse lit up, and a press reported as the id of
// the node under it ("" for empty space). It never changes the circuit.
class CircuitEditor : public QWidget {
    Q_OBJECT

public:
    explicit CircuitEditor(QWidget* parent);

    // Draws the working circuit anew; the highlight is dropped.
    void refresh();

    QSize sizeHint() const override;
    // Where the picture lies for the current width, in widget pixels.
    QRectF pictureRect() const;
    // Index into the regions of the node under a widget point: the first component or meter,
    // else the innermost group; -1 for none.
    int hitTest(const QPointF& point) const;
    // Where the node is drawn now, in widget pixels; empty for a node without a region.
    QRectF regionRect(const QString& id) const;
    // The region under the mouse, -1 for none.
    int hoverIndex() const { return hover; }

signals:
    void selected(const QString& id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double scale() const;
    // One height for the real width, so no blank band stays under a scaled picture.
    void fitHeight();

    QSvgRenderer renderer;
    std::vector<fl::HitRegion> regions;
    double viewWidth = 400;
    double viewHeight = 200;
    int hover = -1;
};

} // namespace app
