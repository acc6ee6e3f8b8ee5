/*
 * Checks how isolateExplained rewrites a catalogue formula for one symbol. Three outcomes are told
 * apart: a narrated rearrangement (solved, with rows), a form used as it stands (an expression but
 * no rows), and no form at all (a null expression). Expressions are compared through lin, so two
 * trees count as equal when they render to the same HTML. The last tests cover the helpers that
 * name a quantity and pick its figure class, and one fixed message.
 */
#include "catalogue/isolate.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/sheet_html_test_util.h"
#include "core/sheet_test.h"
#include "core/typeset.h"
#include "formula_lookup.h"

namespace {

using testutil::spans;

// A null tree becomes the text "null", so a missing form shows up as a readable mismatch and never
// reaches nodeHtml.
std::string lin(const fl::NodePtr& n) {
    return n ? fl::nodeHtml(n, true) : "null";
}

class IsolateTest : public SheetTest {};

} // namespace

// The main form already gives U, so there is nothing to rearrange: its right side comes back with
// no rows and no result.
TEST_F(IsolateTest, MainSymbolStandsAlone) {
    const fl::IsolatedForm f = fl::isolateExplained(entry("ohm"), "U");
    EXPECT_EQ(lin(f.expr), spans("{I} · {R}"));
    EXPECT_FALSE(f.solved);
    EXPECT_TRUE(f.work.rows.empty());
    EXPECT_FALSE(f.work.result);
}

TEST_F(IsolateTest, NarratedRearrangement) {
    const fl::IsolatedForm f = fl::isolateExplained(entry("ohm"), "I");
    EXPECT_EQ(lin(f.expr), spans("{U} / {R}"));
    EXPECT_TRUE(f.solved);
    EXPECT_EQ(f.work.result, f.expr);
    // ASSERT ends the test here, before rows 0 and 1 are read from a list that may be shorter.
    ASSERT_EQ(f.work.rows.size(), 2u);
    EXPECT_EQ(f.work.rows[0].note, "Byt om på siderne");
    EXPECT_EQ(f.work.rows[1].note, spans("Divider med {R} på begge sider"));
}

// A target that occurs twice in the main form cannot be peeled off; the stored form stands in.
TEST_F(IsolateTest, TwiceInTheMainFormGivesTheStoredForm) {
    struct Case {
        const char* id;
        const char* target;
        const char* stored;
    };
    const Case cases[] = {
        {"tfFY", "R", "U_N**2/(2*P_fejl)"},
        {"tfFD1", "U_N", "sqrt(P_fejl*R/1.5)"},
        {"tfFD2", "R", "2*U_N**2/P_fejl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.target);
        const fl::IsolatedForm f = fl::isolateExplained(entry(c.id), c.target);
        EXPECT_FALSE(f.solved);
        EXPECT_TRUE(f.work.rows.empty());
        // The stored text goes through the same parse and rendering as the result, so spacing and
        // notation in the table need not match the HTML.
        EXPECT_EQ(lin(f.expr), lin(fl::parse(c.stored)));
    }
}

// s = (a+b+c)/2 holds the side, so the side occurs several times although the main form
// shows it once; no form is better than the wrong one a = s − A²/(s·(s−b)·(s−c)).
TEST_F(IsolateTest, AuxiliaryQuantityHidesTheTarget) {
    for (const char* side : {"a", "b", "c"}) {
        SCOPED_TRACE(side);
        const fl::IsolatedForm f = fl::isolateExplained(entry("heron"), side);
        EXPECT_FALSE(f.expr);
        EXPECT_FALSE(f.solved);
    }
    // A is the principal quantity, so its form is still available, with s left in it as a symbol
    // and not expanded into the sides.
    EXPECT_EQ(lin(fl::isolateExplained(entry("heron"), "A").expr),
              lin(fl::parse("sqrt(s*(s-a)*(s-b)*(s-c))")));
}

// No form at all is an empty result, never the number 0 that would read as an answer.
TEST_F(IsolateTest, NoFormGivesNoExpression) {
    struct Case {
        const char* id;
        const char* target;
    };
    // The cases are a side hidden inside s, a symbol ohm does not have, an empty symbol, and n in
    // polyA, which the formula uses but has no form for.
    const Case cases[] = {
        {"heron", "a"}, {"heron", "c"}, {"ohm", "P"}, {"ohm", ""}, {"polyA", "n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.target);
        const fl::IsolatedForm f = fl::isolateExplained(entry(c.id), c.target);
        EXPECT_FALSE(f.expr);
        EXPECT_FALSE(f.solved);
        EXPECT_TRUE(f.work.rows.empty());
    }
    // An entry with nothing filled in must end the same way, so isolateExplained cannot take a
    // first solved form for granted.
    const fl::FormulaEntry bare;
    EXPECT_FALSE(fl::isolateExplained(bare, "x").expr);
}

TEST_F(IsolateTest, EverySolvedSymbolOfTheCatalogueHasAForm) {
    for (const fl::FormulaEntry& e : fl::formulaCatalogue()) {
        for (const auto& [symbol, text] : e.solved) {
            SCOPED_TRACE(e.id + " " + symbol);
            const fl::IsolatedForm f = fl::isolateExplained(e, symbol);
            ASSERT_TRUE(f.expr);
            // The flag and the rows must agree: a solved form carries its narration and ends in
            // the returned expression, while a form taken over as it stands has no rows.
            if (f.solved) {
                EXPECT_EQ(f.work.result, f.expr);
                EXPECT_FALSE(f.work.rows.empty());
            } else {
                EXPECT_TRUE(f.work.rows.empty());
            }
        }
    }
}

TEST_F(IsolateTest, ParseErrorsPassOn) {
    fl::FormulaEntry broken("x", "El-lære", "x", "1", "", "", {{"y", "y", ""}, {"a", "a", ""}},
                            {{"y", "a*/"}}, "");
    EXPECT_THROW(fl::isolateExplained(broken, "a"), std::runtime_error);
}

TEST(IsolateNames, QuantityName) {
    const fl::FormulaEntry& heron = *fl::findFormula("heron");
    EXPECT_EQ(fl::quantityName(heron, "A"), "Areal");
    EXPECT_EQ(fl::quantityName(heron, "s"), "den halve omkreds");
    // Symbols are case-sensitive: "S" finds nothing although "s" is the helper quantity.
    EXPECT_EQ(fl::quantityName(heron, "S"), "");
    EXPECT_EQ(fl::quantityName(heron, ""), "");

    // Here s is both a variable and a helper quantity; the variable's name wins.
    fl::FormulaEntry both("x", "Matematik", "x", "1", "", "", {{"s", "Strækning", ""}},
                          {{"s", "1"}}, "");
    both.aux.push_back({"s", "1", "den halve omkreds"});
    EXPECT_EQ(fl::quantityName(both, "s"), "Strækning");
}

TEST(IsolateNames, FigureClass) {
    const std::vector<std::string> symbols = {"U", "I", "R"};
    struct Case {
        const char* symbol;
        const char* want;
    };
    // The target gets "hl", the other listed symbols get no class, and a symbol outside the list
    // gets "mut". Lowercase "i" counts as outside, since case matters.
    const Case cases[] = {{"I", "hl"}, {"U", ""}, {"R", ""}, {"P", "mut"}, {"i", "mut"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(fl::figureClass("I", symbols, c.symbol), c.want);
    }
}

TEST(IsolateNames, NoRealAnswerText) {
    EXPECT_EQ(fl::noRealAnswerText,
              "Der findes intet reelt svar med disse tal. Tjek dem – fx skal hypotenusen være "
              "den længste side, og man kan ikke dividere med 0.");
}
