/*
 * Draws the right-angled triangle figures (plain, keyed, current, compensation and three-phase
 * power) and checks the SVG, labels and captions they produce. A drawing call returns HTML that
 * refers by number to an image in a shared sheet store, and the tests then fetch the SVG from that
 * store, usually through figtest::lastFigure(). The store outlives a single call, so it is reset
 * wherever an image number or an empty store is expected. Corners are read in the order O, A, B,
 * with O at the bottom, the right angle A straight above it and B to one side. Input that gives no
 * triangle must give an empty string.
 */
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "core/number_format.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "figures/fig.h"
#include "figures/svg_style.h"
#include "figures/triangles.h"
#include "non_finite.h"
#include "svg_check.h"
#include "svg_query.h"

namespace {

using figtest::count;
using figtest::PaletteScope;
using figtest::polygonCorners;

using testutil::kInf;
using testutil::kNaN;
// Radians in one degree: divide an atan2 result by it to get degrees, multiply degrees by it
// before std::tan.
constexpr double degree = std::numbers::pi / 180;

// The ending in brackets matters: when the triangle cannot be drawn to scale, DrawnAngleAndCaption
// expects it to give way to "ikke i målestok".
const std::string modstand = "Modstandstrekant (i målestok)";

// The filled triangle's corners in pixels: O, A (right angle) and B.
// The drawn angle at O between the vertical side and the hypotenuse, in degrees, whichever
// way the opposite side points.
double drawnAngle(const std::string& doc) {
    // For the corners 264.3,244 264.3,46 115.8,46 the sideways run is 148.5 and the height 198, so
    // the angle is atan2(148.5, 198) = 36.87°.
    const auto c = polygonCorners(doc);
    // NaN makes a later EXPECT_NEAR fail, since no comparison with NaN holds, so a missing polygon
    // cannot pass as an angle.
    if (c.size() != 3)
        return kNaN;
    // SVG y grows downwards, so O has the larger y and c[0].y - c[1].y is positive. The absolute
    // value on x gives a left and a right triangle the same angle.
    return std::atan2(std::abs(c[1].x - c[2].x), c[0].y - c[1].y) / degree;
}

// A 4-3-5 triangle whose pixels can be worked out by hand, checked from the HTML wrapper down to
// single coordinates.
TEST(TriangleFigure, ImpedanceTriangleToScale) {
    PaletteScope light{fl::Palette{}};
    // The HTML below names image "f:0", which holds only when the store is empty before the
    // drawing.
    fl::resetSheetImages();
    const std::string html = fl::triangleFigure({"R = 4 Ω", 4, ""}, {"X = 3 Ω", 3, ""},
                                                {"Z = 5 Ω", 5, "hl"}, modstand, "mut");
    EXPECT_EQ(html, "<p class=\"fig\"><img src=\"f:0\" width=\"380\" height=\"290\"></p>"
                    "<p class=\"figcap\">" +
                        modstand + "</p>");
    // The width would allow 160 / 3 = 53.3 px per unit, so the height's 198 / 4 = 49.5 decides.
    // The side of 3 is then 148.5 px wide and centred in 380, from 115.75 to 264.25. The polygon
    // is written with one decimal, hence 115.8 and 264.3 there.
    const std::string doc = figtest::lastFigure();
    // 380 x 290 with margins 110 and 46: 49.5 px per unit, limited by the height of 4.
    EXPECT_NE(doc.find("points=\"264.3,244 264.3,46 115.8,46\""), std::string::npos) << doc;
    // Highlighted hypotenuse from O to B, the right-angle mark and the angle mark.
    EXPECT_NE(doc.find(fl::svgLine("hlL", 264.25, 244, 115.75, 46)), std::string::npos);
    EXPECT_EQ(count(doc, "<path"), 2);
    for (const char* label : {"R = 4 Ω", "X = 3 Ω", "Z = 5 Ω"})
        EXPECT_TRUE(figtest::hasText(doc, label)) << label;
    // The true angle 26 px below O.
    const auto phi =
        figtest::textWith(doc, "φ = " + fl::fmtValUnit(std::atan2(3, 4) / degree, "°"));
    // O lies at 264.25 and is written 264.3 in the polygon; the tolerance of 0.06 accepts either.
    EXPECT_NEAR(phi.x, 264.3, 0.06);
    EXPECT_NEAR(phi.y, 270, 0.1);
    EXPECT_EQ(phi.anchor, "middle");
    EXPECT_EQ(phi.fill, fl::palette().muted);
}

TEST(TriangleFigure, DrawnAngleAndCaption) {
    struct Case {
        double adjacent, opposite;
        double drawn; // NaN: to scale
    };
    // The last four cases close in on the limits: 29.6° and 60.4° are still drawn true, while
    // 29.4° becomes 30° and 60.7° becomes 60°. The sides 10 and 1 give 5.7°, far below the lower
    // limit, and 1 and 10 give 84.3°, far above the upper.
    const Case cases[] = {
        {4, 3, kNaN},
        {4, -3, kNaN},
        {10, 1, 30},
        {1, 10, 60},
        {1, std::tan(29.6 * degree), kNaN},
        {1, std::tan(60.4 * degree), kNaN},
        {1, std::tan(29.4 * degree), 30},
        {1, std::tan(60.7 * degree), 60},
    };
    for (const Case& c : cases) {
        // The sign of the opposite side only chooses a direction, so 4 and -3 must be labelled
        // 36.87°, not -36.87°.
        const double phi = std::atan2(std::abs(c.opposite), c.adjacent) / degree;
        SCOPED_TRACE(phi);
        fl::resetSheetImages();
        // The hypotenuse has the value 0 in each case and a figure is still expected: the two
        // other sides alone settle the shape.
        const std::string html = fl::triangleFigure({"a", c.adjacent, ""}, {"b", c.opposite, ""},
                                                    {"c", 0, ""}, modstand, "");
        const std::string doc = figtest::lastFigure();
        EXPECT_TRUE(figtest::hasText(doc, "φ = " + fl::fmtValUnit(phi, "°")));
        if (std::isnan(c.drawn)) {
            EXPECT_NE(html.find("<p class=\"figcap\">" + modstand + "</p>"), std::string::npos);
            EXPECT_NEAR(drawnAngle(doc), phi, 0.3);
        } else {
            // The cast to int keeps std::to_string from writing "30.000000".
            EXPECT_NE(html.find("<p class=\"figcap\">Modstandstrekant · <b>ikke i målestok</b>: "
                                "tegnet med " +
                                std::to_string(int(c.drawn)) +
                                "° så den er til at læse – den rigtige vinkel er φ = " +
                                fl::fmtValUnit(phi, "°") + "</p>"),
                      std::string::npos)
                << html;
            EXPECT_NEAR(drawnAngle(doc), c.drawn, 0.3);
        }
    }
}

// A capacitive triangle (negative opposite side) is the inductive one mirrored: the opposite
// side points right instead of left, every mark and label with it, so the two kinds tell
// apart at a glance. Checked to scale and as a stand-in.
TEST(TriangleFigure, NegativeOppositeSidePointsTheOtherWay) {
    struct Case {
        double adjacent, opposite;
    };
    const Case cases[] = {{4, 3}, {10, 1}, {1, 10}, {230, 140}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opposite);
        fl::resetSheetImages();
        fl::triangleFigure({"P", c.adjacent, ""}, {"Q", c.opposite, ""}, {"S", 5, "hl"}, "", "");
        // Fetched before the mirrored figure is drawn, since lastFigure() is about the latest one.
        const std::string inductive = figtest::lastFigure();
        fl::triangleFigure({"P", c.adjacent, ""}, {"Q", -c.opposite, ""}, {"S", 5, "hl"}, "", "");
        const std::string capacitive = figtest::lastFigure();
        const auto l = polygonCorners(inductive), r = polygonCorners(capacitive);
        ASSERT_EQ(l.size(), 3u);
        ASSERT_EQ(r.size(), 3u);
        // O and A on one vertical, B left of it for a positive side and right for a negative.
        EXPECT_LT(l[2].x, l[1].x);
        EXPECT_GT(r[2].x, r[1].x);
        for (int k = 0; k < 3; ++k) {
            // Mirroring about the middle, x 190, turns x into 380 - x. Rounding to one decimal can
            // cost 0.1: 264.3 mirrors to 115.7 while the drawing has 115.8. The heights are not
            // mirrored and must agree.
            EXPECT_NEAR(r[k].x, 380 - l[k].x, 0.11);
            EXPECT_NEAR(r[k].y, l[k].y, 0.01);
        }
        // The labels go to the mirrored places; anchors turn with them.
        for (const char* label : {"P", "Q", "S"}) {
            const auto a = figtest::textWith(inductive, label),
                       b = figtest::textWith(capacitive, label);
            EXPECT_NEAR(b.x, 380 - a.x, 0.11) << label;
            EXPECT_NEAR(b.y, a.y, 0.01) << label;
        }
        // The label of the vertical side stands on the side away from B, and its anchor makes the
        // text run outwards, clear of the triangle.
        EXPECT_EQ(figtest::textWith(inductive, "P").anchor, "start");
        EXPECT_EQ(figtest::textWith(capacitive, "P").anchor, "end");
    }
}

TEST(TriangleFigure, UnusableSidesDrawNothing) {
    struct Case {
        double adjacent, opposite;
    };
    const Case cases[] = {{0, 3},    {-4, 3},    {kNaN, 3}, {kInf, 3},
                          {4, kNaN}, {4, -kInf}, {4, 0},    {1, 1e-10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.adjacent << " " << c.opposite);
        fl::resetSheetImages();
        EXPECT_EQ(
            fl::triangleFigure({"a", c.adjacent, ""}, {"b", c.opposite, ""}, {"c", 5, ""}, "x", ""),
            "");
        // An empty result must not leave an image behind that no HTML refers to.
        EXPECT_TRUE(fl::sheetImages().figures.empty());
    }
}

TEST(TriangleFigure, KeyedTriangle) {
    const fl::HighlightFn hl = [](const std::string& k) {
        return k == "Z" ? std::string("hl") : std::string();
    };
    fl::resetSheetImages();
    const std::map<std::string, double> values{{"R", 4}, {"X_C", 3}};
    // The final true makes the opposite side capacitive: X_C is read as 3 and labelled 3, but
    // drawn as -3 would be.
    const std::string html = fl::keyedTriangleFigure(values, hl, "R", "X_C", "Z", "Ω", "Ω", "Ω",
                                                     "Modstandstrekant", true);
    const std::string doc = figtest::lastFigure();
    // The capacitive side points to the right, labelled with the value as read.
    EXPECT_NE(doc.find("points=\"115.8,244 115.8,46 264.3,46\""), std::string::npos);
    EXPECT_TRUE(figtest::hasText(doc, fl::svgEqLabel("X_C", 3, "Ω")));
    EXPECT_TRUE(figtest::hasText(doc, fl::svgEqLabel("R", 4, "Ω")));
    // Z is missing: its symbol alone, highlighted.
    EXPECT_TRUE(figtest::hasText(doc, fl::svgSymbol("Z")));
    EXPECT_NE(doc.find(fl::svgLine("hlL", 115.75, 244, 264.25, 46)), std::string::npos);
    // A missing hypotenuse only loses its value in the label, but without X_C there is no shape to
    // draw.
    EXPECT_EQ(fl::keyedTriangleFigure({{"R", 4}}, hl, "R", "X_C", "Z", "Ω", "Ω", "Ω", "", false),
              "");
}

TEST(TriangleFigure, CurrentTriangle) {
    const fl::HighlightFn none = [](const std::string&) { return std::string(); };
    const std::string caption =
        "<p class=\"figcap\">Strømtrekant som i formelsamlingen: U lodret, I<sub>R</sub> i fase "
        "med U, I<sub>L</sub> 90° efter (højre), I<sub>C</sub> 90° før (venstre)</p>";
    {
        PaletteScope light{fl::Palette{}};
        fl::resetSheetImages();
        const std::string html = fl::currentTriangleFigure({{"I_R", 3}, {"I_C", 4}}, none);
        EXPECT_NE(html.find(caption), std::string::npos);
        const std::string doc = figtest::lastFigure();
        // Up, then left, then the resultant: three heads and the reference arrow's.
        EXPECT_EQ(count(doc, "<polygon"), 4);
        EXPECT_TRUE(figtest::hasText(doc, fl::svgEqLabel("I_R", 3, "A")));
        EXPECT_TRUE(figtest::hasText(doc, fl::svgEqLabel("I_C", 4, "A")));
        const auto i = figtest::textWith(doc, fl::svgEqLabel("I", 5, "A"));
        EXPECT_EQ(i.fill, fl::palette().accent); // "hl" when I is not the one found
        EXPECT_TRUE(figtest::hasText(doc, "φ = " + fl::fmtValUnit(std::atan2(4, 3) / degree, "°")));
        EXPECT_TRUE(figtest::hasText(doc, "U"));
        // Grid with the unit at the largest tick of each axis.
        EXPECT_NE(doc.find(" A</text>"), std::string::npos);
    }
    {
        // From the total: the reactive current I_X = √(I² − I_R²).
        fl::resetSheetImages();
        fl::currentTriangleFigure({{"I", 5}, {"I_R", 3}}, none);
        EXPECT_TRUE(figtest::hasText(figtest::lastFigure(), fl::svgSubSup("I<sub>X</sub>") + " = " +
                                                                fl::fmtValUnit(4, "A")));
    }
    // None of these leaves a reactive current to draw: it is absent, NaN, or √(3² − 3²) = 0.
    for (const auto& values :
         {std::map<std::string, double>{{"I_R", 3}},
          std::map<std::string, double>{{"I_R", 3}, {"I_L", kNaN}},
          std::map<std::string, double>{{"I", 3}, {"I_R", 3}}, std::map<std::string, double>{}}) {
        EXPECT_EQ(fl::currentTriangleFigure(values, none), "");
    }
}

TEST(TriangleFigure, CompensationBuildsThePowerTriangleInput) {
    // By hand: S1 = 1000 / 0.8 = 1250 VA with a reactive part of 750 VAr, and S2 = 1000 / 0.95 =
    // 1052.6 VA. Removing 421.32 VAr leaves 750 − 421.32 = 328.68 VAr for Q2.
    const std::map<std::string, double> in{
        {"P", 1000}, {"cosphi1", 0.8}, {"cosphi2", 0.95}, {"QC", 421.32}};
    fl::resetSheetImages();
    // A null callback must be accepted and simply highlight nothing.
    const std::string html = fl::kompFigure(in, nullptr);
    const std::string doc = figtest::lastFigure();
    // The worked example of the compensation calculator: 1000 W from cos φ 0,8 to 0,95.
    EXPECT_NE(html.find("<p class=\"figcap\">Effekttrekanten før (grå) og efter kompensering "
                        "(blå): kondensatorerne fjerner " +
                        fl::varSpan("QC") +
                        " af den reaktive effekt, så S og strømmen bliver mindre</p>"),
              std::string::npos);
    for (const std::string& label :
         {"φ₁ = " + fl::fmtValUnit(36.87, "°"), "φ₂ = " + fl::fmtValUnit(18.195, "°"),
          fl::svgEqLabel("P", 1000, "W"), fl::svgEqLabel("S1", 1250, "VA"),
          fl::svgEqLabel("S2", 1052.6, "VA"), fl::svgEqLabel("QC", 421.32, "VAr"),
          fl::svgEqLabel("Q2", 328.68, "VAr")})
        EXPECT_TRUE(figtest::hasText(doc, label)) << label;
    EXPECT_EQ(fl::kompFigure({{"cosphi1", 0.8}, {"cosphi2", 0.95}}, nullptr), "");
    EXPECT_EQ(fl::kompFigure({{"P", -5}, {"cosphi1", 0.8}}, nullptr), "");
    // Without cos φ₁ the triangle before has no reactive side: nothing to draw.
    EXPECT_EQ(fl::kompFigure({{"P", 1000}, {"cosphi2", 0.95}}, nullptr), "");
}

TEST(TriangleFigure, ThreePhasePowerTriangle) {
    const fl::HighlightFn hl = [](const std::string& k) {
        return k == "S" ? std::string("hl") : std::string();
    };
    const double s3 = std::sqrt(3.0) * 400 * 10;
    struct Case {
        const char* name;
        std::map<std::string, double> values;
        double s, p;
    };
    // Line values give S = √3 · 400 · 10 = 6928 VA, and phase values S = 3 · 230 · 10 = 6900 VA,
    // halved to P = 3450 W by cos 60°. In the last case the phase values would give S = 3 VA,
    // below P = 10 W, so the expected labels show that the line values win.
    const Case cases[] = {
        {"S and P", {{"S", 5000}, {"P", 4000}}, 5000, 4000},
        {"line values", {{"U_N", 400}, {"I_N", 10}, {"cosphi", 0.8}}, s3, 0.8 * s3},
        {"phase values", {{"U_F", 230}, {"I_F", 10}, {"phi", 60}}, 6900, 3450},
        {"line before phase",
         {{"U_N", 400}, {"I_N", 10}, {"U_F", 1}, {"I_F", 1}, {"P", 10}},
         s3,
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fl::resetSheetImages();
        const std::string html = fl::trefasePowerFigure("tfPow", c.values, hl);
        EXPECT_NE(html.find("<p class=\"figcap\">Effekttrekant for hele den trefasede "
                            "belastning"),
                  std::string::npos);
        const std::string doc = figtest::lastFigure();
        // The reactive power is never given; S = 5000 and P = 4000 must yield 3000 VAr.
        const double q = std::sqrt(c.s * c.s - c.p * c.p);
        EXPECT_TRUE(figtest::hasText(doc, fl::svgEqLabel("P", c.p, "W")));
        EXPECT_TRUE(figtest::hasText(doc, fl::svgEqLabel("Q", q, "VAr")));
        EXPECT_TRUE(figtest::hasText(doc, fl::svgEqLabel("S", c.s, "VA")));
    }
    // Without I_N there is no S, and below, S alone gives no P.
    EXPECT_EQ(fl::trefasePowerFigure("tfPow", {{"U_N", 400}, {"cosphi", 0.8}}, hl), "");
    EXPECT_EQ(fl::trefasePowerFigure("tfPow", {{"S", 5000}}, hl), "");
    // The star and delta keys route to the connection pictures.
    EXPECT_NE(fl::trefasePowerFigure("tfY", {}, hl).find("Stjerne (Y): "), std::string::npos);
    figtest::lastFigure();
    EXPECT_NE(fl::trefasePowerFigure("tfD", {}, hl).find("Trekant (Δ): "), std::string::npos);
    figtest::lastFigure();
}

TEST(TriangleFigure, ExtremeValuesNeverReachTheDocument) {
    // Squaring 1e308 overflows to infinity and squaring 1e-308 underflows to zero, so finite input
    // can still turn bad midway. The plain 3 pairs each extreme with an ordinary value, and as a
    // cosine it is out of range.
    const double extremes[] = {kNaN, kInf, -kInf, 1e308, -1e308, 1e-308, 0, 3};
    const fl::HighlightFn hl = [](const std::string& k) {
        return k == "I" ? std::string("hl") : std::string();
    };
    for (double x : extremes)
        for (double y : extremes) {
            SCOPED_TRACE(testing::Message() << x << " " << y);
            const std::map<std::string, double> currents{{"I_R", x}, {"I_L", y}, {"I_C", 1}};
            const std::map<std::string, double> total{{"I", x}, {"I_R", y}};
            const std::map<std::string, double> komp{
                {"P", x}, {"cosphi1", 0.5}, {"cosphi2", y}, {"QC", y}};
            const std::map<std::string, double> power{{"S", x}, {"P", y}};
            const std::map<std::string, double> line{{"U_N", x}, {"I_N", y}, {"phi", 30}};
            const std::string figures[] = {
                fl::currentTriangleFigure(currents, hl),
                fl::currentTriangleFigure(total, hl),
                fl::kompFigure(komp, hl),
                fl::trefasePowerFigure("tfPow", power, hl),
                fl::trefasePowerFigure("tfPow", line, hl),
                fl::keyedTriangleFigure(power, hl, "S", "P", "Q", "VA", "W", "VAr", "", false),
            };
            for (const std::string& html : figures) {
                // Drawing nothing is an accepted answer here; only a figure that is drawn has to
                // be good SVG.
                if (html.empty())
                    continue;
                // The 7 skips src="f: itself. std::stoul then stops at the closing quote, and at()
                // throws if the number has no image.
                const auto at = html.find("src=\"f:") + 7;
                figtest::expectGoodSvg(fl::sheetImages().figures.at(std::stoul(html.substr(at))));
            }
            // Reset only after all six figures are checked, since their HTML refers to the store
            // by number.
            fl::resetSheetImages();
        }
}

} // namespace
