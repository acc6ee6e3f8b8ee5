#pragma once

// A wide figure shown in a frame of its own is drawn a strip at a time, as the frame brings the
// strips into view: only the elements reaching into them are handed to Qt's renderer, so a figure
// twice as wide as the window costs about half of it to show first.

#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

#include "sheet/figure_strips.h"

namespace app {

class FigureCanvas {
public:
    FigureCanvas(std::string svg, double ratio, int width);

    // The figure as renderFigureImage draws it, drawn at least where it crosses `part` (in its
    // own pixels, not the screen's); still clear elsewhere, and null before anything is shown.
    // Reads the figure here if no run has.
    const QImage& shown(const QRect& part);
    // Whether every strip crossing `part` is drawn; never before the figure is read.
    bool covers(const QRect& part);
    // What is drawn so far: null before anything is.
    const QImage& drawnSoFar() const { return image; }
    // Whether the figure is read, by shown or by a run taken in.
    bool isRead() const { return strips != nullptr; }
    bool draws(const std::string& svg, double ratio, int width) const;

    // Strips to draw: made on the canvas's thread, drawn on any. The first run of a canvas not
    // yet read reads its figure where it is drawn, and draws the strips crossing its part.
    struct Run {
        std::shared_ptr<const FigureStrips> strips; // null until read
        std::shared_ptr<const FigureSource> unread; // what to read first
        QRect part;
        int first = 0;
        int last = -1;
        bool isEmpty() const { return !unread && last < first; }
    };
    struct Drawn {
        Run run; // read, with the strips drawn
        QImage image;
    };
    // The first stretch of strips crossing `part` that is not drawn; empty when none is.
    Run nextRun(const QRect& part);
    static Drawn drawRun(Run run);
    // Puts a drawn run in, but for strips drawn meanwhile; the first reading taken in is kept.
    void takeRun(Drawn drawn);

private:
    void read(std::shared_ptr<const FigureStrips> reading);

    std::string source;
    double ratio;
    int width;
    std::shared_ptr<const FigureStrips> strips;
    QImage image;            // null until a strip is drawn
    std::vector<bool> drawn; // by strip
};

// The canvas for a figure drawn at this ratio and width: the same one while it is kept, so a
// frame laid out again keeps what it has drawn.
std::shared_ptr<FigureCanvas> figureCanvas(const std::string& svg, double ratio, int width);
// Forgets the kept canvases (with the kept figure drawings).
void forgetFigureCanvases();

} // namespace app
