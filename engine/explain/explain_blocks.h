#pragma once

// Evaluating (key, formula) items with full working into the values map: a batch as one
// explained step, a value only while it is still unknown, or a held value checked against its
// formula on a copy.

#include "circuit/circuit_model.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fl {

// The values map the evaluations write into and the keys that hold angles in degrees.
struct ExplainContext {
    ValuesMap& values;
    const std::set<std::string>& degreeNames;
};

// An explanation context that also collects explained steps.
struct BlockContext {
    ValuesMap& values;
    const std::set<std::string>& degreeNames;
    std::vector<SheetStep>& steps;
};

using ExplainItems = std::vector<std::pair<std::string, std::string>>; // (key, formula)

// Evaluates the items in order (later items may use earlier ones), each with the unit of its
// key, and appends one step: the lead HTML, then every item's working. Errors pass on.
void addExplainedBlock(BlockContext& ctx, const std::string& title, const std::string& pages,
                       const ExplainItems& items, const std::string& lead = "");

// The working of key = formula when the key has no finite value yet (a NaN counts as unknown),
// else "" and nothing computed.
std::string explainUnlessKnown(ExplainContext& ctx, const std::string& key,
                               const std::string& formula, const std::string& unit);
// key = formula worked on a copy of the map, followed by the verdict against the held value;
// the map is left unchanged.
std::string explainCheck(ExplainContext& ctx, const std::string& key, const std::string& formula,
                         const std::string& unit);
// A hint paragraph (class "hint0") holding the HTML.
std::string hintPara(const std::string& html);

// While it lives, the note of the key's step says the quantity is capacitive: a size written
// the other way round (Q = Q_C − Q_L).
class CapacitiveNote {
public:
    explicit CapacitiveNote(const std::string& key);

private:
    StepNoteScope scope_;
};

// explainCheck for a key with a finite value, else explainUnlessKnown.
std::string explainOrCheck(ExplainContext& ctx, const std::string& key, const std::string& formula,
                           const std::string& unit);

} // namespace fl
