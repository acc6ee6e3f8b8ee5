// Safety content: every place that states a limit of the verification tests must state the
// value worked out here, never a value copied from the code.

#include "catalogue/formula_catalogue.h"
#include "catalogue/formula_help.h"
#include "core/expr.h"
#include "reference/inst_cards.h"
#include "reference/inst_tables.h"
#include "reference/inst_tests.h"
#include "reference/ordliste.h"

#include "limit_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using reftest::commaFixed;

// Expected limits as text, computed from the inputs instead of read from the tables under test.
// The second argument of commaFixed is the number of decimals: 50 / 0.03 = 1666.67 with 0 decimals
// gives "1667", and 230 / 130 = 1.769 with 2 gives "1,77". The strings are spliced into the
// phrases searched for below, so a change here moves the expectations built from them.
struct Limits {
    std::string re30 = commaFixed(50 / 0.03, 0);
    std::string re300 = commaFixed(50 / 0.3, 0);
    std::string re30at25 = commaFixed(25 / 0.03, 0);
    std::string re300at25 = commaFixed(25 / 0.3, 0);
    // Divided by 1000 before rounding: 7666.7 Ω becomes 7.667 and then "7,7 kΩ". Unlike the other
    // members it carries its unit, so a phrase using it must not add Ω.
    std::string zsRcd = commaFixed(230 / 0.03 / 1000, 1) + " kΩ";
    // The 10 is the type C factor on the rated current: 13 A needs 130 A to trip and 16 A needs
    // 160 A. Dividing 230 V by that current gives the highest loop impedance.
    std::string zsC13 = commaFixed(230 / (10.0 * 13), 2);
    std::string zsC16 = commaFixed(230 / (10.0 * 16), 2);
    std::string drop3 = commaFixed(230 * 3 / 100.0, 1);
    std::string drop5 = commaFixed(230 * 5 / 100.0, 1);
};

// Pins the computed strings to literals, so an error in a formula or in commaFixed shows up here
// and not as a puzzling missing phrase in the text tests.
TEST(InstLimits, WorkedOutHere) {
    const Limits l;
    EXPECT_EQ(l.re30, "1667");
    EXPECT_EQ(l.re300, "167");
    EXPECT_EQ(l.re30at25, "833");
    EXPECT_EQ(l.re300at25, "83");
    EXPECT_EQ(l.zsRcd, "7,7 kΩ");
    EXPECT_EQ(l.zsC13, "1,77");
    EXPECT_EQ(l.zsC16, "1,44");
    EXPECT_EQ(l.drop3, "6,9");
    EXPECT_EQ(l.drop5, "11,5");
}

// Gives the limit and short limit when steps is false, or the steps joined by newlines when true,
// so a row can demand a phrase in the right half. An unknown id records a failure without stopping
// the caller, and the empty string then makes the phrase lookups fail as well.
std::string testText(const std::string& id, bool steps) {
    for (const auto& t : fl::instTests()) {
        if (t.id != id)
            continue;
        if (!steps)
            return t.limit + "\n" + t.limitShort;
        std::string all;
        for (const auto& s : t.steps)
            all += s + "\n";
        return all;
    }
    ADD_FAILURE() << "no test " << id;
    return "";
}

TEST(InstLimits, VerificationTests) {
    const Limits l;
    struct Row {
        std::string source;
        std::string text;
        std::vector<std::string> want;
    };
    // Phrases that rest on a calculation are built from Limits; fixed limits such as 2 Ω or 300 ms
    // are written out. For re the text must read "50 / 0,03 = 1667 Ω", which checks the shown
    // division together with its result. Matching is exact, down to spaces and sub tags.
    const std::vector<Row> rows = {
        {"pe limit", testText("pe", false), {"2 Ω"}},
        {"pe steps", testText("pe", true), {"200 mA"}},
        {"iso limit",
         testText("iso", false),
         {"250 V og 0,5 MΩ", "500 V og 1 MΩ", "1000 V og 1 MΩ", "≥ 1 MΩ ved 500 V",
          "≥ 0,5 MΩ ved 250 V"}},
        {"iso steps",
         testText("iso", true),
         {"500 V og grænse 1 MΩ", "250 V og 0,5 MΩ", "1000 V og 1 MΩ"}},
        {"rcd limit",
         testText("rcd", false),
         {"højst 300 ms", "5 · IΔn højst 40 ms", "Ved ½ · IΔn må den ikke udløse", "30 mA",
          "300 mA", "≤ 300 ms ved IΔn", "≤ 40 ms ved 5 · IΔn", "ikke ved ½ · IΔn"}},
        {"rcd steps",
         testText("rcd", true),
         {"højst 300 ms ved IΔn", "højst 40 ms ved 5 · IΔn", "ingen udløsning ved ½ · IΔn"}},
        {"re limit",
         testText("re", false),
         {"50 / 0,03 = " + l.re30 + " Ω", "50 / 0,3 = " + l.re300 + " Ω",
          l.re30at25 + " Ω henholdsvis " + l.re300at25 + " Ω", l.re30 + " Ω ved 30 mA",
          l.re300 + " Ω ved 300 mA"}},
        {"re steps",
         testText("re", true),
         {"50 / 0,03 = " + l.re30 + " Ω", "ca. 20 m", "ca. 40 m", "2 m frem og 2 m tilbage"}},
        {"zs limit",
         testText("zs", false),
         {"230 / 0,03 ≈ " + l.zsRcd, "13 A automatsikring type C ca. 130 A",
          "Z<sub>s</sub> ≤ " + l.zsC13 + " Ω"}},
        {"fald limit",
         testText("fald", false),
         {"Højst 3 % for belysning, 5 % for andre grupper",
          l.drop3 + " V henholdsvis " + l.drop5 + " V"}},
        {"fald steps",
         testText("fald", true),
         {"3 % for belysning, 5 % for andre grupper", "230 V", l.drop3 + " V", l.drop5 + " V"}},
    };
    for (const auto& row : rows) {
        for (const auto& want : row.want)
            EXPECT_NE(row.text.find(want), std::string::npos)
                << row.source << " lacks \"" << want << "\":\n"
                << row.text;
    }
}

// The newline between question and answer keeps a phrase from matching across the two.
std::string cardText(const std::string& id) {
    for (const auto& c : fl::allInstCards())
        if (c.id == id)
            return c.question + "\n" + c.answer;
    ADD_FAILURE() << "no card " << id;
    return "";
}

// Looks up the exact term, so "Spændingsfald" and "Spændingsfald (test)" stay two different
// entries.
std::string glossaryText(const std::string& term) {
    for (const auto& e : fl::ordlisteCatalogue())
        if (e.term == term)
            return e.explanation + "\n" + e.formula;
    ADD_FAILURE() << "no entry " << term;
    return "";
}

TEST(InstLimits, CardsAndGlossary) {
    const Limits l;
    struct Row {
        std::string source;
        std::string text;
        std::vector<std::string> want;
    };
    const std::vector<Row> rows = {
        {"in:test:iso",
         cardText("in:test:iso"),
         {"500 V og mindst 1 MΩ", "250 V og 0,5 MΩ", "1000 V og 1 MΩ"}},
        {"in:test:rcd",
         cardText("in:test:rcd"),
         {"≤ 300 ms ved IΔn", "≤ 40 ms ved 5 · IΔn", "½ · IΔn", "30 mA", "300 mA"}},
        {"in:test:re",
         cardText("in:test:re"),
         {"50 / 0,03 = " + l.re30 + " Ω", "300 mA: " + l.re300 + " Ω"}},
        {"in:test:fald",
         cardText("in:test:fald"),
         {"3 % for belysning, 5 % for andre grupper", l.drop3 + " V", l.drop5 + " V"}},
        {"in:test:elek", cardText("in:test:elek"), {"20 m", "40 m", "2 m frem og 2 m tilbage"}},
        {"in:test:pe", cardText("in:test:pe"), {"2 Ω"}},
        {"in:sikring:ia",
         cardText("in:sikring:ia"),
         {"10 · 16 A = 160 A", "230 / 160 = " + l.zsC16 + " Ω"}},
        {"in:sikring:bcd",
         cardText("in:sikring:bcd"),
         {"B 3–5 × I<sub>n</sub>", "C 5–10 × I<sub>n</sub>", "D 10–20 × I<sub>n</sub>"}},
        {"glossary Isolationsmodstand",
         glossaryText("Isolationsmodstand"),
         {"1 MΩ ved 500 V", "0,5 MΩ ved 250 V"}},
    };
    for (const auto& row : rows) {
        for (const auto& want : row.want)
            EXPECT_NE(row.text.find(want), std::string::npos)
                << row.source << " lacks \"" << want << "\":\n"
                << row.text;
    }
}

// Table G.52.1 is the one truth about the voltage drop: every text that states the limit says
// it in the same words, and no text about the voltage drop names another percentage.
TEST(InstLimits, VoltageDropLimitsSaidOneWay) {
    const std::string limits = "3 % for belysning, 5 % for andre grupper (Tabel G.52.1)";
    const fl::FormelHelp* help = fl::formulaHelp("vd3");
    // The pointer is dereferenced while the array below is built, so a missing entry has to end
    // the test here.
    ASSERT_NE(help, nullptr);
    const std::pair<std::string, std::string> stating[] = {
        {"glossary Spændingsfald", glossaryText("Spændingsfald")},
        {"glossary Spændingsfald (test)", glossaryText("Spændingsfald (test)")},
        {"help vd3", help->useText},
        {"card in:test:fald", cardText("in:test:fald")},
        {"test fald limit", testText("fald", false)},
        {"test fald steps", testText("fald", true)},
    };
    for (const auto& [source, text] : stating)
        EXPECT_NE(text.find(limits), std::string::npos) << source << ":\n" << text;

    // Gathers glossary, cards, tests and formula help in one list, so a text added to one of these
    // catalogues is checked without being named here.
    std::vector<std::pair<std::string, std::string>> all;
    for (const auto& e : fl::ordlisteCatalogue())
        all.emplace_back("glossary " + e.term, e.explanation + "\n" + e.formula);
    for (const auto& c : fl::allInstCards())
        all.emplace_back(c.id, c.question + "\n" + c.answer);
    for (const auto& t : fl::instTests())
        all.emplace_back("test " + t.id, testText(t.id, false) + testText(t.id, true));
    for (const auto& f : fl::formulaCatalogue())
        all.emplace_back("help " + f.id, fl::formulaHelp(f.id)->useText);
    int aboutDrop = 0;
    for (const auto& [source, text] : all) {
        // The first letter is left out so that both "Spændingsfald" and "spændingsfald" match;
        // find is case-sensitive.
        if (text.find("pændingsfald") == std::string::npos)
            continue;
        ++aboutDrop;
        // "4 %" does not occur inside "4–5 %", so the ranges need entries of their own, one with
        // an en dash and one with a hyphen.
        for (const char* other : {"4 %", "4–5 %", "4-5 %"})
            EXPECT_EQ(text.find(other), std::string::npos) << source << " says " << other << ":\n"
                                                           << text;
    }
    // Guards against an empty pass: if the filter stopped matching, the loop above would check
    // nothing and still succeed.
    EXPECT_GE(aboutDrop, 6);
}

// The trip curves agree with the card's B/C/D ranges, and C's factor gives its C16 limit.
TEST(InstLimits, TripCurves) {
    struct Curve {
        const char* curve;
        double low, high;
    };
    const Curve want[] = {{"B", 3, 5}, {"C", 5, 10}, {"D", 10, 20}};
    // The sizes must agree before the loop indexes both lists with the same i, which also fixes
    // the order B, C, D.
    ASSERT_EQ(fl::mcbCurves.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].curve);
        const auto& c = fl::mcbCurves[i];
        EXPECT_EQ(c.curve, want[i].curve);
        EXPECT_EQ(c.tripLow, want[i].low);
        EXPECT_EQ(c.tripHigh, want[i].high);
        // I_a is taken at the top of the range.
        EXPECT_EQ(std::stod(c.iaFactor), want[i].high);
    }
    // Index 1 is curve C. Its factor 10 times 16 A is 160 A, and 230 / 160 = 1.4375 is written
    // 1,44.
    const double ia = std::stod(fl::mcbCurves[1].iaFactor) * 16;
    EXPECT_EQ(commaFixed(230 / ia, 2), Limits().zsC16);
}

// The catalogue's installation formulas give the values worked out here.
TEST(InstLimits, CatalogueFormulas) {
    struct Case {
        const char *id, *key;
        std::map<std::string, double> given;
        double want;
    };
    const Case cases[] = {
        {"instRe", "R_e", {{"U_L", 50}, {"I_dn", 0.03}}, 50 / 0.03},
        {"instRe", "R_e", {{"U_L", 25}, {"I_dn", 0.3}}, 25 / 0.3},
        {"instIa", "I_a", {{"k_a", 10}, {"I_n", 16}}, 10.0 * 16},
        {"instIa", "I_a", {{"k_a", 10}, {"I_n", 13}}, 10.0 * 13},
        {"instZs", "Z_s", {{"U_0", 230}, {"I_a", 160}}, 230 / 160.0},
        {"instZs", "Z_s", {{"U_0", 230}, {"I_a", 0.03}}, 230 / 0.03},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto* f = fl::findFormula(c.id);
        ASSERT_NE(f, nullptr);
        std::string expr;
        // Pairs an unknown with the text of its expression. If no key matches, expr stays empty
        // and the assertion below stops the test before anything is parsed.
        for (const auto& [key, form] : f->solved)
            if (key == c.key)
                expr = form;
        ASSERT_FALSE(expr.empty());
        const double got = fl::evaluate(fl::parse(expr), c.given);
        // The tolerance scales with the expected value, which runs from 1.4375 to 7666.7: about
        // 1.4e-12 at the low end and 7.7e-9 at the high end.
        EXPECT_LE(std::abs(got - c.want), 1e-12 * std::abs(c.want)) << got;
    }
}

} // namespace
