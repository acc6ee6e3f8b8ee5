#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <random>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "core/number_format.h"
#include "core/quantity.h"
#include "core/settings_guard.h"
#include "core/sheet_images.h"
#include "core/step_eval.h"
#include "core/typeset.h"
#include "figures/figure_clash.h"
#include "figures/svg_check.h"
#include "figures/svg_query.h"
#include "grid_reading.h"
#include "tool_test.h"
#include "tools/ac_solve.h"

namespace {

using Fields = std::map<std::string, std::string>;

// One run's result. html repeats out.html, so the tests can read the sheet directly.
struct Solved {
    fl::ToolOut out;
    std::string html;
};

// Every figure is checked as XML unless the caller only wants the numbers.
Solved solveAc(const Fields& fields, bool checkFigures = true) {
    // Clears what earlier runs have drawn. The figures of this run stay in the sheet images after
    // the return, where several tests read them.
    fl::resetSheetImages();
    Solved s;
    fl::acSolve(s.out, fields);
    s.html = s.out.html;
    if (checkFigures)
        for (const auto& svg : fl::sheetImages().figures)
            figtest::expectGoodSvg(svg);
    return s;
}

// Sets the number format that the expected texts are written in before each test. A test may
// change it again for a single case, as VerdictsAgreeWithTheShownNumbers does with the rounding.
class AcSolve : public ::testing::Test {
protected:
    void SetUp() override {
        fl::settings().decimalComma = true;
        fl::settings().rounding = "p5";
    }
    // Built with the fixture, before SetUp() changes the settings, and destroyed after the test
    // body.
    SettingsGuard guard_;
};

// The voltage, resistance and power triangles of a capacitive circuit point the other way from
// those of an inductive one, and their reactive sides say which they are; every figure keeps
// its labels clear. The kind is worked out here from X = ωL − 1/(ωC).
TEST_F(AcSolve, CapacitiveTrianglesPointTheOtherWay) {
    struct Case {
        Fields fields;
        // The same values as in the typed fields, written out as numbers so that the expected kind
        // does not depend on how the solver reads its texts.
        double w, l, c; // ω, L in H, C in F
    };
    // The first circuit is inductive, 78.5 Ω against 31.8 Ω. The second is capacitive, 7.5 Ω
    // against 53.1 Ω, and also has a lossy coil.
    const Case cases[] = {
        {{{"U", "230"}, {"f", "50"}, {"R", "30"}, {"L", "0,25"}, {"C", "100u"}},
         2 * M_PI * 50,
         0.25,
         100e-6},
        {{{"U", "400"}, {"f", "60"}, {"R", "10"}, {"L", "20m"}, {"RL", "5"}, {"C", "50u"}},
         2 * M_PI * 60,
         0.02,
         50e-6},
    };
    for (const Case& c : cases) {
        const bool capacitive = c.w * c.l - 1 / (c.w * c.c) < 0;
        SCOPED_TRACE(capacitive ? "capacitive" : "inductive");
        // Other tests check the documents as XML; here they are only read.
        const Solved s = solveAc(c.fields, false);
        ASSERT_TRUE(s.out.ok);
        // Counted because figures of another height are skipped: if the height changed, none would
        // match and the checks in the loop would pass without having tested anything.
        int triangles = 0;
        std::string texts;
        for (const std::string& svg : fl::sheetImages().figures) {
            EXPECT_EQ(figtest::figureClashes(svg), std::vector<std::string>{});
            // A triangle is 290 high; its width follows its labels.
            if (!std::regex_search(svg, std::regex("viewBox=\"0 0 \\d+ 290\"")))
                continue;
            ++triangles;
            // The corners come in the order O, A, B, which the comparisons below rely on.
            const auto k = figtest::polygonCorners(svg);
            ASSERT_EQ(k.size(), 3u);
            // O below A on one vertical; B, the reactive side's far end, left or right of A.
            EXPECT_EQ(k[0].x, k[1].x);
            // The sign of the reactance decides the side: a capacitive triangle goes to the right
            // of the upright line, an inductive one to the left.
            if (capacitive)
                EXPECT_GT(k[2].x, k[1].x);
            else
                EXPECT_LT(k[2].x, k[1].x);
            // The labels of all three triangles are gathered in one text, so the checks after the
            // loop say that a label is there but not in which triangle.
            for (const auto& t : figtest::textsOf(svg))
                texts += t.content + "\n";
        }
        EXPECT_EQ(triangles, 3);
        const auto shows = [&](const std::string& part) { return has(texts, part); };
        if (capacitive) {
            EXPECT_TRUE(shows(fl::svgSubSup("U<sub>X</sub>") + " = ")) << texts;
            EXPECT_TRUE(shows(" (kapacitiv)")) << texts;
            // The larger reactance is written first, so the difference on the side is a positive
            // length in both kinds of circuit.
            EXPECT_TRUE(shows(fl::svgSubSup("X<sub>C</sub> − X<sub>L</sub>") + " = ")) << texts;
            EXPECT_TRUE(shows(fl::svgSymbol("QC") + " = ")) << texts;
        } else {
            EXPECT_TRUE(shows(" (induktiv)")) << texts;
            EXPECT_TRUE(shows(fl::svgSubSup("X<sub>L</sub> − X<sub>C</sub>") + " = ")) << texts;
            EXPECT_TRUE(shows(fl::svgSymbol("Q") + " = ")) << texts;
        }
    }
}

TEST_F(AcSolve, WorkedCircuitsGiveTheirValues) {
    struct Case {
        const char* name;
        Fields fields;
        std::map<std::string, double> grid; // key to expected value
        std::vector<const char*> texts;     // parts the sheet must hold
        // Whether the sheet has figures. In these cases it does when there is both an ohmic and a
        // reactive part. With one of them 0, as at resonance or with a coil alone, there is no
        // triangle to draw.
        bool figures;
    };
    // The first circuit is a 3-4-5 triangle: X = 80 − 40 = 40 and Z = √(30² + 40²) = 50, so I = 2
    // A and cos φ = 0.6. The lossy coil gives the same Z with 20 + 10 = 30 Ω, and its own voltage
    // is 2 · √(10² + 40²) = 82.46 V. For cos φ exactly 0.9 the reactance is √19, as 9² + 19 = 10².
    // With L typed, XL = 2π · 50 · 0.5 = 157.08 Ω, and the typed 999 is not used.
    const Case cases[] = {
        {"R, XL and XC typed",
         {{"U", "100"}, {"f", "50"}, {"R", "30"}, {"XL", "80"}, {"XC", "40"}},
         {{"Z", 50},
          {"I", 2},
          {"cosphi", 0.6},
          {"phi", 53.130102354},
          {"UR", 60},
          {"UL", 160},
          {"UC", 80},
          {"P", 120},
          {"Q", 160},
          {"S", 200}},
         {"Induktiv: strømmen kommer efter spændingen", "cos φ er under 0,9 – den bør kompenseres",
          "✓ Giver forsyningsspændingen igen"},
         true},
        {"lossy coil",
         {{"U", "100"}, {"f", "50"}, {"R", "20"}, {"XL", "40"}, {"RL", "10"}},
         {{"Rt", 30},
          {"Z_L", 41.231056256},
          {"Z", 50},
          {"UR", 40},
          {"UL", 82.462112512},
          {"P", 120}},
         {"Spolen har tab – dens egen modstand lægges til de ohmske modstande (s. 18)",
          "✓ Giver forsyningsspændingen igen"},
         true},
        {"ohmic",
         {{"U", "230"}, {"f", "50"}, {"R", "100"}},
         {{"phi", 0}, {"Q", 0}, {"cosphi", 1}, {"I", 2.3}},
         {"Ingen spole eller kondensator – kredsen er rent ohmsk, så Z = R.",
          "Rent ohmsk · <span class=\"ok\">cos φ ligger i det accepterede område 0,9–1</span>"},
         false},
        {"cos φ exactly 0.9",
         {{"U", "100"}, {"f", "50"}, {"R", "9"}, {"XL", "4.358898943540674"}},
         {{"cosphi", 0.9}},
         {"cos φ ligger i det accepterede område 0,9–1"},
         true},
        {"resonance",
         {{"U", "230"}, {"f", "50"}, {"R", "100"}, {"XL", "50"}, {"XC", "50"}},
         {{"Z", 100}, {"cosphi", 1}},
         {"Resonans (X<sub>L</sub> = X<sub>C</sub>)"},
         false},
        {"L wins over a typed XL",
         {{"U", "230"}, {"f", "50"}, {"L", "0.5"}, {"XL", "999"}},
         {{"XL", 157.07963268}},
         {},
         false},
        {"capacitive",
         {{"U", "230"}, {"f", "50"}, {"R", "100"}, {"L", "0.3"}, {"C", "20u"}},
         {{"XL", 94.247779608}, {"XC", 159.15494309}},
         {"Kapacitiv: strømmen kommer før spændingen",
          "strømmen kommer før spændingen (kapacitiv)"},
         true},
        {"a coil of 0 H is no reactance",
         {{"U", "230"}, {"f", "50"}, {"R", "100"}, {"L", "0"}},
         {{"XL", 0}, {"Z", 100}},
         {"Rent ohmsk · "},
         false},
        {"f 0 with only a coil",
         {{"U", "230"}, {"f", "0"}, {"R", "100"}, {"L", "0.2"}},
         {{"XL", 0}},
         {"Rent ohmsk · "},
         false},
        {"typed reactances of 0",
         {{"U", "230"}, {"f", "50"}, {"R", "100"}, {"XL", "0"}, {"XC", "0"}},
         {{"Z", 100}},
         {"Rent ohmsk · "},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = solveAc(c.fields);
        ASSERT_TRUE(s.out.ok) << s.out.message;
        EXPECT_EQ(s.out.message, "");
        for (const auto& [key, want] : c.grid)
            EXPECT_NEAR(gridtest::value(s.html, key), want, 1e-4 * std::max(1.0, std::fabs(want)))
                << key;
        for (const char* t : c.texts)
            EXPECT_TRUE(has(s.html, t)) << t;
        // Tested both ways: a sheet that should have no figures fails if it has them.
        EXPECT_EQ(has(s.html, "<div class=\"figs\">"), c.figures);
        ASSERT_EQ(s.out.values.size(), 2u);
        EXPECT_EQ(s.out.values[0].name, "I");
        EXPECT_EQ(s.out.values[0].unit, "A");
        EXPECT_EQ(s.out.values[1].name, "Z");
        EXPECT_EQ(s.out.values[1].unit, "Ω");
        EXPECT_EQ(s.out.title, "");
    }
}

TEST_F(AcSolve, TypedReactancesAndKnownValuesInKeyOrder) {
    auto s = solveAc({{"U", "100"}, {"f", "50"}, {"R", "30"}, {"XL", "80"}, {"XC", "40"}});
    // Without L and C the typed reactances are used as they are, and each of the two is marked as
    // given.
    EXPECT_EQ(figtest::count(s.html, "<span class=\"crumb\">(givet)</span>"), 2);
    // Both typed and worked out from L: the typed XL shows only among the known values.
    s = solveAc({{"U", "230"}, {"f", "50"}, {"L", "0.5"}, {"XL", "999"}});
    EXPECT_EQ(figtest::count(s.html, "(givet)"), 0);
    // Once only: the overruled 999 stands in the list of known values, and the working does not
    // repeat it.
    EXPECT_EQ(figtest::count(s.html, "999"), 1);
    EXPECT_LT(s.html.find("999"), s.html.find("Reaktanser (s. 11 og 15)"));

    // Eight different values, so each listed line belongs to one key. The circuit itself is of no
    // interest here, only the order of the list.
    s = solveAc({{"U", "1"},
                 {"f", "2"},
                 {"R", "3"},
                 {"L", "4"},
                 {"C", "5"},
                 {"RL", "6"},
                 {"XC", "7"},
                 {"XL", "8"}});
    ASSERT_TRUE(s.out.ok);
    std::size_t last = 0;
    // The order of std::map<std::string, ...>: capitals sort before small letters, so f comes
    // last, and XC comes before XL.
    for (const char* key : {"C", "L", "R", "RL", "U", "XC", "XL", "f"}) {
        const auto at = s.html.find("<div>" + fl::varSpan(key) + " = ");
        ASSERT_NE(at, std::string::npos) << key;
        // Each key must stand after the one before it. Starting from 0 also requires that the
        // first is not at the very beginning of the sheet.
        EXPECT_GT(at, last) << key;
        last = at;
    }
    // The sections in their order, after the verdict, grid and figures.
    EXPECT_EQ(s.html.rfind("<div class=\"result\"><div class=\"spoiler\"><div class=\"note\">", 0),
              0u);
    last = s.html.find("<div class=\"figs\">");
    ASSERT_NE(last, std::string::npos);
    for (const char* title :
         {"Udregning trin for trin", "Det kender vi", "Reaktanser (s. 11 og 15)",
          "Spolen har tab – ", "Impedans – modstandstrekanten (s. 12, 17, 18, 20)",
          "Strøm – Ohms lov med impedans (s. 12)", "Faseforskydning (s. 12)",
          "Spændinger (s. 12, 16 og 18)", "Effekt – effekttrekanten (s. 13 og 20)",
          "Kontrol – spændingstrekanten (s. 20): den ohmske og den reaktive spænding lagt sammen "
          "som vektorer"}) {
        // Each search starts where the previous title was found, so a title that comes too early
        // is not found and the test stops there.
        const auto at = s.html.find(title, last);
        ASSERT_NE(at, std::string::npos) << title;
        last = at;
    }
    // RL without a coil is listed and used nowhere.
    s = solveAc({{"U", "230"}, {"f", "50"}, {"R", "100"}, {"RL", "10"}});
    EXPECT_FALSE(has(s.html, "Spolen har tab"));
    // With the 10 Ω wrongly included, Z would be 110 Ω.
    EXPECT_NEAR(gridtest::value(s.html, "Z"), 100, 1e-9);
    // RL of 0 with a coil: no lossy section, UL = I · XL.
    s = solveAc({{"U", "100"}, {"f", "50"}, {"R", "30"}, {"XL", "40"}, {"RL", "0"}});
    EXPECT_FALSE(has(s.html, "Spolen har tab"));
    // Z = √(30² + 40²) = 50 Ω and I = 2 A, so UL = 2 · 40 = 80 V with no share from the winding.
    EXPECT_NEAR(gridtest::value(s.html, "UL"), 80, 1e-6);
    // The rows of the working carry the solver's descriptions.
    EXPECT_TRUE(has(s.html, "kredsens impedans"));
    EXPECT_TRUE(has(s.html, "strømmen i kredsen"));
}

// The checks have a fixed order: a text that cannot be read is reported before an empty U or f,
// and that before a negative value. Two cases hold two faults each and show which one is reported.
TEST_F(AcSolve, FailuresLeaveOnlyAMessage) {
    struct Case {
        const char* name;
        Fields fields;
        std::string message;
    };
    const Case cases[] = {
        {"unreadable",
         {{"U", "230"}, {"f", "50"}, {"R", "abc"}},
         "Jeg kan ikke læse " + fl::varSpan("R")},
        {"unreadable before missing",
         {{"U", ""}, {"f", "50"}, {"R", "abc"}},
         "Jeg kan ikke læse " + fl::varSpan("R")},
        {"U empty", {{"U", ""}, {"f", "50"}, {"R", "100"}}, "U og f skal udfyldes."},
        {"f absent", {{"U", "230"}, {"R", "100"}}, "U og f skal udfyldes."},
        {"missing before range", {{"U", ""}, {"f", "50"}, {"R", "-10"}}, "U og f skal udfyldes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = solveAc(c.fields);
        EXPECT_FALSE(s.out.ok);
        // The whole message is compared, so naming a second fault beside the first would fail.
        EXPECT_EQ(s.out.message, fl::msgBox(c.message, true));
        EXPECT_EQ(s.out.html, "");
        EXPECT_TRUE(s.out.values.empty());
    }
}

// A refusal names the field and says what is wrong with it, and the field is marked: the value
// the working would divide by, the missing impedance, the number too large (or small) to work.
TEST_F(AcSolve, MessagesNameTheField) {
    struct Case {
        const char* name;
        Fields fields;
        std::string message;
        // The keys of the fields that the result marks, in the order it must give them. They are
        // compared exactly.
        std::vector<std::string> marked;
    };
    // Phrases that several of the messages share, put together below with the field names and
    // values that belong to each case.
    const std::string xc = " kan " + fl::varSpan("XC") +
                           " = 1 / (2 · π · f · C) ikke regnes ud – der skal divideres med 0.";
    const std::string noZ = " kan ikke regnes ud. ";
    const std::string big = " bliver tallene i udregningen for store til at regne med. Tjek ";
    // The last three values are finite doubles, but the working with them is not. U = 1e300 gives
    // U · I ≈ 1e599. C = 1e-300 gives a reactance near 3e297 and L = 1e300 one near 3e302, both of
    // which overflow when squared for Z. The message has to point at the typed value behind it.
    // Where the impedance is 0, R is the field marked, whether the reactances cancel or there are
    // no parts at all.
    const Case cases[] = {
        {"capacitor at 0 Hz",
         {{"U", "230"}, {"f", "0"}, {"R", "10"}, {"C", "10u"}},
         "Med " + fl::varSpan("f") + " = 0 Hz" + xc + " Skriv frekvensen, normalt 50 Hz.",
         {"f"}},
        {"capacitor of 0 F",
         {{"U", "230"}, {"f", "50"}, {"R", "10"}, {"C", "0"}},
         "Med " + fl::varSpan("C") + " = 0 F" + xc +
             " En kondensator har en kapacitet over 0 F – ret C, eller slet den, hvis der ingen "
             "kondensator er.",
         {"C"}},
        {"both",
         {{"U", "230"}, {"f", "0"}, {"C", "0"}},
         "Med " + fl::varSpan("C") + " = 0 F og " + fl::varSpan("f") + " = 0 Hz" + xc,
         {"C", "f"}},
        {"nothing but U and f",
         {{"U", "230"}, {"f", "50"}},
         "Kredsen har ingen impedans: der er hverken modstand, spole eller kondensator, så " +
             fl::varSpan("Z") + " = 0, og " + fl::varSpan("I") + " = " + fl::varSpan("U") + " / " +
             fl::varSpan("Z") + noZ + "Udfyld R, L eller C.",
         {"R"}},
        {"reactances cancel without R",
         {{"U", "230"}, {"f", "50"}, {"XL", "40"}, {"XC", "40"}},
         "Kredsen har ingen impedans: R er 0, og spolens og kondensatorens reaktanser ophæver "
         "hinanden (X<sub>L</sub> − X<sub>C</sub> = 0), så " +
             fl::varSpan("Z") + " = 0, og " + fl::varSpan("I") + " = " + fl::varSpan("U") + " / " +
             fl::varSpan("Z") + noZ + "Giv R en værdi over 0.",
         {"R"}},
        {"a coil of 0 Ω only",
         {{"U", "230"}, {"f", "50"}, {"R", "0"}, {"XL", "0"}},
         "Kredsen har ingen impedans: R er 0, og " + fl::varSpan("XL") + " er 0",
         {"R"}},
        {"U huge",
         {{"U", "1e300"}, {"f", "50"}, {"R", "9"}, {"XL", "4,359"}},
         "Med " + fl::varSpan("U") + " = 1·10³⁰⁰ V" + big + fl::varSpan("U") +
             " – er præfikset og tierpotensen rigtige?",
         {"U"}},
        {"C tiny",
         {{"U", "230"}, {"f", "50"}, {"R", "10"}, {"C", "1e-300"}},
         "Med " + fl::varSpan("C") + " = 1·10⁻³⁰⁰ F" + big + fl::varSpan("C"),
         {"C"}},
        {"L huge",
         {{"U", "230"}, {"f", "50"}, {"R", "10"}, {"L", "1e300"}},
         "Med " + fl::varSpan("L") + " = 1·10³⁰⁰ H" + big + fl::varSpan("L"),
         {"L"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = solveAc(c.fields);
        EXPECT_FALSE(s.out.ok);
        // A search, because some of the expected texts hold only the beginning of the message.
        EXPECT_TRUE(has(s.out.message, c.message)) << s.out.message;
        // The general text for something that does not fit must not stand in for the specific
        // reason.
        EXPECT_FALSE(has(s.out.message, "Noget passer ikke")) << s.out.message;
        EXPECT_EQ(s.out.fields, c.marked);
        EXPECT_EQ(s.out.html, "");
    }
}

// A verdict agrees with the number beside it, and the advice fits the load.
TEST_F(AcSolve, VerdictsAgreeWithTheShownNumbers) {
    struct Case {
        const char* name;
        Fields fields;
        // Part of the case because the verdict goes by the shown number, so how that number is
        // rounded can decide it.
        const char* rounding;
        const char* shown; // cos φ as the grid shows it
        const char* verdict;
    };
    const char* const accepted = "<span class=\"ok\">cos φ ligger i det accepterede område 0,9–1";
    const char* const inductive = "<span class=\"bad\">cos φ er under 0,9 – den bør kompenseres";
    // A circuit that is already capacitive gets the opposite advice, a coil, since more capacitors
    // would lower cos φ further.
    const char* const capacitive =
        "<span class=\"bad\">cos φ er under 0,9, og kredsen er kapacitiv – kondensatorer gør "
        "det værre, så den skal kompenseres med en spole";
    // XL = 4,4 gives 9 / √(9² + 4.4²) = 0.89838, below 0,9 as shown too. A capacitor alone has no
    // resistance and therefore cos φ = 0. The last circuit gives 10 / √(10² + 40²) = 0.24254.
    const Case cases[] = {
        // cos φ = 0,899996: shown as 0,9, so accepted.
        {"just below, shown 0,9",
         {{"U", "230"}, {"f", "50"}, {"R", "9"}, {"XL", "4,359"}},
         "p5",
         "0,9",
         accepted},
        {"just below, two decimals",
         {{"U", "230"}, {"f", "50"}, {"R", "9"}, {"XL", "4,359"}},
         "d2",
         "0,9",
         accepted},
        {"visibly below",
         {{"U", "230"}, {"f", "50"}, {"R", "9"}, {"XL", "4,4"}},
         "p5",
         "0,89838",
         inductive},
        {"a capacitor alone", {{"U", "230"}, {"f", "50"}, {"C", "50u"}}, "p5", "0", capacitive},
        {"capacitive series",
         {{"U", "230"}, {"f", "50"}, {"R", "10"}, {"XC", "40"}},
         "p5",
         "0,24254",
         capacitive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the solve, since the numbers are turned into text while the sheet is
        // built. It replaces the fixture's rounding for this case.
        fl::settings().rounding = c.rounding;
        const auto s = solveAc(c.fields, false);
        ASSERT_TRUE(s.out.ok) << s.out.message;
        const std::string cell = "<span class=\"val hl\">" + std::string(c.shown) + "</span>";
        // The label and the number are searched for as one piece, so the same number in another
        // cell does not count.
        EXPECT_TRUE(has(s.html, fl::varSpan("cosphi") + "</span><br>" + cell)) << s.html;
        EXPECT_TRUE(has(s.html, c.verdict));
        // The warning against capacitors may appear only where the capacitive verdict is the
        // expected one.
        EXPECT_FALSE(has(s.html, "kondensatorer gør") && std::string(c.verdict) != capacitive);
    }
}

// With a lossy coil the voltage triangle's ohmic side is I · R_total, the coil's resistance
// included: it gets a name of its own, not the U_R of the resistor alone that the grid shows.
TEST_F(AcSolve, LossyCoilNamesTheWholeOhmicVoltage) {
    const auto s =
        solveAc({{"U", "400"}, {"f", "60"}, {"R", "10"}, {"L", "20m"}, {"RL", "5"}, {"C", "50u"}});
    ASSERT_TRUE(s.out.ok) << s.out.message;
    const double w = 2 * std::numbers::pi * 60;
    // The real part is 10 + 5 = 15 Ω and the reactance 7.54 − 53.05 = −45.51 Ω, so |Z| is about
    // 47.92 Ω and the current about 8.35 A.
    const std::complex<double> z(15, w * 0.02 - 1 / (w * 50e-6));
    const double i = 400 / std::abs(z);
    // The grid's U_R belongs to the 10 Ω resistor alone, about 83.5 V. The triangle's ohmic side
    // is I · 15, about 125.2 V, so the two must not share a name.
    EXPECT_NEAR(gridtest::value(s.html, "UR"), i * 10, 1e-3);
    // Only the control section, from its heading to the end of the sheet, because U_R is a proper
    // name in the sections before it.
    const std::string check = s.html.substr(s.html.find("Kontrol – spændingstrekanten"));
    EXPECT_FALSE(has(check, fl::varSpan("U_R") + "<"));
    EXPECT_FALSE(has(check, "spændingen over modstanden"));
    EXPECT_TRUE(has(check, fl::varSpan("U_Rt")));
    EXPECT_TRUE(has(check, "den ohmske spænding over R og spolens egen modstand tilsammen"));
    EXPECT_TRUE(has(check, fl::fmtNum(i * 15, 5)));
    // The figures say the same: R_total and U_R,total on the triangles' ohmic sides.
    std::string svgs;
    // Joined into one text, as the label may stand in any of the figures.
    for (const auto& svg : fl::sheetImages().figures)
        svgs += svg;
    EXPECT_TRUE(has(svgs, "R,total")) << svgs.substr(0, 2000);
    EXPECT_TRUE(has(s.html, "Spændingstrekant (U<sub>R,total</sub> = I · R<sub>total</sub>"));
}

// Every field is refused when negative, U and f included, and also a reactance or a coil's
// resistance that was typed directly.
TEST_F(AcSolve, NegativeValuesAreARangeError) {
    const Fields cases[] = {
        {{"U", "230"}, {"f", "50"}, {"R", "-10"}},
        {{"U", "230"}, {"f", "50"}, {"R", "100"}, {"L", "-0.1"}},
        {{"U", "230"}, {"f", "-50"}, {"R", "100"}},
        {{"U", "-230"}, {"f", "50"}, {"R", "100"}},
        {{"U", "230"}, {"f", "50"}, {"R", "100"}, {"XC", "-5"}},
        {{"U", "230"}, {"f", "50"}, {"R", "100"}, {"XL", "40"}, {"RL", "-3"}},
    };
    for (const auto& fields : cases) {
        const auto s = solveAc(fields);
        EXPECT_FALSE(s.out.ok);
        EXPECT_TRUE(
            has(s.out.message, "<div class=\"msg bad\">Negative værdier giver ingen mening her: "))
            << s.out.message;
        EXPECT_EQ(s.out.html, "");
        EXPECT_TRUE(s.out.values.empty());
    }
    // Both faults are named in one message, in key order: C before R.
    const auto s = solveAc({{"U", "230"}, {"f", "50"}, {"R", "-10"}, {"C", "-1u"}});
    EXPECT_TRUE(has(s.out.message, fl::varSpan("C") + ", " + fl::varSpan("R")));
}

// Steps are evaluated with a note hook that is shared state. Whatever the solver does with it, the
// hook that was in place before must be back on every way out, or later steps elsewhere would lose
// their notes.
TEST_F(AcSolve, PreviousNoteHookSurvivesEveryWayOut) {
    // Stays in force for the whole test and gives a text that is easy to recognise.
    const fl::StepNoteScope sentinel([](const std::string&) { return std::string("SENTINEL"); });
    // One run for each way out: a solved circuit, a missing voltage, and a circuit without
    // impedance that is given up later in the work.
    const Fields runs[] = {
        {{"U", "100"}, {"f", "50"}, {"R", "30"}, {"XL", "80"}},
        {{"U", ""}, {"f", "50"}},
        {{"U", "230"}, {"f", "50"}},
    };
    for (const auto& fields : runs) {
        solveAc(fields);
        std::map<std::string, double> v;
        // A simple step evaluated after the run shows which hook is in place. The value of the sum
        // does not matter.
        EXPECT_TRUE(has(fl::stepEvalText("x", "1+1", v, "", nullptr).html, "SENTINEL"));
    }
}

TEST_F(AcSolve, AgreesWithComplexImpedanceOnRandomCircuits) {
    // The fixed seed makes the circuit behind a failing number reproducible with the same standard
    // library.
    std::mt19937 gen(20261212);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int n = 0; n < 300; ++n) {
        SCOPED_TRACE(n);
        // R is at least 1 Ω, so the impedance cannot be 0 and each sample must be solved.
        const double U = 1 + 999 * unit(gen), f = 1 + 199 * unit(gen), R = 1 + 500 * unit(gen);
        // A coil's resistance is typed only when there is a coil. Without one, the last draw is
        // not made at all.
        const bool coil = unit(gen) < 0.7, cap = unit(gen) < 0.7, lossy = coil && unit(gen) < 0.4;
        const double L = 0.001 + unit(gen), C = 1e-6 * (1 + 200 * unit(gen)), RL = 50 * unit(gen);
        Fields fields{
            {"U", fl::fmtShortest(U)}, {"f", fl::fmtShortest(f)}, {"R", fl::fmtShortest(R)}};
        if (coil)
            fields["L"] = fl::fmtShortest(L);
        if (cap)
            fields["C"] = fl::fmtShortest(C);
        if (lossy)
            fields["RL"] = fl::fmtShortest(RL);
        const double w = 2 * M_PI * f;
        // Absent parts count as 0 here, although L, C and RL are drawn for every sample.
        const double xl = coil ? w * L : 0, xc = cap ? 1 / (w * C) : 0, rs = R + (lossy ? RL : 0);
        const std::complex<double> z(rs, xl - xc);
        const double I = U / std::abs(z);

        // The figures are checked as XML in every twentieth sample only, 15 of the 300.
        const auto s = solveAc(fields, n % 20 == 0);
        ASSERT_TRUE(s.out.ok) << s.out.message;
        // The returned values are not rounded, so they are held to 1e-9. Those read from the sheet
        // have five digits and get 1e-4 below.
        EXPECT_NEAR(s.out.values[0].value, I, 1e-9 * I);
        EXPECT_NEAR(s.out.values[1].value, std::abs(z), 1e-9 * std::abs(z));
        const auto near5 = [&](const char* key, double want) {
            EXPECT_NEAR(gridtest::value(s.html, key), want, 1e-4 * std::fabs(want) + 1e-12) << key;
        };
        // The active power includes the loss in the coil's winding, hence the total resistance and
        // not R alone.
        near5("P", I * I * rs);
        near5("Q", I * I * std::fabs(xl - xc));
        near5("S", U * I);
        near5("phi", std::fabs(std::arg(z)) * 180 / M_PI);
        // The voltage over a real coil covers its resistance as well: I · √(RL² + XL²). UR below,
        // in contrast, is over the resistor alone.
        if (coil)
            near5("UL", I * std::abs(std::complex<double>(lossy ? RL : 0, xl)));
        if (cap)
            near5("UC", I * xc);
        near5("UR", I * R);
        // When the reactances are this close, the sign of their difference is only rounding, so
        // neither word is required.
        if (std::fabs(xl - xc) >= 1e-9) {
            EXPECT_TRUE(has(s.html, xl > xc ? "Induktiv: " : "Kapacitiv: "));
        }
        EXPECT_TRUE(has(s.html, "✓ Giver forsyningsspændingen igen"));
    }
}

} // namespace

namespace {

// One convention on the sheet: a capacitive circuit's φ, Q and reactive voltage are sizes and
// say they are capacitive; nothing is written with a minus. Checked against std::complex.
TEST_F(AcSolve, CapacitiveQuantitiesAreSizes) {
    struct Case {
        Fields fields;
        // The values as plain numbers, with 0 for a part that is not there. The capacitance must
        // be above 0, as it is divided by below.
        double r, l, c; // Ω, H, F
    };
    // A capacitor alone is the limiting case, with φ = 90° and the whole 230 V reactive. The
    // second circuit has X = 94.25 − 159.15 = −64.91 Ω and gives about 33° and 125.2 V.
    const Case cases[] = {
        {{{"U", "230"}, {"f", "50"}, {"C", "10u"}}, 0, 0, 10e-6},
        {{{"U", "230"}, {"f", "50"}, {"R", "100"}, {"L", "0,3"}, {"C", "20u"}}, 100, 0.3, 20e-6},
    };
    for (const Case& c : cases) {
        const Solved s = solveAc(c.fields, false);
        ASSERT_TRUE(s.out.ok) << s.out.message;
        const double w = 2 * M_PI * 50;
        const std::complex<double> z(c.r, w * c.l - 1 / (w * c.c));
        // Guards the test itself: with an inductive circuit the sizes below would become negative
        // and the checks would lose their meaning.
        ASSERT_LT(z.imag(), 0); // capacitive
        const double i = 230 / std::abs(z);
        // The imaginary part is negative here, so the sign is turned to get the size that the
        // sheet shows. The same is done with the angle.
        const double ux = i * -z.imag();
        const double phi = -std::arg(z) * 180 / M_PI;
        const double q = 230 * i * std::sin(-std::arg(z));
        for (const std::string& shown :
             {fl::fmtValUnit(ux, "V"), fl::fmtValUnit(phi, "°"), fl::fmtValUnit(q, "VAr")}) {
            EXPECT_TRUE(has(s.html, shown)) << shown;
            // The size alone would also be found inside a negative number, so the form with a
            // minus in front is ruled out separately.
            EXPECT_FALSE(has(s.html, "−" + shown)) << shown;
        }
        for (const char* note :
             {"den reaktive spænding (kapacitiv)", "faseforskydningen mellem U og I (kapacitiv)",
              "reaktiv effekt (kapacitiv)"})
            EXPECT_TRUE(has(s.html, note)) << note;
        // Catches any other negative quantity in these units, also ones that are not worked out
        // above.
        EXPECT_FALSE(std::regex_search(s.html, std::regex("−[0-9][0-9,]* (V|VAr|Ω|°)"))) << s.html;
        // Nor in the working: the typeset formulas hold no negative number either (the
        // difference of the reactances is taken the larger first), only cos⁻¹'s exponent.
        std::string reading = s.html;
        // The formulas are kept apart from the sheet's HTML, so their text is added before
        // searching for negative numbers.
        for (const auto& formula : fl::sheetImages().formulas)
            reading += " " + fl::nodeHtml(formula, true);
        // Takes away a minus that opens an exponent, as in cos⁻¹, so that the search below sees
        // only minus signs in front of ordinary numbers.
        reading = std::regex_replace(reading, std::regex("<sup>−"), "<sup>");
        EXPECT_FALSE(std::regex_search(reading, std::regex("−[0-9]"))) << reading;
    }
}

} // namespace
