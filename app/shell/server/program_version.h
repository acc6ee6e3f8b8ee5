#pragma once

#include <string>

namespace app {

// The program's version, sent with reports and shown in the About dialog.
inline constexpr const char* programVersion = "1.0.30";

// True when reported, trimmed, is a dot-separated list of whole numbers that sorts above
// programVersion (missing parts count as 0). Anything unparsable is not newer.
bool isNewerVersion(const std::string& reported);

} // namespace app
