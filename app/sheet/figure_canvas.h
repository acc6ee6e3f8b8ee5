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

namespace app {

class FigureCanvas {
public:
    FigureCanvas(std::string svg, double ratio, int width);

    // The figure as renderFigureImage draws it, drawn at least where it crosses `part` (in its
    // own pixels, not the screen's); still clear elsewhere, and null before anything is shown.
    const QImage& shown(const QRect& part);
    // Whether every strip crossing `part` is drawn.
    bool covers(const QRect& part);
    // What is drawn so far: null before anything is.
    const QImage& drawnSoFar() const { return image; }
    bool draws(const std::string& svg, double ratio, int width) const;

    // Strips to draw, with what Qt's renderer needs for them: made on the canvas's thread,
    // drawn on any.
    struct Run {
        int first = 0;
        int last = -1;
        QRect pixels;     // in the image's pixels
        QByteArray svg;   // the elements reaching into them
        QSize imageSize;  // the whole image's
        QSizeF drawnSize; // the figure's, in its own pixels
        double ratio = 1;
        bool isEmpty() const { return last < first; }
    };
    // The first stretch of strips crossing `part` that is not drawn; empty when none is.
    Run nextRun(const QRect& part);
    static QImage drawRun(const Run& run);
    // Puts a drawn run in, but for strips drawn meanwhile.
    void takeRun(const Run& run, QImage drawn);

private:
    void prepare();
    void draw(int first, int last); // the strips from first to last
    Run makeRun(int first, int last) const;
    std::pair<int, int> stripsCrossing(const QRect& part) const;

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
