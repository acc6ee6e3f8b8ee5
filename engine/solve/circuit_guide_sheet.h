#pragma once

#include <string>

namespace fl {

// "Fremgangsmåde": how to work the working circuit out by hand, step by step, without the
// numbers. Solves the circuit itself and registers its picture; a sheet producer.
std::string circuitGuideSheet();

} // namespace fl
