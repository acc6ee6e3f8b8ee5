#pragma once

// The values a number that is not known may arrive as: the engine takes both for unknown.

#include <limits>

namespace testutil {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace testutil
