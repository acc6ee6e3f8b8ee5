/*
 * Tests quantities against their ranges and turns a breach into a Danish HTML message plus the
 * keys of the fields to mark. An empty FieldFault means nothing to report, so a caller can test
 * each result and stop at the first fault. Typed values can be checked before the working and
 * found values after it; when the working itself throws, workingFault looks for a typed value to
 * blame. sourcesOf walks the solved steps backwards to the given keys behind a found value. No
 * state is kept between calls.
 */
#include "tools/field_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "catalogue/units.h"
#include "core/number_format.h"
#include "core/overflow.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/text_util.h"
#include "tools/cable_tool_shared.h"
#include "tools/solver_format.h"

namespace fl {

namespace {

// An open bound refuses the bound itself: with low 0 and lowOpen, 0 is below and 0.001 is not. NaN
// compares false here and in aboveHigh, so the callers test isfinite themselves.
bool belowLow(const QuantityRange& range, double value) {
    return value < range.low || (range.lowOpen && value == range.low);
}

bool aboveHigh(const QuantityRange& range, double value) {
    return value > range.high || (range.highOpen && value == range.high);
}

std::string withUnit(const std::string& number, const char* unit) {
    // The degree sign follows its number as everywhere else: "90°".
    if (std::string_view(unit) == "°")
        return number + unit;
    return *unit ? number + " " + unit : number;
}

// "skal være større end 0 V", "kan aldrig være større end 1", with the range's reason.
std::string breach(const ToolRange& field, double value) {
    const QuantityRange& range = field.range;
    std::string text;
    // The value must already be known to lie outside the range: whatever is not below the low
    // bound is worded as above the high one.
    if (belowLow(range, value)) {
        // With low 0, a value of -3 reads as negative, while 0 itself on an open bound gets the
        // wording with bound and unit.
        if (range.low == 0 && value < 0)
            text = "kan ikke være negativ";
        else
            text = (range.lowOpen ? "skal være større end " : "kan ikke være mindre end ") +
                   withUnit(range.low == 0 ? "0" : fmtNum(range.low, 5), field.unit);
    } else {
        text = (range.highOpen ? "skal være mindre end " : "kan aldrig være større end ") +
               withUnit(fmtNum(range.high, 5), field.unit);
    }
    return text + range.why;
}

} // namespace

const QuantityRange& catalogueRange(const char* formulaId, const char* symbol) {
    const QuantityRange* range = findQuantityRange(formulaId, symbol);
    if (!range)
        throw std::logic_error(std::string("no range for ") + formulaId + " " + symbol);
    return *range;
}

QuantityRange positiveRange() {
    return {0, std::numeric_limits<double>::infinity(), true, false, ""};
}

FieldFault typedOutOfRange(const std::map<std::string, double>& typed,
                           std::span<const ToolRange> ranges) {
    std::vector<std::string> negative;
    std::vector<std::string> zero;
    const ToolRange* firstZero = nullptr;
    const ToolRange* tooHigh = nullptr;
    for (const ToolRange& field : ranges) {
        const auto it = typed.find(field.key);
        if (it == typed.end() || !std::isfinite(it->second))
            continue;
        const double value = it->second;
        // A negative value inside a range that reaches below 0 is no fault, so the sign alone does
        // not decide.
        if (value < 0 && belowLow(field.range, value)) {
            negative.emplace_back(field.key);
        } else if (belowLow(field.range, value)) {
            zero.emplace_back(field.key);
            if (!firstZero)
                firstZero = &field;
        } else if (aboveHigh(field.range, value) && !tooHigh) {
            tooHigh = &field;
        }
    }
    if (!negative.empty())
        return {negativeMessage(negative), negative};
    if (!zero.empty()) {
        // One quantity gets its unit; a list reads better bare.
        const std::string bound =
            zero.size() == 1 ? withUnit("0", firstZero->unit) : std::string("0");
        return {msgBox(keyListHtml(zero) + " skal være større end " + bound + ".", true), zero};
    }
    if (tooHigh)
        return {msgBox(varSpan(tooHigh->key) + " " + breach(*tooHigh, typed.at(tooHigh->key)) + ".",
                       true),
                {tooHigh->key}};
    return {};
}

FieldFault foundOutOfRange(const std::string& key, double value, const ToolRange& range,
                           const std::string& name, std::vector<std::string> marked) {
    // Rounding in the working may land a hair past a closed bound that the exact answer meets.
    const double slack = 1e-9 * std::max(1.0, std::abs(value));
    // The slack grows with the value: 1e-9 up to size 1, 0.001 at a million. A found 1.0000000005
    // thus passes a closed upper bound of 1, while an open bound gets no slack and refuses
    // equality.
    const QuantityRange& r = range.range;
    const bool tooLow = r.lowOpen ? value <= r.low : value < r.low - slack;
    const bool tooHigh = r.highOpen ? value >= r.high : value > r.high + slack;
    if (!std::isfinite(value) || (!tooLow && !tooHigh))
        return {};
    const std::string naming = name.empty() ? varSpan(key) : varSpan(key) + " (" + name + ")";
    return {msgBox("Med de givne tal bliver " + varSpan(key) + " = " +
                       fmtValUnit(value, range.unit) + ", men " + naming + " " +
                       breach(range, value) +
                       ". De givne værdier passer altså ikke sammen – tjek dem igen.",
                   true),
            std::move(marked)};
}

FieldFault outOfNumbers(const std::map<std::string, double>& typed, bool tooLarge) {
    const std::string* worst = nullptr;
    // Starting at -1 lets even a value of 1 (distance 0) be picked; starting at 100 demands an
    // exponent beyond ±100.
    double farthest = tooLarge ? -1 : 100;
    for (const auto& [key, value] : typed) {
        // log10 of 0 is minus infinity, which would make a typed 0 the farthest value.
        if (value == 0 || !std::isfinite(value))
            continue;
        const double distance = std::fabs(std::log10(std::fabs(value)));
        // With 1e300 and 0.001 typed the distances are 300 and 3, so the first is blamed. A tie
        // keeps the key that sorts first.
        if (distance > farthest) {
            farthest = distance;
            worst = &key;
        }
    }
    if (!worst)
        return {};
    const std::string unit = unitForSymbol(*worst);
    const std::string shown = fmtNum(typed.at(*worst)) + (unit.empty() ? "" : " " + unit);
    return {msgBox("Med " + varSpan(*worst) + " = " + shown +
                       (tooLarge ? " bliver tallene i udregningen for store til at regne med."
                                 : " bliver tallene i udregningen så små, at de ender som 0.") +
                       " Tjek " + varSpan(*worst) + " – er præfikset og tierpotensen rigtige?",
                   true),
            {*worst}};
}

FieldFault workingFault(const std::exception& error, const std::map<std::string, double>& typed) {
    // The pointer cast gives null for another type of error, which is then judged as numbers that
    // shrank to 0.
    FieldFault fault = outOfNumbers(typed, dynamic_cast<const TooLargeError*>(&error) != nullptr);
    if (fault.empty())
        fault.message = msgBox("Noget passer ikke – tjek værdierne. <span class=\"crumb\">" +
                                   htmlEscape(error.what()) + "</span>",
                               true);
    return fault;
}

std::vector<std::string> sourcesOf(const std::string& key, const std::vector<SheetStep>& solved,
                                   const std::set<std::string>& given) {
    std::set<std::string> sources;
    std::set<std::string> seen;
    std::vector<std::string> todo = {key};
    while (!todo.empty()) {
        const std::string k = todo.back();
        todo.pop_back();
        // A key is expanded once, so steps that refer to each other in a ring cannot loop forever.
        if (!seen.insert(k).second)
            continue;
        // The walk stops at a given key even if a step also solved it. A key neither given nor
        // solved adds nothing.
        if (given.count(k)) {
            sources.insert(k);
            continue;
        }
        for (const SheetStep& step : solved)
            if (step.solvedKey == k)
                for (const std::string& input : split(step.quantities, ','))
                    if (!input.empty())
                        todo.push_back(input);
    }
    return {sources.begin(), sources.end()};
}

} // namespace fl
