#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "figures/fig.h"

namespace fl {

// Arrow in pixels: shaft (classes "ar ...") stopping inside the head (classes "ah ...");
// "" when shorter than 1e-9 px or not finite.
std::string svgArrow(double x1, double y1, double x2, double y2, const std::string& classes,
                     double headLength, double headHalfWidth);

// Symbol of key, " = " and the angle in degrees ("?°" when not finite).
std::string svgAngleLabel(const std::string& key, double degrees);

// "X Y" of a pixel point.
std::string svgPair(Pt p);

// (length cos θ, length sin θ), θ in degrees counter-clockwise.
Pt polar(double length, double degrees);
// Pixel point on a circle, degrees counter-clockwise on screen.
Pt circlePoint(Pt centre, double radius, double degrees);

// Every multiple of step in [low, high] (ends within 1e-9); empty for a step that is not
// positive and finite, and never more than maxGridValues values.
inline constexpr std::size_t maxGridValues = 1000;
std::vector<double> gridValues(double step, double low, double high);

// Pixel x of a phase angle on an axis running from x0 (0°) to x1 (360°).
double degToX(int x0, int x1, double degrees);

} // namespace fl
