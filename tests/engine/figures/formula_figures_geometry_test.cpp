/*
 * Checks the geometry figures by drawing them from named values and reading back the SVG. The
 * tests go through a common helper or, where the surrounding HTML matters, call the figure
 * function directly after clearing the sheet's image store, which is shared state. Expected
 * corners are written in world units and mapped to pixels through one frame, then compared as text
 * with the first polygon in the document. Label classes tell the found value ("hl"), given values
 * ("") and completed or fixed ones ("mut") apart. Impossible or incomplete input must give no
 * figure at all.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/number_format.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "figure_clash.h"
#include "figures/formula_figures_geometry.h"
#include "figures/primitives.h"
#include "formula_figure_check.h"
#include "svg_check.h"
#include "svg_query.h"

namespace {

using Values = std::map<std::string, double>;
using Builder = std::string (*)(const Values&, const fl::HighlightFn&);
using figtest::classOfText;
using figtest::count;
using figtest::eq;
using figtest::PaletteScope;
using figtest::pixelPoints;
using figtest::showsText;
using figtest::solvedFor;

// Width and height of the canvas, then the horizontal and vertical margins, which leave 280 x 208
// px for the shape. The expected corners depend on these four numbers, so they must agree with the
// frame the figures use themselves.
const fl::FigFrame polygonFrame{460, 280, 90, 36};
// Highlighted lines are recognised by this stroke width alone, so the counts below hold only while
// no other kind of line is drawn 4.5 wide.
const std::string hlLine = "stroke-width=\"4.5\"";

// Builds the figure and hands back its registered document (checked), or "" for no figure.
std::string geometrySvg(Builder builder, const Values& values, const fl::HighlightFn& highlight) {
    // The store must be empty first: the image number "f:0" expected below and the check that
    // nothing was registered both depend on it.
    fl::resetSheetImages();
    const std::string html = builder(values, highlight);
    if (html.empty()) {
        // An empty result must also leave nothing behind in the store, so each test that expects
        // "" checks this as well.
        EXPECT_TRUE(fl::sheetImages().figures.empty());
        return "";
    }
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // test that does not search the whole string.
    EXPECT_EQ(html.rfind("<p class=\"fig\"><img src=\"f:0\"", 0), 0u) << html;
    return figtest::lastFigure();
}

TEST(FormulaFigureGeometry, RightTriangleToScaleWithFoundHypotenuse) {
    PaletteScope light{fl::Palette{}};
    const Values v{{"a", 3}, {"b", 4}, {"c", 5}};
    const std::string svg =
        geometrySvg(fl::rightTriangleFigure, v, solvedFor("c", {"a", "b", "c"}));
    // 52 px a unit (208 px for 4 units), centred: the right angle at pixel (152, 244).
    EXPECT_EQ(figtest::firstPolygonPoints(svg), "152,36 308,244 152,244");
    // Checks the mapping helper against the same hand-computed pixels. The tests below take their
    // expected corners from this helper, so an error in it has to show up here.
    EXPECT_EQ(pixelPoints({{0, 4}, {3, 0}, {0, 0}}, polygonFrame), "152,36 308,244 152,244");
    EXPECT_EQ(count(svg, hlLine), 1);
    EXPECT_EQ(classOfText(svg, eq("c", 5)), "hl");
    EXPECT_EQ(classOfText(svg, eq("a", 3)), "");
    EXPECT_EQ(classOfText(svg, eq("b", 4)), "");
    // The right-angle mark: 11 px along each leg from the corner.
    EXPECT_NE(svg.find("d=\"M163 244 L163 233 L152 233\""), std::string::npos);

    // The same triangle solved for a leg: the highlight has to follow the found variable and not
    // stay on the hypotenuse.
    const std::string found =
        geometrySvg(fl::rightTriangleFigure, v, solvedFor("a", {"a", "b", "c"}));
    EXPECT_EQ(classOfText(found, eq("a", 3)), "hl");
    EXPECT_EQ(classOfText(found, eq("c", 5)), "");
}

TEST(FormulaFigureGeometry, TrigTriangleCompletesItsSides) {
    const auto hl = solvedFor("V", {"V", "mod", "hyp"});
    const std::string svg =
        geometrySvg(fl::trigTriangleFigure, {{"V", 36.87}, {"hyp", 5}, {"mod", 3}}, hl);
    // The missing side is √(5² - 3²) = 4. The angle V sits at the origin with the 4 along the
    // base, and the 3 stands upright at its far end.
    EXPECT_EQ(figtest::firstPolygonPoints(svg),
              pixelPoints({{0, 0}, {4, 0}, {4, 3}}, polygonFrame));
    EXPECT_EQ(classOfText(svg, eq("hos", 4)), "mut"); // completed, no variable here
    EXPECT_EQ(classOfText(svg, eq("mod", 3)), "");
    EXPECT_EQ(classOfText(svg, fl::svgAngleLabel("V", 36.87)), "hl");

    // Without the hypotenuse it comes from the legs.
    const std::string legs =
        geometrySvg(fl::trigTriangleFigure, {{"V", 36.87}, {"hos", 4}, {"mod", 3}}, hl);
    EXPECT_TRUE(showsText(legs, eq("hyp", 5)));

    struct Case {
        const char* name;
        Values values;
    };
    // A third side needs the opposite side to be strictly shorter than the hypotenuse: 5 and 5
    // would leave √(25 - 25) = 0. One side together with the angle is not enough for this figure
    // either, although trigonometry could supply the rest.
    const Case none[] = {
        {"opposite longer than hypotenuse", {{"V", 30}, {"hyp", 5}, {"mod", 6}}},
        {"opposite equal to hypotenuse", {{"V", 30}, {"hyp", 5}, {"mod", 5}}},
        {"one side only", {{"V", 30}, {"hyp", 5}}},
        {"nothing", {}},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(geometrySvg(fl::trigTriangleFigure, c.values, hl), "");
    }
}

// Long values beside a steep or a flat triangle: every label on the canvas, none on another,
// and each keeps clear of every line, a slanting one too.
TEST(FormulaFigureGeometry, SlantedTriangleLabelsStandWholeAndClear) {
    PaletteScope light{fl::Palette{}};
    const auto trig = solvedFor("V", {"V", "mod", "hyp"});
    const auto area = solvedFor("A", {"A", "h", "g"});
    struct Case {
        Builder builder;
        fl::HighlightFn highlight;
        Values values;
    };
    // The values fit each other, so the shapes are ones a solved formula could give: 5.9 / 17.4 is
    // the sine of about 19.8°, and half of 12.9 times 25.5 is about 164.48.
    const Case shapes[] = {
        {fl::trigTriangleFigure, trig, {{"V", 19.8}, {"hyp", 17.4}, {"mod", 5.9}}},     // was cut
        {fl::trigTriangleFigure, trig, {{"V", 66.9}, {"hyp", 17.4}, {"mod", 16.003}}},  // steep
        {fl::trigTriangleFigure, trig, {{"V", 5.7}, {"hyp", 1234.5}, {"mod", 122.61}}}, // flat
        // Tall and narrow: the slanted side ran through the height's and the area's labels.
        {fl::triangleAreaFigure, area, {{"g", 164.48 / 12.75}, {"h", 25.5}, {"A", 164.48}}},
        {fl::triangleAreaFigure, area, {{"g", 1.5}, {"h", 40}, {"A", 30}}},
        {fl::triangleAreaFigure, area, {{"g", 6}, {"h", 4}, {"A", 12}}},
        {fl::triangleAreaFigure, area, {{"g", 40.25}, {"h", 6}, {"A", 120.75}}}, // flat
    };
    for (const Case& c : shapes) {
        SCOPED_TRACE(testing::PrintToString(c.values));
        const std::string svg = geometrySvg(c.builder, c.values, c.highlight);
        // ASSERT ends the test here, because the ink loops below would pass without checking
        // anything on an empty document.
        ASSERT_NE(svg, "");
        EXPECT_EQ(figtest::figureClashes(svg), std::vector<std::string>{});
        const figtest::FigureInk ink = figtest::readInk(svg);
        for (const figtest::InkText& t : ink.texts) {
            for (const figtest::InkSegment& line : ink.strokes) {
                // The label's box is grown by 2 before the crossing test, so a line that passes
                // very close counts as touching. The exact segment is tested, which matters for
                // slanting sides.
                EXPECT_FALSE(figtest::clash::crosses(line.a, line.b, figtest::clash::grown(t, 2)))
                    << figtest::clash::show(t) << " touches " << line.tag;
            }
        }
        // Being clear of the lines is not enough: a label that was dropped would also clash with
        // nothing, so each value has to be found in the drawing.
        for (const auto& [key, value] : c.values)
            if (key != "V") // written as an angle
                EXPECT_TRUE(showsText(svg, eq(key.c_str(), value))) << key;
    }
}

TEST(FormulaFigureGeometry, SpecialRightTriangles) {
    PaletteScope light{fl::Palette{}};
    // Only the long side of the 45° triangle: the legs are y / √2.
    std::string svg = geometrySvg(fl::triangle45Figure, {{"y", std::numbers::sqrt2}},
                                  fl::HighlightFn(figtest::allFound));
    // A long side of √2 makes both legs 1, which gives round corner coordinates.
    EXPECT_EQ(figtest::firstPolygonPoints(svg),
              pixelPoints({{0, 1}, {1, 0}, {0, 0}}, polygonFrame));
    EXPECT_EQ(count(svg, ">" + eq("x", 1) + "<"), 4); // two legs, each with its halo
    // The 45° belongs to the shape and is no variable, so it stays muted even with a highlight
    // function that marks the variables as found.
    EXPECT_EQ(classOfText(svg, "45°"), "mut");

    // Only the hypotenuse of the 30°-60°-90° triangle: a = c / 2, b = a √3.
    svg = geometrySvg(fl::triangle30Figure, {{"c", 10}}, fl::HighlightFn(figtest::allFound));
    // With c = 10 the short leg is 5 and stands upright, and the long leg 5√3, about 8.66, lies
    // along the base.
    EXPECT_EQ(figtest::firstPolygonPoints(svg),
              pixelPoints({{0, 5}, {5 * std::numbers::sqrt3, 0}, {0, 0}}, polygonFrame));
    EXPECT_TRUE(showsText(svg, eq("a", 5)));
    EXPECT_TRUE(showsText(svg, eq("b", 5 * std::numbers::sqrt3)));
    EXPECT_EQ(classOfText(svg, "30°"), "mut");
    EXPECT_EQ(classOfText(svg, "60°"), "mut");
    // From the long leg alone.
    svg =
        geometrySvg(fl::triangle30Figure, {{"b", std::numbers::sqrt3}}, solvedFor("a", {"a", "b"}));
    EXPECT_EQ(classOfText(svg, eq("a", 1)), "hl");
    // c is completed from b = √3 as 2, but the formula here has only a and b, so its label is
    // muted.
    EXPECT_EQ(classOfText(svg, eq("c", 2)), "mut");
}

TEST(FormulaFigureGeometry, HeronAnglesAndFlatTriangles) {
    const std::string svg = geometrySvg(fl::heronFigure, {{"a", 3}, {"b", 4}, {"c", 5}, {"A", 6}},
                                        solvedFor("A", {"a", "b", "c", "A"}));
    // Side a lies on the base from the origin, b = 4 goes up from the origin, and c joins the two
    // ends. For 3, 4, 5 this puts the right angle at the origin.
    EXPECT_EQ(figtest::firstPolygonPoints(svg),
              pixelPoints({{0, 0}, {3, 0}, {0, 4}}, polygonFrame));
    // The angle at the top corner (0, 4), between the sides 4 and 5: atan(3 / 4) is about 36.87°.
    // The corner at (3, 0) has the remaining 53.13°.
    const double apex = std::atan2(3.0, 4.0) * 180 / std::numbers::pi;
    for (double angle : {apex, 90 - apex, 90.0}) {
        SCOPED_TRACE(angle);
        EXPECT_EQ(classOfText(svg, fl::fmtValUnit(angle, "°")), "mut");
    }
    EXPECT_EQ(classOfText(svg, "Areal = " + fl::fmtNum(6, 5)), "hl");

    struct Case {
        const char* name;
        Values values;
    };
    // Three sides form a triangle only if each is shorter than the other two together. 1 + 2 = 3
    // is the boundary case, where the corners fall on one line, and it is refused like 1 + 1 < 3.
    const Case none[] = {
        {"flat", {{"a", 1}, {"b", 2}, {"c", 3}}},
        {"too short", {{"a", 1}, {"b", 1}, {"c", 3}}},
        {"negative side", {{"a", -3}, {"b", 4}, {"c", 5}}},
        {"missing side", {{"a", 3}, {"b", 4}}},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(geometrySvg(fl::heronFigure, c.values, solvedFor("A", {"a", "b", "c", "A"})), "");
    }
}

TEST(FormulaFigureGeometry, SasTriangleThirdSideAlwaysMuted) {
    const std::string svg =
        geometrySvg(fl::triangleSasFigure, {{"a", 4}, {"b", 3}, {"C", 90}, {"A", 6}},
                    fl::HighlightFn(figtest::allFound));
    EXPECT_EQ(figtest::firstPolygonPoints(svg),
              pixelPoints({{0, 0}, {4, 0}, {0, 3}}, polygonFrame));
    // With 90° between 4 and 3 the third side is √(16 + 9) = 5. It is muted even though everything
    // else is marked as found, because it is not among the formula's variables.
    EXPECT_EQ(classOfText(svg, eq("c", 5)), "mut");
    EXPECT_EQ(classOfText(svg, fl::svgAngleLabel("C", 90)), "hl");
    EXPECT_EQ(classOfText(svg, eq("A", 6)), "hl");
    // At 0° and at 180° both sides lie on one line, so there is no triangle to draw.
    for (double flat : {0.0, 180.0})
        EXPECT_EQ(geometrySvg(fl::triangleSasFigure, {{"a", 4}, {"b", 3}, {"C", flat}},
                              fl::HighlightFn(figtest::allFound)),
                  "");
}

TEST(FormulaFigureGeometry, QuadrilateralsAndHeights) {
    PaletteScope light{fl::Palette{}};
    struct Case {
        const char* name;
        Builder builder;
        Values values;
        std::vector<fl::Pt> vertices;
        std::vector<std::string> vars;
        std::map<std::string, int> drawnOver; // highlight lines when that key is found
    };
    // Some corners follow from drawing conventions and not from the values: the triangle's top and
    // the parallelogram's upper side are shifted by 0.3 of g (0.3 x 6 = 1.8), and the trapezoid's
    // shorter side is centred, (7 - 3) / 2 = 2 in from each end.
    const Case cases[] = {
        {"rect",
         fl::rectangleFigure,
         {{"a", 6}, {"b", 3}, {"A", 18}},
         {{0, 0}, {6, 0}, {6, 3}, {0, 3}},
         {"a", "b", "A"},
         {{"a", 1}, {"b", 1}}},
        {"square",
         fl::squareFigure,
         {{"a", 4}, {"A", 16}},
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}},
         {"a", "A"},
         {{"a", 2}}},
        {"triA",
         fl::triangleAreaFigure,
         {{"g", 6}, {"h", 4}, {"A", 12}},
         {{0, 0}, {6, 0}, {1.8, 4}},
         {"g", "h", "A"},
         {{"g", 1}, {"h", 1}}},
        {"paral",
         fl::parallelogramFigure,
         {{"g", 6}, {"h", 3}, {"A", 18}},
         {{0, 0}, {6, 0}, {7.8, 3}, {1.8, 3}},
         {"g", "h", "A"},
         {{"g", 1}, {"h", 1}}},
        {"trap",
         fl::trapezoidFigure,
         {{"a", 3}, {"b", 7}, {"h", 3}, {"A", 15}},
         {{0, 0}, {7, 0}, {5, 3}, {2, 3}},
         {"a", "b", "h", "A"},
         {{"a", 1}, {"b", 1}, {"h", 1}}},
        // The longer top side overhangs both ends.
        {"trap overhang",
         fl::trapezoidFigure,
         {{"a", 7}, {"b", 3}, {"h", 3}, {"A", 15}},
         {{0, 0}, {3, 0}, {5, 3}, {-2, 3}},
         {"a", "b", "h", "A"},
         {{"a", 1}, {"b", 1}, {"h", 1}}},
        {"rhomb",
         fl::rhombusFigure,
         {{"d1", 8}, {"d2", 6}, {"A", 24}},
         {{-4, 0}, {0, -3}, {4, 0}, {0, 3}},
         {"d1", "d2", "A"},
         {{"d1", 1}, {"d2", 1}}},
    };
    // Each shape is drawn once for every variable it could be solved for. The corners must stay
    // the same each time, and only the highlighting may move.
    for (const Case& c : cases) {
        for (const std::string& found : c.vars) {
            SCOPED_TRACE(std::string(c.name) + " solved for " + found);
            const std::string svg = geometrySvg(c.builder, c.values, solvedFor(found, c.vars));
            EXPECT_EQ(figtest::firstPolygonPoints(svg), pixelPoints(c.vertices, polygonFrame));
            for (const std::string& key : c.vars) {
                const std::string text = eq(key.c_str(), c.values.at(key));
                // A value that is not written in the drawing is passed over here, such as the
                // rhombus area, which stands in the caption. This loop therefore checks the class
                // of the labels that appear, not that they all do.
                if (showsText(svg, text)) {
                    EXPECT_EQ(classOfText(svg, text), key == found ? "hl" : "") << key;
                }
            }
            const auto over = c.drawnOver.find(found);
            // A key missing from drawnOver means that no line is highlighted. This is the case for
            // the area A, which has no line of its own.
            EXPECT_EQ(count(svg, hlLine), over == c.drawnOver.end() ? 0 : over->second);
        }
    }
}

TEST(FormulaFigureGeometry, TrapezoidAreaBesideItsHeight) {
    // The height runs down the middle: the area stands left of it, the height's label right,
    // so neither is written over the line.
    const Values v{{"a", 3}, {"b", 7}, {"h", 3}, {"A", 15}};
    const std::string svg =
        geometrySvg(fl::trapezoidFigure, v, solvedFor("A", {"a", "b", "h", "A"}));
    const fl::Fig fig = fl::Fig::fitPoints({{0, 0}, {7, 0}, {5, 3}, {2, 3}}, polygonFrame);
    // A point on the height line, 28 % of the way up, where both labels are placed. The scale is
    // 280 / 7 = 40 px a unit, so the line is at x = 90 + 3.5 x 40 = 230, with the area ending at
    // 222 and the height's label starting at 238.
    const fl::Pt line = fig.map({3.5, 0.28 * 3});
    const figtest::SvgTextElement area = figtest::textWith(svg, eq("A", 15));
    EXPECT_EQ(area.anchor, "end");
    // Coordinates are written with one decimal, so they can be off by up to 0.05. The tolerance of
    // 0.06 covers just that.
    EXPECT_NEAR(area.x, line.x - 8, 0.06);
    EXPECT_NEAR(area.y, line.y, 0.06);
    const figtest::SvgTextElement height = figtest::textWith(svg, eq("h", 3));
    EXPECT_EQ(height.anchor, "start");
    EXPECT_NEAR(height.x, line.x + 8, 0.06);
    EXPECT_EQ(classOfText(svg, eq("A", 15)), "hl");
}

TEST(FormulaFigureGeometry, RhombusCaptionAndLabels) {
    // Resets and draws by hand, since the caption is in the returned HTML, which the helper does
    // not hand back.
    fl::resetSheetImages();
    const std::string html =
        fl::rhombusFigure({{"d1", 8}, {"d2", 6}, {"A", 24}}, solvedFor("A", {"d1", "d2", "A"}));
    EXPECT_NE(html.find("<p class=\"figcap\">" + fl::scaleCaption + " · " + fl::varSpan("A") +
                        " = 24</p>"),
              std::string::npos)
        << html;
    const std::string svg = figtest::lastFigure();
    EXPECT_EQ(classOfText(svg, eq("d1", 8)), "");
    EXPECT_EQ(classOfText(svg, eq("d2", 6)), "");
    EXPECT_EQ(count(svg, "stroke-dasharray"), 2); // both diagonals dashed
}

TEST(FormulaFigureGeometry, RegularPolygon) {
    const auto hl = solvedFor("A", {"n", "x", "A"});
    fl::resetSheetImages();
    const std::string html = fl::regularPolygonFigure({{"n", 6}, {"x", 2}, {"A", 10.392}}, hl);
    EXPECT_NE(html.find("<p class=\"figcap\">Regulær 6-kant · tegnet i målestok</p>"),
              std::string::npos)
        << html;
    const std::string svg = figtest::lastFigure();
    // Side 2 gives a circumradius of 2; vertices 0 and 1 form the horizontal bottom side.
    std::vector<fl::Pt> hexagon;
    // The corners start at -120° and go round in steps of 60°, so numbers 0 and 1 are at -120° and
    // -60°, level with each other at the bottom.
    for (int i = 0; i < 6; ++i)
        hexagon.push_back(fl::polar(2, 60.0 * i - 120));
    // These two checks concern the expected hexagon itself: its lowest side must be level and 2
    // long before the figure is compared with it.
    EXPECT_NEAR(hexagon[0].y, hexagon[1].y, 1e-12);
    EXPECT_NEAR(hexagon[1].x - hexagon[0].x, 2, 1e-12);
    const std::string points = pixelPoints(hexagon, polygonFrame);
    EXPECT_EQ(figtest::firstPolygonPoints(svg), points);
    EXPECT_EQ(classOfText(svg, fl::svgAngleLabel("V", 120)), "mut"); // V is no variable here
    EXPECT_EQ(classOfText(svg, eq("x", 2)), "");
    EXPECT_EQ(classOfText(svg, eq("A", 10.392)), "hl");

    // Nearly whole counts are whole.
    EXPECT_EQ(figtest::firstPolygonPoints(geometrySvg(
                  fl::regularPolygonFigure, {{"n", 6.0000005}, {"x", 2}, {"A", 10.392}}, hl)),
              points);
    // In turn: clearly not a whole number, too few corners, one above the upper limit, and not a
    // number.
    for (double n : {6.4, 2.0, 61.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(geometrySvg(fl::regularPolygonFigure, {{"n", n}, {"x", 2}}, hl), "");
    }
    // 60 is the largest count accepted, and a polygon is drawn without a side length too.
    EXPECT_NE(geometrySvg(fl::regularPolygonFigure, {{"n", 60}}, hl), "");

    // The each-angle formula solved for n: side 1, no side or centre label, no scale note.
    const auto fromAngle = solvedFor("n", {"n", "V"});
    // An angle of 100° gives n = 360 / (180 - 100) = 4.5, which is a valid solution of the formula
    // but no polygon. 108° gives 360 / 72 = 5.
    EXPECT_EQ(geometrySvg(fl::regularPolygonFigure, {{"n", 4.5}, {"V", 100}}, fromAngle), "");
    fl::resetSheetImages();
    const std::string pentagon = fl::regularPolygonFigure({{"n", 5}, {"V", 108}}, fromAngle);
    EXPECT_NE(pentagon.find("<p class=\"figcap\">Regulær 5-kant</p>"), std::string::npos);
    const std::string pent = figtest::lastFigure();
    EXPECT_EQ(classOfText(pent, fl::svgAngleLabel("V", 108)), "");
    // Each point in the list is written "x,y", so the commas count the corners.
    EXPECT_EQ(count(figtest::firstPolygonPoints(pent), ","), 5);
    // The side length 1 is only assumed in order to draw the shape, so it must not appear as if it
    // were a given value.
    EXPECT_EQ(pent.find(" = 1<"), std::string::npos);
    const auto texts = figtest::shownTexts(pent);
    EXPECT_EQ(texts.size(), 1u); // the angle label only

    // The angle sum is the centre label when no area is given.
    const std::string sum = geometrySvg(fl::regularPolygonFigure, {{"n", 5}, {"Vs", 540}},
                                        solvedFor("Vs", {"n", "Vs"}));
    EXPECT_EQ(classOfText(sum, fl::svgEqLabel("Vs", 540, "°")), "hl");
}

TEST(FormulaFigureGeometry, MissingValues) {
    const auto hl = solvedFor("c", {"a", "b", "c"});
    // A missing label value shows the symbol alone.
    std::string svg = geometrySvg(fl::rightTriangleFigure, {{"a", 3}, {"b", 4}}, hl);
    // The sides 3 and 4 are enough to draw the triangle, but the missing c is not filled in as 5:
    // its label stays a bare symbol, still marked as the one to find.
    EXPECT_EQ(classOfText(svg, fl::svgSymbol("c")), "hl");
    svg = geometrySvg(fl::rectangleFigure, {{"a", 6}, {"b", 3}}, solvedFor("A", {"a", "b", "A"}));
    EXPECT_EQ(classOfText(svg, fl::svgSymbol("A")), "hl");
    svg = geometrySvg(fl::heronFigure, {{"a", 3}, {"b", 4}, {"c", 5}},
                      solvedFor("A", {"a", "b", "A"}));
    EXPECT_TRUE(showsText(svg, "Areal = ?"));

    // A length the shape needs that is missing, zero or negative gives no figure at all.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Builder builder;
        Values values;
    };
    const Case none[] = {
        {"rt without a", fl::rightTriangleFigure, {{"b", 4}, {"c", 5}}},
        {"rt with a = 0", fl::rightTriangleFigure, {{"a", 0}, {"b", 4}}},
        {"t45 empty", fl::triangle45Figure, {}},
        {"t30 empty", fl::triangle30Figure, {}},
        {"triA without h", fl::triangleAreaFigure, {{"g", 6}, {"A", 12}}},
        {"triS without C", fl::triangleSasFigure, {{"a", 4}, {"b", 3}}},
        {"rect with NaN", fl::rectangleFigure, {{"a", nan}, {"b", 3}}},
        {"square negative", fl::squareFigure, {{"a", -2}}},
        {"paral infinite",
         fl::parallelogramFigure,
         {{"g", std::numeric_limits<double>::infinity()}, {"h", 3}}},
        {"trap without a", fl::trapezoidFigure, {{"b", 7}, {"h", 3}}},
        {"rhomb without d2", fl::rhombusFigure, {{"d1", 8}}},
        {"poly with x = 0", fl::regularPolygonFigure, {{"n", 5}, {"x", 0}}},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.name);
        // The highlight function is the same for all these shapes, whatever their variables,
        // because no figure is drawn and only the empty result counts.
        EXPECT_EQ(geometrySvg(c.builder, c.values, hl), "");
    }
}

} // namespace
