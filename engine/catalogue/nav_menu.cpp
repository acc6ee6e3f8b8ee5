/*
 * Supplies the navigation tree as one constant table, built on the first call and shared by later
 * ones, where both sections and page ids stand in display order.
 */
#include "catalogue/nav_menu.h"

namespace fl {

const std::vector<NavSection>& navMenu() {
    static const std::vector<NavSection> menu = {
        {"n_udr", "Udregnere", {"udregnere"}},
        {"n_dc", "Kredsløb – jævnstrøm", {"kreds", "kredsguide"}},
        {"n_ac", "Kredsløb – vekselstrøm", {"kredsac", "kredsguideac"}},
        {"n_tools",
         "Værktøjer",
         {"trafo", "trefase", "motor", "komp", "kabel", "ac", "res", "acdemo"}},
        {"n_dim", "Dimensionering", {"sf1", "sf3", "ikmax", "ikmin"}},
        {"n_ov",
         "Øv dig",
         {"opgaver", "ovelser", "tekstopgaver", "eksamen", "statistik", "opgaveark", "formelkort"}},
        {"n_help",
         "Hjælp og overblik",
         {"finder", "ordliste", "install", "insttest", "minform", "minedata"}},
        {"n_small", "Småværktøjer", {"calc", "enheder", "farve", "energi", "tri", "vec"}},
    };
    // The table is a function-local static, so the reference stays valid after the return.
    return menu;
}

} // namespace fl
