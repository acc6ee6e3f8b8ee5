#include "core/calc_input.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/expr.h"
#include "core/settings.h"
#include "core/sheet_images.h"
#include "core/typeset.h"
#include "settings_guard.h"

namespace {

using Values = std::map<std::string, double>;

const double kPi = 3.141592653589793;

std::string evalError(const std::string& text, const Values* values = nullptr) {
    try {
        fl::calcEval(text, values);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

// The Num nodes of a tree in the order of the text: display text when set, else "#".
void collectNumbers(const fl::NodePtr& node, std::vector<std::string>& out) {
    switch (node->kind) {
    case fl::Node::Num:
        out.push_back(node->hasText ? node->text : "#");
        break;
    case fl::Node::Pow:
        collectNumbers(node->base, out);
        collectNumbers(node->exponent, out);
        break;
    default:
        for (const fl::NodePtr& child : fl::childrenOf(node))
            collectNumbers(child, out);
    }
}

std::vector<std::string> shownNumbers(const std::string& text) {
    std::vector<std::string> out;
    collectNumbers(fl::calcInputTree(text), out);
    return out;
}

} // namespace

TEST(CalcInputEval, TypedMaths) {
    struct Case {
        const char* in;
        double want;
    };
    const Case cases[] = {
        // Keypad signs and the decimal comma.
        {"2,5·4", 10},
        {"3×4", 12},
        {"3^2", 9},
        {"2^-1", 0.5},
        {"8÷2−1", 3},
        {"−2^2", -4},
        {"2π", 2 * kPi},
        {"2 π", 2 * kPi},
        {"pi", kPi},
        // Roots.
        {"√16+√(9)", 7},
        {"√2,25", 1.5},
        {"√ 4", 2},
        {"2√4", 4},
        {"√(2+2)", 2},
        // Inverse trigonometric functions work in degrees.
        {"sin⁻¹(1)", 90},
        {"sin ⁻¹(1)", 90},
        {"cos⁻¹(0)", 90},
        {"tan⁻¹(1)", 45},
        {"2sin(90)", 2},
        {"2pi", 2 * kPi},
        {"2 sqrt(9)", 6},
        // SI prefixes glued to a number.
        {"4,7k", 4700},
        {"220m", 0.22},
        {"5μ", 5e-6},
        {"5µ", 5e-6},
        {"5u", 5e-6},
        {"3n", 3e-9},
        {"2p", 2e-12},
        {"2M", 2e6},
        {"1G", 1e9},
        {".5k", 500},
        {"2k*3m", 6},
        // The prefix as decimal mark, as on resistors.
        {"4k7", 4700},
        {"2M2", 2.2e6},
        {"1k5+1", 1501},
        {"4µ7", 4.7e-6},
        // Implicit multiplication.
        {"(1+2)(3+4)", 21},
        {"(1+2) (3+4)", 21},
        {"2(3)", 6},
        {"3 (4+5)", 27},
        {"2e3", 2000},
        {"1,5e-3", 0.0015},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(fl::calcEval(c.in, nullptr), c.want, std::abs(c.want) * 1e-12);
    }
}

TEST(CalcInputEval, Variables) {
    const Values ans5{{"ans", 5}};
    EXPECT_DOUBLE_EQ(fl::calcEval("2 ans", &ans5), 10);
    EXPECT_DOUBLE_EQ(fl::calcEval("2ans", &ans5), 10);
    const Values ans4{{"ans", 4}};
    EXPECT_DOUBLE_EQ(fl::calcEval("ans*2", &ans4), 8);
    // Names with digits are usable, and their digits are no numbers.
    const Values resistors{{"R1", 3}, {"R2", 6}, {"U2", 12}, {"x2k", 1}};
    EXPECT_DOUBLE_EQ(fl::calcEval("R1*2", &resistors), 6);
    EXPECT_DOUBLE_EQ(fl::calcEval("U2/(R1+R2)", &resistors), 12.0 / 9);
    EXPECT_DOUBLE_EQ(fl::calcEval("R1(2)", &resistors), 6);
    EXPECT_DOUBLE_EQ(fl::calcEval("x2k", &resistors), 1);
}

TEST(CalcInputEval, NonFiniteValuesAreReturned) {
    EXPECT_TRUE(std::isinf(fl::calcEval("1/0", nullptr)));
    EXPECT_TRUE(std::isnan(fl::calcEval("√(−4)", nullptr)));
}

TEST(CalcInputEval, Refusals) {
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        // Characters left after the rewriting, named as typed.
        {"5%", "Ukendt tegn: „%“ – procent skrives som en brøk: 5 % er 5/100 eller 0,05."},
        {"2=3", "Ukendt tegn: „=“ – lommeregneren skal kun have selve regnestykket: skriv „2“."},
        {"2?", "Ukendt tegn: „?“"},
        {"ø", "Ukendt tegn: „ø“"},
        {"5 µ", "Ukendt tegn: „µ“ – et præfiks skal stå lige efter tallet: skriv „5µ“."},
        {"µ", "Ukendt tegn: „µ“"},
        {"1;2", "Ukendt tegn: „;“"},
        // Names, case-sensitive, reported as typed.
        {"2mA", "Lommeregneren regner med tal uden enheder – skriv „2m“ i stedet for „2mA“."},
        {"ans*2", "Ukendt navn: ans"},
        {"2x3", "Ukendt navn: x3 – gange skrives med * eller ·: skriv „2·3“."},
        {"2x12", "Ukendt navn: x12 – gange skrives med * eller ·: skriv „2·12“."},
        {"Pi", "Ukendt navn: Pi – skriv pi med små bogstaver."},
        {"Sin(30)", "Ukendt navn: Sin – skriv sin med små bogstaver, fx sin(30)."},
        {"R1*2", "Ukendt navn: R1"},
        {"5k(2)", "Ukendt navn: k"},
        {"2e3k", "Ukendt navn: k"},
        // A prefix followed by digits is read only in the plain "4k7" form.
        {"4,7k2", "Ukendt navn: k2"},
        {"4k7k", "Ukendt navn: k7k"},
        {"4k7,5", "Ukendt navn: k7"},
        {"4k7(2)", "Ukendt navn: k7"},
        {"2e3k7", "Ukendt navn: k7"},
        // What the parser finds wrong, said about the line as typed: its commas, its signs.
        {"", "Skriv et regnestykke."},
        {"   ", "Skriv et regnestykke."},
        {"2+", "„2+“ er ikke skrevet færdigt – der mangler noget til sidst."},
        {"(2,5+3", "Der mangler en slutparentes „)“ i „(2,5+3“."},
        {"2,5,3", "Et tal kan kun have ét komma: „2,5,3“ kan ikke læses."},
        {"1.2.3", "Et tal kan kun have ét punktum: „1.2.3“ kan ikke læses."},
        {"2 3", "Der står to tal i „2 3“ – skriv ét tal uden mellemrum, eller et regnetegn "
                "mellem tallene."},
        {"2,5 3,5", "Der står to tal i „2,5 3,5“ – skriv ét tal uden mellemrum, eller et "
                    "regnetegn mellem tallene."},
        {"(2)3", "Der mangler et regnetegn i „(2)3“ – skriv +, −, · eller / mellem delene."},
        {"2^^3", "Der mangler et tal før „^“ i „2^^3“."},
        {"2+·3", "Der mangler et tal før „·“ i „2+·3“."},
        {"2+*3", "Der mangler et tal før „*“ i „2+*3“."},
        {"2÷÷3", "Der mangler et tal før „÷“ i „2÷÷3“."},
        {"(2−)", "Der mangler et tal før „)“ i „(2−)“."},
        {"sin 30", "Der mangler en parentes efter sin i „sin 30“ – skriv fx sin(30)."},
        {".", "Et komma eller punktum skal stå i et tal, fx 0,5 – tjek „.“."},
        {"2+,", "Et komma eller punktum skal stå i et tal, fx 0,5 – tjek „2+,“."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(evalError(c.in), c.want);
    }
    const Values ans{{"ans", 1}};
    EXPECT_EQ(evalError("ans+b", &ans), "Ukendt navn: b");
    // A long line is not quoted whole.
    const std::string longLine = std::string(70, '1') + " 2";
    EXPECT_EQ(evalError(longLine), "Der står to tal i udtrykket – skriv ét tal uden mellemrum, "
                                   "eller et regnetegn mellem tallene.");
}

// The reason a line has no number for an answer: a value too large to hold is no missing answer.
TEST(CalcInputEval, WhyThereIsNoAnswer) {
    const char* const tooLarge =
        "Tallene bliver for store – lommeregneren kan regne med tal op til ca. 1,8·10³⁰⁸.";
    const char* const byZero = "Der divideres med 0 – det giver intet svar.";
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        {"10^400", tooLarge},
        {"1e400", tooLarge},
        {"10^200·10^200", tooLarge},
        {"10^400−10^400", tooLarge},
        {"1/0", byZero},
        {"0/0", byZero},
        {"0^−1", byZero},
        {"2^(1/0)", byZero},
        {"√(−4)", "Intet reelt svar: der findes ingen kvadratrod af et negativt tal – mener du "
                  "−√4, så skriv minus foran √."},
        {"sin⁻¹(2)", "Intet reelt svar: sin⁻¹ og cos⁻¹ kan kun regnes for tal fra −1 til 1."},
        {"acos(−1,5)", "Intet reelt svar: sin⁻¹ og cos⁻¹ kan kun regnes for tal fra −1 til 1."},
        {"log(0)", "Intet reelt svar: log og ln kan kun regnes for tal over 0."},
        {"ln(−1)", "Intet reelt svar: log og ln kan kun regnes for tal over 0."},
        {"(−8)^(1/2)", "Intet reelt svar: et negativt tal kan kun opløftes i et helt tal eller en "
                       "brøk med ulige nævner, fx (−8)^(1/3)."},
        {"(−2)^π", "Intet reelt svar: et negativt tal kan kun opløftes i et helt tal eller en "
                   "brøk med ulige nævner, fx (−8)^(1/3)."},
        {"tan(90)", "Intet svar: tan findes ikke ved 90°, 270° osv. – der er cos 0, og tan = "
                    "sin/cos."},
        {"tan(−270)", "Intet svar: tan findes ikke ved 90°, 270° osv. – der er cos 0, og tan = "
                      "sin/cos."},
        {"230/cos(90)", byZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_FALSE(std::isfinite(fl::calcEval(c.in, nullptr)));
        EXPECT_EQ(fl::calcNoAnswerText(c.in, nullptr), c.want);
    }
    const Values ans{{"ans", 0}};
    EXPECT_EQ(fl::calcNoAnswerText("5/ans", &ans), byZero);
    // The limit is written with the decimal sign the student works with.
    SettingsGuard guard;
    fl::settings().decimalComma = false;
    EXPECT_EQ(fl::calcNoAnswerText("10^400", nullptr),
              "Tallene bliver for store – lommeregneren kan regne med tal op til ca. 1.8·10³⁰⁸.");
}

TEST(CalcInputEval, LongAndDeepInput) {
    std::string sum = "1";
    while (sum.size() + 2 <= fl::maxCalcInputLength)
        sum += "+1";
    EXPECT_DOUBLE_EQ(fl::calcEval(sum, nullptr), double(sum.size() / 2 + 1));
    EXPECT_EQ(evalError(sum + "+1"), "Udtrykket er for langt");
    EXPECT_EQ(evalError(std::string(100000, '(')), "Udtrykket er for langt");
    // Within the length limit, deep nesting ends in the parser's own refusal.
    std::string deep = std::string(400, '(') + "1" + std::string(400, ')');
    EXPECT_EQ(evalError(deep), "Der er for mange parenteser inde i hinanden.");
}

TEST(CalcInputTypeset, NumbersShowAsTyped) {
    SettingsGuard guard;
    struct Case {
        const char* in;
        bool comma;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"2,5e-3*4k", true, {"2,5·10<sup>−3</sup>", "4k"}},
        {"2,5e-3*4k", false, {"2.5·10<sup>−3</sup>", "4k"}},
        {"3u", true, {"3µ"}},
        {"5μ+5µ", true, {"5µ", "5µ"}},
        {"1e+4", true, {"1·10<sup>4</sup>"}},
        {"2^3", true, {"2", "3"}},
        {"1,5^2*4", true, {"1,5", "2", "4"}},
        {"1.5^2*4", true, {"1,5", "2", "4"}},
        {"1,5^2*4", false, {"1.5", "2", "4"}},
        {"√2,25", true, {"2,25"}},
        {"2π", true, {"2"}},
        {"4k7", true, {"4k7"}},
        // Digits inside a name are part of the name.
        {"R1*2", true, {"2"}},
        {"U12/R2", true, {}},
        {"(1+2)(3+4)", true, {"1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        fl::settings().decimalComma = c.comma;
        EXPECT_EQ(shownNumbers(c.in), c.want);
    }
}

TEST(CalcInputTypeset, TreeKeepsValuesAndNames) {
    const Values none;
    EXPECT_DOUBLE_EQ(fl::evaluate(fl::calcInputTree("4,7k"), none), 4700);
    EXPECT_DOUBLE_EQ(fl::evaluate(fl::calcInputTree("4k7"), none), 4700);
    EXPECT_DOUBLE_EQ(fl::evaluate(fl::calcInputTree("2(3)^2"), none), 18);
    fl::NodePtr tree = fl::calcInputTree("R1*2");
    ASSERT_EQ(tree->kind, fl::Node::Prod);
    ASSERT_EQ(tree->factors.size(), 2u);
    EXPECT_EQ(tree->factors[0].node->kind, fl::Node::Var);
    EXPECT_EQ(tree->factors[0].node->name, "R1");
    EXPECT_EQ(tree->factors[1].node->text, "2");
}

TEST(CalcInputTypeset, UnparsableTextThrows) {
    EXPECT_THROW(fl::calcInputTree(""), std::runtime_error);
    EXPECT_THROW(fl::calcInputTree("2+"), std::runtime_error);
    EXPECT_THROW(fl::calcInputTree(std::string(2000, '1')), std::runtime_error);
    // No name or character check here.
    EXPECT_NO_THROW(fl::calcInputTree("x+y"));
    // A name the calculator does not know, written as a call, is not read as a product of the
    // name and its bracket ("Sin · 30"): the line shown is not drawn at all.
    EXPECT_THROW(fl::calcInputTree("Sin(30)"), std::runtime_error);
    EXPECT_THROW(fl::calcInputTree("f (2)"), std::runtime_error);
    EXPECT_NO_THROW(fl::calcInputTree("sin(30)"));
    EXPECT_NO_THROW(fl::calcInputTree("ans(2)"));
    EXPECT_NO_THROW(fl::calcInputTree("π(2)"));
}

TEST(CalcInputTypeset, Html) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        {"R1*2", "<span class=\"v\">R<sub>1</sub></span> · 2"},
        {"2,5·4", "2,5 · 4"},
        {"3^2", "3<sup>2</sup>"},
        {"2π", "2 · π"},
        {"2,5e-3*4k", "2,5·10<sup>−3</sup> · 4k"},
        {"−3+2", "−3 + 2"},
        // A typed prefix or power of ten stays with its number under an exponent.
        {"2k^2", "(2k)<sup>2</sup>"},
        {"1,5e3^2", "(1,5·10<sup>3</sup>)<sup>2</sup>"},
        {"2,5^2", "2,5<sup>2</sup>"},
        // The student's own line is never cut short, however many terms it has.
        {"1+2+3+4+5+6+7+8+9+10", "1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fl::calcInputHtml(c.in), c.want);
    }
    EXPECT_THROW(fl::calcInputHtml("2+"), std::runtime_error);
}

// A power of a power is drawn with the exponent's own exponent raised again, so the line reads
// as it is computed: 2^3^2 is 2 to the power 3², not 2 to the power 32.
TEST(CalcInputTypeset, PowerOfAPowerReadsAsComputed) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    fl::resetSheetImages();
    for (const char* in : {"2^3^2", "10^2^2", "2^1e3", "2^sin⁻¹(1)"}) {
        SCOPED_TRACE(in);
        fl::resetSheetImages();
        EXPECT_EQ(fl::calcInputHtml(in), "<img class=\"math\" src=\"m:0\">");
    }
    fl::resetSheetImages();
    fl::calcInputHtml("2^3^2");
    const fl::NodePtr tree = fl::sheetImages().formulas.at(0);
    ASSERT_EQ(tree->kind, fl::Node::Pow);
    EXPECT_EQ(tree->base->text, "2");
    ASSERT_EQ(tree->exponent->kind, fl::Node::Pow);
    EXPECT_EQ(tree->exponent->base->text, "3");
    EXPECT_EQ(tree->exponent->exponent->text, "2");
    EXPECT_DOUBLE_EQ(fl::calcEval("2^3^2", nullptr), 512);
    EXPECT_DOUBLE_EQ(fl::calcEval("10^2^2", nullptr), 10000);
    // A bracketed power as base keeps its brackets on the line.
    EXPECT_EQ(fl::calcInputHtml("(2^3)^2"), "(2<sup>3</sup>)<sup>2</sup>");
    EXPECT_DOUBLE_EQ(fl::calcEval("(2^3)^2", nullptr), 64);
    fl::resetSheetImages();
}

// Every angle the line reads is in degrees, and the line shows it whatever the argument is:
// after a number, a name, a call, a fraction or a product, and after brackets round a sum or a
// power.
TEST(CalcInputTypeset, TrigArgumentShowsItIsReadInDegrees) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    struct Case {
        const char* in;
        const char* want;
    };
    const Case inlineCases[] = {
        {"sin(30)", "<span class=\"fn\">sin</span>(30°)"},
        {"cos(ans)", "<span class=\"fn\">cos</span>(<span class=\"v\">ans</span>°)"},
        {"tan(π)", "<span class=\"fn\">tan</span>(π°)"},
        {"sin(30+60)", "<span class=\"fn\">sin</span>((30 + 60)°)"},
        {"sin(2*15)", "<span class=\"fn\">sin</span>(2 · 15°)"},
        {"sin(2(10+5))", "<span class=\"fn\">sin</span>(2 · (10 + 5)°)"},
        {"sin(2*3^2)", "<span class=\"fn\">sin</span>((2 · 3<sup>2</sup>)°)"},
        {"sin(2^3)", "<span class=\"fn\">sin</span>((2<sup>3</sup>)°)"},
        {"sin(−π)", "<span class=\"fn\">sin</span>(−π°)"},
        {"sin(cos(60))", "<span class=\"fn\">sin</span>(<span class=\"fn\">cos</span>(60°)°)"},
        // Inverse functions give degrees; their argument is a plain number.
        {"asin(0,5)", "<span class=\"fn\">sin<sup>−1</sup></span>(0,5)"},
        {"ln(2+3)", "<span class=\"fn\">ln</span>(2 + 3)"},
    };
    for (const Case& c : inlineCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fl::calcInputHtml(c.in), c.want);
    }
    struct Drawn {
        const char* in;
        fl::DegreeMark mark;
    };
    const Drawn drawnCases[] = {
        {"sin(π/6)", fl::DegreeMark::After},   {"sin(−π/6)", fl::DegreeMark::After},
        {"cos(√3)", fl::DegreeMark::After},    {"tan(1/2+ans)", fl::DegreeMark::Bracketed},
        {"sin(2·π/6)", fl::DegreeMark::After},
    };
    for (const Drawn& c : drawnCases) {
        SCOPED_TRACE(c.in);
        fl::resetSheetImages();
        EXPECT_EQ(fl::calcInputHtml(c.in), "<img class=\"math\" src=\"m:0\">");
        ASSERT_EQ(fl::sheetImages().formulas.size(), 1u);
        const fl::NodePtr tree = fl::sheetImages().formulas[0];
        ASSERT_EQ(tree->kind, fl::Node::Fn);
        EXPECT_EQ(fl::degreeMark(*tree), c.mark);
    }
    fl::resetSheetImages();
    // What the line shows is what it computes: π/6 degrees, not π/6 radians.
    EXPECT_NEAR(fl::calcEval("sin(π/6)", nullptr), std::sin(kPi / 6 * kPi / 180), 1e-15);
    EXPECT_NEAR(fl::calcEval("sin(30+60)", nullptr), 1, 1e-15);
}

TEST(CalcInputTypeset, FractionBecomesRegisteredImage) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    fl::resetSheetImages();
    EXPECT_EQ(fl::calcInputHtml("1,5/2k"), "<img class=\"math\" src=\"m:0\">");
    ASSERT_EQ(fl::sheetImages().formulas.size(), 1u);
    std::vector<std::string> shown;
    collectNumbers(fl::sheetImages().formulas[0], shown);
    EXPECT_EQ(shown, (std::vector<std::string>{"1,5", "2k"}));
    fl::resetSheetImages();
}
