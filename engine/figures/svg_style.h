#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fl {

// Coordinate text: rounded to 0.1 (halves away from zero), no negative zero, "." always.
// A value that is not finite gives "0"; drawing code leaves such elements out before this.
std::string svgNum(double v);

// True when every value is finite; elements with any other coordinate are left out.
bool allFinite(std::initializer_list<double> values);

// «<line STYLE x1="X1" y1="Y1" x2="X2" y2="Y2"/>» in pixels, STYLE from svgStyleAttrs;
// "" when a coordinate is not finite.
std::string svgLine(const std::string& classes, double x1, double y1, double x2, double y2);

// A class list split at blanks, empty pieces dropped.
std::vector<std::string> splitClasses(std::string_view classes);
bool hasClass(const std::vector<std::string>& classes, std::string_view name);

// How svgText sets a text of this class list.
struct SvgTextStyle {
    std::string fill;
    bool uiFont = false; // the UI family, else the math family
    double size = 15;
    std::string weight; // "" (normal), "bold" or "600"
    std::string style;  // "" or "italic"
    bool halo = true;
};
SvgTextStyle svgTextStyle(std::string_view classes);

// One text element in the colours of the current palette, with a panel-coloured halo
// underneath unless a class turns it off. text is SVG markup, inserted as it is.
// "" when x or y is not finite.
std::string svgText(double x, double y, const std::string& text, const std::string& anchor,
                    const std::string& classes);

// Inline fill, stroke, stroke width and extra attributes for an element class list, in the
// colours of the current palette; each attribute once, each preceded by a blank.
// "" when no class applies.
std::string svgStyleAttrs(const std::string& classes);

} // namespace fl
