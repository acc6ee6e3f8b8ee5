#pragma once

#include <string>

namespace fl {

// One given value of a numeric task, shared by exercises and text tasks.
struct TekstGiven {
    std::string unit;   // shown after the value; empty for a pure number, "F" shown in µF
    double value = 0;   // in the unit above
    std::string symbol; // the key of the same value in the task's values map
};

} // namespace fl
