#pragma once

#include <string>
#include <vector>

// The unit converter's categories. Built on first use, read-only afterwards.

namespace fl {

// One unit: its name as shown and its size in the category's base unit.
struct UnitDef {
    std::string name;
    double factor = 1;
};

// A category and its units in display order; "Præfikser", "Tværsnit og diameter" and
// "Temperatur" have rules of their own and no units.
struct UnitCategory {
    std::string name;
    std::vector<UnitDef> units;
};

// The eight categories in the order the page offers them.
const std::vector<UnitCategory>& unitCategories();

// The eight SI prefix rows, "p (piko, 10⁻¹²)" … "G (giga, 10⁹)", with "(ingen)" = 1.
const std::vector<UnitDef>& prefixRows();

} // namespace fl
