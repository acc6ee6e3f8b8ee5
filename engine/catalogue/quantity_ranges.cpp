/*
 * Checks numbers against the range stored for a formula id and symbol, and words a Danish message
 * when one falls outside. givenOutOfRange screens the entered values, answerOutOfRange a computed
 * one with a small tolerance; both look the range up with findQuantityRange and let rangeBreach
 * phrase the limit. A quantity without a range passes unchecked. The table is built on the first
 * lookup and is constant afterwards.
 */
#include "catalogue/quantity_ranges.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/number_format.h"
#include "core/quantity.h"
#include "core/text_util.h"

namespace fl {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The two flags say whether the low and the high bound are themselves excluded: here 0 is refused,
// while kNonNeg accepts it. The last text is a reason appended to the message.
constexpr QuantityRange kPositive{0, kInf, true, false, ""};
constexpr QuantityRange kNonNeg{0, kInf, false, false, ""};
constexpr QuantityRange kSigned{-kInf, kInf, false, false, ""};
constexpr QuantityRange kFactor{0, 1, false, false, ""};
constexpr QuantityRange kPercent{0, 100, false, false, ""};
constexpr QuantityRange kPhase{-90, 90, false, false, ""};
// Both ends are excluded, since an angle of 0° or 90° leaves no triangle beside the right angle.
constexpr QuantityRange kAcute{0, 90, true, true,
                               ", for den er en spids vinkel i en retvinklet trekant"};
constexpr QuantityRange kTriangleAngle{0, 180, true, true,
                                       ", for vinklerne i en trekant er 180° tilsammen"};
constexpr QuantityRange kTurn{0, 360, true, false, ", for en hel omgang er 360°"};
// 60° is allowed because the triangle meets it, (3-2)*180/3 = 60; 180° is excluded because more
// corners only approach it.
constexpr QuantityRange kPolygonAngle{60, 180, false, true,
                                      ", for en polygon har mindst tre kanter"};
// The smallest sum belongs to the triangle: (3-2)*180 = 180.
constexpr QuantityRange kAngleSum{180, kInf, false, false,
                                  ", for en polygon har mindst tre kanter"};
constexpr QuantityRange kCorners{3, kInf, false, false, ", for en polygon har mindst tre kanter"};
constexpr QuantityRange kCells{1, kInf, false, false, ", for der skal være mindst én celle"};
constexpr QuantityRange kPolePairs{1, kInf, false, false,
                                   ", for en motor har mindst ét polpar (to poler)"};
constexpr QuantityRange kHoursPerDay{0, 24, true, false, ", for et døgn har 24 timer"};
// A negative drop would mean a higher voltage at the load than at the supply, so zero is the
// lowest value accepted.
constexpr QuantityRange kDrop{0, kInf, false, false,
                              ", for spændingen ved belastningen kan ikke være højere end "
                              "forsyningsspændingen"};
constexpr QuantityRange kCompensation{0, kInf, false, false,
                                      ", for kompenseringen skal gøre cos φ større, ikke mindre"};
constexpr QuantityRange kSaving{0, kInf, false, false,
                                ", for effekten efter skal være mindre end effekten før"};
constexpr QuantityRange kLoss{0, kInf, false, false,
                              ", for en motor kan ikke afgive mere effekt, end den optager"};

using RangeTable = std::map<std::string, std::map<std::string, QuantityRange>>;

const RangeTable& rangeTable() {
    static const RangeTable table{
#include "catalogue/quantity_ranges_data.inc"
    };
    return table;
}

// "Netspænding (mellem to faser)" gives "netspænding": the name as it reads inside a sentence.
std::string nameInSentence(const std::string& name) {
    std::string text = name;
    // Only a bracket that ends the name is cut. The npos test comes first, so back() is not
    // reached on an empty name.
    if (const auto open = text.rfind(" ("); open != std::string::npos && text.back() == ')')
        text.erase(open);
    return inSentence(text);
}

std::string boundText(double bound, const std::string& unit) {
    // Zero is written without a unit, as it reads the same in any of them.
    return bound == 0 ? "0" : fmtValUnit(bound, unit);
}

// "R (modstand)", the symbol first as a student reads it in the formula.
std::string naming(const FormulaVar& var) {
    return varSpan(var.symbol) + " (" + nameInSentence(var.name) + ")";
}

} // namespace

// Precondition: value lies outside range. A value inside it would fall through to the else branch
// and be reported as too large.
std::string rangeBreach(const QuantityRange& range, double value, const std::string& unit) {
    std::string text;
    if (value < range.low || (range.lowOpen && value == range.low)) {
        // A closed bound at zero reads better as "not negative"; an open one must say "greater
        // than 0", since zero itself is refused.
        if (range.low == 0 && !range.lowOpen)
            text = "kan ikke være negativ";
        else
            text = (range.lowOpen ? "skal være større end " : "kan ikke være mindre end ") +
                   boundText(range.low, unit);
    } else {
        text = (range.highOpen ? "skal være mindre end " : "kan aldrig være større end ") +
               boundText(range.high, unit);
    }
    // The reason starts with its own comma, so it joins on without a separator.
    return text + range.why;
}

// Null means that no range is stored for the pair, not that an error occurred. The pointer leads
// into the static table and stays valid.
const QuantityRange* findQuantityRange(const std::string& formulaId, const std::string& symbol) {
    const RangeTable& table = rangeTable();
    const auto formula = table.find(formulaId);
    if (formula == table.end())
        return nullptr;
    const auto range = formula->second.find(symbol);
    return range == formula->second.end() ? nullptr : &range->second;
}

bool inRange(const QuantityRange& range, double value) {
    // Infinity needs its own test: against an unbounded range, value <= high would hold for it.
    if (std::isnan(value) || std::isinf(value))
        return false;
    const bool aboveLow = range.lowOpen ? value > range.low : value >= range.low;
    const bool belowHigh = range.highOpen ? value < range.high : value <= range.high;
    return aboveLow && belowHigh;
}

std::optional<RangeFault> givenOutOfRange(const FormulaEntry& entry,
                                          const std::map<std::string, double>& given) {
    // Follows the order of entry.vars, not of the map, so the first faulty variable of the formula
    // is the one reported.
    for (const FormulaVar& var : entry.vars) {
        const auto value = given.find(var.symbol);
        const QuantityRange* range = findQuantityRange(entry.id, var.symbol);
        // Missing and non-finite values are skipped here, not reported. The end and null tests
        // must precede inRange, which dereferences both.
        if (value == given.end() || !std::isfinite(value->second) || !range ||
            inRange(*range, value->second))
            continue;
        return RangeFault{var.symbol, "Du har skrevet " + varSpan(var.symbol) + " = " +
                                          fmtValUnit(value->second, var.unit) + ", men " +
                                          naming(var) + " " +
                                          rangeBreach(*range, value->second, var.unit) +
                                          ". Ret værdien, og prøv igen."};
    }
    return std::nullopt;
}

// An empty result means no objection, which includes an unknown symbol, a missing range and a
// non-finite value.
std::string answerOutOfRange(const FormulaEntry& entry, const std::string& symbol, double value) {
    const FormulaVar* var = findFormulaVar(entry, symbol);
    const QuantityRange* range = findQuantityRange(entry.id, symbol);
    if (!var || !range || !std::isfinite(value))
        return "";
    // Rounding in the working may land a hair past a bound that the exact answer meets.
    const double slack = 1e-9 * std::max(1.0, std::abs(value));
    // Only closed bounds get the slack; an open bound is refused as soon as it is met. For a
    // factor with upper bound 1, 1.0000000001 passes because the slack is about 1e-9, while 1.001
    // is reported.
    const bool tooLow = range->lowOpen ? value <= range->low : value < range->low - slack;
    const bool tooHigh = range->highOpen ? value >= range->high : value > range->high + slack;
    if (!tooLow && !tooHigh)
        return "";
    return "Med de givne tal bliver " + varSpan(symbol) + " = " + fmtValUnit(value, var->unit) +
           ", men " + naming(*var) + " " + rangeBreach(*range, value, var->unit) +
           ". Tallene passer altså ikke sammen – tjek dem igen.";
}

} // namespace fl
