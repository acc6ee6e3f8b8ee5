#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Drawing pieces of the motor and transformer figures, which build their SVG as a list of
// element texts. The load element of the star/delta drawing is loadElement (figure_parts.h).

namespace fl {

// The class callback of a live figure: no extra class for any key.
std::function<std::string(const std::string&)> noK();

// A transformer winding: coilPath(x, 80, 7, sweep), seven half circles from y 80 to 220.
std::string coilPath(double x, int sweep);

// One label per (key, unit) pair at x = 95 + 156 · i on the line y, in the class the callback
// gives the key; a key without a finite value shows " = ?", muted.
void addLabelRow(std::vector<std::string>& parts, const std::map<std::string, double>& values,
                 const std::function<std::string(const std::string&)>& classOf, double y,
                 const std::vector<std::pair<std::string, std::string>>& keyUnits);

} // namespace fl
