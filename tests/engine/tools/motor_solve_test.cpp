/*
 * Runs fl::motorSolve on the typed numbers of a motor nameplate and checks the offered values, the
 * page text, the messages and the marked fields. Solving goes through the fixture's solve(), which
 * clears the shared figures, runs the working and applies the checks that hold for any result;
 * offered() then turns the value list into a map by name. threePhaseExample() is a plate whose
 * numbers agree, and most tests alter a few of its fields. The random tests start from chosen
 * motor data and build the plate from it, so the right answer is known beforehand. Expected texts
 * are partly built with the program's own formatters, which is why SetUp pins the number settings.
 */
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/number_format.h"
#include "core/quantity.h"
#include "core/settings_guard.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "figures/svg_check.h"
#include "tool_test.h"
#include "tools/motor_solve.h"

namespace {

using Fields = std::map<std::string, std::string>;

// Opening words of the box for small disagreements, put down to rounded nameplate numbers. The
// tests search for the text as it stands, so it must match the page letter for letter.
const char* const kNear = "Nogle tal passer næsten, men ikke helt – det er normalt, fordi "
                          "tallene på en mærkeplade er afrundede:<br>";
// Opening words of the box for disagreements too large for rounding. The result is still worked
// out; the box just asks the user to check the numbers.
const char* const kFar = "Nogle af de givne tal passer ikke sammen – tjek dem:<br>";

// η and p are blank, which counts as not given, so the solver has to find both. "5,5k" is read as
// 5500 W. By hand the plate gives P₁ = 6325 W, η = 0.87 and two pole pairs.
Fields threePhaseExample() {
    return {{"U_N", "400"}, {"f", "50"},    {"P_2", "5,5k"}, {"I_N", "11"}, {"cosphi", "0,83"},
            {"eta", ""},    {"nr", "1445"}, {"p", ""},       {"k_st", "7"}};
}

class MotorSolve : public ::testing::Test {
protected:
    // Page texts are compared with numbers formatted under the current settings, so both the comma
    // and the rounding must be the same whatever ran before.
    void SetUp() override {
        fl::settings().decimalComma = true;
        fl::settings().rounding = "p5";
    }
    fl::ToolOut solve(const Fields& fields, bool threePhase, bool starDelta) {
        // The loop below inspects the whole shared list, so figures from an earlier run in the
        // same test must be gone first.
        fl::resetSheetImages();
        fl::ToolOut out;
        fl::motorSolve(out, fields, threePhase, starDelta);
        for (const std::string& svg : fl::sheetImages().figures) {
            figtest::expectGoodSvg(svg);
            EXPECT_FALSE(has(svg, "nan") || has(svg, "inf"));
        }
        EXPECT_EQ(out.title, "Motor");
        // A refusal must leave nothing behind: neither a half-finished page nor values that could
        // be picked up by the sheet.
        if (!out.ok) {
            EXPECT_TRUE(out.html.empty());
            EXPECT_TRUE(out.values.empty());
        }
        return out;
    }
    // A name offered twice would collapse to its last value here, so tests that care about the
    // number of values count out.values instead.
    static std::map<std::string, double> offered(const fl::ToolOut& out) {
        std::map<std::string, double> values;
        for (const fl::ToolValue& v : out.values)
            values[v.name] = v.value;
        return values;
    }
    SettingsGuard guard_;
};

// The supply changes the formulas but not the number of steps, while star-delta start adds one.
// The tests pick steps by position, so index 0 must stay the input power and index 3 the apparent
// power.
TEST(MotorSteps, CountsAndThreePhaseFactor) {
    EXPECT_EQ(fl::motorSteps(true, false).size(), 10u);
    EXPECT_EQ(fl::motorSteps(false, false).size(), 10u);
    EXPECT_EQ(fl::motorSteps(true, true).size(), 11u);
    EXPECT_EQ(fl::motorSteps(true, false)[0].formula, "sqrt(3)*U_N*I_N*cosphi");
    EXPECT_TRUE(has(fl::motorSteps(true, false)[3].explanation, "√3 · U · I"));
    EXPECT_EQ(fl::motorSteps(false, false)[3].formula, "U_N*I_N");
    const auto groups = fl::motorFields(false);
    ASSERT_EQ(groups.size(), 3u);
    // The first field of the first group is the voltage, prefilled with the usual 230 V or 400 V
    // for the supply.
    EXPECT_EQ(groups[0].fields[0].defaultText, "230");
    EXPECT_EQ(fl::motorFields(true)[0].fields[0].defaultText, "400");
}

// Each value against the nameplate formulas worked by hand.
TEST_F(MotorSolve, ThreePhaseExampleAgreesWithHandFormulas) {
    for (const bool starDelta : {false, true}) {
        const fl::ToolOut out = solve(threePhaseExample(), true, starDelta);
        ASSERT_TRUE(out.ok) << out.message;
        // The map is left non-const so that [] can be used. A missing value then reads as 0 and
        // fails its comparison, but reading also inserts the key, so the count() checks must look
        // at names not read before.
        auto v = offered(out);
        const double p1 = std::sqrt(3.0) * 400 * 11 * 0.83;
        // 60 · 50 / 1445 = 2.08, rounded down to 2 pole pairs, and 3000 / 2 = 1500 o/min.
        const double ns = 1500;
        EXPECT_NEAR(v["P_1"], p1, 1e-9 * p1);
        EXPECT_NEAR(v["eta"], 5500 / p1, 1e-12);
        EXPECT_NEAR(v["P_tab"], p1 - 5500, 1e-9);
        EXPECT_NEAR(v["Q"], p1 * std::tan(std::acos(0.83)), 1e-9 * p1);
        EXPECT_NEAR(v["n_s"], ns, 1e-9);
        // 55 / 1500 is a slip of 3.67 %, which gives a rotor frequency of 1.83 Hz on the next
        // line.
        EXPECT_NEAR(v["s"], (ns - 1445) / ns * 100, 1e-9);
        EXPECT_NEAR(v["f_r"], (ns - 1445) / ns * 50, 1e-9);
        EXPECT_NEAR(v["M"], 5500 * 60 / (2 * M_PI * 1445), 1e-9);
        EXPECT_NEAR(v["I_st"], 77, 1e-9);
        // Literal numbers beside the formulas, so that a slip shared by the solver and the hand
        // formula would still show.
        EXPECT_NEAR(v["P_1"], 6325.4, 0.05);
        EXPECT_NEAR(v["M"], 36.347, 5e-4);
        // Must come before the value is read below, since reading it with [] would create the key.
        EXPECT_EQ(v.count("I_stY"), starDelta ? 1u : 0u);
        if (starDelta) {
            // The current in star start is a third of the direct starting current of 7 · 11 A = 77
            // A.
            EXPECT_NEAR(v["I_stY"], 77.0 / 3, 1e-9);
        }
        EXPECT_EQ(out.values.size(), starDelta ? 11u : 10u);
        // Typed values are not offered back, and neither is p, although the solver found it
        // itself.
        EXPECT_FALSE(v.count("p") || v.count("I_N") || v.count("P_2") || v.count("cosphi"));
        // The pole pairs first, unrounded and then rounded down.
        const auto section = out.html.find("Antal polpar ud fra omdrejningstallet");
        ASSERT_NE(section, std::string::npos);
        EXPECT_LT(section, out.html.find("Optaget effekt fra nettet"));
        // The unrounded quotient, about 2.08, has to be visible so that the reader can follow the
        // rounding down.
        EXPECT_TRUE(has(out.html, fl::fmtNum(60.0 * 50 / 1445)));
        EXPECT_TRUE(has(out.html, "rundet ned til et helt antal polpar"));
        // With η blank nothing on the plate is given twice, so there is nothing to disagree and
        // neither box may appear.
        EXPECT_FALSE(has(out.html, kNear) || has(out.html, kFar));
        EXPECT_FALSE(has(out.html, "Kunne ikke findes"));
        EXPECT_TRUE(has(out.html, "Huskereglen"));
    }
}

TEST_F(MotorSolve, SinglePhaseExample) {
    // No √3 in single phase: 230 · 5.2 · 0.85 = 1016.6 W. 3000 / 2820 = 1.06 rounds down to one
    // pole pair, so the slip is 180 / 3000 = 6 % and the rotor frequency 3 Hz.
    const fl::ToolOut out = solve({{"U_N", "230"},
                                   {"f", "50"},
                                   {"P_2", "750"},
                                   {"I_N", "5,2"},
                                   {"cosphi", "0,85"},
                                   {"nr", "2820"},
                                   {"k_st", "5"}},
                                  false, false);
    ASSERT_TRUE(out.ok) << out.message;
    auto v = offered(out);
    EXPECT_NEAR(v["P_1"], 230 * 5.2 * 0.85, 1e-9);
    EXPECT_NEAR(v["n_s"], 3000, 1e-9);
    EXPECT_NEAR(v["s"], 6, 1e-9);
    EXPECT_NEAR(v["f_r"], 3, 1e-9);
    EXPECT_NEAR(v["M"], 750 * 60 / (2 * M_PI * 2820), 1e-12);
    EXPECT_NEAR(v["I_st"], 26, 1e-9);
    EXPECT_NEAR(v["M"], 2.5397, 5e-5);
}

TEST_F(MotorSolve, EfficiencyInPercentAndRoundedNameplates) {
    struct Case {
        std::string eta;
        bool percentNote;
        bool nearBox;
        bool farBox;
    };
    // The other fields give η = 5500 / 6325 = 0.8695. A typed 0.87 is off by under 0.1 % and
    // counts as rounding; 0.9 is off by 3.5 % and does not. "87" is taken as percent, so it
    // behaves like 0.87 apart from the added note.
    const Case cases[] = {
        {"87", true, true, false},
        {"0,87", false, true, false},
        {"0,9", false, false, true},
    };
    for (const Case& c : cases) {
        Fields fields = threePhaseExample();
        fields["eta"] = c.eta;
        const fl::ToolOut out = solve(fields, true, false);
        ASSERT_TRUE(out.ok) << out.message;
        // Comparing has() with a flag tests both ways: the note must be there for "87" and must be
        // absent for the fractions.
        EXPECT_EQ(has(out.html,
                      "η er skrevet i procent – der regnes med η = " + fl::fmtNum(0.87, 5) + "."),
                  c.percentNote)
            << c.eta;
        EXPECT_EQ(has(out.html, kNear), c.nearBox) << c.eta;
        EXPECT_EQ(has(out.html, kFar), c.farBox) << c.eta;
        // η was typed, so the value from the formula is used for the comparison and not offered as
        // a result.
        EXPECT_FALSE(offered(out).count("eta"));
    }
    Fields fields = threePhaseExample();
    fields["eta"] = "0,9";
    // The user is shown what the formula gives beside the typed number, to judge which of the two
    // is wrong.
    EXPECT_TRUE(has(solve(fields, true, false).html,
                    ", formlen giver " + fl::fmtNum(5500 / (std::sqrt(3.0) * 400 * 11 * 0.83))));
}

TEST_F(MotorSolve, Refusals) {
    const std::string etaText = "Virkningsgraden η skal være mellem 0 og 1 (fx 0,87).";
    const std::string cosText = "cos φ skal være mellem 0 og 1 (fx 0,83).";
    const std::string pText = "Antal polpar p skal være et helt tal (1, 2, 3 …). En 4-polet "
                              "motor har 2 polpar.";
    const std::string nothing = "Med de tal kan programmet ikke finde mere. Udfyld fx U, I og "
                                "cos φ (så findes P₁), og P₂ eller η.";
    // The first two rows hold several errors at once and settle the order: η is reported before
    // cos φ, and cos φ before p. A voltage and a frequency alone are valid but lead to no result.
    // The number of 400 nines is beyond a double's 1.8e308 and gets its own message, not the one
    // for unreadable text.
    const std::vector<std::pair<Fields, std::string>> cases = {
        {{{"eta", "150"}, {"cosphi", "2"}, {"p", "0"}}, etaText},
        {{{"eta", "0"}}, etaText},
        {{{"cosphi", "0"}, {"p", "1,5"}}, cosText},
        {{{"cosphi", "1,2"}}, cosText},
        {{{"p", "1,5"}}, pText},
        {{{"p", "0"}}, pText},
        {{{"U_N", "400"}, {"f", "50"}}, nothing},
        {{{"U_N", "4o0"}}, "Jeg kan ikke læse "},
        {{{"U_N", std::string(400, '9')}}, "Tallet for " + fl::varSpan("U_N") + " er for stort"},
    };
    for (const auto& [fields, message] : cases) {
        const fl::ToolOut out = solve(fields, true, false);
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(has(out.message, message)) << out.message;
    }
    // 1 and 100 both mean η = 1.
    for (const char* eta : {"1", "100"}) {
        Fields fields = threePhaseExample();
        fields["eta"] = eta;
        EXPECT_TRUE(solve(fields, true, false).ok) << eta;
    }
}

TEST_F(MotorSolve, MissingResultsWithHints) {
    Fields noStart = threePhaseExample();
    // Without the factor there is no starting current to work out, in star or in delta, but the
    // rest of the plate still gives results and the page tells what to add.
    noStart["k_st"] = "";
    fl::ToolOut out = solve(noStart, true, true);
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(has(out.html, "Skriv startstrømsfaktoren k (typisk 5–8) for at få startstrømmen."));
    EXPECT_FALSE(has(out.html, "Skriv omdrejningstallet"));

    Fields noSpeed = threePhaseExample();
    // With p typed, the synchronous speed is still found as 60 · 50 / 2 = 1500 o/min. Slip and
    // torque need the actual speed and must be left out, not offered as 0.
    noSpeed["nr"] = "";
    noSpeed["p"] = "2";
    out = solve(noSpeed, true, false);
    ASSERT_TRUE(out.ok);
    EXPECT_NEAR(offered(out)["n_s"], 1500, 1e-9);
    EXPECT_FALSE(offered(out).count("s") || offered(out).count("M"));
    EXPECT_TRUE(has(out.html, "Skriv omdrejningstallet n for at få slip og moment."));
}

TEST_F(MotorSolve, HugeFrequencyEndsWithAMessage) {
    fl::ToolOut out;
    // 60 · 1e307 is past the largest double, so the quotient used for the pole pairs would be
    // infinite. The user must get a message about the frequency, with no exception.
    EXPECT_NO_THROW(out = solve({{"f", "1e307"}, {"nr", "1445"}, {"P_2", "5500"}}, true, false));
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(has(out.message, "Frekvensen er alt for stor"));
    // A huge whole p is read as whole without an int cast.
    Fields fields = threePhaseExample();
    fields["p"] = "1e20";
    // The speed is blanked because 1445 would lie above a synchronous speed of 3000 / 1e20, and
    // the plate would be refused for that instead.
    fields["nr"] = "";
    EXPECT_NO_THROW(out = solve(fields, true, false));
    EXPECT_TRUE(out.ok) << out.message;
}

// Random nameplates: the synchronous speed is the smallest 60 · f / p not below n, and the
// torque and reactive power follow the hand formulas.
TEST_F(MotorSolve, AgreesWithIndependentWorking) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> pick(0, 1);
    for (int i = 0; i < 30; ++i) {
        const double f = pick(rng) < 0.5 ? 50 : 60;
        const int poles = 1 + int(pick(rng) * 4);
        // Places n at 90 to 99 % of the synchronous speed. Even with four pole pairs, 0.9 / 4 =
        // 0.225 is above 1 / 5, so rounding down cannot land on the next pole pair count.
        const double nr = 60 * f / poles * (0.9 + 0.09 * pick(rng));
        // The factor 0.8 keeps the efficiency below 1 for both supplies: 0.8 in single phase and
        // 0.8 / √3 = 0.46 in three phase. Above 1 the plate would be refused.
        const double u = 200 + 500 * pick(rng), in = 1 + 50 * pick(rng),
                     cosphi = 0.6 + 0.39 * pick(rng), p2 = u * in * cosphi * 0.8;
        const bool three = i % 2 == 0;
        // Written with 17 significant digits so that rounding in the typed text does not use up
        // the tolerances of 1e-9.
        const fl::ToolOut out = solve({{"U_N", fl::fmtSig(u, 17)},
                                       {"f", fl::fmtSig(f, 17)},
                                       {"P_2", fl::fmtSig(p2, 17)},
                                       {"I_N", fl::fmtSig(in, 17)},
                                       {"cosphi", fl::fmtSig(cosphi, 17)},
                                       {"nr", fl::fmtSig(nr, 17)}},
                                      three, false);
        ASSERT_TRUE(out.ok) << out.message;
        auto v = offered(out);
        // Finds the speed by trying pole pairs upwards and keeping the last field speed not below
        // n, without the division and rounding down. For 50 Hz and n = 1400 it passes 3000 and
        // 1500 and stops at 1000, leaving 1500.
        double ns = 60 * f;
        for (int k = 1; 60 * f / k >= nr; ++k)
            ns = 60 * f / k;
        const double p1 = (three ? std::sqrt(3.0) : 1.0) * u * in * cosphi;
        EXPECT_NEAR(v["n_s"], ns, 1e-9 * ns) << i;
        EXPECT_NEAR(v["M"], p2 * 60 / (2 * M_PI * nr), 1e-9 * v["M"]) << i;
        EXPECT_NEAR(v["Q"], p1 * std::tan(std::acos(cosphi)), 1e-9 * p1) << i;
        EXPECT_NEAR(v["s"], (ns - nr) / ns * 100, 1e-9) << i;
    }
}

// Impossible nameplates are refused before any working, with the quantity named and its field
// marked; so is a found efficiency or power factor above 1.
TEST_F(MotorSolve, ImpossibleValuesAreRefused) {
    // The message about speed is put together from parts: this opening, then the limit if one is
    // known, then the closing sentence in slower. Without a frequency there is no limit to state,
    // and the two ends meet directly.
    const std::string speed = "Omdrejningstallet n skal ligge over 0 og under det synkrone "
                              "omdrejningstal";
    const std::string slower = ". Rotoren drejer altid lidt langsommere end drejefeltet.";
    const std::string highest = speed + " – ved 50 Hz højst 3000 o/min (ét polpar)" + slower;
    const std::string misfit = ". De givne værdier passer altså ikke sammen – tjek dem igen.";
    // Hand working: P₁ = √3 · 400 V · 11 A · 0,83 and P₁ = 5,5 kW / 0,9.
    const double p1 = std::sqrt(3.0) * 400 * 11 * 0.83;
    // P₁ = 5500 / 0.9 = 6111 W against an apparent power of √3 · 400 · 5 = 3464 VA, which makes
    // cos φ = 1.76.
    const double cosphi = 5500 / 0.9 / (std::sqrt(3.0) * 400 * 5);
    struct Case {
        const char* name;
        Fields changes;
        std::string message;
        std::vector<std::string> marked;
    };
    // The wording of the speed message depends on p. Typed p gives the limit 60 · f / p; p found
    // from n is named in brackets, as for n = 1000 where 3000 / 1000 = 3; and when n is 3000 or
    // more at 50 Hz, or not above 0, no p can help and the highest possible speed is given.
    const Case cases[] = {
        {"negative shaft power",
         {{"P_2", "-5k"}},
         fl::varSpan("P_2") + " kan ikke være negativ.",
         {"P_2"}},
        {"two negatives",
         {{"U_N", "-400"}, {"I_N", "-11"}},
         fl::varSpan("U_N") + ", " + fl::varSpan("I_N") + " kan ikke være negative.",
         {"U_N", "I_N"}},
        {"no current", {{"I_N", "0"}}, fl::varSpan("I_N") + " skal være større end 0 A.", {"I_N"}},
        {"no voltage", {{"U_N", "0"}}, fl::varSpan("U_N") + " skal være større end 0 V.", {"U_N"}},
        {"no frequency", {{"f", "0"}}, fl::varSpan("f") + " skal være større end 0 Hz.", {"f"}},
        {"no shaft power",
         {{"P_2", "0"}},
         fl::varSpan("P_2") + " skal være større end 0 W.",
         {"P_2"}},
        {"no starting factor",
         {{"k_st", "0"}},
         fl::varSpan("k_st") + " skal være større end 0.",
         {"k_st"}},
        {"faster than the field",
         {{"nr", "3100"}, {"p", "1"}},
         speed + " " + fl::varSpan("n_s") + " = 60 · f / p = 3000 o/min" + slower,
         {"nr"}},
        {"exactly synchronous",
         {{"nr", "1500"}, {"p", "2"}},
         speed + " " + fl::varSpan("n_s") + " = 60 · f / p = 1500 o/min" + slower,
         {"nr"}},
        // Without p, n on a synchronous speed (60 · f / n whole) is refused like a typed p.
        {"synchronous speed, p found from n",
         {{"nr", "1000"}},
         speed + " " + fl::varSpan("n_s") + " = 60 · f / p = 1000 o/min (med " +
             fl::varSpan("p") + " = 3, som n giver)" + slower,
         {"nr"}},
        {"synchronous speed of two pole pairs, p found from n",
         {{"nr", "1500"}},
         speed + " " + fl::varSpan("n_s") + " = 60 · f / p = 1500 o/min (med " +
             fl::varSpan("p") + " = 2, som n giver)" + slower,
         {"nr"}},
        {"synchronous speed, p typed", {{"nr", "1000"}, {"p", "3"}},
         speed + " " + fl::varSpan("n_s") + " = 60 · f / p = 1000 o/min" + slower, {"nr"}},
        {"standing still", {{"nr", "0"}}, highest, {"nr"}},
        {"running backwards", {{"nr", "-1445"}}, highest, {"nr"}},
        {"above every synchronous speed", {{"nr", "3000"}}, highest, {"nr"}},
        {"no frequency to compare with", {{"nr", "0"}, {"f", ""}}, speed + slower, {"nr"}},
        {"efficiency found above 1",
         {{"P_2", "8000"}},
         "Med de givne tal bliver " + fl::varSpan("eta") + " = " + fl::fmtNum(8000 / p1) +
             ", men " + fl::varSpan("eta") + " (virkningsgrad) kan aldrig være større end 1" +
             misfit,
         {"I_N", "P_2", "U_N", "cosphi"}},
        {"power factor found above 1",
         {{"I_N", "5"}, {"cosphi", ""}, {"eta", "0,9"}},
         "Med de givne tal bliver " + fl::varSpan("cosphi") + " = " + fl::fmtNum(cosphi) +
             ", men " + fl::varSpan("cosphi") + " (effektfaktor) kan aldrig være større end 1" +
             misfit,
         {"I_N", "P_2", "U_N", "eta"}},
        {"efficiency typed as 150 %",
         {{"eta", "150"}},
         "Virkningsgraden η skal være mellem 0 og 1 (fx 0,87).",
         {"eta"}},
        {"power factor 0",
         {{"cosphi", "0"}},
         "cos φ skal være mellem 0 og 1 (fx 0,83).",
         {"cosphi"}},
        {"unreadable before anything else",
         {{"P_2", "-5k"}, {"nr", "x"}, {"f", "y"}},
         "Jeg kan ikke læse " + fl::varSpan("f") + ", " + fl::varSpan("nr"),
         {"f", "nr"}},
        {"half a pole pair",
         {{"p", "1,5"}},
         "Antal polpar p skal være et helt tal (1, 2, 3 …). En 4-polet motor har 2 polpar.",
         {"p"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The changes go on top of the valid example, so fields a case doesn't name keep values
        // that agree. An empty text removes a value, as with cos φ in the case where it is to be
        // found.
        Fields fields = threePhaseExample();
        for (const auto& [key, text] : c.changes)
            fields[key] = text;
        const fl::ToolOut out = solve(fields, true, false);
        EXPECT_FALSE(out.ok);
        // The whole message box is compared, not a part of it, so a second complaint in the same
        // message would fail the test.
        EXPECT_EQ(out.message, fl::msgBox(c.message, true));
        // The order counts here: the two negatives come as voltage then current, while the inputs
        // behind an impossible result come sorted by key, with capitals first.
        EXPECT_EQ(out.fields, c.marked);
    }
}

// A slip far from a running motor's few per cent is told, with what to check; the rough
// quotient 60 · f / n is not called the number of pole pairs before it is rounded down.
TEST_F(MotorSolve, SlipFarOutsideAMotorsIsTold) {
    struct Case {
        const char* nr;
        const char* p;
        double ns; // by hand
        bool told;
    };
    // Worked at 50 Hz: 1510 gives 3000 / 1510 = 1.99, rounded down to one pole pair, so the slip
    // is 49.7 %. 1000 with p = 1 gives 66.7 %. Too little slip is told as well: 2999 gives 0.03 %,
    // while 2990 with 0.33 % passes. 700 with p = 4 gives 6.7 % and passes.
    const Case cases[] = {
        {"1445", "", 1500, false}, {"1510", "", 3000, true},  {"1000", "1", 3000, true},
        {"2990", "", 3000, false}, {"2999", "", 3000, true},  {"700", "4", 750, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nr + std::string(" p ") + c.p);
        Fields fields = threePhaseExample();
        fields["nr"] = c.nr;
        fields["p"] = c.p;
        const fl::ToolOut out = solve(fields, true, false);
        // An unlikely slip is a warning beside the results, not a refusal, so the values must
        // still be offered.
        ASSERT_TRUE(out.ok) << out.message;
        const double slip = (c.ns - std::stod(c.nr)) / c.ns * 100;
        EXPECT_NEAR(offered(out).at("s"), slip, 1e-9);
        const std::string told = "Slippet " + fl::varSpan("s") + " = " + fl::fmtValUnit(slip, "%") +
                                 " ligger langt uden for, hvad en asynkronmotor har ved "
                                 "mærkedrift (normalt ca. 1–8 %). Tjek omdrejningstallet n";
        EXPECT_EQ(has(out.html, told), c.told) << out.html;
        if (c.told) {
            // *c.p is the first character, so it is false for an empty text. With p typed, both
            // numbers may be wrong and both are named; otherwise p came from n, and the speed is
            // the one to check.
            EXPECT_TRUE(has(out.html, *c.p ? told + " og antallet af polpar p."
                                           : told + " – antallet af polpar er fundet ud fra n."));
        }
        // The quotient 60 · f / n has a place on the page just when p is found from it; a typed p
        // makes it needless.
        const bool rounded = !*c.p;
        EXPECT_EQ(has(out.html, "60 · f / n – endnu ikke rundet ned"), rounded);
        if (rounded) {
            EXPECT_TRUE(has(out.html, fl::fmtNum(3000 / std::stod(c.nr), 5)));
        }
    }
}

// Nameplates drawn at random, with the efficiency or the power factor given: none is refused,
// and the slip lies between 0 and 100 %.
TEST_F(MotorSolve, OrdinaryNameplatesAreNeverRefused) {
    std::mt19937 rng(20261213);
    std::uniform_real_distribution<double> pick(0, 1);
    for (int i = 0; i < 60; ++i) {
        const double f = pick(rng) < 0.5 ? 50 : 60;
        const int pairs = 1 + int(pick(rng) * 4);
        const double ns = 60 * f / pairs;
        // A slip between 0.1 and 10 %. The speed stays strictly below the synchronous speed, since
        // reaching it is refused, and is high enough that rounding 60 · f / n down gives back
        // pairs.
        const double nr = ns * (0.9 + 0.099 * pick(rng));
        const double cosphi = 0.6 + 0.4 * pick(rng), eta = 0.6 + 0.4 * pick(rng);
        const double u = 100 + 600 * pick(rng), in = 0.5 + 100 * pick(rng);
        const bool three = i % 2 == 0;
        // P₂ follows from the other drawn values, so a plate that gives more than it needs agrees
        // with itself, and a value the solver finds stays within 1 apart from rounding.
        const double p2 = (three ? std::sqrt(3.0) : 1.0) * u * in * cosphi * eta;
        Fields fields = {{"U_N", fl::fmtSig(u, 17)},
                         {"f", fl::fmtSig(f, 17)},
                         {"I_N", fl::fmtSig(in, 17)},
                         {"nr", fl::fmtSig(nr, 17)},
                         {"k_st", fl::fmtSig(4 + 4 * pick(rng), 17)}};
        // Three ways a plate gets filled: P₂ and cos φ, η and cos φ, P₂ and η.
        if (i % 3 != 1)
            fields["P_2"] = fl::fmtSig(p2, 17);
        if (i % 3 != 2)
            fields["cosphi"] = fl::fmtSig(cosphi, 17);
        if (i % 3 != 0)
            fields["eta"] = fl::fmtSig(eta, 17);
        // Typed in every fourth round; in the others the solver has to find the pole pairs from
        // the speed and still reach the same synchronous speed.
        if (i % 4 == 0)
            fields["p"] = std::to_string(pairs);
        // Prints the drawn fields with any failure, so a plate that fails can be typed in again by
        // hand.
        SCOPED_TRACE(::testing::PrintToString(fields));
        // Star-delta start is asked for on three-phase plates alone, which makes it every tenth
        // round.
        const fl::ToolOut out = solve(fields, three, three && i % 5 == 0);
        ASSERT_TRUE(out.ok) << out.message;
        EXPECT_TRUE(out.fields.empty());
        const auto v = offered(out);
        // Stops here if no slip was offered, because at() below would throw on the missing key.
        ASSERT_TRUE(v.count("s"));
        EXPECT_GT(v.at("s"), 0);
        EXPECT_LT(v.at("s"), 100);
        EXPECT_NEAR(v.at("n_s"), ns, 1e-9 * ns);
    }
}

} // namespace
