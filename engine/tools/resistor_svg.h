#pragma once

#include <string>
#include <vector>

namespace fl {

// A 240 × 80 SVG document of a resistor with one ring per colour in ring order: the rings
// from x 62 at a pitch of 22, the last (tolerance) ring apart at x 170. An empty colour or
// "none" draws no ring but keeps its place. The leads follow the current theme.
std::string resistorBandsSvg(const std::vector<std::string>& colours);

} // namespace fl
