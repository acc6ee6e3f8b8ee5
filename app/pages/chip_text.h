#pragma once

#include <string>
#include <string_view>

namespace app {

// The text of a chip in a sheet (HTML), made to stand on one line: its hyphens outside tags
// become non-breaking ones. The chip's style keeps its spaces, but Qt breaks a line after a
// hyphen all the same, and "3-faset" would stand half at a line's end.
std::string chipText(std::string_view html);

} // namespace app
