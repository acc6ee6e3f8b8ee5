/*
 * Draws the figures of the circle formulas on a circle centred on the origin. Each takes the
 * radius, or half the diameter, from the values and returns "" when it cannot be drawn; arc,
 * sector and segment need a drawable angle too. After that a frame is fitted, shapes and labels
 * are added in paint order and Fig writes the SVG. Points are in the formula's own units with y
 * upwards, whereas label offsets are pixels with y downwards.
 */
#include "figures/formula_figures_circles.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/quantity.h"
#include "core/text_util.h"
#include "figures/fig.h"
#include "figures/figure_inputs.h"
#include "figures/label_placement.h"
#include "figures/primitives.h"

namespace fl {

namespace {

using Values = std::map<std::string, double>;

Fig circleFrame(double r, int height, double marginY) {
    // Two opposite corners of the bounding square are enough to fit the whole circle.
    return Fig::fitPoints({{-r, -r}, {r, r}}, FigFrame{380, height, 70, marginY});
}

std::string emphasis(const HighlightFn& highlight, const char* key, const char* plain) {
    return highlight(key) == "hl" ? "hlL" : plain;
}

// The radius at 35° with its label, shared by the circumference and the area figure.
void radiusAt35(Fig& fig, double r, const HighlightFn& highlight) {
    const Pt end = polar(r, 35);
    // The circle goes first so that the radius and the centre dot are painted over it.
    fig.circle({0, 0}, r, "shape");
    fig.line({0, 0}, end, emphasis(highlight, "r", "ln"));
    fig.dot({0, 0});
    fig.sideLabel({0, 0}, end, svgEqLabel("r", r), {0, -r}, highlight("r"), 0);
}

// Ends of the drawn angle, centred on the top of the circle; never a full turn.
struct ArcEnds {
    double from;
    double to;
};

ArcEnds topArc(double angle, double cap) {
    // Half the angle lies on each side of 90°: 120° runs from 30° to 150°. Without the cap a full
    // turn would put both ends on the same point; with a cap of 359, any larger angle runs from
    // -89.5° to 269.5°.
    const double half = std::min(angle, cap) / 2;
    return {90 - half, 90 + half};
}

std::string filledPartFigure(const Values& values, const HighlightFn& highlight, bool sector) {
    const double r = valueOrNaN(values, "r"), angle = valueOrNaN(values, "V");
    // Only the radius and the angle decide whether there is a figure; the area is used for its
    // label alone.
    if (!drawable(r) || !drawable(angle))
        return "";
    const ArcEnds e = topArc(angle, 359.5);
    const Pt start = polar(r, e.from), end = polar(r, e.to);
    Fig fig = circleFrame(r, 290, 40);
    fig.circle({0, 0}, r, "thin");
    fig.circleArc({0, 0}, r, e.from, e.to, sector ? "sector" : "segment", "shape");
    // The filled segment ends at the chord, so the radii that span its angle are added as dashed
    // lines.
    if (!sector) {
        fig.line({0, 0}, start, "dash");
        fig.line({0, 0}, end, "dash");
    }
    // A narrow angle has no room for its label between the radii, and the chord of a segment
    // under half a turn runs through that room: then the label goes below the centre.
    const bool labelInside = angle >= (sector ? 100 : 180);
    // The label gives the stored angle, not the capped one that is drawn.
    const std::string angleLabel = svgAngleLabel("V", angle);
    // With an empty label only the angle mark is drawn here, and the text follows below the
    // centre. An angle of 120° is thus labelled inside a sector but below the centre of a segment.
    fig.angleArc({0, 0}, e.from, e.to, labelInside ? angleLabel : "", "angt " + highlight("V"),
                 sector ? 28 : 22);
    if (!labelInside)
        fig.textAt({0, 0}, angleLabel, 0, 24, "middle", "angt " + highlight("V"));
    fig.sideLabel({0, 0}, start, svgEqLabel("r", r), end, highlight("r"), 0);
    fig.textAt({0, r}, svgEqLabel("A", valueOrNaN(values, "A")), 0, -16, "middle", highlight("A"));
    const std::string lead =
        sector ? "Udsnittet er farvet · " : "Afsnittet (mellem buen og korden) er farvet · ";
    return fig.svg(lead + lower(scaleCaption), 540);
}

} // namespace

std::string circumferenceFigure(const Values& values, const HighlightFn& highlight) {
    const double r = valueOrNaN(values, "r");
    if (!drawable(r))
        return "";
    Fig fig = circleFrame(r, 270, 34);
    radiusAt35(fig, r, highlight);
    // The circumference has no line of its own, so when it is the found quantity a second circle
    // is painted over the plain one.
    if (highlight("O") == "hl")
        fig.circle({0, 0}, r, "hlArc");
    fig.textAt({0, -r}, svgEqLabel("O", valueOrNaN(values, "O")), 0, 18, "middle", highlight("O"));
    return fig.svg(scaleCaption, 540);
}

std::string circleAreaFigure(const Values& values, const HighlightFn& highlight) {
    const double r = valueOrNaN(values, "r");
    if (!drawable(r))
        return "";
    Fig fig = circleFrame(r, 270, 30);
    radiusAt35(fig, r, highlight);
    // The offset is a fraction of r, which keeps the label in the lower half at any size, away
    // from the radius drawn at 35° in the upper half.
    fig.textAt({0, -0.45 * r}, svgEqLabel("A", valueOrNaN(values, "A")), 0, 0, "middle",
               highlight("A"));
    return fig.svg(scaleCaption, 540);
}

std::string circleDiameterFigure(const Values& values, const HighlightFn& highlight) {
    const double d = valueOrNaN(values, "d"), q = valueOrNaN(values, "q");
    const double r = d / 2;
    if (!drawable(r))
        return "";
    // A finite q makes this a conductor's cross-section, with d in mm and the area labelled q in
    // mm². Otherwise the area is A and neither label has a unit.
    const bool conductor = std::isfinite(q);
    Fig fig = circleFrame(r, 270, 30);
    fig.circle({0, 0}, r, "shape");
    fig.line({-r, 0}, {r, 0}, emphasis(highlight, "d", "ln"));
    fig.textAt({0, 0}, svgEqLabel("d", d, conductor ? "mm" : ""), 0, -13, "middle", highlight("d"));
    const std::string area =
        conductor ? svgEqLabel("q", q, "mm²") : svgEqLabel("A", valueOrNaN(values, "A"));
    fig.textAt({0, -0.45 * r}, area, 0, 0, "middle", highlight(conductor ? "q" : "A"));
    return fig.svg(conductor ? "Lederens tværsnit (set forfra)" : scaleCaption, 540);
}

std::string arcFigure(const Values& values, const HighlightFn& highlight) {
    const double d = valueOrNaN(values, "d"), angle = valueOrNaN(values, "V");
    const double r = d / 2;
    if (!drawable(r) || !drawable(angle))
        return "";
    const ArcEnds e = topArc(angle, 359);
    Fig fig = circleFrame(r, 290, 40);
    fig.circle({0, 0}, r, "thin");
    fig.line({0, 0}, polar(r, e.from), "dash");
    fig.line({0, 0}, polar(r, e.to), "dash");
    fig.line({-r, 0}, {r, 0}, emphasis(highlight, "d", "thin"));
    fig.textAt({0, 0}, svgEqLabel("d", d), 0, 14, "middle", highlight("d"));
    fig.circleArc({0, 0}, r, e.from, e.to, "arc", "hlArc");
    fig.angleArc({0, 0}, e.from, e.to, "", "", 28);
    // The arc itself is always blue, so its length is too unless it is no variable here.
    const std::string arcCls = highlight("b");
    // An empty class becomes "hl" here, while "mut" is kept.
    fig.textAt({0, r}, svgEqLabel("b", valueOrNaN(values, "b")), 0, -16, "middle",
               arcCls.empty() ? "hl" : arcCls);
    // The angle's label on its bisector, as far out as it takes to stand clear of the two radii
    // (a narrow angle pushes it towards the arc), else below the centre.
    std::vector<Pt> drawn;
    // The samples repeat in pixels what was drawn inside the circle: both radii, the diameter, the
    // circle itself, the angle mark of radius 28 and the label of d 14 px below the centre. If one
    // of those is moved, its sample has to move too, or the angle's label may land on it.
    const Pt c = fig.map({0, 0});
    const double pr = r * fig.scale;
    lineSamples(drawn, c, fig.map(polar(r, e.from)));
    lineSamples(drawn, c, fig.map(polar(r, e.to)));
    lineSamples(drawn, fig.map({-r, 0}), fig.map({r, 0}));
    arcSamples(drawn, c, pr, 0, 360);
    arcSamples(drawn, c, 28, e.from, e.to);
    textSamples(drawn, c.x, c.y + 14, svgEqLabel("d", d), "middle", highlight("d"));
    std::vector<LabelCandidate> spots;
    // Spots above the centre are listed first, then those below, both ending 10 px inside the
    // circle. For a drawn radius of 105 px the first loop gives 44, 50 and so on up to 92, the
    // second 34, 42 and so on up to 90.
    for (double dist = 44; dist <= pr - 10; dist += 6)
        spots.push_back({c.x, c.y - dist, "middle"});
    for (double dist = 34; dist <= pr - 10; dist += 8)
        spots.push_back({c.x, c.y + dist, "middle"});
    placeLabel(fig, drawn, svgAngleLabel("V", angle), "angt " + highlight("V"), spots, 3,
               {double(fig.width), double(fig.height)});
    return fig.svg("Buen er tegnet med blåt · " + lower(scaleCaption), 540);
}

std::string sectorFigure(const Values& values, const HighlightFn& highlight) {
    // The flag selects the filled shape, the dashed radii, the limit for placing the angle's label
    // and the caption.
    return filledPartFigure(values, highlight, true);
}

std::string segmentFigure(const Values& values, const HighlightFn& highlight) {
    return filledPartFigure(values, highlight, false);
}

} // namespace fl
