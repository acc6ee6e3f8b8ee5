#pragma once

#include <string>
#include <vector>

namespace fl {

// The six conductor colours as bars with codes and descriptions, and a five-core and a
// three-core cable in section; complete SVG document, 680 × 262.
std::string conductorColourFigure();

// An ammeter in series and a voltmeter across a resistor; the sheet figure block.
std::string meterPlacementFigure();

// Appends the cross-section of one cable (four or more conductors drawn larger).
void cableSection(std::vector<std::string>& parts, double cx, double cy,
                  const std::vector<std::string>& keys, const std::string& label);

// A green-yellow striped bar: green base, yellow stripes every 16, outline.
std::string stripedConductor(double x, double y, double width, double height, double radius);

} // namespace fl
