#pragma once

#include <string>
#include <vector>

// Small drawing helpers shared by the calculator figures, which build their SVG as a list of
// element texts.

namespace fl {

// Appends svgText(x, y, text, anchor, classes) to the parts.
void addSvgText(std::vector<std::string>& parts, double x, double y, const std::string& text,
                const std::string& anchor, const std::string& classes);

// A load between two pixel points: a thick line in the text colour and a 48 x 18 box of class
// "comp" centred on it and turned along it. Nothing for a point that is not finite or two equal
// points.
void loadElement(std::vector<std::string>& parts, double x1, double y1, double x2, double y2);

// Figure label "U = 230 V", or the symbol and " = ?" when the value is NaN or infinite.
std::string svgEqLabelOrUnknown(const std::string& key, double value, const std::string& unit);

// The class of such a label: a value that is not known is muted, never in the found colour,
// whatever class its key is given.
std::string knownValueClass(double value, const std::string& cls);

// Labels side by side on one line, centred on x, each in its own class, a muted "·" between
// two of them.
struct LineLabel {
    std::string text;
    std::string cls;
};
void addLabelLine(std::vector<std::string>& parts, double x, double y,
                  const std::vector<LineLabel>& labels);
// The width such a line of labels takes.
double labelLineWidth(const std::vector<LineLabel>& labels);

// The SVG document of the parts on a width × height canvas, the canvas grown on each side that
// a text of the parts (its halo included) reaches past, so no label is cut at the figure's edge
// however long its value is. The drawing keeps its coordinates; width and height follow.
std::string figureDocument(const std::vector<std::string>& parts, double width, double height);

} // namespace fl
