#pragma once

// The largest voltage drop of table G.52.1 for an installation fed from the public network,
// in percent of the voltage at the supply point. Every text that states the limits says them
// with dropLimitsText, so no page can tell a student another number.

namespace fl {

inline constexpr double dropLimitLighting = 3;
inline constexpr double dropLimitOther = 5;
inline constexpr const char* dropLimitsText =
    "3 % for belysning, 5 % for andre grupper (Tabel G.52.1)";

} // namespace fl
