#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// Short Danish help for each formula of the catalogue: what it is used for and what each of
// its letters means. Plain text that may hold <sub>…</sub>.

namespace fl {

struct FormelHelp {
    std::string useText;
    std::vector<std::pair<std::string, std::string>> vars; // (symbol, description), catalogue order
};

using FormelHelpTable = std::map<std::string, FormelHelp>;

// The help of a formula id (exact, case-sensitive), or null. The first call builds the table.
const FormelHelp* formulaHelp(const std::string& id);

// Adds the help of every catalogue formula to the table.
void formelHelpCatalogue(FormelHelpTable& table);

// Sets the help of one id, adding it or replacing what is stored.
void addFormelHelp(FormelHelpTable& table, const std::string& id, std::string useText,
                   std::vector<std::pair<std::string, std::string>> vars);

} // namespace fl
