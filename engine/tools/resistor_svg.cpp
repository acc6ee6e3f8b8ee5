/*
 * Builds the drawing by appending strings: leads first, then the body, then the rings, since later
 * SVG shapes cover earlier ones.
 */
#include "tools/resistor_svg.h"

#include <cstddef>

#include "core/text_util.h"
#include "figures/svg_style.h"

namespace fl {

std::string resistorBandsSvg(const std::vector<std::string>& colours) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 240 80\" "
                      "width=\"240\" height=\"80\">";
    svg += "<line" + svgStyleAttrs("wire") + " x1=\"0\" y1=\"40\" x2=\"40\" y2=\"40\"/>";
    svg += "<line" + svgStyleAttrs("wire") + " x1=\"200\" y1=\"40\" x2=\"240\" y2=\"40\"/>";
    svg += "<rect x=\"40\" y=\"18\" width=\"160\" height=\"44\" rx=\"16\" fill=\"#e8d3a8\" "
           "stroke=\"#8a7550\" stroke-width=\"2\"/>";
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (colours[i].empty() || colours[i] == "none")
            continue;
        // The last ring has a fixed place however many come before it: five colours land at x 62,
        // 84, 106, 128 and 170. A skipped ring still uses up its index.
        const int x = i + 1 == colours.size() ? 170 : 62 + 22 * static_cast<int>(i);
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"18\" width=\"12\" height=\"44\" fill=\"" +
               htmlAttrEscape(colours[i]) + "\" stroke=\"rgba(0,0,0,0.25)\"/>";
    }
    return svg + "</svg>";
}

} // namespace fl
