#include "core/number_reading.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* in;
    double want; // NaN for "not readable"
};

// A text typed into a field in `unit`, and the value it must read as.
struct FieldCase {
    const char* text;
    const char* unit;
    double want; // NaN: not read
};

template <std::size_t N> void expectFieldReadings(const FieldCase (&cases)[N]) {
    for (const FieldCase& c : cases) {
        const double got = fl::parseNumberIn(c.text, c.unit);
        if (std::isnan(c.want))
            EXPECT_TRUE(std::isnan(got)) << c.text << " in " << c.unit;
        else
            EXPECT_NEAR(got, c.want, 1e-12 * std::fabs(c.want)) << c.text << " in " << c.unit;
    }
}

} // namespace

TEST(NumberReading, ParseNumber) {
    const double nan = std::nan("");
    const ParseCase cases[] = {
        // Plain numbers with a comma or a point, blanks and a prefix.
        {"1,5k", 1500},
        {" 2,2 µ ", 2.2e-6},
        {"2.2u", 2.2e-6},
        {"2,2μ", 2.2e-6},
        {"1e3", 1000},
        {"5 k", 5000},
        {"4,7 n", 4.7e-9},
        {"\t12\n", 12},
        {"-0,25", -0.25},
        {"+3", 3},
        {"1.000,5", 1000.5},
        {"3p", 3e-12},
        {"2G", 2e9},
        {"0e-400", 0},
        // Calculator input.
        {"2*3", 6},
        {"230*√2", 230 * std::sqrt(2.0)},
        {"4k7", 4700},
        // Unreadable.
        {"2E", nan},
        {"1 000", nan}, // two numbers
        {"780 230", nan},
        {"abc", nan},
        {"5 kV", nan},
        {"4,7k2", nan},
        // Not finite on every path: scanned, scanned with a prefix, calculated.
        {"1/0", nan},
        {"1e400", nan},
        {"-1e400", nan},
        {"1e308k", nan},
        {"1e308*10", nan},
        {"√(−1)", nan},
        // Too close to 0 to hold is no 0.
        {"1e-400", nan},
        {"1e-320p", nan},
        {"1e-200*1e-200", nan},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.in);
        bool empty = true;
        double got = fl::parseNumber(c.in, &empty);
        EXPECT_FALSE(empty);
        if (std::isnan(c.want))
            EXPECT_TRUE(std::isnan(got)) << got;
        else
            EXPECT_NEAR(got, c.want, std::abs(c.want) * 1e-12);
    }
}

TEST(NumberReading, BlankTextIsEmpty) {
    for (const char* in : {"", "   ", "\t", " \r\n "}) {
        SCOPED_TRACE(in);
        bool empty = false;
        EXPECT_TRUE(std::isnan(fl::parseNumber(in, &empty)));
        EXPECT_TRUE(empty);
    }
    EXPECT_TRUE(std::isnan(fl::parseNumber("")));
    EXPECT_DOUBLE_EQ(fl::parseNumber("7"), 7);
}

TEST(NumberReading, ScanNumber) {
    struct Case {
        const char* in;
        bool ok;
        double value;
        const char* prefix;
    };
    const Case cases[] = {
        {"1,5k", true, 1.5, "k"},      {" 2,2 µ ", true, 2.2, "µ"},   {"5μ", true, 5, "μ"},
        {"4,7 n", true, 4.7, "n"},     {".5", true, 0.5, ""},         {"5.", true, 5, ""},
        {"-3e2", true, -300, ""},      {"+1,5E-3", true, 0.0015, ""}, {"1 000", false, 0, ""},
        {"2e+", false, 0, ""},         {"2E", false, 0, ""},          {"5 kV", false, 0, ""},
        {".", false, 0, ""},           {"+", false, 0, ""},           {"", false, 0, ""},
        {"1.000,5", true, 1000.5, ""}, {"k", false, 0, ""},           {"4k7", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        double value = -42;
        std::string prefix = "unchanged";
        ASSERT_EQ(fl::scanNumber(c.in, value, prefix), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value);
            EXPECT_EQ(prefix, c.prefix);
        } else {
            EXPECT_EQ(value, -42);
            EXPECT_EQ(prefix, "unchanged");
        }
    }
    double big = 0;
    std::string prefix;
    ASSERT_TRUE(fl::scanNumber("1e400", big, prefix));
    EXPECT_TRUE(std::isinf(big));
}

// The number in front and what follows it, for reading an answer with its unit.
TEST(NumberReading, ScanLeadingNumber) {
    struct Case {
        const char* in;
        bool ok;
        double value;
        const char* suffix;
    };
    const Case cases[] = {
        {"229,9 V", true, 229.9, "V"},
        {"229.9V", true, 229.9, "V"},
        {" 0,2299 kV ", true, 0.2299, "kV"},
        {"30,7 k Wh", true, 30.7, "kWh"},
        {"1e3 mA", true, 1000, "mA"},
        {"2,5 mm²", true, 2.5, "mm²"},
        {"2e", true, 2, "e"},
        {"12", true, 12, ""},
        {"V 229", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        double value = -42;
        std::string suffix = "unchanged";
        ASSERT_EQ(fl::scanLeadingNumber(c.in, value, suffix), c.ok);
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -42);
        EXPECT_EQ(suffix, c.ok ? c.suffix : "unchanged");
    }
}

// A number times a power of ten, as the program writes it ("·10³") and as students type it.
TEST(NumberReading, PowerOfTen) {
    struct Case {
        const char* in;
        bool ok;
        double value;
        const char* suffix;
    };
    const Case cases[] = {
        {"6,894·10²", true, 689.4, ""},
        {"6,894 · 10² V", true, 689.4, "V"},
        {"6,894⋅10²", true, 689.4, ""},
        {"6,894×10²", true, 689.4, ""},
        {"6,894*10^2 V", true, 689.4, "V"},
        {"6,894·10^2", true, 689.4, ""},
        {"6,894x10^2", true, 689.4, ""},
        {"6,894X10^2", true, 689.4, ""},
        {"6,894*10**2", true, 689.4, ""},
        {"4,52·10³ kW", true, 4520, "kW"},
        {"100·10⁻⁶ F", true, 1e-4, "F"},
        {"47·10⁻⁶", true, 47e-6, ""},
        {"47*10^-6", true, 47e-6, ""},
        {"47*10^−6", true, 47e-6, ""},
        {"47*10^(-6)", true, 47e-6, ""},
        {"47*10^+3", true, 47e3, ""},
        {"2,5·10⁺³", true, 2500, ""},
        {"-3·10¹⁰", true, -3e10, ""},
        {"1,2·10⁰", true, 1.2, ""},
        {"10³ W", true, 1000, "W"},
        {"10^-3", true, 1e-3, ""},
        {"-10⁻²", true, -0.01, ""},
        // Not a power of ten: the rest stays for the caller.
        {"6,894·10", true, 6.894, "·10"},
        {"6,894*10^", true, 6.894, "*10^"},
        {"6,894*10^(2", true, 6.894, "*10^(2"},
        {"6,894·10⁻", true, 6.894, "·10⁻"},
        {"6,894·11²", true, 6.894, "·11²"},
        {"6,894e2*10^2", true, 689.4, "*10^2"},
        {"2*3", true, 2, "*3"},
        {"100²", true, 100, "²"},
        {"10", true, 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        double value = -42;
        std::string suffix = "unchanged";
        ASSERT_EQ(fl::scanLeadingNumber(c.in, value, suffix), c.ok);
        EXPECT_NEAR(value, c.value, std::abs(c.value) * 1e-12);
        EXPECT_EQ(suffix, c.suffix);
    }
    // A whole field in this notation is a number, prefix and all, also beyond a double's range.
    const ParseCase parsed[] = {
        {"6,894·10²", 689.4},
        {"2,2·10³ k", 2.2e6},
        {"4,7*10^-3 m", 4.7e-6},
        {"1·10⁴⁰⁰", std::nan("")},
    };
    for (const ParseCase& c : parsed) {
        SCOPED_TRACE(c.in);
        const double got = fl::parseNumber(c.in);
        if (std::isnan(c.want))
            EXPECT_TRUE(std::isnan(got)) << got;
        else
            EXPECT_NEAR(got, c.want, std::abs(c.want) * 1e-12);
    }
    EXPECT_TRUE(fl::numberTooLarge("1·10⁴⁰⁰"));
}

TEST(NumberReading, IsPlainNumber) {
    struct Case {
        const char* in;
        bool want;
    };
    const Case cases[] = {
        {"5.", true},  {".5", true},     {"+5", true},     {"-0,25", true},  {" 12 ", true},
        {"0", true},   {".", false},     {"+", false},     {"", false},      {"5e3", false},
        {"5k", false}, {"1 000", false}, {"1.2.3", false}, {"1,2,3", false}, {"--5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fl::isPlainNumber(c.in), c.want);
    }
}

// A number too large to hold is told apart from text that cannot be read at all.
TEST(NumberReading, NumberTooLarge) {
    struct Case {
        std::string in;
        bool want;
    };
    const Case cases[] = {
        {"1" + std::string(400, '0'), true},
        {"-" + std::string(400, '9'), true},
        {"1e400", true},
        {"1,5e309", true},
        {"1e308k", true},
        {"1e200*1e200", true},
        {"2 * 1e308", true},
        {"1e308", false},
        {"1" + std::string(300, '0'), false},
        {"1e-400", false},
        {"1/0", false},
        {"abc", false},
        {"", false},
        {"   ", false},
        {"230", false},
        {"sqrt(-1)", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fl::numberTooLarge(c.in), c.want) << c.in;
        if (c.want) {
            EXPECT_TRUE(std::isnan(fl::parseNumber(c.in))) << c.in;
        }
    }
}

TEST(NumberReading, NumberTooSmall) {
    const struct {
        const char* in;
        bool want;
    } cases[] = {
        {"1e-400", true},        {"-2,5e-330", true}, {"1e-320p", true}, {"1·10⁻⁴⁰⁰", true},
        {"1e-200*1e-200", true}, {"1e-320", false},   {"0e-400", false}, {"0", false},
        {"1e400", false},        {"abc", false},      {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::numberTooSmall(c.in), c.want) << c.in;
}

namespace {

// A value typed with the unit of its field, as the program prints it, reads as the number and
// prefix before it; another unit, or a unit alone, is not read.
TEST(NumberReading, ValueInItsFieldsUnit) {
    const double nan = std::nan("");
    const FieldCase cases[] = {
        {"100 µF", "F", 100e-6},
        {"100µF", "F", 100e-6},
        {"100 uF", "F", 100e-6},
        {"100mH", "H", 0.1},
        {"100 mH", "H", 0.1},
        {"4,7 kΩ", "Ω", 4700},
        {"4,7kΩ", "Ω", 4700},
        {"4,7 KΩ", "Ω", 4700},
        {"4,7 kohm", "Ω", 4700},
        {"10 Ohm", "Ω", 10},
        {"230 V", "V", 230},
        {"230 v", "V", 230},
        {"50 Hz", "Hz", 50},
        {"50hz", "Hz", 50},
        {"0,4 Ω/km", "Ω/km", 0.4},
        {"68µ", "F", 68e-6},
        {"230", "V", 230},
        {"2*115 V", "V", 230},
        {"25 mm", "m", 0.025},
        {"25 m", "m", 25},
        {"4,7 k", "Ω", 4700},
        // A keyboard has no "²": "mm2" is how most students write it.
        {"2,5 mm2", "mm²", 2.5},
        {"2,5mm²", "mm²", 2.5},
        {"2,5 mm3", "mm²", nan},
        {"230 V", "A", nan},
        {"100 µH", "F", nan},
        {"V", "V", nan},
        {"4,7 kΩ", "", nan},
        {"5 M", "m", 5e6},
        {"100 µF F", "F", nan},
    };
    expectFieldReadings(cases);
    bool empty = false;
    EXPECT_TRUE(std::isnan(fl::parseNumberIn("  ", "V", &empty)));
    EXPECT_TRUE(empty);
    EXPECT_EQ(fl::withoutUnit("4,7 kΩ", "Ω"), "4,7 k");
    EXPECT_EQ(fl::withoutUnit("230 A", "V"), "230 A");
}

// A symbol after a number that is a unit of the field's kind is that unit, never a prefix: "5 m"
// for a length is the metre, "2 T" a tesla, "3 h" hours; where it is no unit of the field, "m"
// stays milli ("5 m" for H is 5 mH). A length in another length unit is converted.
TEST(NumberReading, ABareUnitSymbolIsTheUnit) {
    const double nan = std::nan("");
    const FieldCase cases[] = {
        // m is the unit.
        {"5 m", "m", 5},
        {"5m", "m", 5},
        {"5 mm", "m", 0.005},
        {"5 km", "m", 5000},
        {"30 cm", "m", 0.3},
        {"5 m", "mm", 5000},
        {"2,3 m", "mm", 2300},
        {"5m", "mm", 5000},
        {"5 mm", "mm", 5},
        {"1,5 cm", "mm", 15},
        {"5 m", "km", 0.005},
        {"5 M", "m", 5e6},
        // Other units as themselves.
        {"2 T", "T", 2},
        {"3 h", "h", 3},
        {"3 s", "s", 3},
        {"3 ms", "s", 0.003},
        {"2 Nm", "Nm", 2},
        {"1450 o/min", "o/min", 1450},
        {"90°", "°", 90},
        // m where it is no unit of the field: milli.
        {"5 m", "H", 0.005},
        {"30m", "A", 0.03},
        {"5 m", "s", 0.005},
        {"0,5 m", "Ω/km", 0.0005},
        // Another unit, not read.
        {"3 h", "s", nan},
        {"2 T", "V", nan},
        {"5 m²", "mm", nan},
        {"5 kg", "m", nan},
    };
    expectFieldReadings(cases);
    // Exactly, as the sheet shows what was typed.
    EXPECT_EQ(fl::withoutUnit("2,3 m", "mm"), "2300");
    EXPECT_EQ(fl::withoutUnit("5 mm", "m"), "5 m");
}

// The spellings of one resistance a student types into a value field: each reads alike, with
// or without its unit, with K as kilo (no field is in kelvin); M stays mega and m milli. A field
// without a unit (the unit converter's number, a temperature) takes no K.
TEST(NumberReading, ValueFieldSpellings) {
    const double nan = std::nan("");
    const FieldCase cases[] = {
        {"2,2 K", "Ω", 2200},    {"2,2K", "Ω", 2200},     {"2,2 KΩ", "Ω", 2200},
        {"2,2KΩ", "Ω", 2200},    {"2,2 kΩ", "Ω", 2200},   {"2,2 k", "Ω", 2200},
        {"2,2k", "Ω", 2200},     {"2k2", "Ω", 2200},      {"2K2", "Ω", 2200},
        {"2k2 Ω", "Ω", 2200},    {"2,2 kohm", "Ω", 2200}, {"2,2 KOhm", "Ω", 2200},
        {"2.2 K", "Ω", 2200},    {"2200", "Ω", 2200},     {"2200 Ω", "Ω", 2200},
        {"2,2 M", "Ω", 2.2e6},   {"2,2 MΩ", "Ω", 2.2e6},  {"2,2 m", "Ω", 2.2e-3},
        {"2,2 mΩ", "Ω", 2.2e-3}, {"1,5 K", "V", 1500},    {"1,5K", "W", 1500},
        {"2,2 K", "", nan},      {"2K2", "", nan},        {"K", "Ω", nan},
        {"2,2 KK", "Ω", nan},    {"2 K2 Ω", "Ω", nan},
    };
    expectFieldReadings(cases);
}

TEST(NumberReading, HowToWriteAValue) {
    EXPECT_EQ(fl::howToWrite("Ω"),
              "Skriv et tal, evt. med præfiks og enhed, fx 4,7k eller 4,7 kΩ.");
    EXPECT_EQ(fl::howToWrite("F"),
              "Skriv et tal, evt. med præfiks og enhed, fx 100u eller 100 µF.");
    EXPECT_EQ(fl::howToWrite("H"),
              "Skriv et tal, evt. med præfiks og enhed, fx 4,7m eller 4,7 mH.");
    EXPECT_EQ(fl::howToWrite(""), "Skriv et tal, fx 0,85.");
    EXPECT_EQ(fl::writingExample("Ω/km"), "4,7 eller 4,7 Ω/km");
}

} // namespace
