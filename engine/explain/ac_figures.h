#pragma once

#include <string>

// The triangles and the curves of a solved alternating-current circuit as a figure block.

namespace fl {

// SI units; the angle in degrees. Q and φ are sizes: their sign follows the reactance.
struct AcFigureValues {
    double resistance = 0;
    double reactance = 0; // positive inductive, negative capacitive
    double impedance = 0;
    double current = 0;
    double voltage = 0;
    double activePower = 0;
    double reactivePower = 0;
    double apparentPower = 0;
    double phaseAngle = 0;
};

struct AcFiguresOpts {
    bool noVoltageTriangle = false;
    std::string leadHtml;        // placed first in the row of figures
    std::string resistanceTitle; // empty: "Modstandstrekant"
    // R and X are the equivalent series values of a circuit with parallel parts, not the sums
    // of one series chain: the reactance is named X and the caption says which way it goes.
    bool equivalent = false;
    // The key of the ohmic side: "R", "Rt" (a lossy coil's resistance added) or "R_tot" (every
    // resistance of a circuit): its label and the ohmic voltage's (U_R, U_Rt or U_Rtot).
    std::string resistanceKey = "R";
};

// "<div class="figs">" with the voltage, resistance and power triangles, then the curves of u
// and i over one period. "" without resistance, without reactance (|X| < 1e-9) or without a
// finite active power.
std::string acFigures(const AcFigureValues& v, const AcFiguresOpts& opts = {});

// The resistance triangle alone, x signed. Its reactance side is "X<sub>L</sub> −
// X<sub>C</sub>" (or the other way round) for one series chain; for equivalent values it is X,
// and the caption ends "– induktiv" or "– kapacitiv".
std::string resistanceTriangle(double r, double x, double z, const std::string& title,
                               bool equivalent, const std::string& resistanceKey = "R");

} // namespace fl
