#pragma once

// Angles in radians: one degree, and the full turn that ω = 2πf takes.

#include <numbers>

namespace fl {

inline constexpr double degree = std::numbers::pi / 180;
inline constexpr double twoPi = 2 * std::numbers::pi;

} // namespace fl
