#pragma once

// Figures on paper as vectors: lines stay sharp at any size and the file stays small. Qt's SVG
// renderer would hand its labels to the PDF writer as glyph outlines, heavy to write and lost to
// a reader that searches or copies the text; the labels the engine writes are drawn as text
// instead, in the order the drawing has them.

#include <QByteArray>
#include <QMetaType>
#include <QRect>
#include <QRectF>

class QPainter;

namespace app {

// A figure as a print document hands it to the PDF writer: the SVG as Qt's renderer reads it
// (svgForQt), drawn `width` wide (its own width when 0); of that only `piece` when it is valid;
// turned a quarter to the left, as on a landscape page, when `turned`.
struct PrintedFigure {
    QByteArray svg;
    int width = 0;
    QRect piece;
    bool turned = false;
};

// Draws the figure into `rect` on white, nothing of it outside `rect`.
void drawPrintedFigure(QPainter* painter, const QRectF& rect, const PrintedFigure& figure);

} // namespace app

Q_DECLARE_METATYPE(app::PrintedFigure)
