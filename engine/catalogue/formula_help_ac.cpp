// Help texts: alternating voltage and current, impedance, power and parallel circuits.
#include "catalogue/formula_help_content.h"

namespace fl {

void addAlternatingCurrentHelp(FormelHelpTable& t) {
    // The two figures in the text belong together through the factor √2: 230 · 1.414 is about 325.
    // It holds for a pure sine only, which is why the text names the curve shape.
    addFormelHelp(
        t, "eff",
        "Bruges til at skifte mellem effektværdien og maksimalværdien af en sinusformet "
        "spænding eller strøm. Når vi siger 230 V, er det effektværdien; spidsen af kurven "
        "ligger på ca. 325 V. Isolation og komponenter skal tåle maksimalværdien.",
        {{"Ueff", "Effektværdien i volt – den værdi, et almindeligt multimeter viser, fx 230."},
         {"Umax", "Maksimalværdien (spidsværdien) i volt – toppen af sinuskurven."}});
    // The 20 ms and 50 Hz are reciprocals: 1 / 0.020 s = 50 Hz. The time is entered in seconds, so
    // the m suffix in 20m carries the factor 1/1000.
    addFormelHelp(
        t, "acT",
        "Bruges til at skifte mellem frekvens og periodetid. Periodetiden er tiden for én hel "
        "svingning; ved 50 Hz er den 20 ms. Praktisk, når du aflæser et oscilloskop, hvor man "
        "måler tiden for en periode og skal finde frekvensen.",
        {{"T", "Periodetiden i sekunder. 20 ms skrives 20m."},
         {"f", "Frekvensen i hertz (svingninger pr. sekund), fx 50."}});
    // 2π · 50 = 314.16 gives the rounded 314 rad/s. The unit matters: this is radians per second,
    // whereas the angle entries further down work in degrees.
    addFormelHelp(
        t, "acW",
        "Bruges til at finde vinkelfrekvensen ω, som indgår i formlerne for reaktans "
        "(X<sub>L</sub> = ω·L og X<sub>C</sub> = 1/(ω·C)). Den fortæller, hvor mange radianer "
        "viseren drejer pr. sekund; ved 50 Hz er ω ca. 314 rad/s.",
        {{"omega", "Vinkelfrekvensen ω i radianer pr. sekund (rad/s)."},
         {"f", "Frekvensen i hertz, fx 50."}});
    // Continuing the 230 V example: 650 V from bottom to top halves to 325 V, and 325 / √2 leads
    // back to 230 V. Skipping the halving would double the RMS value.
    addFormelHelp(t, "acSS",
                  "Bruges, når du måler på et oscilloskop: afstanden fra bund til top af kurven er "
                  "spids-spids-værdien, og den er to gange maksimalværdien. Fra den kan du finde "
                  "maksimalværdien og derefter effektværdien.",
                  {{"Uss", "Spids-spids-værdien i volt – fra kurvens bund til dens top."},
                   {"Umax", "Maksimalværdien i volt – fra nullinjen til toppen."}});
    // The mean is taken over the rectified curve, because a whole unrectified sine period averages
    // to zero. With full-wave rectification it is 2/π of the peak, so 325 V gives about 207 V.
    addFormelHelp(
        t, "acMid",
        "Bruges til at finde middelværdien af en ensrettet sinusspænding, fx efter en "
        "dobbeltensretter. Et drejespoleinstrument viser middelværdien, så formlen bruges, når "
        "man skal sammenligne med effektværdien.",
        {{"Umid", "Middelværdien af den ensrettede spænding i volt."},
         {"Umax", "Maksimalværdien (spidsværdien) i volt."}});
    // The factor is π / (2√2) = 1.11, so a mean of 207 V corresponds to 230 V RMS. Other curve
    // shapes have another ratio, hence the warning about pure sine.
    addFormelHelp(
        t, "acForm",
        "Bruges til at regne mellem middelværdi og effektværdi for en sinus. Formfaktoren er "
        "ca. 1,11. Instrumenter, der måler middelværdien, er kalibreret med den og viser kun "
        "rigtigt ved ren sinus.",
        {{"Ueff", "Effektværdien i volt."}, {"Umid", "Middelværdien (ensrettet) i volt."}});
    // The question in the text works out as 325 · sin 30° = 162.5 V. Half the peak is thus reached
    // after a third of the way to the top, since the sine is not linear in the angle.
    addFormelHelp(
        t, "acInst",
        "Bruges til at finde spændingens øjebliksværdi et bestemt sted på sinuskurven, dvs. "
        "ved en bestemt vinkel. Typisk opgave: hvor stor er spændingen 30° inde i perioden, "
        "når maksimalværdien er 325 V?",
        {{"u_t", "Øjebliksværdien i volt – spændingen lige netop i det øjeblik."},
         {"Umax", "Maksimalværdien (spidsværdien) i volt."},
         {"alpha", "Vinklen på kurven i grader, regnet fra nulgennemgangen. Skriv fx 30."}});
    // Traced with the text's numbers: 360 · 50 · 0.005 = 90°. The time must be in seconds;
    // entering 5 instead of 5m would give an angle a thousand times too large.
    addFormelHelp(
        t, "acVinkel",
        "Bruges til at finde, hvor langt kurven er nået – målt som vinkel – et bestemt tidspunkt "
        "efter nulgennemgangen. En hel periode er 360°. Ved 50 Hz svarer 5 ms til 90°, altså "
        "toppen af kurven.",
        {{"alpha", "Vinklen på kurven i grader."},
         {"f", "Frekvensen i hertz, normalt 50."},
         {"t_s", "Tiden fra kurvens start i sekunder. 5 ms skrives 5m."}});
    // Both sample questions follow from 2π · f · L: 314.16 · 0.2 = 62.8 Ω, and the other way 60 /
    // 314.16 = 0.191 H.
    addFormelHelp(
        t, "XL",
        "Bruges til at finde en spoles induktive reaktans – den modstand, spolen yder mod "
        "vekselstrøm. Den vokser med frekvensen. Typisk opgave: hvad er X<sub>L</sub> for en "
        "spole på 0,2 H ved 50 Hz? Eller: hvilken induktans giver 60 Ω?",
        {{"XL", "Den induktive reaktans i ohm."},
         {"f", "Frekvensen i hertz, normalt 50."},
         {"L", "Spolens induktans (selvinduktion) i henry. Skriv 9m for 9 mH."}});
    // The sample gives 1 / (314.16 · 0.00001), about 318 Ω. Frequency and capacitance sit in the
    // denominator, so neither can be zero here, and doubling either one halves the reactance.
    addFormelHelp(
        t, "XC",
        "Bruges til at finde en kondensators kapacitive reaktans. Den falder, når frekvensen "
        "eller kapaciteten stiger. Typisk opgave: hvad er X<sub>C</sub> for en kondensator på "
        "10 µF ved 50 Hz?",
        {{"XC", "Den kapacitive reaktans i ohm."},
         {"f", "Frekvensen i hertz, normalt 50."},
         {"C", "Kapaciteten i farad. Skriv 10u for 10 µF eller 47n for 47 nF."}});
    // With R = 30 Ω and 40 Ω reactance the impedance is √(900 + 1600) = 50 Ω, not 70 Ω. Solving
    // backwards for either side needs Z to be at least as large as the known side.
    addFormelHelp(
        t, "ZRL",
        "Bruges til at finde impedansen af en modstand og en spole i serie. R og X<sub>L</sub> "
        "står vinkelret på hinanden i modstandstrekanten, så de lægges sammen med Pythagoras og "
        "ikke bare plus.",
        {{"Z", "Impedansen – kredsens samlede modstand mod vekselstrøm – i ohm."},
         {"R", "Den ohmske modstand i ohm."},
         {"XL", "Spolens induktive reaktans i ohm."}});
    addFormelHelp(
        t, "ZRC",
        "Bruges til at finde impedansen af en modstand og en kondensator i serie. Ligesom ved "
        "R og L lægges R og X<sub>C</sub> sammen med Pythagoras, fordi de står vinkelret på "
        "hinanden.",
        {{"Z", "Impedansen i ohm."},
         {"R", "Den ohmske modstand i ohm."},
         {"XC", "Kondensatorens kapacitive reaktans i ohm."}});
    // The last sentence has a reason: squaring hides the sign of the difference. With Z = 50, R =
    // 30 and XC = 60 the difference is 40 either way, so XL could be 100 or 20.
    addFormelHelp(
        t, "ZRLC",
        "Bruges til at finde impedansen af en seriekreds med modstand, spole og kondensator. "
        "X<sub>L</sub> og X<sub>C</sub> virker modsat, så de trækkes fra hinanden, før "
        "forskellen sættes ind i Pythagoras. Formlen kan ikke løses direkte for X<sub>L</sub> "
        "eller X<sub>C</sub>.",
        {{"Z", "Kredsens impedans i ohm."},
         {"R", "Den ohmske modstand i ohm."},
         {"XL", "Spolens induktive reaktans i ohm."},
         {"XC", "Kondensatorens kapacitive reaktans i ohm."}});
    // The two resistances must be added before squaring, since they carry the same current in
    // phase. With 25 Ω and 5 Ω in series and XL = 40 Ω, √(30² + 40²) = 50 Ω; squaring all three
    // separately would give only 47.4 Ω.
    addFormelHelp(
        t, "Zcoil",
        "Bruges, når en spole har sin egen kobbermodstand og sidder i serie med en modstand. "
        "Spolens egen modstand lægges til seriemodstanden, og summen sættes sammen med "
        "X<sub>L</sub> ved Pythagoras.",
        {{"Z", "Den samlede impedans i ohm."},
         {"XL", "Spolens induktive reaktans i ohm."},
         {"R", "Seriemodstanden uden for spolen, i ohm."},
         {"RL", "Spolens egen ohmske modstand (viklingens kobbermodstand) i ohm."}});
    // An example of the surprise the text prepares for: 138 V over the resistor and 184 V over the
    // coil add up to 322 V on the meter, yet √(138² + 184²) is 230 V.
    addFormelHelp(
        t, "URL",
        "Bruges til at finde den samlede spænding over en modstand og en spole i serie. "
        "Spændingerne er faseforskudt 90°, så de lægges sammen med Pythagoras. Derfor kan de "
        "målte delspændinger tilsammen give mere end kildens spænding.",
        {{"U", "Den samlede spænding over serieforbindelsen i volt."},
         {"UR", "Spændingen over modstanden i volt."},
         {"UL", "Spændingen over spolen i volt."}});
    addFormelHelp(
        t, "URC",
        "Bruges til at finde den samlede spænding over en modstand og en kondensator i serie. "
        "Spændingerne står vinkelret på hinanden i spændingstrekanten og lægges derfor sammen "
        "med Pythagoras.",
        {{"U", "Den samlede spænding i volt."},
         {"UR", "Spændingen over modstanden i volt."},
         {"UC", "Spændingen over kondensatoren i volt."}});
    // At UL = UC = 500 V the two cancel and a 230 V supply lies entirely over the resistor, which
    // shows how a part can exceed the source. As with ZRLC, the squared difference leaves two
    // candidates when solving for one of them.
    addFormelHelp(
        t, "URLC",
        "Bruges til at finde den samlede spænding i en RLC-seriekreds. Spændingen over spolen og "
        "over kondensatoren er modsat rettet og trækkes fra hinanden først. Hver af dem kan "
        "være større end kildens spænding. Formlen kan ikke løses direkte for U<sub>L</sub> "
        "eller U<sub>C</sub>.",
        {{"U", "Den samlede spænding over kredsen i volt."},
         {"UR", "Spændingen over modstanden i volt."},
         {"UL", "Spændingen over spolen i volt."},
         {"UC", "Spændingen over kondensatoren i volt."}});
    // A coil of 62.8 Ω carrying 2 A has 125.6 V across it. The reactance already contains the
    // frequency, so it has to be found at the same frequency as the current.
    addFormelHelp(
        t, "ULX",
        "Bruges til at finde spændingen over en spole, når strømmen og den induktive reaktans er "
        "kendt – eller strømmen, når spændingen er kendt. Det er Ohms lov for en spole, med "
        "X<sub>L</sub> i stedet for R.",
        {{"UL", "Spændingen over spolen i volt."},
         {"XL", "Spolens induktive reaktans i ohm."},
         {"I", "Strømmen gennem spolen i ampere."}});
    addFormelHelp(
        t, "UCX",
        "Bruges til at finde spændingen over en kondensator, når strømmen og den kapacitive "
        "reaktans er kendt – eller reaktansen ud fra målte værdier. Det er Ohms lov for en "
        "kondensator, med X<sub>C</sub> i stedet for R.",
        {{"UC", "Spændingen over kondensatoren i volt."},
         {"XC", "Kondensatorens kapacitive reaktans i ohm."},
         {"I", "Strømmen gennem kondensatoren i ampere."}});
    // The 30, 40, 50 Ω triangle gives 30 / 50 = 0.6, and 0.6 · 50 returns R. Because R can't
    // exceed Z, the ratio stays within the stated range of 0 to 1.
    addFormelHelp(
        t, "cosZ",
        "Bruges til at finde effektfaktoren cos φ ud fra modstandstrekanten i en seriekreds: "
        "forholdet mellem den ohmske modstand og impedansen. Kender du cos φ og Z, kan du finde "
        "R.",
        {{"cosphi", "Effektfaktoren cos φ – et tal mellem 0 og 1 uden enhed. Skriv fx 0,8."},
         {"R", "Den ohmske modstand i ohm."},
         {"Z", "Impedansen i ohm."}});
    // Same angle as in cosZ, since a series circuit has one common current that scales R and Z
    // alike: 138 V / 230 V = 0.6 as well.
    addFormelHelp(
        t, "cosU",
        "Bruges til at finde cos φ i en seriekreds ud fra spændingstrekanten: spændingen over "
        "modstanden delt med den samlede spænding. Praktisk, når du har målt spændingerne med "
        "et multimeter.",
        {{"cosphi", "Effektfaktoren cos φ – et tal mellem 0 og 1 uden enhed."},
         {"UR", "Spændingen over modstanden i volt."},
         {"U", "Den samlede spænding i volt."}});
    addFormelHelp(
        t, "cosP",
        "Bruges til at finde cos φ ud fra effekttrekanten: den aktive effekt delt med den "
        "tilsyneladende. Fx kan et effektmåleinstrument vise P, mens S findes som U·I.",
        {{"cosphi", "Effektfaktoren cos φ – et tal mellem 0 og 1 uden enhed."},
         {"P", "Den aktive effekt i watt."},
         {"S", "Den tilsyneladende effekt i voltampere (VA)."}});
    // Cos φ = 0.8 gives 36.87°, and 0.85 gives 31.8°. Going back to cos φ loses nothing, but the
    // cosine alone doesn't tell whether the current leads or lags.
    addFormelHelp(
        t, "phi",
        "Bruges til at finde faseforskydningsvinklen φ, når cos φ er kendt – eller omvendt. "
        "Vinklen skal bruges til sin φ og tan φ, fx når den reaktive effekt skal findes.",
        {{"phi", "Faseforskydningsvinklen φ i grader mellem strøm og spænding."},
         {"cosphi", "Effektfaktoren cos φ – et tal mellem 0 og 1 uden enhed. Skriv fx 0,85."}});
    // The sample motor takes 230 · 4 · 0.8 = 736 W. Leaving out cos φ would give 920, which is the
    // apparent power in VA.
    addFormelHelp(
        t, "Pac",
        "Bruges til at finde den aktive effekt i en enfaset vekselstrømskreds – den effekt, der "
        "bliver til varme eller arbejde. Typisk opgave: en motor trækker 4 A ved 230 V med "
        "cos φ 0,8; hvor mange watt optager den?",
        {{"P", "Den aktive effekt i watt."},
         {"U", "Spændingen i volt."},
         {"I", "Strømmen i ampere."},
         {"cosphi", "Effektfaktoren cos φ – et tal mellem 0 og 1 uden enhed."}});
    // This entry asks for the angle in degrees rather than cos φ, so the phi formula is a natural
    // step before it. For the same motor, 230 · 4 · sin 36.87° = 552 var.
    addFormelHelp(
        t, "Qac",
        "Bruges til at finde den reaktive effekt, som spoler og kondensatorer sender frem og "
        "tilbage uden at omsætte den. Den belaster nettet og kablerne og er grunden til, at man "
        "kompenserer.",
        {{"Q", "Den reaktive effekt i var (VAr)."},
         {"U", "Spændingen i volt."},
         {"I", "Strømmen i ampere."},
         {"phi", "Faseforskydningsvinklen φ i grader."}});
    // The motor figures close the triangle: √(736² + 552²) = 920 VA. S is the hypotenuse, so when
    // solving for P or Q it must be at least as large as the other given side.
    addFormelHelp(
        t, "SPQ",
        "Bruges til at regne i effekttrekanten: den aktive og den reaktive effekt står "
        "vinkelret på hinanden, og den tilsyneladende effekt er hypotenusen. Kender du to af "
        "dem, kan du finde den tredje.",
        {{"S", "Den tilsyneladende effekt i voltampere (VA)."},
         {"P", "Den aktive effekt i watt."},
         {"Q", "Den reaktive effekt i var (VAr)."}});
    // The question's answer is 230² / 100 = 529 var. X stands for either reactance here, because
    // the size of the reactive power follows from the same expression for coil and capacitor.
    addFormelHelp(
        t, "QX",
        "Bruges til at finde den reaktive effekt i en spole eller kondensator ud fra spændingen "
        "over den og dens reaktans. Typisk opgave: hvor mange var leverer en kondensator med "
        "X<sub>C</sub> = 100 Ω på 230 V?",
        {{"Q", "Den reaktive effekt i var (VAr)."},
         {"U", "Spændingen over spolen eller kondensatoren i volt."},
         {"X", "Reaktansen X<sub>L</sub> eller X<sub>C</sub> i ohm."}});
    // The key is UL although the explanation covers a capacitor too; the wording has to keep both
    // cases. 230 V and 2.3 A give 529 var, matching the 100 Ω case in QX.
    addFormelHelp(t, "QUI",
                  "Bruges til at finde den reaktive effekt i en spole eller en kondensator ud fra "
                  "spændingen over den og strømmen igennem den – den reaktive udgave af P = U·I.",
                  {{"Q", "Den reaktive effekt i var (VAr)."},
                   {"UL", "Spændingen over spolen eller kondensatoren i volt."},
                   {"I", "Strømmen gennem komponenten i ampere."}});
    // In parallel the voltage is common, so currents form the triangle instead of voltages: 3 A
    // and 4 A in the branches draw 5 A from the source, not 7 A.
    addFormelHelp(
        t, "pRL",
        "Bruges i en parallelforbindelse af modstand og spole. Strømmene i grenene er "
        "faseforskudt 90°, så den samlede strøm findes med Pythagoras i strømtrekanten – den er "
        "mindre end summen af grenstrømmene.",
        {{"I", "Den samlede strøm fra kilden i ampere."},
         {"I_R", "Strømmen i modstanden (den aktive strøm) i ampere."},
         {"I_L", "Strømmen i spolen i ampere."}});
    addFormelHelp(
        t, "pRC",
        "Bruges i en parallelforbindelse af modstand og kondensator. Grenstrømmene står "
        "vinkelret på hinanden i strømtrekanten, så den samlede strøm findes med Pythagoras.",
        {{"I", "Den samlede strøm fra kilden i ampere."},
         {"I_R", "Strømmen i modstanden i ampere."},
         {"I_C", "Strømmen i kondensatoren i ampere."}});
    // Two answers arise from the squared difference: I = 5, I_R = 3 and I_C = 6 leave a difference
    // of 4 A, so I_L is 10 A or 2 A.
    addFormelHelp(
        t, "pRLC",
        "Bruges i en parallelforbindelse af modstand, spole og kondensator – fx en motor med "
        "kompenseringskondensator. Spole- og kondensatorstrømmen er modsat rettet og trækkes fra "
        "hinanden, før resten sættes ind i Pythagoras. Løser du for I<sub>L</sub> eller "
        "I<sub>C</sub>, kan der være to svar.",
        {{"I", "Den samlede strøm fra kilden i ampere."},
         {"I_R", "Strømmen i modstanden (den aktive strøm) i ampere."},
         {"I_L", "Strømmen i spolen i ampere."},
         {"I_C", "Strømmen i kondensatoren i ampere."}});
    // For 3 A in the resistor out of 5 A in total, cos φ is 0.6. The series form R / Z doesn't
    // carry over, since in parallel the impedance is smaller than R.
    addFormelHelp(
        t, "pcos",
        "Bruges til at finde cos φ i en parallelforbindelse ud fra strømtrekanten: den aktive "
        "strøm i modstanden delt med den samlede strøm. Eller til at finde den aktive strøm, "
        "når cos φ og den samlede strøm er kendt.",
        {{"cosphi", "Effektfaktoren cos φ – et tal mellem 0 og 1 uden enhed."},
         {"I_R", "Strømmen i modstanden – den aktive strøm – i ampere."},
         {"I", "Den samlede strøm i ampere."}});
    // The sample values 10 mH and 4.7 µF meet at 1 / (2π · √(L · C)), about 734 Hz. Since the root
    // covers the product, a fourfold capacitance only halves the frequency.
    addFormelHelp(
        t, "reson",
        "Bruges til at finde den frekvens, hvor X<sub>L</sub> og X<sub>C</sub> er lige store, "
        "så kredsen er i resonans – eller den spole eller kondensator, der giver resonans ved en "
        "bestemt frekvens. Gælder både serie- og parallelkredse.",
        {{"f", "Resonansfrekvensen i hertz."},
         {"L", "Induktansen i henry. Skriv 10m for 10 mH."},
         {"C", "Kapaciteten i farad. Skriv 4,7u for 4,7 µF."}});
}

} // namespace fl
