/*
 * Fills one map with the help texts on the first lookup and answers every lookup from it; the map
 * is static and const, so a returned pointer stays valid until the program ends.
 */
#include "catalogue/formula_help.h"

#include "catalogue/formula_help_content.h"

namespace fl {

void addFormelHelp(FormelHelpTable& table, const std::string& id, std::string useText,
                   std::vector<std::pair<std::string, std::string>> vars) {
    table[id] = FormelHelp{std::move(useText), std::move(vars)};
}

void formelHelpCatalogue(FormelHelpTable& table) {
    // Order matters if two calls set the same id: the later text wins.
    addDirectCurrentHelp(table);
    addAlternatingCurrentHelp(table);
    addEnergyMotorHelp(table);
    addThreePhaseHelp(table);
    addInstallationTestHelp(table);
    addMathHelp(table);
}

const FormelHelp* formulaHelp(const std::string& id) {
    static const FormelHelpTable table = [] {
        FormelHelpTable t;
        formelHelpCatalogue(t);
        return t;
    }();
    auto it = table.find(id);
    return it == table.end() ? nullptr : &it->second;
}

} // namespace fl
