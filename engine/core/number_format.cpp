#include "core/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/quantity.h"
#include "core/settings.h"
#include "core/text_util.h"

// Every number is rounded as a person rounds it: the shortest decimal that reads back as the
// double (std::to_chars, whatever the process locale is) is rounded half up, away from zero, so
// 0,125 at two digits is 0,13 and 164,475 at five is 164,48, though neither double is a tie.

namespace fl {

namespace {

constexpr std::size_t kBufSize = 64;
// Digits a double holds faithfully: beyond them the shortest decimal is binary noise
// (0,1 + 0,2 is 0,30000000000000004), which must not tip a half.
constexpr int kHeldDigits = 15;

const char* const kMinusSign = "\u2212";

// A finite double as a decimal: digits[0] stands at 10^exponent; count 0 is zero.
struct Decimal {
    bool negative = false;
    int count = 0;
    int exponent = 0;
    char digits[24] = {};
};

Decimal shortestDecimal(double x) {
    Decimal d;
    if (x == 0 || !std::isfinite(x))
        return d;
    char buf[kBufSize];
    const auto res = std::to_chars(buf, buf + kBufSize, x, std::chars_format::scientific);
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.')
            d.digits[d.count++] = *p;
    if (p < res.ptr)
        std::from_chars(p + (p[1] == '+' ? 2 : 1), res.ptr, d.exponent);
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    return d;
}

// Keeps the first `keep` digits, the last of them raised by one when the next is 5 or more.
void roundAt(Decimal& d, int keep) {
    if (keep >= d.count)
        return;
    if (keep < 0) {
        d.count = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            --i;
        if (i < 0) {
            d.digits[0] = '1';
            d.count = 1;
            ++d.exponent;
        } else {
            ++d.digits[i];
            d.count = i + 1;
        }
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
}

// The decimal of x rounded half up to `digits` significant digits (at least one).
Decimal roundedDecimal(double x, int digits) {
    Decimal d = shortestDecimal(x);
    digits = std::max(digits, 1);
    if (digits < kHeldDigits)
        roundAt(d, kHeldDigits);
    roundAt(d, digits);
    return d;
}

// The decimal written out, point and hyphen minus, never an exponent.
std::string positional(const Decimal& d) {
    if (d.count == 0)
        return "0";
    std::string out = d.negative ? "-" : "";
    const std::string_view digits(d.digits, static_cast<std::size_t>(d.count));
    const int e = d.exponent;
    if (e < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-e - 1), '0');
        out += digits;
    } else if (e + 1 < d.count) {
        out += digits.substr(0, static_cast<std::size_t>(e + 1));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(e + 1));
    } else {
        out += digits;
        out.append(static_cast<std::size_t>(e + 1 - d.count), '0');
    }
    return out;
}

double readBack(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

std::string intText(int n) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, res.ptr);
}

void applyDecimalComma(std::string& text) {
    if (!settings().decimalComma)
        return;
    auto dot = text.find('.');
    if (dot != std::string::npos)
        text[dot] = ',';
}

const std::array<const char*, 10>& superscriptDigits() {
    static const std::array<const char*, 10> digits = {"\u2070", "\u00b9", "\u00b2", "\u00b3",
                                                       "\u2074", "\u2075", "\u2076", "\u2077",
                                                       "\u2078", "\u2079"};
    return digits;
}

} // namespace

double roundSignificant(double x, int digits) {
    if (x == 0 || !std::isfinite(x))
        return x;
    return readBack(positional(roundedDecimal(x, digits)));
}

double truncateSignificant(double x, int digits) {
    if (x == 0 || !std::isfinite(x))
        return x;
    Decimal d = shortestDecimal(x);
    roundAt(d, kHeldDigits);
    d.count = std::min(d.count, std::max(digits, 1));
    return readBack(positional(d));
}

const std::map<std::string, double>& siPrefixFactor() {
    static const std::map<std::string, double> table{
        {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"\u00b5", 1e-6}, {"\u03bc", 1e-6},
        {"m", 1e-3},  {"k", 1e3},  {"M", 1e6},  {"G", 1e9},
    };
    return table;
}

const std::map<std::string, int>& siPrefixExponent() {
    static const std::map<std::string, int> table{
        {"p", -12}, {"n", -9}, {"u", -6}, {"\u00b5", -6}, {"\u03bc", -6},
        {"m", -3},  {"k", 3},  {"M", 6},  {"G", 9},
    };
    return table;
}

const std::map<int, std::string>& siPrefixForExponent() {
    static const std::map<int, std::string> table{
        {-12, "p"}, {-9, "n"}, {-6, "\u00b5"}, {-3, "m"}, {3, "k"}, {6, "M"}, {9, "G"},
    };
    return table;
}

std::string fmtPositional(double x, int digits) {
    return positional(roundedDecimal(x, digits));
}

std::string fmtShortest(double x) {
    return positional(shortestDecimal(x));
}

std::string fmtSig(double x, int digits) {
    return positional(roundedDecimal(x, digits));
}

std::string fmtPrecise(double x) {
    std::string text = fmtSig(x, 10);
    applyDecimalComma(text);
    return text;
}

std::string withDecimalSign(std::string text) {
    if (settings().decimalComma)
        return text;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == ',' && digit(text[i - 1]) && digit(text[i + 1]))
            text[i] = '.';
    return text;
}

std::string superscript(const std::string& text) {
    const auto& digits = superscriptDigits();
    std::string out;
    for (char c : text) {
        if (c == '-')
            out += "\u207b";
        else if (c >= '0' && c <= '9')
            out += digits[c - '0'];
        else
            out += c;
    }
    return out;
}

std::string fmtNum(double x, int sig) {
    if (!std::isfinite(x))
        return "?";
    const Settings& s = settings();
    const bool d2 = s.rounding == "d2" && sig == 5;
    const double a = std::fabs(x);
    std::string text;
    if (d2 && a >= 1 && a < 1e7) {
        // Two decimals: the digits down to the hundredths.
        Decimal d = shortestDecimal(x);
        roundAt(d, kHeldDigits);
        roundAt(d, d.exponent + 3);
        text = positional(d);
    } else if (a != 0 && (a < 0.001 || a >= 1e7)) {
        // Rounded first, so a carry (999,996·10⁻⁶) moves the power of ten with it.
        Decimal d = roundedDecimal(x, d2 ? 3 : sig);
        const int p = 3 * (d.exponent >= 0 ? d.exponent / 3 : -((2 - d.exponent) / 3));
        d.exponent -= p;
        text = positional(d) + "\u00b710" + superscript(intText(p));
    } else {
        text = fmtSig(x, d2 ? 3 : sig);
    }
    if (!text.empty() && text.front() == '-')
        text.replace(0, 1, kMinusSign);
    applyDecimalComma(text);
    return text;
}

namespace {

// A text of fmtNum back in the plain notation (comma, minus sign, superscripts) and read.
double readShown(const std::string& shown) {
    std::string text = replaceAll(replaceAll(shown, ",", "."), kMinusSign, "-");
    const auto& digits = superscriptDigits();
    text = replaceAll(replaceAll(text, "\u00b710", "e"), "\u207b", "-");
    for (int d = 0; d < 10; ++d)
        text = replaceAll(text, digits[d], std::string(1, char('0' + d)));
    return readBack(text);
}

int sideOf(double x, double bound) {
    return x < bound ? -1 : x > bound ? 1 : 0;
}

} // namespace

double shownNumber(double x) {
    return std::isfinite(x) ? readShown(fmtNum(x, 5)) : std::nan("");
}

std::string fmtAgainst(double x, double bound) {
    std::string text = fmtNum(x, 5);
    for (int sig = 6;
         sig <= 10 && std::isfinite(x) && sideOf(readShown(text), bound) != sideOf(x, bound); ++sig)
        text = fmtNum(x, sig);
    return text;
}

std::string fmtValUnit(double x, const std::string& unit) {
    std::string text = fmtNum(x, 5);
    if (unit == "\u00b0")
        return text + unit;
    if (unit.empty())
        return text;
    return text + " " + unit;
}

std::string pageRef(const std::string& page, const std::string& book) {
    // A page text may name a symbol ("13 og 15 (Q = U²/X og X_C)"): set with its index.
    if (!page.empty() && page.front() >= '0' && page.front() <= '9')
        return book + " s. " + subscripts(page);
    // "– standardformel" is written to follow a title; standing alone, or in brackets, the dash
    // would lead nowhere.
    static const std::string dash = "\u2013 ";
    if (page.rfind(dash, 0) == 0)
        return subscripts(page.substr(dash.size()));
    return subscripts(page);
}

} // namespace fl
