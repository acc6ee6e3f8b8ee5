/*
 * Checks the triangles and curves drawn for an AC circuit, both the returned HTML with its
 * captions and the SVG drawings. The drawings are gathered in the shared list behind
 * sheetImages(), so a test that counts or indexes them calls resetSheetImages() first. With all
 * four present the order is voltage triangle, resistance triangle, power triangle, curves. The
 * cases vary the sign of the reactance, the options and the values that make a figure drop out.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "explain/ac_figures.h"
#include "explain_fixture.h"
#include "figures/svg_check.h"

namespace {

// R 30 Ω, X ±40 Ω at 100 V: Z 50 Ω, I 2 A, P 120 W, Q 160 VAr, S 200 VA, φ 53,13°.
fl::AcFigureValues circuit(double sign) {
    // Filled by position, so the order must follow the struct's fields. The sign goes into the
    // reactance alone; Q and the angle stay positive in the capacitive case as well.
    return {30, sign * 40, 50, 2, 100, 120, 160, 200, 53.130102354155987};
}

TEST(AcFigures, InductiveRowOfThreeTrianglesThenTheCurves) {
    fl::resetSheetImages();
    const std::string html = fl::acFigures(circuit(1));
    ASSERT_EQ(html.rfind("<div class=\"figs\">", 0), 0u) << html;
    EXPECT_TRUE(has(html, "Spændingstrekant (U<sub>R</sub> = I · R, U<sub>X</sub> = I · X)"));
    EXPECT_TRUE(has(html, "Modstandstrekant"));
    EXPECT_TRUE(has(html, "Effekttrekant"));
    EXPECT_TRUE(
        has(html, "strømmen kommer efter spændingen (induktiv). Højderne er ikke i målestok."));
    // The curves follow the closed row.
    EXPECT_LT(html.find("Effekttrekant"), html.find("</div><p"));
    const auto& figures = fl::sheetImages().figures;
    ASSERT_EQ(figures.size(), 4u);
    // Looks at the collected drawings themselves, as the HTML checks above cover only captions and
    // order.
    for (const auto& svg : figures)
        figtest::expectGoodSvg(svg);
    EXPECT_TRUE(has(figures[1], fl::svgSubSup("X<sub>L</sub> − X<sub>C</sub>")));
}

// At 0 V nothing flows: the impedance stands, but no wave, no voltage and no power triangle.
TEST(AcFigures, NoVoltageLeavesOnlyTheImpedance) {
    fl::resetSheetImages();
    // Current, voltage and the three powers are 0, while R, X, Z and the angle keep their values.
    // A power of 0 still allows the resistance triangle, unlike the NAN power tested further down,
    // which gives no output.
    const std::string html = fl::acFigures({30, 40, 50, 0, 0, 0, 0, 0, 53.130102354155987});
    EXPECT_TRUE(has(html, "Modstandstrekant"));
    for (const char* gone : {"Spændingstrekant", "Effekttrekant", "over én periode"})
        EXPECT_FALSE(has(html, gone)) << gone;
    EXPECT_EQ(fl::sheetImages().figures.size(), 1u);
}

TEST(AcFigures, CapacitiveTurnsTheTrianglesAndLeadsTheCurrent) {
    fl::resetSheetImages();
    const std::string html = fl::acFigures(circuit(-1));
    EXPECT_TRUE(has(html, "strømmen kommer før spændingen (kapacitiv)"));
    // Copied, not bound by reference: the reset below starts the shared list afresh, and the two
    // sets of drawings are compared afterwards.
    const auto capacitive = fl::sheetImages().figures;
    ASSERT_EQ(capacitive.size(), 4u);
    EXPECT_TRUE(has(capacitive[1], fl::svgSubSup("X<sub>C</sub> − X<sub>L</sub>")));
    fl::resetSheetImages();
    fl::acFigures(circuit(1));
    const auto inductive = fl::sheetImages().figures;
    // The triangle drawing keeps one orientation; the resistance triangle's label and the
    // current curve show the other sign.
    EXPECT_NE(capacitive[1], inductive[1]);
    EXPECT_NE(capacitive[3], inductive[3]);
}

TEST(AcFigures, EquivalentValuesNameTheReactanceXAndItsDirection) {
    struct Case {
        double sign;
        bool equivalent;
        std::string side;    // the resistance triangle's reactance label
        std::string caption; // and its caption
    };
    const std::string title = "Modstandstrekant (ækvivalent R og X for hele kredsen)";
    // The label shows the size, 40 Ω, for both signs. The direction is read from the order of X_L
    // and X_C, or from the caption when the values are equivalent ones.
    const std::string series = " = " + fl::fmtValUnit(40, "Ω");
    // Covers both signs with both settings. Only the equivalent rows add "induktiv" or "kapacitiv"
    // to the caption, because a plain X in the label does not show the direction.
    const Case cases[] = {
        {1, false, fl::svgSubSup("X<sub>L</sub> − X<sub>C</sub>") + series, title},
        {-1, false, fl::svgSubSup("X<sub>C</sub> − X<sub>L</sub>") + series, title},
        {1, true, fl::svgEqLabel("X", 40, "Ω"), title + " – induktiv"},
        {-1, true, fl::svgEqLabel("X", 40, "Ω"), title + " – kapacitiv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sign << (c.equivalent ? " equivalent" : " series"));
        fl::resetSheetImages();
        fl::AcFiguresOpts opts;
        opts.resistanceTitle = title;
        opts.equivalent = c.equivalent;
        const std::string html = fl::acFigures(circuit(c.sign), opts);
        EXPECT_TRUE(has(html, "<p class=\"figcap\">" + c.caption + "</p>")) << html;
        // The voltage triangle says when its R and X are the equivalent ones.
        EXPECT_EQ(has(html, "U<sub>X</sub> = I · X med kredsens ækvivalente R og X)"),
                  c.equivalent);
        const auto& figures = fl::sheetImages().figures;
        ASSERT_EQ(figures.size(), 4u);
        EXPECT_TRUE(has(figures[1], c.side)) << figures[1];
        // Subscripts become tspan elements in the drawing, so "X<tspan" appears exactly when the
        // label names X_L and X_C.
        EXPECT_EQ(has(figures[1], "X<tspan"), !c.equivalent);
    }
}

// A missing part of the triangle gives an empty string, not a partial row. The reactance of 5e-10
// shows that a tiny rounding remainder counts as zero, and NAN stands for a value that was not
// found.
TEST(AcFigures, NothingWithoutResistanceReactanceOrPower) {
    auto noR = circuit(1);
    noR.resistance = 0;
    auto noX = circuit(1);
    noX.reactance = 5e-10;
    auto noP = circuit(1);
    noP.activePower = NAN;
    auto nanR = circuit(1);
    nanR.resistance = NAN;
    for (const auto& v : {noR, noX, noP, nanR}) {
        const auto d = figtest::drawFigure([&] { return fl::acFigures(v); });
        EXPECT_EQ(d.html, "");
    }
}

TEST(AcFigures, LeadFigureAndOwnTitleWithoutVoltageTriangle) {
    fl::resetSheetImages();
    const std::string html =
        fl::acFigures(circuit(1), {true, "<p>LEAD</p>", "Modstandstrekant (ækvivalent R og X)"});
    EXPECT_EQ(html.rfind("<div class=\"figs\"><p>LEAD</p>", 0), 0u);
    EXPECT_FALSE(has(html, "Spændingstrekant"));
    EXPECT_TRUE(has(html, "Modstandstrekant (ækvivalent R og X)"));
    EXPECT_EQ(fl::sheetImages().figures.size(), 3u);
}

} // namespace
