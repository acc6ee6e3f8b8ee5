#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/quantity.h"
#include "core/settings_guard.h"
#include "figures/figure_parts.h"
#include "tools/solver_format.h"
#include "tools/tool_out.h"

namespace {

TEST(OhmText, PrefixByMagnitudeWithDecimalComma) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    struct Case {
        double in;
        const char* want;
    };
    static const Case cases[] = {
        {4700, "4,7 kΩ"},
        {220, "220 Ω"},
        {1000, "1 kΩ"},
        {1e6, "1 MΩ"},
        {-1500000, "−1,5 MΩ"},
        {-2200, "−2,2 kΩ"},
        {999.99, "999,99 Ω"},
        {NAN, "? Ω"},
        // Below 1e-12 a resistance keeps its power of ten; only 0 reads 0.
        {4.7e-14, "47·10⁻¹⁵ Ω"},
        {1e-300, "1·10⁻³⁰⁰ Ω"},
        {-2.2e-13, "−220·10⁻¹⁵ Ω"},
        {0, "0 Ω"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::ohmText(c.in), c.want) << c.in;
}

TEST(PlainDescription, CutsTrailingParenthesisAndLowersAscii) {
    struct Case {
        const char* in;
        const char* want;
    };
    static const Case cases[] = {
        {"Modstand pr. fase (ved cos φ under 1: impedansen Z pr. fase)", "modstand pr. fase"},
        {"Startstrøm (direkte start)", "startstrøm"},
        {"Spænding", "spænding"},
        {"Tab (i alt) pr. fase", "tab (i alt) pr. fase"},
        {"Spænding (uden slut", "spænding (uden slut"},
        {"Ønsket effekt", "Ønsket effekt"},
        {"Ønsket effekt (valgfri)", "Ønsket effekt"},
        {"(valgfri)", "(valgfri)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::plainDescription(c.in), c.want) << c.in;
}

TEST(KeyListHtml, SpansJoinedInGivenOrder) {
    EXPECT_EQ(fl::keyListHtml({}), "");
    EXPECT_EQ(fl::keyListHtml({"U"}), fl::varSpan("U"));
    EXPECT_EQ(fl::keyListHtml({"U", "I", "R_tot"}),
              fl::varSpan("U") + ", " + fl::varSpan("I") + ", " + fl::varSpan("R_tot"));
}

TEST(ResultTable, RowsInOrderAndEmptyTable) {
    EXPECT_EQ(fl::resultTable({}), "<div class=\"tbl\"><table></table></div>");
    EXPECT_EQ(
        fl::resultTable({{"a", "1 <i>m</i>"}, {"b", "2"}}),
        "<div class=\"tbl\"><table><tr><td>a</td><td class=\"right\"><b>1 <i>m</i></b></td></tr>"
        "<tr><td>b</td><td class=\"right\"><b>2</b></td></tr></table></div>");
}

TEST(SvgEqLabelOrUnknown, QuestionMarkForEveryNonFiniteValue) {
    const std::string unknown = fl::svgSymbol("U") + " = ?";
    EXPECT_EQ(fl::svgEqLabelOrUnknown("U", NAN, "V"), unknown);
    EXPECT_EQ(fl::svgEqLabelOrUnknown("U", INFINITY, "V"), unknown);
    EXPECT_EQ(fl::svgEqLabelOrUnknown("U", -INFINITY, "V"), unknown);
    EXPECT_EQ(fl::svgEqLabelOrUnknown("U", 0, "V"), fl::svgEqLabel("U", 0, "V"));
    EXPECT_NE(fl::svgEqLabelOrUnknown("U", 0, "V").find("0"), std::string::npos);
}

TEST(MapDescriber, PlainFormOfTheTableAndEmptyForUnknownKeys) {
    const auto describe =
        fl::mapDescriber({{"I_st", "Startstrøm (direkte start)"},
                          {"R", "Modstand pr. fase (ved cos φ under 1: impedansen Z pr. fase)"},
                          {"U", "Spænding over lasten"},
                          {"A", "Ækvivalent modstand"}});
    EXPECT_EQ(describe("I_st"), "startstrøm");
    EXPECT_EQ(describe("R"), "modstand pr. fase");
    EXPECT_EQ(describe("U"), "spænding over lasten");
    EXPECT_EQ(describe("A"), "Ækvivalent modstand");
    EXPECT_EQ(describe("P"), "");
}

TEST(CheckLines, OneLinePerMismatchJoinedByBreaks) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    EXPECT_EQ(fl::checkLines({}), "");
    fl::StepMismatch a{{"n", "U_P/U_S", "Omsætningsforhold", "9", nullptr}, 10, 9.5};
    fl::StepMismatch b{{"S", "U_P*I_P", "Effekt", "", nullptr}, 0.9, 0.8};
    EXPECT_EQ(fl::checkLines({a}),
              "Omsætningsforhold: " + fl::varSpan("n") + " = 10, men formlen giver 9,5");
    EXPECT_EQ(fl::checkLines({a, b}), fl::checkLines({a}) + "<br>Effekt: " + fl::varSpan("S") +
                                          " = 0,9, men formlen giver 0,8");
}

} // namespace
