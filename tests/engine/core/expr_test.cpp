/*
 * Checks the expression engine in stages: text to tokens, tokens to tree, tree to number, and then
 * the builders and walkers that work on finished trees. Most tests run a table of inputs through
 * one loop, with a trace naming the failing row. Trees are compared as text through shape, and
 * thrown messages as text through errorOf. Evaluation tests go through expectValues, which also
 * sends each parsed tree through expectParsedShapes, so a new arithmetic row checks the tree's
 * structure as well as its value.
 */
#include "core/expr.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "non_finite.h"
#include "sheet_html_test_util.h"

namespace {

using fl::Node;
using fl::NodePtr;
using testutil::repeat;
using Values = std::map<std::string, double>;

using testutil::kInf;
using testutil::kNaN;

// A compact, locale-free picture of a tree: Sum[+a,-b], Prod[*a,/b], Pow[a,b], sin(a), <pi>.
std::string shape(const NodePtr& n) {
    // The switch has no default, so a kind it does not list falls through to the "?" at the end.
    switch (n->kind) {
    case Node::Num: {
        char buf[32];
        // Without a precision argument, to_chars writes the shortest text that reads back as the
        // same double, so 1.5e-3 comes out as 0.0015. It adds no terminating zero, which is why
        // the string is built from the end pointer it returns.
        auto r = std::to_chars(buf, buf + sizeof buf, n->value);
        return std::string(buf, r.ptr);
    }
    case Node::Pi:
        return "<pi>";
    case Node::Var:
        return n->name;
    case Node::Sum: {
        std::string s = "Sum[";
        // The sign is written even when it is plus, so a sum with one term, Sum[+R], can be told
        // from a bare R.
        for (std::size_t i = 0; i < n->terms.size(); ++i)
            s += (i ? "," : "") + std::string(n->terms[i].sign < 0 ? "-" : "+") +
                 shape(n->terms[i].node);
        return s + "]";
    }
    case Node::Prod: {
        std::string s = "Prod[";
        for (std::size_t i = 0; i < n->factors.size(); ++i)
            s += (i ? "," : "") + std::string(1, n->factors[i].op) + shape(n->factors[i].node);
        return s + "]";
    }
    case Node::Pow:
        return "Pow[" + shape(n->base) + "," + shape(n->exponent) + "]";
    case Node::Fn:
        return n->name + "(" + shape(n->arg) + ")";
    }
    return "?";
}

// The message of the runtime error that f throws, or "" when it throws none.
template <class F> std::string errorOf(F f) {
    // Only runtime_error is turned into text. An exception of another type leaves this helper and
    // fails the test that called it, and an expected message therefore also pins the exception
    // family.
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// The shapes the rest of the engine relies on, checked over a whole parsed tree.
void expectParsedShapes(const NodePtr& n) {
    // Checks one node and then recurses into its children. The rules hold for trees from the
    // parser only; the builders accept shapes that would fail here, such as an empty sum.
    switch (n->kind) {
    case Node::Num:
        // A minus sign becomes a sum around the literal, so the literal itself stays at zero or
        // above. Infinity from an oversized literal passes, while NaN would fail the comparison.
        EXPECT_GE(n->value, 0);
        EXPECT_FALSE(n->degrees);
        EXPECT_FALSE(n->hasText);
        break;
    case Node::Sum:
        // A sum with a single term stands for negation. A single plus term is not allowed, because
        // the parser drops a unary plus: "+5" gives just 5.
        EXPECT_TRUE(n->terms.size() >= 2 || (n->terms.size() == 1 && n->terms[0].sign == -1));
        for (const fl::Term& t : n->terms)
            EXPECT_TRUE(t.sign == 1 || t.sign == -1);
        break;
    case Node::Prod:
        EXPECT_GE(n->factors.size(), 2u);
        // A leading division cannot come from parsed text, since "/2" is a syntax error; a/b
        // starts with *a and then /b.
        EXPECT_EQ(n->factors.front().op, '*');
        break;
    case Node::Fn:
        EXPECT_TRUE(fl::functionNames().count(n->name)) << n->name;
        break;
    default:
        break;
    }
    for (const NodePtr& c : fl::childrenOf(n))
        expectParsedShapes(c);
}

// Ten function names plus the two spellings of the constant make the twelve known names. "Pi" is
// not among them, so it is read as an ordinary variable. The inverse table lists both directions
// of each pair, and sqrt, abs, log and ln have no entry in it.
TEST(ExprTables, HoldTheNamesOfTheLanguage) {
    EXPECT_EQ(fl::functionNames(), (std::set<std::string>{"sqrt", "sin", "cos", "tan", "asin",
                                                          "acos", "atan", "abs", "log", "ln"}));
    std::set<std::string> known = fl::functionNames();
    known.insert({"PI", "pi"});
    EXPECT_EQ(fl::knownNames(), known);
    EXPECT_EQ(fl::knownNames().size(), 12u);
    EXPECT_EQ(fl::knownNames().count("Pi"), 0u);
    EXPECT_EQ(fl::inverseFunctions(), (std::map<std::string, std::string>{{"sin", "asin"},
                                                                          {"asin", "sin"},
                                                                          {"cos", "acos"},
                                                                          {"acos", "cos"},
                                                                          {"tan", "atan"},
                                                                          {"atan", "tan"}}));
}

TEST(ExprTokenize, SplitsNumbersNamesAndOperators) {
    struct Case {
        const char* in;
        std::vector<std::string> want;
    };
    // The tokenizer takes the longest match and leaves grammar to the parser. "***" becomes "**"
    // and "*", and a second decimal point starts a new number, so "1.2.3" becomes "1.2" and ".3".
    // An e belongs to the number only when digits follow, with or without a sign; otherwise "2e+"
    // splits into "2", "e" and "+".
    const Case cases[] = {
        {"U*I*cosphi", {"U", "*", "I", "*", "cosphi"}},
        {" \t R_tot\n", {"R_tot"}},
        {"_x1,(y)", {"_x1", ",", "(", "y", ")"}},
        {"a**b*c", {"a", "**", "b", "*", "c"}},
        {"***", {"**", "*"}},
        {"* *", {"*", "*"}},
        {"1-2+3/4", {"1", "-", "2", "+", "3", "/", "4"}},
        {"3.", {"3."}},
        {".5", {".5"}},
        {"1.5e-3", {"1.5e-3"}},
        {"2E+10", {"2E+10"}},
        {"1.2.3", {"1.2", ".3"}},
        {"2x", {"2", "x"}},
        {"2e", {"2", "e"}},
        {"2e+", {"2", "e", "+"}},
        {"2ex", {"2", "ex"}},
        {"2e-5x", {"2e-5", "x"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fl::tokenize(c.in), c.want);
    }
}

TEST(ExprTokenize, RefusesBytesOutsideTheLanguage) {
    // A point needs a digit beside it, so a lone "." is refused although ".5" and "3." are
    // numbers. The typographic signs ×, π and − are refused too. The message quotes the whole
    // input, not just the offending byte, and parse reports the same text as tokenize.
    for (const char* in : {"2^3", "2 = 3", "5%", "3!", "a;b", ".", "2 . 3", "2×3", "π", "2−1"}) {
        SCOPED_TRACE(in);
        EXPECT_EQ(errorOf([&] { fl::tokenize(in); }), std::string("parse: ") + in);
        EXPECT_EQ(errorOf([&] { fl::parse(in); }), std::string("parse: ") + in);
    }
}

TEST(ExprParse, BuildsThePromisedShapes) {
    struct Case {
        const char* in;
        const char* want;
    };
    // Powers group from the right and bind tighter than a minus in front, so -2**2 is -(2**2).
    // After ** or * a sign is still accepted and wraps only that operand: 2**-3**2 is
    // 2**(-(3**2)). Products and sums stay flat lists in reading order, and parentheses leave no
    // node behind.
    const Case cases[] = {
        {"2**3**2", "Pow[2,Pow[3,2]]"},
        {"-2**2", "Sum[-Pow[2,2]]"},
        {"-a*b", "Sum[-Prod[*a,*b]]"},
        {"a*-b", "Prod[*a,*Sum[-b]]"},
        {"2**-3**2", "Pow[2,Sum[-Pow[3,2]]]"},
        {"2**+3", "Pow[2,3]"},
        {"a/b*c", "Prod[*a,/b,*c]"},
        {"a-b+c", "Sum[+a,-b,+c]"},
        {"2--3", "Sum[+2,-Sum[-3]]"},
        {"+a+b", "Sum[+a,+b]"},
        {"-(a+b)", "Sum[-Sum[+a,+b]]"},
        {"+5", "5"},
        {"(((x)))", "x"},
        {"U*I*cosphi", "Prod[*U,*I,*cosphi]"},
        {"sqrt(a**2+b**2)", "sqrt(Sum[+Pow[a,2],+Pow[b,2]])"},
        {"pi*PI", "Prod[*<pi>,*<pi>]"},
        {"Pi+Sin", "Sum[+Pi,+Sin]"},
        {"1.5e-3", "0.0015"},
        {".5", "0.5"},
        {"3.", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(shape(fl::parse(c.in)), c.want);
    }
}

// Fields that belong to other kinds of node must keep their defaults: a function node has no terms
// and a null base.
TEST(ExprParse, ParsedNumbersAndNamesCarryOnlyTheirFields) {
    NodePtr num = fl::parse("2.5");
    EXPECT_EQ(num->kind, Node::Num);
    EXPECT_EQ(num->value, 2.5);
    EXPECT_FALSE(num->degrees);
    EXPECT_FALSE(num->hasText);
    EXPECT_TRUE(num->text.empty());
    NodePtr fn = fl::parse("sin(x)");
    EXPECT_EQ(fn->kind, Node::Fn);
    EXPECT_EQ(fn->name, "sin");
    EXPECT_EQ(fn->arg->kind, Node::Var);
    EXPECT_EQ(fn->arg->name, "x");
    EXPECT_TRUE(fn->terms.empty());
    EXPECT_FALSE(fn->base);
}

TEST(ExprParse, ReportsErrorsInDanish) {
    struct Case {
        const char* in;
        const char* want;
    };
    // The wording depends on where parsing stops. Running out of tokens gives "uventet slut", and
    // a token that cannot start an operand is named itself. A missing parenthesis or leftover
    // tokens quote the whole input. "Sin(30)" lands in the last group because Sin is read as a
    // variable and "(30)" is left over; "2,5" does so because the comma is a token but not a
    // decimal sign.
    const Case cases[] = {
        {"", "uventet slut"},
        {"   ", "uventet slut"},
        {"2+", "uventet slut"},
        {"(2+3)*", "uventet slut"},
        {"(", "uventet slut"},
        {"3*", "uventet slut"},
        {"2**", "uventet slut"},
        {"2**-", "uventet slut"},
        {"-", "uventet slut"},
        {")", "uventet )"},
        {",", "uventet ,"},
        {"*2", "uventet *"},
        {"/2", "uventet /"},
        {"**2", "uventet **"},
        {"sin()", "uventet )"},
        {"2*/3", "uventet /"},
        {"(2+3", "forventede ) i (2+3"},
        {"sin 30", "forventede ( i sin 30"},
        {"sin", "forventede ( i sin"},
        {"sin(1,2)", "forventede ) i sin(1,2)"},
        {"sqrt(4", "forventede ) i sqrt(4"},
        {"2e", "rest i 2e"},
        {"1.2.3", "rest i 1.2.3"},
        {"2x", "rest i 2x"},
        {"2 3", "rest i 2 3"},
        {"2,5", "rest i 2,5"},
        {"(1)(2)", "rest i (1)(2)"},
        {"2(3)", "rest i 2(3)"},
        {"(2+3))", "rest i (2+3))"},
        {"Sin(30)", "rest i Sin(30)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(errorOf([&] { fl::parse(c.in); }), c.want);
    }
}

// A row with two values asks for an exact match; a third value sets an absolute tolerance. An
// expected NaN is recognised before the tolerance is looked at.
struct EvalCase {
    const char* in;
    double want;
    double tol = 0; // 0: exact
};

// Takes a pointer range so that tables of different lengths can share one loop. The variables are
// fixed here, and the rows count on them: U*I*cosphi is 230 * 10 * 0.8 = 1840, and 1/(a-2) divides
// by zero because a is 2.
void expectValues(const EvalCase* begin, const EvalCase* end) {
    const Values values{{"a", 2}, {"b", 3}, {"c", 5}, {"U", 230}, {"I", 10}, {"cosphi", 0.8}};
    for (const EvalCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->in);
        NodePtr tree = fl::parse(c->in);
        expectParsedShapes(tree);
        const double got = fl::evaluate(tree, values);
        // NaN is unequal to itself, so this test has to come before the equality check, which
        // could not succeed for such a row.
        if (std::isnan(c->want))
            EXPECT_TRUE(std::isnan(got)) << got;
        else if (c->tol == 0)
            EXPECT_EQ(got, c->want);
        else
            EXPECT_NEAR(got, c->want, c->tol);
    }
}

TEST(ExprEvaluate, Literals) {
    // These write 1e400 and 1e-401 without an exponent. The first is above the largest double and
    // must read as infinity, the second is below the smallest and must read as zero.
    const std::string huge = "1" + std::string(400, '0');
    const std::string tiny = "0." + std::string(400, '0') + "1";
    // Range is judged on the whole literal, not on the exponent alone: 100000e305 is 1e310 and
    // overflows, while 0.000001e310 is 1e304 and fits. The exponents with twenty digits do not fit
    // in a 64-bit integer and must still give infinity or zero. Leading zeros do not mean octal,
    // so 007 is 7.
    const EvalCase cases[] = {
        {".5", 0.5},
        {"3.", 3},
        {"1.5e-3", 0.0015},
        {"2e3", 2000},
        {"2E+2", 200},
        {"007", 7},
        {"0.1", 0.1},
        {"1e999", kInf},
        {"1e-999", 0},
        {"100000e305", kInf},
        {"0.001e-330", 0},
        {"1e99999999999999999999", kInf},
        {"1e-99999999999999999999", 0},
        {huge.c_str(), kInf},
        {tiny.c_str(), 0},
        {"1e-310", 1e-310},
        {"0.000001e310", 1e304, 1e290},
    };
    expectValues(std::begin(cases), std::end(cases));
}

TEST(ExprEvaluate, SignsAndArithmetic) {
    // Division by zero does not throw; it follows floating-point rules and gives a signed
    // infinity, or NaN for 0/0. The exact match for a/b*c works because the expected value is
    // computed in the same order, 2/3 first and then times 5.
    const EvalCase cases[] = {
        {"1+2*3", 7},      {"(1+2)*3", 9}, {"a/b*c", 2.0 / 3 * 5}, {"a-b+c", 4},
        {"2--3", 5},       {"-a*b", -6},   {"a*-b", -6},           {"+5", 5},
        {"-+-5", 5},       {"8/2/2", 2},   {"U*I*cosphi", 1840},   {"a - -b", 5},
        {"-(a-b)", 1},     {"1/0", kInf},  {"-1/0", -kInf},        {"0/0", kNaN},
        {"1/(a-2)", kInf},
    };
    expectValues(std::begin(cases), std::end(cases));
}

TEST(ExprEvaluate, Powers) {
    // A negative base works with a whole exponent, but (-8)**(1/3) is NaN and not -2, because the
    // exponent is a fraction rather than a cube root.
    const EvalCase cases[] = {
        {"2**3**2", 512},
        {"-2**2", -4},
        {"2**-1", 0.5},
        {"2**-3**2", 1.0 / 512},
        {"2**+3", 8},
        {"(-2)**3", -8},
        {"(-8)**(1/3)", kNaN},
        {"0**0", 1},
        {"a**b*c", 40},
        {"(a*b)**2", 36},
        {"2**0.5", std::sqrt(2.0)},
    };
    expectValues(std::begin(cases), std::end(cases));
}

TEST(ExprEvaluate, ConstantsAndFunctions) {
    // Angles are in degrees. sin(30) appears twice: one row pins the exact double, just below one
    // half, so an added rounding step would show up, and the other states the mathematical value.
    // Arguments outside a function's domain give NaN instead of an exception.
    const EvalCase cases[] = {
        {"pi", 3.141592653589793},
        {"PI", 3.141592653589793},
        {"2*pi", 2 * 3.141592653589793},
        {"sin(30)", 0.49999999999999994},
        {"sin(30)", 0.5, 1e-15},
        {"cos(60)", 0.5, 1e-15},
        {"tan(45)", 1, 1e-15},
        {"asin(1)", 90},
        {"acos(0)", 90},
        {"atan(1)", 45},
        {"log(1000)", 3},
        {"ln(1)", 0},
        {"ln(2.718281828459045)", 1, 1e-15},
        {"sqrt(16)", 4},
        {"sqrt(a**2+b**2)", std::sqrt(13.0)},
        {"abs(-3)", 3},
        {"abs(a-c)", 3},
        {"sqrt(-4)", kNaN},
        {"log(-1)", kNaN},
        {"ln(0)", -kInf},
        {"asin(2)", kNaN},
        {"acos(-1.5)", kNaN},
    };
    expectValues(std::begin(cases), std::end(cases));
}

// The angles stay inside ±90 because tan has no finite value there and asin returns nothing beyond
// it. Cosine is even, so acos(cos(x)) loses the sign and is compared with |x|.
TEST(ExprEvaluate, InverseFunctionsUndoEachOther) {
    // The degree conversion of the trigonometric pairs, cross-checked through their inverses.
    for (double x = -85; x <= 85; x += 5) {
        SCOPED_TRACE(x);
        const Values v{{"x", x}};
        EXPECT_NEAR(fl::evaluate(fl::parse("asin(sin(x))"), v), x, 1e-9);
        EXPECT_NEAR(fl::evaluate(fl::parse("atan(tan(x))"), v), x, 1e-9);
        EXPECT_NEAR(fl::evaluate(fl::parse("acos(cos(x))"), v), std::fabs(x), 1e-9);
        EXPECT_NEAR(fl::evaluate(fl::parse("sin(x)**2+cos(x)**2"), v), 1, 1e-15);
    }
    // Dividing the result by x makes the tolerance relative, which lets one limit serve values
    // from 1e-6 to 1e9.
    for (double x : {1e-6, 0.5, 3.0, 230.0, 1e9}) {
        SCOPED_TRACE(x);
        const Values v{{"x", x}};
        EXPECT_NEAR(fl::evaluate(fl::parse("10**log(x)"), v) / x, 1, 1e-14);
        EXPECT_NEAR(fl::evaluate(fl::parse("ln(x)/ln(10)"), v),
                    fl::evaluate(fl::parse("log(x)"), v), 1e-14);
        EXPECT_NEAR(fl::evaluate(fl::parse("sqrt(x)**2"), v) / x, 1, 1e-15);
    }
}

// Lookup is case sensitive, so a value for X does not supply x. With several names missing, the
// leftmost is reported: zz before yy. An unknown function name gets past makeFn and is refused
// only on evaluation.
TEST(ExprEvaluate, ReportsMissingNamesAndUnknownNodes) {
    EXPECT_EQ(errorOf([] { fl::evaluate(fl::parse("Pi"), {}); }), "mangler Pi");
    EXPECT_EQ(errorOf([] { fl::evaluate(fl::parse("x+1"), {{"X", 1}}); }), "mangler x");
    EXPECT_EQ(errorOf([] { fl::evaluate(fl::parse("a*zz+yy"), {{"a", 1}}); }), "mangler zz");
    EXPECT_EQ(errorOf([] { fl::evaluate(fl::makeFn("sinh", fl::makeNum(1, false)), {}); }),
              "ukendt funktion sinh");
    auto odd = std::make_shared<Node>();
    // A number outside the named kinds: evaluate must throw, while childrenOf simply returns an
    // empty list.
    odd->kind = static_cast<Node::Kind>(7);
    EXPECT_EQ(errorOf([&] { fl::evaluate(odd, {}); }), "ukendt node");
    EXPECT_EQ(fl::childrenOf(odd).size(), 0u);
}

TEST(ExprApplyFunction, ComputesEachBuiltIn) {
    struct Case {
        const char* name;
        double x;
        double want;
    };
    // Results are compared exactly. The last sine row repeats the conversion as 30 * (π/180),
    // brackets included, since another order of operations could change the last bit. For abs of
    // -0.0 the check cannot see the sign of zero, because both zeros compare equal.
    const Case cases[] = {
        {"sqrt", 2.25, 1.5},
        {"abs", -0.0, 0},
        {"abs", -7, 7},
        {"log", 0.01, -2},
        {"ln", 1, 0},
        {"sin", 90, 1},
        {"cos", 0, 1},
        {"tan", 0, 0},
        {"asin", 0.5, 30.000000000000004},
        {"acos", 1, 0},
        {"atan", 0, 0},
        {"atan", -1, -45},
        // Whole quarter turns are exact, not what π's rounding leaves (sin 180° ≠ 1,2·10⁻¹⁶).
        {"sin", 180, 0},
        {"cos", 90, 0},
        {"cos", -270, 0},
        {"cos", 180, -1},
        {"sin", -90, -1},
        {"tan", 180, 0},
        {"sin", 30, std::sin(30 * (3.141592653589793 / 180))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.x));
        EXPECT_EQ(fl::applyFunction(c.name, c.x), c.want);
    }
    // "pi" is a known name but not a function, so it is refused like any unknown one, as are the
    // empty name and a wrong capital.
    for (const char* name : {"Sin", "exp", "", "pi"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorOf([&] { fl::applyFunction(name, 1); }),
                  std::string("ukendt funktion ") + name);
    }
}

TEST(ExprBuild, BuildersSetOnlyTheirFieldsAndNeverSimplify) {
    NodePtr n = fl::makeNum(2.5, true);
    EXPECT_EQ(n->kind, Node::Num);
    EXPECT_EQ(n->value, 2.5);
    EXPECT_TRUE(n->degrees);
    EXPECT_FALSE(n->hasText);
    EXPECT_EQ(fl::makePi()->kind, Node::Pi);
    // The node holds no number; π is supplied when the tree is evaluated.
    EXPECT_EQ(fl::makePi()->value, 0);
    NodePtr v = fl::makeVar("R");
    EXPECT_EQ(v->kind, Node::Var);
    EXPECT_EQ(v->name, "R");

    NodePtr one = fl::makeSum({{1, v}});
    EXPECT_EQ(shape(one), "Sum[+R]");
    EXPECT_EQ(fl::evaluate(one, {{"R", 4}}), 4);
    // An empty sum is 0 and an empty product is 1, the neutral values. A product can therefore
    // start with a division: 1 / 4 gives 0.25.
    EXPECT_EQ(fl::evaluate(fl::makeSum({}), {}), 0);
    EXPECT_EQ(fl::evaluate(fl::makeProd({}), {}), 1);
    NodePtr lead = fl::makeProd({{'/', fl::makeNum(4, false)}});
    EXPECT_EQ(fl::evaluate(lead, {}), 0.25);
    // The inner sum must stay a node of its own, although R-1 would have the same value.
    NodePtr nested = fl::makeSum({{1, fl::makeSum({{1, v}, {-1, fl::makeNum(1, false)}})}});
    EXPECT_EQ(shape(nested), "Sum[+Sum[+R,-1]]");

    NodePtr p = fl::makePow(v, fl::makeNum(2, false));
    EXPECT_EQ(p->kind, Node::Pow);
    // This compares pointers: the builder keeps the node it was given, so trees can share parts.
    EXPECT_EQ(p->base, v);
    NodePtr f = fl::makeFn("whatever", v);
    EXPECT_EQ(f->name, "whatever");
    EXPECT_EQ(f->arg, v);
    // Degrees only matter to printers.
    EXPECT_EQ(fl::evaluate(fl::makeNum(30, true), {}), 30);
}

TEST(ExprWalk, ChildrenInOrder) {
    struct Case {
        const char* in;
        std::vector<std::string> want;
    };
    // Children come back without their sign or operator, so "-a" and "sin(a)" both yield just a. A
    // caller that needs those must read the terms or factors.
    const Case cases[] = {
        {"a-b+c", {"a", "b", "c"}},
        {"a/b*c", {"a", "b", "c"}},
        {"a**b", {"a", "b"}},
        {"sin(a)", {"a"}},
        {"-a", {"a"}},
        {"a", {}},
        {"pi", {}},
        {"2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::vector<std::string> got;
        for (const NodePtr& k : fl::childrenOf(fl::parse(c.in)))
            got.push_back(shape(k));
        EXPECT_EQ(got, c.want);
    }
}

TEST(ExprWalk, MapChildrenKeepsSignsOpsAndNames) {
    // Returns anything but a variable unchanged. In the row -(a+b) the only child is a sum, so a
    // and b keep their names unless mapChildren wrongly descends further.
    const auto rename = [](const NodePtr& k) {
        return k->kind == Node::Var ? fl::makeVar(k->name + "1") : k;
    };
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        {"a-b+c", "Sum[+a1,-b1,+c1]"}, {"a/b*c", "Prod[*a1,/b1,*c1]"}, {"a**b", "Pow[a1,b1]"},
        {"cos(a)", "cos(a1)"},         {"-(a+b)", "Sum[-Sum[+a,+b]]"}, // one level only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        NodePtr tree = fl::parse(c.in);
        const std::string before = shape(tree);
        NodePtr mapped = fl::mapChildren(tree, rename);
        EXPECT_EQ(shape(mapped), c.want);
        // Mapping must give a new node and leave the old tree as it was, since other trees may
        // hold the same nodes.
        EXPECT_NE(mapped, tree);
        EXPECT_EQ(shape(tree), before);
    }
    for (NodePtr leaf : {fl::makeNum(1, false), fl::makePi(), fl::makeVar("x")}) {
        SCOPED_TRACE(shape(leaf));
        // A leaf has nothing to map, so the same pointer comes back and the callback's renaming
        // does not reach x itself.
        EXPECT_EQ(fl::mapChildren(leaf, rename), leaf);
    }
    // The exponent is visited before the base.
    std::vector<std::string> order;
    fl::mapChildren(fl::parse("a**b"), [&](const NodePtr& k) {
        order.push_back(k->name);
        return k;
    });
    // The reverse of childrenOf, which lists the base first. It matters to a callback that keeps
    // state between calls, such as one that numbers what it sees.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
}

// variablesOf gives distinct names, without functions and without pi or PI. countVar counts
// occurrences, so sin(x)**x/(x-1) gives 3 for x.
TEST(ExprWalk, CountAndCollectVariables) {
    EXPECT_EQ(fl::variablesOf(fl::parse("U*I+sqrt(R)")), (std::set<std::string>{"I", "R", "U"}));
    EXPECT_EQ(fl::variablesOf(fl::parse("pi*PI*Pi")), (std::set<std::string>{"Pi"}));
    EXPECT_EQ(fl::variablesOf(fl::parse("sin(x)**-y/x")), (std::set<std::string>{"x", "y"}));
    EXPECT_TRUE(fl::variablesOf(fl::parse("2*sqrt(3)")).empty());
    struct Case {
        const char* in;
        const char* name;
        int want;
    };
    const Case cases[] = {
        {"R*I+R", "R", 2}, {"R*I+R", "r", 0},           {"R*I+R", "I", 1},
        {"x", "x", 1},     {"sin(x)**x/(x-1)", "x", 3}, {"sqrt(x)", "sqrt", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in) + " " + c.name);
        EXPECT_EQ(fl::countVar(fl::parse(c.in), c.name), c.want);
    }
}

TEST(ExprDepth, RefusesNestingBeyondTheLimit) {
    struct Case {
        const char* what;
        std::string open, close;
        int levels; // nesting levels one repeat adds
    };
    // The mixed row costs five levels: the minus, sqrt, a parenthesis, the power and another
    // parenthesis. A sign straight after ** costs nothing extra, so "x**-" counts as one.
    const Case cases[] = {
        {"parentheses", "(", ")", 1},
        {"functions", "abs(", ")", 1},
        {"unary minus", "-", "", 1},
        {"unary plus", "+", "", 1},
        {"powers", "x**", "", 1},
        {"negative powers", "x**-", "", 1},
        {"mixed", "-sqrt(x*(1+x**(", ")))", 5},
    };
    // With x at 1 each power stays 1, so the deepest trees still have a finite value.
    const Values values{{"x", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The deepest accepted input still parses, evaluates and walks.
        const int n = fl::maxParseDepth / c.levels;
        const std::string ok = repeat(c.open, n) + "x" + repeat(c.close, n);
        NodePtr tree = fl::parse(ok);
        EXPECT_TRUE(std::isfinite(fl::evaluate(tree, values)));
        EXPECT_EQ(fl::variablesOf(tree), (std::set<std::string>{"x"}));
        EXPECT_GE(fl::countVar(tree, "x"), 1);
        expectParsedShapes(tree);
        // Far beyond it the parser stops with its normal message instead of overflowing.
        const std::string deep = repeat(c.open, 100000) + "x" + repeat(c.close, 100000);
        EXPECT_EQ(errorOf([&] { fl::parse(deep); }), "parse: " + deep);
    }
}

TEST(ExprDepth, AcceptsExactlyTheLimit) {
    const int n = fl::maxParseDepth;
    const std::string parens = repeat("(", n) + "2" + repeat(")", n);
    EXPECT_EQ(fl::evaluate(fl::parse(parens), {}), 2);
    const std::string over = repeat("(", n + 1) + "2" + repeat(")", n + 1);
    EXPECT_EQ(errorOf([&] { fl::parse(over); }), "parse: " + over);

    // A leading sign belongs to the expression and adds no level.
    const std::string minus = repeat("-", n + 1) + "2";
    EXPECT_EQ(fl::evaluate(fl::parse(minus), {}), -2);
    EXPECT_EQ(errorOf([&] { fl::parse("-" + minus); }), "parse: -" + minus);

    // Each ** nests the rest of the chain in its exponent, so n operators use up the limit and one
    // more is refused.
    const std::string powers = repeat("1**", n) + "1";
    EXPECT_EQ(fl::evaluate(fl::parse(powers), {}), 1);
    EXPECT_EQ(errorOf([&] { fl::parse("1**" + powers); }), "parse: 1**" + powers);

    // Long flat chains are not nesting.
    const std::string flat = repeat("1+", 100000) + "1";
    EXPECT_EQ(fl::evaluate(fl::parse(flat), {}), 100001);
    // Each step doubles and then halves, so the running value stays at 1 or 2 and the result is
    // exact despite 100000 factors.
    const std::string product = "1" + repeat("*2/2", 50000);
    EXPECT_EQ(fl::evaluate(fl::parse(product), {}), 1);
}

} // namespace
