#pragma once

#include <string>
#include <vector>

// Conductor data by standard cross-section. Every per-size table is indexed like
// cableSizes(); NaN stands for a size that is not made.

namespace fl {

// The 16 standard cross-sections in mm², ascending (the list of standardCrossSections).
const std::vector<double>& cableSizes();

// The position of q among cableSizes() within 1e-9 mm²; −1 when absent or NaN.
int cableSizeIndex(double q);

// Conductor resistance in Ω/km per standard cross-section.
const std::vector<double>& cableRAl();
const std::vector<double>& cableRCu();

// Resistance in Ω/km of one conductor of q mm², aluminium when set, else copper; NaN when q is
// not a standard size or the conductor is not made in it.
double cableR(bool aluminium, double q);

// One installation cable type: a short lower-case id the chooser stores, the Danish
// designations it covers, and its reactance in Ω/km per standard cross-section.
struct CableType {
    std::string id;
    std::string description;
    std::vector<double> reactance;
};

// The ten cable types, in the order the chooser lists them.
const std::vector<CableType>& cableTypes();

// Reactance in Ω/km of the type with this id (case-sensitive) at q mm²; NaN when q is not a
// standard size, no type has the id, or the type is not made in that size.
double cableX(const std::string& typeId, double q);

} // namespace fl
