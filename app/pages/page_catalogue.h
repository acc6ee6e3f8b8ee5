#pragma once

// The page catalogue: a line icon and a one-line description per page id, shown by the home
// page's tiles and the formula finder.

#include <map>
#include <string>

namespace app {

// Icon id to the inner SVG of a 48 × 48 line icon: path, rect and circle elements without
// colours; pageIconSvg supplies stroke and fill.
const std::map<std::string, std::string>& pageIcons();

// Page id to its one-line description (may hold HTML markup); pages without one are absent.
const std::map<std::string, std::string>& pageDescriptions();

// The page's icon as a self-contained SVG of size × size pixels, stroked in the theme's accent
// colour of the moment. "udregnere" uses the "formel" icon, "insttest" the "install" icon, and an
// id without an icon the "finder" icon.
std::string pageIconSvg(const std::string& id, int size);

} // namespace app
