#include <cmath>
#include <vector>

#include "catalogue/formula_generators.h"
#include "catalogue/random_values.h"
#include "core/number_format.h"
#include "learn/tekst_generators.h"

// The alternating-current stories: coil, compensation, motor, RC series and transformer.
namespace fl {

namespace {

const std::vector<double> kSpoleL{0.2, 0.3, 0.4, 0.5, 0.6, 0.8};
constexpr double kOmega50 = 314.1592653589793;

const std::vector<double> kKompPower{750, 1100, 1500, 2200};
const std::vector<double> kKompCos1{0.7, 0.75, 0.8};
const std::vector<double> kKompCos2{0.9, 0.95};

const std::vector<double> kMotorPower{2200, 3000, 4000, 5500, 7500};
const std::vector<double> kMotorCos{0.8, 0.82, 0.84, 0.86};
const std::vector<double> kMotorEta{0.82, 0.85, 0.87, 0.89};
const std::vector<double> kMotorSpeed{1420, 1435, 1445, 1460, 2850, 2890, 960};

// The values of a list that a motor of its size has.
std::vector<double> within(const std::vector<double>& list, std::pair<double, double> range) {
    std::vector<double> out;
    for (double x : list)
        if (x >= range.first - 1e-9 && x <= range.second + 1e-9)
            out.push_back(x);
    return out.empty() ? list : out;
}

const std::vector<double> kRcMicrofarad{4.7, 10, 22, 33, 47};

const std::vector<double> kTrafoSecondary{12, 24};
const std::vector<double> kTrafoPrimaryTurns{690, 920, 1150, 1380};
const std::vector<double> kTrafoPower{50, 60, 100, 150};

} // namespace

// Measured as in a workshop: an ammeter and a wattmeter. The winding's resistance is a fifth
// to a third of its reactance (cos φ 0,2–0,3), so the coil is a coil, not a heater, and every
// answer follows from the two readings without a difference of nearly equal numbers.
TekstGen genSpole() {
    const double xl = randomPick(kSpoleL) * kOmega50;
    const double r = randomStandardValue(0.2 * xl, 0.33 * xl);
    const double current = 230 / std::hypot(r, xl);
    // The student gets the readings as the meters show them, so every answer follows from them.
    const double i = round3(current);
    const double p = round3(current * current * r);
    return storyGen({{"V", 230, "U"}, {"Hz", 50, "f"}, {"A", i, "I"}, {"W", p, "P"}},
                    "En spole tilsluttes 230 V, 50 Hz. Et amperemeter viser " + storyNumber(i) +
                        " A, og et wattmeter viser " + storyNumber(p) + " W.",
                    {
                        {"Hvor stor er spolens impedans?", "Z", "U/I", "Ω",
                         "Ohms lov for vekselstrøm: Z = U / I."},
                        {"Hvor stor er spolens egen (ohmske) modstand?", "RL", "P/I**2", "Ω",
                         "Kun den ohmske modstand bruger aktiv effekt: P = I² · R, så R = P / I²."},
                        {"Hvad er effektfaktoren cos φ?", "cosphi", "P/(U*I)", "",
                         "P = U · I · cos φ, så cos φ = P / (U · I)."},
                        {"Hvor stor er spolens induktive reaktans?", "XL", "sqrt(Z**2-RL**2)", "Ω",
                         "Modstandstrekanten: Z² = R² + X_L², så X_L = √(Z² − R²)."},
                        {"Hvor stor er spolens induktans?", "L", "XL/(2*PI*f)", "H",
                         "X_L = 2 · π · f · L, så L = X_L / (2 · π · f)."},
                    });
}

TekstGen genKomp() {
    const double p = randomPick(kKompPower);
    const double c1 = randomPick(kKompCos1);
    const double c2 = randomPick(kKompCos2);
    return storyGen(
        {{"W", p, "P"}, {"V", 230, "U"}, {"Hz", 50, "f"}, {"", c1, "cosphi1"}, {"", c2, "cosphi2"}},
        "En enfaset motor optager " + storyNumber(p) +
            " W ved 230 V, 50 Hz. Effektfaktoren er cos φ = " + storyNumber(c1) +
            ". Den skal forbedres til cos φ = " + storyNumber(c2) +
            " med en kondensator parallelt med motoren.",
        {
            {"Hvor stor er strømmen før kompenseringen?", "I1", "P/(U*cosphi1)", "A",
             "P = U · I · cos φ, så I = P / (U · cos φ)."},
            {"Hvor meget reaktiv effekt skal kondensatoren levere?", "QC",
             "P*(tan(acos(cosphi1))-tan(acos(cosphi2)))", "VAr",
             "Q_C = P · (tan φ₁ − tan φ₂), hvor φ = cos⁻¹(cos φ)."},
            {"Hvor stor skal kondensatoren være?", "C", "QC/(2*PI*f*U**2)", "F",
             "C = Q_C / (2 · π · f · U²). Svar i µF."},
            {"Hvor stor er strømmen efter kompenseringen?", "I2", "P/(U*cosphi2)", "A",
             "Samme P, men med den nye cos φ: I = P / (U · cos φ)."},
        });
}

std::string polePairText(const TekstValues& values) {
    const double nr = values.at("nr");
    const double p = values.at("p");
    return "Antal polpar: 60 · f / n = 60 · 50 / " + storyNumber(nr) + " = " +
           storyNumber(3000 / nr) + ", rundet ned: p = <b>" + storyNumber(p) + "</b>.";
}

TekstGen genMotor() {
    const double p2 = randomPick(kMotorPower);
    const double cosphi = randomPick(within(kMotorCos, motorPowerFactorRange(p2)));
    const double eta = randomPick(within(kMotorEta, motorEfficiencyRange(p2)));
    const double nr = randomPick(kMotorSpeed);
    // 3000 = 60 · 50 Hz: the synchronous speed just above the rated one.
    const double p = std::floor(3000 / nr);
    TekstGen g = storyGen(
        {{"W", p2, "P_2"},
         {"V", 400, "U_N"},
         {"", cosphi, "cosphi"},
         {"", eta, "eta"},
         {"o/min", nr, "nr"},
         {"Hz", 50, "f"}},
        "På mærkepladen af en trefaset asynkronmotor står: " + storyNumber(p2 / 1000) +
            " kW · 400 V · cos φ " + storyNumber(cosphi) + " · η " + storyNumber(eta) + " · " +
            storyNumber(nr) + " o/min · 50 Hz. Motoren kører ved fuld belastning.",
        {
            {"Hvor stor effekt optager motoren fra nettet?", "P_1", "P_2/eta", "W",
             "Mærkepladens effekt er den afgivne (P₂). Optaget: P₁ = P₂ / η."},
            {"Hvor stor er strømmen i tilledningen?", "I_N", "P_1/(sqrt(3)*U_N*cosphi)", "A",
             "P₁ = √3 · U · I · cos φ, så I = P₁ / (√3 · U · cos φ)."},
            {"Hvad er motorens synkrone omdrejningstal?", "n_s", "60*f/p", "o/min",
             "n_s = 60 · f / p. Det nærmeste synkrone omdrejningstal over n er 3000, 1500, 1000 "
             "eller 750 o/min."},
            {"Hvor stort er slippet?", "s", "(n_s-nr)/n_s*100", "%",
             "s = (n_s − n) / n_s · 100 %."},
            {"Hvor stort er momentet på akslen?", "M", "60*P_2/(2*PI*nr)", "Nm",
             "M = P₂ · 60 / (2 · π · n) ≈ 9550 · P₂[kW] / n."},
        });
    // The pole pairs are worked from the speed, not given.
    g.values["p"] = p;
    g.steps[2].explain = polePairText;
    return g;
}

TekstGen genRc() {
    const double r = randomStandardValue(47, 470);
    const double c = randomPick(kRcMicrofarad) * 1e-6;
    return storyGen(
        {{"Ω", r, "R"}, {"F", c, "C"}, {"V", 230, "U"}, {"Hz", 50, "f"}},
        "En modstand på " + storyNumber(r) + " Ω og en kondensator på " + storyNumber(c * 1e6) +
            " µF er forbundet i serie og tilsluttet 230 V, 50 Hz.",
        {
            {"Hvor stor er kondensatorens kapacitive reaktans?", "XC", "1/(2*PI*f*C)", "Ω",
             "X_C = 1 / (2 · π · f · C) (husk µF → F)."},
            {"Hvor stor er kredsens impedans?", "Z", "sqrt(R**2+XC**2)", "Ω",
             "Modstandstrekanten: Z = √(R² + X_C²)."},
            {"Hvor stor er strømmen?", "I", "U/Z", "A", "I = U / Z."},
            {"Hvor stor er spændingen over modstanden?", "UR", "I*R", "V", "U_R = I · R."},
            {"Hvor stor er spændingen over kondensatoren?", "UC", "I*XC", "V",
             "U_C = I · X_C. (U_R + U_C er større end U – de skal lægges sammen som vektorer.)"},
        });
}

TekstGen genTrafo() {
    const double uS = randomPick(kTrafoSecondary);
    const double nP = randomPick(kTrafoPrimaryTurns);
    const double p = randomPick(kTrafoPower);
    return storyGen(
        {{"V", 230, "U_P"}, {"V", uS, "U_S"}, {"", nP, "N_P"}, {"W", p, "P"}},
        "En transformer (regn den som ideel) omsætter 230 V til " + storyNumber(uS) +
            " V. Primærviklingen har " + storyNumber(nP) +
            " vindinger. På sekundærsiden er der tilsluttet lamper på i alt " + storyNumber(p) +
            " W.",
        {
            {"Hvad er transformerens omsætningsforhold?", "n", "U_P/U_S", "", "n = U_P / U_S."},
            {"Hvor mange vindinger har sekundærviklingen?", "N_S", "N_P/n", "vindinger",
             "n = N_P / N_S, så N_S = N_P / n."},
            {"Hvor stor er strømmen på sekundærsiden?", "I_S", "P/U_S", "A", "I_S = P / U_S."},
            {"Hvor stor er strømmen på primærsiden?", "I_P", "I_S/n", "A",
             "Strømmen omsættes den modsatte vej: I_P = I_S / n (samme effekt på begge sider)."},
        });
}

} // namespace fl
