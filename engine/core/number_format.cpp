#include "core/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/quantity.h"
#include "core/settings.h"
#include "core/text_util.h"

// Every conversion goes through std::to_chars/std::from_chars: they round exactly like
// printf's "%.*e", "%.*g" and "%.2f" in the C locale, whatever the process locale is.

namespace fl {

namespace {

constexpr std::size_t kBufSize = 64;

const char* const kMinusSign = "\u2212";

std::string toChars(double x, std::chars_format fmt, int precision) {
    char buf[kBufSize];
    auto res = std::to_chars(buf, buf + kBufSize, x, fmt, precision);
    return std::string(buf, res.ptr);
}

double readBack(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// x rounded to d significant digits (at least one), as the double nearest that text.
double roundSig(double x, int d) {
    return readBack(toChars(x, std::chars_format::scientific, std::max(d - 1, 0)));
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
    if (x == 0)
        return "0";
    std::string text = toChars(x, std::chars_format::scientific, std::max(digits - 1, 0));
    const bool negative = text.front() == '-';
    if (negative)
        text.erase(0, 1);
    auto e = text.find('e');
    if (e == std::string::npos) // "inf" or "nan": callers pass finite values
        return text;
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    exponent);
    std::string mantissa;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            mantissa += text[i];
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
    const int n = static_cast<int>(mantissa.size());
    std::string out = negative ? "-" : "";
    if (exponent < 0)
        out += "0." + std::string(-exponent - 1, '0') + mantissa;
    else if (exponent + 1 < n)
        out += mantissa.substr(0, exponent + 1) + "." + mantissa.substr(exponent + 1);
    else
        out += mantissa + std::string(exponent + 1 - n, '0');
    return out;
}

std::string fmtShortest(double x) {
    int p = 1;
    for (; p < 17; ++p)
        if (readBack(toChars(x, std::chars_format::general, p)) == x)
            break;
    return fmtPositional(x, p);
}

std::string fmtSig(double x, int digits) {
    if (x == 0)
        return "0";
    return fmtShortest(roundSig(x, digits));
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
        text = fmtShortest(readBack(toChars(x, std::chars_format::fixed, 2)));
    } else if (a != 0 && (a < 0.001 || a >= 1e7)) {
        int digits = d2 ? 3 : sig;
        // A subnormal double holds fewer digits: 1e-320 is 9,99989·10⁻³²¹ beyond its fourth.
        if (a < std::numeric_limits<double>::min())
            digits = std::clamp(static_cast<int>(std::floor(
                                    std::log10(a / std::numeric_limits<double>::denorm_min()))) +
                                    1,
                                1, digits);
        int p = 3 * static_cast<int>(std::floor(std::log10(a) / 3));
        // 10^p itself underflows near the smallest doubles; scale in two steps there.
        const double m = p < -290 ? x * 1e300 / std::pow(10.0, p + 300) : x / std::pow(10.0, p);
        double v = roundSig(m, digits);
        if (std::fabs(v) >= 1000) {
            v = roundSig(v / 1000, digits);
            p += 3;
        }
        text = fmtShortest(v) + "\u00b710" + superscript(intText(p));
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
