#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fl {

// The small constant tables of the installation reference content; built at start-up and
// never changed afterwards.

struct ConductorColour {
    std::string code;
    std::string name;
    std::string colourKey; // a key of colourHex, or "gy" / "pen"
    std::string colourText;
};

struct FuseColour {
    int ratedCurrent;   // amperes
    std::string colour; // words, not a colourHex key
};

struct TripCurve {
    std::string curve;
    double tripLow; // magnetic trip range as multiples of I_n
    double tripHigh;
    std::string use;
    std::string iaFactor; // k of I_a = k · I_n, the upper end of the range
};

struct IpDigit {
    std::string digit;
    std::string protection;
    std::string example; // may be empty
};

extern const std::vector<ConductorColour> conductorColours;
extern const std::map<std::string, std::string> colourHex;
extern const std::vector<FuseColour> fuseColours;
extern const std::vector<TripCurve> mcbCurves;
extern const std::vector<IpDigit> ipFirstDigits;
extern const std::vector<IpDigit> ipSecondDigits;
extern const std::map<std::string, std::string> ipLetters;
extern const std::vector<std::pair<std::string, std::string>> ipTypical;
// Pair-wire colour keys, element i for pin i + 1.
extern const std::vector<std::string> rj45T568A;
extern const std::vector<std::string> rj45T568B;
extern const std::vector<std::string> instSections;
extern const std::map<std::string, std::string> instSectionTitles;
extern const std::map<std::string, std::string> instCardDeckTitles;

// Inline HTML swatch of a colour key, one cell per 8 units of width; "gy" and "pen" alternate
// green and yellow, an unknown key is grey.
std::string colourSwatch(const std::string& colourKey, int width);

} // namespace fl
