#pragma once

#include <string>
#include <vector>

// The resistor colour code both ways. Both results hold a drawing registered with the sheet
// being built, so call them where sheets are built.

namespace fl {

// The value, tolerance and range of a resistor with ringCount (4 or 5) rings: ringValues are
// the ringCount − 2 digits (0–9), then the multiplier's power of ten (−2 to 9);
// toleranceIndex picks from toleranceColours (0–8). Any other input gives a bad message box.
std::string farveValue(int ringCount, const std::vector<int>& ringValues, int toleranceIndex);

// The rings of a typed resistance for 4 and 5 rings and its nearest E12 value; a value that
// is not positive and finite gives "Skriv en positiv værdi." in a bad message box.
std::string e12Nearest(double ohms, int toleranceIndex);

// The rings of ohms (positive, finite) with digitRings (2 or 3) digit rings, with a note when
// they cannot show the value exactly, or a paragraph saying that no multiplier ring fits.
std::string ringTable(double ohms, int digitRings, int toleranceIndex);

} // namespace fl
