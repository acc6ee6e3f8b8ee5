#include "tools/unit_convert.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/sheet_blocks.h"
#include "core/text_util.h"
#include "tools/solver_format.h"
#include "tools/unit_tables.h"

namespace fl {

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// A converted value as shown, followed by suffix: a tiny one keeps its power of ten, and one
// that left what a number can hold says so rather than reading 0 or "?".
std::string convertedText(double converted, double typed, int sig, const std::string& suffix) {
    if (std::isinf(converted))
        return "for stort til at regne med";
    if (converted == 0 && typed != 0)
        return "for lille til at regne med";
    return fmtNum(converted, sig) + suffix;
}

std::string note(const std::string& html) {
    return "<p class=\"hint0\">" + html + "</p>";
}

std::string circleSizes(double d, double q, bool areaLast) {
    const bool both = std::isfinite(d) && std::isfinite(q);
    // With both fields filled, the one typed last is the one meant.
    const bool fromArea = both ? areaLast : !std::isfinite(d);
    const std::string which =
        both ? note(std::string("Begge felter er udfyldt: regnet ud fra ") +
                    (fromArea ? "tværsnittet" : "diameteren") + ", som du skrev sidst.")
             : "";
    if (!fromArea) {
        // A negative diameter has no circle: "?" rather than a positive area.
        const double dd = d < 0 ? NAN : d;
        return which + resultTable({{"Tværsnit q = π/4 · d²",
                                     convertedText(dd * 0.7853981633974483 * dd, d, 5, " mm²")},
                                    {"Radius", convertedText(dd * 0.5, d, 5, " mm")}});
    }
    if (std::isfinite(q)) {
        const double dq = std::sqrt(q * 4 / 3.141592653589793);
        return which + resultTable({{"Diameter d = √(4 · q / π)", convertedText(dq, q, 5, " mm")},
                                    {"Radius", convertedText(dq * 0.5, q, 5, " mm")}});
    }
    return "";
}

// A unit written with its prefix ("mA", "kΩ", "µF", "mm²"): the prefix's factor, the unit
// without it and the power the unit is raised to. Only units the program knows are split, so
// "m" stays metres and "min" minutes.
struct PrefixedUnit {
    double factor = 1;
    std::string prefix;
    std::string base;
    int power = 1;
};

PrefixedUnit splitPrefix(const std::string& unit) {
    static const std::vector<std::string> bases = {
        "A", "V", "W", "Ω",  "F",  "H", "Hz", "J", "Wh", "VA",  "VAr", "var",
        "S", "s", "m", "m²", "m³", "g", "C",  "T", "Wb", "ohm", "Ohm"};
    static const std::vector<std::pair<std::string, double>> prefixes = {
        {"p", 1e-12}, {"n", 1e-9}, {"µ", 1e-6}, {"μ", 1e-6}, {"u", 1e-6},
        {"m", 1e-3},  {"k", 1e3},  {"M", 1e6},  {"G", 1e9}};
    PrefixedUnit out;
    out.base = unit;
    // A square or cubic metre takes each row's prefix squared or cubed.
    if (unit == "m²" || unit == "m³")
        out.power = unit == "m²" ? 2 : 3;
    for (const auto& [p, f] : prefixes) {
        if (!startsWith(unit, p))
            continue;
        const std::string rest = unit.substr(p.size());
        if (std::find(bases.begin(), bases.end(), rest) == bases.end())
            continue;
        out.power = rest.ends_with("²") ? 2 : rest.ends_with("³") ? 3 : 1;
        out.factor = std::pow(f, out.power);
        out.prefix = p == "u" || p == "μ" ? "µ" : p;
        out.base = rest;
        return out;
    }
    return out;
}

// A unit written with two prefixes ("kmA"): both and the unit without them; outer is empty
// when the unit has at most one.
struct DoublePrefix {
    std::string outer, inner, base;
    double factor = 1; // both prefixes together
};

DoublePrefix twoPrefixes(const std::string& unit) {
    if (!splitPrefix(unit).prefix.empty())
        return {};
    for (const char* p : {"p", "n", "µ", "μ", "u", "m", "k", "M", "G"}) {
        if (!startsWith(unit, p))
            continue;
        const PrefixedUnit inner = splitPrefix(unit.substr(std::string_view(p).size()));
        if (inner.prefix.empty())
            continue;
        // The outer prefix's factor, as the prefix table of a prefixed metre gives it.
        const PrefixedUnit outer = splitPrefix(std::string(p) + "m");
        return {outer.prefix, inner.prefix, inner.base,
                std::pow(outer.factor, inner.power) * inner.factor};
    }
    return {};
}

// "kmA" is refused: how to write it with one prefix, and what it would be without any.
std::string twoPrefixText(const DoublePrefix& two, const std::string& unit, double value) {
    std::string text = "Enheden „" + htmlEscape(unit) + "“ har to præfikser, " +
                       htmlEscape(two.outer) + " og " + htmlEscape(two.inner) +
                       ". En enhed har kun ét præfiks: skriv enheden med ét præfiks eller uden, "
                       "fx " +
                       htmlEscape(two.inner + two.base) + " eller " + htmlEscape(two.base) +
                       ", og sæt et præfiks på tallet, fx 4,7k.";
    if (std::isfinite(value))
        text += " " + fmtNum(value, 6) + " " + htmlEscape(unit) + " ville være " +
                convertedText(value * two.factor, value, 6, " " + htmlEscape(two.base)) + ".";
    return msgBox(text, true);
}

std::string prefixes(double value, const std::string& unitText) {
    const PrefixedUnit typed = splitPrefix(trim(unitText));
    const std::string unit = htmlEscape(typed.base);
    // The value in the unit without a prefix; each row's prefix counts as often as the power.
    const double plain = value * typed.factor;
    Rows rows;
    for (const UnitDef& row : prefixRows()) {
        const std::string prefix =
            startsWith(row.name, "(") ? "" : row.name.substr(0, row.name.find(' '));
        rows.push_back({row.name, convertedText(plain / std::pow(row.factor, typed.power), value, 6,
                                                " " + prefix + unit)});
    }
    const std::string read =
        typed.prefix.empty() ? ""
                             : note("Enheden " + htmlEscape(typed.prefix + typed.base) + " er " +
                                    typed.prefix + " foran " + unit + ": " + fmtNum(value, 6) +
                                    " " + htmlEscape(typed.prefix + typed.base) + " = " +
                                    convertedText(plain, value, 6, " " + unit) + ".");
    return read + resultTable(rows);
}

std::string temperature(double value, int index) {
    const double c = index == 0 ? value : index == 1 ? value - 273.15 : (value - 32) * 5 / 9;
    // Nothing is colder than absolute zero; a small margin keeps −459.67 °F itself.
    if (c < -273.15 - 1e-9)
        return msgBox("Ingen temperatur er lavere end det absolutte nulpunkt: 0 K = −273,15 °C "
                      "= −459,67 °F.",
                      true);
    return resultTable(
        {{"°C", fmtNum(c, 6)}, {"K", fmtNum(c + 273.15, 6)}, {"°F", fmtNum(c * 9 / 5 + 32, 6)}});
}

// Whether a text after a number reads as a unit: letters and the signs units are written with
// ("°C", "Ω", "µF", "mm²", "km/h"), no digit, blank or operator.
bool unitLike(const std::string& text) {
    if (text.empty() || text[0] == '/')
        return false;
    static const std::string_view signs[] = {"\u00b0", "\u03a9", "\u2126", "\u00b5", "\u03bc",
                                             "\u00b2", "\u00b3", "\u00e6", "\u00f8", "\u00e5",
                                             "\u00c6", "\u00d8", "\u00c5", "/"};
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            ++i;
            continue;
        }
        const auto sign = std::find_if(std::begin(signs), std::end(signs), [&](std::string_view s) {
            return text.compare(i, s.size(), s) == 0;
        });
        if (sign == std::end(signs))
            return false;
        i += sign->size();
    }
    return true;
}

// The unit of the list the typed unit names: by its whole name, the name before its bracket
// ("hk" of "hk (hestekraft)") or what the bracket holds ("°" of "grader (°)").
const UnitDef* listedUnit(const std::vector<UnitDef>& units, const std::string& typed) {
    for (const UnitDef& unit : units) {
        const std::string& name = unit.name;
        if (name == typed)
            return &unit;
        const std::size_t open = name.find(" (");
        if (open == std::string::npos || name.back() != ')')
            continue;
        if (name.substr(0, open) == typed || name.substr(open + 2, name.size() - open - 3) == typed)
            return &unit;
    }
    return nullptr;
}

} // namespace

std::string unitInValueText(const std::string& category, const std::string& typed) {
    double value = 0;
    std::string suffix;
    if (!scanLeadingNumber(typed, value, suffix) || !unitLike(suffix))
        return "";
    const std::string number = "skriv kun tallet her (fx " + fmtNum(value, 6) + ")";
    // The unit field reads a prefixed unit too: "kV" goes there whole. A prefix alone ("4,7k")
    // is part of the number, save where the list has a unit of that symbol (the metre).
    if (category == "Præfikser")
        return siPrefixFactor().count(suffix) ? "" : number + " og " + suffix + " i feltet Enhed";
    std::vector<UnitDef> units;
    if (category == "Temperatur")
        units = {{"°C", 1}, {"K", 1}, {"°F", 1}};
    for (const UnitCategory& c : unitCategories())
        if (c.name == category)
            units.insert(units.end(), c.units.begin(), c.units.end());
    // The words a student writes for a unit the list names by its sign.
    static const std::pair<std::string_view, std::string_view> words[] = {
        {"d", "døgn"}, {"dag", "døgn"}, {"dage", "døgn"}, {"t", "h"},
        {"time", "h"}, {"timer", "h"},  {"sek", "s"},
    };
    for (const auto& [word, sign] : words)
        if (suffix == word)
            suffix = sign;
    if (const UnitDef* unit = listedUnit(units, suffix))
        return number + " og vælg „" + unit->name + "“ under Fra";
    if (siPrefixFactor().count(suffix))
        return "";
    return number + " og vælg enheden under Fra";
}

std::string enhederConvert(const std::string& category, double value, const std::string& unitText,
                           int unitIndex, double d, double q, bool areaLast) {
    if (category == "Tværsnit og diameter")
        return circleSizes(d, q, areaLast);
    if (category == "Præfikser")
        if (const DoublePrefix two = twoPrefixes(trim(unitText)); !two.outer.empty())
            return twoPrefixText(two, trim(unitText), value);
    if (!std::isfinite(value))
        return "";
    if (category == "Præfikser")
        return prefixes(value, unitText);
    if (category == "Temperatur")
        return temperature(value, unitIndex);
    for (const UnitCategory& cat : unitCategories()) {
        if (cat.name != category)
            continue;
        if (unitIndex < 0 || static_cast<std::size_t>(unitIndex) >= cat.units.size())
            return "";
        const double u = cat.units[static_cast<std::size_t>(unitIndex)].factor;
        Rows rows;
        for (const UnitDef& unit : cat.units)
            rows.push_back({unit.name, convertedText(value * u / unit.factor, value, 6, "")});
        return resultTable(rows);
    }
    return "";
}

} // namespace fl
