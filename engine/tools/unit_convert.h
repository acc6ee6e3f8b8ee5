#pragma once

#include <string>

namespace fl {

// The value shown in every unit of the category as a two-column table, or "" when there is
// nothing to show (value not finite, unknown category, unit index outside the units).
// unitText is used by "Præfikser" only; a prefix written in it ("mA") is read, said above the
// table, and the rows carry the unit without it; a unit with two prefixes ("kmA") gets a
// message saying how to write it instead of a table. The diameter d (mm) and cross-section q (mm²)
// by "Tværsnit og diameter" only: with both given, q when areaLast (the one typed last), else
// d, and a note says which. Temperature index: 0 °C, 1 K, else °F. Never throws.
std::string enhederConvert(const std::string& category, double value, const std::string& unitText,
                           int unitIndex, double d, double q, bool areaLast = false);

// What to say about a value typed with its unit in the converter's value field ("4,7 kV",
// "365 dage", "5 m" in "Længde"), which takes the number only: the number to write there and
// where the unit goes (the unit field of "Præfikser", the "Fra" list of the others). A symbol
// that is both a prefix and a unit of the list is the unit: "5 m" is 5 metres, not 5 milli.
// Plain text; "" when the text is not a number followed by a unit, as "4,7k" is not.
std::string unitInValueText(const std::string& category, const std::string& typed);

} // namespace fl
