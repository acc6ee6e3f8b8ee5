#include <vector>

#include "catalogue/random_values.h"
#include "core/number_format.h"
#include "learn/tekst_generators.h"

// The stories with resistive loads: kettle, cable and three-phase heater.
namespace fl {

namespace {

const std::vector<double> kKedelPower{1800, 2000, 2200, 2400, 3000};
const std::vector<double> kKedelMinutes{10, 15, 20, 30};
const std::vector<double> kKedelPrice{1.5, 2.0, 2.5, 3.0};

const std::vector<double> kKabelLength{20, 25, 30, 35, 40, 50, 60};
const std::vector<double> kKabelSection{1.5, 2.5, 4};
const std::vector<double> kKabelCurrent{10, 13, 16};
// What a cable laid in a house may carry: 13 A on 1,5 mm², 16 A from 2,5 mm².
double kabelLimit(double section) {
    return section < 2.5 ? 13 : 16;
}
constexpr double kCopperRho = 0.0175;

// E24 values: 2,4–10,7 kW in star.
const std::vector<double> kVarmeResistance{15, 16, 18, 20, 22, 24, 27, 30, 33,
                                           36, 39, 43, 47, 51, 56, 62, 68};

} // namespace

TekstGen genKedel() {
    const double p = randomPick(kKedelPower);
    const double tMin = randomPick(kKedelMinutes);
    const double kEl = randomPick(kKedelPrice);
    return storyGen(
        {{"W", p, "P"}, {"V", 230, "U"}, {"min/dag", tMin, "t_min"}, {"kr/kWh", kEl, "k_el"}},
        "En elkedel er mærket " + storyNumber(p) + " W, 230 V. Den er tændt i alt " +
            storyNumber(tMin) + " minutter om dagen hele året (365 dage), og elprisen er " +
            storyNumber(kEl) + " kr/kWh.",
        {
            {"Hvor stor er strømmen, når kedlen er tændt?", "I", "P/U", "A",
             "Effektloven: I = P / U. En elkedel er en ren modstand, så cos φ = 1, og P = U · I "
             "gælder også på 230 V vekselspænding."},
            {"Hvad er varmelegemets modstand?", "R", "U/I", "Ω",
             "Ohms lov: R = U / I (eller R = U² / P)."},
            {"Hvor meget energi bruger kedlen på et år?", "E_kWh", "P/1000*t_min/60*365", "kWh",
             "E = P · t. Regn P om til kW (÷ 1000) og tiden om til timer (÷ 60), og gang med 365 "
             "dage."},
            {"Hvad koster det om året?", "Pris", "E_kWh*k_el", "kr", "Pris = energi · elpris."},
        });
}

// An installation an electrician would lay: a cable that may carry the load, and at most 5 %
// of the 230 V lost in it.
TekstGen genKabel() {
    double l = 0;
    double q = 0;
    double i = 0;
    do {
        l = randomPick(kKabelLength);
        q = randomPick(kKabelSection);
        i = randomPick(kKabelCurrent);
    } while (i > kabelLimit(q) || i * kCopperRho * 2 * l / q > 0.05 * 230);
    return storyGen(
        {{"m", l, "l"},
         {"mm²", q, "q"},
         {"A", i, "I"},
         {"Ω·mm²/m", kCopperRho, "rho"},
         {"V", 230, "U"}},
        "Der trækkes et " + storyNumber(l) +
            " m langt kabel fra tavlen ud til en carport. Lederne er af kobber (ρ = " +
            storyNumber(kCopperRho) + " Ω·mm²/m) med tværsnittet " + storyNumber(q) +
            " mm². Tavlen giver 230 V (enfaset), og belastningen i carporten trækker " +
            storyNumber(i) + " A.",
        {
            {"Hvor stor er ledningsmodstanden?", "RL", "rho*2*l/q", "Ω",
             "R = ρ · l / q. Strømmen løber både frem og tilbage, så lederlængden er 2 · " +
                 storyNumber(l) + " m."},
            {"Hvor stort er spændingsfaldet i kablet?", "dU", "I*RL", "V",
             "ΔU = I · R (Ohms lov på ledningen)."},
            {"Hvor mange procent af forsyningsspændingen er det?", "dUp", "dU/U*100", "%",
             "ΔU% = ΔU / U · 100."},
            {"Hvor stor er spændingen ude ved carporten?", "UB", "U-dU", "V",
             "Spændingen ved belastningen er forsyningsspændingen minus spændingsfaldet."},
            {"Hvor stort er effekttabet i kablet?", "P_tab", "I**2*RL", "W",
             "P = I² · R – tabet bliver til varme i kablet."},
        });
}

TekstGen genVarme3() {
    const double r = randomPick(kVarmeResistance);
    return storyGen(
        {{"Ω", r, "R"}, {"V", 400, "U_N"}},
        "Et trefaset varmelegeme består af tre ens modstande på " + storyNumber(r) +
            " Ω. De er forbundet i stjerne til nettet med netspændingen 400 V (symmetrisk "
            "belastning).",
        {
            {"Hvor stor er spændingen over hver modstand (fasespændingen)?", "U_F", "U_N/sqrt(3)",
             "V", "I stjerne er U_F = U_N / √3."},
            {"Hvor stor er strømmen i hver ledning?", "I_F", "U_F/R", "A",
             "I = U_F / R. I stjerne er fasestrømmen lig netstrømmen."},
            {"Hvor stor er den samlede effekt?", "P", "3*U_F*I_F", "W",
             "P = 3 · U_F · I_F · cos φ, og et varmelegeme er en ren modstand, så cos φ = 1."},
            {"Hvor stor bliver effekten, hvis varmelegemet kobles om til trekant?", "P_Delta",
             "3*U_N**2/R", "W",
             "I trekant får hver modstand hele netspændingen: P = 3 · U_N² / R (3 gange så meget "
             "som i stjerne)."},
        });
}

} // namespace fl
