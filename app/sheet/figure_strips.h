#pragma once

// A wide figure read for drawing a strip at a time: its SVG as Qt's renderer gets it, the
// elements in it with where they paint, and its size. Reading parses the whole SVG, which is
// what a frame's canvas has done on the worker; once read it does not change, so threads share it.

#include <memory>
#include <string>
#include <utility>

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include "sheet/figure_elements.h"

namespace app {

struct FigureStrips {
    QByteArray svg; // as Qt's renderer gets it
    FigureElements elements;
    QSizeF size;  // in its own pixels
    QSize pixels; // in the image's
    QRectF viewBox;
    double ratio = 1;

    int count() const;
    // The first and last strip crossing `part` (in its own pixels); last < first for none.
    std::pair<int, int> crossing(const QRect& part) const;
    // Where the strips from first to last lie in the image.
    QRect area(int first, int last) const;
    // The figure as renderFigureImage draws it, on an image of its whole size, drawn at least
    // on those strips: only the elements reaching into them are handed to Qt's renderer.
    QImage draw(int first, int last) const;
};

// What a figure is read from: taken on the window's thread, read on any.
struct FigureSource {
    std::string svg;
    double ratio = 1;
    int width = 0;         // drawn that wide; 0 for its own width
    double leastIndex = 0; // leastFigureIndex() as it was taken
};

std::shared_ptr<const FigureStrips> readFigure(const FigureSource& source);

} // namespace app
