// Help texts: compensation, energy and price, motors and installation tests.
#include "catalogue/formula_help_content.h"
#include "catalogue/protection_facts.h"

namespace fl {

// Adds the Danish help for power factor compensation, energy use and cost, and motors to the table
// passed in. Every entry gives a formula key, a paragraph with a typical use, and one explanation
// per symbol key. Units change along the way and the explanations carry that difference: the kWh
// and cost entries want kilowatts and hours, while the joule and motor power entries want watts.
// Results of one entry often serve as input to the next, such as reactive power to capacitance,
// synchronous speed to slip, and slip to rotor frequency.
void addEnergyMotorHelp(FormelHelpTable& t) {
    // The sample workshop needs 10,000 · (0.75 − 0.329), about 4.2 kvar, where the two numbers are
    // tan φ before and after. Swapping the two cos φ values would turn the result negative, hence
    // the rule that the second must be larger.
    addFormelHelp(
        t, "kompQ",
        "Bruges til at finde, hvor meget reaktiv effekt kondensatorerne skal levere for at "
        "hæve cos φ fra en værdi til en anden. Typisk opgave: et værksted bruger 10 kW ved "
        "cos φ 0,8 og skal op på 0,95. Bagefter finder man kondensatoren med formlen for "
        "C.",
        {{"QC", "Den reaktive effekt, kondensatorerne skal levere, i var (VAr)."},
         {"P", "Anlæggets aktive effekt i watt. Den ændres ikke af kompenseringen."},
         {"cosphi1", "cos φ før kompensering – et tal uden enhed, fx 0,8."},
         {"cosphi2", "Den ønskede cos φ efter kompensering, fx 0,95. Den skal være større end "
                     "cos φ<sub>1</sub>."}});
    // Voltage enters squared, so picking the wrong one is costly: 4213 var at 50 Hz needs about
    // 253 µF at 230 V but only 84 µF at 400 V. QC is what the capacitor being sized supplies, not
    // necessarily the whole installation's need.
    addFormelHelp(
        t, "kompC",
        "Bruges til at finde kapaciteten af den kondensator, der skal levere en bestemt "
        "reaktiv effekt ved en given spænding og frekvens. Husk, at U er spændingen over "
        "kondensatoren – i en trefaset trekantkobling er det netspændingen.",
        {{"C", "Kondensatorens kapacitet i farad. Svaret er ofte i µF (fx 0,000047 = 47 µF)."},
         {"QC", "Den reaktive effekt, kondensatoren skal levere, i var (VAr)."},
         {"f", "Frekvensen i hertz, normalt 50."},
         {"U", "Spændingen over kondensatoren i volt."}});
    // The keys E_kWh and P_kW carry their units because the formula has no conversion factor. The
    // oven gives 2 · 1.5 = 3 kWh; entering 2000 would make it a thousand times too high.
    addFormelHelp(
        t, "enE",
        "Bruges til at finde energiforbruget, når du kender apparatets effekt og hvor længe det "
        "er tændt. Regn i kW og timer, så svaret kommer i kWh som på elregningen. Fx bruger en "
        "2 kW ovn 3 kWh på halvanden time.",
        {{"E_kWh", "Energiforbruget i kilowatttimer (kWh)."},
         {"P_kW", "Effekten i kilowatt. 1500 W skrives 1,5."},
         {"t", "Tiden i timer. En halv time skrives 0,5."}});
    // Here the power is in watts and the time in seconds, unlike enE. The stated equivalence
    // follows from 1000 W · 3600 s = 3,600,000 J.
    addFormelHelp(
        t, "enJ",
        "Bruges til at finde energien i joule, når effekten er i watt og tiden i sekunder – fx "
        "i fysikopgaver med opvarmning. 1 J er 1 W i 1 sekund, og 1 kWh er 3,6 millioner J.",
        {{"E_J", "Energien i joule (J)."},
         {"P", "Effekten i watt."},
         {"t_s", "Tiden i sekunder. 2 minutter er 120 s."}});
    // The pump uses 0.1 · 8 · 365 = 292 kWh a year. Hours are per day here, not for the whole
    // period as in enE.
    addFormelHelp(
        t, "enAar",
        "Bruges til at finde forbruget over en længere periode, fx et år, når et apparat kører "
        "et bestemt antal timer om dagen. Typisk opgave: en 0,1 kW pumpe kører 8 timer om "
        "dagen i 365 dage.",
        {{"E_kWh", "Energiforbruget i hele perioden i kWh."},
         {"P_kW", "Apparatets effekt i kilowatt; skriv fx 0,1 for 100 W."},
         {"h", "Brugstiden pr. dag i timer (h/dag)."},
         {"d_dage", "Antal dage i perioden, fx 365 for et år."}});
    // The pump's 292 kWh at 2.50 kr cost 730 kr. The price is in kroner, so a price quoted in øre
    // has to be divided by 100 first.
    addFormelHelp(
        t, "enPris",
        "Bruges til at finde, hvad et energiforbrug koster. Gang antallet af kWh med elprisen "
        "pr. kWh. Elprisen skal være den samlede pris med afgifter, hvis svaret skal passe med "
        "regningen.",
        {{"Pris", "Prisen i kroner (kr)."},
         {"E_kWh", "Energiforbruget i kWh."},
         {"k_el", "Elprisen i kroner pr. kWh, fx 2,5 (kr/kWh)."}});
    // Both powers are in kilowatts. Going from 60 W to 9 W for 1000 hours at 2.50 kr saves (0.060
    // − 0.009) · 1000 · 2.5 = 127.50 kr. P1 must be the old, larger value, or the saving comes out
    // negative.
    addFormelHelp(
        t, "enBes",
        "Bruges til at finde, hvor meget man sparer ved at skifte til et apparat med mindre "
        "effekt – fx LED i stedet for glødepærer. Forskellen i effekt ganges med brugstiden og "
        "elprisen.",
        {{"B", "Besparelsen i kroner (kr)."},
         {"P1", "Effekten før udskiftningen i kilowatt (kW)."},
         {"P2", "Effekten efter udskiftningen i kilowatt (kW); 9 W skrives 0,009."},
         {"t", "Brugstiden i timer (h) i den periode, besparelsen regnes for."},
         {"k_el", "Elprisen i kroner pr. kWh."}});
    // The example is 30,000 / 6,000 = 5 years. It is a plain division without interest, and it has
    // no answer when the yearly saving is zero.
    addFormelHelp(
        t, "enTilb",
        "Bruges til at finde, hvor mange år det tager, før en energibesparende investering har "
        "tjent sig selv hjem. Investeringen deles med den årlige besparelse. Fx tjener en "
        "varmepumpe til 30.000 kr, der sparer 6.000 kr om året, sig hjem på 5 år.",
        {{"T_tb", "Tilbagebetalingstiden i år."},
         {"Inv", "Investeringen i kroner – prisen for det nye inklusive montering."},
         {"B_aar", "Besparelsen pr. år i kroner (kr/år)."}});
    // Efficiency is entered as a fraction, so 85 has to be written as 0,85. Finding the supplied
    // power means dividing by it, which gives a larger number than the useful output.
    addFormelHelp(
        t, "enEta",
        "Bruges til at finde virkningsgraden – hvor stor en del af den tilførte effekt der "
        "kommer ud som nyttig effekt. Resten bliver til varmetab. Virkningsgraden er altid "
        "mindre end 1.",
        {{"eta", "Virkningsgraden η som et tal mellem 0 og 1 uden enhed; 85 % skrives 0,85."},
         {"P_ud", "Den afgivne (nyttige) effekt i watt."},
         {"P_ind", "Den tilførte effekt i watt. Den er større end den afgivne."}});
    // Pole pairs, not poles, go into 60 · f / p: a 4-pole motor has p = 2 and 3000 / 2 = 1500 rpm.
    // Using 4 would halve the speed.
    addFormelHelp(
        t, "motNs",
        "Bruges til at finde drejefeltets hastighed i en asynkronmotor ud fra netfrekvensen og "
        "antallet af polpar. Ved 50 Hz giver 1 polpar 3000 o/min, 2 polpar 1500 o/min. Rotoren "
        "drejer lidt langsommere.",
        {{"n_s", "Det synkrone omdrejningstal i omdrejninger pr. minut (o/min)."},
         {"f", "Netfrekvensen i hertz, normalt 50."},
         {"p", "Antal polpar – et helt tal uden enhed. 4 poler er 2 polpar."}});
    // The nameplate question answers as (1500 − 1440) / 1500 = 4 %. The difference is divided by
    // the synchronous speed, not the rotor speed, and a standing rotor gives 100 %.
    addFormelHelp(
        t, "motSlip",
        "Bruges til at finde slippet: hvor meget rotoren sakker bagud i forhold til "
        "drejefeltet, i procent. Typisk opgave: mærkepladen siger 1440 o/min på en 4-polet "
        "motor; hvor stort er slippet?",
        {{"s", "Slippet i procent (%), typisk 2–7 % ved fuld last."},
         {"n_s", "Det synkrone omdrejningstal i o/min, fx 1500."},
         {"nr", "Rotorens omdrejningstal i o/min – det står på mærkepladen."}});
    // Slip is entered in percent, so the calculation has to divide by 100: 4 % of 50 Hz is 2 Hz.
    // This differs from efficiency, which the other entries take as a fraction.
    addFormelHelp(
        t, "motFr",
        "Bruges til at finde frekvensen af strømmen i rotoren. Den er netfrekvensen gange "
        "slippet, så ved normal drift er den kun få hertz. Ved start, hvor slippet er 100 %, er "
        "den lig netfrekvensen.",
        {{"f_r", "Rotorfrekvensen i hertz."},
         {"s", "Slippet i procent (%), skriv fx 4 for 4 %."},
         {"f", "Netfrekvensen i hertz, normalt 50."}});
    // A motor with 3.7 kW on the shaft and 4.2 kW taken in has η = 3700 / 4200, about 0.88. Both
    // values need the same unit.
    addFormelHelp(
        t, "motEta",
        "Bruges til at finde motorens virkningsgrad: akseleffekten delt med den optagne "
        "elektriske effekt. Mærkepladen viser akseleffekten P<sub>2</sub>, mens P<sub>1</sub> "
        "kan måles eller regnes ud fra strøm og spænding.",
        {{"eta", "Virkningsgraden η som et tal mellem 0 og 1 uden enhed."},
         {"P_2", "Den afgivne effekt på akslen i watt – den står på mærkepladen."},
         {"P_1", "Den optagne elektriske effekt i watt. 4,2 kW skrives 4200 eller 4,2k."}});
    // At 5.5 kW on the shaft and an efficiency of 0.88 the motor takes 6250 W, so 750 W turns to
    // heat.
    addFormelHelp(
        t, "motTab",
        "Bruges til at finde motorens samlede tab: forskellen mellem den optagne og den afgivne "
        "effekt. Tabet bliver til varme i viklinger, jern og lejer og skal ventileres væk.",
        {{"P_tab", "Tabet i watt."},
         {"P_1", "Den optagne elektriske effekt i watt."},
         {"P_2", "Den afgivne effekt på akslen i watt."}});
    // For 5.5 kW at 400 V, cos φ 0.85 and η 0.88, the current is 5500 / (√3 · 400 · 0.85 · 0.88),
    // about 10.6 A. Leaving out η gives 9.3 A, the too small value the text warns about.
    addFormelHelp(
        t, "motI3",
        "Bruges til at finde strømmen til en trefaset motor ud fra mærkepladen, fx for at vælge "
        "sikring, kabel og motorværn. Mærkepladen giver akseleffekten, så både cos φ og η skal "
        "med, ellers bliver strømmen for lille.",
        {{"P_2", "Den afgivne effekt på akslen i watt. 5,5 kW skrives 5500 eller 5,5k."},
         {"U_N", "Netspændingen mellem to faser i volt, normalt 400."},
         {"I_N", "Strømmen i hver tilledning (mærkestrømmen) i ampere."},
         {"cosphi", "Motorens effektfaktor cos φ fra mærkepladen, fx 0,85."},
         {"eta", "Virkningsgraden η som et tal mellem 0 og 1, fx 0,88."}});
    // No √3 here, since the current runs between one phase and neutral. A 1.1 kW motor with the
    // sample values takes 1100 / (230 · 0.8 · 0.7), about 8.5 A.
    addFormelHelp(
        t, "motI1",
        "Bruges til at finde strømmen til en enfaset motor ud fra mærkepladen. Som ved den "
        "trefasede motor skal både cos φ og virkningsgraden med, fordi mærkepladen viser den "
        "afgivne akseleffekt.",
        {{"P_2", "Den afgivne effekt på akslen i watt."},
         {"U", "Spændingen i volt, normalt 230."},
         {"I", "Strømmen til motoren i ampere."},
         {"cosphi", "Motorens effektfaktor cos φ, et tal uden enhed, fx 0,8."},
         {"eta", "Virkningsgraden η som et tal mellem 0 og 1, fx 0,7."}});
    // Speed in rpm must become radians per second: 1450 · 2π / 60 = 151.8, and 5500 W divided by
    // that gives about 36 Nm. At twice the speed the same power gives half the torque.
    addFormelHelp(
        t, "motM",
        "Bruges til at finde det moment, motoren giver på akslen, ud fra akseleffekten og "
        "omdrejningstallet. Ved samme effekt giver en langsom motor et større moment end en "
        "hurtig.",
        {{"M", "Momentet på akslen i newtonmeter (Nm)."},
         {"P_2", "Den afgivne effekt på akslen i watt."},
         {"nr", "Omdrejningstallet i o/min, fx 1450 fra mærkepladen."}});
    // A rated current of 10.6 A with a factor of 6 gives about 64 A at start. The factor is a
    // ratio, not a percentage.
    addFormelHelp(
        t, "motStart",
        "Bruges til at finde startstrømmen ved direkte start. Den er mange gange større end "
        "mærkestrømmen, og sikringen skal kunne klare den uden at springe. Startstrømsfaktoren "
        "står ofte på mærkepladen eller i databladet.",
        {{"I_st", "Startstrømmen i ampere."},
         {"k_st", "Startstrømsfaktoren – forholdet I<sub>start</sub> / I<sub>N</sub> uden "
                  "enhed, typisk 5–8."},
         {"I_N", "Motorens mærkestrøm i ampere."}});
    // The third comes from two factors of 1/√3: the winding gets less voltage, and in star the
    // line current equals the winding current instead of being √3 times larger. So 64 A falls to
    // about 21 A. Torque follows the voltage squared, which also makes a third.
    addFormelHelp(
        t, "motYD",
        "Bruges til at finde, hvor meget en stjerne-trekant-start sænker startstrømmen. I "
        "stjerne får hver vikling kun U<sub>N</sub>/√3, og strømmen i tilledningen bliver en "
        "tredjedel af strømmen ved direkte start i trekant. Momentet falder også til en "
        "tredjedel.",
        {{"I_stY", "Startstrømmen i stjerne i ampere."},
         {"I_stD", "Startstrømmen ved direkte start i trekant i ampere."}});
}

void addInstallationTestHelp(FormelHelpTable& t) {
    // With 50 V as the permitted touch voltage and a 30 mA RCD the limit is 50 / 0.030, about 1667
    // Ω. Entering 30 instead of 30m would make it a thousand times too strict. The std::string
    // wrapper lets the limits constant be concatenated between the literal before it and the
    // closing full stop.
    addFormelHelp(
        t, "instRe",
        "Bruges ved verifikation af en installation i et TT-system. En fejlstrøm gennem "
        "jordelektroden giver en berøringsspænding på R<sub>e</sub> gange fejlstrømmen. Er "
        "fejlstrømmen mindre end RCD'ens mærkeudløserstrøm IΔn, kan den blive ved med at løbe. "
        "Kravet R<sub>e</sub> · IΔn ≤ U<sub>L</sub> sikrer, at berøringsspændingen alligevel "
        "holder sig under U<sub>L</sub>. Bliver fejlstrømmen større, slår RCD'en fra. Den målte "
        "jordmodstand skal være mindre end R<sub>e</sub>.",
        {{"R_e", "Den største tilladte overgangsmodstand til jord i ohm."},
         {"U_L",
          "Den tilladte berøringsspænding i volt: " + std::string(touchVoltageLimitsText) + "."},
         {"I_dn", "RCD'ens mærkeudløserstrøm IΔn i ampere. Skriv 30m for 30 mA."}});
    // The factors given are the upper ends of the instantaneous tripping ranges, so tripping is
    // certain from there on. A C16 needs 10 · 16 = 160 A, a B16 only 80 A.
    addFormelHelp(
        t, "instIa",
        "Bruges til at finde den strøm, der får en automatsikring til at koble hurtigt ud "
        "(magnetisk udløsning). Den afhænger af karakteristikken: B udløser ved 5 gange "
        "mærkestrømmen, C ved 10 og D ved 20 gange.",
        {{"I_a", "Udløsestrømmen for hurtig udkobling i ampere."},
         {"k_a", "Karakteristikfaktoren uden enhed: B = 5, C = 10, D = 20."},
         {"I_n", "Sikringens mærkestrøm i ampere, fx 10, 13 eller 16."}});
    // For the C16 the limit is 230 / 160 = 1.44 Ω, for a B16 it is 2.88 Ω. U_0 is the phase to
    // earth voltage, since the fault current runs through that loop; using 400 V would give a
    // limit that is too high.
    addFormelHelp(
        t, "instZs",
        "Bruges ved verifikation til at finde den største sløjfeimpedans, der stadig giver en "
        "fejlstrøm stor nok til, at sikringen kobler hurtigt ud. Den målte sløjfeimpedans skal "
        "være mindre end resultatet.",
        {{"Z_s", "Den største tilladte sløjfeimpedans i ohm."},
         {"U_0", "Spændingen mellem fase og jord i volt, normalt 230."},
         {"I_a", "Den strøm i ampere, der får beskyttelsen til at koble ud inden for den "
                 "krævede tid."}});
}

} // namespace fl
