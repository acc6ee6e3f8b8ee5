#include "learn/answer_check.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/text_util.h"

namespace fl {

const char* const kNoAnswerText = "Skriv et svar først – der er ikke noget at tjekke.";

namespace {

// Units that take an SI prefix. The prefix of m² counts twice: 1 mm² = 10⁻⁶ m².
struct BaseUnit {
    std::string_view text;
    int power;
};
constexpr BaseUnit kBaseUnits[] = {
    {"V", 1}, {"A", 1}, {"Ω", 1}, {"W", 1},  {"VA", 1}, {"VAr", 1}, {"Wh", 1}, {"J", 1},
    {"F", 1}, {"H", 1}, {"S", 1}, {"Hz", 1}, {"s", 1},  {"m", 1},   {"m²", 2},
};
// Units of the tasks that take none; known so that an answer in one of them reads as a unit.
constexpr std::string_view kWholeUnits[] = {
    "%",     "°", "rad",   "rad/s", "o/min", "Nm", "kr",      "kr/kWh",
    "kr/år", "h", "h/dag", "min",   "dage",  "år", "Ω·mm²/m", "vindinger",
};
// Other ways students write a unit, in lower case, with the unit the program writes.
constexpr std::pair<std::string_view, std::string_view> kUnitAliases[] = {
    {"ohm", "Ω"},    {"\u2126", "Ω"},       {"^2", "²"},   {"^3", "³"},
    {"grader", "°"}, {"omdr/min", "o/min"}, {"kr.", "kr"},
};

bool sameText(std::string_view a, std::string_view b, bool anyCase) {
    return anyCase ? lower(a) == lower(b) : a == b;
}

// unit = prefix + base; factor is the prefix's factor, to the base's power.
struct SplitUnit {
    const BaseUnit* base = nullptr;
    double factor = 1;
};

SplitUnit splitUnit(std::string_view unit, bool anyCase) {
    for (const BaseUnit& b : kBaseUnits)
        if (sameText(unit, b.text, anyCase))
            return {&b, 1};
    for (const auto& [prefix, factor] : siPrefixFactor())
        if (unit.starts_with(prefix))
            for (const BaseUnit& b : kBaseUnits)
                if (sameText(unit.substr(prefix.size()), b.text, anyCase))
                    return {&b, std::pow(factor, b.power)};
    return {};
}

bool knownUnit(std::string_view unit, bool anyCase) {
    if (splitUnit(unit, anyCase).base)
        return true;
    for (std::string_view w : kWholeUnits)
        if (sameText(unit, w, anyCase))
            return true;
    return false;
}

// The aliases replaced (the letters of "ohm" in any case), and "mm2" read as "mm²".
std::string normalUnit(const std::string& typed) {
    std::string unit = typed;
    for (const auto& [from, to] : kUnitAliases)
        for (auto at = lower(unit).find(from); at != std::string::npos;
             at = lower(unit).find(from, at + to.size()))
            unit.replace(at, from.size(), to);
    const char before = unit.size() > 1 ? unit[unit.size() - 2] : ' ';
    if (!unit.empty() && (unit.back() == '2' || unit.back() == '3') &&
        ((before >= 'a' && before <= 'z') || (before >= 'A' && before <= 'Z')))
        unit.replace(unit.size() - 1, 1, unit.back() == '2' ? "²" : "³");
    return unit;
}

enum class UnitFit { asked, other, none };

// How a number followed by `typed` compares with the asked unit; for the asked unit, the
// factor that turns the number into facit units.
struct UnitReading {
    UnitFit fit = UnitFit::none;
    double factor = 0;
};

UnitReading readUnit(const std::string& typed, const std::string& displayUnit,
                     double displayScale) {
    const std::string unit = normalUnit(typed);
    std::string asked;
    for (char c : displayUnit)
        if (c != ' ')
            asked += c;
    const SplitUnit askedSplit = splitUnit(asked, false);
    // The asked unit's base unit in facit units: 1 Wh is 0.001 where kWh is asked.
    const double base = askedSplit.base ? displayScale / askedSplit.factor : 1.0;
    // Exact spelling first, so "h" (hours) is never read as "H"; then any case ("229,9 v").
    for (bool anyCase : {false, true}) {
        if (sameText(unit, asked, anyCase))
            return {UnitFit::asked, displayScale};
        const SplitUnit typedSplit = splitUnit(unit, anyCase);
        if (askedSplit.base && typedSplit.base == askedSplit.base)
            return {UnitFit::asked, typedSplit.factor * base};
        // A prefix alone goes with the asked unit's base: "47u" where µF is asked.
        if (const auto it = siPrefixFactor().find(unit); !anyCase && it != siPrefixFactor().end())
            return {UnitFit::asked,
                    std::pow(it->second, askedSplit.base ? askedSplit.base->power : 1) * base};
        if (knownUnit(unit, anyCase))
            return {UnitFit::other, 0};
    }
    return {};
}

} // namespace

AnswerCheck checkAnswer(const std::string& answerText, double facit, double displayScale,
                        const std::string& displayUnit) {
    AnswerCheck check;
    const std::string text = trim(answerText);
    if (text.empty()) {
        check.empty = true;
        return check;
    }
    double v = std::numeric_limits<double>::quiet_NaN();
    double number = 0;
    std::string suffix;
    UnitReading reading;
    if (scanLeadingNumber(text, number, suffix) && !suffix.empty())
        reading = readUnit(suffix, displayUnit, displayScale);
    if (reading.fit == UnitFit::other) {
        check.otherUnit = true;
        check.typedUnit = suffix;
        return check;
    }
    if (reading.fit == UnitFit::asked) {
        v = number * reading.factor;
        check.typedUnit = suffix;
    } else {
        v = parseNumber(text) * displayScale;
    }
    if (!std::isfinite(v)) {
        check.unreadable = true;
        check.typedUnit.clear();
        return check;
    }
    check.value = v;
    check.relErr = std::fabs(v - facit) / std::fabs(facit);
    check.right = check.relErr <= 0.02; // false for NaN
    return check;
}

std::string siBaseUnit(const std::string& unit) {
    const SplitUnit split = splitUnit(unit, false);
    return split.base ? std::string(split.base->text) : std::string();
}

std::string otherUnitText(const AnswerCheck& check, const std::string& displayUnit) {
    const std::string typed = "<b>" + htmlEscape(check.typedUnit) + "</b>";
    if (displayUnit.empty())
        return "Enheden passer ikke til det, der spørges om: du har skrevet " + typed +
               ", men svaret er et tal uden enhed.";
    return "Enheden passer ikke til det, der spørges om: du har skrevet " + typed +
           ", men svaret skal være i <b>" + htmlEscape(displayUnit) + "</b>.";
}

} // namespace fl
