// Catalogue content: direct and alternating current, batteries, transformer.
#include "catalogue/formula_content.h"
#include "catalogue/formula_names.h"

namespace fl {

namespace {
using Vars = std::vector<FormulaVar>;
using Solved = std::vector<std::pair<std::string, std::string>>;
} // namespace

// Appends the direct-current, battery, transformer and alternating-current formulas to the
// caller's list, in the order of the numbered comments. An entry carries its key, group, title,
// formula-book page, search words, variables with units, and one expression string per variable it
// can be solved for, written in the other variables' symbols. ZRLC and URLC solve only for their
// first two variables, since the squared difference leaves two answers for the others. Angles have
// the unit ° and go into sin and cos without conversion, so the expressions count on degrees.
// Extra settings are put on the last entry straight after it is appended.
void addElectricFormulas(std::vector<FormulaEntry>& out) {
    // 1
    out.emplace_back("ohm", groupElLaere, "Ohms lov", "3", "spænding strøm modstand ohm", "circ",
                     Vars{{"U", "Spænding", "V"}, {"I", "Strøm", "A"}, {"R", "Modstand", "Ω"}},
                     Solved{{"U", "I*R"}, {"I", "U/R"}, {"R", "U/I"}}, "");
    // 2
    out.emplace_back("power", groupElLaere, "Effektloven (P = U·I)", "3",
                     "effekt spænding strøm watt", "circ",
                     Vars{{"P", "Effekt", "W"}, {"U", "Spænding", "V"}, {"I", "Strøm", "A"}},
                     Solved{{"P", "U*I"}, {"I", "P/U"}, {"U", "P/I"}}, "");
    // 3
    out.emplace_back("powerR", groupElLaere, "Effekt ud fra strøm og modstand", "3 (afledt)",
                     "effekt I2R", "circ",
                     Vars{{"P", "Effekt", "W"}, {"I", "Strøm", "A"}, {"R", "Modstand", "Ω"}},
                     Solved{{"P", "I**2*R"}, {"I", "sqrt(P/R)"}, {"R", "P/I**2"}},
                     "Står ikke direkte i formelsamlingen, men kommer af Ohms lov + P = U·I.");
    // 4
    out.emplace_back("powerU", groupElLaere, "Effekt ud fra spænding og modstand", "3 (afledt)",
                     "effekt spænding modstand U2/R", "circ",
                     Vars{{"P", "Effekt", "W"}, {"U", "Spænding", "V"}, {"R", "Modstand", "Ω"}},
                     Solved{{"P", "U**2/R"}, {"U", "sqrt(P*R)"}, {"R", "U**2/P"}},
                     "Står ikke direkte i formelsamlingen, men kommer af Ohms lov + P = U·I.");
    // 5
    out.emplace_back(
        "par2", groupElLaere, "To modstande i parallel", "4", "parallelforbindelse modstand",
        "par2",
        Vars{{"Rt", "Samlet modstand", "Ω"}, {"R1", "Modstand 1", "Ω"}, {"R2", "Modstand 2", "Ω"}},
        Solved{{"Rt", "1/(1/R1+1/R2)"}, {"R1", "1/(1/Rt-1/R2)"}, {"R2", "1/(1/Rt-1/R1)"}},
        "Ved flere end to modstande, eller ved serieforbindelser, så brug værktøjet <b>Modstande i "
        "serie / parallel</b> eller <b>Tegn et kredsløb</b>.");
    // 6
    out.emplace_back("formod", groupElLaere, "Formodstand til voltmeter", "5",
                     "formodstand voltmeter måleområde", "formod",
                     Vars{{"RF", "Formodstand", "Ω"},
                          {"U", "Spænding der skal kunne måles (nyt måleområde)", "V"},
                          {"UV", "Voltmeterets måleområde", "V"},
                          {"RV", "Voltmeterets indre modstand", "Ω"}},
                     Solved{{"RF", "(U-UV)*RV/UV"},
                            {"U", "UV+RF*UV/RV"},
                            {"UV", "U*RV/(RV+RF)"},
                            {"RV", "RF*UV/(U-UV)"}},
                     "Formodstanden sidder i serie med voltmeteret, så strømmen er den samme: I = "
                     "U<sub>V</sub> / R<sub>V</sub>. Resten af spændingen ligger over "
                     "formodstanden: U<sub>F</sub> = U − U<sub>V</sub>.");
    // 7
    out.emplace_back(
        "shunt", groupElLaere, "Shuntmodstand til amperemeter", "5",
        "shunt shuntmodstand amperemeter måleområde", "shunt",
        Vars{{"Rsh", "Shuntmodstand", "Ω"},
             {"I", "Samlet strøm (nyt måleområde)", "A"},
             {"IA", "Amperemeterets måleområde", "A"},
             {"UA", "Spænding over amperemeteret", "V"}},
        Solved{{"Rsh", "UA/(I-IA)"}, {"I", "IA+UA/Rsh"}, {"IA", "I-UA/Rsh"}, {"UA", "Rsh*(I-IA)"}},
        "Shunten sidder parallelt med amperemeteret, så spændingen er den samme. Resten af "
        "strømmen går gennem shunten: I<sub>sh</sub> = I − I<sub>A</sub>.");
    // 8
    out.emplace_back(
        "wire", groupElLaere, "Ledningsmodstand", "6", "ledningsmodstand kabel rho kobber", "wire",
        Vars{{"RL", "Ledningsmodstand", "Ω"},
             {"rho", "Resistivitet (kobber 0,0175)", "Ω·mm²/m"},
             {"l", "Lederlængde (ofte 2 × kabel)", "m"},
             {"q", "Tværsnitsareal", "mm²"}},
        Solved{{"RL", "rho*l/q"}, {"l", "RL*q/rho"}, {"q", "rho*l/RL"}, {"rho", "RL*q/l"}},
        "<b>l</b> er den samlede lederlængde – oftest <b>2 × kabellængden</b> (frem og tilbage). "
        "Kobber: ρ = 0,0175 Ω·mm²/m.");
    // Gives rho the value for copper, written with a decimal comma like the Danish texts and not
    // as a C++ number. The key must match the symbol in the entry's variable list. With 25 m of
    // cable, l = 50 m and q = 2.5 mm² the result is 0.0175 · 50 / 2.5 = 0.35 Ω. The line must stay
    // between this entry and the next append: back() means the last element, so further down it
    // would set a default on qd, which has no rho. Calling back() afresh also avoids holding a
    // reference that a growing vector would invalidate.
    out.back().defaults = {{"rho", "0,0175"}};
    // 9
    out.emplace_back("qd", groupElLaere, "Tværsnitsareal ud fra diameter", "6",
                     "tværsnit areal diameter leder mm2", "circD",
                     Vars{{"q", "Tværsnitsareal", "mm²"}, {"d", "Lederens diameter", "mm"}},
                     Solved{{"q", "PI/4*d**2"}, {"d", "sqrt(4*q/PI)"}}, "");
    // 10
    out.emplace_back("vd1", groupElLaere, "Spændingsfald (ΔU = I·R_L)", "6",
                     "spændingsfald kabel ledningsmodstand", "vd",
                     Vars{{"dU", "Spændingsfald i kablet", "V"},
                          {"I", "Strøm", "A"},
                          {"RL", "Ledningsmodstand", "Ω"}},
                     Solved{{"dU", "I*RL"}, {"I", "dU/RL"}, {"RL", "dU/I"}}, "");
    // 11
    out.emplace_back("vd2", groupElLaere, "Spændingsfald (ΔU = U − U_B)", "6",
                     "spændingsfald forsyningsspænding belastning", "vd",
                     Vars{{"dU", "Spændingsfald", "V"},
                          {"U", "Forsyningsspænding", "V"},
                          {"UB", "Spænding ved belastningen", "V"}},
                     Solved{{"dU", "U-UB"}, {"U", "dU+UB"}, {"UB", "U-dU"}}, "");
    // 12
    out.emplace_back("vd3", groupElLaere, "Spændingsfald i procent", "6", "spændingsfald procent",
                     "vd",
                     Vars{{"dUp", "Spændingsfald i procent", "%"},
                          {"dU", "Spændingsfald", "V"},
                          {"U", "Forsyningsspænding", "V"}},
                     Solved{{"dUp", "dU*100/U"}, {"dU", "dUp*U/100"}, {"U", "dU*100/dUp"}}, "");
    // 13
    out.emplace_back(
        "batt", groupElLaere, "Strøm fra batteri (EMK)", "7",
        "batteri emk indre modstand ydre modstand strøm", "batt",
        Vars{{"I", "Strøm", "A"},
             {"E", "Elektromotorisk kraft (ubelastet spænding)", "V"},
             {"RI", "Indre modstand", "Ω"},
             {"Ry", "Ydre modstand / brugsmodstand", "Ω"}},
        Solved{{"I", "E/(RI+Ry)"}, {"E", "I*(RI+Ry)"}, {"RI", "E/I-Ry"}, {"Ry", "E/I-RI"}}, "");
    // 14
    out.emplace_back("battE", groupElLaere, "EMK = klemmespænding + indre spændingsfald", "7",
                     "batteri emk klemmespænding indre spændingsfald", "batt",
                     Vars{{"E", "Elektromotorisk kraft", "V"},
                          {"Uy", "Klemmespænding", "V"},
                          {"UI", "Spændingsfald inde i batteriet", "V"}},
                     Solved{{"E", "Uy+UI"}, {"Uy", "E-UI"}, {"UI", "E-Uy"}}, "");
    // 15
    out.emplace_back("ik", groupElLaere, "Kortslutningsstrøm", "7",
                     "kortslutningsstrøm batteri emk indre modstand", "batt",
                     Vars{{"Ik", "Kortslutningsstrøm", "A"},
                          {"E", "Elektromotorisk kraft", "V"},
                          {"RI", "Indre modstand", "Ω"}},
                     Solved{{"Ik", "E/RI"}, {"E", "Ik*RI"}, {"RI", "E/Ik"}}, "");
    // 16
    out.emplace_back(
        "cells", groupElLaere, "n battericeller i serie", "8",
        "battericeller celler serie batteri emk", "batt",
        Vars{{"I", "Strøm", "A"},
             {"n", "Antal celler", "", WholeNumber::up},
             {"E", "EMK pr. celle", "V"},
             {"RI", "Indre modstand pr. celle", "Ω"},
             {"Ry", "Belastningsmodstand", "Ω"}},
        Solved{{"I", "n*E/(n*RI+Ry)"},
               {"n", "I*Ry/(E-I*RI)"},
               {"E", "I*(n*RI+Ry)/n"},
               {"RI", "E/I-Ry/n"},
               {"Ry", "n*(E/I-RI)"}},
        "I serie lægges cellernes EMK og indre modstande sammen: n · E og n · R<sub>I</sub>.");
    // 17
    out.emplace_back(
        "trU", groupElLaere, "Transformer: spænding og viklinger", "9",
        "transformer viklinger vindinger primær sekundær spænding", "trafo",
        Vars{{"U1", "Primærspænding", "V"},
             {"U2", "Sekundærspænding", "V"},
             {"N1", "Antal primærviklinger", "", WholeNumber::nearest},
             {"N2", "Antal sekundærviklinger", "", WholeNumber::nearest}},
        Solved{{"U1", "U2*N1/N2"}, {"U2", "U1*N2/N1"}, {"N1", "U1*N2/U2"}, {"N2", "U2*N1/U1"}}, "");
    // 18
    out.emplace_back(
        "trI", groupElLaere, "Transformer: spænding og strøm", "9",
        "transformer strøm primær sekundær", "trafo",
        Vars{{"I1", "Primærstrøm", "A"},
             {"I2", "Sekundærstrøm", "A"},
             {"U1", "Primærspænding", "V"},
             {"U2", "Sekundærspænding", "V"}},
        Solved{{"I1", "I2*U2/U1"}, {"I2", "I1*U1/U2"}, {"U1", "I2*U2/I1"}, {"U2", "I1*U1/I2"}},
        "Effekten er (næsten) den samme på begge sider: U<sub>1</sub> · I<sub>1</sub> = "
        "U<sub>2</sub> · I<sub>2</sub>.");
    // 19
    out.emplace_back("trR", groupElLaere, "Transformerens omsætningsforhold", "9",
                     "transformer omsætningsforhold", "trafo",
                     Vars{{"u", "Omsætningsforhold", ""},
                          {"U1", "Primærspænding", "V"},
                          {"U2", "Sekundærspænding", "V"}},
                     Solved{{"u", "U1/U2"}, {"U1", "u*U2"}, {"U2", "U1/u"}}, "");
    // 20
    out.emplace_back(
        "S", groupElLaere, "Tilsyneladende effekt / transformerstørrelse (S = U·I)", "9, 13",
        "tilsyneladende effekt transformerstørrelse va", "",
        Vars{{"S", "Tilsyneladende effekt", "VA"}, {"U", "Spænding", "V"}, {"I", "Strøm", "A"}},
        Solved{{"S", "U*I"}, {"U", "S/I"}, {"I", "S/U"}}, "");
    // 21
    out.emplace_back("eff", groupElLaere, "Effektværdi og maksimalværdi (AC)", "10",
                     "effektværdi maksimalværdi peak vekselspænding", "eff",
                     Vars{{"Ueff", "Effektværdi", "V"}, {"Umax", "Maksimalværdi (peak)", "V"}},
                     Solved{{"Ueff", "Umax/sqrt(2)"}, {"Umax", "Ueff*sqrt(2)"}}, "");
    // 22
    out.emplace_back("XL", groupElLaere, "Spolens induktive reaktans", "11",
                     "spole induktiv reaktans henry", "",
                     Vars{{"XL", "Induktiv reaktans", "Ω"},
                          {"f", "Frekvens", "Hz"},
                          {"L", "Induktans (selvinduktion)", "H"}},
                     Solved{{"XL", "2*PI*f*L"}, {"L", "XL/(2*PI*f)"}, {"f", "XL/(2*PI*L)"}},
                     "Tip: skriv 9m for 9 mH.");
    // Applies to the XL entry just appended, so nothing may be appended in between. Presetting the
    // frequency to 50 Hz leaves only L to fill in for the reactance: the 9 mH from the tip gives 2
    // · π · 50 · 0.009, about 2.83 Ω. The entry can also be solved for f, and there the frequency
    // is the unknown and not an input.
    out.back().defaults = {{"f", "50"}};
    // 23
    out.emplace_back(
        "XC", groupElLaere, "Kondensatorens kapacitive reaktans", "15",
        "kondensator kapacitiv reaktans farad", "",
        Vars{{"XC", "Kapacitiv reaktans", "Ω"}, {"f", "Frekvens", "Hz"}, {"C", "Kapacitet", "F"}},
        Solved{{"XC", "1/(2*PI*f*C)"}, {"C", "1/(2*PI*f*XC)"}, {"f", "1/(2*PI*C*XC)"}},
        "Tip: skriv 10u for 10 µF.");
    // The default is set again because it belongs to one entry and does not carry over from XL.
    // With 10 µF, 50 Hz gives 1 / (2 · π · 50 · 0.00001), about 318 Ω. Frequency stands in the
    // denominator, so 0 Hz has no finite reactance. The reson entry also has an f but gets no
    // default, since the frequency is its main result.
    out.back().defaults = {{"f", "50"}};
    // 24
    out.emplace_back(
        "ZRL", groupElLaere, "Impedans R + L i serie", "12", "impedans rl spole modstandstrekant",
        "ZRL",
        Vars{
            {"Z", "Impedans", "Ω"}, {"R", "Ohmsk modstand", "Ω"}, {"XL", "Induktiv reaktans", "Ω"}},
        Solved{{"Z", "sqrt(R**2+XL**2)"}, {"R", "sqrt(Z**2-XL**2)"}, {"XL", "sqrt(Z**2-R**2)"}},
        "");
    // 25
    out.emplace_back(
        "ZRC", groupElLaere, "Impedans R + C i serie", "17",
        "impedans rc kondensator modstandstrekant", "ZRC",
        Vars{{"Z", "Impedans", "Ω"},
             {"R", "Ohmsk modstand", "Ω"},
             {"XC", "Kapacitiv reaktans", "Ω"}},
        Solved{{"Z", "sqrt(R**2+XC**2)"}, {"R", "sqrt(Z**2-XC**2)"}, {"XC", "sqrt(Z**2-R**2)"}},
        "");
    // 26
    out.emplace_back("ZRLC", groupElLaere, "Impedans R + L + C i serie", "20",
                     "impedans rlc modstandstrekant", "ZRLC",
                     Vars{{"Z", "Impedans", "Ω"},
                          {"R", "Ohmsk modstand", "Ω"},
                          {"XL", "Induktiv reaktans", "Ω"},
                          {"XC", "Kapacitiv reaktans", "Ω"}},
                     Solved{{"Z", "sqrt(R**2+(XC-XL)**2)"}, {"R", "sqrt(Z**2-(XC-XL)**2)"}},
                     "Brug værktøjet <b>Vekselstrømskreds</b> til at finde X<sub>L</sub> eller "
                     "X<sub>C</sub> her.");
    // 27
    out.emplace_back(
        "Zcoil", groupElLaere, "Impedans: spole med egen modstand i serie med R", "18",
        "impedans spole egen modstand kobbermodstand", "Zcoil",
        Vars{{"Z", "Impedans", "Ω"},
             {"XL", "Induktiv reaktans", "Ω"},
             {"R", "Seriemodstand", "Ω"},
             {"RL", "Spolens egen (ohmske) modstand", "Ω"}},
        Solved{{"Z", "sqrt(XL**2+(R+RL)**2)"},
               {"XL", "sqrt(Z**2-(R+RL)**2)"},
               {"R", "sqrt(Z**2-XL**2)-RL"},
               {"RL", "sqrt(Z**2-XL**2)-R"}},
        "Spolens egen modstand ligger i serie med R, så de to lægges sammen: R + R<sub>L</sub>.");
    // 28
    out.emplace_back(
        "URL", groupElLaere, "Spændingstrekant R + L i serie", "12", "spændingstrekant rl spole",
        "URL",
        Vars{{"U", "Samlet spænding", "V"},
             {"UR", "Spænding over R", "V"},
             {"UL", "Spænding over spolen", "V"}},
        Solved{{"U", "sqrt(UR**2+UL**2)"}, {"UR", "sqrt(U**2-UL**2)"}, {"UL", "sqrt(U**2-UR**2)"}},
        "");
    // 29
    out.emplace_back(
        "URC", groupElLaere, "Spændingstrekant R + C i serie", "16",
        "spændingstrekant rc kondensator", "URC",
        Vars{{"U", "Samlet spænding", "V"},
             {"UR", "Spænding over R", "V"},
             {"UC", "Spænding over kondensatoren", "V"}},
        Solved{{"U", "sqrt(UR**2+UC**2)"}, {"UR", "sqrt(U**2-UC**2)"}, {"UC", "sqrt(U**2-UR**2)"}},
        "");
    // 30
    out.emplace_back("URLC", groupElLaere, "Spændingstrekant R + L + C i serie", "20",
                     "spændingstrekant rlc", "URLC",
                     Vars{{"U", "Samlet spænding", "V"},
                          {"UR", "Spænding over R", "V"},
                          {"UL", "Spænding over L", "V"},
                          {"UC", "Spænding over C", "V"}},
                     Solved{{"U", "sqrt(UR**2+(UC-UL)**2)"}, {"UR", "sqrt(U**2-(UC-UL)**2)"}},
                     "Brug værktøjet <b>Vekselstrømskreds</b> til at finde U<sub>L</sub> eller "
                     "U<sub>C</sub> her.");
    // 31
    out.emplace_back("ULX", groupElLaere, "Spænding over spole (U_L = X_L·I)", "12",
                     "spænding spole reaktans", "",
                     Vars{{"UL", "Spænding over spolen", "V"},
                          {"XL", "Induktiv reaktans", "Ω"},
                          {"I", "Strøm", "A"}},
                     Solved{{"UL", "XL*I"}, {"XL", "UL/I"}, {"I", "UL/XL"}}, "");
    // 32
    out.emplace_back("UCX", groupElLaere, "Spænding over kondensator (U_C = X_C·I)", "15",
                     "spænding kondensator reaktans", "",
                     Vars{{"UC", "Spænding over kondensatoren", "V"},
                          {"XC", "Kapacitiv reaktans", "Ω"},
                          {"I", "Strøm", "A"}},
                     Solved{{"UC", "XC*I"}, {"XC", "UC/I"}, {"I", "UC/XC"}}, "");
    // 33
    out.emplace_back(
        "cosZ", groupElLaere, "cos φ = R / Z", "12", "effektfaktor cos phi impedans", "cosZ",
        Vars{{"cosphi", "Effektfaktor", ""}, {"R", "Ohmsk modstand", "Ω"}, {"Z", "Impedans", "Ω"}},
        Solved{{"cosphi", "R/Z"}, {"R", "cosphi*Z"}, {"Z", "R/cosphi"}}, "");
    // 34
    out.emplace_back("cosU", groupElLaere, "cos φ = U_R / U", "12", "effektfaktor cos phi spænding",
                     "cosU",
                     Vars{{"cosphi", "Effektfaktor", ""},
                          {"UR", "Spænding over R", "V"},
                          {"U", "Samlet spænding", "V"}},
                     Solved{{"cosphi", "UR/U"}, {"UR", "cosphi*U"}, {"U", "UR/cosphi"}}, "");
    // 35
    out.emplace_back("cosP", groupElLaere, "cos φ = P / S", "13", "effektfaktor cos phi effekt",
                     "cosP",
                     Vars{{"cosphi", "Effektfaktor", ""},
                          {"P", "Aktiv effekt", "W"},
                          {"S", "Tilsyneladende effekt", "VA"}},
                     Solved{{"cosphi", "P/S"}, {"P", "cosphi*S"}, {"S", "P/cosphi"}}, "");
    // 36
    out.emplace_back("phi", groupElLaere, "Faseforskydningsvinkel φ ud fra cos φ", "10",
                     "vinkel faseforskydning phi", "phiT",
                     Vars{{"phi", "Faseforskydningsvinkel", "°"}, {"cosphi", "Effektfaktor", ""}},
                     Solved{{"phi", "acos(cosphi)"}, {"cosphi", "cos(phi)"}},
                     "Accepteret område i formelsamlingen: cos φ = 0,9–1.");
    // 37
    out.emplace_back("Pac", groupElLaere, "Aktiv effekt (P = U·I·cos φ)", "13",
                     "aktiv effekt vekselstrøm cos phi watt", "Pac",
                     Vars{{"P", "Aktiv effekt", "W"},
                          {"U", "Spænding", "V"},
                          {"I", "Strøm", "A"},
                          {"cosphi", "Effektfaktor", ""}},
                     Solved{{"P", "U*I*cosphi"},
                            {"U", "P/(I*cosphi)"},
                            {"I", "P/(U*cosphi)"},
                            {"cosphi", "P/(U*I)"}},
                     "");
    // 38
    out.emplace_back("Qac", groupElLaere, "Reaktiv effekt (Q = U·I·sin φ)", "13",
                     "reaktiv effekt vekselstrøm sin phi var", "Qac",
                     Vars{{"Q", "Reaktiv effekt", "VAr"},
                          {"U", "Spænding", "V"},
                          {"I", "Strøm", "A"},
                          {"phi", "Faseforskydningsvinkel", "°"}},
                     Solved{{"Q", "U*I*sin(phi)"},
                            {"U", "Q/(I*sin(phi))"},
                            {"I", "Q/(U*sin(phi))"},
                            {"phi", "asin(Q/(U*I))"}},
                     "");
    // 39
    out.emplace_back(
        "SPQ", groupElLaere, "Effekttrekant: S² = P² + Q²", "20",
        "effekttrekant tilsyneladende aktiv reaktiv effekt", "SPQ",
        Vars{{"S", "Tilsyneladende effekt", "VA"},
             {"P", "Aktiv effekt", "W"},
             {"Q", "Reaktiv effekt", "VAr"}},
        Solved{{"S", "sqrt(P**2+Q**2)"}, {"P", "sqrt(S**2-Q**2)"}, {"Q", "sqrt(S**2-P**2)"}}, "");
    // 40
    out.emplace_back("QX", groupElLaere, "Reaktiv effekt (Q = U² / X)", "13",
                     "reaktiv effekt reaktans", "",
                     Vars{{"Q", "Reaktiv effekt", "VAr"},
                          {"U", "Spænding over L eller C", "V"},
                          {"X", "Reaktans (X_L eller X_C)", "Ω"}},
                     Solved{{"Q", "U**2/X"}, {"U", "sqrt(Q*X)"}, {"X", "U**2/Q"}}, "");
    // 41
    out.emplace_back("QUI", groupElLaere, "Reaktiv effekt (Q = U_L·I eller U_C·I)", "13, 15",
                     "reaktiv effekt spænding strøm", "",
                     Vars{{"Q", "Reaktiv effekt", "VAr"},
                          {"UL", "Spænding over L (eller C)", "V"},
                          {"I", "Strøm", "A"}},
                     Solved{{"Q", "UL*I"}, {"UL", "Q/I"}, {"I", "Q/UL"}}, "");
    // 42
    out.emplace_back("pRL", groupElLaere, "Parallel R og L: strømtrekant", "Parallel s. 5",
                     "parallel rl strømtrekant parallelforbindelse", "parI",
                     Vars{{"I", "Samlet strøm", "A"},
                          {"I_R", "Strøm i modstanden", "A"},
                          {"I_L", "Strøm i spolen", "A"}},
                     Solved{{"I", "sqrt(I_R**2+I_L**2)"},
                            {"I_R", "sqrt(I**2-I_L**2)"},
                            {"I_L", "sqrt(I**2-I_R**2)"}},
                     "");
    // 43
    out.emplace_back("pRC", groupElLaere, "Parallel R og C: strømtrekant", "Parallel s. 7",
                     "parallel rc strømtrekant parallelforbindelse", "parI",
                     Vars{{"I", "Samlet strøm", "A"},
                          {"I_R", "Strøm i modstanden", "A"},
                          {"I_C", "Strøm i kondensatoren", "A"}},
                     Solved{{"I", "sqrt(I_R**2+I_C**2)"},
                            {"I_R", "sqrt(I**2-I_C**2)"},
                            {"I_C", "sqrt(I**2-I_R**2)"}},
                     "");
    // 44
    out.emplace_back(
        "pRLC", groupElLaere, "Parallel R, L og C: strømtrekant", "Parallel s. 8",
        "parallel rlc strømtrekant kompensering parallelforbindelse", "parI",
        Vars{{"I", "Samlet strøm", "A"},
             {"I_R", "Strøm i modstanden", "A"},
             {"I_L", "Strøm i spolen", "A"},
             {"I_C", "Strøm i kondensatoren", "A"}},
        Solved{{"I", "sqrt(I_R**2+(I_L-I_C)**2)"},
               {"I_R", "sqrt(I**2-(I_L-I_C)**2)"},
               {"I_L", "I_C+sqrt(I**2-I_R**2)"},
               {"I_C", "I_L-sqrt(I**2-I_R**2)"}},
        "Spole- og kondensatorstrømmen er modsat rettet, så de trækkes fra hinanden. Når du løser "
        "for I<sub>L</sub> eller I<sub>C</sub>, antages det, at kredsen er induktiv (I<sub>L</sub> "
        "> I<sub>C</sub>) – det er det normale ved kompensering. (I formelsamlingen står der "
        "fejlagtigt (I<sub>C</sub> + I<sub>L</sub>)² ved induktiv – det skal være (I<sub>L</sub> − "
        "I<sub>C</sub>)².)");
    out.back().altSolved = {{"I_L", "I_C-sqrt(I**2-I_R**2)"}, {"I_C", "I_L+sqrt(I**2-I_R**2)"}};
    // Begins in lower case because it is a condition and not a full sentence. The inequality must
    // agree with the signs in altSolved: adding the root to I_L to get I_C makes I_C the larger
    // current. Like the line above, this sets a field on pRLC and has to come before the next
    // entry is appended.
    out.back().altTitle = "hvis kredsen i stedet er kapacitiv (I<sub>C</sub> > I<sub>L</sub>)";
    out.back().altText = "Den induktive løsning giver et negativt tal, så kredsen må være "
                         "<b>kapacitiv</b> (I<sub>C</sub> > I<sub>L</sub>). Så vender fortegnet:";
    // 45
    out.emplace_back("pcos", groupElLaere, "Parallel: cos φ = I_R / I", "Parallel s. 5–8",
                     "parallel cos phi effektfaktor aktiv strøm", "parI",
                     Vars{{"cosphi", "Effektfaktor", ""},
                          {"I_R", "Strøm i modstanden (den aktive strøm)", "A"},
                          {"I", "Samlet strøm", "A"}},
                     Solved{{"cosphi", "I_R/I"}, {"I_R", "cosphi*I"}, {"I", "I_R/cosphi"}}, "");
    // 46
    out.emplace_back(
        "reson", groupElLaere, "Resonansfrekvens (serie og parallel)", "Parallel s. 4 og 8",
        "resonans resonansfrekvens xl xc", "",
        Vars{{"f", "Resonansfrekvens", "Hz"}, {"L", "Induktans", "H"}, {"C", "Kapacitet", "F"}},
        Solved{
            {"f", "1/(2*PI*sqrt(L*C))"}, {"L", "1/(4*PI**2*f**2*C)"}, {"C", "1/(4*PI**2*f**2*L)"}},
        "Ved resonans er X<sub>L</sub> = X<sub>C</sub> og φ = 0. Serie: z er mindst og I størst. "
        "Parallel: z er størst og I mindst.");
}

} // namespace fl
