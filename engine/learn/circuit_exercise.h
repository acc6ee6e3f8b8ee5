#pragma once

#include <functional>
#include <string>

#include "circuit/circuit_model.h"
#include "learn/exercise.h"

namespace fl {

// An exercise on a random circuit of an open kind of the "dc" or the alternating-current
// table (empty title: any kind), solved by the circuit solver; the empty exercise after 20
// failed draws. The user's working circuit is back in place on return, whatever happened.
Exercise makeCircuitExercise(const std::string& kind, const std::string& title);

// Tests only: called with every generated circuit before it is solved; it may change the
// circuit or throw. Empty to switch it off.
void setCircuitExerciseProbe(std::function<void(Circuit&)> probe);

} // namespace fl
