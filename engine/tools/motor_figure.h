#pragma once

#include <functional>
#include <map>
#include <string>

namespace fl {

// The motor calculator's picture, always 660 × 276: supply lines into the motor, the shaft
// with speed, torque and power, and a box with the other quantities (" = ?" when missing).
// cls gives a quantity's text class and must be callable.
std::string motorFigure(const std::map<std::string, double>& values,
                        const std::function<std::string(const std::string&)>& cls, bool threePhase,
                        bool starDelta);

} // namespace fl
