#pragma once

#include <array>
#include <vector>

namespace fl {

// One character's advance width in thousandths of an em: serif regular, serif bold, sans
// regular, sans bold.
struct GlyphAdvance {
    char32_t code;
    std::array<short, 4> width;
};

// Sorted by code.
const std::vector<GlyphAdvance>& glyphAdvances();

} // namespace fl
