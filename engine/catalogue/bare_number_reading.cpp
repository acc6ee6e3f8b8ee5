#include "catalogue/bare_number_reading.h"

#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/text_util.h"

namespace fl {

namespace {

struct BareNumberRule {
    const char* key;
    const char* unit;   // the base unit the field reads in
    const char* prefix; // the prefix the quantity is given with, as typed and as shown
    double low, high;   // bare numbers in this range are meant with the prefix
};

// An RCD trips at 10 mA to 1 A, rarely 3 A: 30 or 300 read as amperes is a milliampere value
// written without its m.
constexpr BareNumberRule kRules[] = {
    {"I_dn", "A", "m", 5, 3000},
};

} // namespace

std::optional<BareNumberReading> bareNumberReading(const std::string& key,
                                                   const std::string& typed) {
    const std::string text = trim(typed);
    if (!isPlainNumber(text))
        return std::nullopt;
    for (const BareNumberRule& rule : kRules) {
        if (key != rule.key)
            continue;
        const double x = parseNumber(text);
        if (!(x >= rule.low && x <= rule.high))
            return std::nullopt;
        return BareNumberReading{x, fmtValUnit(x, rule.unit),
                                 fmtNum(x) + " " + rule.prefix + rule.unit, text + rule.prefix};
    }
    return std::nullopt;
}

std::string bareNumberLine(const BareNumberReading& reading) {
    return "= " + reading.read + " (mener du " + reading.meant + ", så skriv " + reading.write +
           ")";
}

} // namespace fl
