#include "tools/unit_convert.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/number_format.h"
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

std::string circleSizes(double d, double q) {
    if (std::isfinite(d)) {
        // A negative diameter has no circle: "?" rather than a positive area.
        const double dd = d < 0 ? NAN : d;
        return resultTable(
            {{"Tværsnit q = π/4 · d²", convertedText(dd * 0.7853981633974483 * dd, d, 5, " mm²")},
             {"Radius", convertedText(dd * 0.5, d, 5, " mm")}});
    }
    if (std::isfinite(q)) {
        const double dq = std::sqrt(q * 4 / 3.141592653589793);
        return resultTable({{"Diameter d = √(4 · q / π)", convertedText(dq, q, 5, " mm")},
                            {"Radius", convertedText(dq * 0.5, q, 5, " mm")}});
    }
    return "";
}

std::string prefixes(double value, const std::string& unitText) {
    const std::string unit = htmlEscape(trim(unitText));
    Rows rows;
    for (const UnitDef& row : prefixRows()) {
        const std::string prefix =
            startsWith(row.name, "(") ? "" : row.name.substr(0, row.name.find(' '));
        rows.push_back(
            {row.name, convertedText(value / row.factor, value, 6, " " + prefix + unit)});
    }
    return resultTable(rows);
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

} // namespace

std::string enhederConvert(const std::string& category, double value, const std::string& unitText,
                           int unitIndex, double d, double q) {
    if (category == "Tværsnit og diameter")
        return circleSizes(d, q);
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
