/*
 * Serves the ring colours as constant lists in which an entry's position is the code that picks
 * it; the multiplier list is derived from the digit list, while the tolerances keep an order of
 * their own.
 */
#include "tools/colour_tables.h"

namespace fl {

const std::vector<BandColour>& digitColours() {
    static const std::vector<BandColour> colours = {
        {"sort", "#111", 0},      {"brun", "#7b3f00", 1},   {"rød", "#d32f2f", 2},
        {"orange", "#f57c00", 3}, {"gul", "#fdd835", 4},    {"grøn", "#2e7d32", 5},
        {"blå", "#1565c0", 6},    {"violet", "#7b1fa2", 7}, {"grå", "#8a8a8a", 8},
        {"hvid", "#f5f5f5", 9},
    };
    return colours;
}

std::vector<BandColour> makeMultiplierColours(const std::vector<BandColour>& digits) {
    // Copying the digits first keeps index equal to exponent for 0 to 9; "guld" then lands at
    // index 10 with −1 and "sølv" at 11 with −2.
    std::vector<BandColour> colours = digits;
    colours.push_back({"guld", "#c9a227", -1});
    colours.push_back({"sølv", "#b8b8b8", -2});
    return colours;
}

const std::vector<BandColour>& multiplierColours() {
    // Made from the digit list on first use, so the digit list always exists by then.
    static const std::vector<BandColour> colours = makeMultiplierColours(digitColours());
    return colours;
}

const std::vector<BandColour>& toleranceColours() {
    // Position matters here, not the digit: "grøn" is index 2 with 0.5 %, though its digit is 5.
    static const std::vector<BandColour> colours = {
        {"brun", "#7b3f00", 1},   {"rød", "#d32f2f", 2},      {"grøn", "#2e7d32", 0.5},
        {"blå", "#1565c0", 0.25}, {"violet", "#7b1fa2", 0.1}, {"grå", "#8a8a8a", 0.05},
        {"guld", "#c9a227", 5},   {"sølv", "#b8b8b8", 10},    {"ingen", "none", 20},
    };
    return colours;
}

} // namespace fl
