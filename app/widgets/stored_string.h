#pragma once

#include <string>

namespace app {

// The text stored under key when the store holds a JSON string there (even an empty one),
// else def. Never writes.
std::string storedString(const std::string& key, const std::string& def);

} // namespace app
