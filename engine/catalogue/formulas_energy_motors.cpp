// Catalogue content: compensation, energy and price, motors, alternating voltage, installation
// tests.
#include "catalogue/formula_content.h"
#include "catalogue/formula_names.h"
#include "catalogue/protection_facts.h"

namespace fl {

namespace {
using Vars = std::vector<FormulaVar>;
using Solved = std::vector<std::pair<std::string, std::string>>;
} // namespace

// Appends a run of electrical formulas to the caller's catalogue, from reactive power compensation
// and energy cost through motors and sine waves to installation tests, leaving what the vector
// already holds in place. Nothing is calculated here: each entry carries its variables with units
// and, for every one of them, a text expression that isolates it using the same entry's symbols,
// so renaming a symbol means changing all its expressions too. Starting values are attached
// through out.back() straight after the append, so no other entry may come between the two steps.
// Units belong to the entry: energy appears as kW and hours in one and as W and seconds in
// another.
void addEnergyMotorFormulas(std::vector<FormulaEntry>& out) {
    // 90
    out.emplace_back(
        "kompQ", groupElLaere, "Kompensering: Q_C = P·(tan φ₁ − tan φ₂)", standardFormulaPage,
        "kompensering faseforbedring kondensator cos phi reaktiv", "komp",
        Vars{{"QC", "Kondensatorernes reaktive effekt", "VAr"},
             {"P", "Aktiv effekt", "W"},
             {"cosphi1", "cos φ før kompensering", ""},
             {"cosphi2", "Ønsket cos φ efter kompensering", ""}},
        Solved{{"QC", "P*(tan(acos(cosphi1))-tan(acos(cosphi2)))"},
               {"P", "QC/(tan(acos(cosphi1))-tan(acos(cosphi2)))"},
               {"cosphi1", "cos(atan(QC/P+tan(acos(cosphi2))))"},
               {"cosphi2", "cos(atan(tan(acos(cosphi1))-QC/P))"}},
        "φ<sub>1</sub> er vinklen før og φ<sub>2</sub> vinklen efter kompensering (φ = "
        "cos<sup>−1</sup>(cos φ)). Formlen står ikke på jeres ark, men kommer af effekttrekanten: "
        "Q = P · tan φ. Brug værktøjet <b>Kompensering</b> for at få kondensatoren med.");
    // 91
    out.emplace_back("kompC", groupElLaere, "Kondensator til kompensering: C = Q_C / (2·π·f·U²)",
                     "13 og 15 (Q = U²/X og X_C)", "kompensering kondensator kapacitet", "",
                     Vars{{"C", "Kapacitet", "F"},
                          {"QC", "Reaktiv effekt kondensatoren skal levere", "VAr"},
                          {"f", "Frekvens", "Hz"},
                          {"U", "Spænding over kondensatoren", "V"}},
                     Solved{{"C", "QC/(2*PI*f*U**2)"},
                            {"QC", "C*2*PI*f*U**2"},
                            {"U", "sqrt(QC/(2*PI*f*C))"},
                            {"f", "QC/(2*PI*C*U**2)"}},
                     "U er spændingen over kondensatoren. 1-faset: U = forsyningsspændingen. "
                     "Trefaset: hver af de 3 kondensatorer leverer Q<sub>C</sub>/3 – i trekant "
                     "ligger de på U<sub>N</sub>, i stjerne på U<sub>F</sub> = U<sub>N</sub>/√3.");
    // The key must be the symbol used in this entry's variable list, and the value is text, like
    // the expressions. With 50 Hz filled in, 1000 VAr at 230 V gives 1000/(2π·50·230²), about
    // 0.0000602 F or 60 µF. QC and U belong to a single capacitor, so a three-phase bank of 3000
    // VAr is entered as 1000 VAr. Voltage counts squared: in star each capacitor sees U_N/√3 and
    // needs three times the capacitance it would need in delta for the same reactive power.
    out.back().defaults = {{"f", "50"}};
    // 92
    out.emplace_back(
        "enE", groupElLaere, "Energi (E = P · t)", standardFormulaPage,
        "energi forbrug kwh effekt tid", "",
        Vars{{"E_kWh", "Energiforbrug", "kWh"}, {"P_kW", "Effekt", "kW"}, {"t", "Tid", "h"}},
        Solved{{"E_kWh", "P_kW*t"}, {"P_kW", "E_kWh/t"}, {"t", "E_kWh/P_kW"}}, "");
    // 93
    out.emplace_back("enJ", groupElLaere, "Energi i joule (E = P · t)", standardFormulaPage,
                     "energi joule effekt sekunder", "",
                     Vars{{"E_J", "Energi", "J"}, {"P", "Effekt", "W"}, {"t_s", "Tid", "s"}},
                     Solved{{"E_J", "P*t_s"}, {"P", "E_J/t_s"}, {"t_s", "E_J/P"}},
                     "1 kWh = 3 600 000 J.");
    // 94
    out.emplace_back("enAar", groupElLaere,
                     "Forbrug over en periode (E = P · timer pr. dag · dage)", standardFormulaPage,
                     "energi forbrug periode år dage timer kwh", "",
                     Vars{{"E_kWh", "Energiforbrug i perioden", "kWh"},
                          {"P_kW", "Effekt", "kW"},
                          {"h", "Brugstid pr. dag", "h/dag"},
                          {"d_dage", "Antal dage", "dage"}},
                     Solved{{"E_kWh", "P_kW*h*d_dage"},
                            {"P_kW", "E_kWh/(h*d_dage)"},
                            {"h", "E_kWh/(P_kW*d_dage)"},
                            {"d_dage", "E_kWh/(P_kW*h)"}},
                     "");
    // 95
    out.emplace_back("enPris", groupElLaere, "Pris for energien (Pris = E · elpris)",
                     standardFormulaPage, "pris elpris energi kwh kroner", "",
                     Vars{{"Pris", "Pris", "kr"},
                          {"E_kWh", "Energiforbrug", "kWh"},
                          {"k_el", "Elpris", "kr/kWh"}},
                     Solved{{"Pris", "E_kWh*k_el"}, {"E_kWh", "Pris/k_el"}, {"k_el", "Pris/E_kWh"}},
                     "");
    // 96
    out.emplace_back("enBes", groupElLaere, "Besparelse ved mindre effekt", standardFormulaPage,
                     "besparelse energi pris effekt sparepære", "",
                     Vars{{"B", "Besparelse", "kr"},
                          {"P1", "Effekt før", "kW"},
                          {"P2", "Effekt efter", "kW"},
                          {"t", "Brugstid", "h"},
                          {"k_el", "Elpris", "kr/kWh"}},
                     Solved{{"B", "(P1-P2)*t*k_el"},
                            {"P1", "P2+B/(t*k_el)"},
                            {"P2", "P1-B/(t*k_el)"},
                            {"t", "B/((P1-P2)*k_el)"},
                            {"k_el", "B/((P1-P2)*t)"}},
                     "");
    // 97
    out.emplace_back("enTilb", groupElLaere, "Tilbagebetalingstid", standardFormulaPage,
                     "tilbagebetalingstid investering besparelse", "",
                     Vars{{"T_tb", "Tilbagebetalingstid", "år"},
                          {"Inv", "Investering (pris for det nye)", "kr"},
                          {"B_aar", "Besparelse pr. år", "kr/år"}},
                     Solved{{"T_tb", "Inv/B_aar"}, {"Inv", "T_tb*B_aar"}, {"B_aar", "Inv/T_tb"}},
                     "");
    // 98
    out.emplace_back("enEta", groupElLaere, "Virkningsgrad (η = P_ud / P_ind)", standardFormulaPage,
                     "virkningsgrad eta tab effekt", "",
                     Vars{{"eta", "Virkningsgrad (0–1)", ""},
                          {"P_ud", "Afgivet effekt", "W"},
                          {"P_ind", "Tilført effekt", "W"}},
                     Solved{{"eta", "P_ud/P_ind"}, {"P_ud", "eta*P_ind"}, {"P_ind", "P_ud/eta"}},
                     "");
    // 99
    out.emplace_back("motNs", groupElLaere, "Synkront omdrejningstal (n_s = 60 · f / p)",
                     standardFormulaPage, "motor synkront omdrejningstal polpar drejefelt frekvens",
                     "",
                     Vars{{"n_s", "Synkront omdrejningstal (drejefeltets hastighed)", "o/min"},
                          {"f", "Frekvens", "Hz"},
                          {"p", "Antal polpar", "", WholeNumber::nearest}},
                     Solved{{"n_s", "60*f/p"}, {"f", "n_s*p/60"}, {"p", "60*f/n_s"}}, "");
    // Only the frequency is prefilled, so speed or pole pairs is left for the user to give. p
    // counts pole pairs, not poles, which is why the factor is 60: 50 Hz and p = 2 give 1500 rpm,
    // while entering the 4 poles would give 750. p is marked WholeNumber::nearest because a
    // machine can't have a fraction of a pole pair. Someone who enters a rotor speed of 1440 rpm
    // instead of the synchronous speed gets 60·50/1440 = 2.08, and the nearest whole number is
    // still the right 2.
    out.back().defaults = {{"f", "50"}};
    // 100
    out.emplace_back(
        "motSlip", groupElLaere, "Slip (s = (n_s − n) / n_s · 100 %)", standardFormulaPage,
        "motor slip asynkronmotor omdrejningstal", "",
        Vars{{"s", "Slip", "%"},
             {"n_s", "Synkront omdrejningstal", "o/min"},
             {"nr", "Rotorens omdrejningstal (står på mærkepladen)", "o/min"}},
        Solved{{"s", "(n_s-nr)/n_s*100"}, {"nr", "n_s*(1-s/100)"}, {"n_s", "nr/(1-s/100)"}}, "");
    // 101
    out.emplace_back("motFr", groupElLaere, "Rotorfrekvens (f_r = s · f)", standardFormulaPage,
                     "motor rotorfrekvens slip frekvens", "",
                     Vars{{"f_r", "Rotorfrekvens (frekvensen af strømmen i rotoren)", "Hz"},
                          {"s", "Slip", "%"},
                          {"f", "Netfrekvens", "Hz"}},
                     Solved{{"f_r", "s/100*f"}, {"s", "f_r*100/f"}, {"f", "f_r*100/s"}}, "");
    // Here f is the supply frequency, not the rotor's, so the mains value fits as a start. Slip is
    // a percentage in this entry and in motSlip, which lets a result move from one to the other
    // unchanged: 1500 rpm synchronous and 1440 rpm at the rotor give 4 %, and 4/100·50 gives a
    // rotor frequency of 2 Hz. Dropping the division by 100 in one of them would break that match.
    // Solving for f divides by the slip, so it has no answer at 0 %, where the rotor frequency is
    // zero as well.
    out.back().defaults = {{"f", "50"}};
    // 102
    out.emplace_back("motEta", groupElLaere, "Motorens virkningsgrad (η = P₂ / P₁)",
                     standardFormulaPage, "motor virkningsgrad eta akseleffekt", "",
                     Vars{{"eta", "Virkningsgrad (0–1)", ""},
                          {"P_2", "Afgivet effekt – akseleffekt", "W"},
                          {"P_1", "Optaget (elektrisk) effekt", "W"}},
                     Solved{{"eta", "P_2/P_1"}, {"P_2", "eta*P_1"}, {"P_1", "P_2/eta"}}, "");
    // 103
    out.emplace_back("motTab", groupElLaere, "Motorens tab (P_tab = P₁ − P₂)", standardFormulaPage,
                     "motor tab effekt", "",
                     Vars{{"P_tab", "Tab", "W"},
                          {"P_1", "Optaget (elektrisk) effekt", "W"},
                          {"P_2", "Afgivet effekt – akseleffekt", "W"}},
                     Solved{{"P_tab", "P_1-P_2"}, {"P_1", "P_tab+P_2"}, {"P_2", "P_1-P_tab"}}, "");
    // 104
    out.emplace_back(
        "motI3", groupElLaere, "Trefaset motor: strøm ud fra mærkepladen", standardFormulaPage,
        "motor strøm mærkeplade trefaset 3-faset akseleffekt virkningsgrad cos phi mærkestrøm", "",
        Vars{{"P_2", "Afgivet effekt – akseleffekt", "W"},
             {"U_N", "Netspænding", "V"},
             {"I_N", "Strøm i tilledningen (mærkestrøm)", "A"},
             {"cosphi", "Effektfaktor", ""},
             {"eta", "Virkningsgrad (0–1)", ""}},
        Solved{{"P_2", "sqrt(3)*U_N*I_N*cosphi*eta"},
               {"I_N", "P_2/(sqrt(3)*U_N*cosphi*eta)"},
               {"U_N", "P_2/(sqrt(3)*I_N*cosphi*eta)"},
               {"cosphi", "P_2/(sqrt(3)*U_N*I_N*eta)"},
               {"eta", "P_2/(sqrt(3)*U_N*I_N*cosphi)"}},
        "Mærkepladen viser den <b>afgivne</b> effekt P₂, så der skal også deles med η: I = P₂ / "
        "(√3 · U · cos φ · η). Uden η får du strømmen for en motor uden tab – den er for lille.");
    // The prefilled 400 V is the voltage between phases, which the factor √3 in the expressions
    // relies on; a phase voltage of 230 V would make the current √3 times too large. For 4000 W on
    // the shaft, cos φ 0.8 and efficiency 0.85, the current is 4000/(√3·400·0.8·0.85), about 8.5
    // A, against 7.2 A if the efficiency is left out. eta is a fraction from 0 to 1, so typing 85
    // instead of 0.85 makes the current a hundred times too small. The power is in W, not the kW
    // often printed on a rating plate.
    out.back().defaults = {{"U_N", "400"}};
    // 105
    out.emplace_back("motI1", groupElLaere, "Enfaset motor: strøm ud fra mærkepladen",
                     standardFormulaPage,
                     "motor strøm mærkeplade enfaset 1-faset akseleffekt virkningsgrad cos phi", "",
                     Vars{{"P_2", "Afgivet effekt – akseleffekt", "W"},
                          {"U", "Spænding", "V"},
                          {"I", "Strøm", "A"},
                          {"cosphi", "Effektfaktor", ""},
                          {"eta", "Virkningsgrad (0–1)", ""}},
                     Solved{{"P_2", "U*I*cosphi*eta"},
                            {"I", "P_2/(U*cosphi*eta)"},
                            {"U", "P_2/(I*cosphi*eta)"},
                            {"cosphi", "P_2/(U*I*eta)"},
                            {"eta", "P_2/(U*I*cosphi)"}},
                     "Mærkepladen viser den <b>afgivne</b> effekt P₂, så der skal også deles med "
                     "η: I = P₂ / (U · cos φ · η).");
    // This entry calls its voltage U where the three-phase one uses U_N, so the key differs along
    // with the value. There is no √3 because a single phase carries all the power: 750 W on the
    // shaft at 230 V, cos φ 0.8 and efficiency 0.7 draws 750/(230·0.8·0.7), about 5.8 A. As in
    // motI3, the shaft power is divided by both cos φ and the efficiency, since the supply must
    // also cover the losses and the reactive share of the current.
    out.back().defaults = {{"U", "230"}};
    // 106
    out.emplace_back(
        "motM", groupElLaere, "Moment på akslen (M = P₂ / ω)", standardFormulaPage,
        "motor moment akseleffekt omdrejningstal nm", "",
        Vars{{"M", "Moment", "Nm"},
             {"P_2", "Afgivet effekt – akseleffekt", "W"},
             {"nr", "Omdrejningstal", "o/min"}},
        Solved{{"M", "60*P_2/(2*PI*nr)"}, {"P_2", "M*2*PI*nr/60"}, {"nr", "60*P_2/(2*PI*M)"}},
        "Vinkelhastigheden er ω = 2 · π · n / 60, når n er i o/min.");
    // 107
    out.emplace_back("motStart", groupElLaere, "Startstrøm ved direkte start (I_start = k · I_N)",
                     standardFormulaPage, "motor startstrøm direkte start mærkestrøm", "",
                     Vars{{"I_st", "Startstrøm", "A"},
                          {"k_st", "Startstrømsfaktor (I_start / I_N)", ""},
                          {"I_N", "Mærkestrøm", "A"}},
                     Solved{{"I_st", "k_st*I_N"}, {"k_st", "I_st/I_N"}, {"I_N", "I_st/k_st"}}, "");
    // 108
    out.emplace_back("motYD", groupElLaere, "Stjerne-trekant-start (I_start,Y = I_start,Δ / 3)",
                     standardFormulaPage, "motor stjerne trekant start startstrøm", "",
                     Vars{{"I_stY", "Startstrøm i stjerne", "A"},
                          {"I_stD", "Startstrøm ved direkte start i trekant", "A"}},
                     Solved{{"I_stY", "I_stD/3"}, {"I_stD", "3*I_stY"}}, "");
    // 109
    out.emplace_back(
        "acT", groupElLaere, "Periodetid og frekvens (T = 1 / f)", standardFormulaPage,
        "periodetid frekvens svingning", "",
        Vars{{"T", "Periodetid (tiden for én svingning)", "s"}, {"f", "Frekvens", "Hz"}},
        Solved{{"T", "1/f"}, {"f", "1/T"}}, "");
    // 110
    out.emplace_back("acW", groupElLaere, "Vinkelfrekvens (ω = 2 · π · f)", standardFormulaPage,
                     "vinkelfrekvens omega frekvens", "",
                     Vars{{"omega", "Vinkelfrekvens", "rad/s"}, {"f", "Frekvens", "Hz"}},
                     Solved{{"omega", "2*PI*f"}, {"f", "omega/(2*PI)"}}, "");
    // 111
    out.emplace_back("acSS", groupElLaere, "Spids-spids-værdi (U_ss = 2 · U_max)",
                     standardFormulaPage, "spids-spids værdi maksimalværdi peak", "",
                     Vars{{"Uss", "Spids-spids-værdi", "V"}, {"Umax", "Maksimalværdi (peak)", "V"}},
                     Solved{{"Uss", "2*Umax"}, {"Umax", "Uss/2"}}, "");
    // 112
    out.emplace_back(
        "acMid", groupElLaere, "Middelværdi (U_mid = 2 / π · U_max)", standardFormulaPage,
        "middelværdi ensrettet maksimalværdi", "",
        Vars{{"Umid", "Middelværdi (ensrettet)", "V"}, {"Umax", "Maksimalværdi (peak)", "V"}},
        Solved{{"Umid", "2*Umax/PI"}, {"Umax", "PI*Umid/2"}}, "");
    // 113
    out.emplace_back("acForm", groupElLaere, "Formfaktor (U_eff = 1,11 · U_mid)",
                     standardFormulaPage, "formfaktor effektværdi middelværdi", "",
                     Vars{{"Ueff", "Effektværdi", "V"}, {"Umid", "Middelværdi (ensrettet)", "V"}},
                     Solved{{"Ueff", "PI/(2*sqrt(2))*Umid"}, {"Umid", "Ueff*2*sqrt(2)/PI"}},
                     "Formfaktoren er π / (2 · √2) ≈ 1,11.");
    // 114
    out.emplace_back(
        "acInst", groupElLaere, "Øjebliksværdi (u = U_max · sin α)", standardFormulaPage,
        "øjebliksværdi sinus vinkel kurve", "",
        Vars{{"u_t", "Øjebliksværdi (spændingen lige nu)", "V"},
             {"Umax", "Maksimalværdi (peak)", "V"},
             {"alpha", "Vinkel på kurven", "°"}},
        Solved{{"u_t", "Umax*sin(alpha)"}, {"Umax", "u_t/sin(alpha)"}, {"alpha", "asin(u_t/Umax)"}},
        "Løser du for vinklen, kan svaret også være 180° − α.");
    // 115
    out.emplace_back(
        "acVinkel", groupElLaere, "Vinkel til et tidspunkt (α = 360° · f · t)", standardFormulaPage,
        "vinkel tidspunkt frekvens sinuskurve", "",
        Vars{{"alpha", "Vinkel på kurven", "°"},
             {"f", "Frekvens", "Hz"},
             {"t_s", "Tid fra kurvens start", "s"}},
        Solved{{"alpha", "360*f*t_s"}, {"f", "alpha/(360*t_s)"}, {"t_s", "alpha/(360*f)"}}, "");
    // At 50 Hz one period lasts 0.02 s, so t_s = 0.005 gives 360·50·0.005 = 90°, the positive
    // peak. The angle is in degrees here and in acInst, so a result can be carried over, and
    // acInst's sin and asin therefore have to work in degrees. The angle isn't wrapped at a full
    // turn: 0.025 s gives 450°, the same point on the curve as 90°. Going back from a voltage is
    // ambiguous: half the peak value gives 30°, or 1.67 ms, but 150°, or 8.33 ms, fits just as
    // well.
    out.back().defaults = {{"f", "50"}};
    // 116
    out.emplace_back(
        "instRe", groupElLaere, "Overgangsmodstand til jord (R_e = U_L / I_Δn)",
        standardFormulaPage,
        "jord overgangsmodstand jordmodstand berøringsspænding rcd fejlstrømsafbryder "
        "mærkeudløserstrøm tt-system installationstest verifikation",
        "",
        Vars{{"R_e", "Største tilladte overgangsmodstand til jord", "Ω"},
             {"U_L", "Tilladt berøringsspænding", "V"},
             {"I_dn", "RCD'ens mærkeudløserstrøm", "A"}},
        Solved{{"R_e", "U_L/I_dn"}, {"U_L", "R_e*I_dn"}, {"I_dn", "U_L/R_e"}},
        "Berøringsspændingen må højst være " + std::string(touchVoltageLimitsText) +
            ". Skriv 30m for 30 mA. Med 30 mA og 50 V: 1667 Ω; med 300 mA: 167 Ω. Den målte "
            "jordmodstand skal være mindre – og helst meget mindre, fordi jorden tørrer ud og "
            "fryser.");
    // I_dn is in amperes, so 30 mA is written 30m, the form the note teaches the user; a plain 30
    // would mean 30 A and give 1.67 Ω. The two defaults yield 50/0.03, about 1667 Ω, which is the
    // first example in the note. The limits in the note come from touchVoltageLimitsText, but the
    // 50 V default and the worked figures are typed in here, so a change to that text means
    // checking them by hand. The std::string around the constant is what lets + join it to the
    // literals on either side.
    out.back().defaults = {{"U_L", "50"}, {"I_dn", "30m"}};
    // 117
    out.emplace_back("instIa", groupElLaere, "Udløsestrøm for en automatsikring (I_a = k · I_n)",
                     standardFormulaPage,
                     "automatsikring udløsestrøm karakteristik kortslutning installationstest", "",
                     Vars{{"I_a", "Udløsestrøm (hurtig udkobling)", "A"},
                          {"k_a", "Karakteristikfaktor (B = 5, C = 10, D = 20)", ""},
                          {"I_n", "Sikringens mærkestrøm", "A"}},
                     Solved{{"I_a", "k_a*I_n"}, {"k_a", "I_a/I_n"}, {"I_n", "I_a/k_a"}}, "");
    // Factor 10 is characteristic C in the list given with the variable, so a B or D breaker needs
    // the value changed to 5 or 20. A 16 A breaker then needs 80 A as type B, 160 A as C and 320 A
    // as D. The factor matters beyond this entry, because I_a is the current that instZs divides
    // by: too low a factor gives too high a permitted loop impedance. Solving for k_a returns the
    // plain ratio and doesn't snap to one of the three characteristics.
    out.back().defaults = {{"k_a", "10"}};
    // 118
    out.emplace_back(
        "instZs", groupElLaere, "Største sløjfeimpedans (Z_s = U_0 / I_a)", standardFormulaPage,
        "sløjfeimpedans jordsløjfe automatsikring udkobling installationstest verifikation", "",
        Vars{{"Z_s", "Største tilladte sløjfeimpedans", "Ω"},
             {"U_0", "Spænding fase–jord (230 V)", "V"},
             {"I_a", "Udløsestrøm for beskyttelsen", "A"}},
        Solved{{"Z_s", "U_0/I_a"}, {"U_0", "Z_s*I_a"}, {"I_a", "U_0/Z_s"}}, "");
    // 230 V is the voltage from phase to earth, which drives the current round the fault loop;
    // using 400 V would allow an impedance that is too high. I_a can be taken from instIa: a C16
    // breaker needs 160 A, so the loop may be at most 230/160, about 1.44 Ω, while a B16 with 80 A
    // allows 2.88 Ω. The result is an upper limit, since a lower impedance gives a larger fault
    // current and keeps the breaker within its fast tripping range.
    out.back().defaults = {{"U_0", "230"}};
}

} // namespace fl
