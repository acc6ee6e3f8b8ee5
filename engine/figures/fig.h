#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "figures/figure_inputs.h"

namespace fl {

// World point (y upwards) or, where a function says so, a pixel point (y downwards).
struct Pt {
    double x = 0;
    double y = 0;
};

// Size request for fitting a figure's points into a pixel frame.
struct FigFrame {
    int width = 0;
    int height = 0;
    double marginX = 0;
    double marginY = 0;
};

// Caption of figures drawn to scale.
extern const std::string scaleCaption;

// A figure in world coordinates, fitted once to its pixel frame (same scale in x and y).
struct Fig {
    int width = 0;
    int height = 0;
    double scale = 1;   // pixels per world unit
    double offsetX = 0; // pixel x of the left edge of the fitted box
    double offsetY = 0; // pixels from the canvas bottom to the lower edge of the fitted box
    double minX = 0;
    double minY = 0;
    std::vector<std::string> parts; // element texts in painting order
    // How far the texts written through text() reach, in pixels: a figure whose labels reach
    // past its canvas is drawn again on a larger one.
    struct Reach {
        double left = 1e300;
        double top = 1e300;
        double right = -1e300;
        double bottom = -1e300;
    } reach;

    // Only finite points count; no finite point fits the unit square.
    static Fig fitPoints(const std::vector<Pt>& points, const FigFrame& frame);

    Pt map(Pt world) const; // world to pixels
    void text(double x, double y, const std::string& text, const std::string& anchor,
              const std::string& classes);
    void add(const std::string& element);
    // The sheet HTML of the figure (registered as a sheet image).
    std::string svg(const std::string& caption, int maxWidth) const;

    // Drawing primitives (world points); an element with a coordinate that is not finite is
    // left out.
    void line(Pt a, Pt b, const std::string& classes);
    void polygon(const std::vector<Pt>& points, const std::string& classes);
    void circle(Pt centre, double radius, const std::string& classes);
    void dot(Pt p);
    void arrow(Pt from, Pt to, const std::string& classes);
    // Arc of pixel radius around centre, degrees counter-clockwise; label outside it.
    void angleArc(Pt centre, double from, double to, const std::string& label,
                  const std::string& labelClasses, double radius);
    // Short arc at vertex from the direction of a to that of b, label on the bisector.
    void angleMark(Pt vertex, Pt a, Pt b, const std::string& label, const std::string& classes,
                   double radius);
    void rightAngleMark(Pt vertex, Pt a, Pt b);
    // mode "sector" closes through the centre, "segment" by the chord, anything else is open.
    void circleArc(Pt centre, double radius, double from, double to, const std::string& mode,
                   const std::string& classes);
    // Text beside the middle of p1-p2, on the side away from inside; offset 0 is the default.
    void sideLabel(Pt p1, Pt p2, const std::string& text, Pt inside, const std::string& classes,
                   double offset);
    void textAt(Pt p, const std::string& text, double dx, double dy, const std::string& anchor,
                const std::string& classes);
    void vertexLabel(Pt vertex, Pt centre, const std::string& text, const std::string& classes);
};

// One label line of a meter.
struct MeterLine {
    std::string text;
    std::string cls;
};

// A canvas in pixels (y downwards), used unscaled.
struct Schematic {
    int width = 0;
    int height = 0;
    std::vector<std::string> parts;

    void text(double x, double y, const std::string& text, const std::string& anchor,
              const std::string& classes);
    void add(const std::string& element);
    // The sheet HTML of the canvas, shown at most 540 wide.
    std::string svg(const std::string& caption) const;

    // Circuit symbols.
    void wire(const std::vector<Pt>& points);
    void dot(double x, double y);
    // Cell on a vertical wire; the label goes left only for side "left".
    void battery(double cx, double cy, const std::string& label, const std::string& labelClasses,
                 const std::string& side);
    void component(double cx, double cy, bool vertical, const std::string& name,
                   const std::string& value, const std::string& nameClasses,
                   const std::string& valueClasses);
    // An alternating source: a circle with "~" on the wire, the label as the battery's.
    void acSource(double cx, double cy, const std::string& label, const std::string& labelClasses,
                  const std::string& side);
    // A component of a kind: 'L' a coil, 'C' a capacitor, anything else a resistor's box; the
    // texts go where component puts them.
    void part(char kind, double cx, double cy, bool vertical, const std::string& name,
              const std::string& value, const std::string& nameClasses,
              const std::string& valueClasses);
    // Round meter; lines to the right for side "right", else stacked above.
    void meter(double cx, double cy, const std::string& letter, const std::vector<MeterLine>& lines,
               const std::string& side);
    void currentArrow(double x1, double y1, double x2, double y2, const std::string& label,
                      const std::string& labelClasses);
    void dashedBox(double x, double y, double width, double height, const std::string& caption);
    // Labels "key = value unit" from y 90 down, 20 px apart; missing values are skipped.
    void valueColumn(const std::map<std::string, double>& values, const HighlightFn& highlight,
                     const std::vector<std::string>& keys, double x, const std::string& anchor);
};

} // namespace fl
