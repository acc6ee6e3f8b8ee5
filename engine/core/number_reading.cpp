#include "core/number_reading.h"

#include <cmath>
#include <limits>
#include <map>
#include <string_view>

#include "core/calc_input.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/overflow.h"
#include "core/text_util.h"

namespace fl {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t skipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// A scanned number text (sign, digits, point, exponent) is also an expression; reading it
// through the expression reader keeps one rule for literals beyond the range of a double.
double readDecimal(const std::string& text) {
    static const std::map<std::string, double> noValues;
    return evaluate(parse(text), noValues);
}

} // namespace

bool scanLeadingNumber(const std::string& text, double& value, std::string& suffix) {
    std::string s;
    for (char c : text)
        if (!isBlank(c))
            s += c;
    if (auto comma = s.find(','); comma != std::string::npos)
        s[comma] = '.';
    std::size_t i = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
    std::size_t intEnd = skipDigits(s, i);
    std::size_t pos = intEnd;
    if (pos < s.size() && s[pos] == '.') {
        pos = skipDigits(s, pos + 1);
        if (intEnd == i && pos == intEnd + 1)
            return false;
    } else if (intEnd == i) {
        return false;
    }
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        std::size_t j = pos + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        std::size_t end = skipDigits(s, j);
        if (end > j)
            pos = end;
    }
    value = readDecimal(s.substr(0, pos));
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
    std::size_t intEnd = skipDigits(s, i);
    std::size_t end = intEnd;
    if (end < s.size() && (s[end] == '.' || s[end] == ','))
        end = skipDigits(s, end + 1);
    bool anyDigit = intEnd > i || end > intEnd + 1;
    return anyDigit && end == s.size();
}

bool numberTooLarge(const std::string& text) {
    const std::string s = trim(text);
    if (s.empty())
        return false;
    double value = 0;
    std::string prefix;
    if (scanNumber(s, value, prefix))
        return std::isinf(prefix.empty() ? value : value * siPrefixFactor().at(prefix));
    try {
        if (std::isfinite(calcEval(s, nullptr)))
            return false;
        static const std::map<std::string, double> noValues;
        return overflows(calcInputTree(s), noValues);
    } catch (const std::exception&) {
        return false;
    }
}

double parseNumber(const std::string& text, bool* empty) {
    std::string s = trim(text);
    if (empty)
        *empty = s.empty();
    if (s.empty())
        return kNaN;
    double value = 0;
    std::string prefix;
    double result = kNaN;
    if (scanNumber(s, value, prefix)) {
        result = prefix.empty() ? value : value * siPrefixFactor().at(prefix);
    } else {
        try {
            result = calcEval(s, nullptr);
        } catch (const std::exception&) {
            return kNaN;
        }
    }
    return std::isfinite(result) ? result : kNaN;
}

} // namespace fl
