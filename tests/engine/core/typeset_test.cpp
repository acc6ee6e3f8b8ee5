/*
 * Checks how formula trees are written as HTML: inline, on one line with / and √( ), or as an
 * image tag that points to a listed tree. A formula is parsed or built by hand, printed, and
 * compared with the exact expected text, where {name} stands for a symbol's span until spans()
 * expands it. The image tests also look at the list that mathImg fills, so there the order of
 * calls decides the numbers. Powers are checked both against fixed text and with a search for
 * forms that would be misread.
 */
#include "core/typeset.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/quantity.h"
#include "core/settings.h"
#include "core/sheet_images.h"
#include "sheet_html_test_util.h"
#include "sheet_test.h"

namespace {

using fl::NodePtr;
using testutil::repeat;
using testutil::spans;

struct Case {
    const char* in;
    const char* want;
};

NodePtr num(double v, bool degrees = false) {
    return fl::makeNum(v, degrees);
}
NodePtr var(const char* name) {
    return fl::makeVar(name);
}

class TypesetTest : public SheetTest {};

TEST_F(TypesetTest, InlineLayoutOfParsedFormulas) {
    // A sum that is added or subtracted as one term keeps its parentheses, so a+(b+c) is not
    // flattened. A minus before a power stays outside it, as in −3², while (−3)² keeps the sign in
    // the base. A bare number in sin is an angle and gets °; the argument of atan is a ratio and
    // gets none.
    const Case cases[] = {
        {"U*I*cosphi", "{U} · {I} · {cosphi}"},
        {"2*(a+b)", "2 · ({a} + {b})"},
        {"a-(b-c)", "{a} − ({b} − {c})"},
        {"a+(b+c)", "{a} + ({b} + {c})"},
        {"-a*b", "−{a} · {b}"},
        {"-(a+b)", "−({a} + {b})"},
        {"a*-b", "{a} · (−{b})"},
        {"-3**2", "−3<sup>2</sup>"},
        {"(-3)**2", "(−3)<sup>2</sup>"},
        {"2**-1", "2<sup>−1</sup>"},
        {"(a*b)**2", "({a} · {b})<sup>2</sup>"},
        {"pi*R**2", "π · {R}<sup>2</sup>"},
        {"1.5*x", "1,5 · {x}"},
        {"sin(30)", "<span class=\"fn\">sin</span>(30°)"},
        {"cos(phi)", "<span class=\"fn\">cos</span>({phi})"},
        // A formula's own symbols carry their unit; only the calculator's line marks them.
        {"sin(a+b)", "<span class=\"fn\">sin</span>({a} + {b})"},
        {"asin(x)", "<span class=\"fn\">sin<sup>−1</sup></span>({x})"},
        {"atan(1)", "<span class=\"fn\">tan<sup>−1</sup></span>(1)"},
        {"log(1000)+ln(e)",
         "<span class=\"fn\">log</span>(1000) + <span class=\"fn\">ln</span>({e})"},
        {"abs(-2)", "<span class=\"fn\">abs</span>(−2)"},
        {"R_tot", "{R_tot}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fl::nodeHtml(fl::parse(c.in), false), spans(c.want));
    }
}

TEST_F(TypesetTest, LinearLayoutWritesDivisionsAndRootsOnOneLine) {
    // One factor in the divisor stands bare, while several share one pair of parentheses: a/b/c
    // has the divisors b and c and becomes a / (b · c). Without the parentheses it would read as a
    // / b times c. A root has its argument in parentheses, as no bar shows where it ends.
    const Case cases[] = {
        {"U/R", "{U} / {R}"},
        {"a*b/(c+d)", "({a} · {b}) / ({c} + {d})"},
        {"(a+b)/c", "({a} + {b}) / {c}"},
        {"1/R", "1 / {R}"},
        {"a/b/c", "{a} / ({b} · {c})"},
        {"sqrt(2)", "√(2)"},
        {"sqrt(P*R)", "√({P} · {R})"},
        {"U*I*cosphi", "{U} · {I} · {cosphi}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fl::nodeHtml(fl::parse(c.in), true), spans(c.want));
    }
    // A product that starts with a divisor still shows its empty numerator.
    EXPECT_EQ(fl::nodeHtml(fl::makeProd({{'/', var("R")}}), true), spans("1 / {R}"));
}

TEST_F(TypesetTest, NumbersAndSignsPutInByLaterSteps) {
    struct TreeCase {
        const char* what;
        NodePtr tree;
        const char* want;
    };
    // These trees have the minus inside the number, apart from the sign of its term. The first
    // term may show it bare, a later one needs (−3), and a term sign of −1 on −3 gives −(−3), with
    // both signs visible. Among several factors even a negative one in first place is wrapped. An
    // empty sum prints nothing, an empty product 1.
    const TreeCase cases[] = {
        {"power of a number in power-of-ten form", fl::makePow(num(1.5e-9), num(2)),
         "(1,5·10⁻⁹)<sup>2</sup>"},
        {"negative number as a later term", fl::makeSum({{1, var("a")}, {1, num(-3)}}),
         "{a} + (−3)"},
        {"negative number as the first term", fl::makeSum({{1, num(-3)}, {1, var("a")}}),
         "−3 + {a}"},
        {"negated negative number", fl::makeSum({{-1, num(-3)}, {1, var("a")}}), "−(−3) + {a}"},
        {"negative factor among several", fl::makeProd({{'*', num(-2)}, {'*', var("a")}}),
         "(−2) · {a}"},
        {"negative factor alone", fl::makeProd({{'*', num(-2)}}), "−2"},
        {"degrees are not an atom", fl::makePow(num(30, true), num(2)), "(30°)<sup>2</sup>"},
        {"negative base", fl::makePow(num(-2), num(2)), "(−2)<sup>2</sup>"},
        {"degree argument of sin", fl::makeFn("sin", num(30, true)),
         "<span class=\"fn\">sin</span>(30°)"},
        {"plain argument of tan", fl::makeFn("tan", num(45)), "<span class=\"fn\">tan</span>(45°)"},
        {"folded argument of abs", fl::makeFn("abs", num(-2)), "<span class=\"fn\">abs</span>(−2)"},
        {"degrees outside a function", fl::makeSum({{1, num(90)}, {-1, num(30, true)}}),
         "90 − 30°"},
        {"unknown function name", fl::makeFn("foo", var("x")),
         "<span class=\"fn\">foo</span>({x})"},
        {"not a number", num(std::numeric_limits<double>::quiet_NaN()), "?"},
        {"empty sum", fl::makeSum({}), ""},
        {"empty product", fl::makeProd({}), "1"},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fl::nodeHtml(c.tree, false), spans(c.want));
    }
}

TEST_F(TypesetTest, TypedTextWinsOverValueAndDegrees) {
    auto typed = std::make_shared<fl::Node>();
    // The value and the degree mark disagree with the text, so any use of them would show in the
    // output.
    typed->value = -2.5;
    typed->degrees = true;
    typed->hasText = true;
    typed->text = "2,50 k";
    EXPECT_EQ(fl::numberText(typed), "2,50 k");
    EXPECT_EQ(fl::nodeHtml(typed, false), "2,50 k");
}

TEST_F(TypesetTest, NumberTextFollowsTheSettings) {
    EXPECT_EQ(fl::numberText(num(0.8)), "0,8");
    EXPECT_EQ(fl::numberText(num(26.56505117707799, true)), "26,565°");
    EXPECT_EQ(fl::numberText(num(-1.5e-9)), "−1,5·10⁻⁹");
    // The settings are read at each call, so the same 0.8 changes from comma to point. Checks that
    // expect a comma have to stand above this line.
    fl::settings().decimalComma = false;
    EXPECT_EQ(fl::numberText(num(0.8)), "0.8");
}

TEST_F(TypesetTest, AKindOutsideTheSevenPrintsAsQuestionMark) {
    auto odd = std::make_shared<fl::Node>();
    // 42 is none of the kinds, so printing ends in the fallback, also when the node is the
    // exponent of an ordinary power.
    odd->kind = static_cast<fl::Node::Kind>(42);
    EXPECT_EQ(fl::nodeHtml(odd, false), "?");
    EXPECT_EQ(fl::nodeHtml(fl::makePow(var("x"), odd), true), spans("{x}<sup>?</sup>"));
}

TEST_F(TypesetTest, FunctionDisplayNames) {
    // The match is exact: "Sin" with a capital is an unknown name, and unknown names, the empty
    // one included, come back unchanged.
    const Case cases[] = {
        {"sqrt", "√"},
        {"asin", "sin<sup>−1</sup>"},
        {"acos", "cos<sup>−1</sup>"},
        {"atan", "tan<sup>−1</sup>"},
        {"sin", "sin"},
        {"cos", "cos"},
        {"tan", "tan"},
        {"abs", "abs"},
        {"log", "log"},
        {"ln", "ln"},
        {"Sin", "Sin"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fl::fnNameHtml(c.in), c.want);
    }
}

TEST_F(TypesetTest, AtomsAndParenthesisRules) {
    // The two flags are not opposites. An atom is a single piece, such as a symbol or a plain
    // number without a sign. A product is no atom but needs no parentheses here, and neither does
    // 1.5e-9, though it gets them as the base of a power.
    struct AtomCase {
        const char* what;
        NodePtr node;
        bool atom;
        bool parens; // needsParens with enabled true
    };
    const AtomCase cases[] = {
        {"pi", fl::makePi(), true, false},
        {"variable", var("x"), true, false},
        {"number", num(2), true, false},
        {"zero", num(0), true, false},
        {"negative number", num(-2), false, true},
        {"power-of-ten form", num(1.5e-9), false, false},
        {"large number", num(1e8), false, false},
        {"degrees", num(30, true), false, false},
        {"not a number", num(std::numeric_limits<double>::quiet_NaN()), false, false},
        {"sum", fl::parse("a+b"), false, true},
        {"negation", fl::parse("-a"), false, true},
        {"product", fl::parse("a*b"), false, false},
        {"power", fl::parse("a**2"), false, false},
        {"function", fl::parse("sin(a)"), false, false},
    };
    for (const AtomCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fl::isAtom(c.node), c.atom);
        EXPECT_EQ(fl::needsParens(c.node, true), c.parens);
        EXPECT_FALSE(fl::needsParens(c.node, false));
    }
}

TEST_F(TypesetTest, TermParentheses) {
    // The pair is a term's sign and its node. For −3 with a plus sign the flag decides: bare at
    // false, as in −3 + a, and wrapped at true, as in a + (−3). With a minus sign it is wrapped
    // even at false, or two signs would meet.
    const NodePtr sum = fl::parse("a+b");
    EXPECT_TRUE(fl::factorNeedsParens({1, sum}, false));
    EXPECT_TRUE(fl::factorNeedsParens({-1, sum}, true));
    EXPECT_FALSE(fl::factorNeedsParens({1, num(-3)}, false));
    EXPECT_TRUE(fl::factorNeedsParens({1, num(-3)}, true));
    EXPECT_TRUE(fl::factorNeedsParens({-1, num(-3)}, false));
    EXPECT_FALSE(fl::factorNeedsParens({-1, num(3)}, false));
    EXPECT_FALSE(fl::factorNeedsParens({-1, var("a")}, true));
}

TEST_F(TypesetTest, FactorGroups) {
    // joinFactorsHtml puts a dot between factors but no parentheses round the whole, and −2 stands
    // bare until it has a neighbour. factorGroupHtml wraps two factors, or a lone sum, so that the
    // group can stand beside a division sign.
    EXPECT_EQ(fl::joinFactorsHtml({}, false), "1");
    EXPECT_EQ(fl::joinFactorsHtml({var("a")}, false), spans("{a}"));
    EXPECT_EQ(fl::joinFactorsHtml({num(-2)}, false), "−2");
    EXPECT_EQ(fl::joinFactorsHtml({num(-2), fl::parse("a+b")}, false), spans("(−2) · ({a} + {b})"));
    EXPECT_EQ(fl::factorGroupHtml({var("a")}, true), spans("{a}"));
    EXPECT_EQ(fl::factorGroupHtml({fl::parse("a+b")}, true), spans("({a} + {b})"));
    EXPECT_EQ(fl::factorGroupHtml({var("a"), var("b")}, true), spans("({a} · {b})"));
    EXPECT_EQ(fl::nodeHtmlParen(fl::parse("a-b"), true, false), spans("({a} − {b})"));
    EXPECT_EQ(fl::nodeHtmlParen(fl::parse("a-b"), false, false), spans("{a} − {b}"));
}

TEST_F(TypesetTest, ImageNeededForDivisionsAndRootsAnywhere) {
    // The search goes through the whole tree: in sin(a/b) and 2**(1/2) the fraction is below the
    // top node. An exponent asks for an image when it has a raised or lowered part itself, as R_1
    // and asin do; in (2**3)**2 the inner power is the base, so inline still works.
    const struct {
        const char* in;
        bool want;
    } cases[] = {
        {"a*(b/c)", true},
        {"1+sqrt(2)", true},
        {"U/R", true},
        {"sin(a/b)", true},
        {"2**(1/2)", true},
        {"a**2+sin(x)", false},
        {"a*b", false},
        {"abs(-x)", false},
        {"pi", false},
        // An exponent with a script of its own would lose it inline.
        {"2**3**2", true},
        {"x**R_1", true},
        {"2**asin(x)", true},
        {"(2**3)**2", false},
        {"cosphi**2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fl::needsImage(fl::parse(c.in)), c.want);
    }
}

TEST_F(TypesetTest, MathImgRegistersEveryImageTreeAgain) {
    const NodePtr fraction = fl::parse("U/R");
    EXPECT_EQ(fl::mathImg(fraction), "<img class=\"math\" src=\"m:0\">");
    // Figures have a count of their own: f:0 comes between m:0 and m:1 and does not move the
    // formula numbers.
    EXPECT_EQ(fl::addSheetFigure("<svg/>"), "f:0");
    // A tree already listed is not looked up: the same fraction gets a new number and a second
    // entry.
    EXPECT_EQ(fl::mathImg(fraction), "<img class=\"math\" src=\"m:1\">");
    EXPECT_EQ(fl::mathImg(fl::parse("sqrt(P*R)")), "<img class=\"math\" src=\"m:2\">");
    ASSERT_EQ(fl::sheetImages().formulas.size(), 3u);
    // The comparison is of pointers: a tree with nothing to shorten is listed as it is, not as a
    // copy.
    EXPECT_EQ(fl::sheetImages().formulas[0], fraction);
    EXPECT_EQ(fl::sheetImages().formulas[1], fraction);

    // Inline trees register nothing.
    EXPECT_EQ(fl::mathImg(fl::parse("U*I")), spans("{U} · {I}"));
    EXPECT_EQ(fl::sheetImages().formulas.size(), 3u);

    fl::resetSheetImages();
    EXPECT_EQ(fl::mathImg(fraction), "<img class=\"math\" src=\"m:0\">");
    EXPECT_EQ(fl::addSheetFigure("<svg/>"), "f:0");
}

// A sum of hundreds of terms (1/R of a large parallel group) shows its first three, "…" and its
// last, wherever it stands; shorter sums and the value stay as they are.
TEST_F(TypesetTest, LongSumsShowTheirEnds) {
    const auto sumOf = [](int n, const char* each) {
        std::string text;
        for (int k = 1; k <= n; ++k)
            text += (k == 1 ? "" : "+") + std::string(each) + std::to_string(k);
        return text;
    };
    const NodePtr eight = fl::parse(sumOf(8, "a"));
    // Eight terms are left alone and the same node comes back, with no copy made. Nine are
    // shortened to five places: three terms, the … and a9.
    EXPECT_EQ(fl::elideLongSums(eight), eight);
    EXPECT_EQ(fl::nodeHtml(fl::elideLongSums(fl::parse(sumOf(9, "a"))), false),
              spans("{a1} + {a2} + {a3} + {…} + {a9}"));
    // The long sum sits in a divisor and each of its terms is a fraction, so the shortening has to
    // reach below the top node and keep the terms whole.
    const NodePtr inverse = fl::parse("1/(" + sumOf(400, "1/R") + ")");
    const NodePtr shown = fl::elideLongSums(inverse);
    EXPECT_EQ(fl::nodeHtml(shown, true), "1 / (1 / " + fl::varSpan("R1") + " + 1 / " +
                                             fl::varSpan("R2") + " + 1 / " + fl::varSpan("R3") +
                                             " + " + fl::varSpan("…") + " + 1 / " +
                                             fl::varSpan("R400") + ")");
    fl::resetSheetImages();
    EXPECT_EQ(fl::mathImg(inverse), "<img class=\"math\" src=\"m:0\">");
    // The list holds the shortened tree, not the one passed in.
    EXPECT_EQ(fl::nodeHtml(fl::sheetImages().formulas[0], true), fl::nodeHtml(shown, true));
    EXPECT_EQ(fl::mathImg(fl::parse("2*(" + sumOf(12, "b") + ")")),
              spans("2 · ({b1} + {b2} + {b3} + {…} + {b12})"));
}

TEST_F(TypesetTest, MathImgParenWrapsSumsOnly) {
    EXPECT_EQ(fl::mathImgParen(fl::parse("U0-U")), spans("({U0} − {U})"));
    EXPECT_EQ(fl::mathImgParen(fl::parse("-y")), spans("(−{y})"));
    EXPECT_EQ(fl::mathImgParen(fl::parse("c*d")), spans("{c} · {d}"));
    // The parentheses stand outside the image tag. The number is m:0, which shows that the three
    // inline formulas above took none.
    EXPECT_EQ(fl::mathImgParen(fl::parse("1+a/b")), "(<img class=\"math\" src=\"m:0\">)");
    EXPECT_EQ(fl::mathImgParen(fl::parse("a/b")), "<img class=\"math\" src=\"m:1\">");
}

// A power must read as written: cos² φ, never cos φ² (which reads cos(φ²)); (ΣR)², never ΣR²
// (a sum of squares). Inline and linear layouts agree, and no case is a misreading.
TEST_F(TypesetTest, PowersReadAsWritten) {
    const std::string cos2 = "<span class=\"fn\">cos<sup>2</sup></span>";
    const std::string sin2 = "<span class=\"fn\">sin<sup>2</sup></span>";
    // Written out because the exponent lies inside the symbol's span here, where the {name}
    // shorthand has no place for it.
    const auto v = [](const std::string& inner) {
        return "<span class=\"v\">" + inner + "</span>";
    };
    // The exponents 2 and 3 go on the function name; with −1, 0.5, n and 1+n the whole symbol is
    // wrapped instead. The index k is not shown, so cosphi_k looks like cosphi, while B and 1 are
    // kept.
    const struct {
        const char* in;
        std::string want;
    } cases[] = {
        // Function name and symbol: the exponent goes on the name.
        {"cosphi**2", v(cos2 + " φ")},
        {"1-cosphi**2", "1 − " + v(cos2 + " φ")},
        {"cosphi1**2", v(cos2 + " φ<sub>1</sub>")},
        {"cosphi_B**2", v(cos2 + " φ<sub>B</sub>")},
        {"cosphi_k**2", v(cos2 + " φ")},
        {"sinphi**2", v(sin2 + " φ")},
        {"sinphi_2**2", v(sin2 + " φ<sub>2</sub>")},
        {"tanphi**3", v("<span class=\"fn\">tan<sup>3</sup></span> φ")},
        {"U*I*cosphi**2", spans("{U} · {I} · ") + v(cos2 + " φ")},
        // cos⁻¹ φ would read as the inverse function; other exponents go outside parentheses.
        {"cosphi**-1", spans("({cosphi})<sup>−1</sup>")},
        {"cosphi**n", spans("({cosphi})<sup>{n}</sup>")},
        {"cosphi**0.5", spans("({cosphi})<sup>0,5</sup>")},
        {"cosphi**(1+n)", spans("({cosphi})<sup>1 + {n}</sup>")},
        // Symbols led by an operator sign, or of several words.
        {"R_sum**2+X_sum**2", spans("({R_sum})<sup>2</sup> + ({X_sum})<sup>2</sup>")},
        {"dU**2", spans("({dU})<sup>2</sup>")},
        {"dUmax**2", spans("({dUmax})<sup>2</sup>")},
        {"mod**2+hos**2", spans("({mod})<sup>2</sup> + ({hos})<sup>2</sup>")},
        {"QC1**2", spans("({QC1})<sup>2</sup>")},
        {"NV**2", spans("({NV})<sup>2</sup>")},
        // One letter or word with its index, Greek or Danish, needs none.
        {"U_L**2", spans("{U_L}<sup>2</sup>")},
        {"P_Delta**2", spans("{P_Delta}<sup>2</sup>")},
        {"phi1**2", spans("{phi1}<sup>2</sup>")},
        {"omega**2*L", spans("{omega}<sup>2</sup> · {L}")},
        {"hyp**2", spans("{hyp}<sup>2</sup>")},
        {"ev**2", spans("{ev}<sup>2</sup>")},
        // Products, roots, functions and powers as bases.
        {"(2*pi*f)**2", spans("(2 · π · {f})<sup>2</sup>")},
        {"sqrt(x)**2", spans("(√({x}))<sup>2</sup>")},
        {"sin(x)**2", spans("(<span class=\"fn\">sin</span>({x}))<sup>2</sup>")},
        {"(a**2)**3", spans("({a}<sup>2</sup>)<sup>3</sup>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const NodePtr tree = fl::parse(c.in);
        EXPECT_EQ(fl::nodeHtml(tree, false), c.want);
        EXPECT_EQ(fl::nodeHtml(tree, true), c.want);
        // The search runs on the expected text, which equals both outputs when the two checks
        // above pass. It guards the table too: a misreading written there by mistake would be
        // found.
        EXPECT_EQ(testutil::powerMisreadings(c.want), std::vector<std::string>{});
    }
    // Divisions come out in the linear layout.
    EXPECT_EQ(fl::nodeHtml(fl::parse("1/(omega*C)**2"), true),
              spans("1 / ({omega} · {C})<sup>2</sup>"));
    EXPECT_EQ(fl::nodeHtml(fl::parse("(U/R)**2"), true), spans("({U} / {R})<sup>2</sup>"));
    EXPECT_EQ(fl::nodeHtml(fl::parse("sqrt(1-cosphi**2)"), true), "√(1 − " + v(cos2 + " φ") + ")");
}

// Numbers keep the text the student typed: squared, one with a power of ten or a prefix letter
// goes in parentheses, as one in power-of-ten form from the settings does.
TEST_F(TypesetTest, PowersOfTypedNumbers) {
    // Copies a number node and puts typed text on it. The value is 1500 in every row, so the
    // difference between (2k)² and 2,5² can come only from the text.
    const auto typed = [](double value, const char* text) {
        auto n = std::make_shared<fl::Node>(*num(value));
        n->hasText = true;
        n->text = text;
        return fl::NodePtr(n);
    };
    const Case cases[] = {
        {"1,5·10<sup>3</sup>", "(1,5·10<sup>3</sup>)<sup>2</sup>"},
        {"2k", "(2k)<sup>2</sup>"},
        {"4,7µ", "(4,7µ)<sup>2</sup>"},
        {"2,5", "2,5<sup>2</sup>"},
        {"1.5", "1.5<sup>2</sup>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const std::string html = fl::nodeHtml(fl::makePow(typed(1500, c.in), num(2)), false);
        EXPECT_EQ(html, c.want);
        EXPECT_EQ(testutil::powerMisreadings(html), std::vector<std::string>{});
    }
}

// The sweep's check finds each kind of misreading it names, and passes what reads right.
TEST_F(TypesetTest, MisreadPowersAreFound) {
    const std::string wrong[] = {
        fl::varSpan("cosphi") + "<sup>2</sup>",
        fl::varSpan("cosphi_B") + "<sup>2</sup>",
        fl::varSpan("R_sum") + "<sup>2</sup>",
        fl::varSpan("mod") + "<sup>2</sup>",
        "1,5·10<sup>3</sup><sup>2</sup>",
        "30°<sup>2</sup>",
        "2k<sup>2</sup>",
        "4,7µ<sup>2</sup>",
    };
    for (const std::string& html : wrong) {
        SCOPED_TRACE(html);
        // The power is set between other terms, so the search has to pick it out of a longer line,
        // and it must be reported exactly once.
        EXPECT_EQ(testutil::powerMisreadings("a + " + html + " · b").size(), 1u);
    }
    // Near misses that must pass: 10³ as part of a number, sin⁻¹ as a function name, and mm²,
    // where the exponent belongs to a unit and not to a prefix letter as in 2k².
    const std::string right =
        spans("{U_L}<sup>2</sup> · ({cosphi})<sup>3</sup> · π<sup>2</sup>") +
        " + 2<sup>−1</sup> + 1,5·10<sup>3</sup> + " +
        "<span class=\"fn\">sin<sup>−1</sup></span>(0,5) + 2,5 mm<sup>2</sup>";
    EXPECT_EQ(testutil::powerMisreadings(right), std::vector<std::string>{});
}

TEST_F(TypesetTest, DeepestParsedTreesPrint) {
    const struct {
        const char* what;
        std::string open, close;
        int levels;
    } cases[] = {
        {"parentheses and sums", "(1+", ")", 1},
        {"signs", "-", "", 1},
        {"powers", "x**", "", 1},
        {"negative powers", "x**-", "", 1},
        {"mixed", "-sqrt(x*(1+x**(", ")))", 5},
        {"fractions", "1/(x+", ")", 1},
        {"three nodes a level", "x+x*abs(", ")", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // levels is how much of the parser's depth one repeat uses. The division rounds down, so
        // the repeats stay within the limit: the mixed row, at five levels each, gets about a
        // fifth as many as the signs.
        const int n = fl::maxParseDepth / c.levels;
        const NodePtr tree = fl::parse(repeat(c.open, n) + "x" + repeat(c.close, n));
        // Any text will do; what counts is that each printer gets through a tree this deep.
        EXPECT_FALSE(fl::nodeHtml(tree, false).empty());
        EXPECT_FALSE(fl::nodeHtml(tree, true).empty());
        EXPECT_FALSE(fl::mathImg(tree).empty());
    }
}

} // namespace
