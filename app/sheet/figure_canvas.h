#pragma once

// A wide figure shown in a frame of its own is drawn a strip at a time, as the frame brings the
// strips into view: only the elements reaching into them are handed to Qt's renderer, so a figure
// twice as wide as the window costs about half of it to show first.

#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSizeF>

#include "sheet/figure_elements.h"

class QSvgRenderer;

namespace app {

// The size a figure is drawn at: its own (460 × 280 when it gives none), or `width` wide when that
// is above 0, kept within 4000 pixels.
QSizeF figureDrawnSize(const QSvgRenderer& renderer, int width);

class FigureCanvas {
public:
    FigureCanvas(std::string svg, double ratio, int width);

    // The figure as renderFigureImage draws it, drawn at least where it crosses `part` (in its
    // own pixels, not the screen's); still clear elsewhere, and null before anything is shown.
    const QImage& shown(const QRect& part);
    bool draws(const std::string& svg, double ratio, int width) const;

private:
    void prepare();
    void draw(int first, int last); // the strips from first to last

    std::string source;
    double ratio;
    int width;
    QByteArray svg; // as Qt's renderer gets it
    FigureElements elements;
    bool prepared = false;
    QSizeF size;  // in its own pixels
    QSize pixels; // in the image's
    QRectF viewBox;
    QImage image;            // null until a strip is drawn
    std::vector<bool> drawn; // by strip
};

// The canvas for a figure drawn at this ratio and width: the same one while it is kept, so a
// frame laid out again keeps what it has drawn.
std::shared_ptr<FigureCanvas> figureCanvas(const std::string& svg, double ratio, int width);
// Forgets the kept canvases (with the kept figure drawings).
void forgetFigureCanvases();

} // namespace app
