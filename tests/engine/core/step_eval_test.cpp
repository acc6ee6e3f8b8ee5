/*
 * Tests the worked evaluation of formulas. A formula text or tree is evaluated with the values in
 * a map, the result is stored in that map under its own name, and an HTML table shows the way
 * there: the formula, the numbers put in, the folded forms and the answer. The tests take the
 * table apart again with the shared helpers, which turn formula images into linear text. The last
 * part calls the tree rewrites directly, from substitution and folding to flat sums and normalised
 * products.
 */
#include "core/step_eval.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/simplify.h"
#include "core/typeset.h"
#include "sheet_html_test_util.h"
#include "sheet_test.h"

namespace {

using fl::NodePtr;
using Values = std::map<std::string, double>;
using testutil::lin;
using testutil::repeat;
using testutil::spans;

// A call that does not throw gives a text of its own, so a missing error shows up as an ordinary
// mismatch. Exceptions of types outside std::runtime_error pass through and fail the test.
std::string evalErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

// The right-hand cells of a worked table, images shown as their linear text.
std::vector<std::string> rightCells(const std::string& html) {
    std::vector<std::string> out;
    // The checked at() throws on a row with fewer than three cells, so broken markup fails the
    // test instead of reading past the end.
    for (const auto& row : testutil::tableCells(html))
        out.push_back(row.at(2));
    return out;
}

// Needs a table with at least one row, since back() on an empty list is undefined.
std::string noteOfLastRow(const std::string& html) {
    return testutil::tableCells(html).back().at(3);
}

class StepEvalTest : public SheetTest {};

// The flag on a row removes only the equals sign; the cell stays, so a row has four cells either
// way and the columns line up.
TEST_F(StepEvalTest, EquationTableMarkup) {
    EXPECT_EQ(fl::eqTable({}), "<table class=\"eqs\"></table>");
    EXPECT_EQ(fl::eqTable({{"a", "b", "c", false}, {"", "d", "", true}}),
              "<table class=\"eqs\">"
              "<tr><td class=\"l\">a</td><td class=\"m\">=</td><td class=\"r\">b</td>"
              "<td class=\"n\">c</td></tr>"
              "<tr><td class=\"l\"></td><td class=\"m\"></td><td class=\"r\">d</td>"
              "<td class=\"n\"></td></tr></table>");
}

// Pins the complete markup once, so the other tests can compare cells only.
TEST_F(StepEvalTest, ActivePowerWorkedByteForByte) {
    Values v{{"U", 230}, {"I", 10}, {"cosphi", 0.8}};
    const fl::StepResult r = fl::stepEvalText("P", "U*I*cosphi", v, "W", nullptr);
    EXPECT_EQ(r.value, 1840);
    EXPECT_EQ(v.at("P"), 1840);
    // The three inputs and the new P: intermediate results must not leak into the map.
    EXPECT_EQ(v.size(), 4u);
    EXPECT_EQ(
        r.html,
        "<table class=\"eqs\">"
        "<tr><td class=\"l\"><span class=\"v\">P</span></td><td class=\"m\">=</td>"
        "<td class=\"r\"><span class=\"v\">U</span> · <span class=\"v\">I</span> · "
        "<span class=\"v\"><span class=\"fn\">cos</span> φ</span></td><td class=\"n\"></td></tr>"
        "<tr><td class=\"l\"></td><td class=\"m\">=</td><td class=\"r\">230 · 10 · 0,8</td>"
        "<td class=\"n\"></td></tr>"
        "<tr><td class=\"l\"></td><td class=\"m\">=</td><td class=\"r\"><b>1840 W</b></td>"
        "<td class=\"n\"></td></tr></table>");
    // A plain product is written as text; only forms such as fractions and roots become images.
    EXPECT_TRUE(fl::sheetImages().formulas.empty());
}

TEST_F(StepEvalTest, RowsOfWorkedFormulas) {
    // Names listed here hold angles in degrees, which puts a degree sign on their substituted
    // values.
    const std::set<std::string> degrees{"phi"};
    struct Case {
        const char* formula;
        Values values;
        const char* unit;
        const std::set<std::string>* degreeNames;
        std::vector<std::string> rights;
        double want;
    };
    // Rows that would add nothing are left out: "230" has no values to put in, and a form folded
    // to a single number goes straight to the bold answer. "sqrt(P*R)" with 2 and 8 runs through
    // √(2 · 8) and √(16) to 4. The two "90-phi" cases differ only in the degree sign of the
    // substituted row. In "1/(1/0)" the inner infinity is written as "?", yet the whole is 0,
    // which is finite and therefore accepted.
    const Case cases[] = {
        {"230", {}, "V", nullptr, {"230", "<b>230 V</b>"}, 230},
        {"(2+3)*(4+5)", {}, "", nullptr, {"(2 + 3) · (4 + 5)", "5 · 9", "<b>45</b>"}, 45},
        {"90-phi", {{"phi", 30}}, "°", &degrees, {"90 − {phi}", "90 − 30°", "<b>60°</b>"}, 60},
        {"90-phi", {{"phi", 30}}, "°", nullptr, {"90 − {phi}", "90 − 30", "<b>60°</b>"}, 60},
        {"90-atan(0.5)",
         {},
         "°",
         nullptr,
         {"90 − <span class=\"fn\">tan<sup>−1</sup></span>(0,5)", "90 − 26,565°", "<b>63,435°</b>"},
         63.43494882292201},
        {"sin(phi)",
         {{"phi", 30}},
         "",
         &degrees,
         {"<span class=\"fn\">sin</span>({phi})", "<span class=\"fn\">sin</span>(30°)",
          "<b>0,5</b>"},
         0.49999999999999994},
        {"sqrt(P*R)",
         {{"P", 2}, {"R", 8}},
         "V",
         nullptr,
         {"[√({P} · {R})]", "[√(2 · 8)]", "[√(16)]", "<b>4 V</b>"},
         4},
        {"U/R",
         {{"U", 230}, {"R", 46}},
         "A",
         nullptr,
         {"[{U} / {R}]", "[230 / 46]", "<b>5 A</b>"},
         5},
        {"x", {{"x", 7}}, "Ω", nullptr, {"{x}", "<b>7 Ω</b>"}, 7},
        {"a*1e-13*3",
         {{"a", 1}},
         "F",
         nullptr,
         {"{a} · 100·10⁻¹⁵ · 3", "1 · 100·10⁻¹⁵ · 3", "<b>300·10⁻¹⁵ F</b>"},
         3e-13},
        {"1/(1/0)", {}, "", nullptr, {"[1 / 1 / 0]", "[1 / ?]", "<b>0</b>"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        // A copy, because the evaluation writes its result into the map it is given.
        Values v = c.values;
        const fl::StepResult r = fl::stepEvalText("N", c.formula, v, c.unit, c.degreeNames);
        EXPECT_NEAR(r.value, c.want, 1e-12);
        EXPECT_EQ(v.at("N"), r.value);
        std::vector<std::string> want;
        for (const std::string& s : c.rights)
            want.push_back(spans(s));
        EXPECT_EQ(rightCells(r.html), want);
        const auto rows = testutil::tableCells(r.html);
        // Only the first row names the result; the rows below continue it with an empty left cell.
        EXPECT_EQ(rows.front().at(0), fl::varSpan("N"));
        for (std::size_t i = 1; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].at(0), "");
        for (const auto& row : rows)
            EXPECT_EQ(row.at(1), "=");
    }
}

// Terms that cancel leave +0, never −0 or their last digits (0,3 − 0,1 − 0,2 is −2,8·10⁻¹⁷).
TEST_F(StepEvalTest, TinyResultsAreStoredAsExactZero) {
    Values v{{"a", 0.3}};
    const fl::StepResult r = fl::stepEvalText("x", "a-0.1-0.2", v, "", nullptr);
    EXPECT_EQ(r.value, 0.0);
    // −0.0 equals 0.0 in the comparison above, so the sign needs a check of its own.
    EXPECT_FALSE(std::signbit(v.at("x")));
    EXPECT_EQ(rightCells(r.html).back(), "<b>0</b>");
}

// A value small by nature is itself; only what is left of cancelling larger inputs is 0.
TEST_F(StepEvalTest, TinyValuesStayAndRemaindersGo) {
    // No fixed limit can separate these cases: 1e-300 is a real value and must stay, while 0.1 +
    // 0.2 − 0.3 leaves about 5.6e-17 and must become 0. What counts is the size of the terms that
    // cancelled. The same goes for multiples of 90°, where sine, cosine or tangent should vanish
    // but floating point leaves a remainder.
    const std::set<std::string> degrees{"phi"};
    struct Case {
        const char* formula;
        Values values;
        double want;
    } cases[] = {
        {"R1", {{"R1", 1e-300}}, 1e-300},
        {"C", {{"C", 1e-13}}, 1e-13},
        {"C1+C2", {{"C1", 1e-13}, {"C2", 2e-13}}, 3e-13},
        {"a-b", {{"a", 0.1 + 0.2}, {"b", 0.3}}, 0},
        {"X_L-X_C",
         {{"X_L", 2 * M_PI * 50 * 0.1}, {"X_C", 1 / (2 * M_PI * 50 * 1.0132118364233778e-4)}},
         0},
        {"U*sin(phi)", {{"U", 230}, {"phi", 180}}, 0},
        {"U*cos(phi)", {{"U", 230}, {"phi", 90}}, 0},
        {"U*cos(phi)", {{"U", 230}, {"phi", -270}}, 0},
        {"U*tan(phi)", {{"U", 230}, {"phi", 540}}, 0},
        {"U*cos(phi)", {{"U", 230}, {"phi", 180}}, -230},
        {"U*sin(phi)", {{"U", 230}, {"phi", -90}}, -230},
        // A product of numbers that are not 0 is not 0, however small beside its factors: the
        // power of 100 Ω carrying 72 nA at 230 V, and the cosine of an angle near 90°.
        {"U*I*cosphi",
         {{"U", 230}, {"I", 72.257e-9}, {"cosphi", 31.416e-9}},
         230 * 72.257e-9 * 31.416e-9},
        {"I**2*R", {{"I", 72.257e-9}, {"R", 100}}, 72.257e-9 * 72.257e-9 * 100},
        {"U*cos(phi)",
         {{"U", 230}, {"phi", 89.9999999999}},
         230 * std::cos(89.9999999999 * M_PI / 180)},
        {"(a-b)*1e-13", {{"a", 2}, {"b", 1}}, 1e-13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        Values v = c.values;
        const double got = fl::stepEvalText("x", c.formula, v, "", &degrees).value;
        // Zero is demanded exactly; other values may differ by the few last-place units that
        // EXPECT_DOUBLE_EQ allows.
        if (c.want == 0)
            EXPECT_EQ(got, 0.0);
        else
            EXPECT_DOUBLE_EQ(got, c.want);
    }
}

// An error must leave no trace, whether it comes from parsing, from a missing value or from the
// arithmetic.
TEST_F(StepEvalTest, FailuresStoreNothingAndMakeNoRows) {
    struct Case {
        const char* formula;
        const char* error;
    };
    // In "a/(b-b)" the zero divisor appears only once b is known. The power operator of the
    // formula language is **, so "2^3" is refused as text.
    const Case cases[] = {
        {"1/0", "intet reelt svar"},
        {"sqrt(-4)", "intet reelt svar"},
        {"asin(2)", "intet reelt svar"},
        {"a/(b-b)", "intet reelt svar"},
        {"a*missing", "mangler missing"},
        {"2+", "uventet slut"},
        {"2^3", "parse: 2^3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        Values v{{"a", 1}, {"b", 2}};
        const Values before = v;
        EXPECT_EQ(evalErrorOf([&] { fl::stepEvalText("x", c.formula, v, "", nullptr); }), c.error);
        EXPECT_EQ(v, before);
        // A division is drawn as an image, so an empty registry shows that the failure came before
        // a row was written.
        EXPECT_TRUE(fl::sheetImages().formulas.empty());
    }
    Values v;
    // The tree is built by hand, so the unknown function is caught by the evaluation itself and
    // not by the parser.
    EXPECT_EQ(
        evalErrorOf([&] { fl::stepEval("x", fl::makeFn("foo", fl::makeNum(1)), v, "", nullptr); }),
        "ukendt funktion foo");
    EXPECT_TRUE(v.empty());
}

// A stored result is an ordinary entry in the map: it is replaced when its name is computed again,
// and later formulas can use it.
TEST_F(StepEvalTest, LaterResultOverwritesTheEarlierOne) {
    Values v{{"R1", 10}, {"R2", 20}};
    EXPECT_EQ(fl::stepEvalText("R_tot", "R1+R2", v, "Ω", nullptr).value, 30);
    v["R2"] = 5;
    EXPECT_EQ(fl::stepEvalText("R_tot", "R1+R2", v, "Ω", nullptr).value, 15);
    EXPECT_EQ(v.at("R_tot"), 15);
    // A chain reads what the step before it stored.
    v["U"] = 30;
    // Uses the second R_tot, so 30/15 = 2; the first one would have given 1.
    EXPECT_EQ(fl::stepEvalText("I", "U/R_tot", v, "A", nullptr).value, 2);
}

TEST_F(StepEvalTest, FoldingStopsAfterTwentyPassesButTheAnswerStands) {
    // 30 nested sums fold one level a pass.
    const std::string deep = repeat("(", 30) + "1" + repeat("+1)", 30);
    // Needs no values: 1 with thirty ones added gives 31.
    Values v;
    const fl::StepResult r = fl::stepEvalText("n", deep, v, "", nullptr);
    EXPECT_EQ(r.value, 31);
    const auto rights = rightCells(r.html);
    ASSERT_EQ(rights.size(), 21u); // the formula, 19 folded forms, the answer
    EXPECT_EQ(rights.back(), "<b>31</b>");
    // After 19 folds 11 of the 30 additions are left, so the last worked row still has a plus. The
    // answer therefore cannot come from the folded rows.
    EXPECT_NE(rights[rights.size() - 2].find('+'), std::string::npos);
}

TEST_F(StepEvalTest, DeepestParsedTreesEvaluate) {
    // Ties the nesting to the parser's own limit, so the test follows if that changes. A round of
    // the first text opens several levels, hence the division by 5.
    const int n = fl::maxParseDepth;
    const std::string texts[] = {
        repeat("-sqrt(x*(1+x**(", n / 5) + "x" + repeat(")))", n / 5),
        repeat("x+x*abs(", n) + "x" + repeat(")", n),
    };
    for (const std::string& text : texts) {
        // With x = 1 the results stay finite at this depth: 1 to any power is 1, so a round of the
        // first text gives −√2, and a round of the second adds just 1.
        Values v{{"x", 1}};
        const fl::StepResult r = fl::stepEvalText("y", text, v, "", nullptr);
        EXPECT_TRUE(std::isfinite(r.value));
        EXPECT_EQ(v.at("y"), r.value);
    }
}

// The hook is asked with the name of the result, and its text goes in the note cell of the answer
// row alone. An empty string from it means no note, and the end of the scope removes the hook.
TEST_F(StepEvalTest, NoteHookNamesTheLastRow) {
    Values v{{"U", 230}, {"I", 10}};
    EXPECT_EQ(noteOfLastRow(fl::stepEvalText("P", "U*I", v, "W", nullptr).html), "");
    {
        fl::StepNoteScope scope([](const std::string& key) {
            return key == "P" ? std::string("aktiv effekt") : std::string();
        });
        const std::string html = fl::stepEvalText("P", "U*I", v, "W", nullptr).html;
        EXPECT_EQ(noteOfLastRow(html), "aktiv effekt");
        const auto rows = testutil::tableCells(html);
        for (std::size_t i = 0; i + 1 < rows.size(); ++i)
            EXPECT_EQ(rows[i].at(3), "");
        EXPECT_EQ(noteOfLastRow(fl::stepEvalText("S", "U*I", v, "VA", nullptr).html), "");
    }
    EXPECT_EQ(noteOfLastRow(fl::stepEvalText("P", "U*I", v, "W", nullptr).html), "");
}

TEST_F(StepEvalTest, NoteScopesNestAndSurviveExceptions) {
    Values v{{"a", 1}};
    // Evaluates a trivial formula and returns the note it got, which tells which hook is in force
    // at that moment.
    auto note = [&] { return noteOfLastRow(fl::stepEvalText("x", "a", v, "", nullptr).html); };
    fl::StepNoteScope outer([](const std::string&) { return std::string("ydre"); });
    EXPECT_EQ(note(), "ydre");
    {
        fl::StepNoteScope inner([](const std::string&) { return std::string("indre"); });
        EXPECT_EQ(note(), "indre");
        {
            // A null hook switches notes off; it does not fall back to the enclosing scope.
            fl::StepNoteScope none(nullptr);
            EXPECT_EQ(note(), "");
        }
        EXPECT_EQ(note(), "indre");
    }
    EXPECT_EQ(note(), "ydre");
    // The division throws while the failing scope is alive, so its destructor has to put the outer
    // hook back during unwinding.
    try {
        fl::StepNoteScope failing([](const std::string&) { return std::string("fejl"); });
        fl::stepEvalText("x", "1/0", v, "", nullptr);
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(note(), "ydre");
}

// The scope on the main thread is still open while the worker runs, yet the worker must start
// without a hook, and the one it sets must not reach back.
TEST_F(StepEvalTest, NoteHookIsPerThread) {
    fl::StepNoteScope scope([](const std::string&) { return std::string("hoved"); });
    std::string seen = "unset";
    std::string inside = "unset";
    std::thread worker([&] {
        Values v{{"a", 1}};
        seen = noteOfLastRow(fl::stepEval("x", fl::makeVar("a"), v, "", nullptr).html);
        fl::StepNoteScope own([](const std::string&) { return std::string("tråd"); });
        inside = noteOfLastRow(fl::stepEval("x", fl::makeVar("a"), v, "", nullptr).html);
    });
    // The worker writes both strings, so they may be read only after the join.
    worker.join();
    EXPECT_EQ(seen, "");
    EXPECT_EQ(inside, "tråd");
    Values v{{"a", 1}};
    EXPECT_EQ(noteOfLastRow(fl::stepEval("x", fl::makeVar("a"), v, "", nullptr).html), "hoved");
}

// --- Tree rewrites ---

TEST_F(StepEvalTest, SubstitutePutsInKnownValues) {
    // Only phi is listed, so U is put in as a bare number beside an angle with a degree sign.
    const std::set<std::string> degrees{"phi"};
    // k gets no value and must stay a variable; pi is a constant of its own and keeps its symbol.
    const NodePtr f = fl::parse("U*cos(phi)+k+pi");
    const NodePtr s = fl::substitute(f, {{"U", 230}, {"phi", 30}}, &degrees);
    EXPECT_EQ(lin(s), spans("230 · <span class=\"fn\">cos</span>(30°) + {k} + π"));
    // Follows the tree down: first term of the sum, second factor of the product, then the
    // argument of the cosine.
    const NodePtr phi = s->terms[0].node->factors[1].node->arg;
    EXPECT_TRUE(phi->degrees);
    EXPECT_EQ(phi->value, 30);
    EXPECT_FALSE(s->terms[0].node->factors[0].node->degrees);
    EXPECT_EQ(
        fl::substitute(f, {{"phi", 30}}, nullptr)->terms[0].node->factors[1].node->arg->degrees,
        false);
    // Leaves without a value are the very same nodes.
    const NodePtr k = fl::makeVar("k");
    // Pointer comparison: a leaf with nothing to replace is returned itself, not copied.
    EXPECT_EQ(fl::substitute(k, {{"U", 1}}, nullptr), k);
    const NodePtr two = fl::makeNum(2);
    EXPECT_EQ(fl::substitute(two, {}, nullptr), two);
}

// A pass folds only the nodes whose parts were already numbers when it began. The two sums become
// 5 and 9 first, and their product has to wait for the next pass.
TEST_F(StepEvalTest, FoldingCollapsesOneLevelAPass) {
    NodePtr t = fl::parse("(2+3)*(4+5)");
    t = fl::foldConstants(t);
    EXPECT_EQ(lin(t), "5 · 9");
    t = fl::foldConstants(t);
    ASSERT_EQ(t->kind, fl::Node::Num);
    EXPECT_EQ(t->value, 45);

    // Inverse functions give angles in degrees and mark the number as such, so asin(1) is 90. Sine
    // and plain arithmetic give unmarked numbers.
    const NodePtr angle = fl::foldConstants(fl::parse("acos(0.5)"));
    EXPECT_TRUE(angle->degrees);
    EXPECT_EQ(fl::foldConstants(fl::parse("asin(1)"))->value, 90);
    EXPECT_TRUE(fl::foldConstants(fl::parse("atan(1)"))->degrees);
    EXPECT_FALSE(fl::foldConstants(fl::parse("sin(30)"))->degrees);
    EXPECT_FALSE(fl::foldConstants(fl::parse("2*pi"))->degrees);
    EXPECT_NEAR(fl::foldConstants(fl::parse("2*pi"))->value, 6.283185307179586, 1e-15);

    const NodePtr x = fl::makeVar("x");
    EXPECT_EQ(fl::foldConstants(x), x);
    // The variable blocks the product, but its parts still fold: 1 + 2 becomes 3, and the square
    // is left for another pass.
    EXPECT_EQ(lin(fl::foldConstants(fl::parse("x*(1+2)**2"))), spans("{x} · 3<sup>2</sup>"));
    // Folding itself does not throw on a division by zero; it is the step evaluation that refuses
    // a result which is not finite.
    EXPECT_TRUE(std::isinf(fl::foldConstants(fl::parse("1/0"))->value));
}

// Writes the operator and text of the factors in order, which plain linear text would blur. The
// "node" prefix tells a bare node from a product with a single factor.
std::string factorsText(const NodePtr& n) {
    if (n->kind != fl::Node::Prod)
        return "node " + lin(n);
    std::string out;
    for (const fl::Factor& f : n->factors)
        out += std::string("(") + f.op + " " + lin(f.node) + ")";
    return out;
}

TEST_F(StepEvalTest, FlatSums) {
    const NodePtr a = fl::makeVar("a"), b = fl::makeVar("b"), c = fl::makeVar("c");
    // The outer sign multiplies into the inner sum, so a − (b − c) becomes a − b + c.
    const NodePtr s = fl::makeSumFlat({{1, a}, {-1, fl::makeSum({{1, b}, {-1, c}})}});
    ASSERT_EQ(s->kind, fl::Node::Sum);
    ASSERT_EQ(s->terms.size(), 3u);
    EXPECT_EQ(lin(s), spans("{a} − {b} + {c}"));
    // One positive term needs no sum around it, and the very same node comes back.
    EXPECT_EQ(fl::makeSumFlat({{1, a}}), a);
    // One negative term must stay a sum, because the minus sign is held by the term and would be
    // lost with it.
    const NodePtr neg = fl::makeSumFlat({{-1, a}});
    ASSERT_EQ(neg->kind, fl::Node::Sum);
    EXPECT_EQ(lin(neg), spans("−{a}"));
    // Deeply nested sums end as one list.
    const NodePtr nested = fl::makeSumFlat({{-1, fl::parse("a-(b-(c-(d+e)))")}});
    // A minus flips the signs inside its parentheses, so they follow from the number of minuses on
    // the way in: one for a, two for b, three for c, and four for d and e.
    EXPECT_EQ(lin(nested), spans("−{a} + {b} − {c} + {d} + {e}"));
    // A single positive term inside nested sums comes out alone.
    EXPECT_EQ(fl::makeSumFlat({{1, fl::makeSum({{1, fl::makeSum({{1, a}})}})}}), a);
}

TEST_F(StepEvalTest, NormalProducts) {
    const NodePtr a = fl::makeVar("a"), b = fl::makeVar("b");
    auto num = [](double v) { return fl::makeNum(v); };
    struct Case {
        const char* what;
        std::vector<fl::Factor> in;
        const char* want;
    };
    // Numbers are gathered into one coefficient in front, followed by π. A divisor joins it only
    // when its reciprocal is whole: 0.5 and 0.25 turn into 2 and 4, while 0.3 and 2 remain
    // divisors. In the first case 2 · (a/b) / 0.5 gives the coefficient 2 · 2 = 4. A coefficient
    // of 1 disappears unless nothing else is left to stand above the division, and an empty
    // product is 1.
    const Case cases[] = {
        {"spliced and unit fraction",
         {{'*', num(2)}, {'*', fl::makeProd({{'*', a}, {'/', b}})}, {'/', num(0.5)}},
         "(* 4)(* {a})(/ {b})"},
        {"coefficient in front",
         {{'*', a}, {'*', num(2)}, {'*', num(3)}, {'/', b}},
         "(* 6)(* {a})(/ {b})"},
        {"pi first", {{'*', a}, {'*', fl::makePi()}, {'*', num(2)}}, "(* 2)(* π)(* {a})"},
        {"dividing by a half", {{'*', a}, {'/', num(0.5)}}, "(* 2)(* {a})"},
        {"dividing by a quarter", {{'*', a}, {'/', num(0.25)}}, "(* 4)(* {a})"},
        {"0.3 stays a divisor", {{'*', a}, {'/', num(0.3)}}, "(* {a})(/ 0,3)"},
        {"number divisors stay",
         {{'*', a}, {'/', num(2)}, {'/', fl::makePi()}},
         "(* {a})(/ 2)(/ π)"},
        {"divided product flips", {{'*', a}, {'/', fl::parse("b/c")}}, "(* {a})(* {c})(/ {b})"},
        {"only divisors", {{'/', a}}, "(* 1)(/ {a})"},
        {"single one", {{'*', num(1)}}, "node 1"},
        {"single variable", {{'*', a}, {'*', num(1)}}, "node {a}"},
        {"nothing", {}, "node 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(factorsText(fl::makeProdNormal(c.in)), spans(c.want));
    }
    // A NaN coefficient has to stay as a factor beside a; dropping it like a 1 would turn an
    // invalid product into a valid one.
    const NodePtr nanCoefficient = fl::makeProdNormal({{'*', num(std::nan(""))}, {'*', a}});
    EXPECT_EQ(nanCoefficient->factors.size(), 2u);
}

} // namespace
