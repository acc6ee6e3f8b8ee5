#pragma once

#include <map>
#include <string>

namespace fl {

// The power triangle before (grey) and after compensation (blue), from "P", "Q1", "Q2", "phi1",
// "phi2" (degrees), "S1", "S2" and "QC", as sheet HTML; "" unless P and Q1 are finite and above 0.
std::string powerTrianglesFigure(const std::map<std::string, double>& values);

} // namespace fl
