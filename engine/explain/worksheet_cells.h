#pragma once

// Cells of the worksheet's result tables: a computed value stands out from a typed one, a
// capacitive reactance is shown as its size with a "kap." mark, and a capacitor with the
// prefix the drawing gives it.

#include "circuit/circuit_model.h"
#include "explain/branch_explain.h"

#include <set>
#include <string>

namespace fl {

// What every cell reads: the found values, the keys the user typed and the branches the
// explanation marked capacitive.
struct CellContext {
    const ValuesMap& values;
    const std::set<std::string>& givenKeys;
    const CapacitiveBranches& capacitiveBranches;
};

// <td> with the value and unit, class "calc" when the key was not typed; "—" when unknown.
std::string valueCell(const CellContext& ctx, const std::string& key, const std::string& unit);
// The magnitude; a capacitive group or root (sign −1) gets the "kap." mark.
std::string signedCell(const CellContext& ctx, const std::string& key, const std::string& unit,
                       const CNodePtr& node);
// "ohmsk", "induktiv" or "kapacitiv".
std::string typeCell(const CellContext& ctx, const CNodePtr& node);
// A capacitor's value with its SI prefix (22 µF, 1 pF); the plain value cell when unknown.
std::string capacitanceCell(const CellContext& ctx, const CNodePtr& node);

} // namespace fl
