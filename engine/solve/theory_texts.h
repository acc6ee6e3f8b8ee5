#pragma once

#include <string>
#include <string_view>

// What the guide sheet says about each solved step without its numbers: why the step's
// formula applies, and the step's formula lines cut out of its working.

namespace fl {

// Whether key occurs in text when A-Z count as a-z; other bytes (æ, ø, å) compare as they are.
bool containsIgnoreCase(std::string_view text, std::string_view key);

// The theory text for a step heading; never empty (a fallback for ac or dc when no rule fits).
std::string theoryText(const std::string& heading, bool ac);

// The equation rows with a left side and the hints without pictures of one step's working.
std::string extractEquations(const std::string& html);

} // namespace fl
