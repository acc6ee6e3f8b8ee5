/*
 * Checks polygonFigure by drawing one small triangle with varying options and comparing the
 * returned HTML and the stored SVG text. The HTML refers to the drawing only by an id such as f:0,
 * so a test reads the SVG itself through figtest::lastFigure after the call. The before and after
 * callbacks give access to the Fig while it is being built, which yields the scale, the centroid
 * and the number of parts. Image ids come from shared state, so tests that name an id or expect an
 * empty store reset it first.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/palette.h"
#include "core/sheet_images.h"
#include "figures/polygon_figure.h"
#include "svg_check.h"

namespace {

using figtest::count;
using figtest::PaletteScope;

// Sides 4, 3 and 5 with the right angle at the origin, so the area is 6 and the centroid (4/3, 1),
// which the expected labels and positions below rely on.
const std::vector<fl::Pt> triangle{{0, 0}, {4, 0}, {0, 3}};

TEST(FiguresPolygon, DefaultFrameAndCaption) {
    // The hex colours expected below belong to a default-constructed Palette, so it has to be in
    // force before the figure is drawn.
    PaletteScope light{fl::Palette{}};
    fl::resetSheetImages();
    fl::PolygonOpts opts;
    opts.width = 380; // ignored without useSize
    double scale = 0;
    // The scale is not part of the returned HTML. The callback runs inside polygonFigure, so the
    // captured variable is set once the call returns.
    opts.after = [&](fl::Fig& fig, fl::Pt) { scale = fig.scale; };
    EXPECT_EQ(fl::polygonFigure(triangle, opts),
              "<p class=\"fig\"><img src=\"f:0\" width=\"460\" height=\"280\"></p>"
              "<p class=\"figcap\">" +
                  fl::scaleCaption + "</p>");
    // A margin of 36 px above and below leaves 280 - 72 = 208 px for 3 units. At that scale the
    // base takes 277.3 px, and half of the remaining 182.7 px gives the left edge 91.3.
    EXPECT_DOUBLE_EQ(scale, 208.0 / 3);
    const std::string doc = figtest::lastFigure();
    EXPECT_NE(doc.find("viewBox=\"0 0 460 280\""), std::string::npos);
    // Limited by the height (208 px for 3 units) and centred across: x from 91.3 to 368.7.
    EXPECT_NE(doc.find(R"(<polygon fill="#e7edfc" stroke="#1b1f24" stroke-width="2" )"
                       R"(stroke-linejoin="round" points="91.3,244 368.7,244 91.3,36"/>)"),
              std::string::npos)
        << doc;
}

TEST(FiguresPolygon, OwnSizeAndCaption) {
    fl::resetSheetImages();
    fl::PolygonOpts opts;
    opts.useSize = true;
    opts.width = 380;
    opts.height = 290;
    opts.marginX = 110;
    opts.marginY = 46;
    // With hasCaption set the default scale caption is no longer added, and as no caption text has
    // been given the whole figcap paragraph disappears.
    opts.hasCaption = true;
    EXPECT_EQ(fl::polygonFigure(triangle, opts),
              "<p class=\"fig\"><img src=\"f:0\" width=\"380\" height=\"290\"></p>");
    EXPECT_NE(figtest::lastFigure().find("viewBox=\"0 0 380 290\""), std::string::npos);
    // The caption is inserted as markup: its b tags must come out unescaped.
    opts.caption = "Trekant <b>ABC</b>";
    EXPECT_NE(fl::polygonFigure(triangle, opts).find("<p class=\"figcap\">Trekant <b>ABC</b></p>"),
              std::string::npos);
    figtest::lastFigure();
}

TEST(FiguresPolygon, DrawingOrderAndDecorations) {
    PaletteScope light{fl::Palette{}};
    fl::resetSheetImages();
    fl::PolygonOpts opts;
    std::size_t partsBefore = 0;
    fl::Pt centroid;
    opts.before = [&](fl::Fig& fig, fl::Pt c) {
        partsBefore = fig.parts.size();
        centroid = c;
        fig.add("<g id=\"before\"/>");
    };
    opts.after = [&](fl::Fig& fig, fl::Pt) { fig.add("<g id=\"after\"/>"); };
    // Each side is start, end, label and class. Only the "hl" side also gets a thick line of its
    // own, the other two add nothing but their labels.
    opts.sides = {{{0, 0}, {4, 0}, "a = 4", "hl"},
                  {{4, 0}, {0, 3}, "c = 5", "mut"},
                  {{0, 3}, {0, 0}, "b = 3", ""}};
    opts.rightAngle = true;
    opts.rightVertex = {0, 0};
    opts.rightFrom = {4, 0};
    opts.rightTo = {0, 3};
    opts.angles = {{{4, 0}, {0, 0}, {0, 3}, "β", "hl"}};
    opts.names = {{"A", {0, 0}}, {"B", {4, 0}}, {"C", {0, 3}}};
    opts.centreLabel = true;
    opts.centreText = "A = 6";
    opts.centreCls = "mut";
    fl::polygonFigure(triangle, opts);
    const std::string doc = figtest::lastFigure();

    EXPECT_EQ(partsBefore, 1u); // only the polygon is below the caller's elements
    EXPECT_DOUBLE_EQ(centroid.x, 4.0 / 3);
    EXPECT_DOUBLE_EQ(centroid.y, 1);
    // Exactly one highlighted side line, drawn after "before" and before the labels.
    EXPECT_EQ(count(doc, R"(stroke-width="4.5")"), 1);
    // Compares first occurrences, so each pattern must be specific to its element. A failed ASSERT
    // leaves only this lambda, and the remaining order checks still run.
    const auto order = [&](const std::string& a, const std::string& b) {
        const auto pa = doc.find(a), pb = doc.find(b);
        ASSERT_NE(pa, std::string::npos) << a;
        ASSERT_NE(pb, std::string::npos) << b;
        EXPECT_LT(pa, pb) << a << " before " << b;
    };
    order("<polygon", "id=\"before\"");
    order("id=\"before\"", R"(stroke-width="4.5")");
    order(R"(stroke-width="4.5")", R"(stroke-width="1.3")"); // right-angle mark
    order(R"(stroke-width="1.3")", R"(stroke-width="1.6")"); // angle mark
    order(R"(stroke-width="1.6")", ">a = 4<");
    order(">b = 3<", ">A<");
    order(">C<", ">A = 6<");
    order(">A = 6<", "id=\"after\"");
    // The angle label carries "angt hl" (14 px, bold accent), names are "vname".
    EXPECT_NE(doc.find(R"(font-size="14" font-weight="bold" fill="#2457d6">β</text>)"),
              std::string::npos);
    EXPECT_NE(doc.find(R"(font-style="italic" fill="#1b1f24">A</text>)"), std::string::npos);
    // A: 16 px beyond (91.3, 244) away from the centroid (183.8, 174.7).
    EXPECT_NE(doc.find(R"(x="78.5" y="259.2" text-anchor="middle" font-family)"),
              std::string::npos);
    // The centre text at the centroid.
    EXPECT_NE(doc.find(R"(x="183.8" y="179.4" text-anchor="middle")"), std::string::npos);
    // Eight labels: three sides, one angle, three names and the centre text. Each one gives two
    // "<text" matches, hence the factor 2.
    EXPECT_EQ(count(doc, "<text"), 2 * (3 + 1 + 3 + 1));
}

TEST(FiguresPolygon, ExtraPointsAndCentrePosition) {
    fl::PolygonOpts opts;
    double plain = 0, extra = 0;
    opts.after = [&](fl::Fig& fig, fl::Pt) { plain = fig.scale; };
    fl::polygonFigure(triangle, opts);
    figtest::lastFigure();
    // The extra points widen the bounds to x -4..4 and y 0..6. Six units now share the 208 px of
    // height, which halves the scale from 69.3 to 34.7.
    opts.extraPoints = {{-4, 0}, {4, 6}};
    opts.after = [&](fl::Fig& fig, fl::Pt) { extra = fig.scale; };
    opts.centreLabel = true;
    opts.centreAtCentroid = false;
    opts.centrePos = {-4, 6}; // outside the polygon
    opts.centreText = "Z";
    fl::polygonFigure(triangle, opts);
    EXPECT_LT(extra, plain);
    EXPECT_DOUBLE_EQ(extra, 208.0 / 6);
    const std::string doc = figtest::lastFigure();
    EXPECT_EQ(count(doc, "<polygon"), 1); // extra points are not drawn
    // (-4, 6) is the top left corner of the fitted box: (91.3, 36).
    EXPECT_NE(doc.find(R"(x="91.3" y="41.3" text-anchor="middle")"), std::string::npos) << doc;
}

TEST(FiguresPolygon, NoUsableVerticesDrawsNothing) {
    fl::resetSheetImages();
    fl::PolygonOpts opts;
    bool called = false;
    opts.before = [&](fl::Fig&, fl::Pt) { called = true; };
    EXPECT_EQ(fl::polygonFigure({}, opts), "");
    // One vertex that is not finite rejects the whole polygon, although the other two could still
    // be drawn as a line.
    EXPECT_EQ(
        fl::polygonFigure({{0, 0}, {std::numeric_limits<double>::quiet_NaN(), 1}, {2, 0}}, opts),
        "");
    EXPECT_EQ(fl::polygonFigure({{0, 0}, {1, std::numeric_limits<double>::infinity()}}, opts), "");
    EXPECT_FALSE(called);
    EXPECT_TRUE(fl::sheetImages().figures.empty());
}

TEST(FiguresPolygon, DegeneratePolygonsStayWellFormed) {
    fl::resetSheetImages();
    fl::PolygonOpts opts;
    opts.sides = {{{1, 1}, {1, 1}, "a", "hl"}};
    opts.angles = {{{1, 1}, {1, 1}, {1, 1}, "α", ""}};
    opts.names = {{"A", {1, 1}}};
    opts.rightAngle = true;
    opts.rightVertex = opts.rightFrom = opts.rightTo = {1, 1};
    // Unlike a vertex, an extra point that is not finite must not suppress the figure.
    opts.extraPoints = {{std::numeric_limits<double>::quiet_NaN(), 0}};
    EXPECT_NE(fl::polygonFigure({{1, 1}}, opts), "");
    figtest::lastFigure();
    // The decorations at (1, 1) are still set in opts, so they are drawn here off the flat
    // polygon, whose height is zero.
    fl::polygonFigure({{0, 0}, {5, 0}}, opts); // a flat "polygon"
    figtest::lastFigure();
}

} // namespace
