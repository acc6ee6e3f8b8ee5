#pragma once

namespace app {

// Style texts before expansion: colours as tokens ("@TEXT", "@ACCENT" ...), sizes in pt at
// text scale 1. Expand them with expandThemeTokens (theme.h).
const char* appStyleTemplate();
const char* sheetCssTemplate();

} // namespace app
