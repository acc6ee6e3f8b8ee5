#pragma once

#include <string>

namespace app {

// 24 lower-case hex digits from the system's random source, for ids that must not be guessed.
std::string randomHexId();

} // namespace app
