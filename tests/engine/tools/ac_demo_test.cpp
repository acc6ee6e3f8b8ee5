/*
 * Checks the sheet text and the phasor diagram that the alternating-current demonstration makes
 * from a coupling ("S" series, "P" parallel), U, f, R, L and C. The functions return HTML, while
 * the figures they draw are collected in the shared sheet images, which therefore have to be reset
 * before each run whose figures are read. Numbers are read back from the sheet by key and compared
 * with hand-worked values or with impedances worked out through std::complex. The geometry of the
 * phasor diagram is read from its SVG. The settings for number format are shared as well and are
 * set before each test.
 */
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/number_format.h"
#include "core/settings_guard.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "figures/figure_clash.h"
#include "figures/svg_check.h"
#include "figures/svg_query.h"
#include "figures/svg_style.h"
#include "grid_reading.h"
#include "tool_test.h"
#include "tools/ac_demo.h"

namespace {

// L is in mH and C in µF, as the conversions in complexPhi() show. The values are passed on
// unchecked, so a test can also build states that no circuit could have.
fl::AcDemoState state(const char* coupling, double U, double f, double R, double L, double C) {
    return {coupling, U, f, R, L, C};
}

class AcDemo : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected texts have a decimal comma and five significant digits, as in 32,986 and
        // 64,975, so they hold only under these two settings.
        fl::settings().decimalComma = true;
        fl::settings().rounding = "p5";
    }
    // The text and its figures, each checked as XML.
    std::string text(const fl::AcDemoState& st) {
        // Without the reset, figures from an earlier call would still be in the list and be
        // checked again as if they were this one's.
        fl::resetSheetImages();
        const std::string html = fl::acDemoText(st);
        for (const auto& svg : fl::sheetImages().figures)
            figtest::expectGoodSvg(svg);
        return html;
    }
    // A member, so it is built before SetUp() changes the settings and destroyed after the test
    // body has run.
    SettingsGuard guard_;
};

// The numbers follow from 50 Hz, 50 Ω, 150 mH and 40 µF: XL = 2π · 50 · 0.15 = 47.12, XC = 1 / (2π
// · 50 · 40e-6) = 79.58 and Z = √(50² + 32.46²) = 59.61 Ω.
TEST_F(AcDemo, DefaultsInSeriesAreCapacitiveWithoutResonance) {
    const fl::AcDemoState st;
    const std::string html = text(st);
    EXPECT_NEAR(gridtest::value(html, "XL"), 47.12, 0.01);
    EXPECT_NEAR(gridtest::value(html, "XC"), 79.58, 0.01);
    EXPECT_NEAR(gridtest::value(html, "Z"), 59.61, 0.01);
    EXPECT_NEAR(gridtest::value(html, "phi"), 32.99, 0.01);
    EXPECT_NEAR(gridtest::value(html, "f_0"), 64.97, 0.01);
    EXPECT_TRUE(has(html, "<div class=\"note\">Kapacitiv: strømmen kommer 32,986° før spændingen · "
                          "resonansfrekvens f<sub>0</sub> = 64,975 Hz</div>"));
    // 50 Hz lies about 23 % below the resonance frequency, far outside the band that
    // ResonanceBoxWithinThreePercentOfF0 tests.
    EXPECT_FALSE(has(html, "Resonans!"));
    // Reactive power is shown as a size, so it is not negative in a capacitive circuit either.
    EXPECT_GE(gridtest::value(html, "Q"), 0);
    EXPECT_TRUE(has(html, "Effekttrekant"));
    EXPECT_TRUE(has(html, "Spænding u og strøm i (højderne er ikke i målestok)"));
}

// The same parts change character in parallel: the coil has the smaller reactance, 47.12 Ω against
// 79.58 Ω, and so draws the larger current.
TEST_F(AcDemo, DefaultsInParallelAreInductive) {
    fl::AcDemoState st;
    st.coupling = "P";
    const std::string html = text(st);
    EXPECT_NEAR(gridtest::value(html, "Z"), 45.89, 0.01);
    EXPECT_NEAR(gridtest::value(html, "phi"), 23.40, 0.01);
    EXPECT_TRUE(has(html, "<div class=\"note\">Induktiv: strømmen kommer " +
                              fl::fmtValUnit(gridtest::value(html, "phi"), "°") +
                              " efter spændingen"));
    // A parallel sheet has branch currents and no part voltages. Reading a key that the sheet
    // lacks gives NaN, which is how its absence is tested.
    EXPECT_FALSE(std::isnan(gridtest::value(html, "I_L")));
    EXPECT_TRUE(std::isnan(gridtest::value(html, "UL")));
}

TEST_F(AcDemo, ResonanceBoxWithinThreePercentOfF0) {
    struct Case {
        const char* coupling;
        double f;
        const char* box; // "" for none
    };
    // With f₀ = 64.975 Hz, 3 % is 1.949 Hz. 64 Hz is 0.975 off and gets the box, while 63 Hz is
    // 1.975 off and 67 Hz 2.025 off, each just outside.
    const Case cases[] = {
        {"S", 64, "I serie er Z = R mindst, så strømmen er størst."},
        {"P", 64, "I parallel er strømmen mindst."},
        {"S", 63, ""},
        {"P", 67, ""},
    };
    for (const auto& c : cases) {
        fl::AcDemoState st;
        st.coupling = c.coupling;
        st.f = c.f;
        const std::string html = text(st);
        SCOPED_TRACE(html);
        if (*c.box)
            EXPECT_TRUE(
                has(html, std::string("<div class=\"msg ok-box\"><b>Resonans!</b> X<sub>L</sub> ≈ "
                                      "X<sub>C</sub>. ") +
                              c.box + "</div>"));
        else
            EXPECT_FALSE(has(html, "Resonans!"));
    }
}

// A value of 0 means that the part is absent. With no parts at all, a series circuit is a short
// circuit while a parallel one has no branches, hence two different messages.
TEST_F(AcDemo, EdgeCircuits) {
    // No impedance, no branch: the box alone and no phasors.
    EXPECT_EQ(text(state("S", 230, 50, 0, 0, 0)),
              fl::msgBox("Kortslutning: uden R, L og C er der ingen modstand.", true));
    EXPECT_EQ(text(state("P", 230, 50, 0, 0, 0)),
              fl::msgBox("Der er ingen grene – sæt mindst én komponent over 0.", true));
    EXPECT_EQ(fl::acDemoPhasors(state("S", 230, 50, 0, 0, 0)), "");
    EXPECT_EQ(fl::acDemoPhasors(state("P", 230, 50, 0, -1, 0)), "");

    // Parallel coil without resistor: the resistor branch is left out, the current lags 90°.
    std::string html = text(state("P", 230, 50, 0, 150, 0));
    EXPECT_TRUE(has(html, "Induktiv: strømmen kommer 90° efter spændingen"));
    EXPECT_EQ(gridtest::value(html, "P"), 0);

    // Series resistor only: in phase, no resonance frequency, no reactive power.
    html = text(state("S", 230, 50, 100, 0, 0));
    EXPECT_TRUE(has(html, "Ohmsk / resonans: strøm og spænding er i fase"));
    // The reactances of absent parts are shown as 0, whereas the resonance frequency, which needs
    // both a coil and a capacitor, is left out of the sheet.
    EXPECT_EQ(gridtest::value(html, "XL"), 0);
    EXPECT_EQ(gridtest::value(html, "XC"), 0);
    EXPECT_EQ(gridtest::value(html, "Q"), 0);
    EXPECT_FALSE(has(html, "resonansfrekvens"));
    EXPECT_TRUE(std::isnan(gridtest::value(html, "f_0")));
}

TEST_F(AcDemo, IdealCoilHasNoActivePower) {
    // All slider values: an ideal coil takes only reactive power, so there is no power triangle.
    const std::string html = text(state("S", 400, 1, 0, 5, 0));
    EXPECT_EQ(gridtest::value(html, "P"), 0);
    EXPECT_EQ(gridtest::value(html, "cosphi"), 0);
    EXPECT_NEAR(gridtest::value(html, "Q"), gridtest::value(html, "S"), 1e-9);
    EXPECT_FALSE(has(html, "Effekttrekant"));
}

TEST_F(AcDemo, UnusableValuesGiveABox) {
    // The last state passes a test for L > 0, but 1e-320 is below the smallest normal double. Its
    // reactance is so small that 230 V divided by it overflows to infinity.
    const fl::AcDemoState cases[] = {
        state("S", 230, 0, 50, 150, 40),        state("P", 230, -5, 50, 150, 40),
        state("S", NAN, 50, 50, 150, 40),       state("P", 230, 50, 50, 150, INFINITY),
        state("S", 230, INFINITY, 50, 150, 40), state("S", 230, 50, -10, 150, 40),
        state("P", -230, 50, 50, 150, 40),      state("P", 230, 50, 50, 1e-320, 0),
    };
    for (const auto& st : cases) {
        const std::string html = text(st);
        SCOPED_TRACE(html);
        // Searching backwards from position 0 can match only at the very start, so the sheet must
        // begin with the refusal.
        EXPECT_EQ(html.rfind("<div class=\"msg bad\">", 0), 0u);
        // Lowercased so that "NaN" and "Inf" are caught in any spelling.
        const std::string l = figtest::lower(html);
        EXPECT_FALSE(has(l, "nan") || has(l, "inf"));
        EXPECT_EQ(fl::acDemoPhasors(st), "");
    }
    EXPECT_TRUE(has(text(state("S", 230, 0, 50, 150, 40)), "Frekvensen skal være over 0 Hz."));
}

TEST_F(AcDemo, PhasorsOfBothCouplings) {
    for (const char* coupling : {"S", "P"}) {
        // The reference is what the parts share: the current in series, drawn horizontally, and
        // the voltage in parallel, drawn upright. The caption has to say which.
        const auto d = figtest::drawFigure(
            [&] { return fl::acDemoPhasors(state(coupling, 230, 50, 50, 150, 40)); });
        ASSERT_FALSE(d.html.empty());
        EXPECT_TRUE(has(d.html, *coupling == 'S' ? "Spændingerne som vektorer (strømmen I vandret)"
                                                 : "Strømmene som vektorer (U lodret)"));
    }
}

// φ of the demonstration's circuit worked out with complex numbers: positive when the current
// lags.
double complexPhi(const fl::AcDemoState& st) {
    const double w = 2 * M_PI * st.f;
    const std::complex<double> j(0, 1);
    std::complex<double> z;
    if (st.coupling == "S") {
        // A part of 0 is left out before its formula is used, since a capacitor of 0 would mean
        // dividing by zero.
        z = st.R + (st.L > 0 ? j * w * st.L / 1000.0 : 0.0) +
            (st.C > 0 ? 1.0 / (j * w * st.C * 1e-6) : 0.0);
    } else {
        // In parallel the admittances are added. R = 0 means that there is no resistor branch, not
        // a short circuit, so it adds 0 here.
        std::complex<double> y = st.R > 0 ? 1 / st.R : 0;
        if (st.L > 0)
            y += 1.0 / (j * w * st.L / 1000.0);
        if (st.C > 0)
            y += j * w * st.C * 1e-6;
        // Needs at least one part above 0, which holds for the parallel states that are passed in.
        z = 1.0 / y;
    }
    return std::arg(z) * 180 / M_PI;
}

// The angle arc sweeps φ the short way, on the side of the reference where the resultant lies
// (below the current for a capacitive series circuit, left of U for a leading parallel one),
// and no label of the diagram touches another label, an arrow, an axis or a tick label, or
// leaves the figure; the power triangle and the curves keep their labels clear too.
TEST_F(AcDemo, AngleArcTakesTheShortWayAndLabelsStayClear) {
    // The two states at 29 Hz lie beside the resonance of 150 mH and 200 µF at 29.06 Hz, so φ is
    // close to 0. The other states, apart from the lone resistor, are at least 17° away from the
    // reference.
    const fl::AcDemoState cases[] = {
        state("S", 230, 50, 50, 150, 40),  // capacitive, −33°
        state("S", 230, 50, 50, 0, 200),   // capacitive without a coil, −17.7°
        state("S", 230, 50, 30, 250, 100), // inductive
        state("S", 230, 29, 50, 150, 200), // resonance: under 8°, no arc
        state("S", 230, 50, 50, 0, 0),     // resistor only
        state("S", 400, 200, 10, 1000, 1), // almost purely inductive
        state("P", 230, 50, 50, 150, 40),  // inductive, +23.4°
        state("P", 230, 50, 50, 150, 200), // capacitive
        state("P", 230, 29, 50, 150, 200), // resonance
        state("P", 230, 50, 0, 150, 40),   // no resistor: 90°
    };
    for (const fl::AcDemoState& st : cases) {
        const double phi = complexPhi(st);
        SCOPED_TRACE(st.coupling + " f " + std::to_string(st.f) + " L " + std::to_string(st.L) +
                     " C " + std::to_string(st.C) + ": φ " + std::to_string(phi));
        // Read straight from the sheet images: other tests check the documents as XML.
        fl::resetSheetImages();
        ASSERT_FALSE(fl::acDemoPhasors(st).empty());
        // The list was just reset, so the last figure is the diagram this call has drawn.
        const std::string svg = fl::sheetImages().figures.back();
        EXPECT_EQ(figtest::figureClashes(svg), std::vector<std::string>{});
        const bool series = st.coupling == "S";
        const auto arcs = figtest::arcsOf(svg, series ? 36 : 54);
        // Under 8° no arc is expected. The smallest angle in the table above that limit is the
        // 17.7° of the circuit without a coil.
        if (std::abs(phi) < 8) {
            EXPECT_TRUE(arcs.empty());
        } else {
            ASSERT_EQ(arcs.size(), 1u);
            // Compared with the size of φ, so an arc drawn the long way round, 327° instead of
            // 33°, would fail.
            EXPECT_NEAR(arcs[0].degrees, std::abs(phi), 0.5);
            // The axis the angle is measured from: the x axis in series (I), y in parallel (U).
            const std::string axis = "<line" + fl::svgStyleAttrs("axis") + " ";
            // Relies on the drawing order: the first line in the axis style is the x axis and the
            // second is the y axis. If that order changes, the position below is read from the
            // wrong line.
            const auto first = svg.find(axis), second = svg.find(axis, first + 1);
            const std::string line = svg.substr(series ? first : second, 200);
            // The horizontal axis is placed by its height, the upright one by its distance from
            // the left.
            const double axisAt = figtest::number(figtest::attrOf(line, series ? "y1" : "x1"));
            const auto& a = arcs[0];
            // SVG's y grows downwards, so below the axis means a larger y. One end of the arc lies
            // on the reference itself, so the end farthest to the expected side is tested, with a
            // margin of 1 for rounding.
            if (series && phi < 0) {
                EXPECT_GT(std::max(a.sy, a.ey), axisAt + 1) << "a leading angle lies below I";
            }
            if (series && phi > 0) {
                EXPECT_LT(std::min(a.sy, a.ey), axisAt - 1) << "a lagging angle lies above I";
            }
            // U points up and a leading angle turns counterclockwise, which brings the current to
            // the left, towards smaller x.
            if (!series && phi < 0) {
                EXPECT_LT(std::min(a.sx, a.ex), axisAt - 1) << "a leading I lies left of U";
            }
            if (!series && phi > 0) {
                EXPECT_GT(std::max(a.sx, a.ex), axisAt + 1) << "a lagging I lies right of U";
            }
        }
        // The second run draws the full sheet, so the power triangle and the curves are tested for
        // clashes too. Its text is not needed.
        fl::resetSheetImages();
        fl::acDemoText(st);
        for (const auto& doc : fl::sheetImages().figures)
            EXPECT_EQ(figtest::figureClashes(doc), std::vector<std::string>{});
    }
}

TEST_F(AcDemo, AgreesWithComplexAndKirchhoffOnSampledSliders) {
    // A fixed seed, so a failing sample number gives the same circuit again with the same standard
    // library.
    std::mt19937 gen(4711);
    std::uniform_real_distribution<double> u01(0, 1);
    for (int n = 0; n < 200; ++n) {
        SCOPED_TRACE(n);
        // Even samples are series circuits and odd ones parallel, 100 of each before any are
        // skipped.
        const bool series = n % 2 == 0;
        const double U = 10 + 390 * u01(gen), f = 1 + 199 * u01(gen);
        // Each part is absent in about a fifth of the samples, so circuits with one or two parts
        // are covered as well.
        const double R = u01(gen) < 0.2 ? 0 : 1 + 199 * u01(gen);
        const double L = u01(gen) < 0.2 ? 0 : 1 + 999 * u01(gen);
        const double C = u01(gen) < 0.2 ? 0 : 1 + 499 * u01(gen);
        // All three parts are absent in about 0.8 % of the samples. Those have no impedance to
        // compare and are tested in EdgeCircuits.
        if (R == 0 && L == 0 && C == 0)
            continue;
        const double w = 2 * M_PI * f;
        const std::complex<double> j(0, 1);
        std::complex<double> z;
        if (series) {
            z = R + (L > 0 ? j * w * L / 1000.0 : 0.0) + (C > 0 ? 1.0 / (j * w * C * 1e-6) : 0.0);
        } else {
            std::complex<double> y = R > 0 ? 1 / R : 0;
            if (L > 0)
                y += 1.0 / (j * w * L / 1000.0);
            if (C > 0)
                y += j * w * C * 1e-6;
            z = 1.0 / y;
        }
        fl::resetSheetImages();
        const std::string html = fl::acDemoText(state(series ? "S" : "P", U, f, R, L, C));
        const auto g = [&](const char* key) { return gridtest::value(html, key); };
        const auto near5 = [](double got, double want) {
            // Five significant digits are off by at most 5e-5 of the value. The wider 2e-4 leaves
            // room where several rounded numbers are combined, and the 1e-9 covers a wanted value
            // of 0.
            EXPECT_NEAR(got, want, 2e-4 * std::fabs(want) + 1e-9);
        };
        near5(g("Z"), std::abs(z));
        near5(g("I"), U / std::abs(z));
        // The sheet gives φ as a size, so the sign of the argument is dropped before comparing.
        near5(g("phi"), std::fabs(std::arg(z)) * 180 / M_PI);
        // Kirchhoff's laws on the shown numbers themselves: coil and capacitor oppose each other,
        // and their difference stands at right angles to the resistor's share. In series this must
        // give U back, in parallel the total current.
        if (series)
            near5(std::hypot(g("UR"), g("UL") - g("UC")), U);
        else
            near5(std::hypot(g("I_R"), g("I_L") - g("I_C")), g("I"));
        EXPECT_GE(g("Q"), 0);
    }
}

} // namespace
