#include "learn/answer_check.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "core/calc_input.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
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
// The units as words, Danish and English, singular and plural, in lower case without hyphens.
constexpr std::pair<std::string_view, std::string_view> kUnitWords[] = {
    {"volt", "V"},
    {"volts", "V"},
    {"ampere", "A"},
    {"amperes", "A"},
    {"ampère", "A"},
    {"amp", "A"},
    {"amps", "A"},
    {"ohm", "Ω"},
    {"ohms", "Ω"},
    {"watt", "W"},
    {"watts", "W"},
    {"voltampere", "VA"},
    {"voltamperes", "VA"},
    {"var", "VAr"},
    {"voltamperereaktiv", "VAr"},
    {"watttime", "Wh"},
    {"watttimer", "Wh"},
    {"watthour", "Wh"},
    {"watthours", "Wh"},
    {"joule", "J"},
    {"joules", "J"},
    {"farad", "F"},
    {"farads", "F"},
    {"henry", "H"},
    {"henrys", "H"},
    {"henries", "H"},
    {"siemens", "S"},
    {"hertz", "Hz"},
    {"sekund", "s"},
    {"sekunder", "s"},
    {"sek", "s"},
    {"second", "s"},
    {"seconds", "s"},
    {"sec", "s"},
    {"meter", "m"},
    {"metre", "m"},
    {"meters", "m"},
    {"metres", "m"},
    {"kvadratmillimeter", "mm²"},
    {"kvadratmeter", "m²"},
    {"procent", "%"},
    {"percent", "%"},
    {"pct", "%"},
    {"grad", "°"},
    {"grader", "°"},
    {"degree", "°"},
    {"degrees", "°"},
    {"radian", "rad"},
    {"radianer", "rad"},
    {"radians", "rad"},
    {"rpm", "o/min"},
    {"omdrejninger/minut", "o/min"},
    {"omdrejninger/min", "o/min"},
    {"omdr./min", "o/min"},
    {"newtonmeter", "Nm"},
    {"newtonmeters", "Nm"},
    {"newtonmetre", "Nm"},
    {"krone", "kr"},
    {"kroner", "kr"},
    {"dkk", "kr"},
    {"time", "h"},
    {"timer", "h"},
    {"hour", "h"},
    {"hours", "h"},
    {"minut", "min"},
    {"minutter", "min"},
    {"minute", "min"},
    {"minutes", "min"},
    {"dag", "dage"},
    {"day", "dage"},
    {"days", "dage"},
    {"year", "år"},
    {"years", "år"},
    {"vinding", "vindinger"},
    {"turns", "vindinger"},
    {"windings", "vindinger"},
};
constexpr std::pair<std::string_view, std::string_view> kPrefixWords[] = {
    {"piko", "p"},  {"pico", "p"}, {"nano", "n"}, {"mikro", "µ"}, {"micro", "µ"},
    {"milli", "m"}, {"kilo", "k"}, {"mega", "M"}, {"giga", "G"},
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

// A unit written as a word ("volt", "ohms", "kilowatttimer", "mikrofarad", "kohm"), as the
// program writes it; "" when the text is no unit word.
std::string unitFromWord(std::string_view typed) {
    std::string word;
    for (char c : lower(typed))
        if (c != '-')
            word += c;
    const auto unitWord = [](std::string_view w) -> std::string_view {
        for (const auto& [text, unit] : kUnitWords)
            if (w == text)
                return unit;
        return {};
    };
    if (const std::string_view unit = unitWord(word); !unit.empty())
        return std::string(unit);
    // A prefix, as a word or a letter, before a unit that takes one.
    const auto prefixed = [&](std::string_view prefix, std::string_view rest) -> std::string {
        const std::string_view unit = unitWord(rest);
        if (unit.empty() || !splitUnit(unit, false).base)
            return "";
        return std::string(prefix) + std::string(unit);
    };
    for (const auto& [text, prefix] : kPrefixWords)
        if (word.starts_with(text))
            if (std::string unit = prefixed(prefix, std::string_view(word).substr(text.size()));
                !unit.empty())
                return unit;
    for (const auto& [prefix, factor] : siPrefixFactor())
        if (typed.starts_with(prefix))
            if (std::string unit = prefixed(prefix, lower(typed.substr(prefix.size())));
                !unit.empty())
                return unit;
    return "";
}

// The unit as the program writes it: words, aliases (the letters of "ohm" in any case) and
// "pr." read, "mm2" read as "mm²", a capital K read as kilo, as a teacher reads it.
std::string normalUnit(const std::string& typed) {
    // "12 VAC", "12 V~", "5 mA DC": the kind of current after a voltage or a current.
    for (std::string_view mark : {"AC", "DC", "ac", "dc", "~"})
        if (typed.size() > mark.size() && typed.ends_with(mark)) {
            std::string rest = normalUnit(typed.substr(0, typed.size() - mark.size()));
            const SplitUnit split = splitUnit(rest, false);
            if (split.base && (split.base->text == "V" || split.base->text == "A"))
                return rest;
        }
    std::string unit = typed;
    for (auto at = lower(unit).find("pr."); at != std::string::npos; at = lower(unit).find("pr."))
        unit = unit.substr(0, at) + '/' + unit.substr(at + 3);
    if (std::string word = unitFromWord(unit); !word.empty())
        return word;
    // A unit per unit, each part in words: "kroner/år", "kr./kilowatttime".
    if (const auto slash = unit.find('/'); slash != std::string::npos) {
        std::string top = unitFromWord(unit.substr(0, slash));
        std::string bottom = unitFromWord(unit.substr(slash + 1));
        if (!top.empty() || !bottom.empty())
            unit = (top.empty() ? unit.substr(0, slash) : top) + "/" +
                   (bottom.empty() ? unit.substr(slash + 1) : bottom);
    }
    for (const auto& [from, to] : kUnitAliases)
        for (auto at = lower(unit).find(from); at != std::string::npos;
             at = lower(unit).find(from, at + to.size()))
            unit.replace(at, from.size(), to);
    const char before = unit.size() > 1 ? unit[unit.size() - 2] : ' ';
    if (!unit.empty() && (unit.back() == '2' || unit.back() == '3') &&
        ((before >= 'a' && before <= 'z') || (before >= 'A' && before <= 'Z')))
        unit.replace(unit.size() - 1, 1, unit.back() == '2' ? "²" : "³");
    // No unit K is asked for anywhere: "0,9995 KΩ" and "0,8817 KW" mean kilo.
    if (unit.starts_with('K'))
        unit[0] = 'k';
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
    // A number without unit may be written in per cent: 75,4 % is 0,754.
    if (asked.empty() && unit == "%")
        return {UnitFit::asked, 0.01 * displayScale};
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

// A quantity's symbol as typed or as the program writes it, in one form for comparing: no
// blanks, underscores, brackets or full stops, subscript digits plain, ASCII letters in lower
// case and Greek letters spelled out written as the letter ("cos phi", "cos(φ)", "cosφ" all
// give "cosφ"; "U_C", "U c" and "U<sub>C</sub>" without its tags give "uc").
std::string symbolForm(std::string_view typed) {
    static constexpr std::pair<std::string_view, std::string_view> kGreek[] = {
        {"lambda", "λ"}, {"omega", "ω"}, {"delta", "Δ"}, {"theta", "θ"}, {"alpha", "α"},
        {"sigma", "σ"},  {"beta", "β"},  {"zeta", "ζ"},  {"phi", "φ"},   {"eta", "η"},
        {"rho", "ρ"},    {"tau", "τ"},   {"ϕ", "φ"},
    };
    std::string text;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (c == '<') { // a tag of the program's notation
            const std::size_t close = typed.find('>', i);
            if (close != std::string_view::npos) {
                i = close;
                continue;
            }
        }
        if (std::string_view(" _(){}.,*\t").find(c) != std::string_view::npos)
            continue;
        // ₀ to ₉ are E2 82 80 to E2 82 89.
        if (typed.substr(i, 2) == "\xe2\x82" && i + 2 < typed.size() &&
            static_cast<unsigned char>(typed[i + 2]) >= 0x80 &&
            static_cast<unsigned char>(typed[i + 2]) <= 0x89) {
            text += char('0' + (static_cast<unsigned char>(typed[i + 2]) - 0x80));
            i += 2;
            continue;
        }
        text += c;
    }
    text = lower(text);
    for (const auto& [word, letter] : kGreek)
        text = replaceAll(text, word, letter);
    return text;
}

// Whether the text before "=" reads as a quantity's symbol: a letter first (Latin, Greek or
// Δ), and short.
bool looksLikeSymbol(const std::string& typed) {
    const std::string form = symbolForm(typed);
    if (form.empty() || form.size() > 16)
        return false;
    const auto first = static_cast<unsigned char>(form[0]);
    return (first >= 'a' && first <= 'z') || first == 0xCE || first == 0xCF;
}

// Whether the typed symbol names the asked quantity: the same symbol in any of its spellings,
// or its letter with an index of the student's own ("U" or "U_R" where U_C is asked, "cos φ"
// where cos φ₁ is asked). An empty askedSymbol takes any symbol.
bool namesAsked(const std::string& typed, const std::string& askedSymbol) {
    if (askedSymbol.empty())
        return true;
    const std::string form = symbolForm(typed);
    const std::string html = symHtml(askedSymbol);
    if (form == symbolForm(askedSymbol) || form == symbolForm(html))
        return true;
    const std::string head = symbolForm(html.substr(0, html.find("<sub>")));
    return !head.empty() && form.starts_with(head);
}

// "ca. 12 V", "cirka 12 V", "~12 V": the number a student gives as about right is the answer.
std::string withoutAbout(const std::string& text) {
    const std::string low = lower(text);
    for (std::string_view word : {"cirka", "ca.", "ca", "~"}) {
        if (!low.starts_with(word))
            continue;
        const std::string rest = trim(std::string_view(text).substr(word.size()));
        // "ca" only as a word of its own: before the number, not the start of a longer word.
        if (word == "ca" || word == "cirka") {
            const char next = text.size() > word.size() ? text[word.size()] : ' ';
            if (!std::isspace(static_cast<unsigned char>(next)) &&
                !std::isdigit(static_cast<unsigned char>(next)) && next != '-' && next != '+')
                continue;
        }
        return rest;
    }
    return text;
}

// The last `count` bytes of the text that are not blanks, with the blanks between them: the
// suffix scanLeadingNumber found, as it was typed.
std::string typedTail(const std::string& text, std::size_t count) {
    std::size_t at = text.size();
    for (std::size_t seen = 0; at > 0 && seen < count; --at)
        if (!std::isspace(static_cast<unsigned char>(text[at - 1])))
            ++seen;
    return trim(std::string_view(text).substr(at));
}

} // namespace

AnswerCheck checkAnswer(const std::string& answerText, double facit, double displayScale,
                        const std::string& displayUnit, const std::string& askedSymbol) {
    AnswerCheck check;
    std::string text = trim(answerText);
    // The full stop of a sentence ends the answer: "230 V.", "0,9985.".
    if (text.size() > 1 && text.back() == '.' && text[text.size() - 2] != '.')
        text = trim(std::string_view(text).substr(0, text.size() - 1));
    if (text.empty()) {
        check.empty = true;
        return check;
    }
    // "U = 12 V", "U ≈ 12 V", "U = R · I = 12 V": the answer is what follows the last "=".
    const std::string whole = text;
    if (const std::string written = replaceAll(text, "\u2248", "=");
        written.find('=') != std::string::npos) {
        const std::string before = trim(std::string_view(written).substr(0, written.find('=')));
        text = trim(std::string_view(written).substr(written.rfind('=') + 1));
        // Before "=": nothing, the asked symbol, or a calculation whose result follows.
        const bool symbol = !before.empty() && looksLikeSymbol(before);
        if (symbol && !namesAsked(before, askedSymbol)) {
            check.otherSymbol = true;
            check.typedSymbol = before;
            return check;
        }
        if (text.empty() || (!before.empty() && !symbol && !std::isfinite(parseNumber(before)))) {
            check.unreadable = true;
            check.notRead = whole;
            return check;
        }
    }
    text = withoutAbout(text);
    if (text.empty()) {
        check.unreadable = true;
        check.notRead = whole;
        return check;
    }
    double v = std::numeric_limits<double>::quiet_NaN();
    double number = 0;
    std::string suffix;
    UnitReading reading;
    const bool leadingNumber = scanLeadingNumber(text, number, suffix);
    if (leadingNumber && !suffix.empty())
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
        // What stopped the reading, as typed: the text after a number, else all of it. A
        // number too large to hold leaves it empty.
        if (leadingNumber && !std::isfinite(number))
            check.notRead.clear();
        else if (leadingNumber && reading.fit == UnitFit::none && !suffix.empty() &&
                 !numberTooLarge(text))
            check.notRead = typedTail(text, suffix.size());
        else if (!numberTooLarge(text))
            check.notRead = text;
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

std::string otherSymbolText(const AnswerCheck& check, const std::string& askedSymbol) {
    const std::string asked = "<b>" + symFnHtml(askedSymbol) + "</b>";
    return "Du har skrevet svaret som <b>" + htmlEscape(check.typedSymbol) +
           " =</b>, men der spørges om " + asked + ". Skriv svaret for " + asked +
           " – med eller uden „" + symFnHtml(askedSymbol) + " =“ foran.";
}

std::string unreadableText(const AnswerCheck& check, const std::string& displayUnit) {
    std::string text = check.notRead.empty()
                           ? "Jeg kan ikke læse dit svar – tallet er for stort til at regne med."
                       : twoNumbersApart(check.notRead)
                           ? "Du har skrevet to tal, „" + htmlEscape(check.notRead) +
                                 "“ – skriv svaret som ét tal uden mellemrum mellem cifrene."
                           : "Jeg kan ikke læse „" + htmlEscape(check.notRead) + "“ i dit svar.";
    // An example in the asked unit: the bare number is read in it, and a prefix may be put
    // before it ("kW" where W is asked, "mA" where A is asked).
    const std::string unit = displayUnit;
    if (unit.empty())
        return text + " Skriv et tal uden enhed, fx 0,85.";
    if (unit == "µF")
        return text + " Skriv et tal i µF, fx 47, 47 µF eller 47u.";
    const std::string base = siBaseUnit(unit);
    const std::string gap = unit == "°" ? "" : " ";
    text += " Skriv et tal i " + (unit == "°" ? std::string("grader") : htmlEscape(unit)) +
            ", fx 2,38 eller 2,38" + gap + htmlEscape(unit);
    if (base == unit) {
        const bool small = base == "A" || base == "H" || base == "s" || base == "F";
        text +=
            " (eller med præfiks: 2,38 " + std::string(small ? "m" : "k") + htmlEscape(base) + ")";
    }
    return text + ".";
}

} // namespace fl
