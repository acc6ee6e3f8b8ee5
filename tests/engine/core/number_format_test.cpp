#include "core/number_format.h"

#include "catalogue/formula_catalogue.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/text_util.h"
#include "non_finite.h"
#include "settings_guard.h"

namespace {

using testutil::kInf;
using testutil::kNaN;

void setDisplay(bool comma, const char* rounding) {
    fl::settings().decimalComma = comma;
    fl::settings().rounding = rounding;
}

// A plain number text (point, hyphen) read without the process locale.
double readPlain(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// The text with the decimal comma turned back into a point.
std::string withPoint(std::string text) {
    auto comma = text.find(',');
    if (comma != std::string::npos)
        text[comma] = '.';
    return text;
}

struct DisplayCase {
    double x;
    const char* p5;
    const char* d2;
};

// Written with the decimal comma on.
const DisplayCase kDisplayCases[] = {
    {0.0, "0", "0"},
    {-0.0, "0", "0"},
    // Only 0 reads as 0: a tiny value keeps its power of ten in both rounding modes.
    {5e-13, "500·10⁻¹⁵", "500·10⁻¹⁵"},
    {9.87654e-13, "987,65·10⁻¹⁵", "988·10⁻¹⁵"},
    {-9e-13, "−900·10⁻¹⁵", "−900·10⁻¹⁵"},
    {1e-300, "1·10⁻³⁰⁰", "1·10⁻³⁰⁰"},
    {1e-12, "1·10⁻¹²", "1·10⁻¹²"},
    {0.000123456, "123,46·10⁻⁶", "123·10⁻⁶"},
    {0.00099999, "999,99·10⁻⁶", "1·10⁻³"},
    {0.001, "0,001", "0,001"},
    {0.0012345678, "0,0012346", "0,00123"},
    {1.0 / 3.0, "0,33333", "0,333"},
    {3.14159265, "3,1416", "3,14"},
    {999.996, "1000", "1000"},
    {1234.5678, "1234,6", "1234,57"},
    {1234567.891, "1234600", "1234567,89"},
    {9999999.4, "10000000", "9999999,4"},
    {9999999.996, "10000000", "10000000"},
    {-1234.5678, "−1234,6", "−1234,57"},
    {1e7, "10·10⁶", "10·10⁶"},
    {12345678, "12,346·10⁶", "12,3·10⁶"},
    {999999999, "1·10⁹", "1·10⁹"},
    {-2.5e-9, "−2,5·10⁻⁹", "−2,5·10⁻⁹"},
    {6.02e23, "602·10²¹", "602·10²¹"},
    {-400, "−400", "−400"},
    {2, "2", "2"},
    {0.5, "0,5", "0,5"},
    {1e100, "10·10⁹⁹", "10·10⁹⁹"},
    {std::numeric_limits<double>::max(), "179,77·10³⁰⁶", "180·10³⁰⁶"},
    // A subnormal double shows only the digits it holds: the smallest holds one.
    {5e-324, "5·10⁻³²⁴", "5·10⁻³²⁴"},
    {1e-320, "10·10⁻³²¹", "10·10⁻³²¹"},
    {kNaN, "?", "?"},
    {kInf, "?", "?"},
    {-kInf, "?", "?"},
};

} // namespace

TEST(NumberFormat, DisplayTableInBothModesAndSeparators) {
    SettingsGuard guard;
    for (const auto& c : kDisplayCases) {
        SCOPED_TRACE(testing::Message() << c.x);
        setDisplay(true, "p5");
        EXPECT_EQ(fl::fmtNum(c.x), c.p5);
        setDisplay(true, "d2");
        EXPECT_EQ(fl::fmtNum(c.x), c.d2);
        setDisplay(false, "p5");
        EXPECT_EQ(fl::fmtNum(c.x), withPoint(c.p5));
        setDisplay(false, "d2");
        EXPECT_EQ(fl::fmtNum(c.x), withPoint(c.d2));
    }
}

TEST(NumberFormat, OtherPrecisionsIgnoreD2) {
    SettingsGuard guard;
    struct Case {
        double x;
        int sig;
        const char* want;
    };
    const Case cases[] = {
        {3.14159265, 6, "3,14159"}, {3.14159265, 4, "3,142"},   {3.14159265, 8, "3,1415927"},
        {1234.5678, 4, "1235"},     {12345678, 4, "12,35·10⁶"}, {0.000123456, 6, "123,456·10⁻⁶"},
        {0.00099999, 4, "1·10⁻³"},  {-1e-5, 8, "−10·10⁻⁶"},
    };
    for (const char* rounding : {"p5", "d2"}) {
        setDisplay(true, rounding);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << rounding << " " << c.x << " sig " << c.sig);
            EXPECT_EQ(fl::fmtNum(c.x, c.sig), c.want);
        }
    }
}

TEST(NumberFormat, OnlyTheFirstPointBecomesAComma) {
    SettingsGuard guard;
    setDisplay(true, "p5");
    // The exponent form holds one point at most; check no other byte changes.
    EXPECT_EQ(fl::fmtNum(12345678), "12,346·10⁶");
    EXPECT_EQ(fl::fmtPrecise(-0.5), "-0,5");
    setDisplay(false, "p5");
    EXPECT_EQ(fl::fmtPrecise(-0.5), "-0.5");
}

TEST(NumberFormat, FixedTextsFollowTheDecimalSign) {
    SettingsGuard guard;
    struct Case {
        const char* in;
        const char* comma;
        const char* point;
    };
    const Case cases[] = {
        {"Resistivitet (kobber 0,0175)", "Resistivitet (kobber 0,0175)",
         "Resistivitet (kobber 0.0175)"},
        {"cos φ = 0,9, og kredsen", "cos φ = 0,9, og kredsen", "cos φ = 0.9, og kredsen"},
        {"13, 15 og 1,5 mm²", "13, 15 og 1,5 mm²", "13, 15 og 1.5 mm²"}, // a list keeps its comma
        {"R₁,R₂ og 2,5", "R₁,R₂ og 2,5", "R₁,R₂ og 2.5"},                // subscripts are no digits
        {",5 og 5,", ",5 og 5,", ",5 og 5,"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        setDisplay(true, "p5");
        EXPECT_EQ(fl::withDecimalSign(c.in), c.comma);
        setDisplay(false, "p5");
        EXPECT_EQ(fl::withDecimalSign(c.in), c.point);
    }
}

TEST(NumberFormat, ValueWithUnit) {
    SettingsGuard guard;
    setDisplay(true, "p5");
    struct Case {
        double x;
        const char* unit;
        const char* want;
    };
    const Case cases[] = {
        {90, "°", "90°"},
        {2, "", "2"},
        {230, "V", "230 V"},
        {kNaN, "V", "? V"},
        {-1.5, "A", "−1,5 A"},
        {4.7e-6, "F", "4,7·10⁻⁶ F"},
        {1234.5678, "Ω", "1234,6 Ω"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(fl::fmtValUnit(c.x, c.unit), c.want);
    }
    setDisplay(true, "d2");
    EXPECT_EQ(fl::fmtValUnit(1234.5678, "W"), "1234,57 W");
}

TEST(NumberFormat, PlainFormattersKeepPointAndHyphen) {
    SettingsGuard guard;
    setDisplay(true, "d2");
    struct Case {
        std::string got;
        std::string want;
    };
    const Case cases[] = {
        {fl::fmtSig(-400, 5), "-400"},
        {fl::fmtSig(1234567, 5), "1234600"},
        {fl::fmtSig(0.0, 5), "0"},
        {fl::fmtSig(-0.0, 3), "0"},
        {fl::fmtSig(0.000123456, 3), "0.000123"},
        {fl::fmtSig(2.5, 0), "3"}, // a half rounds up, as a person rounds it
        {fl::fmtSig(3.5, 1), "4"},
        {fl::fmtSig(0.125, 2), "0.13"},
        {fl::fmtSig(1e20, 3), "100000000000000000000"},
        {fl::fmtShortest(0.1), "0.1"},
        {fl::fmtShortest(1e20), "100000000000000000000"},
        {fl::fmtShortest(-1.0 / 3.0), "-0.3333333333333333"},
        {fl::fmtShortest(0.1 + 0.2), "0.30000000000000004"},
        {fl::fmtShortest(5e-324), "0." + std::string(323, '0') + "5"},
        {fl::fmtPositional(1e20, 1), "100000000000000000000"},
        {fl::fmtPositional(1234.5, 2), "1200"},
        {fl::fmtPositional(0.00120, 5), "0.0012"},
        {fl::fmtPositional(-12.5, 3), "-12.5"},
        {fl::fmtPositional(-0.0, 3), "0"},
        {fl::fmtPrecise(1.0 / 3.0), "0,3333333333"},
        {fl::fmtPrecise(-1234567.891234), "-1234567,891"},
        {fl::fmtPrecise(4.7e-9), "0,0000000047"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(NumberFormat, ShortestReadsBackExactly) {
    // Cross-check against the standard library's own round trip.
    const double values[] = {0.1,
                             1.0 / 3.0,
                             2.0 / 3.0,
                             1e-7,
                             123456.789,
                             6.02214076e23,
                             4.9406564584124654e-324,
                             1.7976931348623157e308,
                             -299792458.0};
    for (double v : values) {
        SCOPED_TRACE(testing::Message() << v);
        const std::string text = fl::fmtShortest(v);
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, v);
    }
}

// Halves go up, away from zero, as a person rounds the decimal that was written or worked out,
// though the double below it lies a hair under the half (164,475 is 164,47499999999999…).
TEST(NumberFormat, HalvesRoundUpAsAPersonRounds) {
    SettingsGuard guard;
    struct Case {
        double x;
        int sig;
        const char* p5;
        const char* d2; // fmtNum in "d2", which counts decimals only when sig is 5
    };
    const Case cases[] = {
        // ½·h·g of the triangle with h 25,5 and g 12,9: 328,95 / 2 = 164,475 by hand.
        {0.5 * 25.5 * 12.9, 5, "164,48", "164,48"},
        {-164.475, 5, "−164,48", "−164,48"},
        {2.00005, 5, "2,0001", "2"},
        {1.005, 5, "1,005", "1,01"},
        {2.675, 5, "2,675", "2,68"},
        {0.125, 2, "0,13", "0,13"},
        {-0.125, 2, "−0,13", "−0,13"},
        {4.35, 2, "4,4", "4,4"},
        {1234.5, 4, "1235", "1235"},
        {12344.5, 5, "12345", "12344,5"},
        // The calculator's eight digits; a carry to 10⁷ stays written out.
        {9999999.95, 8, "10000000", "10000000"},
        {2.00000015, 8, "2,0000002", "2,0000002"},
        // The power-of-ten form rounds the same digits.
        {1.2345e-5, 4, "12,35·10⁻⁶", "12,35·10⁻⁶"},
        {8.345e7, 3, "83,5·10⁶", "83,5·10⁶"},
        {0.00099995, 4, "1·10⁻³", "1·10⁻³"},
        // Last-bit noise of a computation tips no half: 3·0,155 = 0,465, 1,15·3 = 3,45.
        {3 * 0.155, 2, "0,47", "0,47"},
        {1.15 * 3, 2, "3,5", "3,5"},
        {0.1 * 3 * 1.5, 1, "0,5", "0,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " sig " << c.sig);
        setDisplay(true, "p5");
        EXPECT_EQ(fl::fmtNum(c.x, c.sig), c.p5);
        setDisplay(true, "d2");
        EXPECT_EQ(fl::fmtNum(c.x, c.sig), c.d2);
        // A check against a rounded number rounds the same way.
        EXPECT_EQ(fl::roundSignificant(c.x, c.sig), readPlain(fl::fmtSig(c.x, c.sig)));
    }
    EXPECT_EQ(fl::truncateSignificant(0.29, 1), 0.2);
    EXPECT_EQ(fl::truncateSignificant(-164.479, 5), -164.47);
    EXPECT_EQ(fl::truncateSignificant(3 * 0.1, 1), 0.3); // 0,30000000000000004 is 0,3
}

// The digits of a decimal rounded half up, worked out on the digit string itself: random
// decimals of up to 15 digits, many of them ending in a 5, against fmtSig.
TEST(NumberFormat, SignificantDigitsRoundTheDecimalHalfUp) {
    std::mt19937_64 gen(20261216);
    std::uniform_int_distribution<int> length(1, 15), digit(0, 9), power(-30, 30);
    for (int i = 0; i < 4000; ++i) {
        std::string digits(1, char('1' + digit(gen) % 9));
        const int n = length(gen);
        while (int(digits.size()) < n)
            digits += char('0' + digit(gen));
        if (i % 2 == 0)
            digits.back() = '5';
        const int exponent = power(gen);
        const bool negative = i % 3 == 0;
        const std::string text = (negative ? "-" : "") + digits.substr(0, 1) + "." +
                                 digits.substr(1) + "e" + std::to_string(exponent);
        const double x = readPlain(text);
        for (int keep : {1, 3, 5, 8, 10}) {
            SCOPED_TRACE(text + " to " + std::to_string(keep));
            std::string kept = digits.substr(0, std::min<std::size_t>(keep, digits.size()));
            int e = exponent;
            if (int(digits.size()) > keep && digits[keep] >= '5') {
                int k = keep - 1;
                while (k >= 0 && kept[k] == '9')
                    kept[k--] = '0';
                if (k < 0) {
                    kept.insert(0, "1");
                    ++e;
                } else {
                    ++kept[k];
                }
            }
            const double want = readPlain((negative ? "-" : "") + kept.substr(0, 1) + "." +
                                          kept.substr(1) + "e" + std::to_string(e));
            EXPECT_EQ(readPlain(fl::fmtSig(x, keep)), want);
            EXPECT_EQ(fl::roundSignificant(x, keep), want);
        }
    }
}

// Away from halves the digits are those of printf's "%.*e" of the double; compare with printf
// itself under an explicit C locale. Where the double's decimal (to the 15 digits it holds) is
// a half at the last digit kept, printf goes by the binary value and the half goes up instead.
TEST(NumberFormat, SignificantDigitsMatchPrintfAwayFromHalves) {
    locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    ASSERT_NE(cLocale, nullptr);
    locale_t previous = uselocale(cLocale);
    std::mt19937_64 gen(20261212);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> power(-30, 30);
    for (int i = 0; i < 2000; ++i) {
        const double x = mantissa(gen) * std::pow(10.0, power(gen));
        char held[64];
        std::snprintf(held, sizeof held, "%.14e", x);
        const std::string heldDigits =
            fl::replaceAll(std::string(held, std::strchr(held, 'e')), ".", "");
        for (int digits : {1, 3, 5, 10}) {
            const std::size_t start = heldDigits[0] == '-' ? 1 : 0;
            const std::string rest = heldDigits.substr(start + digits);
            if (rest.find_first_not_of('0', 1) == std::string::npos && rest[0] == '5')
                continue; // a half: HalvesRoundUpAsAPersonRounds
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*e", digits - 1, x);
            const std::string text = fl::fmtSig(x, digits);
            ASSERT_EQ(readPlain(text), readPlain(buf)) << buf << " vs " << text;
        }
    }
    uselocale(previous);
    freelocale(cLocale);
}

// The run under a Danish locale proves nothing unless the C library there really writes a
// decimal comma; every other test of this program then checks the engine's own texts.
TEST(NumberFormat, DanishRunReallyHasADanishLocale) {
    const char* all = std::getenv("LC_ALL");
    if (!all || !std::string_view(all).starts_with("da_DK"))
        GTEST_SKIP() << "only in the run under LC_ALL=da_DK.UTF-8";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 0.5);
    ASSERT_STREQ(buf, "0,5") << "the Danish locale is not installed or not in effect";
    SettingsGuard guard;
    setDisplay(false, "p5");
    EXPECT_EQ(fl::fmtNum(0.5), "0.5");
    EXPECT_EQ(fl::fmtSig(-1.25, 3), "-1.25");
}

TEST(NumberFormat, TinyValuesKeepTheirPowerOfTen) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    struct Case {
        double in;
        int sig;
        const char* want;
    };
    static const Case cases[] = {
        {4.7e-5, 5, "47·10⁻⁶"},
        {1e-12, 5, "1·10⁻¹²"},
        {0.5, 6, "0,5"},
        {0, 5, "0"},
        {INFINITY, 5, "?"},
        {4.7e-14, 6, "47·10⁻¹⁵"},
        {-3.3e-20, 5, "−33·10⁻²¹"},
        // Rounding up to the next power of ten moves the exponent.
        {9.999996e-13, 5, "1·10⁻¹²"},
        {999.9999e-18, 5, "1·10⁻¹⁵"},
        // The smallest doubles, where 10^p itself is no longer a number.
        {4.9406564584124654e-324, 5, "5·10⁻³²⁴"},
        {2.5e-310, 3, "250·10⁻³¹²"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::fmtNum(c.in, c.sig), c.want) << c.in;
}

TEST(NumberFormat, Superscript) {
    EXPECT_EQ(fl::superscript("-0123456789"), "⁻⁰¹²³⁴⁵⁶⁷⁸⁹");
    EXPECT_EQ(fl::superscript("x+2Ω"), "x+²Ω");
    EXPECT_EQ(fl::superscript(""), "");
}

// A verdict beside a number judges the number as it is shown, or the number is shown with the
// digits that make the verdict visible.
TEST(NumberFormat, ShownNumbersAndDigitsAgainstABound) {
    SettingsGuard guard;
    for (const char* rounding : {"p5", "d2"}) {
        SCOPED_TRACE(rounding);
        setDisplay(true, rounding);
        EXPECT_EQ(fl::shownNumber(0.899996), 0.9);
        EXPECT_EQ(fl::shownNumber(-2.5e-9), -2.5e-9);
        EXPECT_TRUE(std::isnan(fl::shownNumber(kInf)));
        struct Case {
            double x, bound;
            const char* want;
        };
        const Case cases[] = {
            {2.9999996, 3, "2,9999996"}, {3.000004, 3, "3,000004"},   {3, 3, "3"}, {2.5, 3, "2,5"},
            {99.9996, 100, "99,9996"},   {0.899996, 0.9, "0,899996"},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(fl::fmtAgainst(c.x, c.bound), c.want) << c.x;
            // What is shown stands on the same side of the bound as the number itself.
            // Read back with from_chars: stod would stop at the point in the Danish locale.
            const std::string plain = fl::replaceAll(fl::fmtAgainst(c.x, c.bound), ",", ".");
            double shown = 0;
            std::from_chars(plain.data(), plain.data() + plain.size(), shown);
            EXPECT_EQ(shown < c.bound, c.x < c.bound) << c.x;
            EXPECT_EQ(shown > c.bound, c.x > c.bound) << c.x;
        }
    }
    setDisplay(true, "p5");
    EXPECT_EQ(fl::shownNumber(123456789), 123.46e6);
    setDisplay(true, "d2");
    EXPECT_EQ(fl::shownNumber(3.456), 3.46);
    EXPECT_EQ(fl::shownNumber(123456789), 123e6);
}

TEST(NumberFormat, PageReference) {
    EXPECT_EQ(fl::pageRef("12", "formelsamlingen"), "formelsamlingen s. 12");
    EXPECT_EQ(fl::pageRef("42f", "bogen"), "bogen s. 42f");
    EXPECT_EQ(fl::pageRef("", "formelsamlingen"), "");
    EXPECT_EQ(fl::pageRef("se bilag", "formelsamlingen"), "se bilag");
    // The mark of a formula outside the book stands in brackets and crumbs without its dash.
    EXPECT_EQ(fl::pageRef("– standardformel", "formelsamlingen"), "standardformel");
    EXPECT_EQ(fl::pageRef("YΔ-arket, fejl", "formelsamlingen"), "YΔ-arket, fejl");
    // A symbol in the page text keeps its index.
    EXPECT_EQ(fl::pageRef("13 og 15 (Q = U²/X og X_C)", "Formelsamling"),
              "Formelsamling s. 13 og 15 (Q = U²/X og X<sub>C</sub>)");
}

// Every formula's page reference, as crumbs and sheets show it, has no raw "_" left.
TEST(NumberFormat, PageReferencesOfTheCatalogueShowNoRawIndex) {
    for (const fl::FormulaEntry& entry : fl::formulaCatalogue()) {
        std::string shown;
        bool inTag = false;
        for (char ch : fl::pageRef(entry.bookPage, "Formelsamling")) {
            inTag = ch == '<' ? true : ch == '>' ? false : inTag;
            if (!inTag && ch != '>')
                shown += ch;
        }
        EXPECT_EQ(shown.find('_'), std::string::npos) << entry.id << ": " << shown;
    }
}

TEST(NumberFormat, PrefixTables) {
    const auto& factor = fl::siPrefixFactor();
    const auto& exponent = fl::siPrefixExponent();
    ASSERT_EQ(factor.size(), 9u);
    ASSERT_EQ(exponent.size(), 9u);
    for (const auto& [prefix, power] : exponent) {
        SCOPED_TRACE(prefix);
        ASSERT_EQ(factor.count(prefix), 1u);
        EXPECT_EQ(factor.at(prefix), std::pow(10.0, power));
    }
    EXPECT_EQ(factor.at("m"), 1e-3);
    EXPECT_EQ(factor.at("M"), 1e6);
    EXPECT_EQ(factor.at("\u00b5"), 1e-6);
    EXPECT_EQ(factor.at("\u03bc"), 1e-6);
    EXPECT_EQ(factor.at("u"), 1e-6);

    const auto& shown = fl::siPrefixForExponent();
    EXPECT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown.count(0), 0u);
    EXPECT_EQ(shown.at(-6), "\u00b5");
    for (const auto& [power, prefix] : shown)
        EXPECT_EQ(exponent.at(prefix), power);
}
