#pragma once

#include <string>
#include <vector>

namespace fl {

// One sine curve over a period: height - amplitude * sin(θ - phase) in pixels.
struct PlotCurve {
    double amplitude = 0; // peak height in pixels above the middle line
    double phase = 0;     // degrees; positive shifts the curve right
    std::string cls;      // class list of the curve path ("w1" for u, "w2" for i)
    std::string name;     // label at the first peak; empty = none
};

// A dashed horizontal level with its label.
struct PlotLevel {
    double level = 0; // pixels above the middle line
    std::string label;
    std::string cls;
};

struct PlotOpts {
    std::vector<PlotLevel> levels;
    double phaseShift = 0; // degrees between the first two curves; 0 = no mark
    std::string caption;
};

// Sine curves over one period (46..430 px, middle line at 128) on a 460 x 240 canvas, as
// sheet HTML. Curves or levels that are not finite are left out.
std::string periodPlot(const std::vector<PlotCurve>& curves, const PlotOpts& opts);

} // namespace fl
