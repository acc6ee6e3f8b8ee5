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

// A rectangle: corners rounded by rx when rx > 0, filled, and outlined when a stroke is given.
std::string figureRect(double x, double y, double w, double h, double rx, const std::string& fill,
                       const std::string& stroke, double strokeWidth);

// A green-yellow striped bar: green base, yellow stripes every 16, outline.
std::string stripedConductor(double x, double y, double width, double height, double radius);

// The colour of a plate to lay under a conductor of colour `fill` drawn on `surface`, when the
// two lie too close to tell apart (the black L2 on a dark page, a white wire on a light one): the
// palette's text or panel colour, whichever stands out more from the conductor. "" when the
// conductor stands out by itself.
std::string conductorPlate(const std::string& fill, const std::string& surface);

} // namespace fl
