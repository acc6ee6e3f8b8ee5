#pragma once

#include <initializer_list>
#include <string>
#include <utility>

// The section sheets behind InstallPage::renderSection, one per section, and the sheet pieces
// they share.

namespace app::inst {

std::string coloursSheet(); // "farve"
std::string fusesSheet();   // "sikring"
std::string measureSheet(); // "maal"

// "<div class=\"card\"><h3 class=\"sh\">" + title + "</h3>"; the caller closes the card.
std::string openCard(const std::string& title);
// A "tbl" table's opening with its header cells.
std::string openTable(std::initializer_list<const char*> headers);
inline constexpr const char* closeTable = "</table></div>";
// A bulleted list of (bold lead-in, text) items.
std::string leadList(std::initializer_list<std::pair<std::string, std::string>> items);

} // namespace app::inst
