#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "learn/answer_check.h"

namespace {

TEST(CheckAnswer, Table) {
    struct Case {
        const char* text;
        double facit;
        double scale;
        bool empty, unreadable, right;
    };
    const Case cases[] = {
        {"", 100, 1, true, false, false},
        {"   \t", 100, 1, true, false, false},
        {"abc", 100, 1, false, true, false},
        {"1/0", 100, 1, false, true, false},
        {"102", 100, 1, false, false, true},
        {"98", 100, 1, false, false, true},
        {"102,1", 100, 1, false, false, false},
        {" 100.0 ", 100, 1, false, false, true},
        {"0,1k", 100, 1, false, false, true},
        {"47", 4.7e-5, 1e-6, false, false, true},
        {"47u", 4.7e-5, 1e-6, false, false, true},
        {"47µ", 4.7e-5, 1e-6, false, false, true},
        {"47e-6", 4.7e-5, 1e-6, false, false, false},
        {"47*10^-6", 4.7e-5, 1e-6, false, false, false},
        {"0", 0, 1, false, false, false},
        {"1e-300", 0, 1, false, false, false},
    };
    for (const Case& c : cases) {
        // The cases in the display scale 1e-6 are capacitances, answered in µF.
        const fl::AnswerCheck a =
            fl::checkAnswer(c.text, c.facit, c.scale, c.scale == 1 ? "" : "µF");
        EXPECT_EQ(a.empty, c.empty) << c.text;
        EXPECT_EQ(a.unreadable, c.unreadable) << c.text;
        EXPECT_EQ(a.right, c.right) << c.text;
        if (c.empty || c.unreadable) {
            EXPECT_EQ(a.value, 0.0);
            EXPECT_EQ(a.relErr, 0.0);
        }
    }
    const fl::AnswerCheck scaled = fl::checkAnswer("47", 4.7e-5, 1e-6, "µF");
    EXPECT_DOUBLE_EQ(scaled.value, 4.7e-5);
    EXPECT_NEAR(fl::checkAnswer("102", 100, 1, "").relErr, 0.02, 1e-12);
}

// One answer as typed and how it is read: right, wrong, in another unit or not at all.
enum Kind { right, wrong, other, unreadable };
struct ReadCase {
    const char* text;
    double facit; // SI units, or the unit's own where the task computes in it (kWh, mm²)
    double scale;
    const char* unit;
    Kind kind;
    double value; // what a read answer stands for, in the facit's units
};

// Answers as typed and how each is read. A number followed by a unit: the asked one with any SI
// prefix is read as that value, any other unit is neither right nor wrong but "other unit", text
// that is no unit is unreadable.
// U_F = 91,6 Ω · 2,51 A = 229,916 V
constexpr double uf = 91.6 * 2.51;
// P = 4519,77 W: three digits are 0,005 % off, well inside the 2 % a right answer may be.
constexpr double p = 4519.77;
const ReadCase readCases[] = {
    // the asked unit, with or without a blank, comma or point, any case
    {"229,9 V", uf, 1, "V", right, 229.9},
    {"229,9V", uf, 1, "V", right, 229.9},
    {"229.9 V", uf, 1, "V", right, 229.9},
    {" 229,9 v ", uf, 1, "V", right, 229.9},
    {"-229,9 V", uf, 1, "V", wrong, -229.9},
    {"1e3 V", uf, 1, "V", wrong, 1000},
    // a prefix before it
    {"0,2299 kV", uf, 1, "V", right, 229.9},
    {"0,2299kV", uf, 1, "V", right, 229.9},
    {"229900 mV", uf, 1, "V", right, 229.9},
    {"0,2299 k", uf, 1, "V", right, 229.9},
    {"229,9", uf, 1, "V", right, 229.9},
    // another unit
    {"229,9 A", uf, 1, "V", other, 0},
    {"229,9 kA", uf, 1, "V", other, 0},
    {"229,9 VA", uf, 1, "V", other, 0},
    {"229,9 ohm", uf, 1, "V", other, 0},
    {"229,9 s", uf, 1, "V", other, 0},
    {"229,9 %", uf, 1, "V", other, 0},
    // no unit at all
    {"229,9 V V", uf, 1, "V", unreadable, 0},
    {"229,9 Volt", uf, 1, "V", right, 229.9},
    {"229,9 Voltage", uf, 1, "V", unreadable, 0},
    {"229,9 x", uf, 1, "V", unreadable, 0},
    {"V 229,9", uf, 1, "V", unreadable, 0},
    {"1e400 V", uf, 1, "V", unreadable, 0},
    // microfarads: the display unit carries a prefix of its own
    {"35 µF", 35e-6, 1e-6, "µF", right, 35e-6},
    {"35µF", 35e-6, 1e-6, "µF", right, 35e-6},
    {"35 uF", 35e-6, 1e-6, "µF", right, 35e-6},
    {"35 \u03bcF", 35e-6, 1e-6, "µF", right, 35e-6},
    {"35000 nF", 35e-6, 1e-6, "µF", right, 35e-6},
    {"0,035 mF", 35e-6, 1e-6, "µF", right, 35e-6},
    {"35e-6 F", 35e-6, 1e-6, "µF", right, 35e-6},
    {"35 µ", 35e-6, 1e-6, "µF", right, 35e-6},
    {"35", 35e-6, 1e-6, "µF", right, 35e-6},
    {"35 F", 35e-6, 1e-6, "µF", wrong, 35},
    {"35 µH", 35e-6, 1e-6, "µF", other, 0},
    // ohms, written as the letter or the word
    {"12 Ω", 12, 1, "Ω", right, 12},
    {"12Ω", 12, 1, "Ω", right, 12},
    {"12 ohm", 12, 1, "Ω", right, 12},
    {"12 Ohm", 12, 1, "Ω", right, 12},
    {"12 \u2126", 12, 1, "Ω", right, 12},
    {"0,012 kΩ", 12, 1, "Ω", right, 12},
    {"0,012 kohm", 12, 1, "Ω", right, 12},
    {"12 A", 12, 1, "Ω", other, 0},
    // kWh: the task computes in kWh, so a prefix is counted from Wh
    {"30,7 kWh", 30.7, 1, "kWh", right, 30.7},
    {"30,7kWh", 30.7, 1, "kWh", right, 30.7},
    {"30,7 kwh", 30.7, 1, "kWh", right, 30.7},
    {"30700 Wh", 30.7, 1, "kWh", right, 30.7},
    {"0,0307 MWh", 30.7, 1, "kWh", right, 30.7},
    {"30,7 k", 30.7, 1, "kWh", right, 30.7},
    {"30,7", 30.7, 1, "kWh", right, 30.7},
    {"30,7 kW", 30.7, 1, "kWh", other, 0},
    // lengths and cross-sections: "m" is the metre there, not milli
    {"25 m", 25, 1, "m", right, 25},
    {"25m", 25, 1, "m", right, 25},
    {"25 mm", 0.025, 1, "m", right, 0.025},
    {"2,5 mm²", 2.5, 1, "mm²", right, 2.5},
    {"2,5 mm2", 2.5, 1, "mm²", right, 2.5},
    {"2,5mm^2", 2.5, 1, "mm²", right, 2.5},
    {"0,0000025 m²", 2.5, 1, "mm²", right, 2.5},
    // units without a prefix, and none at all
    {"36,9°", 36.87, 1, "°", right, 36.9},
    {"36,9 °", 36.87, 1, "°", right, 36.9},
    {"36,9 grader", 36.87, 1, "°", right, 36.9},
    {"0,64 rad", 36.87, 1, "°", other, 0},
    {"1450 o/min", 1450, 1, "o/min", right, 1450},
    {"3,5 %", 3.5, 1, "%", right, 3.5},
    {"1200 kr", 1200, 1, "kr", right, 1200},
    {"0,5 kvar", 500, 1, "VAr", right, 500},
    {"5 h", 5, 1, "H", other, 0},
    {"5 mH", 5e-3, 1, "H", right, 5e-3},
    {"0,8", 0.8, 1, "", right, 0.8},
    {"800m", 0.8, 1, "", right, 0.8},
    {"0,8 V", 0.8, 1, "", other, 0},
    {"2π", 6.2832, 1, "", right, 6.283185307179586},
    {"2pi", 6.2832, 1, "", right, 6.283185307179586},
    // A number times a power of ten, in every way it is written, with and without the unit and
    // its prefix, is read as its value; another unit after it is told as any other unit is.
    {"4,52·10³ W", p, 1, "W", right, 4520},
    {"4,52·10³", p, 1, "W", right, 4520},
    {"4,52 · 10³ W", p, 1, "W", right, 4520},
    {"4,52×10³ W", p, 1, "W", right, 4520},
    {"4,52⋅10³W", p, 1, "W", right, 4520},
    {"4,52*10^3 W", p, 1, "W", right, 4520},
    {"4,52·10^3 W", p, 1, "W", right, 4520},
    {"4,52x10^3 W", p, 1, "W", right, 4520},
    {"4,52 X 10^3", p, 1, "W", right, 4520},
    {"4,52*10**3 W", p, 1, "W", right, 4520},
    {"4,52e3 W", p, 1, "W", right, 4520},
    {"4,52E3", p, 1, "W", right, 4520},
    {"4,52·10⁰ kW", p, 1, "W", right, 4520},
    {"4520·10⁻³ kW", p, 1, "W", right, 4520},
    {"4,52·10⁶ mW", p, 1, "W", right, 4520},
    {"4,52*10^-3 MW", p, 1, "W", right, 4520},
    {"4,52·10³ kW", p, 1, "W", wrong, 4.52e6},
    {"4,1·10³ W", p, 1, "W", wrong, 4100},
    {"-4,52·10³ W", p, 1, "W", wrong, -4520},
    {"4,52·10³ A", p, 1, "W", other, 0},
    {"4,52*10^3 kVA", p, 1, "W", other, 0},
    {"4,52·10³ Watt", p, 1, "W", right, 4520},
    {"4,52·10³ Wattage", p, 1, "W", unreadable, 0},
    {"4,52·10³ W W", p, 1, "W", unreadable, 0},
    // The exercise page's voltage, in each form the program could not read before.
    {"6,894·10² V", 689.4, 1, "V", right, 689.4},
    {"6,894*10^2 V", 689.4, 1, "V", right, 689.4},
    {"6,894·10²", 689.4, 1, "V", right, 689.4},
    {"6,894*10^2", 689.4, 1, "V", right, 689.4},
    {"6,894e2 V", 689.4, 1, "V", right, 689.4},
    {"6,894·10^(2) V", 689.4, 1, "V", right, 689.4},
    // Microfarads: with F the power of ten carries the micro; a bare number is in µF.
    {"47·10⁻⁶ F", 47e-6, 1e-6, "µF", right, 47e-6},
    {"4,7*10^-5 F", 47e-6, 1e-6, "µF", right, 47e-6},
    {"4,7·10¹ µF", 47e-6, 1e-6, "µF", right, 47e-6},
    {"4,7·10¹", 47e-6, 1e-6, "µF", right, 47e-6},
    {"4,7·10⁴ nF", 47e-6, 1e-6, "µF", right, 47e-6},
    {"47·10⁻⁶", 47e-6, 1e-6, "µF", wrong, 47e-12},
    {"47·10⁻⁶ V", 47e-6, 1e-6, "µF", other, 0},
    // A unit the task computes in, and none at all.
    {"3,07·10¹ kWh", 30.7, 1, "kWh", right, 30.7},
    {"3,07·10⁴ Wh", 30.7, 1, "kWh", right, 30.7},
    {"8·10⁻¹", 0.8, 1, "", right, 0.8},
    {"8·10⁻¹ V", 0.8, 1, "", other, 0},
    // What a teacher reads as the answer: a full stop that ends the sentence, a capital K for
    // kilo, the unit written as a word in Danish or English, singular or plural, with a prefix
    // as a word too. A unit that is not the asked one stays another unit, full stop or not.
    // a full stop after the number or the unit
    {"230 V.", 230, 1, "V", right, 230},
    {"230.", 230, 1, "V", right, 230},
    {"0,9985.", 0.9985, 1, "", right, 0.9985},
    {"338,2 mA.", 0.3382, 1, "A", right, 0.3382},
    {"207,6 V.", 207.6, 1, "V", right, 207.6},
    {"207,6 V. ", 207.6, 1, "V", right, 207.6},
    {"1200 kr.", 1200, 1, "kr", right, 1200},
    {"230 V.", 10, 1, "A", other, 0},
    {"230 V..", 230, 1, "V", unreadable, 0},
    {".", 230, 1, "V", unreadable, 0},
    // K for kilo
    {"0,9995 KΩ", 999.5, 1, "Ω", right, 999.5},
    {"0,8817 KW", 881.7, 1, "W", right, 881.7},
    {"0,8817 KW.", 881.7, 1, "W", right, 881.7},
    {"30,7 KWh", 30.7, 1, "kWh", right, 30.7},
    {"0,9995 K", 999.5, 1, "Ω", right, 999.5},
    {"0,8817 KA", 881.7, 1, "W", other, 0},
    // the unit as a word
    {"230 volt", 230, 1, "V", right, 230},
    {"230 volts", 230, 1, "V", right, 230},
    {"4700 ohms", 4700, 1, "Ω", right, 4700},
    {"4,7 kiloohm", 4700, 1, "Ω", right, 4700},
    {"4,7 kohm", 4700, 1, "Ω", right, 4700},
    {"10 ampere", 10, 1, "A", right, 10},
    {"10 amperes", 10, 1, "A", right, 10},
    {"10 amps", 10, 1, "A", right, 10},
    {"338,2 milliampere", 0.3382, 1, "A", right, 0.3382},
    {"2300 watt", 2300, 1, "W", right, 2300},
    {"2300 Watts", 2300, 1, "W", right, 2300},
    {"2,3 kilowatt", 2300, 1, "W", right, 2300},
    {"2,3 kW.", 2300, 1, "W", right, 2300},
    {"800 voltampere", 800, 1, "VA", right, 800},
    {"500 var", 500, 1, "VAr", right, 500},
    {"30,7 kilowatttimer", 30.7, 1, "kWh", right, 30.7},
    {"30,7 kilowatt-timer", 30.7, 1, "kWh", right, 30.7},
    {"30,7 kilowatt hours", 30.7, 1, "kWh", right, 30.7},
    {"47 mikrofarad", 47e-6, 1e-6, "µF", right, 47e-6},
    {"47 microfarads", 47e-6, 1e-6, "µF", right, 47e-6},
    {"80 millihenry", 0.08, 1, "H", right, 0.08},
    {"50 hertz", 50, 1, "Hz", right, 50},
    {"20 millisekunder", 0.02, 1, "s", right, 0.02},
    {"25 meter", 25, 1, "m", right, 25},
    {"2,5 kvadratmillimeter", 2.5, 1, "mm²", right, 2.5},
    {"36,9 grader", 36.87, 1, "°", right, 36.9},
    {"36,9 degrees", 36.87, 1, "°", right, 36.9},
    {"3,5 procent", 3.5, 1, "%", right, 3.5},
    {"1450 omdrejninger pr. minut", 1450, 1, "o/min", right, 1450},
    {"1450 rpm", 1450, 1, "o/min", right, 1450},
    {"26,4 newtonmeter", 26.4, 1, "Nm", right, 26.4},
    {"1200 kroner", 1200, 1, "kr", right, 1200},
    {"1200 kroner pr. år", 1200, 1, "kr/år", right, 1200},
    {"5 timer", 5, 1, "h", right, 5},
    {"314 radianer pr. sekund", 314, 1, "rad/s", right, 314},
    {"1200 vindinger", 1200, 1, "vindinger", right, 1200},
    // a word for another unit is another unit
    {"230 volt", 10, 1, "A", other, 0},
    {"2300 watt", 2300, 1, "VA", other, 0},
    {"1450 rpm", 1450, 1, "W", other, 0},
    {"5 timer", 5, 1, "H", other, 0},
    {"230 volt.", 230, 1, "V", right, 230},
    {"230 voltage", 230, 1, "V", unreadable, 0},
};

TEST(CheckAnswer, ReadsNumbersUnitsAndPowersOfTen) {
    for (const ReadCase& c : readCases) {
        const fl::AnswerCheck a = fl::checkAnswer(c.text, c.facit, c.scale, c.unit);
        EXPECT_EQ(a.right, c.kind == right) << c.text << " (" << c.unit << ")";
        EXPECT_EQ(a.otherUnit, c.kind == other) << c.text << " (" << c.unit << ")";
        EXPECT_EQ(a.unreadable, c.kind == unreadable) << c.text << " (" << c.unit << ")";
        EXPECT_FALSE(a.empty) << c.text;
        EXPECT_NEAR(a.value, c.value, 1e-9 * std::fabs(c.value)) << c.text << " (" << c.unit << ")";
    }
    EXPECT_EQ(fl::checkAnswer("4,52·10³ kW", p, 1, "W").typedUnit, "kW");
    EXPECT_EQ(fl::checkAnswer("4,52·10³", p, 1, "W").typedUnit, "");
    // A wrong unit is told as typed, without the full stop.
    EXPECT_EQ(fl::otherUnitText(fl::checkAnswer("230 V.", 10, 1, "A"), "A"),
              "Enheden passer ikke til det, der spørges om: du har skrevet <b>V</b>, men svaret "
              "skal være i <b>A</b>.");
}

// An answer that cannot be read names what stopped the reading and shows how to write it in
// the asked unit.
TEST(CheckAnswer, UnreadableSaysWhy) {
    const struct {
        const char* text;
        const char* unit;
        const char* notRead;
        const char* message;
    } cases[] = {
        {"1450 omdr", "o/min", "omdr",
         "Jeg kan ikke læse „omdr“ i dit svar. Skriv et tal i o/min, fx 2,38 eller 2,38 o/min."},
        {"2300 wat", "W", "wat",
         "Jeg kan ikke læse „wat“ i dit svar. Skriv et tal i W, fx 2,38 eller 2,38 W (eller med "
         "præfiks: 2,38 kW)."},
        {"0,35 A A", "A", "A A",
         "Jeg kan ikke læse „A A“ i dit svar. Skriv et tal i A, fx 2,38 eller 2,38 A (eller med "
         "præfiks: 2,38 mA)."},
        {"abc", "V", "abc",
         "Jeg kan ikke læse „abc“ i dit svar. Skriv et tal i V, fx 2,38 eller 2,38 V (eller med "
         "præfiks: 2,38 kV)."},
        {"47 <b>", "µF", "<b>",
         "Jeg kan ikke læse „&lt;b>“ i dit svar. Skriv et tal i µF, fx 47, 47 µF eller 47u."},
        {"0,8 x", "", "x", "Jeg kan ikke læse „x“ i dit svar. Skriv et tal uden enhed, fx 0,85."},
        {"30,7 kWhh", "kWh", "kWhh",
         "Jeg kan ikke læse „kWhh“ i dit svar. Skriv et tal i kWh, fx 2,38 eller 2,38 kWh."},
        {"36,9 gr", "°", "gr",
         "Jeg kan ikke læse „gr“ i dit svar. Skriv et tal i grader, fx 2,38 eller 2,38°."},
        // Two numbers are not read as one: "780 230" is not 780230.
        {"780 230", "V", "780 230",
         "Du har skrevet to tal, „780 230“ – skriv svaret som ét tal uden mellemrum mellem "
         "cifrene. Skriv et tal i V, fx 2,38 eller 2,38 V (eller med præfiks: 2,38 kV)."},
        {"1e400 V", "V", "",
         "Jeg kan ikke læse dit svar – tallet er for stort til at regne med. Skriv et tal i V, fx "
         "2,38 eller 2,38 V (eller med præfiks: 2,38 kV)."},
    };
    for (const auto& c : cases) {
        const fl::AnswerCheck a = fl::checkAnswer(c.text, 1, 1, c.unit);
        ASSERT_TRUE(a.unreadable) << c.text;
        EXPECT_EQ(a.notRead, c.notRead) << c.text;
        EXPECT_EQ(fl::unreadableText(a, c.unit), c.message) << c.text;
    }
}

// What an answer carried after its number, for showing it as typed.
TEST(CheckAnswer, TypedUnit) {
    const struct {
        const char* text;
        const char* unit;
        const char* typed;
    } cases[] = {
        {"229,9 V", "V", "V"},  {"0,2299 kV", "V", "kV"},    {"229,9 A", "V", "A"},
        {"35 µ", "µF", "µ"},    {"12 ohm", "Ω", "ohm"},      {"229,9", "V", ""},
        {"91,6*2,51", "V", ""}, {"229,9 Volt", "V", "Volt"}, {"2π", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::checkAnswer(c.text, 229.9, 1, c.unit).typedUnit, c.typed) << c.text;
}

TEST(CheckAnswer, OtherUnitText) {
    EXPECT_EQ(fl::otherUnitText(fl::checkAnswer("229,9 A", 229.9, 1, "V"), "V"),
              "Enheden passer ikke til det, der spørges om: du har skrevet <b>A</b>, men svaret "
              "skal være i <b>V</b>.");
    EXPECT_EQ(fl::otherUnitText(fl::checkAnswer("35 V", 35e-6, 1e-6, "µF"), "µF"),
              "Enheden passer ikke til det, der spørges om: du har skrevet <b>V</b>, men svaret "
              "skal være i <b>µF</b>.");
    EXPECT_EQ(fl::otherUnitText(fl::checkAnswer("0,8 V", 0.8, 1, ""), ""),
              "Enheden passer ikke til det, der spørges om: du har skrevet <b>V</b>, men svaret "
              "er et tal uden enhed.");
}

// Answers as students write them, read as a teacher reads them: a leading "symbol =" naming the
// asked quantity (or "=" alone), "ca.", a working that ends in "= answer", a percentage for a
// number without unit, and the kind of current after a voltage or a current. A symbol of
// another quantity is told, neither right nor wrong.
TEST(CheckAnswer, AnswersAsStudentsWriteThem) {
    enum Verdict { right, wrong, other, unreadable, otherSymbol };
    const struct {
        const char* text;
        const char* asked; // the quantity key
        const char* unit;
        double facit;
        Verdict verdict;
        double value;
    } cases[] = {
        // the asked symbol, or "=" alone
        {"U = 12 V", "U", "V", 12, right, 12},
        {"U=12V", "U", "V", 12, right, 12},
        {"= 230 V", "U", "V", 230, right, 230},
        {"=230", "U", "V", 230, right, 230},
        {"R = 21,3 Ω", "R", "Ω", 21.3, right, 21.3},
        {"R = 21,3 ohm.", "R", "Ω", 21.3, right, 21.3},
        {"U = 13 V", "U", "V", 12, wrong, 13},
        {"U_C = 12 V", "UC", "V", 12, right, 12},
        {"UC = 12 V", "UC", "V", 12, right, 12},
        {"Uc=12", "UC", "V", 12, right, 12},
        {"U = 12 V", "UC", "V", 12, right, 12}, // the letter alone
        {"U₀ = 230 V", "U_0", "V", 230, right, 230},
        {"U0 = 230 V", "U_0", "V", 230, right, 230},
        {"P₁ = 1,2 kW", "P_1", "W", 1200, right, 1200},
        {"ΔU = 3,2 V", "dU", "V", 3.2, right, 3.2},
        {"dU = 3,2 V", "dU", "V", 3.2, right, 3.2},
        {"delta U = 3,2 V", "dU", "V", 3.2, right, 3.2},
        {"cos φ = 0,85", "cosphi", "", 0.85, right, 0.85},
        {"cosphi=0.85", "cosphi", "", 0.85, right, 0.85},
        {"cos(phi) = 0,85", "cosphi", "", 0.85, right, 0.85},
        {"Cos φ = 0,85", "cosphi1", "", 0.85, right, 0.85},
        {"η = 0,754", "eta", "", 0.754, right, 0.754},
        {"eta = 0,754", "eta", "", 0.754, right, 0.754},
        {"X_L = 31,4 Ω", "XL", "Ω", 31.4, right, 31.4},
        // a working that ends in the answer
        {"U = 91,6 · 2,51 = 229,9 V", "U", "V", 229.9, right, 229.9},
        {"91,6*2,51 = 229,9 V", "U", "V", 229.9, right, 229.9},
        {"U = R · I = 229,9 V", "U", "V", 229.9, right, 229.9},
        // about
        {"ca. 12 V", "U", "V", 12, right, 12},
        {"ca 12 V", "U", "V", 12, right, 12},
        {"Ca. 12 V", "U", "V", 12, right, 12},
        {"cirka 12 V", "U", "V", 12, right, 12},
        {"≈ 12 V", "U", "V", 12, right, 12},
        {"~12 V", "U", "V", 12, right, 12},
        {"U ≈ 12 V", "U", "V", 12, right, 12},
        {"U = ca. 12 V", "U", "V", 12, right, 12},
        // a symbol of another quantity
        {"I = 12 V", "UC", "V", 12, otherSymbol, 0},
        {"U = 3,2 V", "dU", "V", 3.2, otherSymbol, 0},
        {"φ = 0,85", "cosphi", "", 0.85, otherSymbol, 0},
        {"R = 120 Ω", "Z", "Ω", 120, otherSymbol, 0},
        // no symbol known: any symbol
        {"I = 3 A", "", "A", 3, right, 3},
        // nothing after "=", or no symbol and no number before it
        {"U =", "U", "V", 12, unreadable, 0},
        {"U = ca.", "U", "V", 12, unreadable, 0},
        {"ca.", "U", "V", 12, unreadable, 0},
        {"12 V = U", "U", "V", 12, unreadable, 0},
        {"? = 12 V", "U", "V", 12, unreadable, 0},
        {"cavity", "U", "V", 12, unreadable, 0},
        // a percentage of a number without unit
        {"75,4 %", "eta", "", 0.754, right, 0.754},
        {"75,4%", "eta", "", 0.754, right, 0.754},
        {"η = 75,4 %", "eta", "", 0.754, right, 0.754},
        {"75,4 procent", "eta", "", 0.754, right, 0.754},
        {"85 %", "cosphi", "", 0.85, right, 0.85},
        {"0,754", "eta", "", 0.754, right, 0.754},
        {"75,4", "eta", "", 0.754, wrong, 75.4},
        {"754 %", "eta", "", 0.754, wrong, 7.54},
        {"75,4 %", "U", "V", 0.754, other, 0},
        // the kind of current
        {"12 VAC", "U", "V", 12, right, 12},
        {"12 V AC", "U", "V", 12, right, 12},
        {"12 Vac", "U", "V", 12, right, 12},
        {"12 V~", "U", "V", 12, right, 12},
        {"12 V ~", "U", "V", 12, right, 12},
        {"12 VDC", "U", "V", 12, right, 12},
        {"0,012 kVAC", "U", "V", 12, right, 12},
        {"12 volt AC", "U", "V", 12, right, 12},
        {"350 mA~", "I", "A", 0.35, right, 0.35},
        {"0,35 A AC", "I", "A", 0.35, right, 0.35},
        {"U = 12 VAC", "U", "V", 12, right, 12},
        {"12 VAC", "I", "A", 12, other, 0},
        {"12 WAC", "P", "W", 12, unreadable, 0},
    };
    for (const auto& c : cases) {
        const fl::AnswerCheck a = fl::checkAnswer(c.text, c.facit, 1, c.unit, c.asked);
        const std::string what = std::string(c.text) + " (" + c.asked + ")";
        EXPECT_EQ(a.right, c.verdict == right) << what;
        EXPECT_EQ(a.otherUnit, c.verdict == other) << what;
        EXPECT_EQ(a.unreadable, c.verdict == unreadable) << what;
        EXPECT_EQ(a.otherSymbol, c.verdict == otherSymbol) << what;
        EXPECT_FALSE(a.empty) << what;
        EXPECT_NEAR(a.value, c.value, 1e-9 * std::fabs(c.value)) << what;
    }
    // The symbol as typed, and the message beside what is asked.
    const fl::AnswerCheck symbol = fl::checkAnswer("I = 12 V", 12, 1, "V", "UC");
    EXPECT_EQ(symbol.typedSymbol, "I");
    EXPECT_EQ(fl::otherSymbolText(symbol, "UC"),
              "Du har skrevet svaret som <b>I =</b>, men der spørges om <b>U<sub>C</sub></b>. "
              "Skriv svaret for <b>U<sub>C</sub></b> – med eller uden „U<sub>C</sub> =“ foran.");
    EXPECT_EQ(fl::otherSymbolText(fl::checkAnswer("φ = 0,85", 0.85, 1, "", "cosphi"), "cosphi"),
              "Du har skrevet svaret som <b>φ =</b>, men der spørges om <b><span "
              "class=\"fn\">cos</span> φ</b>. Skriv svaret for <b><span class=\"fn\">cos</span> "
              "φ</b> – med eller uden „<span class=\"fn\">cos</span> φ =“ foran.");
    // What could not be read is the whole answer.
    EXPECT_EQ(fl::checkAnswer("U =", 12, 1, "V", "U").notRead, "U =");
    // A capacitance in µF with its symbol.
    EXPECT_TRUE(fl::checkAnswer("C = 47 µF", 47e-6, 1e-6, "µF", "C").right);
    EXPECT_TRUE(fl::checkAnswer("C = 47", 47e-6, 1e-6, "µF", "C").right);
}

} // namespace
