/*
 * Holds the unit converter's fixed tables. A value times its own unit's factor, divided by the
 * wanted unit's factor, is the converted value: 2 kWh is 2 · 3600000 / 1000000 = 7.2 MJ.
 */
#include "tools/unit_tables.h"

namespace fl {

const std::vector<UnitCategory>& unitCategories() {
    // enhederConvert finds a category by its exact name and the typed unit by its position, so
    // both matter.
    static const std::vector<UnitCategory> categories = {
        {"Præfikser", {}},
        {"Energi",
         {{"J", 1},
          {"kJ", 1000},
          {"MJ", 1000000},
          {"Wh", 3600},
          {"kWh", 3600000},
          {"MWh", 3600000000}}},
        {"Effekt", {{"W", 1}, {"kW", 1000}, {"MW", 1000000}, {"hk (hestekraft)", 735.5}}},
        {"Tværsnit og diameter", {}},
        {"Vinkel", {{"grader (°)", 1}, {"radianer", 57.29577951308232}}},
        {"Tid",
         {{"s", 1},
          {"ms", 0.001},
          {"min", 60},
          {"h", 3600},
          {"døgn", 86400},
          {"år (365 døgn)", 31536000}}},
        {"Længde", {{"mm", 0.001}, {"cm", 0.01}, {"m", 1}, {"km", 1000}}},
        {"Temperatur", {}},
    };
    return categories;
}

const std::vector<UnitDef>& prefixRows() {
    // The text before the first blank is put before the unit; a leading bracket means no prefix.
    static const std::vector<UnitDef> rows = {
        {"p (piko, 10⁻¹²)", 1e-12}, {"n (nano, 10⁻⁹)", 1e-9}, {"µ (mikro, 10⁻⁶)", 1e-6},
        {"m (milli, 10⁻³)", 0.001}, {"(ingen)", 1},           {"k (kilo, 10³)", 1000},
        {"M (mega, 10⁶)", 1e6},     {"G (giga, 10⁹)", 1e9},
    };
    return rows;
}

} // namespace fl
