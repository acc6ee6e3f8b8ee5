/*
 * Holds constant lookup data: a label map, a size list, form definitions and a set of formulas
 * kept as text. Each table is a function-local static handed out by const reference, so it is
 * built once and the reference stays valid between calls. The transformer tables are tied together
 * by name: the symbols in the relations are the keys of its form fields, so a key renamed in one
 * must be renamed in the other.
 */
#include "tools/dimension_tables.h"

namespace fl {

// A std::map iterates by the bytes of its keys, not in the order written here: I_N comes before
// U_N, and f after both. Case counts, so S (apparent power) and s (slip) are separate rows.
const std::map<std::string, std::string>& motorLabels() {
    static const std::map<std::string, std::string> table = {
        {"U_N", "Spænding"},
        {"f", "Frekvens"},
        {"P_2", "Afgivet effekt (akseleffekt)"},
        {"I_N", "Mærkestrøm"},
        {"cosphi", "Effektfaktor"},
        {"eta", "Virkningsgrad"},
        {"nr", "Omdrejningstal"},
        {"p", "Antal polpar"},
        {"k_st", "Startstrømsfaktor"},
        {"P_1", "Optaget effekt"},
        {"P_tab", "Tab"},
        {"S", "Tilsyneladende effekt"},
        {"Q", "Reaktiv effekt"},
        {"n_s", "Synkront omdrejningstal"},
        {"s", "Slip"},
        {"f_r", "Rotorfrekvens"},
        {"M", "Moment"},
        {"I_st", "Startstrøm (direkte start)"},
        {"I_stY", "Startstrøm (stjerne-trekant)"},
    };
    return table;
}

// Keep the order when adding a size: a search for the first size of at least 7 mm² finds 10 only
// while the list ascends, and above 300 it finds none.
const std::vector<double>& standardCrossSections() {
    static const std::vector<double> sizes = {1.5, 2.5, 4,  6,   10,  16,  25,  35,
                                              50,  70,  95, 120, 150, 185, 240, 300};
    return sizes;
}

// U_N and cosphi start filled in, with 400 and 1; the other seven start empty.
const std::vector<FieldDef>& trefaseFields() {
    static const std::vector<FieldDef> fields = {
        {"U_N", "Netspænding (mellem to faser)", "V", "400"},
        {"U_F", "Fasespænding (over én belastning)", "V", ""},
        {"I_N", "Netstrøm (i ledningen)", "A", ""},
        {"I_F", "Fasestrøm (gennem én belastning)", "A", ""},
        {"R", "Modstand pr. fase (ved cos φ under 1: impedansen Z pr. fase)", "Ω", ""},
        {"cosphi", "Effektfaktor (1 for ren modstand)", "", "1"},
        {"P", "Aktiv effekt i alt", "W", ""},
        {"S", "Tilsyneladende effekt i alt", "VA", ""},
        {"Q", "Reaktiv effekt i alt", "VAr", ""},
    };
    return fields;
}

// Some quantities can be reached by several routes that agree for an ideal transformer: U_P 230
// and U_S 23 give n = 10, and so do I_S 10 and I_P 1, because the current ratio is turned the
// other way. S is then 230 on both sides.
const std::vector<FormulaStep>& trafoRelations() {
    static const std::vector<FormulaStep> steps = {
        {"n", "U_P/U_S",
         "Omsætningsforhold ud fra spændingerne (n = U<sub>P</sub> / U<sub>S</sub>)",
         "9 og formelhjulet", nullptr},
        {"n", "N_P/N_S", "Omsætningsforhold ud fra vindingerne (n = N<sub>P</sub> / N<sub>S</sub>)",
         "9 og formelhjulet", nullptr},
        {"n", "I_S/I_P", "Omsætningsforhold ud fra strømmene (n = I<sub>S</sub> / I<sub>P</sub>)",
         "9 og formelhjulet", nullptr},
        {"S", "U_P*I_P",
         "Transformerens størrelse på primærsiden (S = U<sub>P</sub> · I<sub>P</sub>)",
         "9 og formelhjulet", nullptr},
        {"S", "U_S*I_S",
         "Transformerens størrelse på sekundærsiden (S = U<sub>S</sub> · I<sub>S</sub>)",
         "9 og formelhjulet", nullptr},
        {"N_P", "U_P*NV",
         "Primærvindinger ud fra vindinger pr. volt (N<sub>P</sub> = U<sub>P</sub> · N/V)",
         "formelhjulet", nullptr},
        {"N_S", "U_S*NV",
         "Sekundærvindinger ud fra vindinger pr. volt (N<sub>S</sub> = U<sub>S</sub> · N/V)",
         "formelhjulet", nullptr},
        {"U_S", "I_S*R_B",
         "Belastningen på sekundærsiden – Ohms lov (U<sub>S</sub> = I<sub>S</sub> · "
         "R<sub>B</sub>)",
         "3", nullptr},
    };
    return steps;
}

const std::vector<FieldGroup>& trafoFields() {
    static const std::vector<FieldGroup> groups = {
        {"Primær",
         {{"U_P", "Primærspænding", "V", ""},
          {"I_P", "Primærstrøm", "A", ""},
          {"N_P", "Antal primærvindinger", "", ""}}},
        {"Fælles",
         {{"n", "Omsætningsforhold (n = U<sub>P</sub> / U<sub>S</sub>)", "", ""},
          {"S", "Transformerens størrelse", "VA", ""},
          {"NV", "Vindinger pr. volt", "vind./V", ""}}},
        {"Sekundær",
         {{"U_S", "Sekundærspænding", "V", ""},
          {"I_S", "Sekundærstrøm", "A", ""},
          {"N_S", "Antal sekundærvindinger", "", ""},
          {"R_B", "Belastningens modstand (valgfri)", "Ω", ""}}},
    };
    return groups;
}

} // namespace fl
