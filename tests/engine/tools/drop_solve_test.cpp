/*
 * Tests the voltage drop solver from typed text to finished sheet. Each call passes a map of field
 * texts and a three-phase flag, and gets back either values with HTML or a message with the
 * offending fields. Expected drops are worked out here with separate arithmetic, while messages
 * and table cells are compared as exact text. The fixture fixes decimal sign and rounding before
 * each test, because both change the text that is compared.
 */
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cable_test_util.h"
#include "core/quantity.h"
#include "core/settings_guard.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "tools/drop_solve.h"

namespace {

using Fields = std::map<std::string, std::string>;
using cabletest::rel;

const std::string okMark = "<span class=\"ok\">✓</span>";
const std::string badMark = "<span class=\"bad\">✗</span>";

// The guard is a member, so it is constructed before SetUp runs and therefore before the global
// settings are changed. Moving it into SetUp as a local would end its life before the test body
// starts. Tests that need a decimal comma set it themselves after SetUp.
class DropSolve : public ::testing::Test {
protected:
    void SetUp() override {
        fl::settings().decimalComma = false;
        fl::settings().rounding = "p5";
    }
    SettingsGuard guard_;
};

// A complete, valid input for either system; tests change or erase single fields from it. The
// voltage key depends on the system, U_N for three phases and U_F for one. sf, uf and cosphi are
// left out on purpose, so their defaults apply unless a test sets them.
Fields base(bool three) {
    return {{three ? "U_N" : "U_F", three ? "400" : "230"},
            {"I_B", "16"},
            {"l", "25"},
            {"R_l", "12.1"},
            {"X_l", "0.08"}};
}

TEST_F(DropSolve, ThreePhaseExample) {
    const auto out = fl::dropSolve(base(true), true);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.title, "Spaendingsfald 3-faset");
    // The length is typed in metres but R_l counts per kilometre, hence 0.025. The result is 1.732
    // · 16 · 0.025 · 12.1 = 8.383 V, and 8.383 · 100 / 400 = 2.0958 %, which lies under the four
    // limits 3, 5, 6 and 8 %.
    const double du = std::sqrt(3.0) * 16 * 0.025 * 12.1; // cos φ 1: X does not count
    // The percentage comes first and the volts second; the tests below index by this order.
    ASSERT_EQ(out.values.size(), 2u);
    EXPECT_EQ(out.values[0].name, "dUp");
    EXPECT_EQ(out.values[0].unit, "%");
    EXPECT_LT(rel(out.values[0].value, du * 100 / 400), 1e-9);
    EXPECT_EQ(out.values[1].name, "dU_n");
    EXPECT_EQ(out.values[1].unit, "V");
    EXPECT_LT(rel(out.values[1].value, du), 1e-9);
    EXPECT_NEAR(du, 8.383, 5e-4);
    EXPECT_TRUE(has(out.html, "Spændingsfald 3-faset: 2.0958 %"));
    EXPECT_EQ(count(out.html, okMark), 4u);
    EXPECT_EQ(count(out.html, badMark), 0u);
    EXPECT_TRUE(has(out.html, "id=\"sf3sheet\""));
}

TEST_F(DropSolve, SinglePhaseFailsOnlyLightingOnPublicSupply) {
    fl::settings().decimalComma = true;
    const auto out = fl::dropSolve(base(false), false);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.title, "Spaendingsfald 1-faset");
    // The drop in one conductor is 4.84 V. Single phase counts the way out and back, so the result
    // is 9.68 V, or 4.2087 % of 230 V: over the 3 % limit but under 5, 6 and 8 %.
    const double duF = 16 * 0.025 * 12.1;
    EXPECT_LT(rel(out.values[1].value, 2 * duF), 1e-9);
    EXPECT_EQ(out.values[1].name, "dU_ft");
    EXPECT_LT(rel(out.values[0].value, 2 * duF * 100 / 230), 1e-9);
    EXPECT_NEAR(out.values[0].value, 4.209, 5e-4);
    EXPECT_TRUE(has(out.html, "<td style=\"text-align:left\">A – forsynet direkte fra offentligt "
                              "forsyningssystem</td><td>3 % " +
                                  badMark + "</td><td>5 % " + okMark + "</td>"));
    EXPECT_TRUE(has(out.html, "<td>6 % " + okMark + "</td><td>8 % " + okMark + "</td>"));
    EXPECT_EQ(count(out.html, badMark), 1u);
    EXPECT_TRUE(has(out.html, "✓ betyder, at 4,2087 % er inden for grænsen."));
}

TEST_F(DropSolve, LimitCellTolerance) {
    EXPECT_EQ(fl::dropLimitCell(3, 3), "<td>3 % " + okMark + "</td>");
    EXPECT_EQ(fl::dropLimitCell(3 + 5e-10, 3), "<td>3 % " + okMark + "</td>");
    // Judged as the drop is shown: 3,000004 % reads "3 %", inside a 3 % limit.
    EXPECT_EQ(fl::dropLimitCell(3.000004, 3), "<td>3 % " + okMark + "</td>");
    // Five digits are shown, so 3.0001 still reads as more than 3 and fails.
    EXPECT_EQ(fl::dropLimitCell(3.0001, 3), "<td>3 % " + badMark + "</td>");
    // 1 A over 1 km of 1.5 Ω/km, out and back, at 100 V: exactly 3 %.
    const auto out = fl::dropSolve(
        {{"U_F", "100"}, {"I_B", "1"}, {"l", "1000"}, {"R_l", "1.5"}, {"X_l", "0"}}, false);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.values[0].value, 3.0);
    // A drop equal to the limit passes, so even the 3 % cell gets its tick.
    EXPECT_EQ(count(out.html, okMark), 4u);
}

TEST_F(DropSolve, DefaultsAndFactors) {
    auto fields = base(true);
    // An empty text and a lone space both count as not filled in, so the result must equal that of
    // the input without these keys.
    fields["sf"] = "";
    fields["uf"] = " ";
    const auto plain = fl::dropSolve(base(true), true);
    const auto withBlank = fl::dropSolve(fields, true);
    ASSERT_TRUE(withBlank.ok);
    EXPECT_EQ(withBlank.values[0].value, plain.values[0].value);
    // A default that was used is still listed among the known values, so the reader can see that
    // the calculation took 1.
    EXPECT_TRUE(has(plain.html, fl::knownRow("sf", "1", 1, "", "samtidighedsfaktor")));
    EXPECT_TRUE(has(plain.html, fl::knownRow("cosphi", "1", 1, "", "effektfaktor")));

    fields = base(true);
    fields["sf"] = "0.8";
    fields["uf"] = "1.25";
    fields["cosphi"] = "0.8";
    const auto out = fl::dropSolve(fields, true);
    ASSERT_TRUE(out.ok);
    // 0.8 · 1.25 = 1, so sf and uf cancel and the current stays 16 A. With cos φ = 0.8, sin φ is
    // 0.6 and the reactance now counts: 12.1 · 0.8 + 0.08 · 0.6 = 9.728 Ω/km, which gives about
    // 6.74 V.
    const double du = std::sqrt(3.0) * 16 * 0.025 * (12.1 * 0.8 + 0.08 * 0.6);
    EXPECT_LT(rel(out.values[1].value, du), 1e-9);
}

TEST_F(DropSolve, MessagesInOrder) {
    // l, R_l and X_l are missing here as well, yet only the unreadable field is mentioned:
    // unreadable input is reported before missing input.
    const auto unreadable = fl::dropSolve({{"U_F", "x"}, {"I_B", "16"}}, false);
    EXPECT_EQ(unreadable.message, fl::msgBox("Jeg kan ikke læse " + fl::varSpan("U_F"), true));
    EXPECT_FALSE(unreadable.ok);

    auto fields = base(false);
    fields.erase("X_l");
    EXPECT_EQ(fl::dropSolve(fields, false).message,
              fl::msgBox("Udfyld " + fl::varSpan("X_l") + ".", true));
    // X_l was erased first, but U_F is named first: the list follows the order of the fields, not
    // the order in which they went missing.
    fields.erase("U_F");
    EXPECT_EQ(fl::dropSolve(fields, false).message,
              fl::msgBox("Udfyld " + fl::varSpan("U_F") + ", " + fl::varSpan("X_l") + ".", true));

    // Zero is refused along with values outside the range, while 1 is accepted, being the default.
    // A refused input leaves both html and values empty, so no half result can be shown.
    for (const char* cosphi : {"0", "1.2", "-0.5"}) {
        fields = base(true);
        fields["cosphi"] = cosphi;
        const auto out = fl::dropSolve(fields, true);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.message, fl::msgBox("cos φ skal ligge mellem 0 og 1.", true));
        EXPECT_TRUE(out.html.empty());
        EXPECT_TRUE(out.values.empty());
    }
}

// Each impossible input is refused with its own message and its field marked; a factor is
// never quietly taken as 1 and a voltage must be one a supply can have.
TEST_F(DropSolve, ImpossibleInputsAreRefused) {
    fl::settings().decimalComma = true;
    const std::string sf = fl::varSpan("sf") + " (samtidighedsfaktoren) ";
    const std::string sfWhy = ", for den er den del af belastningen, der er i brug på én gang. "
                              "Skriv 1, hvis den ikke bruges.";
    const std::string uf = fl::varSpan("uf") +
                           " (udvidelsesfaktoren) kan ikke være mindre end 1, for den lægger "
                           "plads til, at belastningen kan vokse. Skriv 1, hvis den ikke bruges.";
    const std::string supply = " skal være en forsyningsspænding mellem 1 V og 1000 V "
                               "(lavspænding). Skriv den i volt, fx 230 V eller 400 V.";
    const std::string length = fl::varSpan("l") +
                               " (kabellængden) skal være større end 0. Skriv kablets længde i "
                               "meter (enkelt vej).";
    struct Case {
        bool three;
        const char* key;
        std::string text;
        std::string want;
    };
    // The voltage is judged after its suffix is applied: "400k" means 400000 V and is too high,
    // and "0,4" is 0.4 V and too low. A negative voltage gets the general message about negative
    // numbers instead of the one about the supply range. 1e400 and a 4 with 400 zeros are both
    // beyond what a double can hold, and are reported as too large, not as unreadable.
    const Case cases[] = {
        {true, "sf", "0", sf + "skal være større end 0" + sfWhy},
        {true, "sf", "-2", sf + "skal være større end 0" + sfWhy},
        {false, "sf", "1,2", sf + "kan aldrig være større end 1" + sfWhy},
        {true, "sf", "80", sf + "kan aldrig være større end 1" + sfWhy},
        {true, "uf", "0", uf},
        {false, "uf", "-2", uf},
        {true, "uf", "0,8", uf},
        {true, "U_N", "1e-300", fl::varSpan("U_N") + " (netspændingen)" + supply},
        {true, "U_N", "0", fl::varSpan("U_N") + " (netspændingen)" + supply},
        {true, "U_N", "0,4", fl::varSpan("U_N") + " (netspændingen)" + supply},
        {true, "U_N", "400k", fl::varSpan("U_N") + " (netspændingen)" + supply},
        {false, "U_F", "230000", fl::varSpan("U_F") + " (fasespændingen)" + supply},
        {false, "U_F", "1e-300", fl::varSpan("U_F") + " (fasespændingen)" + supply},
        {true, "U_N", "-400", fl::varSpan("U_N") + " kan ikke være negativ."},
        {true, "cosphi", "1,2", "cos φ skal ligge mellem 0 og 1."},
        {true, "U_N", "1e400",
         "Tallet for " + fl::varSpan("U_N") + " er for stort til at regne med."},
        {true, "I_B", "4" + std::string(400, '0'),
         "Tallet for " + fl::varSpan("I_B") + " er for stort til at regne med."},
        {true, "R_l", "abc", "Jeg kan ikke læse " + fl::varSpan("R_l")},
        // No cable gives no drop: 0 % would tick every limit.
        {true, "l", "0", length},
        {false, "l", "0", length},
    };
    for (const Case& c : cases) {
        auto fields = base(c.three);
        fields[c.key] = c.text;
        const auto out = fl::dropSolve(fields, c.three);
        EXPECT_FALSE(out.ok) << c.key << " " << c.text;
        EXPECT_EQ(out.message, fl::msgBox(c.want, true)) << c.key << " " << c.text;
        // Exactly one field may be marked, so a valid field is never blamed along with the faulty
        // one.
        EXPECT_EQ(out.fields, std::vector<std::string>{c.key}) << c.key << " " << c.text;
        EXPECT_TRUE(out.html.empty());
        EXPECT_TRUE(out.values.empty());
    }
    // Too large and unreadable at once: both said, in one box.
    auto fields = base(true);
    // The unreadable field is reported before the one that is too large, although U_N comes before
    // X_l in the input order.
    fields["U_N"] = "1e999";
    fields["X_l"] = "?";
    EXPECT_EQ(fl::dropSolve(fields, true).message,
              fl::msgBox("Jeg kan ikke læse " + fl::varSpan("X_l") + ". Tallet for " +
                             fl::varSpan("U_N") + " er for stort til at regne med.",
                         true));
}

// Ordinary inputs at the edges of their ranges: none refused.
TEST_F(DropSolve, OrdinaryFactorsAndVoltagesPass) {
    struct Case {
        bool three;
        const char* voltage;
        const char* sf;
        const char* uf;
    };
    // The voltage range includes both ends, 1 V and 1000 V, and both factors may be exactly 1.
    // "0,4k" is 400 V and passes, unlike the plain "0,4" above. Comma and point are both read
    // although the fixture has set the decimal point, so that setting does not restrict what may
    // be typed.
    const Case cases[] = {
        {true, "400", "1", "1"},       {true, "400", "0,01", "1,5"}, {false, "230", "0,5", "1,2"},
        {false, "12", "", ""},         {false, "1", "1", "3"},       {true, "1000", "0,7", "1"},
        {true, "0,4k", "0.8", "1.25"}, {false, "24", "1", "1"},      {true, "690", "0,9", "2"},
    };
    for (const Case& c : cases) {
        auto fields = base(c.three);
        fields[c.three ? "U_N" : "U_F"] = c.voltage;
        fields["sf"] = c.sf;
        fields["uf"] = c.uf;
        const auto out = fl::dropSolve(fields, c.three);
        EXPECT_TRUE(out.ok) << c.voltage << " " << c.sf << " " << c.uf << out.message;
        EXPECT_TRUE(out.fields.empty());
    }
}

TEST_F(DropSolve, NegativeInputsAreRefused) {
    // The values in base are all above zero, so the added minus sign is the only thing wrong. X_l
    // may be 0, as the tolerance test uses it, but not negative.
    for (const char* key : {"U_N", "I_B", "l", "R_l", "X_l"}) {
        auto fields = base(true);
        fields[key] = "-" + fields[key];
        const auto out = fl::dropSolve(fields, true);
        EXPECT_FALSE(out.ok) << key;
        EXPECT_EQ(out.message, fl::msgBox(fl::varSpan(key) + " kan ikke være negativ.", true));
        EXPECT_TRUE(out.html.empty());
    }
}

TEST_F(DropSolve, HookIsRestoredOnEveryReturn) {
    // The outer note must outlive the three calls, which leave the solver in different ways: with
    // an unreadable field, with nothing filled in and with a full result. After each, this outer
    // note must be the one that answers.
    const fl::StepNoteScope outer([](const std::string&) { return std::string("YDRE"); });
    fl::dropSolve({{"U_F", "x"}}, false);
    EXPECT_TRUE(cabletest::outerHookInForce());
    fl::dropSolve({}, false);
    EXPECT_TRUE(cabletest::outerHookInForce());
    fl::dropSolve(base(true), true);
    EXPECT_TRUE(cabletest::outerHookInForce());
}

// The drop worked out again with sin φ from acos, and the four marks from it.
TEST_F(DropSolve, SeededSweepAgainstOwnArithmetic) {
    // The fixed seed makes a failure repeatable with the same standard library. The engine's
    // sequence is standardised but the distributions are not, so another library may draw other
    // inputs.
    std::mt19937 rng(20261212);
    std::uniform_real_distribution<double> current(1, 400), length(1, 500), rl(0.05, 12.1),
        xl(0.07, 0.16), cosphi(0.05, 1), sign(0, 1);
    for (int i = 0; i < 400; ++i) {
        const bool three = i % 2 == 0;
        const double u = three ? 400 : 230;
        // The declarators are evaluated from left to right, so the draws keep a fixed order.
        // Passing them as arguments to one call would not guarantee that.
        const double ib = current(rng), l = length(rng), r = rl(rng), x = xl(rng), c = cosphi(rng);
        auto text = [](double v) {
            char buf[40];
            // 17 significant digits are enough to get the same double back, so the solver works
            // with the very numbers used below.
            std::snprintf(buf, sizeof buf, "%.17g", v);
            return std::string(buf);
        };
        Fields fields = {{three ? "U_N" : "U_F", text(u)},
                         {"I_B", text(ib)},
                         {"l", text(l)},
                         {"R_l", text(r)},
                         {"X_l", text(x)},
                         {"cosphi", text(c)}};
        const auto out = fl::dropSolve(fields, three);
        ASSERT_TRUE(out.ok) << out.message;
        const double s = std::sin(std::acos(c));
        // The factor is √3 for three phases and 2 for the way out and back in one phase; dividing
        // by 1000 turns metres into kilometres.
        const double du = (three ? std::sqrt(3.0) : 2.0) * ib * l / 1000 * (r * c + x * s);
        const double p = du * 100 / u;
        ASSERT_LT(rel(out.values[1].value, du), 1e-9);
        ASSERT_LT(rel(out.values[0].value, p), 1e-9);
        // Each comparison adds 0 or 1, so a drop of 4 % passes three limits and must give three
        // ticks.
        const int passes = (p <= 3) + (p <= 5) + (p <= 6) + (p <= 8);
        ASSERT_EQ(count(out.html, okMark), static_cast<std::size_t>(passes)) << p;

        // The same inputs with random signs: never a result from a negative value.
        bool anyNegative = false;
        // A sign is drawn for each key whether or not it is used, so each round takes the same
        // number of draws. With a 0.3 chance for each of four fields, about three rounds in four
        // get at least one negative value.
        for (const char* key : {"I_B", "l", "R_l", "X_l"})
            if (sign(rng) < 0.3) {
                fields[key] = "-" + fields[key];
                anyNegative = true;
            }
        if (anyNegative) {
            ASSERT_FALSE(fl::dropSolve(fields, three).ok);
        }
    }
}

} // namespace
