#pragma once

// The complex-number working of a mixed AC circuit: reactances, every group from the inside
// out (series parts added, parallel impedances added as complex admittances), then the whole
// circuit's current or voltage, power factor, the distribution and the powers. A circuit that
// is one parallel group with U given is worked through its branch currents' parts instead.

#include "circuit/circuit_model.h"
#include "core/sheet_blocks.h"

#include <set>
#include <string>
#include <vector>

namespace fl {

struct AcComplexResult {
    std::vector<SheetStep> blocks;
    bool parallelWithU = false;
    CNodePtr topParallel; // the root's only child when it is a parallel group
};

// Writes every value it explains into values. Throws "Angiv kildespændingen U eller den
// samlede strøm I." when neither is given. A branch or group of impedance 0 (or a group whose
// admittance is 0) ends the working with a message block instead of infinite numbers.
AcComplexResult acComplexSteps(ValuesMap& values, const std::set<std::string>& degreeNames);

} // namespace fl
