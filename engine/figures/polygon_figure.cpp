#include "figures/polygon_figure.h"

#include <algorithm>
#include <cmath>

namespace fl {

std::string polygonFigure(const std::vector<Pt>& vertices, const PolygonOpts& opts) {
    // The centroid and everything placed from it needs at least one usable vertex.
    if (vertices.empty())
        return "";
    for (const Pt& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            return "";

    const auto draw = [&](const FigFrame& frame) {
        std::vector<Pt> fit = vertices;
        fit.insert(fit.end(), opts.extraPoints.begin(), opts.extraPoints.end());
        Fig fig = Fig::fitPoints(fit, frame);

        Pt c;
        for (const Pt& v : vertices) {
            c.x += v.x;
            c.y += v.y;
        }
        c.x /= double(vertices.size());
        c.y /= double(vertices.size());

        fig.polygon(vertices, "shape");
        if (opts.before)
            opts.before(fig, c);
        for (const PolySide& s : opts.sides)
            if (s.cls == "hl")
                fig.line(s.a, s.b, "hlL");
        if (opts.rightAngle)
            fig.rightAngleMark(opts.rightVertex, opts.rightFrom, opts.rightTo);
        for (const PolyAngle& a : opts.angles)
            fig.angleMark(a.vertex, a.from, a.to, a.label, "angt " + a.cls, 26);
        for (const PolySide& s : opts.sides)
            fig.sideLabel(s.a, s.b, s.label, c, s.cls, 0);
        for (const PolyName& n : opts.names)
            fig.vertexLabel(n.at, c, n.name, "vname");
        if (opts.centreLabel) {
            const Pt p = fig.map(opts.centreAtCentroid ? c : opts.centrePos);
            fig.text(p.x, p.y, opts.centreText, "middle", opts.centreCls);
        }
        if (opts.after)
            opts.after(fig, c);
        return fig;
    };
    FigFrame frame = opts.useSize ? FigFrame{opts.width, opts.height, opts.marginX, opts.marginY}
                                  : FigFrame{460, 280, 90, 36};
    Fig fig = draw(frame);
    // A label reaching past the canvas (a long value beside a steep side) would be cut off: the
    // canvas grows on both sides by as much, the drawing keeping its size in the middle.
    constexpr double border = 4;
    const double across = std::ceil(
        std::max({0.0, border - fig.reach.left, fig.reach.right + border - double(frame.width)}));
    const double down = std::ceil(
        std::max({0.0, border - fig.reach.top, fig.reach.bottom + border - double(frame.height)}));
    if (across > 0 || down > 0) {
        frame = {frame.width + 2 * int(across), frame.height + 2 * int(down),
                 frame.marginX + across, frame.marginY + down};
        fig = draw(frame);
    }
    return fig.svg(opts.hasCaption ? opts.caption : scaleCaption, 540);
}

} // namespace fl
