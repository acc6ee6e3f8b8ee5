#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "explain/formula_steps.h"

// The result record that every calculator solver fills, and the pieces all solvers share.

namespace fl {

// One value a calculator offers to the results list.
struct ToolValue {
    std::string unit; // as shown: "A", "Ω"
    double value = 0; // SI units
    std::string name; // quantity key: "I", "Z"
};

// A solver's result: on failure ok stays false, message holds a bad box and html and values
// stay empty; on success message stays empty and ok is set last.
struct ToolOut {
    bool ok = false;
    std::string message;
    std::string html;
    std::vector<ToolValue> values;
    std::string title;               // short name of the calculation; shown nowhere
    std::vector<std::string> fields; // on failure: keys of the typed fields to mark wrong
};

// Quantity key to the description shown beside each worked result: the table's text through
// plainDescription, "" for a key the table lacks.
std::function<std::string(const std::string&)>
mapDescriber(std::map<std::string, std::string> table);

// One line per disagreeing step: "explanation: K = held, men formlen giver computed",
// joined by "<br>".
std::string checkLines(const std::vector<StepMismatch>& checks);

} // namespace fl
