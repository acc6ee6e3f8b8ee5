// Help texts: three-phase power, star and delta, faults.
#include "catalogue/formula_help_content.h"

namespace fl {

// Adds the Danish help for three-phase formulas to the caller's table: power from line quantities,
// the step to phase quantities, power from phase quantities, star against delta, and power after a
// fault. Symbols ending in N are line values and those ending in F are phase values, and much of
// the text exists to keep the two apart. The line-value power formulas assume a symmetric load.
// The function only adds entries and keeps no state, and no call depends on another.
void addThreePhaseHelp(FormelHelpTable& t) {
    addFormelHelp(
        t, "tfS",
        "Bruges til at finde den tilsyneladende effekt i en symmetrisk trefaset belastning ud "
        "fra netspænding og netstrøm – fx til at vælge transformer eller generator. Formlen "
        "gælder, uanset om belastningen er koblet i stjerne eller trekant.",
        {{"S", "Den tilsyneladende effekt i voltampere (VA). 10 kVA skrives 10000 eller 10k."},
         {"U_N", "Netspændingen mellem to faser i volt, normalt 400."},
         {"I_N", "Netstrømmen i hver ledning i ampere."}});
    // The exercise in the text solves for the current: 15000 / (√3 · 400 · 0.9) is about 24.1 A. A
    // smaller cos φ raises the current for the same power, and at 0 no active power is left to
    // solve from.
    addFormelHelp(
        t, "tfP",
        "Bruges til at finde den aktive effekt i en symmetrisk trefaset belastning ud fra "
        "netstørrelserne og cos φ – eller strømmen, når effekten er kendt. Gælder både stjerne "
        "og trekant. Typisk opgave: et 15 kW anlæg på 400 V med cos φ 0,9.",
        {{"P", "Den aktive effekt for alle tre faser i watt."},
         {"U_N", "Netspændingen mellem to faser i volt."},
         {"I_N", "Netstrømmen i hver ledning i ampere."},
         {"cosphi", "Effektfaktoren cos φ – et tal mellem 0 og 1 uden enhed; ved rent ohmsk "
                    "belastning 1."}});
    // This entry takes the angle itself where tfP takes cos φ. With 400 V, 10 A and 30° it gives
    // √3 · 400 · 10 · 0.5, about 3464 VAr.
    addFormelHelp(
        t, "tfQ",
        "Bruges til at finde den reaktive effekt i en symmetrisk trefaset belastning ud fra "
        "netstørrelserne og faseforskydningsvinklen. Den skal bruges, når et trefaset anlæg "
        "skal kompenseres.",
        {{"Q", "Den reaktive effekt for alle tre faser i var (VAr)."},
         {"U_N", "Netspændingen i volt."},
         {"I_N", "Netstrømmen i ampere."},
         {"phi", "Faseforskydningsvinklen φ i grader."}});
    // Only the voltage changes in star: 400 / √3 is about 231 V, while the phase current equals
    // the line current.
    addFormelHelp(
        t, "tfUY",
        "Bruges ved stjernekobling til at finde spændingen over hver belastning ud fra "
        "netspændingen. Hver belastning sidder mellem en fase og stjernepunktet og får derfor "
        "kun netspændingen delt med √3 – ved 400 V ca. 230 V.",
        {{"U_F", "Fasespændingen over én belastning i volt."},
         {"U_N", "Netspændingen mellem to faser i volt, normalt 400."}});
    // Delta mirrors tfUY: here the current is divided by √3 and the phase voltage equals the line
    // voltage. A line current of 17.3 A means about 10 A in each load.
    addFormelHelp(
        t, "tfID",
        "Bruges ved trekantkobling til at finde strømmen gennem hver belastning ud fra "
        "strømmen i tilledningen. To fasestrømme mødes i hvert hjørne, så netstrømmen er √3 "
        "gange større end fasestrømmen.",
        {{"I_F", "Fasestrømmen gennem én belastning i ampere."},
         {"I_N", "Netstrømmen i tilledningen i ampere."}});
    // In star on 400 V with 10 A, the phase voltage of 231 V gives 23.1 Ω. Using 400 V would give
    // 40 Ω, √3 times too much, which is the mix-up the text warns about.
    addFormelHelp(
        t, "tfR",
        "Bruges til at finde modstanden i én fase af en trefaset belastning – eller strøm og "
        "spænding i fasen. Det er Ohms lov brugt på én belastning, så husk at regne med "
        "fasestørrelserne og ikke netstørrelserne.",
        {{"R", "Modstanden i én fase i ohm."},
         {"U_F", "Fasespændingen over belastningen i volt."},
         {"I_F", "Fasestrømmen gennem belastningen i ampere."}});
    // 230 V, 10 A and cos φ = 0.9 give 3 · 230 · 10 · 0.9 = 6210 W. The factor is 3 and not √3
    // because both inputs are phase values; using √3 with them would give too little power.
    addFormelHelp(
        t, "tfPf",
        "Bruges til at finde den samlede aktive effekt ud fra fasestørrelserne: effekten i én "
        "fase gange tre. Praktisk, når man har regnet fasespænding og fasestrøm ud for en "
        "stjerne- eller trekantkobling.",
        {{"P", "Den aktive effekt for alle tre faser i watt."},
         {"U_F", "Fasespændingen over én belastning i volt."},
         {"I_F", "Fasestrømmen gennem én belastning i ampere."},
         {"cosphi", "Effektfaktoren cos φ – et tal uden enhed; 1 ved rene modstande."}});
    // The two forms agree because either connection has one factor √3 between line and phase
    // values, and 3 / √3 = √3. In star, 3 · 231 · 10 = 6930 VA matches √3 · 400 · 10, about 6928
    // VA, apart from rounding.
    addFormelHelp(t, "tfSf",
                  "Bruges til at finde den samlede tilsyneladende effekt ud fra fasestørrelserne: "
                  "tilsyneladende effekt i én fase gange tre. Giver det samme som U<sub>N</sub>·"
                  "I<sub>N</sub>·√3.",
                  {{"S", "Den tilsyneladende effekt for alle tre faser i voltampere (VA)."},
                   {"U_F", "Fasespændingen i volt."},
                   {"I_F", "Fasestrømmen i ampere."}});
    // One angle is enough because the three phases are taken as equal. 230 V, 10 A and 30° give 3
    // · 230 · 10 · 0.5 = 3450 VAr.
    addFormelHelp(t, "tfQf",
                  "Bruges til at finde den samlede reaktive effekt ud fra fasestørrelserne og "
                  "faseforskydningsvinklen: den reaktive effekt i én fase gange tre.",
                  {{"Q", "Den reaktive effekt for alle tre faser i var (VAr)."},
                   {"U_F", "Fasespændingen i volt."},
                   {"I_F", "Fasestrømmen i ampere."},
                   {"phi", "Faseforskydningsvinklen φ i grader."}});
    // Power grows with the square of the voltage, so a voltage √3 times larger gives 3 times the
    // power. Three resistors of 80 Ω on 400 V take 400² / 80 = 2000 W in star and 3 · 400² / 80 =
    // 6000 W in delta, the figures in the text.
    addFormelHelp(
        t, "tfPDY",
        "Bruges til at sammenligne de to koblinger: de samme tre modstande optager tre gange "
        "så stor effekt i trekant som i stjerne, fordi hver modstand får √3 gange større "
        "spænding. Fx 2 kW i stjerne bliver 6 kW i trekant.",
        {{"P_Delta", "Effekten med belastningen koblet i trekant, i watt."},
         {"P_Y", "Effekten med de samme modstande koblet i stjerne, i watt."}});
    // The factor 3 is √3 twice: once because each load gets a higher voltage, once because two
    // phase currents meet in each line. With 80 Ω on 400 V the line current is about 2.89 A in
    // star and 8.66 A in delta.
    addFormelHelp(
        t, "tfIDY",
        "Bruges til at sammenligne netstrømmen i de to koblinger: de samme belastninger "
        "trækker tre gange så stor netstrøm i trekant som i stjerne. Det er grunden til, at "
        "stjerne-trekant-start sænker startstrømmen.",
        {{"I_ND", "Netstrømmen med belastningen koblet i trekant, i ampere."},
         {"I_NY", "Netstrømmen med belastningen koblet i stjerne, i ampere."}});
    // The remaining pair gives U_N² / (2R): with 80 Ω on 400 V that is 1000 W instead of 2000 W.
    // The condition of no neutral matters, since with a neutral the two loads would keep their
    // phase voltage and two thirds of the power would remain.
    addFormelHelp(
        t, "tfFY",
        "Bruges til at finde effekten i en stjernekobling uden nul, når en fase eller en "
        "komponent er afbrudt. De to tilbageværende modstande sidder så i serie mellem to "
        "faser, og effekten bliver det halve af den normale.",
        {{"P_fejl", "Effekten med fejlen i watt."},
         {"U_N", "Netspændingen mellem to faser i volt."},
         {"R", "Modstanden i én fase i ohm."}});
    // With 80 Ω on 400 V the single resistor gives 2000 W and the two in series give 1000 W, in
    // total 3000 W of the normal 6000 W. The break is in the supply line here, not in a resistor
    // as in tfFD2.
    addFormelHelp(
        t, "tfFD1",
        "Bruges til at finde effekten i en trekantkobling, når en af tilledningerne (en fase) "
        "er afbrudt. Én modstand ligger stadig på netspændingen, og de to andre ligger i serie "
        "på den samme spænding. Effekten bliver det halve af den normale.",
        {{"P_fejl", "Effekten med fejlen i watt."},
         {"U_N", "Netspændingen i volt."},
         {"R", "Modstanden i én fase i ohm."}});
    // Each intact resistor still gives U_N² / R, so 80 Ω on 400 V leaves 2 · 2000 = 4000 W of 6000
    // W. All three supply lines are intact, which is why neither resistor loses voltage.
    addFormelHelp(t, "tfFD2",
                  "Bruges til at finde effekten i en trekantkobling, når én af de tre modstande er "
                  "afbrudt. De to andre ligger stadig hver på netspændingen, så effekten bliver to "
                  "tredjedele af den normale.",
                  {{"P_fejl", "Effekten med fejlen i watt."},
                   {"U_N", "Netspændingen i volt."},
                   {"R", "Modstanden i én fase i ohm."}});
    // Only the ratio is used, so neither voltage nor resistance is needed. It covers the cases of
    // tfFY (2000 W to 1000 W) and tfFD1 (6000 W to 3000 W), but not a broken resistor in delta,
    // which belongs to tf23.
    addFormelHelp(
        t, "tfHalf",
        "Bruges som genvej ved fejl, hvor effekten halveres: en stjerne uden nul med en fase "
        "væk, eller en trekant med en afbrudt tilledning. Kender du den normale effekt, er "
        "effekten med fejlen det halve.",
        {{"P_fejl", "Effekten med fejlen i watt."}, {"P", "Den normale effekt uden fejl i watt."}});
    // This is the ratio behind tfFD2: 6000 W becomes 4000 W. Going back from the fault to the
    // normal power means multiplying by 1.5.
    addFormelHelp(
        t, "tf23",
        "Bruges som genvej, når én komponent i en trekantkobling er afbrudt: de to andre "
        "arbejder videre på fuld spænding, så effekten bliver to tredjedele af den normale.",
        {{"P_fejl", "Effekten med fejlen i watt."}, {"P", "Den normale effekt uden fejl i watt."}});
}

} // namespace fl
