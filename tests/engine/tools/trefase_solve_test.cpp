/*
 * Tests fl::trefaseSolve, which works out a balanced three-phase load from field texts and a
 * connection, "Y" for star and anything else for delta. The tests go through the fixture's solve,
 * which resets the shared sheet images, runs the solver and checks what holds for each outcome, so
 * a test adds only what is special to its input. Fixed cases pin the Danish texts, the fault
 * sections and the refusals. The others compare the sheet with complex phasors, resistor networks
 * and random loads worked out in the tests.
 */
#include <cmath>
#include <complex>
#include <map>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/number_format.h"
#include "core/settings_guard.h"
#include "core/sheet_images.h"
#include "figures/svg_check.h"
#include "grid_reading.h"
#include "tool_test.h"
#include "tools/trefase_solve.h"

namespace {

using Fields = std::map<std::string, std::string>;
using Cx = std::complex<double>;

const char* const kFaultStar = "Fejl: en fase eller en komponent afbrudt (stjerne uden nul)";
const char* const kFaultDelta = "Fejl i trekant";
// The tick behind a shortcut that agrees with the full fault working. The tests count it, so the
// leading space and the markup must match the sheet exactly.
const char* const kCheck = " <span class=\"ok\">✓</span>";

// Fixture that holds the number format still and carries the checks common to all runs. The
// settings guard is a member, so it spans the changes made in SetUp.
class TrefaseSolve : public ::testing::Test {
protected:
    void SetUp() override {
        fl::settings().decimalComma = true;
        fl::settings().rounding = "p5";
    }
    // Runs the solver once on a fresh figure list and returns the result for further checks. It
    // accepts refusals as well as worked sheets, so each caller must test out.ok itself.
    fl::ToolOut solve(const Fields& fields, const std::string& connection) {
        fl::resetSheetImages();
        fl::ToolOut out;
        fl::trefaseSolve(out, fields, connection);
        for (const std::string& svg : fl::sheetImages().figures) {
            figtest::expectGoodSvg(svg);
            EXPECT_FALSE(has(svg, "nan") || has(svg, "inf")) << svg;
        }
        EXPECT_EQ(out.title, "Trefaset");
        // A refused run may carry a message and marked fields, but no sheet and no values.
        if (!out.ok) {
            EXPECT_TRUE(out.html.empty());
            EXPECT_TRUE(out.values.empty());
        }
        // The results list gets what was found, each value as the sheet's grid shows it, and
        // nothing that was typed.
        for (const fl::ToolValue& v : out.values) {
            // The impedance is offered as Z_F but typed in the field R, so a filled R must rule
            // out Z_F as a found value too.
            EXPECT_FALSE(fields.count(v.name == "Z_F" ? "R" : v.name)) << v.name;
            // The tolerance is relative for large values and 1e-4 absolute below 1, since a
            // reactive power of 0 would otherwise allow no difference at all.
            EXPECT_NEAR(gridtest::value(out.html, v.name), v.value,
                        1e-4 * std::max(1.0, std::abs(v.value)))
                << v.name;
        }
        return out;
    }
    SettingsGuard guard_;
};

TEST_F(TrefaseSolve, ResistiveStarWithOtherConnectionAndBrokenLine) {
    const fl::ToolOut out = solve({{"U_N", "400"}, {"R", "100"}, {"cosphi", "1"}}, "Y");
    ASSERT_TRUE(out.ok) << out.message;
    std::vector<std::string> offered;
    for (const fl::ToolValue& v : out.values)
        offered.push_back(v.name + " " + v.unit);
    EXPECT_EQ(offered,
              (std::vector<std::string>{"U_F V", "I_N A", "I_F A", "P W", "S VA", "Q VAr"}));
    EXPECT_NEAR(gridtest::value(out.html, "U_F"), 400 / std::sqrt(3.0), 0.01);
    EXPECT_NEAR(gridtest::value(out.html, "I_N"), 4 / std::sqrt(3.0), 1e-4);
    EXPECT_NEAR(gridtest::value(out.html, "P"), 1600, 1e-9);
    EXPECT_NEAR(gridtest::value(out.html, "Q"), 0, 1e-9);
    EXPECT_TRUE(has(out.html, "Hvis de samme belastninger kobles i trekant"));
    // In delta the same resistors get the full 400 V each: 3 · 400² / 100 = 4800 W, three times
    // the star power.
    EXPECT_TRUE(has(out.html, fl::fmtValUnit(4800, "W")));
    EXPECT_TRUE(has(out.html, kFaultStar));
    // With one line lost, two resistors lie in series across 400 V: 400² / 200 = 800 W, which is
    // half of 1600 W.
    EXPECT_TRUE(has(out.html, "<p class=\"hint0\">Det er halv effekt: P / 2 = " +
                                  fl::fmtValUnit(800, "W") + kCheck + "</p>"));
    EXPECT_FALSE(has(out.html, "Disse kunne ikke findes"));
    EXPECT_FALSE(has(out.html, "passer ikke sammen"));
    // The other connection comes before the fault.
    EXPECT_LT(out.html.find("Hvis de samme"), out.html.find(kFaultStar));
}

// In delta the phase current is 400 / 100 = 4 A and the line current √3 times that, 6.9282 A.
TEST_F(TrefaseSolve, ResistiveDeltaWithBothFaults) {
    const fl::ToolOut out = solve({{"U_N", "400"}, {"R", "100"}, {"cosphi", "1"}}, "D");
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_NEAR(gridtest::value(out.html, "I_F"), 4, 1e-9);
    EXPECT_NEAR(gridtest::value(out.html, "I_N"), 4 * std::sqrt(3.0), 1e-3);
    EXPECT_NEAR(gridtest::value(out.html, "P"), 4800, 1e-9);
    EXPECT_TRUE(has(out.html, "Hvis de samme belastninger kobles i stjerne"));
    EXPECT_TRUE(has(out.html, kFaultDelta));
    // Two shortcuts are expected. 100 Ω in parallel with 200 Ω is 66.67 Ω and takes 2400 W, half
    // of 4800 W, while two whole phases take 2 · 1600 = 3200 W.
    EXPECT_TRUE(has(out.html, "P / 2 = " + fl::fmtValUnit(2400, "W") + kCheck));
    EXPECT_TRUE(has(out.html, "2/3 · P = " + fl::fmtValUnit(3200, "W") + kCheck));
}

// The phase impedance is 230.94 / 10 = 23.094 Ω and S is √3 · 400 · 10 = 6928.2 VA. With cos φ =
// 0.8 and sin φ = 0.6 that gives P = 5542.6 W and Q = 4156.9 VAr. A typed cos φ below 1 turns the
// quotient into Z instead of R.
TEST_F(TrefaseSolve, InductiveLoadUsesImpedanceAndHasNoFaultSection) {
    const fl::ToolOut out = solve({{"U_N", "400"}, {"I_N", "10"}, {"cosphi", "0,8"}}, "Y");
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_NEAR(gridtest::value(out.html, "Z_F"), 23.094, 1e-3);
    EXPECT_NEAR(gridtest::value(out.html, "P"), 5542.6, 0.1);
    EXPECT_NEAR(gridtest::value(out.html, "Q"), 4156.9, 0.1);
    EXPECT_TRUE(has(out.html, "Ohms lov for én fase (Z = U<sub>F</sub> / I<sub>F</sub>)"));
    EXPECT_TRUE(has(out.html, "Hvis de samme belastninger kobles i trekant"));
    EXPECT_FALSE(has(out.html, "Fejl"));
}

// A load whose cos φ is found, not typed, below 1: two impedances in series take P/2 of the
// active power, not U_N²/(2|Z|), so no resistive fault working is shown.
TEST_F(TrefaseSolve, FoundPowerFactorBelowOneShowsNoFaultSection) {
    const fl::ToolOut out = solve({{"U_N", "400"}, {"I_N", "10"}, {"P", "5000"}}, "Y");
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_NEAR(gridtest::value(out.html, "R"), 23.094, 1e-3);
    // 5000 / 6928.2 = 0.72169. Since cos φ was not typed, the quotient of phase voltage and
    // current keeps the name R, so the absence of the fault section must depend on the found cos φ
    // and not on that name.
    EXPECT_NEAR(gridtest::value(out.html, "cosphi"), 5000 / (400 * 10 * std::sqrt(3.0)), 1e-5);
    EXPECT_TRUE(has(out.html, "Ohms lov for én fase (R = U<sub>F</sub> / I<sub>F</sub>)"));
    EXPECT_FALSE(has(out.html, "Fejl"));
}

TEST_F(TrefaseSolve, Stops) {
    struct Case {
        Fields fields;
        std::string connection;
        std::string message;
    };
    // An empty cos φ is an unfilled field, while a typed 0 is out of range. P alone leads nowhere,
    // so the third row is refused. A star on 400 V needs 230.94 V per phase, which the typed 200 V
    // contradicts.
    const Case cases[] = {
        {{{"U_N", "400"}, {"cosphi", "0"}}, "Y", "cos φ skal ligge mellem 0 og 1."},
        {{{"U_N", "400"}, {"cosphi", "1,2"}}, "D", "cos φ skal ligge mellem 0 og 1."},
        {{{"P", "5000"}, {"cosphi", ""}},
         "Y",
         "Med de værdier kan programmet ikke finde mere. Udfyld fx netspændingen og enten "
         "modstanden pr. fase, strømmen eller effekten."},
        {{{"U_N", "400"}, {"U_F", "200"}, {"cosphi", ""}},
         "Y",
         "De givne værdier passer ikke sammen:<br>"},
        {{{"U_N", "4x0"}}, "Y", "Jeg kan ikke læse "},
        {{{"U_N", std::string(400, '9')}},
         "Y",
         "Tallet for " + fl::varSpan("U_N") + " er for stort"},
    };
    for (const Case& c : cases) {
        const fl::ToolOut out = solve(c.fields, c.connection);
        EXPECT_FALSE(out.ok);
        // The expected texts are fragments, so only their presence is checked and not the box or
        // the words around them.
        EXPECT_TRUE(has(out.message, c.message)) << out.message;
    }
    // The disagreement must name the relation that fails and the value it would give, here 230.94.
    const fl::ToolOut bad = solve({{"U_N", "400"}, {"U_F", "200"}, {"cosphi", ""}}, "Y");
    EXPECT_TRUE(has(bad.message, "Stjerne: fasespændingen er netspændingen delt med √3"));
    EXPECT_TRUE(has(bad.message, fl::fmtNum(400 / std::sqrt(3.0))));
    // A power factor of exactly 1 is accepted.
    EXPECT_TRUE(solve({{"U_N", "400"}, {"R", "10"}, {"cosphi", "1"}}, "Y").ok);
}

TEST_F(TrefaseSolve, AnyOtherConnectionIsDeltaAndPartialInputListsTheMissing) {
    // "X" is no known connection; the delta fault heading shows which branch it took.
    const fl::ToolOut out = solve({{"U_N", "400"}, {"R", "100"}, {"cosphi", "1"}}, "X");
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(has(out.html, kFaultDelta));
    // The net voltage alone is enough for a sheet, because the phase voltage follows from it.
    // There is no load, so neither the other connection nor a fault can be worked.
    const fl::ToolOut only = solve({{"U_N", "400"}, {"cosphi", ""}}, "Y");
    ASSERT_TRUE(only.ok);
    EXPECT_TRUE(has(only.html, "Disse kunne ikke findes ud fra de givne værdier: "));
    EXPECT_FALSE(has(only.html, "Hvis de samme"));
    EXPECT_FALSE(has(only.html, "Fejl"));
}

// Per-phase complex currents and powers, worked without the solver's formulas; fed back as
// given values, the solver must find them all consistent.
TEST_F(TrefaseSolve, AgreesWithComplexPhaseWorking) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> volts(100, 1000), ohms(1, 500), pf(0.3, 1.0);
    for (int i = 0; i < 16; ++i) {
        // Every fourth draw is purely resistive. Those draws have an even index and are therefore
        // all stars, so the delta loads get their cos φ from the random range.
        const double un = volts(rng), z = ohms(rng), cosphi = i % 4 == 0 ? 1.0 : pf(rng);
        const bool star = i % 2 == 0;
        // The impedance has modulus z and angle φ; a positive angle means an inductive load and
        // gives a positive Q below.
        const Cx zc = std::polar(z, std::acos(cosphi));
        const Cx uf = star ? Cx(un / std::sqrt(3.0), 0) : Cx(un, 0);
        const Cx iF = uf / zc;
        // In star the line carries the phase current. In delta it carries the difference of two
        // phase currents 120° apart, whose modulus is √3 times one of them.
        const double iN = star ? std::abs(iF) : std::abs(iF - iF * std::polar(1.0, -2 * M_PI / 3));
        // The conjugate makes the angle of s that of voltage minus current, so its real part is P
        // and its imaginary part Q.
        const Cx s = 3.0 * uf * std::conj(iF);
        // Checks the test's own reference against the closed formulas first, so that a failure
        // further down points at the solver and not at the phasors.
        EXPECT_NEAR(iN, star ? un / (std::sqrt(3.0) * z) : std::sqrt(3.0) * un / z, 1e-9 * iN);
        EXPECT_NEAR(s.real(), 3 * std::norm(iF) * z * cosphi, 1e-9 * s.real());

        // 17 significant digits are enough to restore a double exactly, so the consistency check
        // sees no error from the text form.
        const std::string cosText = fl::fmtSig(cosphi, 17);
        const Fields base = {{"U_N", fl::fmtSig(un, 17)}, {"cosphi", cosText}};
        // The first two sets add one value to the voltage and cos φ. The third adds four that
        // depend on each other, so the solver has to accept more than it needs.
        const Fields extras[] = {
            {{"R", fl::fmtSig(z, 17)}},
            {{"I_N", fl::fmtSig(iN, 17)}},
            {{"P", fl::fmtSig(s.real(), 17)},
             {"I_F", fl::fmtSig(std::abs(iF), 17)},
             {"Q", fl::fmtSig(s.imag(), 17)},
             {"S", fl::fmtSig(std::abs(s), 17)}},
        };
        for (const Fields& extra : extras) {
            Fields fields = base;
            // insert skips a key that is already there; none of the extras repeats a base key, so
            // nothing is dropped.
            fields.insert(extra.begin(), extra.end());
            const fl::ToolOut out = solve(fields, star ? "Y" : "D");
            ASSERT_TRUE(out.ok) << out.message;
            EXPECT_FALSE(has(out.html, "passer ikke sammen")) << i;
            EXPECT_NEAR(gridtest::value(out.html, "P"), s.real(), 1e-4 * s.real());
        }
    }
}

// The broken line as a resistor network across U_N, against the section's shown powers.
TEST_F(TrefaseSolve, FaultPowersAgreeWithNetworks) {
    for (const double r : {10.0, 47.0, 330.0}) {
        const double un = 400;
        const Cx u(un, 0), rc(r, 0);
        // At 10 Ω the two resistors in series take 400² / 20 = 8000 W.
        const double series = (u * std::conj(u / (rc + rc))).real();
        // One phase lies in parallel with the other two in series, which makes 2r / 3. At 10 Ω
        // that is 6.667 Ω and 24000 W.
        const double parallel = (u * std::conj(u / (rc * (2.0 * rc) / (3.0 * rc)))).real();
        // The two phases that remain keep the full voltage; at 10 Ω they take 2 · 16000 = 32000 W.
        const double twoLeft = 2 * (u * std::conj(u / rc)).real();
        const fl::ToolOut y =
            solve({{"U_N", "400"}, {"R", fl::fmtSig(r, 17)}, {"cosphi", "1"}}, "Y");
        ASSERT_TRUE(y.ok);
        EXPECT_TRUE(has(y.html, fl::fmtValUnit(series, "W"))) << r;
        // One tick for the single star shortcut; the delta sheet below has two. An exact count
        // also catches a shortcut that stops agreeing.
        EXPECT_EQ(count(y.html, kCheck), 1u);
        const fl::ToolOut d =
            solve({{"U_N", "400"}, {"R", fl::fmtSig(r, 17)}, {"cosphi", "1"}}, "D");
        ASSERT_TRUE(d.ok);
        EXPECT_TRUE(has(d.html, fl::fmtValUnit(parallel, "W"))) << r;
        EXPECT_TRUE(has(d.html, fl::fmtValUnit(twoLeft, "W"))) << r;
        EXPECT_EQ(count(d.html, kCheck), 2u);
    }
}

// Values no load can have are refused before any working, and so is a found value outside its
// range: the quantity is named and the fields it comes from are marked.
TEST_F(TrefaseSolve, ImpossibleValuesAreRefused) {
    // Starts with a full stop because it closes the sentence put before it. It belongs to values
    // that were found, not to those refused as typed.
    const std::string misfit = ". De givne værdier passer altså ikke sammen – tjek dem igen.";
    // Hand working: cos φ = P / (√3 · U_N · I_N).
    const double cosphi = 8000 / (std::sqrt(3.0) * 400 * 10);
    struct Case {
        const char* name;
        Fields fields;
        std::string connection;
        std::string message;
        std::vector<std::string> marked;
    };
    // Typed values out of range are listed in the solver's own order, such as U_N before P. For a
    // found value the fields it came from are listed in sorted key order, such as I_N, P, U_N. A
    // typed 0 is refused at once for R, but S = 0 and U_N = 0 are stopped only by what follows
    // from them. In the last row √3 · 400 · 0.6 is 415.69, so -4156.9 VAr gives about -10 A.
    const Case cases[] = {
        {"power factor found above 1",
         {{"U_N", "400"}, {"I_N", "10"}, {"P", "8000"}},
         "Y",
         "Med de givne tal bliver " + fl::varSpan("cosphi") + " = " + fl::fmtNum(cosphi) +
             ", men " + fl::varSpan("cosphi") + " (effektfaktor) kan aldrig være større end 1" +
             misfit,
         {"I_N", "P", "U_N"}},
        {"active power with no apparent power",
         {{"U_N", "400"}, {"S", "0"}, {"P", "8000"}},
         "Y",
         "Med de givne tal bliver " + fl::varSpan("S") + " = 0 VA, men " + fl::varSpan("P") +
             " = 8000 W. Den aktive effekt kan aldrig være større end den tilsyneladende, så "
             "cos φ = P / S kan ikke findes" +
             misfit,
         {"P", "S"}},
        {"negative resistance",
         {{"U_N", "400"}, {"R", "-100"}, {"cosphi", "1"}},
         "Y",
         fl::varSpan("R") + " kan ikke være negativ.",
         {"R"}},
        {"negative impedance",
         {{"U_N", "400"}, {"R", "-100"}, {"cosphi", "0,8"}},
         "D",
         fl::varSpan("R") + " kan ikke være negativ.",
         {"R"}},
        {"no resistance",
         {{"U_N", "400"}, {"R", "0"}, {"cosphi", "1"}},
         "Y",
         fl::varSpan("R") + " skal være større end 0 Ω.",
         {"R"}},
        {"negative voltage and power",
         {{"U_N", "-400"}, {"P", "-1600"}},
         "D",
         fl::varSpan("U_N") + ", " + fl::varSpan("P") + " kan ikke være negative.",
         {"U_N", "P"}},
        {"negative currents",
         {{"U_N", "400"}, {"I_N", "-10"}, {"I_F", "-10"}},
         "Y",
         fl::varSpan("I_N") + ", " + fl::varSpan("I_F") + " kan ikke være negative.",
         {"I_N", "I_F"}},
        {"unreadable before the range",
         {{"U_N", "-400"}, {"R", "1O0"}},
         "Y",
         "Jeg kan ikke læse " + fl::varSpan("R"),
         {"R"}},
        {"negative apparent power",
         {{"U_N", "400"}, {"S", "-1"}},
         "Y",
         fl::varSpan("S") + " kan ikke være negativ.",
         {"S"}},
        {"no voltage makes no resistance",
         {{"U_N", "0"}, {"I_N", "10"}, {"cosphi", "1"}},
         "Y",
         "Med de givne tal bliver " + fl::varSpan("R") + " = 0 Ω, men " + fl::varSpan("R") +
             " (modstanden pr. fase) skal være større end 0 Ω" + misfit,
         {"I_N", "U_N"}},
        // Q keeps its sign, but a negative one gives this load a negative current.
        {"capacitive reactive power",
         {{"U_N", "400"}, {"Q", "-4156,9"}, {"cosphi", "0,8"}},
         "Y",
         "Med de givne tal bliver " + fl::varSpan("I_N") + " = " +
             fl::fmtValUnit(-4156.9 / (std::sqrt(3.0) * 400 * 0.6), "A") + ", men " +
             fl::varSpan("I_N") + " (netstrøm) kan ikke være negativ" + misfit,
         {"Q", "U_N", "cosphi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fl::ToolOut out = solve(c.fields, c.connection);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.message, fl::msgBox(c.message, true));
        EXPECT_EQ(out.fields, c.marked);
        EXPECT_FALSE(has(out.html, "kvgrid"));
    }
}

// Realistic loads drawn at random and given in the ways a student does: none is refused, and
// a found power factor lies in (0; 1].
TEST_F(TrefaseSolve, OrdinaryLoadsAreNeverRefused) {
    // The seed is fixed so that a refused load can be reproduced; the failing fields are printed
    // by the trace below.
    std::mt19937 rng(20261213);
    std::uniform_real_distribution<double> volts(100, 1000), amps(0.1, 200), pf(0.2, 1.0);
    for (int i = 0; i < 40; ++i) {
        // Every fifth load has cos φ exactly 1. Since the connection alternates, these fall on
        // both star and delta.
        const double un = volts(rng), in = amps(rng), cosphi = i % 5 == 0 ? 1.0 : pf(rng);
        // For a purely resistive load P equals S, and the quotient found from the typed texts may
        // round to just above 1. Such a load must still be accepted, so the upper limit cannot be
        // taken to the last bit.
        const double s = std::sqrt(3.0) * un * in, p = s * cosphi;
        const std::string connection = i % 2 == 0 ? "Y" : "D";
        const Fields ways[] = {
            {{"U_N", fl::fmtSig(un, 17)}, {"I_N", fl::fmtSig(in, 17)}, {"P", fl::fmtSig(p, 17)}},
            {{"U_N", fl::fmtSig(un, 17)}, {"S", fl::fmtSig(s, 17)}, {"P", fl::fmtSig(p, 17)}},
            {{"U_N", fl::fmtSig(un, 17)},
             {"I_N", fl::fmtSig(in, 17)},
             {"cosphi", fl::fmtSig(cosphi, 17)}},
        };
        for (const Fields& fields : ways) {
            SCOPED_TRACE(::testing::PrintToString(fields) + " " + connection);
            const fl::ToolOut out = solve(fields, connection);
            ASSERT_TRUE(out.ok) << out.message;
            EXPECT_TRUE(out.fields.empty());
            // The grid shows given values as well as found ones, so this also reads back the cos φ
            // that the third way types in.
            const double found = gridtest::value(out.html, "cosphi");
            EXPECT_NEAR(found, cosphi, 1e-4); // five digits shown
        }
    }
}

} // namespace
