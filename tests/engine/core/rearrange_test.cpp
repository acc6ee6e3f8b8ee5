/*
 * Tests fl::solveFor, which takes an expression, the symbol it equals and a wanted variable, and
 * turns the equation around. Each step lands in SolveSteps as a row of left side, right side and
 * Danish instruction, and the rearranged expression lands in result. The first tests compare rows
 * as readable text and feed the result to expectSolves, which puts numbers back into the original
 * equation. The later ones pin down failure: what stays untouched, which rows remain when no step
 * fits, and how many steps are allowed.
 */
#include "core/rearrange.h"

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/typeset.h"
#include "sheet_html_test_util.h"
#include "sheet_test.h"

namespace {

using fl::NodePtr;
using testutil::lin;
using testutil::repeat;
using testutil::spans;
using Values = std::map<std::string, double>;

// Text copy of a fl::StepRow, so that whole vectors can be compared with one EXPECT_EQ. It has no
// hideEquals member; readable() checks that flag while converting.
struct Row {
    std::string left, right, note;
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the same namespace
// as Row. Without it a failed comparison would print raw bytes.
void PrintTo(const Row& r, std::ostream* os) {
    *os << "{" << r.left << " = " << r.right << " | " << r.note << "}";
}

// The rows with images shown as "[linear text]".
std::vector<Row> readable(const std::vector<fl::StepRow>& rows) {
    std::vector<Row> out;
    for (const fl::StepRow& r : rows) {
        EXPECT_FALSE(r.hideEquals);
        out.push_back(
            {testutil::images(r.left), testutil::images(r.right), testutil::images(r.note)});
    }
    return out;
}

// Puts random positive values into symbol = expr solved for wanted and checks that the
// original equation holds. Draws where the rearranged side has no real value are skipped.
void expectSolves(const NodePtr& expr, const std::string& symbol, const std::string& wanted,
                  const NodePtr& result) {
    // A fatal assertion in a helper leaves only the helper, so the caller carries on with its next
    // case. It must come first because a null result can't be evaluated below.
    ASSERT_TRUE(result);
    // The fixed seed gives the same draws on each run with the same library, so the "draw" number
    // in a failure message can be reproduced.
    std::mt19937 gen(12345);
    // The range stays clear of zero, which keeps single-variable divisors harmless, and below 1,
    // so a drawn symbol is a valid argument for inverse sine and cosine.
    std::uniform_real_distribution<double> draw(0.1, 0.9);
    int checked = 0;
    for (int i = 0; i < 200; ++i) {
        Values v;
        for (const std::string& name : fl::variablesOf(expr))
            v[name] = draw(gen);
        v[symbol] = draw(gen);
        // The wanted variable got a value in the loop above. Removing it keeps that value from
        // feeding the result, which must depend on the other variables alone.
        v.erase(wanted);
        const double x = fl::evaluate(result, v);
        // For Z = sqrt(R**2+X**2) solved for R, a draw of Z = 0.2 and X = 0.5 needs the root of
        // 0.04 − 0.25 = −0.21, so it says nothing about the rearrangement.
        if (!std::isfinite(x))
            continue;
        v[wanted] = x;
        const double lhs = v.at(symbol);
        const double rhs = fl::evaluate(expr, v);
        // The symbol is drawn below 0.9, so the maximum picks 1 and the tolerance is an absolute
        // 1e-9 for these draws. The scaling matters only if the range is widened.
        EXPECT_NEAR(rhs, lhs, 1e-9 * std::max(1.0, std::fabs(lhs))) << "draw " << i;
        ++checked;
    }
    // Without a lower limit, a result that is never finite would skip all 200 draws and pass.
    EXPECT_GE(checked, 20) << "too few draws with a real answer";
}

class RearrangeTest : public SheetTest {};

// Expected instruction on the first row: the formula moves to the left side and the symbol to the
// right before any other step.
const char* const kSwap = "Byt om på siderne";

TEST_F(RearrangeTest, NarratedSteps) {
    struct Case {
        const char* symbol;
        const char* formula;
        const char* wanted;
        std::vector<Row> rows; // in "{x}" notation
        const char* result;
    };
    // Neighbouring operations are expected to merge into one row. For U = U0 − I·Ri the subtracted
    // product is added and U subtracted together, giving I·Ri = U0 − U, and only then comes the
    // division by I.
    const Case cases[] = {
        {"U",
         "I*R",
         "I",
         {{"{I} · {R}", "{U}", kSwap}, {"{I}", "[{U} / {R}]", "Divider med {R} på begge sider"}},
         "{U} / {R}"},
        {"P",
         "U**2/R",
         "U",
         {{"[{U}<sup>2</sup> / {R}]", "{P}", kSwap},
          {"{U}<sup>2</sup>", "{P} · {R}", "Gang med {R} på begge sider"},
          {"{U}", "[√({P} · {R})]", "Tag kvadratroden på begge sider"}},
         "√({P} · {R})"},
        {"U_tot",
         "U1+U2+U3",
         "U2",
         {{"{U1} + {U2} + {U3}", "{U_tot}", kSwap},
          {"{U2}", "{U_tot} − {U1} − {U3}", "Træk {U1} og {U3} fra på begge sider"}},
         "{U_tot} − {U1} − {U3}"},
        {"U",
         "U0-I*Ri",
         "Ri",
         {{"{U0} − {I} · {Ri}", "{U}", kSwap},
          {"{I} · {Ri}", "{U0} − {U}", "Læg {I} · {Ri} til og træk {U} fra på begge sider"},
          {"{Ri}", "[({U0} − {U}) / {I}]", "Divider med {I} på begge sider"}},
         "({U0} − {U}) / {I}"},
        {"cosphi",
         "cos(phi)",
         "phi",
         {{"<span class=\"fn\">cos</span>({phi})", "{cosphi}", kSwap},
          {"{phi}", "<span class=\"fn\">cos<sup>−1</sup></span>({cosphi})",
           "Tag cos<sup>−1</sup> på begge sider"}},
         "<span class=\"fn\">cos<sup>−1</sup></span>({cosphi})"},
        {"P", "U", "U", {{"{U}", "{P}", kSwap}}, "{P}"},
        {"y",
         "-x",
         "x",
         {{"−{x}", "{y}", kSwap}, {"{x}", "−{y}", "Læg {x} til og træk {y} fra på begge sider"}},
         "−{y}"},
        {"y",
         "a/x",
         "x",
         {{"[{a} / {x}]", "{y}", kSwap},
          {"{x}", "[{a} / {y}]", "Gang med {x} og divider med {y} på begge sider"}},
         "{a} / {y}"},
        {"y",
         "sqrt(x)",
         "x",
         {{"[√({x})]", "{y}", kSwap}, {"{x}", "{y}<sup>2</sup>", "Sæt begge sider i anden"}},
         "{y}<sup>2</sup>"},
        {"XL",
         "2*pi*f*L",
         "f",
         {{"2 · π · {f} · {L}", "{XL}", kSwap},
          {"{f}", "[{XL} / (2 · π · {L})]", "Divider med 2 · π · {L} på begge sider"}},
         "{XL} / (2 · π · {L})"},
        {"y",
         "asin(x)",
         "x",
         {{"<span class=\"fn\">sin<sup>−1</sup></span>({x})", "{y}", kSwap},
          {"{x}", "<span class=\"fn\">sin</span>({y})", "Tag sin på begge sider"}},
         "<span class=\"fn\">sin</span>({y})"},
        {"y",
         "sin(x)",
         "x",
         {{"<span class=\"fn\">sin</span>({x})", "{y}", kSwap},
          {"{x}", "<span class=\"fn\">sin<sup>−1</sup></span>({y})",
           "Tag sin<sup>−1</sup> på begge sider"}},
         "<span class=\"fn\">sin<sup>−1</sup></span>({y})"},
        {"y",
         "a+b-c+d",
         "b",
         {{"{a} + {b} − {c} + {d}", "{y}", kSwap},
          {"{b}", "{y} − {a} + {c} − {d}", "Træk {a} og {d} fra og læg {c} til på begge sider"}},
         "{y} − {a} + {c} − {d}"},
        {"y",
         "a-c+b",
         "b",
         {{"{a} − {c} + {b}", "{y}", kSwap},
          {"{b}", "{y} − {a} + {c}", "Træk {a} fra og læg {c} til på begge sider"}},
         "{y} − {a} + {c}"},
        {"y",
         "b-c",
         "b",
         {{"{b} − {c}", "{y}", kSwap}, {"{b}", "{y} + {c}", "Læg {c} til på begge sider"}},
         "{y} + {c}"},
        {"y",
         "a*b/(c*d)",
         "a",
         {{"[({a} · {b}) / {c} · {d}]", "{y}", kSwap},
          {"{a}", "[({y} · {c} · {d}) / {b}]",
           "Divider med {b} og gang med {c} · {d} på begge sider"}},
         "({y} · {c} · {d}) / {b}"},
        {"y",
         "x/(a+b)",
         "x",
         {{"[{x} / ({a} + {b})]", "{y}", kSwap},
          {"{x}", "{y} · ({a} + {b})", "Gang med ({a} + {b}) på begge sider"}},
         "{y} · ({a} + {b})"},
        {"y",
         "(x+a)/2",
         "x",
         {{"[({x} + {a}) / 2]", "{y}", kSwap},
          {"{x} + {a}", "2 · {y}", "Gang med 2 på begge sider"},
          {"{x}", "2 · {y} − {a}", "Træk {a} fra på begge sider"}},
         "2 · {y} − {a}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + " = " + c.formula + " for " + c.wanted);
        const NodePtr expr = fl::parse(c.formula);
        fl::SolveSteps out;
        // A leftover row from an earlier solve. It is absent from the expected rows, so a
        // successful call has to replace the record rather than append to it.
        out.rows.push_back({"gammel", "", "", false});
        ASSERT_TRUE(fl::solveFor(expr, c.symbol, c.wanted, out));
        std::vector<Row> want;
        for (const Row& r : c.rows)
            want.push_back({spans(r.left), spans(r.right), spans(r.note)});
        EXPECT_EQ(readable(out.rows), want);
        // The result is compared as plain linear text, so a fraction has no square brackets here
        // although the same fraction in a row has them.
        EXPECT_EQ(lin(out.result), spans(c.result));
        // Matching text only shows that the output is the expected one; this shows that the
        // expected one also satisfies the equation.
        expectSolves(expr, c.symbol, c.wanted, out.result);
    }
}

// The result must be one flat product, XL / 2 / π / L, with the number kept as a divisor instead
// of becoming a factor of 0.5 or a nested denominator.
TEST_F(RearrangeTest, NumberDivisorsStayDivisors) {
    fl::SolveSteps out;
    ASSERT_TRUE(fl::solveFor(fl::parse("2*pi*f*L"), "XL", "f", out));
    const NodePtr r = out.result;
    ASSERT_EQ(r->kind, fl::Node::Prod);
    // Both shape checks are fatal because the lines below index four factors.
    ASSERT_EQ(r->factors.size(), 4u);
    EXPECT_EQ(r->factors[0].op, '*');
    EXPECT_EQ(r->factors[0].node->name, "XL");
    EXPECT_EQ(r->factors[1].op, '/');
    EXPECT_EQ(r->factors[1].node->kind, fl::Node::Num);
    EXPECT_EQ(r->factors[1].node->value, 2);
    EXPECT_EQ(r->factors[2].node->kind, fl::Node::Pi);
    EXPECT_EQ(r->factors[3].node->name, "L");
}

TEST_F(RearrangeTest, ElectricianFormulasSolveForEveryQuantity) {
    const struct {
        const char* symbol;
        const char* formula;
    } formulas[] = {
        {"P", "U*I*cosphi"},      {"R", "rho*l/A"},
        {"Z", "sqrt(R**2+X**2)"}, {"f", "1/(2*pi*sqrt(L*C))"},
        {"eta", "P_ud/P_ind"},    {"dU", "2*l*I*cosphi/(k*A)"},
        {"Q", "U*I*sin(phi)"},    {"Rt", "1/(1/R1+1/R2)"},
        {"XC", "1/(2*pi*f*C)"},   {"y", "a-b/x"},
        {"y", "-(x+a)*3"},        {"I", "U/(R+Ri)"},
        {"y", "tan(a*x)"},        {"y", "acos(x/a)"},
        {"y", "atan(x)-a"},       {"S", "sqrt(3)*U*I"},
        {"E", "P*t/1000"},        {"y", "a/(b/x)"},
        {"y", "x*0.5"},           {"y", "x/0.25"},
    };
    for (const auto& f : formulas) {
        const NodePtr expr = fl::parse(f.formula);
        for (const std::string& wanted : fl::variablesOf(expr)) {
            // solveFor refuses a variable that occurs more than once, so a formula with a repeated
            // variable can be added to the list and still be tested for its other ones.
            if (fl::countVar(expr, wanted) != 1)
                continue;
            SCOPED_TRACE(std::string(f.symbol) + " = " + f.formula + " for " + wanted);
            fl::SolveSteps out;
            ASSERT_TRUE(fl::solveFor(expr, f.symbol, wanted, out));
            EXPECT_EQ(out.rows.front().note, kSwap);
            // Negative answers count too. For Rt = 1/(1/R1+1/R2) with Rt = 0.5 and R2 = 0.25, 1/R1
            // is 2 − 4 = −2, so R1 = −0.5 and the equation still holds.
            expectSolves(expr, f.symbol, wanted, out.result);
        }
    }
}

TEST_F(RearrangeTest, WantedTwiceOrMissingLeavesTheRecordUntouched) {
    const struct {
        const char* formula;
        const char* wanted;
    } cases[] = {{"U*I+U", "U"}, {"R*I+R", "R"}, {"a*b", "c"}, {"2", "x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        fl::SolveSteps out;
        // The row and the result are filled beforehand so that clearing, appending and overwriting
        // would each show up.
        out.rows.push_back({"gammel", "række", "", false});
        const NodePtr kept = fl::makeVar("kept");
        out.result = kept;
        EXPECT_FALSE(fl::solveFor(fl::parse(c.formula), "P", c.wanted, out));
        ASSERT_EQ(out.rows.size(), 1u);
        EXPECT_EQ(out.rows[0].left, "gammel");
        EXPECT_EQ(out.result, kept);
        // The refusal has to come before any row is built, since building one could register
        // images that no row uses.
        EXPECT_TRUE(fl::sheetImages().formulas.empty());
    }
}

// Here the variable occurs once, so solving starts and the finished rows stay, but result keeps
// its old value. One row means only the swap was made. With 3*ln(x) the division by 3 adds a
// second before ln(x) stops it. The exponent 1+1 is refused although it equals 2, because it isn't
// a plain number.
TEST_F(RearrangeTest, ShapesWithoutAStepStopAfterTheRowsMade) {
    const struct {
        const char* formula;
        std::size_t rows;
    } cases[] = {
        {"2**x", 1},    {"x**3", 1},       {"ln(x)", 1},    {"log(x)", 1},
        {"abs(x)", 1},  {"x**-2", 1},      {"a**(x*2)", 1}, {"x**2.5", 1},
        {"3*ln(x)", 2}, {"sqrt(2**x)", 2}, {"a+abs(x)", 2}, {"x**(1+1)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        fl::SolveSteps out;
        const NodePtr kept = fl::makeVar("kept");
        out.result = kept;
        EXPECT_FALSE(fl::solveFor(fl::parse(c.formula), "y", "x", out));
        EXPECT_EQ(out.rows.size(), c.rows);
        EXPECT_EQ(out.rows.front().note, kSwap);
        EXPECT_EQ(out.result, kept);
    }
}

TEST_F(RearrangeTest, GivesUpAfterTwentySixSteps) {
    // Each square root takes one step.
    const NodePtr just = fl::parse(repeat("sqrt(", 26) + "x" + repeat(")", 26));
    fl::SolveSteps out;
    ASSERT_TRUE(fl::solveFor(just, "y", "x", out));
    // One row for the swap plus one for each of the 26 roots.
    EXPECT_EQ(out.rows.size(), 27u);
    // y squared 26 times: check the shape, since the value underflows.
    NodePtr r = out.result;
    for (int i = 0; i < 26; ++i) {
        ASSERT_EQ(r->kind, fl::Node::Pow);
        EXPECT_EQ(r->exponent->value, 2);
        r = r->base;
    }
    EXPECT_EQ(r->name, "y");

    const NodePtr tooDeep = fl::parse(repeat("sqrt(", 27) + "x" + repeat(")", 27));
    fl::SolveSteps failed;
    EXPECT_FALSE(fl::solveFor(tooDeep, "y", "x", failed));
    // The swap and 26 steps fill the same 27 rows as the successful solve, with one root still
    // left. The row count therefore can't tell the two apart; the return value and result do.
    EXPECT_EQ(failed.rows.size(), 27u);
    EXPECT_FALSE(failed.result);
}

TEST_F(RearrangeTest, DeepestParsedTreesAreHandled) {
    const int n = fl::maxParseDepth / 5;
    // Each repeated unit holds x twice and wraps the next unit in an exponent, so y ends up once,
    // at the very bottom.
    const NodePtr deep = fl::parse(repeat("-sqrt(x*(1+x**(", n) + "y" + repeat(")))", n));
    fl::SolveSteps out;
    EXPECT_FALSE(fl::solveFor(deep, "z", "x", out)); // x occurs many times
    EXPECT_TRUE(out.rows.empty());
    // The record is reused, which works because the call above left it empty: rows found
    // afterwards come from this call.
    EXPECT_FALSE(fl::solveFor(deep, "z", "y", out)); // y sits in an exponent
    EXPECT_FALSE(out.rows.empty());
}

TEST_F(RearrangeTest, InstructionsAndRowsRegisterTheirImages) {
    fl::SolveSteps out;
    ASSERT_TRUE(fl::solveFor(fl::parse("a/(b/x)"), "y", "x", out));
    // Every image source in the rows names a registered tree.
    for (const Row& r : readable(out.rows)) {
        EXPECT_EQ(r.left.find("missing"), std::string::npos);
        EXPECT_EQ(r.right.find("missing"), std::string::npos);
        EXPECT_EQ(r.note.find("missing"), std::string::npos);
    }
    // Rows without a single image would also pass the loop above, so this makes sure there was
    // something to look up.
    EXPECT_FALSE(fl::sheetImages().formulas.empty());
}

} // namespace
