#pragma once

#include <string>

namespace fl {

// The value shown in every unit of the category as a two-column table, or "" when there is
// nothing to show (value not finite, unknown category, unit index outside the units).
// unitText is used by "Præfikser" only; the diameter d (mm) and cross-section q (mm²) by
// "Tværsnit og diameter" only, where a given d wins. Temperature index: 0 °C, 1 K, else °F.
// Never throws.
std::string enhederConvert(const std::string& category, double value, const std::string& unitText,
                           int unitIndex, double d, double q);

} // namespace fl
