#pragma once

#include <functional>
#include <string>
#include <vector>

#include "figures/fig.h"

namespace fl {

// A labelled side; the class list exactly "hl" also highlights the side.
struct PolySide {
    Pt a;
    Pt b;
    std::string label;
    std::string cls;
};

// An angle mark at vertex between the arms towards from and to.
struct PolyAngle {
    Pt vertex;
    Pt from;
    Pt to;
    std::string label;
    std::string cls; // added after "angt "
};

struct PolyName {
    std::string name;
    Pt at;
};

struct PolygonOpts {
    std::vector<Pt> extraPoints; // fitted into the frame besides the vertices, not drawn
    int width = 460;
    int height = 280;
    double marginX = 90;
    double marginY = 36;
    bool useSize = false; // when false the frame is 460 x 280 with margins 90 and 36
    std::function<void(Fig&, Pt)> before; // after the polygon, with the centroid
    std::function<void(Fig&, Pt)> after;  // after all labels, with the centroid
    std::vector<PolySide> sides;
    bool rightAngle = false;
    Pt rightVertex;
    Pt rightFrom;
    Pt rightTo;
    std::vector<PolyAngle> angles;
    std::vector<PolyName> names;
    bool centreLabel = false;
    bool centreAtCentroid = true;
    Pt centrePos;
    std::string centreText;
    std::string centreCls;
    bool hasCaption = false; // when false the caption is scaleCaption
    std::string caption;

    PolygonOpts() = default;
};

// One filled polygon to scale with its decorations, as sheet HTML; "" without vertices or
// when a vertex is not finite.
std::string polygonFigure(const std::vector<Pt>& vertices, const PolygonOpts& opts);

} // namespace fl
