/*
 * Feeds typed lists of resistances to fl::resSolve and checks what comes back: the numbers in the
 * optional map, the HTML working, the exported values and the refusal message. The arguments after
 * the output are the list, a voltage that may be empty, and a flag that is true for series and
 * false for parallel. Drawings do not travel in ToolOut but land in the shared fl::sheetImages(),
 * so a test that counts figures across several calls has to empty that store in between. Fixed
 * examples come first, then refusals and overflow, and last random networks checked against the
 * circuit laws.
 */
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "figures/svg_check.h"
#include "tool_test.h"
#include "tools/res_solve.h"

namespace {

using Values = std::map<std::string, double>;

// The tolerance is relative, one part in 10⁹: an expected 650 allows an error of about 6.5e-7. The
// tiny added term keeps the tolerance above zero when the expected value is 0.
void expectRel(double actual, double expected) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-9 + 1e-300) << expected;
}

using ResSolve = ToolTest;

// Expected when the list holds no token at all, such as an empty text or bare separators. A token
// that is present but unusable gets a message naming it instead.
const char* const badMessage = "Skriv mindst én gyldig modstandsværdi (større end 0).";

TEST_F(ResSolve, SeparatorsAndPrefixesGiveTheSameResistors) {
    // The comma is missing from these separators because it is the decimal mark. The last list
    // also begins and ends with white space and mixes bare and paired line ends.
    const char* lists[] = {"100 220 330", "100;220;330", "100; 220 \t330", " 100\n220\r\n330 "};
    for (const char* list : lists) {
        fl::ToolOut out;
        Values v;
        fl::resSolve(out, list, "", true, &v);
        ASSERT_TRUE(out.ok) << list;
        EXPECT_EQ(v.at("R1"), 100);
        EXPECT_EQ(v.at("R2"), 220);
        EXPECT_EQ(v.at("R3"), 330);
        // An empty piece between or after separators must not become a fourth resistor.
        EXPECT_EQ(v.count("R4"), 0u);
    }
    fl::ToolOut out;
    Values v;
    fl::resSolve(out, "4,7k", "", true, &v);
    ASSERT_TRUE(out.ok);
    EXPECT_DOUBLE_EQ(v.at("R1"), 4700);
    // Two resistors, not four: only the semicolon separates here. The map is reused, so R1 must be
    // overwritten from 4700 to 1.5.
    fl::resSolve(out, "1,5;2,2", "", true, &v);
    ASSERT_TRUE(out.ok);
    EXPECT_DOUBLE_EQ(v.at("R1"), 1.5);
    EXPECT_DOUBLE_EQ(v.at("R2"), 2.2);
}

// A resistance in the list as students type it, a prefix or unit apart from its number
// included: the same values as in every other value field.
TEST_F(ResSolve, ValuesAsTypedInEveryValueField) {
    // A prefix or unit standing alone belongs to the number before it. In "100 m 2" the m scales
    // 100 to 0.1 and the 2 starts a resistor of its own.
    const struct {
        const char* list;
        std::vector<double> want;
    } cases[] = {
        {"2,2 K", {2200}},
        {"2,2K", {2200}},
        {"2,2 KΩ", {2200}},
        {"2k2", {2200}},
        {"2K2 4,7 K", {2200, 4700}},
        {"2,2 K; 100 Ω 1 M", {2200, 100, 1e6}},
        {"100 ohm 220Ω 1 k", {100, 220, 1000}},
        {"100Ω 220", {100, 220}},
        {"100 m 2", {0.1, 2}},
    };
    for (const auto& c : cases) {
        fl::ToolOut out;
        Values v;
        fl::resSolve(out, c.list, "", true, &v);
        ASSERT_TRUE(out.ok) << c.list;
        for (std::size_t i = 0; i < c.want.size(); ++i)
            EXPECT_NEAR(v.at("R" + std::to_string(i + 1)), c.want[i], 1e-12 * c.want[i]) << c.list;
        // Looks one past the expected count, so a detached prefix or unit counted as a resistor
        // would show. "2,2 K; 100 Ω 1 M" must stop at R3.
        EXPECT_EQ(v.count("R" + std::to_string(c.want.size() + 1)), 0u) << c.list;
    }
    // A unit or prefix with no number before it is still no resistance.
    fl::ToolOut out;
    fl::resSolve(out, "K 100", "", true);
    EXPECT_EQ(out.message, fl::msgBox("Jeg kan ikke læse „K“ som en modstandsværdi.", true));
}

TEST_F(ResSolve, NonAsciiBytesStayInsideTheirToken) {
    // A non-breaking space or an Ω is no separator: the token is unreadable, never split
    // by whatever the locale's isspace says about a lone byte.
    struct Case {
        const char* list;
        const char* token;
    };
    // The second list shows that only the offending token is quoted, not the good 330 after it.
    // The third is a lone non-breaking space, which counts as a token and so is quoted rather than
    // treated as an empty list.
    const Case cases[] = {
        {"100\u00a0220", "100\u00a0220"}, {"100Ω220 330", "100Ω220"}, {"\u00a0", "\u00a0"}};
    for (const Case& c : cases) {
        fl::ToolOut out;
        fl::resSolve(out, c.list, "", true);
        EXPECT_FALSE(out.ok) << c.list;
        EXPECT_EQ(out.message, fl::msgBox(std::string("Jeg kan ikke læse „") + c.token +
                                              "“ som en modstandsværdi.",
                                          true))
            << c.list;
    }
    fl::ToolOut out;
    Values v;
    fl::resSolve(out, "1µ 2", "", true, &v); // micro prefix, read inside its token
    ASSERT_TRUE(out.ok);
    EXPECT_DOUBLE_EQ(v.at("R1"), 1e-6);
}

TEST_F(ResSolve, SeriesAtTwelveVolts) {
    fl::ToolOut out;
    Values v;
    fl::resSolve(out, "100 220 330", "12", true, &v);
    ASSERT_TRUE(out.ok);
    expectRel(v.at("Rt"), 650);
    expectRel(v.at("It"), 12.0 / 650);
    expectRel(v.at("Pt"), 144.0 / 650);
    expectRel(v.at("U3"), 12.0 * 330 / 650);
    // The comparison is exact on purpose: in series each resistor carries the total current
    // itself, so even a difference in the last bit fails.
    for (const char* k : {"I1", "I2", "I3"})
        EXPECT_EQ(v.at(k), v.at("It"));
    const std::string& h = out.html;
    EXPECT_TRUE(has(h, "650 Ω"));
    EXPECT_TRUE(has(h, "0,018462"));
    EXPECT_TRUE(has(h, "6,0923"));
    const auto first = h.find("Serie: modstandene lægges sammen (s. 3)");
    const auto last = h.find("Kontrol – Kirchhoffs 2. lov");
    // Both positions must be real before they are used, since substr on npos would throw.
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(first, last);
    // Searching only from the check's heading onward keeps a pass mark earlier in the working from
    // satisfying this.
    EXPECT_TRUE(has(h.substr(last), "<p class=\"ok\">✓ Passer</p>"));
    EXPECT_TRUE(has(h, "<th>Modstand</th>"));
    // Only the total is exported, even though the voltage also gave currents, voltages and powers.
    ASSERT_EQ(out.values.size(), 1u);
    EXPECT_EQ(out.values[0].name, "Rt");
    EXPECT_EQ(out.values[0].unit, "Ω");
    EXPECT_DOUBLE_EQ(out.values[0].value, 650);
    EXPECT_TRUE(out.message.empty());
    EXPECT_EQ(fl::sheetImages().figures.size(), 1u);
    for (const auto& svg : fl::sheetImages().figures)
        figtest::expectGoodSvg(svg);
}

TEST_F(ResSolve, ParallelAtTwelveVolts) {
    fl::ToolOut out;
    Values v;
    fl::resSolve(out, "100 220 330", "12", false, &v);
    ASSERT_TRUE(out.ok);
    // 0.01 + 0.0045455 + 0.0030303 = 0.0175758, and its inverse is 56.897 Ω; 12 V over that gives
    // 0.21091 A.
    const double rt = 1 / (1 / 100.0 + 1 / 220.0 + 1 / 330.0);
    expectRel(v.at("Rt"), rt);
    expectRel(v.at("It"), 12 / rt);
    // Each branch has the full 12 V, so the first carries 12/100 A and turns 144/100 W into heat,
    // whatever the others are.
    expectRel(v.at("I1"), 0.12);
    expectRel(v.at("P1"), 1.44);
    EXPECT_TRUE(has(out.html, "56,897"));
    EXPECT_TRUE(has(out.html, "0,21091"));
    EXPECT_TRUE(has(out.html, "1,44"));
    EXPECT_TRUE(has(out.html, "Parallel: 1/R = 1/R₁ + 1/R₂ + … (s. 4)"));
    EXPECT_TRUE(has(out.html, "Kontrol – Kirchhoffs 1. lov"));
    EXPECT_TRUE(has(out.html, "Strøm gennem hver modstand – U er den samme over alle grene"));
}

TEST_F(ResSolve, WithoutVoltageOnlyTheTotal) {
    fl::ToolOut out;
    Values v;
    fl::resSolve(out, "100 220 330", "", false, &v);
    ASSERT_TRUE(out.ok);
    EXPECT_FALSE(has(out.html, "<table><tr><th>Modstand"));
    EXPECT_EQ(v.count("It"), 0u);
    EXPECT_FALSE(has(out.html, "Samlet strøm"));
    ASSERT_EQ(fl::sheetImages().figures.size(), 1u);
    // Rt stands at the terminals; no source or current label.
    const std::string& svg = fl::sheetImages().figures[0];
    EXPECT_TRUE(has(svg, "56,897"));
    EXPECT_FALSE(has(svg, "12 V"));
    // An unreadable voltage counts as none.
    fl::resSolve(out, "100", "tolv", true, &v);
    ASSERT_TRUE(out.ok);
    // The map still holds the first call's entries, but that call had no voltage either, so a U
    // here could only come from "tolv".
    EXPECT_EQ(v.count("U"), 0u);
}

// Eight resistors is the most that is drawn; a ninth drops the figure but the calculation still
// succeeds.
TEST_F(ResSolve, NineResistorsGetNoFigure) {
    fl::ToolOut out;
    fl::resSolve(out, "1 2 3 4 5 6 7 8", "10", true);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(fl::sheetImages().figures.size(), 1u);
    // Removes the drawing made for eight resistors, so the emptiness check speaks of the second
    // call alone.
    fl::resetSheetImages();
    fl::resSolve(out, "1 2 3 4 5 6 7 8 9", "10", true);
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(fl::sheetImages().figures.empty());
}

// The first token that is no resistance is named, however many good values stand beside it.
TEST_F(ResSolve, BadListsNameTheTokenThatCannotBeUsed) {
    struct Case {
        const char* list;
        const char* want;
    };
    // A minus joined to its number makes a negative value, while one standing alone is unreadable.
    // A token may be arithmetic: "2*3-10" is -4 and refused as not positive, and 1e200*1e200
    // exceeds the range of double just as 1e400 does. Division by zero counts as unreadable, not
    // as too large. The "<b>" case shows that typed text is escaped before it enters the message.
    const Case cases[] = {
        {"", badMessage},
        {"   ", badMessage},
        {" ;; ", badMessage},
        {"0", "Værdien „0“ er ikke en gyldig modstand – en modstand skal være større end 0 Ω."},
        {"100 -47",
         "Værdien „-47“ er ikke en gyldig modstand – en modstand skal være større end 0 Ω."},
        {"100 -47 47",
         "Værdien „-47“ er ikke en gyldig modstand – en modstand skal være større end 0 Ω."},
        {"100 - 47", "Jeg kan ikke læse „-“ som en modstandsværdi."},
        {"100 abc 47", "Jeg kan ikke læse „abc“ som en modstandsværdi."},
        {"100;;x", "Jeg kan ikke læse „x“ som en modstandsværdi."},
        {"abc -5", "Jeg kan ikke læse „abc“ som en modstandsværdi."},
        {"1k 0,0",
         "Værdien „0,0“ er ikke en gyldig modstand – en modstand skal være større end 0 Ω."},
        {"2*3-10",
         "Værdien „2*3-10“ er ikke en gyldig modstand – en modstand skal være større end 0 Ω."},
        {"100 1e400", "Tallet „1e400“ er for stort til at regne med."},
        {"1e200*1e200", "Tallet „1e200*1e200“ er for stort til at regne med."},
        {"1/0", "Jeg kan ikke læse „1/0“ som en modstandsværdi."},
        {"<b>", "Jeg kan ikke læse „&lt;b>“ som en modstandsværdi."},
    };
    for (const Case& c : cases) {
        fl::ToolOut out;
        // Old content is planted so that a refusal has to clear the output, not merely leave it
        // alone.
        out.html = "old";
        fl::resSolve(out, c.list, "12", true);
        EXPECT_FALSE(out.ok) << c.list;
        EXPECT_EQ(out.message, fl::msgBox(c.want, true)) << c.list;
        EXPECT_TRUE(out.html.empty());
        EXPECT_TRUE(out.values.empty());
    }
    // Ordinary lists in every spelling: none refused.
    for (const char* list : {"100 220", "4,7k; 2k2", "1e3 1.5 0,5", "10m 1M", "230/47 2*3", "1µ"}) {
        fl::ToolOut out;
        fl::resSolve(out, list, "12", false);
        EXPECT_TRUE(out.ok) << list << out.message;
    }
}

// Each 1e308 fits in a double, so the list reads well; only the sum, 2e308, passes the limit of
// about 1.8e308. The two values are equal, and the message names the first. It writes 1e308 as
// 100·10³⁰⁶ because the exponent is kept a multiple of three.
TEST_F(ResSolve, OverflowIsAMessageNotAThrow) {
    fl::ToolOut out;
    EXPECT_NO_THROW(fl::resSolve(out, "1e308 1e308", "", true));
    EXPECT_FALSE(out.ok);
    // The value to suspect is named, as the working numbers it.
    EXPECT_EQ(out.message,
              fl::msgBox("Med " + fl::varSpan("R1") +
                             " = 100·10³⁰⁶ Ω bliver tallene i udregningen for store til at regne "
                             "med. Tjek " +
                             fl::varSpan("R1") + " – er præfikset og tierpotensen rigtige?",
                         true));
    EXPECT_TRUE(out.html.empty());
    EXPECT_TRUE(out.values.empty());
}

// Independent route: sums by hand, and the laws of Kirchhoff and of power on the results.
TEST_F(ResSolve, RandomNetworksAgreeWithHandSums) {
    // A fixed seed makes a failing network come back on the next run with the same standard
    // library.
    std::mt19937 rng(20261212);
    // The lower bounds keep every resistance and voltage above zero, so nothing is refused and 1/x
    // stays finite.
    std::uniform_real_distribution<double> r(0.5, 1e5), volts(0.1, 1000);
    std::uniform_int_distribution<int> count(1, 12);
    for (int round = 0; round < 200; ++round) {
        const int n = count(rng);
        const bool series = round % 2 == 0;
        std::vector<double> rs;
        std::string list;
        for (int i = 0; i < n; ++i) {
            rs.push_back(r(rng));
            char buf[64];
            // Seventeen significant digits carry a double through text unchanged, so the solver
            // starts from the same numbers as the hand sums.
            std::snprintf(buf, sizeof buf, "%.17g", rs.back());
            // Alternates space and semicolon and leaves one after the last value, so mixed and
            // trailing separators are tried too.
            list += std::string(buf) + (i % 2 ? ";" : " ");
        }
        const double u = volts(rng);
        char ub[64];
        std::snprintf(ub, sizeof ub, "%.17g", u);
        fl::ToolOut out;
        Values v;
        fl::resSolve(out, list, ub, series, &v);
        ASSERT_TRUE(out.ok) << list;
        double sum = 0, inv = 0;
        for (double x : rs) {
            sum += x;
            inv += 1 / x;
        }
        const double rt = series ? sum : 1 / inv;
        EXPECT_NEAR(v.at("Rt"), rt, rt * 1e-9);
        double pSum = 0, uSum = 0, iSum = 0;
        for (int i = 1; i <= n; ++i) {
            const auto k = std::to_string(i);
            pSum += v.at("P" + k);
            uSum += v.at("U" + k);
            iSum += v.at("I" + k);
        }
        // The powers add up to the total in both couplings, so this check needs no branch.
        EXPECT_NEAR(pSum, v.at("Pt"), v.at("Pt") * 1e-9);
        EXPECT_NEAR(v.at("Pt"), u * u / rt, u * u / rt * 1e-9);
        // Voltages add up only in series and currents only in parallel. Three parallel branches
        // would give a voltage sum of 3·u.
        if (series)
            EXPECT_NEAR(uSum, u, u * 1e-9);
        else
            EXPECT_NEAR(iSum, v.at("It"), v.at("It") * 1e-9);
    }
}

} // namespace
