// The calculator line against what a pocket calculator shows: each case's value is worked out by
// hand as an exact decimal (or, for an irrational result, by <cmath>/<complex> in double), and the
// text is what the panel shows with eight digits and the decimal comma.

#include <cmath>
#include <complex>
#include <limits>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_suggestions.h"
#include "core/calc_input.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/settings.h"
#include "core/sheet_images.h"
#include "settings_guard.h"

namespace {

constexpr double kPocketDeg = std::numbers::pi / 180;
const double kPocketNoCheck = std::numeric_limits<double>::quiet_NaN();

struct PocketCase {
    const char* in;
    double want;       // the exact value's nearest double; kPocketNoCheck when near is given
    double near;       // a value computed another way, to 1e-13 relative; kPocketNoCheck when exact
    const char* shown; // the panel's text with eight digits
};

void checkPocketCases(const PocketCase* begin, const PocketCase* end,
                      const std::map<std::string, double>* values) {
    for (const PocketCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->in);
        double got = std::nan("");
        try {
            got = fl::calcEval(c->in, values);
        } catch (const std::runtime_error& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        if (!std::isnan(c->want))
            EXPECT_EQ(got, c->want);
        else
            EXPECT_NEAR(got, c->near, std::fabs(c->near) * 1e-13);
        EXPECT_EQ(fl::fmtNum(got, 8), c->shown);
    }
}

} // namespace

TEST(CalcPocket, ValuesAsAPocketCalculatorShowsThem) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    fl::settings().rounding = "p5";
    const double n = kPocketNoCheck;
    const PocketCase cases[] = {
        // Tiny values are values: a plate capacitor, the electron's charge, picofarads.
        {"8,85e-12*1e-4/1e-3", 8.85e-13, n, "885·10⁻¹⁵"},
        {"1,6e-19", 1.6e-19, n, "160·10⁻²¹"},
        {"0,5p", 5e-13, n, "500·10⁻¹⁵"},
        {"1p/2", 5e-13, n, "500·10⁻¹⁵"},
        {"100n*100p", 1e-17, n, "10·10⁻¹⁸"},
        {"1e-200*1e-200*1e300", 1e-100, n, "100·10⁻¹⁰²"},
        // Typed decimals cancel exactly.
        {"1e13+1-1e13", 1, n, "1"},
        {"230-229,9999999999", 1e-10, n, "100·10⁻¹²"},
        {"1,00000001-1", 1e-8, n, "10·10⁻⁹"},
        {"0,1+0,2", 0.3, n, "0,3"},
        {"0,1+0,2-0,3", 0, n, "0"},
        {"0,1·3", 0.3, n, "0,3"},
        {"1-0,9", 0.1, n, "0,1"},
        {"4,35·100", 435, n, "435"},
        {"1,1^2", 1.21, n, "1,21"},
        // What is left of irrational values that cancel is 0, not their last digits.
        {"1/3*3", 1, n, "1"},
        {"2/3*3-2", 0, n, "0"},
        {"√2^2-2", 0, n, "0"},
        {"√3√3", 3, n, "3"},
        {"sin(45)^2-0,5", 0, n, "0"},
        {"10/3", n, 10.0 / 3, "3,3333333"},
        // Degrees: whole multiples of 90° (and 30°, 45°) are exact.
        {"sin(0)", 0, n, "0"},
        {"sin(30)", 0.5, n, "0,5"},
        {"sin(90)", 1, n, "1"},
        {"sin(180)", 0, n, "0"},
        {"sin(270)", -1, n, "−1"},
        {"sin(360)", 0, n, "0"},
        {"sin(−90)", -1, n, "−1"},
        {"sin(450)", 1, n, "1"},
        {"cos(0)", 1, n, "1"},
        {"cos(60)", 0.5, n, "0,5"},
        {"cos(90)", 0, n, "0"},
        {"cos(120)", -0.5, n, "−0,5"},
        {"cos(180)", -1, n, "−1"},
        {"cos(270)", 0, n, "0"},
        {"tan(0)", 0, n, "0"},
        {"tan(45)", 1, n, "1"},
        {"tan(135)", -1, n, "−1"},
        {"tan(180)", 0, n, "0"},
        {"1e20*cos(90)", 0, n, "0"},
        {"230·cos(180)", -230, n, "−230"},
        {"sin(60)", n, std::sqrt(3.0) / 2, "0,8660254"},
        {"cos(36,87)", n, std::cos(36.87 * kPocketDeg), "0,79999893"},
        {"tan(89,9)", n, std::tan(89.9 * kPocketDeg), "572,95721"},
        {"sin(π/6)", n, std::sin(std::numbers::pi / 6 * kPocketDeg), "0,0091383954"},
        {"sin⁻¹(0,5)", 30, n, "30"},
        {"cos⁻¹(0)", 90, n, "90"},
        {"tan⁻¹(1)", 45, n, "45"},
        {"cos⁻¹(0,8)", n, std::acos(0.8) / kPocketDeg, "36,869898"},
        // Huge values up to the limit of a double.
        {"1e300*1e8", 1e308, n, "100·10³⁰⁶"},
        {"2^1023", std::ldexp(1.0, 1023), n, "89,884657·10³⁰⁶"},
        {"6,02e23·1000", 6.02e26, n, "602·10²⁴"},
        // Prefixes, also after a root sign.
        {"4,7k·2,2m", 10.34, n, "10,34"},
        {"230/4,7k", n, 230 / 4700.0, "0,04893617"},
        {"√4,7k", n, std::sqrt(4700.0), "68,556546"},
        {"10u/2", 5e-6, n, "5·10⁻⁶"},
        {"2,2n·1k", 2.2e-6, n, "2,2·10⁻⁶"},
        {"4k7", 4700, n, "4700"},
        {"1/(2π·50·10µ)", n, 1 / (2 * std::numbers::pi * 50 * 10e-6), "318,30989"},
        // The program's own notation pasted back.
        {"1·10⁻¹²", 1e-12, n, "1·10⁻¹²"},
        {"2,5·10³", 2500, n, "2500"},
        {"−2,5·10⁻⁹", -2.5e-9, n, "−2,5·10⁻⁹"},
        {"885·10⁻¹⁵", 8.85e-13, n, "885·10⁻¹⁵"},
        {"3²", 9, n, "9"},
        {"2⁻¹", 0.5, n, "0,5"},
        // The history's lines with their degree signs: every angle is in degrees anyway.
        {"sin(30°)", 0.5, n, "0,5"},
        {"cos(2 · 30°)", 0.5, n, "0,5"},
        {"sin((30 + 60)°)", 1, n, "1"},
        {"tan(45°)", 1, n, "1"},
        // A factor straight after a number, a root or π.
        {"2sin(30)", 1, n, "1"},
        {"2log(100)", 4, n, "4"},
        {"2ln(5)", n, 2 * std::log(5.0), "3,2188758"},
        {"2abs(−3)", 6, n, "6"},
        {"2√3", n, 2 * std::sqrt(3.0), "3,4641016"},
        {"π2", n, 2 * std::numbers::pi, "6,2831853"},
        {"√3π", n, std::sqrt(3.0) * std::numbers::pi, "5,4413981"},
        {"log(1000)", 3, n, "3"},
        // Real odd roots of negative numbers.
        {"(−8)^(1/3)", -2, n, "−2"},
        {"(−32)^0,2", -2, n, "−2"},
        {"(−8)^(2/3)", 4, n, "4"},
        {"(−2)^3", -8, n, "−8"},
        // Thousands as a Dane writes them, where nothing else can be meant; one group alone is
        // a decimal, as "2.5" is (markReadingNote says so).
        {"1.000", 1, n, "1"},
        {"2.500", 2.5, n, "2,5"},
        {"1.000,5", 1000.5, n, "1000,5"},
        {"1.000.000", 1e6, n, "1000000"},
        {"2.5", 2.5, n, "2,5"},
        {"0.500", 0.5, n, "0,5"},
        {"1.0001", 1.0001, n, "1,0001"},
    };
    checkPocketCases(std::begin(cases), std::end(cases), nullptr);

    // ans carries the value of the last line; one that a double holds exactly stays exact.
    const std::map<std::string, double> ans{{"ans", 0.1}};
    const PocketCase withAns[] = {
        {"ans·3", 0.3, n, "0,3"},
        {"ans+0,2-0,3", 0, n, "0"},
        {"2ans", 0.2, n, "0,2"},
    };
    checkPocketCases(std::begin(withAns), std::end(withAns), &ans);
    const std::map<std::string, double> third{{"ans", 1.0 / 3}};
    const PocketCase withThird[] = {
        {"ans·3", 1, n, "1"},
        {"ans·3-1", 0, n, "0"},
    };
    checkPocketCases(std::begin(withThird), std::end(withThird), &third);
}

// Where a pocket calculator shows an error, the line has no value and says why in Danish.
TEST(CalcPocket, NoAnswerSaysWhy) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    const char* const tan =
        "Intet svar: tan findes ikke ved 90°, 270° osv. – der er cos 0, og tan = sin/cos.";
    const char* const byZero = "Der divideres med 0 – det giver intet svar.";
    const char* const tooLarge =
        "Tallene bliver for store – lommeregneren kan regne med tal op til ca. 1,8·10³⁰⁸.";
    const struct {
        const char* in;
        const char* want;
    } cases[] = {
        {"tan(90)", tan},
        {"tan(270)", tan},
        {"tan(−90)", tan},
        {"230/cos(90)", byZero},
        {"1/(sin(45)^2-0,5)", byZero},
        {"1/0", byZero},
        {"1e308*10", tooLarge},
        {"2^1024", tooLarge},
        {"(−8)^(1/2)", "Intet reelt svar: et negativt tal kan kun opløftes i et helt tal eller en "
                       "brøk med ulige nævner, fx (−8)^(1/3)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_FALSE(std::isfinite(fl::calcEval(c.in, nullptr)));
        EXPECT_EQ(fl::calcNoAnswerText(c.in, nullptr), c.want);
    }
}

// Messages quote what the student typed, and the typeset line shows it too.
TEST(CalcPocket, MessagesSayWhatWasTyped) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    const struct {
        const char* in;
        const char* want;
    } cases[] = {
        {"780 230", "Der står to tal i „780 230“ – skriv ét tal uden mellemrum, eller et "
                    "regnetegn mellem tallene."},
        {"30°2", "Der mangler et regnetegn i „30°2“ – skriv +, −, · eller / mellem delene."},
        {"πx", "Ukendt navn: x"},
        {"√x", "Ukendt navn: x"},
        {"2πf", "Ukendt navn: f"},
        {"1,5.3", "Et tal kan kun have ét decimaltegn: „1,5.3“ kan ikke læses."},
        {"1.000.5", "Et tal kan kun have ét punktum: „1.000.5“ kan ikke læses."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        try {
            fl::calcEval(c.in, nullptr);
            ADD_FAILURE() << "no message";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.want);
        }
    }
    for (const char* typed : {"π2", "2π", "π·r", "√π"}) {
        SCOPED_TRACE(typed);
        const std::string html = fl::calcInputHtml(typed);
        EXPECT_EQ(html.find("PI"), std::string::npos) << html;
    }
    fl::resetSheetImages();
}

// Fields read numbers as the calculator does: thousands, and two numbers are not one.
TEST(CalcPocket, FieldsReadAsTheCalculator) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    EXPECT_EQ(fl::parseNumber("1.000"), 1);
    EXPECT_EQ(fl::parseNumber("1.000,5"), 1000.5);
    EXPECT_EQ(fl::parseNumber("2,5"), 2.5);
    EXPECT_EQ(fl::parseNumber("2.5"), 2.5);
    EXPECT_EQ(fl::parseNumber("4,7 k"), 4700);
    EXPECT_EQ(fl::parseNumber("1,5p"), 1.5e-12);
    EXPECT_EQ(fl::parseNumber("1·10⁻¹²"), 1e-12);
    EXPECT_TRUE(std::isnan(fl::parseNumber("780 230")));
    fl::settings().decimalComma = false;
    // Without the decimal comma a point is a decimal point, and "1,000.5" is grouped.
    EXPECT_EQ(fl::parseNumber("1.000"), 1);
    EXPECT_EQ(fl::parseNumber("1,000.5"), 1000.5);
}

// Lines a student may mean in more than one way are read as meant, or told how to write them.
// A value is checked against a hand computation (an irrational one against <cmath>); a line with
// no value against its message; a value read from an ambiguous mark against the note saying so.
TEST(CalcPocket, LinesReadAsMeantOrTold) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    const double none = std::numeric_limits<double>::quiet_NaN();
    const char* const tooSmall =
        "Tallene bliver for små – lommeregneren kan regne med tal ned til ca. 2,2·10⁻³⁰⁸.";
    const std::map<std::string, double> ans{{"ans", 4}};
    const struct {
        const char* in;
        double want;      // none when the line has no value
        const char* said; // the message, or for a value the note on its reading ("" for none)
    } cases[] = {
        // A point before three digits is a decimal point, as before one or two; the note says so.
        {"1.125", 1.125, "punktummet er læst som decimalkomma – mener du 1125, så skriv 1125"},
        {"4.700k", 4700, "punktummet er læst som decimalkomma – mener du 4700k, så skriv 4700k"},
        {"2·1.500", 3, "punktummet er læst som decimalkomma – mener du 1500, så skriv 1500"},
        {"1,5+1e3+1.000.000", 1001001.5, ""},
        {"12+3.125", 15.125, "punktummet er læst som decimalkomma – mener du 3125, så skriv 3125"},
        {"1.5", 1.5, ""},
        {"0.125", 0.125, ""},
        {"1234.567", 1234.567, ""},
        {"1.000.000", 1e6, ""},
        {"1.125e3", 1125, ""},
        {"1,125", 1.125, ""},
        // Roots of roots, of functions and of signed numbers.
        {"√√16", 2, ""},
        {"2√√16", 4, ""},
        {"√√(2+2)", std::sqrt(2.0), ""},
        {"√sin(30)", std::sqrt(0.5), ""},
        {"√-4", none,
         "Intet reelt svar: der findes ingen kvadratrod af et negativt tal – mener du −√4, så "
         "skriv minus foran √."},
        {"√ −4", none,
         "Intet reelt svar: der findes ingen kvadratrod af et negativt tal – mener du −√4, så "
         "skriv minus foran √."},
        {"√+9", 3, ""},
        // Too small to hold is told, as too large is; a step on the way may go that low.
        {"1e-200*1e-200", none, tooSmall},
        {"2^-1074/2", none, tooSmall},
        {"2^−1074", none, tooSmall}, // a double holds only its first digit: 5·10⁻³²⁴
        {"1e-99999999", none, tooSmall},
        {"1e-400·1e300", 1e-100, ""},
        {"1e-320", none, tooSmall},
        {"2,2250738585072014e-308", 2.2250738585072014e-308, ""},
        {"0e-400", 0, ""},
        // A function or ans with its number glued on.
        {"sin30", none,
         "„sin30“ kan ikke læses – skriv sin(30): tallet til en funktion står i "
         "parentes."},
        {"2cos45,5", none,
         "„cos45,5“ kan ikke læses – skriv cos(45,5): tallet til en funktion "
         "står i parentes."},
        {"sin⁻¹0,5", none,
         "„sin⁻¹0,5“ kan ikke læses – skriv sin⁻¹(0,5): tallet til en "
         "funktion står i parentes."},
        {"ans5", none, "Ukendt navn: ans5 – skriv ans·5, hvis du mener ans gange 5."},
        {"ans 5", 20, ""},
        {"cos 45", none, "Der mangler en parentes efter cos i „cos 45“ – skriv fx cos(45)."},
        {"√", none, "Der mangler en parentes efter √ i „√“ – skriv fx √(16)."},
        // A percentage, with the student's own number.
        {"5%", none, "Ukendt tegn: „%“ – procent skrives som en brøk: 5 % er 5/100 eller 0,05."},
        {"230·12,5 %", none,
         "Ukendt tegn: „%“ – procent skrives som en brøk: 12,5 % er 12,5/100 "
         "eller 0,125."},
        {"%", none, "Ukendt tegn: „%“ – procent skrives som en brøk: 5 % er 5/100 eller 0,05."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        double got = none;
        try {
            got = fl::calcEval(c.in, &ans);
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(std::isnan(c.want)) << e.what();
            EXPECT_EQ(std::string(e.what()), c.said);
            continue;
        }
        if (std::isnan(c.want)) {
            EXPECT_FALSE(std::isfinite(got)) << got;
            EXPECT_EQ(fl::calcNoAnswerText(c.in, &ans), c.said);
            continue;
        }
        EXPECT_NEAR(got, c.want, std::fabs(c.want) * 1e-15);
        EXPECT_EQ(fl::markReadingNote(c.in), c.said);
    }
    // With the decimal point on, a comma before three digits is the mark a reader may misread.
    fl::settings().decimalComma = false;
    EXPECT_EQ(fl::calcEval("1,125", nullptr), 1.125);
    EXPECT_EQ(fl::markReadingNote("1,125"),
              "kommaet er læst som decimaltegn – mener du 1125, så skriv 1125");
    EXPECT_EQ(fl::markReadingNote("1.125"), "");
}

// A refused line says what is wrong and what to write instead; what it says to write computes,
// checked against a hand computation or <cmath>. Fields that read through the calculator still
// find no number in the refused line.
TEST(CalcPocket, MessagesSayWhatToWrite) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    const char* const units = "Lommeregneren regner med tal uden enheder – skriv ";
    const struct {
        const char* in;
        const char* said;
        const char* written; // the line the message tells the student to write
        double value;        // its value
    } cases[] = {
        {"2+3)", "Der er en slutparentes „)“ for meget i „2+3)“ – skriv „2+3“.", "2+3", 5},
        {"(2+3))", "Der er en slutparentes „)“ for meget i „(2+3))“ – skriv „(2+3)“.", "(2+3)", 5},
        {"12 V", "„12“ i stedet for „12 V“.", "12", 12},
        {"2mA", "„2m“ i stedet for „2mA“.", "2m", 0.002},
        {"230V/10Ω", "„230/10“ i stedet for „230V/10Ω“.", "230/10", 23},
        {"4,7kΩ", "„4,7k“ i stedet for „4,7kΩ“.", "4,7k", 4700},
        {"4,7 KΩ·2mA", "„4,7k·2m“ i stedet for „4,7 KΩ·2mA“.", "4,7k·2m", 9.4},
        {"4,7K", "Ukendt navn: K – kilo skrives med lille k: skriv „4,7k“.", "4,7k", 4700},
        {"4K7/2", "Ukendt navn: K7 – kilo skrives med lille k: skriv „4k7/2“.", "4k7/2", 2350},
        {"Sin(30)", "Ukendt navn: Sin – skriv sin med små bogstaver, fx sin(30).", "sin(30)", 0.5},
        {"Pi", "Ukendt navn: Pi – skriv pi med små bogstaver.", "pi", std::numbers::pi},
        {"sin(0,5rad)",
         "Ukendt navn: rad – lommeregneren regner vinkler i grader: skriv 0,5 rad som 0,5·180/π.",
         "sin(0,5·180/π)", std::sin(0.5)},
        {"cos(60 deg)",
         "Ukendt navn: deg – lommeregneren regner altid vinkler i grader: skriv "
         "bare 60.",
         "cos(60)", 0.5},
        {"2x3", "Ukendt navn: x3 – gange skrives med * eller ·: skriv „2·3“.", "2·3", 6},
        {"2 x 3,5", "Ukendt navn: x – gange skrives med * eller ·: skriv „2·3,5“.", "2·3,5", 7},
        {"e^2", "Ukendt navn: e – skriv Eulers tal e som 2,718281828.", "2,718281828^2",
         std::exp(2.0)},
        {"5!", "Ukendt tegn: „!“ – lommeregneren regner ikke fakultet: skriv 5! som 5·4·3·2·1.",
         "5·4·3·2·1", 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const std::string said =
            std::string(c.said).starts_with("„") ? units + std::string(c.said) : c.said;
        try {
            fl::calcEval(c.in, nullptr);
            ADD_FAILURE() << "no message";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), said);
        }
        // A line the message quotes to write is the one meant.
        if (const auto lines = suggestedLines(said); !lines.empty()) {
            EXPECT_EQ(lines, std::vector<std::string>{c.written});
        }
        EXPECT_NEAR(fl::calcEval(c.written, nullptr), c.value, std::fabs(c.value) * 1e-9);
        EXPECT_TRUE(std::isnan(fl::parseNumber(c.in)));
    }
    // A root of a negative number, said with the root the student may have meant.
    const struct {
        const char* in;
        const char* said;
    } roots[] = {
        {"√-4", "Intet reelt svar: der findes ingen kvadratrod af et negativt tal – mener du −√4, "
                "så skriv minus foran √."},
        {"2·√(−2,25)", "Intet reelt svar: der findes ingen kvadratrod af et negativt tal – mener "
                       "du −√2,25, så skriv minus foran √."},
        {"√(1−5)", "Intet reelt svar: der findes ingen kvadratrod af et negativt tal – tjek "
                   "fortegnet under √."},
    };
    for (const auto& c : roots) {
        SCOPED_TRACE(c.in);
        EXPECT_TRUE(std::isnan(fl::calcEval(c.in, nullptr)));
        EXPECT_EQ(fl::calcNoAnswerText(c.in, nullptr), c.said);
    }
    EXPECT_DOUBLE_EQ(fl::calcEval("−√4", nullptr), -2);
    EXPECT_DOUBLE_EQ(fl::calcEval("2·−√2,25", nullptr), -3);
    // The smallest number named is the one kept: a result below it is refused, typed or computed.
    const char* const tooSmall =
        "Tallene bliver for små – lommeregneren kan regne med tal ned til ca. 2,2·10⁻³⁰⁸.";
    for (const char* in : {"1e-320", "1e-320/3", "2,3e-308/2", "1e-200·1e-200"}) {
        SCOPED_TRACE(in);
        EXPECT_FALSE(std::isfinite(fl::calcEval(in, nullptr)));
        EXPECT_EQ(fl::calcNoAnswerText(in, nullptr), tooSmall);
    }
    EXPECT_EQ(fl::calcEval("2,3e-308", nullptr), 2.3e-308);
    EXPECT_EQ(fl::calcEval("1e-320·1e100", nullptr), 1e-220);
}
