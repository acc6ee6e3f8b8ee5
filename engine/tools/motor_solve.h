#pragma once

#include <map>
#include <string>
#include <vector>

#include "explain/formula_steps.h"
#include "tools/dimension_tables.h"
#include "tools/tool_out.h"

namespace fl {

// The motor form: "Nettet", "Mærkepladen" and "Valgfrit".
std::vector<FieldGroup> motorFields(bool threePhase);

// The nameplate relations: 10 steps, 11 with star-delta start.
std::vector<FormulaStep> motorSteps(bool threePhase, bool starDelta);

// Completes a motor nameplate from the typed fields, with a check of every relation whose
// values are all known: rounded nameplate figures within 3 % are only noted.
ToolOut& motorSolve(ToolOut& out, const std::map<std::string, std::string>& fields, bool threePhase,
                    bool starDelta);

} // namespace fl
