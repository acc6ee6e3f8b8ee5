#pragma once

#include <limits>
#include <string>
#include <vector>

#include "figures/fig.h"

namespace fl {

// An angle mark of one phasor against the reference direction.
struct PhasorAngleMark {
    int index = 0;     // index of the phasor
    std::string label; // one "\n" splits it into two lines
};

// Colours of phasors by kind, the same in every diagram: resistive, inductive, capacitive and
// mixed (a branch or part with both resistance and reactance).
inline constexpr int resistiveColour = 1;
inline constexpr int inductiveColour = 2;
inline constexpr int capacitiveColour = 3;
inline constexpr int mixedColour = 4;

struct PhasorOpts {
    bool components = false; // only the first phasor, with its x and y components
    std::string xLabel;
    std::string xCls; // exactly "hl" highlights the x component line
    std::string yLabel;
    std::string yCls; // exactly "hl" highlights the y component line
    std::string resultLabel;
    std::string resultCls;
    std::string angleLabel;          // empty: the resultant's angle is drawn without label
    std::string angleCls;            // added after "angt "
    std::vector<std::string> labels; // a missing entry gives "v" with subscript i + 1
    double refAngle = 0;             // degrees; one that is not finite counts as 0
    std::string refLabel;            // not empty: a reference arrow is drawn
    bool relToRef = false;           // angles from refAngle, labels placed clear of the drawing
    bool grid = false;
    std::string unit; // after the largest positive tick label of each axis
    std::vector<PhasorAngleMark> angleMarks;
    std::string caption; // empty: scaleCaption
    // Colour (1 to 4) of phasor i, so a quantity keeps its colour from figure to figure; a
    // missing entry or one out of range cycles by the index.
    std::vector<int> colours;
    // The resultant's angle as its label states it, degrees counter-clockwise from the
    // reference (0 without relToRef), negative clockwise; NaN: the short way round.
    double angleSweep = std::numeric_limits<double>::quiet_NaN();
};

// Phasors laid head to tail with their resultant, 600 x 600 pixels, as sheet HTML. Every label
// goes to the first of its places that keeps clear of the arrows, axes, tick labels and the
// labels before it; an arrow that would lie on another one is drawn beside it. Never fails: a
// phasor with a coordinate that is not finite counts as a zero phasor.
std::string phasorDiagram(const std::vector<Pt>& phasors, const PhasorOpts& opts);

} // namespace fl
