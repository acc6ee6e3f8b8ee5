/*
 * Supplies small SVG pieces for figures: a winding path with fixed measures, a row of value labels
 * appended to the caller's list, and a class callback that adds nothing.
 */
#include "tools/figure_helpers.h"

#include <cmath>

#include "figures/figure_parts.h"
#include "figures/schematic_symbols.h"

namespace fl {

std::function<std::string(const std::string&)> noK() {
    return [](const std::string&) { return std::string(); };
}

std::string coilPath(double x, int sweep) {
    return coilPath(x, 80, 7, sweep);
}

void addLabelRow(std::vector<std::string>& parts, const std::map<std::string, double>& values,
                 const std::function<std::string(const std::string&)>& classOf, double y,
                 const std::vector<std::pair<std::string, std::string>>& keyUnits) {
    for (std::size_t i = 0; i < keyUnits.size(); ++i) {
        const auto& [key, unit] = keyUnits[i];
        const auto it = values.find(key);
        const double value = it == values.end() ? NAN : it->second;
        // Three pairs put centred labels at x 95, 251 and 407. Calling an empty std::function
        // would throw, so a missing callback counts as no extra class.
        addSvgText(parts, 95 + 156 * static_cast<double>(i), y,
                   svgEqLabelOrUnknown(key, value, unit), "middle",
                   knownValueClass(value, classOf ? classOf(key) : ""));
    }
}

} // namespace fl
