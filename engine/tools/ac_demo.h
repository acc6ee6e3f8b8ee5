#pragma once

#include <string>

// The slider demonstration of an R-L-C circuit: verdict, grid, curves, power triangle and the
// phasor diagram, each a pure function of the slider state.

namespace fl {

struct AcDemoState {
    std::string coupling = "S"; // "S" series; anything else parallel
    double U = 230;             // V
    double f = 50;              // Hz
    double R = 50;              // Ω; 0 removes the resistor
    double L = 150;             // mH; 0 or less removes the coil
    double C = 40;              // µF; 0 or less removes the capacitor
};

// The note, a resonance box near f0, the grid and the curves with the power triangle; a bad
// message box for a circuit without impedance or branches, or for values that cannot be used.
std::string acDemoText(const AcDemoState& state);

// The voltages (series) or currents (parallel) as phasors; "" where acDemoText gives a box.
std::string acDemoPhasors(const AcDemoState& state);

} // namespace fl
