#pragma once

#include <QString>

namespace fl {
struct Settings;
}

namespace app {

// The status line's summary of the number settings, e.g. "Afrunding: præcis · decimalkomma".
QString settingsSummary(const fl::Settings& settings);
// "Tema: automatisk", "Tema: lyst" or "Tema: mørkt".
QString themeTip(int mode);
// The theme mode the theme button switches to: light when the dark theme shows, else dark.
int switchedThemeMode(bool darkShown);
// The store text of a theme mode: "auto", "light" or "dark".
const char* themeModeName(int mode);
// The text-size item of a scale: 2 above 1.25, 1 above 1.05, else 0.
int textSizeIndex(double scale);
// The navigation column's width at a text scale.
int navColumnWidth(double scale);

} // namespace app
