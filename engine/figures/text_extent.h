#pragma once

#include <string_view>

namespace fl {

// How much room a figure text takes, in the figure's own pixels, as the sheet view sets it
// (the math family as Times New Roman, the UI family as the system's sans serif). Blanks
// collapse as in SVG; an index (a tspan with its own font size) counts at that size.
struct TextExtent {
    double width = 0;
    double ascent = 0;  // above the baseline
    double descent = 0; // below the baseline, an index set lower included
};

// markup is the content of one text element; uiFont picks the UI family, bold its bold face.
TextExtent svgTextExtent(std::string_view markup, double fontSize, bool uiFont, bool bold);

// The same for a text that svgText writes with this class list.
TextExtent svgTextExtent(std::string_view markup, std::string_view classes);

// The box svgText(x, y, markup, anchor, classes) covers: left, top, right, bottom in pixels.
struct TextBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};
TextBox svgTextBox(double x, double y, std::string_view markup, std::string_view anchor,
                   std::string_view classes);

} // namespace fl
