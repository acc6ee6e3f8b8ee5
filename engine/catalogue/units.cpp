/*
 * Derives a unit from the spelling of a symbol alone: an exact-match table first, then rules for
 * particular names and prefixes, and last the first letter. The first match wins, so a narrow rule
 * must stand before a wider one that also fits.
 */
#include "catalogue/units.h"

namespace fl {

const std::map<std::string, std::string>& symbolUnits() {
    static const std::map<std::string, std::string> units{
        {"n_s", "o/min"}, {"nr", "o/min"}, {"s", "%"},  {"f_r", "Hz"},      {"M", "Nm"},
        {"k_st", ""},     {"p", ""},       {"eta", ""}, {"omega", "rad/s"},
    };
    return units;
}

std::string unitForSymbol(const std::string& s) {
    if (const auto it = symbolUnits().find(s); it != symbolUnits().end()) {
        return it->second;
    }
    // The order matters where rules overlap: "Lk" is a length, "dUp" a percentage.
    if (s == "phi" || s.starts_with("phi_")) {
        return "°";
    }
    if (s == "f") {
        return "Hz";
    }
    // "S" or "S1" gives VA; "S12" fails the length test and ends with no unit, as the switch has
    // no case for S.
    if (s == "S" || (s.size() == 2 && s[0] == 'S' && s[1] >= '0' && s[1] <= '9')) {
        return "VA";
    }
    if (s.starts_with("dUp")) {
        return "%";
    }
    if (s.starts_with("dU")) {
        return "V";
    }
    if (s == "q" || s == "qmin") {
        return "mm²";
    }
    if (s == "l" || s == "Lk") {
        return "m";
    }
    if (s == "rho") {
        return "Ω·mm²/m";
    }
    if (s.empty()) {
        return "";
    }
    // Only the first letter counts here, and case matters: "U_R" gives V, not Ω.
    switch (s[0]) {
    case 'B':
    case 'G':
    case 'Y':
        return "S";
    case 'C':
        return "F";
    case 'I':
        return "A";
    case 'L':
        return "H";
    case 'P':
        return "W";
    case 'Q':
        return "VAr";
    case 'R':
    case 'X':
    case 'Z':
        return "Ω";
    case 'U':
        return "V";
    default:
        return "";
    }
}

} // namespace fl
