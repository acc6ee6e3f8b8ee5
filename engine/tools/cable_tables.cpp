/*
 * Finds conductor resistance and reactance by turning a cross-section into a position and reading
 * the per-size table there. An unknown size or id gives NaN, which callers must test for
 * explicitly, since ordering comparisons with NaN are false.
 */
#include "tools/cable_tables.h"

#include <cmath>
#include <cstddef>

#include "tools/dimension_tables.h"

namespace fl {

const std::vector<double>& cableSizes() {
    // One list for the dimensioning solver and the cable tables, so the two cannot drift.
    return standardCrossSections();
}

int cableSizeIndex(double q) {
    const auto& sizes = cableSizes();
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (std::fabs(sizes[i] - q) < 1e-9)
            return static_cast<int>(i);
    return -1;
}

double cableR(bool aluminium, double q) {
    const int i = cableSizeIndex(q);
    if (i < 0)
        return NAN;
    // The position is used unchecked, so both tables must be as long as cableSizes().
    const auto& table = aluminium ? cableRAl() : cableRCu();
    return table[static_cast<std::size_t>(i)];
}

double cableX(const std::string& typeId, double q) {
    const int i = cableSizeIndex(q);
    if (i < 0)
        return NAN;
    for (const CableType& type : cableTypes())
        if (type.id == typeId)
            return type.reactance[static_cast<std::size_t>(i)];
    return NAN;
}

} // namespace fl
