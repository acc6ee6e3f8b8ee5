/*
 * Feeds typed load data to fl::kompSolve, which sizes capacitors that raise a load's cos φ, and
 * checks the answer against values worked by hand. A call leaves its result in three places: the
 * ToolOut with page text, message and offered values, the raw doubles in the optional last
 * argument, and the drawn figure in the shared sheet images. example() gives a valid load that
 * most tests change a field or two of, and handC() gives the capacitance by a separate route.
 * Numbers are compared on the raw doubles, while the page is searched for rounded pieces of text.
 * Refused input is held in tables that pair fields with the expected message.
 */
#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/quantity.h"
#include "core/sheet_images.h"
#include "figures/svg_check.h"
#include "tool_test.h"
#include "tools/komp_solve.h"

namespace {

using Fields = std::map<std::string, std::string>;
using Values = std::map<std::string, double>;

using KompSolve = ToolTest;

// U is the one parameter, since the three-phase tests need 400 V on the same load. The values are
// text with a decimal comma, as a user would type them, so reading the fields is tested too.
Fields example(const char* u = "230") {
    return {{"U", u}, {"f", "50"}, {"P", "1000"}, {"cosphi1", "0,8"}, {"cosphi2", "0,95"}};
}

// C from the power triangle by hand: P (tan φ₁ − tan φ₂) / (2π f U²).
double handC(double p, double u, double f, double c1, double c2) {
    // Uses tan φ = √(1 − cos² φ) / cos φ, so x must lie above 0 and at most at 1. For 0.8 it gives
    // 0.6 / 0.8 = 0.75.
    const auto tanOf = [](double x) { return std::sqrt(1 - x * x) / x; };
    // With the example load: 1000 · (0.75 − 0.32868) = 421.32 VAr, divided by 2π · 50 · 230² gives
    // 25.351 µF.
    return p * (tanOf(c1) - tanOf(c2)) / (2 * std::numbers::pi * f * u * u);
}

TEST_F(KompSolve, SinglePhaseExample) {
    fl::ToolOut out;
    Values v;
    fl::kompSolve(out, example(), "1", &v);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.title, "Kompensering");
    const double c = handC(1000, 230, 50, 0.8, 0.95);
    // The tolerance is relative because C is about 2.5e-5 F; an absolute 1e-9 would let errors in
    // the fifth digit through.
    EXPECT_NEAR(v.at("C"), c, c * 1e-9);
    // Q1 is 1000 · 0.75, and S1 on the next line is 1000 / 0.8.
    EXPECT_NEAR(v.at("Q1"), 750, 750 * 1e-9);
    EXPECT_NEAR(v.at("S1"), 1250, 1250 * 1e-9);
    EXPECT_NEAR(v.at("I2"), 1000 / 0.95 / 230, 1e-9);
    const std::string& h = out.html;
    // Rounded figures from the working: 421,32 is the reactive power to supply, 125,56 is 230² /
    // 421.32, and 4,5767 is the current after compensation, 1000 / 0.95 / 230.
    for (const char* part : {"421,32", "125,56", "25,351 µF", "4,5767", "0,95", "✓ Passer",
                             "Kompensering · 1-faset", "Kompensering til cos φ = 0,95"})
        EXPECT_TRUE(has(h, part)) << part;
    // The line about three capacitors belongs to the three-phase connections and must stay out of
    // a single-phase page.
    EXPECT_FALSE(has(h, "pr. kondensator (3 stk."));
    // The sheet is offered these two values, in this order and in base units; Q1, S1 and the
    // currents are reachable through the last argument but are not offered.
    ASSERT_EQ(out.values.size(), 2u);
    EXPECT_EQ(out.values[0].name, "C");
    EXPECT_EQ(out.values[0].unit, "F");
    EXPECT_EQ(out.values[1].name, "QC");
    EXPECT_EQ(out.values[1].unit, "VAr");
    ASSERT_EQ(fl::sheetImages().figures.size(), 1u);
    figtest::expectGoodSvg(fl::sheetImages().figures[0]);
    EXPECT_TRUE(has(fl::sheetImages().figures[0], "φ₂"));
}

TEST_F(KompSolve, ThreePhaseDeltaAndStar) {
    fl::ToolOut out;
    Values delta, star, other;
    // In delta each capacitor sees the full 400 V and supplies a third of the power: 421.32 / (3 ·
    // 2π · 50 · 400²) = 2.7939 µF.
    fl::kompSolve(out, example("400"), "D", &delta);
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(has(out.html, "2,7939 µF"));
    EXPECT_TRUE(has(out.html, "pr. kondensator (3 stk. i trekant)"));
    EXPECT_TRUE(has(out.html, "Kompensering · 3-faset, kondensatorer i trekant"));
    fl::kompSolve(out, example("400"), "Y", &star);
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(has(out.html, "8,3818 µF"));
    EXPECT_TRUE(has(out.html, "pr. kondensator (3 stk. i stjerne)"));
    // In star each capacitor sees U / √3. Reactive power goes with the voltage squared, so the
    // same power needs three times the capacitance.
    EXPECT_NEAR(star.at("C"), 3 * delta.at("C"), star.at("C") * 1e-9);
    EXPECT_NEAR(star.at("QC1"), delta.at("QC1"), 1e-9);
    const double qc = star.at("QC");
    // No factor 3 appears here: three capacitors at (U / √3)² add up to U², so the star value
    // equals the single-phase formula with the line voltage.
    EXPECT_NEAR(star.at("C"), qc / (2 * std::numbers::pi * 50 * 400 * 400), star.at("C") * 1e-9);
    // An empty or unknown connection falls back to star. Lower-case "d" and the sign "Δ" count as
    // unknown too, so the delta code must be exactly "D".
    for (const char* net : {"", "x", "d", "Δ"}) {
        fl::kompSolve(out, example("400"), net, &other);
        ASSERT_TRUE(out.ok) << net;
        EXPECT_EQ(other.at("C"), star.at("C")) << net;
    }
}

TEST_F(KompSolve, PWinsOverI) {
    Fields f = example();
    // 7 A contradicts the load, which draws 1000 / 0.8 / 230 = 5.43 A. If the typed current were
    // used, P and I1 below would both change.
    f["I"] = "7";
    fl::ToolOut out;
    Values v;
    fl::kompSolve(out, f, "1", &v);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(v.at("P"), 1000);
    EXPECT_NEAR(v.at("I1"), 1250.0 / 230, 1e-9);
    // The I1 tile is not marked found when the current was typed, and is without it.
    const auto tileOf = [](const std::string& html) {
        // Finds the label of I1 and walks back to the nearest "<td", which leaves the cell's
        // opening tag when the label follows it directly. If the label is absent, the text cut out
        // is not a bare tag and the comparison cannot succeed.
        const auto at = html.find("<span class=\"k\">" + fl::varSpan("I1") + "</span>");
        const auto open = html.rfind("<td", at);
        return html.substr(open, at - open);
    };
    EXPECT_EQ(tileOf(out.html), "<td class=\"kv\">");
    fl::ToolOut plain;
    fl::kompSolve(plain, example(), "1");
    EXPECT_EQ(tileOf(plain.html), "<td class=\"kv hl\">");
}

TEST_F(KompSolve, CurrentInsteadOfPower) {
    fl::ToolOut out;
    Values v;
    fl::kompSolve(out,
                  {{"U", "400"}, {"f", "50"}, {"I", "10"}, {"cosphi1", "0,7"}, {"cosphi2", "1"}},
                  "D", &v);
    ASSERT_TRUE(out.ok) << out.message;
    // About 4850 W. The √3 belongs to the three-phase connection "D"; the wanted cos φ of 1 is
    // accepted as the upper end of the range.
    const double p = 400 * 10 * std::sqrt(3.0) * 0.7;
    EXPECT_NEAR(v.at("P"), p, p * 1e-9);
    EXPECT_TRUE(has(out.html, "Den aktive effekt ud fra strømmen"));
}

TEST_F(KompSolve, FullCompensationDrawsNoSecondAngle) {
    Fields f = example();
    f["cosphi2"] = "1";
    fl::ToolOut out;
    Values v;
    fl::kompSolve(out, f, "1", &v);
    ASSERT_TRUE(out.ok);
    // Exact equality is intended: at cos φ = 1 the remaining reactive power must be a true zero
    // and not rounding noise, since the figure leaves out the second angle in this case.
    EXPECT_EQ(v.at("Q2"), 0);
    ASSERT_EQ(fl::sheetImages().figures.size(), 1u);
    const std::string& svg = fl::sheetImages().figures[0];
    EXPECT_FALSE(has(svg, "φ₂"));
    EXPECT_FALSE(has(svg, ">Q<tspan baseline-shift=\"sub\">2"));
    EXPECT_TRUE(has(out.html, "✓ Passer"));
}

TEST_F(KompSolve, MessagesInOrder) {
    struct Case {
        Fields fields;
        std::string message;
    };
    const std::string p = "P eller I.";
    const Case cases[] = {
        {{{"U", "230"}, {"f", "50"}, {"cosphi1", "0,8"}, {"cosphi2", "0,95"}}, "Udfyld " + p},
        {{{"U", "230"}, {"f", "50"}, {"P", "1000"}, {"cosphi2", "0,95"}},
         "Udfyld " + fl::varSpan("cosphi1") + " og " + p},
        {{{"U", ""}, {"f", ""}, {"cosphi1", "0,8"}, {"cosphi2", "0,95"}},
         "Udfyld " + fl::varSpan("U") + ", " + fl::varSpan("f") + " og " + p},
        {{{"U", "230"}, {"f", "x"}, {"P", "1"}, {"cosphi1", "0,8"}, {"cosphi2", "0,95"}},
         "Jeg kan ikke læse " + fl::varSpan("f")},
        {{{"U", "230"}, {"f", "50"}, {"P", "1"}, {"cosphi1", "0"}, {"cosphi2", "0,95"}},
         fl::varSpan("cosphi1") + " skal ligge mellem 0 og 1."},
        {{{"U", "230"}, {"f", "50"}, {"P", "1"}, {"cosphi1", "1"}, {"cosphi2", "1,1"}},
         fl::varSpan("cosphi2") + " skal ligge mellem 0 og 1."},
        {{{"U", "230"}, {"f", "50"}, {"P", "1"}, {"cosphi1", "1"}, {"cosphi2", "1"}},
         "Den ønskede cos φ skal være større end den nuværende – ellers er der intet at "
         "kompensere."},
        {{{"U", "230"}, {"f", "50"}, {"P", "1"}, {"cosphi1", "0,9"}, {"cosphi2", "0,9"}},
         "Den ønskede cos φ skal være større end den nuværende"},

        {{{"U", "230"}, {"f", "-50"}, {"P", "1000"}, {"cosphi1", "0,8"}, {"cosphi2", "0,95"}},
         "Negative værdier giver ingen mening her: " + fl::varSpan("f")},
        {{{"U", "230"}, {"f", "50"}, {"P", "-1000"}, {"cosphi1", "0,8"}, {"cosphi2", "0,95"}},
         "Negative værdier giver ingen mening her: " + fl::varSpan("P")},
        {{{"U", "-230"}, {"f", "50"}, {"I", "-3"}, {"cosphi1", "0,8"}, {"cosphi2", "0,95"}},
         "Negative værdier giver ingen mening her: " + fl::varSpan("U") + ", " + fl::varSpan("I")},
        // The cos φ checks come before the sign check.
        {{{"U", "230"}, {"f", "-50"}, {"P", "1000"}, {"cosphi1", "0,8"}, {"cosphi2", "2"}},
         fl::varSpan("cosphi2") + " skal ligge mellem 0 og 1."},
    };
    for (const auto& c : cases) {
        fl::ToolOut out;
        // Old text is planted so that a refusal which forgets to clear the page is caught by the
        // emptiness check below.
        out.html = "old";
        EXPECT_NO_THROW(fl::kompSolve(out, c.fields, "1"));
        EXPECT_FALSE(out.ok) << c.message;
        EXPECT_TRUE(has(out.message, c.message)) << out.message;
        EXPECT_TRUE(out.html.empty());
        EXPECT_TRUE(out.values.empty());
        EXPECT_EQ(out.title, "Kompensering");
    }
    fl::ToolOut out;
    fl::kompSolve(out, {{"U", "230"}, {"f", "50"}, {"cosphi1", "0,8"}, {"cosphi2", "0,95"}}, "1");
    // The angle brackets tie the sentence to its surrounding tags, so extra words before or after
    // it would fail the test.
    EXPECT_TRUE(has(out.message, ">Udfyld P eller I.<"));
}

// Every refused value is named by its field, said what is wrong with it, and marked: a zero
// that the working would divide by, a number so large (or small) that the working overflows.
TEST_F(KompSolve, MessagesNameTheField) {
    struct Case {
        const char* name;
        Fields fields;
        std::string message;
        std::vector<std::string> marked;
    };
    const auto with = [](std::initializer_list<std::pair<const char*, const char*>> changes) {
        Fields f = example();
        for (const auto& [key, text] : changes)
            f[key] = text;
        return f;
    };
    const std::string big = " bliver tallene i udregningen for store til at regne med. Tjek ";
    // The working squares U, so 1e300 overflows a double and 1e-300 becomes 0. With U and f both
    // zero the message drops the unit, since V and Hz differ.
    const Case cases[] = {
        {"U 0", with({{"U", "0"}}), fl::varSpan("U") + " skal være større end 0 V.", {"U"}},
        {"f 0", with({{"f", "0"}}), fl::varSpan("f") + " skal være større end 0 Hz.", {"f"}},
        {"P 0", with({{"P", "0"}}), fl::varSpan("P") + " skal være større end 0 W.", {"P"}},
        {"I 0 instead of P",
         with({{"P", ""}, {"I", "0"}}),
         fl::varSpan("I") + " skal være større end 0 A.",
         {"I"}},
        {"U and f 0",
         with({{"U", "0"}, {"f", "0"}}),
         fl::varSpan("U") + ", " + fl::varSpan("f") + " skal være større end 0.",
         {"U", "f"}},
        {"U huge",
         with({{"U", "1e300"}}),
         "Med " + fl::varSpan("U") + " = 1·10³⁰⁰ V" + big + fl::varSpan("U"),
         {"U"}},
        {"U tiny",
         with({{"U", "1e-300"}}),
         "Med " + fl::varSpan("U") +
             " = 1·10⁻³⁰⁰ V bliver tallene i udregningen så små, at de ender som 0. Tjek " +
             fl::varSpan("U"),
         {"U"}},
        {"cos φ₁ above 1",
         with({{"cosphi1", "1,5"}}),
         fl::varSpan("cosphi1") + " skal ligge mellem 0 og 1.",
         {"cosphi1"}},
        {"wanted below present",
         with({{"cosphi2", "0,7"}}),
         "Den ønskede cos φ skal være større end den nuværende",
         {"cosphi2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fl::ToolOut out;
        fl::kompSolve(out, c.fields, "1");
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(has(out.message, c.message)) << out.message;
        // This general text names no field, so it must not stand in for the specific message.
        EXPECT_FALSE(has(out.message, "Noget passer ikke")) << out.message;
        EXPECT_EQ(out.fields, c.marked);
        EXPECT_TRUE(out.html.empty());
    }
    // A huge P gives a tiny reactance, which is that small number and not 0, so the working
    // goes through: C = Q_C / (2π · f · U²).
    fl::ToolOut out;
    std::map<std::string, double> worked;
    // The reactance is about 230² / 4.2e299 = 1.3e-295, still inside the range of a double.
    fl::kompSolve(out, with({{"P", "1e300"}}), "1", &worked);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_GT(worked.at("XC"), 0);
    // C is about 2.5e292 here, so the two are compared as a ratio near 1 instead of by their
    // difference.
    EXPECT_NEAR(worked.at("C") / (worked.at("QC") / (2 * M_PI * 50 * 230 * 230)), 1, 1e-9);
}

// Independent route: the hand formula for C, star = 3 × delta, and the final cos φ as the
// angle of the complex power with the capacitors added.
TEST_F(KompSolve, RandomLoadsAgreeWithHandFormulaAndComplexPower) {
    std::mt19937 rng(3212);
    std::uniform_real_distribution<double> power(10, 1e6), freq(16, 400), volts(50, 1000),
        cosd(0.05, 0.99);
    char buf[4][64];
    for (int round = 0; round < 150; ++round) {
        const double p = power(rng), f = freq(rng), u = volts(rng);
        double c1 = cosd(rng), c2 = cosd(rng);
        // The wanted cos φ must be the larger of the two or the solver refuses the load.
        if (c1 > c2)
            std::swap(c1, c2);
        // C rests on the difference of two tangents. When they nearly agree, most digits cancel
        // and the relative tolerance of 1e-9 could fail without any real error.
        if (c2 - c1 < 1e-3)
            continue;
        // Every fifth round, unless skipped above, covers full compensation. c1 is at most about
        // 0.99, so the gap stays wide enough after this change.
        if (round % 5 == 0)
            c2 = 1;
        // 17 significant digits carry a double through text and back unchanged. The numbers are
        // written with a point, so this also covers input without a decimal comma.
        std::snprintf(buf[0], 64, "%.17g", p);
        std::snprintf(buf[1], 64, "%.17g", f);
        std::snprintf(buf[2], 64, "%.17g", c1);
        std::snprintf(buf[3], 64, "%.17g", c2);
        char ub[64];
        std::snprintf(ub, 64, "%.17g", u);
        const Fields fields{
            {"U", ub}, {"f", buf[1]}, {"P", buf[0]}, {"cosphi1", buf[2]}, {"cosphi2", buf[3]}};
        fl::ToolOut one, delta, star;
        Values v1, vd, vy;
        fl::kompSolve(one, fields, "1", &v1);
        fl::kompSolve(delta, fields, "D", &vd);
        fl::kompSolve(star, fields, "Y", &vy);
        ASSERT_TRUE(one.ok && delta.ok && star.ok) << one.message;
        const double c = handC(p, u, f, c1, c2);
        EXPECT_NEAR(v1.at("C"), c, c * 1e-9 + 1e-300);
        EXPECT_NEAR(vd.at("C"), c / 3, c / 3 * 1e-9 + 1e-300);
        EXPECT_NEAR(vy.at("C"), c, c * 1e-9 + 1e-300);
        const double qc = v1.at("QC");
        EXPECT_NEAR(vy.at("C"), qc / (2 * std::numbers::pi * f * u * u), c * 1e-9 + 1e-300);
        // The capacitors take qc off the imaginary part and leave P alone. For the example load
        // 1000 + j750 becomes 1000 + j328.68, whose angle has the cosine 0.95.
        const std::complex<double> s =
            std::complex<double>(p, p * std::tan(std::acos(c1))) - std::complex<double>(0, qc);
        EXPECT_NEAR(std::cos(std::arg(s)), c2, 1e-9);
        EXPECT_TRUE(has(one.html, "✓ Passer"));
    }
}

} // namespace
