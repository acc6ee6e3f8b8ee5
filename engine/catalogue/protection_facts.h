#pragma once

// What an installer is held to when a fault occurs: the touch voltage that may stand on a metal
// part, how fast the protection must disconnect, when fuses are selective and what a breaking
// capacity is. Every text that states one of these says it with the words below, so no page can
// tell a student another rule.

namespace fl {

// The conventional touch voltage U_L for alternating voltage (DS/HD 60364-4-41); livestock
// stands a far smaller voltage than people, so agricultural and horticultural premises have 25 V
// (DS/HD 60364-7-705).
inline constexpr double touchVoltageLimit = 50;
inline constexpr double touchVoltageLimitFarm = 25;
inline constexpr const char* touchVoltageLimitsText = "50 V (25 V i landbrug og gartneri)";

// The largest disconnection times at U0 = 230 V (table 41.1 of DS/HD 60364-4-41); a TT system's
// fault current returns through the earth, so it must be cut faster.
inline constexpr const char* disconnectionTimesText =
    "0,4 s i et TN-system og 0,2 s i et TT-system for grupper på højst 32 A (5 s henholdsvis 1 s "
    "for hovedledninger og større grupper)";

// The ratio holds between gG fuse links; a miniature circuit breaker trips magnetically at once,
// so behind it only the maker's selectivity tables tell.
inline constexpr const char* fuseSelectivityText =
    "Mellem smeltesikringer (gG) er der selektivitet, når forsikringens mærkestrøm er mindst 1,6 "
    "gange den efterfølgende sikrings, fx 16 A foran 10 A. For automatsikringer gælder 1,6-reglen "
    "ikke: her viser fabrikantens selektivitetstabel, op til hvilken kortslutningsstrøm der er "
    "selektivitet.";

// Breaking a short circuit always draws an arc; the device is rated by the current whose arc it
// quenches safely.
inline constexpr const char* breakingCapacityText =
    "den største kortslutningsstrøm, sikringen kan afbryde sikkert: den lysbue, der altid opstår, "
    "når en kortslutning brydes, slukkes inde i sikringen, uden at sikringen sprænges eller "
    "sætter ild i noget";

} // namespace fl
