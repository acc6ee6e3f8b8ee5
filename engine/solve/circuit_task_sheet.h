#pragma once

#include <string>

namespace fl {

// "Opgaveark": the working circuit as a printable exercise with an empty work table. Solves the
// circuit only for its givens and messages and registers its picture; a sheet producer.
std::string circuitTaskSheet();

} // namespace fl
