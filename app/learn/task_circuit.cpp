/*
 * Lends the task's circuit to the global working circuit while its sheet is built, and tells
 * whether opening a task would cost a stored drawing. Both functions parse the JSON into local
 * circuits first, so input that cannot be read never reaches the working circuit.
 */
#include "learn/task_circuit.h"

#include <exception>

#include "circuit/circuit_json.h"
#include "circuit/circuit_model.h"
#include "core/store.h"
#include "solve/circuit_task_sheet.h"

namespace app {

namespace {

// Puts the kept working circuit back when the borrowing scope ends, however it ends.
class KeptWorkingCircuit {
public:
    // Must be constructed before the task is set as current, or the task itself would be kept and
    // put back.
    KeptWorkingCircuit() : kept(fl::cloneCircuit(fl::currentCircuit())) {}
    ~KeptWorkingCircuit() { fl::setCurrentCircuit(kept); }
    KeptWorkingCircuit(const KeptWorkingCircuit&) = delete;
    KeptWorkingCircuit& operator=(const KeptWorkingCircuit&) = delete;

private:
    fl::Circuit kept;
};

bool holdsComponent(const fl::Circuit& c) {
    bool found = false;
    fl::forEachNode(c.root, [&](const fl::CNodePtr& node) {
        if (!node->isGroup && (node->kind == "R" || node->kind == "L" || node->kind == "C"))
            found = true;
    });
    return found;
}

} // namespace

std::string taskCircuitSheet(const fl::JsonValue& circuitJson) {
    fl::Circuit task;
    if (!fl::circuitFromJson(circuitJson, task))
        return "<p>Kredsløbet kunne ikke læses.</p>";
    try {
        KeptWorkingCircuit borrowed;
        fl::setCurrentCircuit(task);
        // The string is built before the destructor of borrowed puts the old circuit back.
        return fl::circuitTaskSheet();
    } catch (const std::exception&) {
        return "<p>Tegningen kunne ikke laves.</p>";
    }
}

bool drawingWouldBeLost(const std::string& storeKey, const fl::JsonValue& taskCircuit) {
    const fl::JsonValue stored = fl::KeyValueStore::instance().get(storeKey, fl::JsonValue());
    fl::Circuit drawing;
    fl::Circuit task;
    if (stored.kind == fl::JsonValue::Null || !fl::circuitFromJson(stored, drawing) ||
        !holdsComponent(drawing))
        return false;
    // There is work to lose and nothing to compare it with, so the answer is yes.
    if (!fl::circuitFromJson(taskCircuit, task))
        return true;
    // The selection is no part of the drawing.
    drawing.sel.clear();
    task.sel.clear();
    // Both sides have been through the same parse and dump, so the stored text's own formatting
    // makes no difference.
    return fl::circuitToJson(drawing).dump() != fl::circuitToJson(task).dump();
}

} // namespace app
