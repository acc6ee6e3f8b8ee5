#pragma once

#include <map>
#include <optional>
#include <string>

#include "catalogue/formula_catalogue.h"

// The physical range of every catalogue variable: a value or an answer outside it is a
// Danish message, never an answer shown as success.

namespace fl {

struct QuantityRange {
    double low;
    double high;
    bool lowOpen;    // the low bound itself is outside (a resistance of 0 Ω)
    bool highOpen;   // the high bound itself is outside
    const char* why; // a teacher's reason after the bound ("– et døgn har 24 timer"), or ""
};

// What is wrong with a value outside the range, to follow the quantity's name: "kan ikke være
// negativ", "skal være større end 0", "kan aldrig være større end 1", with the range's reason.
std::string rangeBreach(const QuantityRange& range, double value, const std::string& unit);

// Null when the formula or the symbol is not in the catalogue.
const QuantityRange* findQuantityRange(const std::string& formulaId, const std::string& symbol);

// Inside the range; NaN and infinities are not.
bool inRange(const QuantityRange& range, double value);

// The formula's first given value outside its range, in the entry's variable order.
struct RangeFault {
    std::string symbol;
    std::string html; // the message text, for a bad msgBox
};
std::optional<RangeFault> givenOutOfRange(const FormulaEntry& entry,
                                          const std::map<std::string, double>& given);

// Why an answer cannot be right (HTML, for a bad msgBox); empty when it lies in its range. A
// hair of rounding past a bound is allowed.
std::string answerOutOfRange(const FormulaEntry& entry, const std::string& symbol, double value);

} // namespace fl
