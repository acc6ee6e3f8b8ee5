#pragma once

#include <string>
#include <vector>

// The colours of a resistor's rings. Built on first use, read-only afterwards.

namespace fl {

// One ring colour: Danish name, drawing colour ("#rrggbb", "#111" or "none") and its value
// (a digit, a power of ten or a tolerance in percent, by list).
struct BandColour {
    std::string name;
    std::string hex;
    double value = 0;
};

// "sort" 0 … "hvid" 9.
const std::vector<BandColour>& digitColours();
// The digit colours as powers of ten, then "guld" −1 and "sølv" −2.
std::vector<BandColour> makeMultiplierColours(const std::vector<BandColour>& digits);
const std::vector<BandColour>& multiplierColours();
// Tolerance rings by index 0–8, "brun" 1 % … "ingen" 20 % (drawn as no ring).
const std::vector<BandColour>& toleranceColours();

} // namespace fl
