#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "figures/fig.h"
#include "figures/formula_figures_circles.h"
#include "figures/primitives.h"
#include "figures/svg_style.h"
#include "formula_figure_check.h"
#include "svg_check.h"

namespace {

using Values = std::map<std::string, double>;
using Builder = std::string (*)(const Values&, const fl::HighlightFn&);
using figtest::classOfText;
using figtest::count;
using figtest::PaletteScope;
using figtest::solvedFor;

using figtest::caption;
using figtest::Drawn;
using figtest::eq;

Drawn drawCircleFigure(Builder builder, const Values& values, const fl::HighlightFn& highlight) {
    return figtest::drawFigure([&] { return builder(values, highlight); });
}

// The pixel point of a world point in a circle figure of radius r.
std::string pixel(double r, fl::Pt world, int height, double marginY) {
    const fl::Fig fig = fl::Fig::fitPoints({{-r, -r}, {r, r}}, {380, height, 70, marginY});
    return fl::svgPair(fig.map(world));
}

TEST(FormulaFigureCircles, AreaFromRadius) {
    PaletteScope light{fl::Palette{}};
    const Values v{{"r", 2}, {"A", 12.566}};
    Drawn d = drawCircleFigure(fl::circleAreaFigure, v, solvedFor("A", {"r", "A"}));
    EXPECT_EQ(d.html, "<p class=\"fig\"><img src=\"f:0\" width=\"380\" height=\"270\"></p>" +
                          caption(fl::scaleCaption));
    // 210 px across, centred in the frame.
    EXPECT_NE(d.svg.find("cx=\"190\" cy=\"135\" r=\"105\""), std::string::npos) << d.svg;
    // The radius at 35° ends at (190 + 105 cos 35°, 135 − 105 sin 35°).
    EXPECT_NE(d.svg.find("x1=\"190\" y1=\"135\" x2=\"276\" y2=\"74.8\""), std::string::npos);
    EXPECT_EQ(classOfText(d.svg, eq("A", 12.566)), "hl");
    EXPECT_EQ(classOfText(d.svg, eq("r", 2)), "");
    EXPECT_EQ(count(d.svg, "stroke-width=\"4.5\""), 0);
    // The area label sits 0.45 r (47.25 px) below the centre; texts sit 5.25 px lower still
    // so that they are centred on their point.
    EXPECT_NE(d.svg.find("x=\"190\" y=\"187.5\" text-anchor=\"middle\""), std::string::npos);

    d = drawCircleFigure(fl::circleAreaFigure, v, solvedFor("r", {"r", "A"}));
    EXPECT_EQ(classOfText(d.svg, eq("r", 2)), "hl");
    EXPECT_EQ(classOfText(d.svg, eq("A", 12.566)), "");
    EXPECT_EQ(count(d.svg, "stroke-width=\"4.5\""), 1);
}

TEST(FormulaFigureCircles, Circumference) {
    PaletteScope light{fl::Palette{}};
    const Values v{{"r", 2}, {"O", 12.566}};
    Drawn d = drawCircleFigure(fl::circumferenceFigure, v, solvedFor("O", {"r", "O"}));
    // 202 px across; drawn a second time as the highlighted circumference.
    EXPECT_EQ(count(d.svg, "r=\"101\""), 2);
    EXPECT_EQ(count(d.svg, "stroke-width=\"4.5\""), 1);
    EXPECT_EQ(classOfText(d.svg, eq("O", 12.566)), "hl");
    // 18 px below the bottom of the circle (pixel 236), centred on that point.
    EXPECT_NE(d.svg.find("x=\"190\" y=\"259.3\" text-anchor=\"middle\""), std::string::npos);

    d = drawCircleFigure(fl::circumferenceFigure, v, solvedFor("r", {"r", "O"}));
    EXPECT_EQ(count(d.svg, "r=\"101\""), 1);
    EXPECT_EQ(count(d.svg, "stroke-width=\"4.5\""), 1); // the radius only
    EXPECT_EQ(classOfText(d.svg, eq("r", 2)), "hl");
    EXPECT_EQ(classOfText(d.svg, eq("O", 12.566)), "");
}

TEST(FormulaFigureCircles, DiameterAndConductorSection) {
    Drawn d = drawCircleFigure(fl::circleDiameterFigure, {{"d", 1.78}, {"q", 2.5}},
                               solvedFor("q", {"d", "q"}));
    EXPECT_NE(d.html.find(caption("Lederens tværsnit (set forfra)")), std::string::npos);
    EXPECT_EQ(classOfText(d.svg, eq("d", 1.78, "mm")), "");
    EXPECT_EQ(classOfText(d.svg, eq("q", 2.5, "mm²")), "hl");

    // "q" wins over "A" when both are present.
    d = drawCircleFigure(fl::circleDiameterFigure, {{"d", 1.78}, {"q", 2.5}, {"A", 2.5}},
                         solvedFor("q", {"d", "q"}));
    EXPECT_FALSE(figtest::showsText(d.svg, eq("A", 2.5)));

    d = drawCircleFigure(fl::circleDiameterFigure, {{"d", 4}, {"A", 12.566}},
                         solvedFor("d", {"d", "A"}));
    EXPECT_NE(d.html.find(caption(fl::scaleCaption)), std::string::npos);
    EXPECT_EQ(classOfText(d.svg, eq("d", 4)), "hl");
    EXPECT_EQ(classOfText(d.svg, eq("A", 12.566)), "");
    EXPECT_EQ(count(d.svg, "stroke-width=\"4.5\""), 1);
}

TEST(FormulaFigureCircles, ArcCentredOnTop) {
    PaletteScope light{fl::Palette{}};
    const std::vector<std::string> vars{"d", "V", "b"};
    struct Case {
        double angle;
        double from;
        double to;
    };
    const Case cases[] = {{90, 45, 135}, {400, -89.5, 269.5}, {359, -89.5, 269.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const Drawn d = drawCircleFigure(fl::arcFigure, {{"d", 10}, {"V", c.angle}, {"b", 7.854}},
                                         solvedFor("d", vars));
        const std::string start = pixel(5, fl::polar(5, c.from), 290, 40);
        const std::string end = pixel(5, fl::polar(5, c.to), 290, 40);
        EXPECT_NE(d.svg.find("d=\"M" + start + " A105 105 0 " + (c.to - c.from > 180 ? "1" : "0") +
                             " 0 " + end + "\""),
                  std::string::npos)
            << d.svg;
        EXPECT_EQ(classOfText(d.svg, fl::svgAngleLabel("V", c.angle)), "");
    }
    // The arc length is blue whenever it belongs to the formula; only a muted one stays muted.
    EXPECT_EQ(classOfText(drawCircleFigure(fl::arcFigure, {{"d", 10}, {"V", 90}, {"b", 7.854}},
                                           solvedFor("d", vars))
                              .svg,
                          eq("b", 7.854)),
              "hl");
    EXPECT_EQ(classOfText(drawCircleFigure(fl::arcFigure, {{"d", 10}, {"V", 90}, {"b", 7.854}},
                                           solvedFor("d", {"d", "V"}))
                              .svg,
                          eq("b", 7.854)),
              "mut");
    const Drawn d =
        drawCircleFigure(fl::arcFigure, {{"d", 10}, {"V", 90}, {"b", 7.854}}, solvedFor("V", vars));
    EXPECT_EQ(classOfText(d.svg, fl::svgAngleLabel("V", 90)), "hl");
    EXPECT_NE(d.html.find("<p class=\"figcap\">Buen er tegnet med blåt · tegnet i målestok"),
              std::string::npos);
    EXPECT_NE(d.html.find(caption("Buen er tegnet med blåt · " + fl::lower(fl::scaleCaption))),
              std::string::npos);
}

TEST(FormulaFigureCircles, SectorAndSegment) {
    struct Case {
        const char* name;
        Builder builder;
        const char* radius; // of the angle arc
        const char* lead;
        int dashes; // radii drawn dashed
    };
    const Case cases[] = {
        {"sector", fl::sectorFigure, "A28 28", "Udsnittet er farvet · ", 0},
        {"segment", fl::segmentFigure, "A22 22", "Afsnittet (mellem buen og korden) er farvet · ",
         2},
    };
    const std::vector<std::string> vars{"r", "V", "A"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawn d =
            drawCircleFigure(c.builder, {{"r", 5}, {"V", 360}, {"A", 78.54}}, solvedFor("A", vars));
        EXPECT_NE(d.html.find(caption(c.lead + fl::lower(fl::scaleCaption))), std::string::npos);
        EXPECT_NE(d.svg.find(c.radius), std::string::npos);
        EXPECT_EQ(count(d.svg, "stroke-dasharray"), c.dashes);
        // Capped at 359.5°: from −89.75° to 269.75°, a large arc that stays open at the bottom.
        const std::string start = pixel(5, fl::polar(5, -89.75), 290, 40);
        EXPECT_NE(d.svg.find(start + " A105 105 0 1 0 "), std::string::npos) << d.svg;
        EXPECT_EQ(classOfText(d.svg, eq("A", 78.54)), "hl");
        EXPECT_EQ(classOfText(d.svg, eq("r", 5)), "");
        EXPECT_EQ(classOfText(d.svg, fl::svgAngleLabel("V", 360)), "");

        d = drawCircleFigure(c.builder, {{"r", 5}, {"V", 60}, {"A", 13.09}}, solvedFor("r", vars));
        EXPECT_EQ(classOfText(d.svg, eq("r", 5)), "hl");
        EXPECT_EQ(classOfText(d.svg, eq("A", 13.09)), "");
    }
}

TEST(FormulaFigureCircles, MissingValues) {
    // A missing label value shows the symbol alone.
    Drawn d = drawCircleFigure(fl::circleAreaFigure, {{"r", 2}}, solvedFor("A", {"r", "A"}));
    EXPECT_EQ(classOfText(d.svg, fl::svgSymbol("A")), "hl");
    d = drawCircleFigure(fl::arcFigure, {{"d", 10}, {"V", 90}}, solvedFor("b", {"d", "V", "b"}));
    EXPECT_EQ(classOfText(d.svg, fl::svgSymbol("b")), "hl");

    // Without a usable radius or angle there is nothing to draw to scale.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Builder builder;
        Values values;
    };
    const Case none[] = {
        {"circO without r", fl::circumferenceFigure, {{"O", 10}}},
        {"circA with r = 0", fl::circleAreaFigure, {{"r", 0}, {"A", 0}}},
        {"circD negative", fl::circleDiameterFigure, {{"d", -2}}},
        {"arc without V", fl::arcFigure, {{"d", 10}, {"b", 3}}},
        {"arc with V = 0", fl::arcFigure, {{"d", 10}, {"V", 0}}},
        {"sector with NaN r", fl::sectorFigure, {{"r", nan}, {"V", 60}}},
        {"segment infinite V",
         fl::segmentFigure,
         {{"r", 5}, {"V", std::numeric_limits<double>::infinity()}}},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawCircleFigure(c.builder, c.values, solvedFor("A", {"r", "A"})).html, "");
        EXPECT_TRUE(fl::sheetImages().figures.empty());
    }
}

} // namespace

namespace {

// The y of the text element showing exactly markup, or NaN.
double textY(const std::string& svg, const std::string& markup) {
    const auto at = svg.find(">" + markup + "</text>");
    if (at == std::string::npos)
        return std::numeric_limits<double>::quiet_NaN();
    const auto tag = svg.rfind("<text ", at);
    const auto y = svg.find(" y=\"", tag);
    return std::stod(svg.substr(y + 4));
}

} // namespace

// The angle label stays clear of the radii and the chord: below the centre while the wedge is
// too narrow for it or a segment's chord crosses the room above the centre, else inside.
TEST(CircleFigures, AngleLabelClearOfRadiiAndChord) {
    struct Case {
        Builder builder;
        double angle;
        bool below;
    };
    const Case cases[] = {
        {fl::segmentFigure, 60, true},   {fl::segmentFigure, 140, true},
        {fl::segmentFigure, 250, false}, {fl::sectorFigure, 60, true},
        {fl::sectorFigure, 140, false},
    };
    const double centreY = 145; // the middle of the 290 px high frame
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const Drawn d = drawCircleFigure(c.builder, {{"r", 5}, {"V", c.angle}},
                                         solvedFor("A", {"r", "V", "A"}));
        const double y = textY(d.svg, fl::svgAngleLabel("V", c.angle));
        ASSERT_TRUE(std::isfinite(y));
        EXPECT_EQ(y > centreY, c.below);
    }
}
