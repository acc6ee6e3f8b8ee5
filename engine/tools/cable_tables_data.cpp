/*
 * Holds the resistance and reactance tables that cableR and cableX index by position in
 * cableSizes(). Position is the only link between a number and its cross-section, so adding or
 * removing a size means editing every row at the same place. Each table is built on first use and
 * handed out by reference.
 */
#include <cmath>

#include "tools/cable_tables.h"

namespace fl {

// The five smallest sizes are NaN, so cableR answers NaN for aluminium there: position 3 gives
// 3.08 Ω/km in copper but no value in aluminium.
const std::vector<double>& cableRAl() {
    static const std::vector<double> table = {NAN,   NAN,   NAN,   NAN,   NAN,   1.91,
                                              1.2,   0.868, 0.641, 0.444, 0.321, 0.254,
                                              0.207, 0.166, 0.127, 0.103};
    return table;
}

// Only the largest size is NaN, so the last position has a value in aluminium alone.
const std::vector<double>& cableRCu() {
    static const std::vector<double> table = {12.1,  7.41,   4.61,   3.08,  1.83,  1.15,
                                              0.727, 0.525,  0.388,  0.269, 0.194, 0.155,
                                              0.126, 0.1017, 0.0787, NAN};
    return table;
}

// Each reactance row needs 16 entries, with NaN filling the gaps. A shorter row would still
// compile, and cableX would then read past its end. The ids must stay unique, because cableX
// returns the first match.
const std::vector<CableType>& cableTypes() {
    // Values as the cable tables print them, also where a row does not fall steadily.
    static const std::vector<CableType> types = {
        {"pvik3",
         "PVIK / PVIKL / PVIKS / NOIK / NOIKL / NOBH – 3-leder",
         {0.108, 0.099, 0.096, 0.092, 0.091, 0.086, 0.085, 0.073, 0.073, 0.072, 0.070, 0.070, 0.070,
          0.070, 0.070, NAN}},
        {"pvik4",
         "PVIK / PVIKL / PVIKS / NOIK / NOIKL / NOBH / NOBH-CU-S – 4-leder",
         {0.115, 0.107, 0.103, 0.100, 0.099, 0.093, 0.092, 0.080, 0.080, 0.079, 0.077, 0.077, 0.077,
          0.077, 0.077, NAN}},
        {"pvik5",
         "PVIK / PVIKL / PVIKS / NOIK / NOIKL / NOBH – 5-leder",
         {0.128, 0.120, 0.117, 0.113, 0.112, 0.107, 0.106, 0.094, NAN, NAN, NAN, NAN, NAN, NAN, NAN,
          NAN}},
        {"noikal4",
         "NOIK-AL-M / -S, NOBH-AL-M / -S, PEX-M-AL – 4-leder",
         {NAN, NAN, NAN, NAN, NAN, 0.091, 0.084, 0.082, 0.081, 0.080, 0.078, 0.077, 0.078, 0.078,
          0.077, 0.077}},
        {"noikal5",
         "NOIK-AL-M – 5-leder",
         {NAN, NAN, NAN, NAN, NAN, 0.105, 0.098, NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN}},
        {"nosp3",
         "NOSP-CU / NOPBH-CU / NOSP-AL / NOPBH-AL – 3-leder",
         {NAN, 0.099, 0.096, 0.093, 0.091, 0.086, 0.077, 0.070, 0.074, 0.073, 0.071, 0.070, 0.071,
          0.071, 0.070, NAN}},
        {"nosp4",
         "NOSP-CU / NOPBH-CU / NOSP-AL / NOPBH-AL – 4-leder",
         {NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN, 0.080, 0.079, 0.077, 0.077, 0.077, 0.077, 0.077,
          NAN}},
        {"noak3",
         "NOAK / NOABH (armeret) – 3-leder",
         {0.135, 0.124, 0.120, 0.116, 0.114, 0.107, 0.106, 0.091, 0.091, 0.090, 0.088, 0.087, 0.088,
          0.087, 0.087, NAN}},
        {"noak4",
         "NOAK / NOABH / NOAK-CU-S / NOABH-CU-S (armeret) – 4-leder",
         {0.144, 0.133, 0.129, 0.125, 0.123, 0.116, 0.115, 0.101, 0.100, 0.099, 0.097, 0.096, 0.097,
          0.096, 0.096, NAN}},
        {"noak5",
         "NOAK / NOABH (armeret) – 5-leder",
         {0.160, 0.150, 0.146, 0.142, 0.140, 0.133, 0.132, 0.117, NAN, NAN, NAN, NAN, NAN, NAN, NAN,
          NAN}},
    };
    return types;
}

} // namespace fl
