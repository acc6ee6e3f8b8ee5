// Catalogue content: three-phase power, star and delta, faults.
#include "catalogue/formula_content.h"
#include "catalogue/formula_names.h"

namespace fl {

namespace {
using Vars = std::vector<FormulaVar>;
using Solved = std::vector<std::pair<std::string, std::string>>;
// The group text shared by each entry below. Two kinds of symbols run through those entries and
// must not be mixed: U_N and I_N are measured between two phases and in the line, U_F and I_F
// across and through a single load. In star U_F = U_N/√3 while the currents are equal; in delta
// I_F = I_N/√3 while the voltages are equal. Either way one factor √3 separates the two sets,
// which is why the line forms carry sqrt(3) and the phase forms carry 3.
const char* const kTrefaset = groupTrefaset;
} // namespace

// Appends in source order, main form first in each Solved list. cosphi is a plain factor such as
// 0.8, whereas phi is an angle in degrees passed to sin. With U_N = 400 and I_N = 10, S = 6928 VA;
// in star the phase form agrees, 3*230.9*10. The delta fault forms repeat R and U_N, so their
// stored inverses collect the terms: R = 40 gives 4000+2000 = 6000 W, and back 1.5*400**2/6000 =
// 40. That is half of the healthy 12000 W; losing one component leaves 8000 W, two thirds. Change
// a main form and its inverses together.
void addThreePhaseFormulas(std::vector<FormulaEntry>& out) {
    // 74
    out.emplace_back(
        "tfS", kTrefaset, "Tilsyneladende effekt (S = U_N·I_N·√3)", "YΔ-arket, fælles",
        "trefaset 3-faset tilsyneladende effekt netspænding netstrøm", "tfPow",
        Vars{{"S", "Tilsyneladende effekt", "VA"},
             {"U_N", "Netspænding (mellem to faser)", "V"},
             {"I_N", "Netstrøm (i ledningen)", "A"}},
        Solved{{"S", "U_N*I_N*sqrt(3)"}, {"U_N", "S/(I_N*sqrt(3))"}, {"I_N", "S/(U_N*sqrt(3))"}},
        "");
    // 75
    out.emplace_back("tfP", kTrefaset, "Aktiv effekt (P = U_N·I_N·√3·cos φ)", "YΔ-arket, fælles",
                     "trefaset 3-faset effekt netstrøm", "tfPow",
                     Vars{{"P", "Aktiv effekt", "W"},
                          {"U_N", "Netspænding", "V"},
                          {"I_N", "Netstrøm", "A"},
                          {"cosphi", "Effektfaktor", ""}},
                     Solved{{"P", "U_N*I_N*sqrt(3)*cosphi"},
                            {"I_N", "P/(U_N*sqrt(3)*cosphi)"},
                            {"U_N", "P/(I_N*sqrt(3)*cosphi)"},
                            {"cosphi", "P/(U_N*I_N*sqrt(3))"}},
                     "Omskrevet til strømmen giver det formlen fra arket: I<sub>N</sub> = P / "
                     "(U<sub>N</sub> · √3 · cos φ). Gælder både stjerne og trekant.");
    // 76
    out.emplace_back("tfQ", kTrefaset, "Reaktiv effekt (Q = U_N·I_N·√3·sin φ)", "YΔ-arket, fælles",
                     "trefaset 3-faset reaktiv effekt", "tfPow",
                     Vars{{"Q", "Reaktiv effekt", "VAr"},
                          {"U_N", "Netspænding", "V"},
                          {"I_N", "Netstrøm", "A"},
                          {"phi", "Faseforskydningsvinkel", "°"}},
                     Solved{{"Q", "U_N*I_N*sqrt(3)*sin(phi)"},
                            {"U_N", "Q/(I_N*sqrt(3)*sin(phi))"},
                            {"I_N", "Q/(U_N*sqrt(3)*sin(phi))"},
                            {"phi", "asin(Q/(U_N*I_N*sqrt(3)))"}},
                     "");
    // 77
    out.emplace_back("tfUY", kTrefaset, "Stjerne: U_F = U_N / √3", "YΔ-arket, stjerne",
                     "trefaset stjerne fasespænding netspænding", "tfY",
                     Vars{{"U_F", "Fasespænding (over én belastning)", "V"},
                          {"U_N", "Netspænding (mellem to faser)", "V"}},
                     Solved{{"U_F", "U_N/sqrt(3)"}, {"U_N", "U_F*sqrt(3)"}}, "");
    // 78
    out.emplace_back("tfID", kTrefaset, "Trekant: I_F = I_N / √3", "YΔ-arket, trekant",
                     "trefaset trekant fasestrøm netstrøm", "tfD",
                     Vars{{"I_F", "Fasestrøm (gennem én belastning)", "A"},
                          {"I_N", "Netstrøm (i ledningen)", "A"}},
                     Solved{{"I_F", "I_N/sqrt(3)"}, {"I_N", "I_F*sqrt(3)"}}, "");
    // 79
    out.emplace_back("tfR", kTrefaset, "Modstand pr. fase (R = U_F / I_F)",
                     "YΔ-arket, stjerne og trekant", "trefaset modstand fase ohm", "tfY",
                     Vars{{"R", "Modstand pr. fase", "Ω"},
                          {"U_F", "Fasespænding", "V"},
                          {"I_F", "Fasestrøm", "A"}},
                     Solved{{"R", "U_F/I_F"}, {"U_F", "R*I_F"}, {"I_F", "U_F/R"}},
                     "Stjerne: U<sub>F</sub> = U<sub>N</sub>/√3 og I<sub>F</sub> = I<sub>N</sub>. "
                     "Trekant: U<sub>F</sub> = U<sub>N</sub> og I<sub>F</sub> = I<sub>N</sub>/√3.");
    // 80
    out.emplace_back("tfPf", kTrefaset, "Effekt ud fra fasestørrelser (P = 3·U_F·I_F·cos φ)",
                     "YΔ-arket, stjerne og trekant", "trefaset effekt fasespænding fasestrøm",
                     "tfPow",
                     Vars{{"P", "Aktiv effekt (alle tre faser)", "W"},
                          {"U_F", "Fasespænding", "V"},
                          {"I_F", "Fasestrøm", "A"},
                          {"cosphi", "Effektfaktor", ""}},
                     Solved{{"P", "3*U_F*I_F*cosphi"},
                            {"U_F", "P/(3*I_F*cosphi)"},
                            {"I_F", "P/(3*U_F*cosphi)"},
                            {"cosphi", "P/(3*U_F*I_F)"}},
                     "");
    // 81
    out.emplace_back(
        "tfSf", kTrefaset, "Tilsyneladende effekt ud fra fasestørrelser (S = 3·U_F·I_F)",
        "YΔ-arket, stjerne og trekant", "trefaset tilsyneladende effekt fasespænding fasestrøm", "",
        Vars{{"S", "Tilsyneladende effekt", "VA"},
             {"U_F", "Fasespænding", "V"},
             {"I_F", "Fasestrøm", "A"}},
        Solved{{"S", "3*U_F*I_F"}, {"U_F", "S/(3*I_F)"}, {"I_F", "S/(3*U_F)"}}, "");
    // 82
    out.emplace_back(
        "tfQf", kTrefaset, "Reaktiv effekt ud fra fasestørrelser (Q = 3·U_F·I_F·sin φ)",
        "YΔ-arket, stjerne og trekant", "trefaset reaktiv effekt fasespænding fasestrøm", "",
        Vars{{"Q", "Reaktiv effekt", "VAr"},
             {"U_F", "Fasespænding", "V"},
             {"I_F", "Fasestrøm", "A"},
             {"phi", "Faseforskydningsvinkel", "°"}},
        Solved{{"Q", "3*U_F*I_F*sin(phi)"},
               {"U_F", "Q/(3*I_F*sin(phi))"},
               {"I_F", "Q/(3*U_F*sin(phi))"},
               {"phi", "asin(Q/(3*U_F*I_F))"}},
        "");
    // 83
    out.emplace_back("tfPDY", kTrefaset, "Stjerne ↔ trekant: P_Δ = 3·P_Y", starDeltaSheetPage,
                     "trefaset stjerne trekant effekt omkobling", "",
                     Vars{{"P_Delta", "Effekt i trekant", "W"}, {"P_Y", "Effekt i stjerne", "W"}},
                     Solved{{"P_Delta", "3*P_Y"}, {"P_Y", "P_Delta/3"}},
                     "Samme modstande: i trekant får hver modstand √3 gange så stor spænding, så "
                     "effekten bliver 3 gange så stor.");
    // 84
    out.emplace_back("tfIDY", kTrefaset, "Stjerne ↔ trekant: I_NΔ = 3·I_NY", starDeltaSheetPage,
                     "trefaset stjerne trekant netstrøm omkobling", "",
                     Vars{{"I_ND", "Netstrøm i trekant", "A"}, {"I_NY", "Netstrøm i stjerne", "A"}},
                     Solved{{"I_ND", "3*I_NY"}, {"I_NY", "I_ND/3"}}, "");
    // 85
    out.emplace_back(
        "tfFY", kTrefaset, "Fejl i stjerne (en fase eller komponent væk): P_fejl = U_N² / (R + R)",
        "YΔ-arket, fejl", "fejl stjerne afbrudt fase komponent halv effekt", "tfYfejl",
        Vars{{"P_fejl", "Effekt med fejlen", "W"},
             {"U_N", "Netspænding", "V"},
             {"R", "Modstand pr. fase", "Ω"}},
        Solved{
            {"P_fejl", "U_N**2/(R+R)"}, {"U_N", "sqrt(P_fejl*(R+R))"}, {"R", "U_N**2/(2*P_fejl)"}},
        "Uden nul sidder de to resterende modstande i serie mellem to faser. Det giver halv "
        "effekt: P<sub>fejl</sub> = P / 2.");
    // 86
    out.emplace_back("tfFD1", kTrefaset,
                     "Fejl i trekant – en fase afbrudt: P_fejl = U_N²/R + U_N²/(R + R)",
                     "YΔ-arket, fejl", "fejl trekant fase afbrudt halv effekt", "tfDfejl",
                     Vars{{"P_fejl", "Effekt med fejlen", "W"},
                          {"U_N", "Netspænding", "V"},
                          {"R", "Modstand pr. fase", "Ω"}},
                     Solved{{"P_fejl", "U_N**2/R+U_N**2/(R+R)"},
                            {"R", "1.5*U_N**2/P_fejl"},
                            {"U_N", "sqrt(P_fejl*R/1.5)"}},
                     "Én modstand ligger stadig på U<sub>N</sub>, og de to andre ligger i serie på "
                     "U<sub>N</sub>. Det giver halv effekt: P<sub>fejl</sub> = P / 2.");
    // 87
    out.emplace_back(
        "tfFD2", kTrefaset, "Fejl i trekant – én komponent afbrudt: P_fejl = U_N²/R + U_N²/R",
        "YΔ-arket, fejl", "fejl trekant komponent afbrudt", "tfDkomp",
        Vars{{"P_fejl", "Effekt med fejlen", "W"},
             {"U_N", "Netspænding", "V"},
             {"R", "Modstand pr. fase", "Ω"}},
        Solved{
            {"P_fejl", "U_N**2/R+U_N**2/R"}, {"R", "2*U_N**2/P_fejl"}, {"U_N", "sqrt(P_fejl*R/2)"}},
        "To modstande ligger stadig hver på U<sub>N</sub>. Det giver 2/3 af den normale effekt.");
    // 88
    out.emplace_back("tfHalf", kTrefaset, "En fase mindre: halv effekt (P_fejl = P / 2)",
                     "YΔ-arket, fejl", "fejl halv effekt fase afbrudt", "",
                     Vars{{"P_fejl", "Effekt med fejlen", "W"}, {"P", "Normal effekt", "W"}},
                     Solved{{"P_fejl", "P/2"}, {"P", "2*P_fejl"}}, "");
    // 89
    out.emplace_back("tf23", kTrefaset, "Komponentfejl i trekant: P_fejl = 2/3 · P",
                     "YΔ-arket, fejl", "fejl trekant komponent to tredjedele effekt", "",
                     Vars{{"P_fejl", "Effekt med fejlen", "W"}, {"P", "Normal effekt", "W"}},
                     Solved{{"P_fejl", "2/3*P"}, {"P", "1.5*P_fejl"}}, "");
}

} // namespace fl
