#pragma once

#include <map>
#include <string>

#include "figures/figure_inputs.h"

namespace fl {

// One side of a right triangle.
struct TriSide {
    std::string label; // SVG label text
    double value = 0;  // length in the quantity's unit
    std::string cls;   // exactly "hl" also draws the side highlighted
};

// Right triangle with the adjacent side upwards and the opposite side to the left (to the
// right when its value is negative, as for a capacitive circuit), drawn to scale when its angle
// lies within 29.5°..60.5°, else at 30° or 60° with a note in the caption.
// "" unless adjacent > 0 and the opposite value is finite and not negligible against it.
std::string triangleFigure(const TriSide& adjacent, const TriSide& opposite,
                           const TriSide& hypotenuse, std::string caption, std::string angleCls);

// The label of a power triangle's reactive side: "Q = …", "Q_C = …" for a capacitive circuit.
std::string reactivePowerLabel(double size, bool capacitive);

// The triangle of three quantities of the values map, labelled "key = value unit".
std::string keyedTriangleFigure(const std::map<std::string, double>& values,
                                const HighlightFn& highlight, const char* keyAdjacent,
                                const char* keyOpposite, const char* keyHypotenuse,
                                const char* unitAdjacent, const char* unitOpposite,
                                const char* unitHypotenuse, std::string caption, bool capacitive);

// Currents of a parallel R-L-C load as a phasor diagram against a vertical U; "" with fewer
// than two currents.
std::string currentTriangleFigure(const std::map<std::string, double>& values,
                                  const HighlightFn& highlight);

// Power triangles before and after compensation from "P", "cosphi1", "cosphi2" and "QC".
std::string kompFigure(const std::map<std::string, double>& values, const HighlightFn& highlight);

// "tfY" and "tfD": the star and delta pictures; "tfYfejl" and "tfDfejl": the same with a
// supply line broken, "tfDkomp": the delta with one load broken; any other key: the power
// triangle of the whole three-phase load.
std::string trefasePowerFigure(const std::string& figureKey,
                               const std::map<std::string, double>& values,
                               const HighlightFn& highlight);

} // namespace fl
