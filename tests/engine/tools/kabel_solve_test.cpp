/*
 * Checks cable sizing by voltage drop: fl::kabelSolve takes the typed fields, a phase flag and a
 * resistivity, and gives either one size with its HTML sheet or a message with the fields to mark.
 * Expected sizes come from hand-worked cases and from dropPercent, which repeats the calculation
 * apart from the tool. Texts are matched literally, so the fixture sets the number format in the
 * shared settings before each test. Two seeded sweeps hold random loads against the drop limit,
 * and one test watches the step hook that a solve must leave as it found it.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cable_test_util.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/settings_guard.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "tools/cable_tables.h"
#include "tools/kabel_solve.h"

namespace {

using Fields = std::map<std::string, std::string>;
using cabletest::rel;
using cabletest::text;

// Resistivity in Ω·mm²/m. It is also what tells the solver the metal: no other argument does, yet
// the sheet must say "kobber" for this value and "aluminium" for the next.
const double copper = 0.0175;
const double aluminium = 0.0287;
// The test's own lists of the sizes the cable tables hold per metal.
const std::vector<double> copperSizes = {1.5, 2.5, 4,  6,   10,  16,  25, 35,
                                         50,  70,  95, 120, 150, 185, 240};
// Keep the lists ascending: the tests take back() as the largest size and the entry before a match
// as the next smaller one.
const std::vector<double> aluminiumSizes = {16, 25, 35, 50, 70, 95, 120, 150, 185, 240, 300};
// The two lists merged, so that sizes missing for one metal can be probed too: 1,5 to 10 mm² for
// aluminium and 300 mm² for copper.
const std::vector<double> sizes16 = {1.5, 2.5, 4,  6,   10,  16,  25,  35,
                                     50,  70,  95, 120, 150, 185, 240, 300};

// The number format lives in global settings that some tests change midway. SetUp puts both values
// back before each test, so the order of the tests does not matter.
class KabelSolve : public ::testing::Test {
protected:
    void SetUp() override {
        fl::settings().decimalComma = true;
        // The expected texts rely on this rounding: five significant figures with trailing zeros
        // dropped, as in 2,4348 and 1996,5, while 4,0580 is shown as 4,058.
        fl::settings().rounding = "p5";
    }
    SettingsGuard guard_;
};

// Drop in % of a cable of q mm²: k·I·ρ·l/q·100/U.
double dropPercent(bool three, double u, double i, double lk, double q, double rho) {
    // One-phase current runs out and back, so the length doubles; three-phase uses the single
    // length and √3. For 230 V, 16 A, 25 m and 2,5 mm² copper: 16·0,0175·50/2,5 = 5,6 V, which is
    // 2,4348 % of 230 V.
    const double k = three ? std::sqrt(3.0) : 1.0;
    const double l = three ? lk : 2 * lk;
    return k * i * rho * l / q * 100 / u;
}

TEST_F(KabelSolve, OnePhaseCopperExample) {
    const auto out =
        fl::kabelSolve({{"U", "230"}, {"I", "16"}, {"Lk", "25"}, {"dUpmax", "4"}}, false, copper);
    // ASSERT rather than EXPECT, here and at the size check below: values[0] must not be read when
    // the solve failed.
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.title, "Kabeldimensionering");
    ASSERT_EQ(out.values.size(), 1u);
    EXPECT_EQ(out.values[0].name, "q");
    EXPECT_EQ(out.values[0].unit, "mm²");
    EXPECT_EQ(out.values[0].value, 2.5);
    // qmin = ρ·2·Lk / (U·4 % / I) = 0.875 / 0.575
    EXPECT_NEAR(0.0175 * 50 / (230 * 0.04 / 16), 1.5217, 1e-4);
    // The exact need is shown in the working, while the answer is the next standard size up, 2,5
    // mm².
    EXPECT_TRUE(has(out.html, "1,5217 mm²"));
    EXPECT_TRUE(has(out.html, "<p class=\"ok\">✓ 2,4348 % er under grænsen på 4 %</p>"));
    EXPECT_NEAR(dropPercent(false, 230, 16, 25, 2.5, copper), 2.4348, 1e-4);
    EXPECT_TRUE(has(out.html, "Kabel: 2,5 mm² kobber"));
    EXPECT_TRUE(has(out.html, fl::varSpan("RL") + " for begge ledere (frem + tilbage)</th>"));
    // Seven rows from 1,5 mm², the chosen one marked.
    EXPECT_EQ(count(out.html, "<tr><td>") + count(out.html, "<tr class=\"calc\"><td>"), 7u);
    EXPECT_TRUE(has(out.html, "<tr><td>1,5 mm²</td>"));
    // The size below the choice is kept in the table to show why it fails: 14/1,5 = 9,33 V, or
    // 4,058 % against the limit of 4 %.
    EXPECT_TRUE(has(out.html, "<td>4,058 %</td><td><span class=\"bad\">✗ for stort fald</span>"));
    EXPECT_TRUE(has(out.html, "<tr class=\"calc\"><td>2,5 mm²</td>"));
    EXPECT_TRUE(has(out.html, "<tr><td>25 mm²</td>"));
    // Seven rows from 1,5 mm² end at 25 mm², so 35 mm² must not appear as a row.
    EXPECT_FALSE(has(out.html, "<td>35 mm²</td>"));
    EXPECT_TRUE(has(out.html, "0,0175 Ω·mm²/m <span class=\"crumb\">– kobber</span>"));
    EXPECT_TRUE(has(out.html, "1,5 · <b class=\"ok\">2,5</b> · 4 · 6"));

    // The sheet is finished text, so a changed decimal sign shows only after a new solve. The
    // choice itself must stay the same.
    fl::settings().decimalComma = false;
    const auto dots =
        fl::kabelSolve({{"U", "230"}, {"I", "16"}, {"Lk", "25"}, {"dUpmax", "4"}}, false, copper);
    EXPECT_TRUE(has(dots.html, "Kabel: 2.5 mm² kobber"));
    EXPECT_TRUE(has(dots.html, "<p class=\"ok\">✓ 2.4348 % er under grænsen på 4 %</p>"));
    EXPECT_TRUE(has(dots.html, "1.5 · <b class=\"ok\">2.5</b> · 4 · 6"));
}

TEST_F(KabelSolve, ThreePhaseAndPowerPath) {
    const auto out =
        fl::kabelSolve({{"U", "400"}, {"I", "32"}, {"Lk", "60"}, {"dUpmax", "3"}}, true, copper);
    ASSERT_TRUE(out.ok) << out.message;
    // √3·32·0,0175·60 = 58,2, and the limit is 3 % of 400 V = 12 V, so qmin is 4,85 mm² and the
    // next size is 6 mm². The drop is then 9,70 V or 2,4249 %.
    EXPECT_EQ(out.values[0].value, 6);
    EXPECT_TRUE(has(out.html, "✓ 2,4249 % er under grænsen på 3 %"));
    EXPECT_NEAR(dropPercent(true, 400, 32, 60, 6, copper), 2.4249, 1e-4);
    EXPECT_TRUE(has(out.html, fl::varSpan("RL") + " pr. leder</th>"));
    EXPECT_TRUE(has(out.html, "Kabeldimensionering · 3-faset"));

    const auto power = fl::kabelSolve(
        {{"U", "400"}, {"P", "11k"}, {"cosphi", "0,85"}, {"Lk", "60"}, {"dUpmax", "3"}}, true,
        copper);
    ASSERT_TRUE(power.ok) << power.message;
    const double i = 11000 / (400 * std::sqrt(3.0) * 0.85);
    EXPECT_NEAR(i, 18.679, 1e-3);
    EXPECT_TRUE(has(power.html, "18,679 A"));
    EXPECT_TRUE(has(power.html, "Strømmen ud fra effekten"));

    // I wins over P; with only P and no cos φ the row shows "1".
    const auto both = fl::kabelSolve(
        {{"U", "230"}, {"I", "16"}, {"P", "1000"}, {"Lk", "25"}, {"dUpmax", "4"}}, false, copper);
    EXPECT_FALSE(has(both.html, "Strømmen ud fra effekten"));
    // The size shows which input was used: 1000 W would give 4,35 A and a need of 0,41 mm², hence
    // 1,5 mm², while 16 A gives 2,5 mm².
    EXPECT_EQ(both.values[0].value, 2.5);
    const auto noCos =
        fl::kabelSolve({{"U", "230"}, {"P", "2300"}, {"Lk", "25"}, {"dUpmax", "4"}}, false, copper);
    ASSERT_TRUE(noCos.ok);
    EXPECT_TRUE(has(noCos.html, fl::knownRow("cosphi", "1", 1, "", "effektfaktor")));
}

TEST_F(KabelSolve, TooLargeAndZeroCases) {
    // 0,0287·2·200 = 11,48, and 1 % of 230 V over 400 A is 0,00575 Ω; the quotient is 1996,5 mm²,
    // far above the largest aluminium cable.
    const auto big = fl::kabelSolve({{"U", "230"}, {"I", "400"}, {"Lk", "200"}, {"dUpmax", "1"}},
                                    false, aluminium);
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(
        big.message,
        fl::msgBox("Der skal bruges mindst 1996,5 mm² – det er større end standardkablerne "
                   "i aluminium her (300 mm²). Overvej parallelle kabler eller en kortere/højere "
                   "spænding.",
                   true));
    EXPECT_TRUE(big.html.empty());
}

// Each impossible input is refused before any working, with a message that names the quantity
// and the field to mark.
TEST_F(KabelSolve, ImpossibleInputsAreRefused) {
    // Shared tail of the voltage messages. The name in front depends on the phases: U for
    // one-phase, U_N for three-phase, though the field to mark is "U" in both.
    const std::string supply = " skal være en forsyningsspænding mellem 1 V og 1000 V "
                               "(lavspænding). Skriv den i volt, fx 230 V eller 400 V.";
    const std::string limit = fl::varSpan("dUpmax") + " (det største tilladte spændingsfald) ";
    // Each row lists only what differs from a set of valid fields, so the refusal can be tied to
    // that change.
    struct Case {
        bool three;
        Fields change;
        const char* field;
        std::string want;
    };
    const Case cases[] = {
        {false, {{"U", "1e-300"}}, "U", fl::varSpan("U") + " (spændingen)" + supply},
        {true, {{"U", "0"}}, "U", fl::varSpan("U_N") + " (netspændingen)" + supply},
        {true, {{"U", "0,4"}}, "U", fl::varSpan("U_N") + " (netspændingen)" + supply},
        {false, {{"U", "1e6"}}, "U", fl::varSpan("U") + " (spændingen)" + supply},
        {false,
         {{"I", "0"}},
         "I",
         fl::varSpan("I") + " (belastningsstrømmen) skal være større end 0."},
        {true,
         {{"I", ""}, {"P", "0"}},
         "P",
         fl::varSpan("P") + " (effekten) skal være større end 0."},
        {false, {{"dUpmax", "0"}}, "dUpmax", limit + "skal være større end 0."},
        {true, {{"dUpmax", "150"}}, "dUpmax", limit + "kan aldrig være større end 100 %."},
        {true,
         {{"I", ""}, {"P", "11k"}, {"cosphi", "1,2"}},
         "cosphi",
         "cos φ skal ligge mellem 0 og 1."},
        {false, {{"Lk", "-25"}}, "Lk", fl::varSpan("Lk") + " kan ikke være negativ."},
        {true,
         {{"Lk", "0"}},
         "Lk",
         fl::varSpan("Lk") +
             " (kabellængden) skal være større end 0. Skriv kablets længde i meter (enkelt "
             "vej)."},
        {false,
         {{"Lk", "1e400"}},
         "Lk",
         "Tallet for " + fl::varSpan("Lk") + " er for stort til at regne med."},
        {true, {{"U", "abc"}}, "U", "Jeg kan ikke læse " + fl::varSpan("U")},
    };
    for (const Case& c : cases) {
        Fields fields = {
            {"U", c.three ? "400" : "230"}, {"I", "16"}, {"Lk", "25"}, {"dUpmax", "4"}};
        // Overwrites the valid value or adds a key the base lacks, such as P or cosphi.
        for (const auto& [key, text] : c.change)
            fields[key] = text;
        const auto out = fl::kabelSolve(fields, c.three, copper);
        EXPECT_FALSE(out.ok) << c.want;
        EXPECT_EQ(out.message, fl::msgBox(c.want, true));
        // Exactly one field is marked, and a refusal carries neither a sheet nor values that a
        // caller could show by mistake.
        EXPECT_EQ(out.fields, std::vector<std::string>{c.field}) << c.want;
        EXPECT_TRUE(out.html.empty());
        EXPECT_TRUE(out.values.empty());
    }
}

// The chosen cable is one the cable tables list for its metal: aluminium from 16 mm², copper up
// to 240 mm². qmin = k·I·ρ·l / (U·limit/100), worked by hand beside each row.
TEST_F(KabelSolve, ChosenCableIsOneTheTablesList) {
    struct Case {
        bool three;
        bool alu;
        Fields fields;
        double want; // 0: no size of the metal is large enough
    };
    const Case cases[] = {
        // qmin = 0,0287·80 / (6,9 / 10) = 3,3275 mm²: 4 mm² is not made in aluminium.
        {false, true, {{"U", "230"}, {"P", "2300"}, {"Lk", "40"}, {"dUpmax", "3"}}, 16},
        // The same in copper: 0,0175·80 / 0,69 = 2,029 mm² → 2,5 mm².
        {false, false, {{"U", "230"}, {"P", "2300"}, {"Lk", "40"}, {"dUpmax", "3"}}, 2.5},
        // Three-phase aluminium, qmin = √3·10·0,0287·20 / (400·0,05) = 0,497 mm² → 16 mm².
        {true, true, {{"U", "400"}, {"I", "10"}, {"Lk", "20"}, {"dUpmax", "5"}}, 16},
        // Copper, qmin = √3·250·0,0175·100 / (400·0,03) = 63,15 mm² → 70 mm².
        {true, false, {{"U", "400"}, {"I", "250"}, {"Lk", "100"}, {"dUpmax", "3"}}, 70},
        // Copper, qmin = √3·900·0,0175·100 / 12 = 227,3 mm² → 240 mm², the largest copper size.
        {true, false, {{"U", "400"}, {"I", "900"}, {"Lk", "100"}, {"dUpmax", "3"}}, 240},
        // Copper, qmin = √3·1000·0,0175·100 / 12 = 252,6 mm²: no 300 mm² copper in the tables.
        {true, false, {{"U", "400"}, {"I", "1000"}, {"Lk", "100"}, {"dUpmax", "3"}}, 0},
        // Aluminium, √3·600·0,0287·100 / 12 = 248,5 mm² → 300 mm².
        {true, true, {{"U", "400"}, {"I", "600"}, {"Lk", "100"}, {"dUpmax", "3"}}, 300},
    };
    for (const Case& c : cases) {
        const double rho = c.alu ? aluminium : copper;
        const auto out = fl::kabelSolve(c.fields, c.three, rho);
        // The text below names copper and 240 mm², so a row with want = 0 has to be a copper row.
        if (c.want == 0) {
            EXPECT_FALSE(out.ok);
            EXPECT_TRUE(has(out.message, "større end standardkablerne i kobber her (240 mm²)"))
                << out.message;
            continue;
        }
        ASSERT_TRUE(out.ok) << out.message;
        const double q = out.values[0].value;
        EXPECT_EQ(q, c.want);
        // The chosen size must also have a resistance in the cable tables; cableR gives a
        // non-finite number for a size the metal is not listed in.
        EXPECT_TRUE(std::isfinite(fl::cableR(c.alu, q))) << q;
        // The sizes listed for the choice and compared in the table are the metal's own.
        const auto& made = c.alu ? aluminiumSizes : copperSizes;
        // Rebuilds the expected size line with the choice in bold, for example 1,5 · 2,5 · 4 for
        // copper with 2,5 emphasised. Exact comparison works because the sizes are plain
        // constants, not computed values.
        std::string listed;
        for (double s : made)
            listed += (listed.empty() ? "" : " · ") +
                      (s == q ? "<b class=\"ok\">" + fl::fmtNum(s) + "</b>" : fl::fmtNum(s));
        EXPECT_TRUE(has(out.html, std::string("Standardtværsnit i ") +
                                      (c.alu ? "aluminium" : "kobber") + ": " + listed +
                                      " mm²</p>"))
            << q;
        for (double s : sizes16) {
            const bool inTable = std::find(made.begin(), made.end(), s) != made.end();
            // Ties the lists at the top to the cable tables: if a size is added to or dropped from
            // the tables, this fails and the lists must follow.
            EXPECT_EQ(inTable, std::isfinite(fl::cableR(c.alu, s))) << s;
            if (!inTable) {
                EXPECT_FALSE(has(out.html, "<td>" + fl::fmtNum(s) + " mm²</td>")) << s;
            }
        }
    }
}

// A motor's 11 kW at 400 V and cos φ 0,85: the headline carries its reminder, the current
// step says where the motor's larger current comes from, and the sheet states its model.
TEST_F(KabelSolve, MotorPowerAndTheReminderBesideTheAnswer) {
    const Fields motor = {
        {"U", "400"}, {"P", "11k"}, {"cosphi", "0,85"}, {"Lk", "35"}, {"dUpmax", "4"}};
    const auto out = fl::kabelSolve(motor, true, copper);
    ASSERT_TRUE(out.ok) << out.message;
    // qmin = √3·18,679·0,0175·35 / 16 V = 1,24 mm², so the smallest copper size is enough for the
    // drop alone. That is why the reminder about current-carrying capacity matters here.
    EXPECT_EQ(out.values[0].value, 1.5);
    EXPECT_TRUE(has(out.html, "<h2>Kabel: 1,5 mm² kobber – efter spændingsfaldet</h2>"));
    const double i = 11000 / (std::sqrt(3.0) * 400 * 0.85);
    // The rated power is what the shaft delivers; dividing by η = 0,9 gives the power drawn, and
    // the current grows by the same factor from 18,679 A to 20,754 A.
    const double motorI = 11000 / 0.9 / (std::sqrt(3.0) * 400 * 0.85);
    EXPECT_NEAR(i, 18.679, 5e-4);
    EXPECT_NEAR(motorI, 20.754, 5e-4); // the motor page's I_N with η = 0,9
    EXPECT_NEAR(dropPercent(true, 400, i, 35, 1.5, copper), 3.3027, 5e-5);

    const std::string reminder =
        "<div class=\"note\">Tværsnittet er kun valgt efter spændingsfaldet. Tjek også kablets "
        "<b>strømværdi (belastningsevne)</b> ved " +
        fl::varSpan("I") +
        " = 18,679 A og beskyttelsen i jeres tabeller for den aktuelle installationsmetode – det "
        "kan kræve et større kabel.</div>";
    // Right after the answer, before the givens and the working; said once.
    const auto facitEnd = out.html.find("(grænse 4 %)</span></div></div>");
    // The position is the starting point of the next search, so the test stops here if the end of
    // the answer is not found.
    ASSERT_NE(facitEnd, std::string::npos);
    // The reminder must start right where the spoiler's opening tag ends. A missing reminder fails
    // as well, since npos on the left does not match a position plus the tag's length.
    EXPECT_EQ(out.html.find(reminder), out.html.find("<div class=\"spoiler\">", facitEnd) +
                                           std::string("<div class=\"spoiler\">").size());
    EXPECT_EQ(count(out.html, "strømværdi"), 1u);
    EXPECT_LT(out.html.find(reminder), out.html.find("Givet"));

    EXPECT_TRUE(has(out.html,
                    "<p class=\"hint0\">Regnet som ΔU = √3 · I · R<sub>L</sub> med R<sub>L</sub> = "
                    "ρ · l / q og ρ = 0,0175 Ω·mm²/m; cos φ og kablets reaktans er ikke med. Siden "
                    "„Spændingsfald 3-faset“ regner med tabellens R og X og med cos φ og giver "
                    "derfor et lidt andet tal.</p>"));
    EXPECT_TRUE(has(out.html, "<p class=\"hint0\">Er " + fl::varSpan("P") +
                                  " en motors mærkeeffekt, er det den afgivne effekt på akslen " +
                                  fl::varSpan("P_2") +
                                  ". Kablet skal føre strømmen til den optagne effekt " +
                                  fl::varSpan("P_1") + " = " + fl::varSpan("P_2") +
                                  " / η – med fx η = 0,9 bliver strømmen 20,754 A og ikke "
                                  "18,679 A. Skriv da " +
                                  fl::varSpan("P_1") +
                                  " i feltet P eller motorens mærkestrøm i feltet I.</p>"));

    // The hint only where the power looks like a motor's: P with a cos φ below 1.
    struct Case {
        Fields fields;
        bool three;
        bool hint;
    };
    // The last row has a cos φ below 1 but is given by I, so no power is converted and no hint is
    // due. The first shows that the hint does not depend on three phases.
    const Case cases[] = {
        {motor, false, true},
        {{{"U", "230"}, {"P", "2300"}, {"Lk", "25"}, {"dUpmax", "4"}}, false, false},
        {{{"U", "230"}, {"P", "2300"}, {"cosphi", "1"}, {"Lk", "25"}, {"dUpmax", "4"}},
         false,
         false},
        {{{"U", "400"}, {"I", "16"}, {"cosphi", "0,8"}, {"Lk", "25"}, {"dUpmax", "4"}},
         true,
         false},
    };
    for (const Case& c : cases) {
        const auto each = fl::kabelSolve(c.fields, c.three, aluminium);
        ASSERT_TRUE(each.ok) << each.message;
        EXPECT_EQ(has(each.html, "mærkeeffekt"), c.hint);
        // The remark about the model belongs to every sheet in this table, with or without the
        // hint, and must point to the page for the same number of phases.
        EXPECT_TRUE(has(each.html, "ρ = 0,0287 Ω·mm²/m; cos φ og kablets reaktans er ikke med. "
                                   "Siden „Spændingsfald " +
                                       std::string(c.three ? "3" : "1") + "-faset“"));
    }
}

// Ordinary loads given by power at the usual voltages: none refused, the cable keeps the limit.
TEST_F(KabelSolve, OrdinaryPowerLoadsPass) {
    // The fixed seed repeats the same loads from run to run. The standard leaves the
    // distributions' algorithm open, so another standard library may draw other numbers; the
    // checks below therefore hold for any draw.
    std::mt19937 rng(1312);
    std::uniform_real_distribution<double> power(100, 60000), cosphi(0.5, 1), length(1, 100),
        coin(0, 1);
    const double voltages[] = {230, 400, 690, 24};
    for (int n = 0; n < 200; ++n) {
        const bool three = coin(rng) < 0.5;
        // At 24 V the power is scaled down to between 1 W and 600 W, since tens of kilowatts there
        // would mean thousands of amperes.
        const double u = voltages[n % 4], p = power(rng) * (u < 100 ? 0.01 : 1), c = cosphi(rng),
                     lk = length(rng);
        const auto out = fl::kabelSolve({{"U", text(u)},
                                         {"P", text(p)},
                                         {"cosphi", text(c)},
                                         {"Lk", text(lk)},
                                         {"dUpmax", "5"}},
                                        three, copper);
        const double i = three ? p / (u * std::sqrt(3.0) * c) : p / (u * c);
        // A refusal is accepted for one reason only: even 240 mm², the largest copper size, would
        // drop more than 5 %.
        if (!out.ok) {
            ASSERT_TRUE(has(out.message, "Der skal bruges mindst")) << out.message;
            ASSERT_GT(dropPercent(three, u, i, lk, copperSizes.back(), copper), 5);
            continue;
        }
        // The small slack covers rounding in the test's own calculation when the drop lands on the
        // limit.
        ASSERT_LE(dropPercent(three, u, i, lk, out.values[0].value, copper), 5 + 1e-9);
        ASSERT_TRUE(out.fields.empty());
    }
}

TEST_F(KabelSolve, TableAroundTheLargestSizes) {
    // qmin between 240 and 300 mm²; then between 185 and 240.
    auto chosen = [](double q) {
        // Works backwards from a wanted qmin to the current that needs it. For q = 260: 260·400·3
        // / (√3·0,0287·100·100) = 312000 / 497,1 = 627,6 A.
        const double lk = 100, u = 400, limit = 3;
        // I from qmin = √3·I·ρ·Lk·100/(U·limit)
        const double i = q * u * limit / (std::sqrt(3.0) * aluminium * lk * 100);
        return fl::kabelSolve({{"U", text(u)}, {"I", text(i)}, {"Lk", "100"}, {"dUpmax", "3"}},
                              true, aluminium);
    };
    const auto top = chosen(260);
    ASSERT_TRUE(top.ok) << top.message;
    EXPECT_EQ(top.values[0].value, 300);
    // The choice is the last size, so the table has nothing above it and shows the two below, 185
    // and 240 mm²; 150 mm² falls outside.
    EXPECT_TRUE(has(top.html, "<tr><td>185 mm²</td>"));
    EXPECT_TRUE(has(top.html, "<tr class=\"calc\"><td>300 mm²</td>"));
    EXPECT_FALSE(has(top.html, "<td>150 mm²</td>"));
    EXPECT_TRUE(has(top.html, "Kabel: 300 mm² aluminium"));
    const auto next = chosen(200);
    // One step down from the top the table shows both sides: 150 mm² two steps below the choice
    // and 300 mm² above it.
    EXPECT_EQ(next.values[0].value, 240);
    EXPECT_TRUE(has(next.html, "<tr><td>150 mm²</td>"));
    EXPECT_TRUE(has(next.html, "<tr><td>300 mm²</td>"));
    // qmin exactly a standard size takes that size.
    EXPECT_EQ(chosen(95).values[0].value, 95);
}

TEST_F(KabelSolve, MessagesAndRefusals) {
    // Two things are wrong at once, and the unreadable U must be reported before the missing
    // length.
    EXPECT_EQ(fl::kabelSolve({{"U", "abc"}, {"Lk", ""}}, false, copper).message,
              fl::msgBox("Jeg kan ikke læse " + fl::varSpan("U"), true));
    EXPECT_EQ(fl::kabelSolve({{"U", "230"}, {"Lk", "25"}, {"dUpmax", "4"}}, false, copper).message,
              fl::msgBox("Udfyld spændingen, kabellængden, det største spændingsfald og enten I "
                         "eller P.",
                         true));
    // cos φ is checked where it is used: with P.
    for (const char* c : {"1.2", "-0.85", "0"}) {
        const auto out = fl::kabelSolve(
            {{"U", "230"}, {"P", "2300"}, {"cosphi", c}, {"Lk", "25"}, {"dUpmax", "4"}}, false,
            copper);
        EXPECT_FALSE(out.ok) << c;
        EXPECT_EQ(out.message, fl::msgBox("cos φ skal ligge mellem 0 og 1.", true));
    }
    EXPECT_TRUE(fl::kabelSolve(
                    {{"U", "230"}, {"I", "16"}, {"cosphi", "1.2"}, {"Lk", "25"}, {"dUpmax", "4"}},
                    false, copper)
                    .ok);
    // Turns one field negative at a time, so the message must name that field and no other.
    for (const char* key : {"U", "I", "Lk", "dUpmax"}) {
        Fields fields = {{"U", "230"}, {"I", "16"}, {"Lk", "25"}, {"dUpmax", "4"}};
        fields[key] = "-" + fields[key];
        const auto out = fl::kabelSolve(fields, false, copper);
        EXPECT_FALSE(out.ok) << key;
        EXPECT_EQ(out.message, fl::msgBox(fl::varSpan(key) + " kan ikke være negativ.", true));
        EXPECT_TRUE(out.values.empty());
    }
    const auto negP = fl::kabelSolve({{"U", "230"}, {"P", "-2300"}, {"Lk", "25"}, {"dUpmax", "4"}},
                                     false, copper);
    EXPECT_FALSE(negP.ok);
}

TEST_F(KabelSolve, HookIsRestored) {
    // An outer hook is in force for the whole test, as when a solve runs inside other work. The
    // calls below leave kabelSolve by different ways, and after each of them this hook must be the
    // active one again.
    const fl::StepNoteScope outer([](const std::string&) { return std::string("YDRE"); });
    // Leaves early, at a field that cannot be read.
    fl::kabelSolve({{"U", "x"}}, false, copper);
    EXPECT_TRUE(cabletest::outerHookInForce());
    // Leaves at a value that can be read but is refused.
    fl::kabelSolve({{"U", "230"}, {"I", "0"}, {"Lk", "25"}, {"dUpmax", "4"}}, false, copper);
    EXPECT_TRUE(cabletest::outerHookInForce());
    // Both numbers fit in a double, but their product of 1e600 does not, so the working itself
    // overflows.
    fl::kabelSolve({{"U", "230"}, {"I", "1e300"}, {"Lk", "1e300"}, {"dUpmax", "4"}}, false, copper);
    EXPECT_TRUE(cabletest::outerHookInForce());
    // The ordinary way out, with a finished sheet.
    fl::kabelSolve({{"U", "230"}, {"I", "16"}, {"Lk", "25"}, {"dUpmax", "4"}}, false, copper);
    EXPECT_TRUE(cabletest::outerHookInForce());
}

TEST_F(KabelSolve, SeededSweepKeepsTheLimit) {
    fl::settings().decimalComma = false;
    std::mt19937 rng(1212);
    std::uniform_real_distribution<double> current(1, 400), length(1, 500), limit(1, 8), coin(0, 1);
    int chosenCount = 0;
    for (int n = 0; n < 600; ++n) {
        const bool three = coin(rng) < 0.5;
        const bool alu = coin(rng) < 0.5;
        const double u = coin(rng) < 0.5 ? 230 : 400;
        const double i = current(rng), lk = length(rng), dmax = limit(rng);
        const double rho = alu ? aluminium : copper;
        const auto& sizes = alu ? aluminiumSizes : copperSizes;
        Fields fields = {{"U", text(u)}, {"I", text(i)}, {"Lk", text(lk)}, {"dUpmax", text(dmax)}};
        const auto out = fl::kabelSolve(fields, three, rho);
        // The drop is inversely proportional to the area, so the drop at 1 mm² divided by the
        // limit is qmin. With the first example's numbers: 6,087 % / 4 % = 1,5217 mm².
        const double qmin = dropPercent(three, u, i, lk, 1, rho) / dmax;
        if (!out.ok) {
            // A refusal must mean that the need exceeds the largest size of that metal.
            ASSERT_GT(qmin, sizes.back()) << out.message;
            ASSERT_TRUE(has(out.message, "Der skal bruges mindst"));
        } else {
            ++chosenCount;
            const double q = out.values[0].value;
            // Finds the choice in the metal's own list. If it is not there, the index ends at
            // size() and the assertion below stops the test before the list is read.
            std::size_t at = 0;
            while (at < sizes.size() && sizes[at] != q)
                ++at;
            ASSERT_LT(at, sizes.size()) << q;
            ASSERT_LE(dropPercent(three, u, i, lk, q, rho), dmax + 1e-9);
            // The next smaller size must break the limit, which proves the choice is the smallest
            // possible. The first size has none below it, so there is nothing to compare.
            if (at > 0) {
                ASSERT_GT(dropPercent(three, u, i, lk, sizes[at - 1], rho), dmax - 1e-9);
            }
            ASSERT_TRUE(has(out.html, "<p class=\"ok\">✓ "));
        }

        // Random signs: never a cable from a negative input.
        bool negative = false;
        // Reuses the fields just solved, so a refusal comes from the sign alone. With a chance of
        // 1 in 4 per field, about 68 % of the rounds get at least one negative value.
        for (const char* key : {"U", "I", "Lk", "dUpmax"})
            if (coin(rng) < 0.25) {
                fields[key] = "-" + fields[key];
                negative = true;
            }
        if (negative) {
            ASSERT_FALSE(fl::kabelSolve(fields, three, rho).ok);
        }
    }
    // Keeps the sweep from passing on refusals alone: enough rounds must have chosen a cable and
    // gone through the checks on it.
    EXPECT_GT(chosenCount, 100);
}

} // namespace
