/*
 * Turns a page id into a complete SVG document, as text, around the fragment that pageIcons holds
 * for it.
 */
#include "pages/page_catalogue.h"

#include "core/palette.h"

namespace app {

std::string pageIconSvg(const std::string& id, int size) {
    const std::string key = id == "udregnere" ? "formel" : id == "insttest" ? "install" : id;
    const auto& icons = pageIcons();
    auto it = icons.find(key);
    // "finder" must stay in the table: the iterator is read below without another check.
    if (it == icons.end())
        it = icons.find("finder");
    const std::string side = std::to_string(size);
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 48" width=")" + side +
           R"(" height=")" + side + R"("><g fill="none" stroke=")" + fl::palette().accent +
           R"(" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round">)" + it->second +
           "</g></svg>";
}

} // namespace app
