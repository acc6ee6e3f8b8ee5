/*
 * Draws a colour sample as a row of blanks with a coloured background, one for each full 8 of the
 * width.
 */
#include "reference/inst_tables.h"

#include <algorithm>

namespace fl {

std::string colourSwatch(const std::string& colourKey, int width) {
    const int n = width / 8;
    const auto cell = [](const std::string& colour) {
        return "<span style=\"background-color:" + colour + "\">&nbsp;</span>";
    };
    std::string out;
    if (colourKey == "gy" || colourKey == "pen") {
        // Two cells at least, so that green and yellow both show even when width is below 16.
        const int cells = std::max(n, 2);
        for (int i = 0; i < cells; ++i)
            out += cell(colourHex.at(i % 2 == 0 ? "grøn" : "gul"));
        return out;
    }
    const auto it = colourHex.find(colourKey);
    const std::string colour = it != colourHex.end() ? it->second : "#888";
    for (int i = 0, cells = std::max(n, 1); i < cells; ++i)
        out += cell(colour);
    return out;
}

} // namespace fl
