#pragma once

#include <string>

namespace app {

// The guide sheet and the task sheet of the working circuit.
std::string circuitGuideHtml();
std::string circuitTaskHtml();

} // namespace app
