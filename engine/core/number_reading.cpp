#include "core/number_reading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ascii.h"
#include "core/calc_input.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/overflow.h"
#include "core/text_util.h"

namespace fl {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

bool startsAt(std::string_view text, std::size_t i, std::string_view word) {
    return text.substr(i, word.size()) == word;
}

// The superscript digit at i as '0'..'9' with its length in bytes; 0 when there is none.
std::pair<char, std::size_t> superscriptDigit(std::string_view text, std::size_t i) {
    static constexpr std::string_view kDigits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3",
                                                   "\u2074", "\u2075", "\u2076", "\u2077",
                                                   "\u2078", "\u2079"};
    for (std::size_t d = 0; d < 10; ++d)
        if (startsAt(text, i, kDigits[d]))
            return {char('0' + d), kDigits[d].size()};
    return {0, 0};
}

// The exponent of a power of ten written out from i on: "10³", "10⁻³", "10^3", "10^-3",
// "10**3", "10^(−3)". Gives the end and the exponent as plain text ("-3"), or npos.
std::size_t readTenPower(std::string_view s, std::size_t i, std::string& exponent) {
    if (!startsAt(s, i, "10"))
        return std::string::npos;
    i += 2;
    exponent.clear();
    if (startsAt(s, i, "\u207b") || startsAt(s, i, "\u207a")) {
        if (startsAt(s, i, "\u207b"))
            exponent = "-";
        i += std::string_view("\u207b").size();
    }
    const std::size_t firstDigit = i;
    for (;;) {
        const auto [digit, size] = superscriptDigit(s, i);
        if (size == 0)
            break;
        exponent += digit;
        i += size;
    }
    if (i > firstDigit)
        return i;
    if (!exponent.empty())
        return std::string::npos;
    if (startsAt(s, i, "^"))
        i += 1;
    else if (startsAt(s, i, "**"))
        i += 2;
    else
        return std::string::npos;
    const bool bracket = startsAt(s, i, "(");
    if (bracket)
        ++i;
    if (startsAt(s, i, "-") || startsAt(s, i, "+")) {
        if (s[i] == '-')
            exponent = "-";
        ++i;
    } else if (startsAt(s, i, "\u2212")) {
        exponent = "-";
        i += std::string_view("\u2212").size();
    }
    const std::size_t end = skipAsciiDigits(s, i);
    if (end == i)
        return std::string::npos;
    exponent += s.substr(i, end - i);
    i = end;
    if (bracket) {
        if (!startsAt(s, i, ")"))
            return std::string::npos;
        ++i;
    }
    return i;
}

// The sign that joins a number and its power of ten: "·", "⋅", "×", "*", "x" or "X".
std::size_t skipTimesSign(std::string_view s, std::size_t i) {
    for (std::string_view sign : {"\u00b7", "\u22c5", "\u00d7", "*", "x", "X"})
        if (startsAt(s, i, sign))
            return i + sign.size();
    return std::string::npos;
}

// A scanned number text (sign, digits, point, exponent) is also an expression; reading it
// through the expression reader keeps one rule for literals beyond the range of a double.
double readDecimal(const std::string& text) {
    static const std::map<std::string, double> noValues;
    return evaluate(parse(text), noValues);
}

} // namespace

bool scanLeadingNumber(const std::string& text, double& value, std::string& suffix) {
    // "780 230" is two numbers, not 780230.
    if (twoNumbersApart(text))
        return false;
    std::string s;
    for (char c : withoutDigitGroups(text))
        if (!isAsciiBlank(c))
            s += c;
    if (auto comma = s.find(','); comma != std::string::npos)
        s[comma] = '.';
    std::size_t i = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
    std::size_t intEnd = skipAsciiDigits(s, i);
    std::size_t pos = intEnd;
    if (pos < s.size() && s[pos] == '.') {
        pos = skipAsciiDigits(s, pos + 1);
        if (intEnd == i && pos == intEnd + 1)
            return false;
    } else if (intEnd == i) {
        return false;
    }
    bool exponent = false;
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        std::size_t j = pos + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        std::size_t end = skipAsciiDigits(s, j);
        if (end > j) {
            pos = end;
            exponent = true;
        }
    }
    std::string number = s.substr(0, pos);
    if (!exponent) {
        // "6,894·10²" as the program writes it, and the ways it is typed: "6,894*10^2",
        // "6,894x10^-2"; a bare "10³" too.
        std::string power;
        std::size_t end = std::string::npos;
        if (const std::size_t ten = skipTimesSign(s, pos); ten != std::string::npos)
            end = readTenPower(s, ten, power);
        else if (s.compare(i, pos - i, "10") == 0) {
            end = readTenPower(s, i, power);
            number = s.substr(0, i) + "1";
        }
        if (end != std::string::npos) {
            number += "e" + power;
            pos = end;
        } else {
            number = s.substr(0, pos);
        }
    }
    value = readDecimal(number);
    suffix = s.substr(pos);
    return true;
}

bool scanNumber(const std::string& text, double& value, std::string& prefix) {
    double v = 0;
    std::string suffix;
    if (!scanLeadingNumber(text, v, suffix) || (!suffix.empty() && !siPrefixFactor().count(suffix)))
        return false;
    value = v;
    prefix = suffix;
    return true;
}

bool isPlainNumber(const std::string& text) {
    std::string s = trim(text);
    std::size_t i = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
    std::size_t intEnd = skipAsciiDigits(s, i);
    std::size_t end = intEnd;
    if (end < s.size() && (s[end] == '.' || s[end] == ','))
        end = skipAsciiDigits(s, end + 1);
    bool anyDigit = intEnd > i || end > intEnd + 1;
    return anyDigit && end == s.size();
}

namespace {

// A number with an optional prefix, the prefix applied: "4,7k" gives 4700.
bool scanPrefixedNumber(const std::string& text, double& value) {
    double number = 0;
    std::string prefix;
    if (!scanNumber(text, number, prefix))
        return false;
    value = prefix.empty() ? number : number * siPrefixFactor().at(prefix);
    return true;
}

// A scanned number whose value came out 0 though a digit of it is not 0: "1e-400".
bool underflowed(const std::string& text, double value) {
    if (value != 0)
        return false;
    const std::size_t e = text.find_first_of("eE·*xX");
    return text.substr(0, e).find_first_of("123456789") != std::string::npos;
}

// A test of a typed text, trimmed: of the number it is, prefix applied, or else of the
// calculation it is; false for a blank text and where the calculation cannot be read.
template <typename OfNumber, typename OfCalculation>
bool testReading(const std::string& text, OfNumber ofNumber, OfCalculation ofCalculation) {
    const std::string s = trim(text);
    if (s.empty())
        return false;
    if (double value = 0; scanPrefixedNumber(s, value))
        return ofNumber(s, value);
    try {
        return ofCalculation(s);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool numberTooLarge(const std::string& text) {
    return testReading(
        text, [](const std::string&, double value) { return std::isinf(value); },
        [](const std::string& s) {
            if (std::isfinite(calcEval(s, nullptr)))
                return false;
            static const std::map<std::string, double> noValues;
            return overflows(calcInputTree(s), noValues);
        });
}

bool numberTooSmall(const std::string& text) {
    return testReading(text, underflowed,
                       [](const std::string& s) { return calcNoAnswerCause(s, nullptr).tooSmall; });
}

double parseNumber(const std::string& text, bool* empty) {
    std::string s = trim(text);
    if (empty)
        *empty = s.empty();
    if (s.empty())
        return kNaN;
    double result = kNaN;
    if (scanPrefixedNumber(s, result)) {
        if (underflowed(s, result))
            return kNaN;
    } else {
        try {
            result = calcEval(s, nullptr);
        } catch (const std::exception&) {
            return kNaN;
        }
    }
    return std::isfinite(result) ? result : kNaN;
}

namespace {

// No field with a unit is in kelvin: a capital K written as the prefix after a number is kilo,
// as in "2,2 K", "2,2K" and "2K2".
std::string kiloForK(const std::string& value) {
    std::string out = value;
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (out[i] != 'K')
            continue;
        std::size_t before = i;
        while (before > 0 && out[before - 1] == ' ')
            --before;
        const bool afterNumber = before > 0 && isAsciiDigit(out[before - 1]);
        const bool ends = i + 1 == out.size() || isAsciiDigit(out[i + 1]);
        if (afterNumber && ends && (before == i || i + 1 == out.size()))
            out[i] = 'k';
    }
    return out;
}

// A length typed in another length unit than the field's, as a number in the field's unit:
// "5 m" where the field is in mm is "5000", for m is the metre there, not milli. "" for any
// other text or field.
std::string lengthInFieldUnit(const std::string& text, const std::string& unit) {
    static const std::map<std::string, int> kLengthPowers{
        {"mm", -3}, {"cm", -2}, {"dm", -1}, {"m", 0}, {"km", 3}};
    const auto field = kLengthPowers.find(unit);
    double value = 0;
    std::string suffix;
    if (field == kLengthPowers.end() || !scanLeadingNumber(text, value, suffix) || suffix == unit)
        return "";
    const auto typed = kLengthPowers.find(suffix);
    if (typed == kLengthPowers.end() || !std::isfinite(value))
        return "";
    // Scaled by a power of ten read as decimal text, so 2,3 m is 2300 mm exactly.
    char digits[32];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    const std::string scaled =
        std::string(digits, end) + "e" + std::to_string(typed->second - field->second);
    const double inField = readDecimal(scaled);
    if (!std::isfinite(inField))
        return scaled;
    const auto shortEnd = std::to_chars(std::begin(digits), std::end(digits), inField).ptr;
    return std::string(digits, shortEnd);
}

} // namespace

std::string withoutUnit(const std::string& text, const std::string& unit) {
    const std::string t = trim(text);
    if (unit.empty())
        return text;
    std::vector<std::string> spellings{unit};
    if (const auto ohm = unit.find("\u03a9"); ohm != std::string::npos) {
        for (const char* other : {"ohm", "\u2126"}) {
            std::string spelled = unit;
            spelled.replace(ohm, std::string_view("\u03a9").size(), other);
            spellings.push_back(spelled);
        }
    }
    // A keyboard has no "²" or "³": "mm2" for "mm²".
    for (const auto& [script, digit] : {std::pair{"\u00b2", "2"}, std::pair{"\u00b3", "3"}}) {
        if (const auto at = unit.find(script); at != std::string::npos) {
            std::string spelled = unit;
            spelled.replace(at, std::string_view(script).size(), digit);
            spellings.push_back(spelled);
        }
    }
    // Any case ("230 v", "50 hz"), but a lone "m" is the metre only as typed: "5 M" is mega.
    const bool anyCase = !siPrefixFactor().count(lower(unit));
    for (const std::string& spelled : spellings) {
        if (t.size() <= spelled.size())
            continue;
        const std::string_view tail = std::string_view(t).substr(t.size() - spelled.size());
        if (tail != spelled && !(anyCase && lower(tail) == lower(spelled)))
            continue;
        const std::string value = trim(std::string_view(t).substr(0, t.size() - spelled.size()));
        if (value.empty())
            continue;
        // "4,7 KΩ" means kilo; "30 cm" for m is no "30 c".
        const std::string number = kiloForK(value);
        if (const std::string length = lengthInFieldUnit(t, unit);
            !length.empty() && !std::isfinite(parseNumber(number)))
            return length;
        return number;
    }
    if (const std::string length = lengthInFieldUnit(t, unit); !length.empty())
        return length;
    const std::string kilo = kiloForK(t);
    return kilo == t ? text : kilo;
}

double parseNumberIn(const std::string& text, const std::string& unit, bool* empty) {
    return parseNumber(withoutUnit(text, unit), empty);
}

std::string writingExample(const std::string& unit) {
    if (unit.empty())
        return "0,85";
    static const std::string_view kPrefixed[] = {"V", "A", "\u03a9", "W", "VA", "VAr", "Wh",
                                                 "J", "F", "H",      "S", "Hz", "s",   "m"};
    if (std::find(std::begin(kPrefixed), std::end(kPrefixed), unit) == std::end(kPrefixed))
        return "4,7 eller 4,7" + std::string(unit == "°" ? "" : " ") + unit;
    // The prefix the unit is most often written with.
    const std::string prefix = unit == "F" ? "µ" : unit == "H" || unit == "A" ? "m" : "k";
    const std::string number = prefix == "µ" ? "100" : "4,7";
    return number + (prefix == "µ" ? "u" : prefix) + " eller " + number + " " + prefix + unit;
}

std::string howToWrite(const std::string& unit) {
    if (unit.empty())
        return "Skriv et tal, fx 0,85.";
    return "Skriv et tal, evt. med præfiks og enhed, fx " + writingExample(unit) + ".";
}

} // namespace fl
