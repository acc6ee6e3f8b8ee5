#pragma once

// The plan of an AC circuit that is one series row of components: reactances, lossy coils'
// impedances, the totals, the impedance, Ohm's law, the power factor, every voltage and the
// three powers; and the inventory of the row that the plan is made from.

#include "circuit/circuit_model.h"
#include "explain/formula_steps.h"

#include <string>
#include <vector>

namespace fl {

// The root's direct resistors, coils and capacitors (meters and sub-groups are not looked at)
// and the keys of the row's totals; a key is "" when the row has no such part.
struct AcInventory {
    std::vector<CNodePtr> resistors;
    std::vector<CNodePtr> coils;
    std::vector<CNodePtr> capacitors;
    std::vector<std::string> resistanceKeys; // resistors' labels, then lossy coils' "R_" + label
    std::string rTotKey;                     // the one resistance key, or "R_tot" for several
    std::string xLKey;                       // "X_" + the one coil's label, or "X_L"
    std::string xCKey;                       // "X_" + the one capacitor's label, or "X_C"
};

AcInventory acInventory();

// The step list of the working circuit's row; `parsed` is left empty. Without any resistance
// it has no "cosphi" step: the caller puts cos φ = 0 in first. With the values it is worked
// with, the impedance of a capacitive row takes the capacitors' reactance first, as a size.
std::vector<FormulaStep> acSeriesSteps(const ValuesMap* values = nullptr);

} // namespace fl
