// Help texts: direct current, batteries and the transformer.
#include "catalogue/formula_help_content.h"

#include "catalogue/drop_limits.h"

namespace fl {

// Adds the Danish help for direct current work to the table it is handed, from Ohm's law through
// meters, cables and batteries to the transformer. Each addFormelHelp call supplies a formula key,
// a usage paragraph and an explanation for each symbol key. The entries are independent in code
// but build on each other for the reader: the resistance found in the cable entry feeds the
// voltage drop, which is then turned into a percentage. The text is fixed except for the drop
// limits, which are spliced in from a constant in drop_limits.h.
void addDirectCurrentHelp(FormelHelpTable& t) {
    // The sample inputs use a decimal comma and a prefix letter, so 4,7k is 4700 Ω and 20m is
    // 0.020 A. Limiting 230 V to 20 mA takes 230 / 0.020 = 11,500 Ω.
    addFormelHelp(
        t, "ohm",
        "Ohms lov er grundformlen i al el-lære. Den bruges, hver gang du kender to af "
        "størrelserne spænding, strøm og modstand og skal finde den tredje – fx hvor stor strøm "
        "en modstand trækker ved 230 V, eller hvilken modstand der skal til for at begrænse "
        "strømmen til 20 mA. Den gælder for ohmske komponenter (modstande, varmelegemer, "
        "glødetråde) i jævnstrøm og for effektværdier i vekselstrøm. I vekselstrøm med spoler "
        "og kondensatorer bruges impedansen Z i stedet for R.",
        {{"U", "Spændingen over komponenten – ikke nødvendigvis kildens spænding, hvis der "
               "sidder flere komponenter i serie. Måles i volt."},
         {"I", "Strømmen gennem komponenten. Den er den samme hele vejen rundt i en "
               "serieforbindelse. Måles i ampere; skriv fx 20m for 20 mA."},
         {"R", "Komponentens modstand i ohm. Skriv 4,7k for 4,7 kΩ."}});
    // The kettle draws 2300 / 230 = 10 A. With a power factor below 1 the current for the same
    // watts is higher, so picking a fuse from this formula alone would undersize it.
    addFormelHelp(
        t, "power",
        "Effektloven siger, at effekten er spænding gange strøm. Den bruges til at finde, hvor "
        "meget et apparat bruger, eller hvor stor strøm det trækker – fx strømmen i en 2300 W "
        "kedel på 230 V. Strømmen bruges bagefter til at vælge sikring og kabel. I vekselstrøm "
        "gælder den for ohmske belastninger; ellers skal cos φ med.",
        {{"P", "Effekten i watt. 4 kW skrives 4000 eller 4k."},
         {"U", "Spændingen over apparatet i volt."},
         {"I", "Strømmen gennem apparatet i ampere."}});
    // The fourfold loss in numbers: 0.5 A through 2 Ω loses 0.5 W, while 1 A loses 2 W.
    addFormelHelp(
        t, "powerR",
        "Bruges, når du kender strømmen og modstanden, men ikke spændingen – fx effekttabet i "
        "en ledning, hvor strømmen er kendt fra belastningen. Formlen viser, at tabet vokser "
        "med strømmen i anden: dobbelt strøm giver fire gange så stort tab.",
        {{"P", "Effekten (ofte tabet) i modstanden, målt i watt."},
         {"I", "Strømmen gennem modstanden i ampere; skriv fx 500m for 0,5 A."},
         {"R", "Modstanden i ohm, fx ledningsmodstanden."}});
    // A 52.9 Ω element gives 1000 W at 230 V and 250 W at 115 V. This assumes the resistance stays
    // the same at both voltages.
    addFormelHelp(
        t, "powerU",
        "Bruges, når du kender spændingen over en modstand og dens størrelse – fx effekten i et "
        "varmelegeme på 230 V. Formlen viser, at effekten falder til en fjerdedel, når "
        "spændingen halveres, fordi spændingen indgår i anden.",
        {{"P", "Effekten i modstanden, målt i watt."},
         {"U", "Spændingen over modstanden i volt."},
         {"R", "Modstanden i ohm. Skriv 1,2k for 1,2 kΩ."}});
    // Going backwards, the target must be below the resistor already there: 6 kΩ brought down to 2
    // kΩ needs 6 · 2 / (6 − 2) = 3 kΩ. A target equal to it makes the denominator zero, and a
    // larger one makes the result negative.
    addFormelHelp(
        t, "par2",
        "Bruges til at finde den samlede modstand af to modstande i parallel, eller den "
        "modstand, der skal sættes parallelt for at nå en bestemt samlet værdi. Den samlede "
        "modstand er altid mindre end den mindste af de to.",
        {{"Rt", "Den samlede (erstatnings)modstand i ohm. Den er mindre end både R<sub>1</sub> "
                "og R<sub>2</sub>."},
         {"R1", "Den første modstand i ohm."},
         {"R2", "Den anden modstand i ohm. Skriv fx 2,2k for 2,2 kΩ."}});
    // In the sample the series resistor takes 90 V while the meter keeps its 10 V at the same
    // current, so it must be nine times the inner resistance: 90 kΩ.
    addFormelHelp(
        t, "formod",
        "Bruges, når et voltmeter skal måle en højere spænding, end det er bygget til. En "
        "formodstand i serie tager resten af spændingen. Typisk opgave: et instrument på 10 V "
        "med 10 kΩ indre modstand skal kunne måle 100 V – hvor stor skal formodstanden være?",
        {{"RF", "Formodstanden i ohm, der sættes i serie med voltmeteret."},
         {"U", "Den største spænding, der skal kunne måles med formodstanden på, i volt."},
         {"UV", "Voltmeterets eget måleområde (fuldt udslag) i volt."},
         {"RV", "Voltmeterets indre modstand i ohm. Skriv 10k for 10 kΩ."}});
    // The shunt carries I − IA at the meter's own voltage. For 1 A with a 100 mA, 60 mV meter that
    // is 0.06 / 0.9, about 0.067 Ω. The wanted range must exceed the meter's own, or nothing is
    // left for the shunt.
    addFormelHelp(
        t, "shunt",
        "Bruges, når et amperemeter skal måle en større strøm end sit eget måleområde. En "
        "shunt i parallel leder resten af strømmen uden om instrumentet. Shunten skal lede "
        "det meste af strømmen, så dens modstand er meget lille.",
        {{"Rsh", "Shuntmodstanden i ohm. Den er ofte under 1 Ω; skriv fx 50m for 0,05 Ω."},
         {"I", "Den største strøm, der skal kunne måles med shunten på, i ampere."},
         {"IA", "Amperemeterets eget måleområde i ampere; skriv fx 100m for 100 mA."},
         {"UA", "Spændingen over amperemeteret ved fuldt udslag, i volt – fx 60m for 60 mV."}});
    // The resistivity unit Ω·mm²/m fixes the other units: metres for length and mm² for
    // cross-section. A 20 m cable of 2.5 mm² copper gives 0.0175 · 40 / 2.5 = 0.28 Ω; forgetting
    // the return conductor would halve it.
    addFormelHelp(
        t, "wire",
        "Bruges til at finde modstanden i et kabel ud fra materiale, længde og tværsnit – "
        "første skridt i en spændingsfaldsberegning. Husk, at strømmen skal frem og tilbage, så "
        "længden normalt er to gange kabellængden. Med kendt modstand kan man gå baglæns og "
        "finde det tværsnit, der holder spændingsfaldet under grænsen.",
        {{"RL", "Ledningens samlede modstand i ohm (frem og tilbage)."},
         {"rho", "Resistiviteten (den specifikke modstand) for materialet: kobber 0,0175, "
                 "aluminium 0,0287 Ω·mm²/m."},
         {"l", "Lederlængden i meter – ved en enfaset ledning 2 × kabellængden, fordi strømmen "
               "løber ud i den ene leder og hjem i den anden."},
         {"q", "Lederens tværsnit i mm², fx 1,5 eller 2,5 mm²."}});
    // The sample diameter 1.38 mm gives π / 4 · 1.38², about 1.5 mm². Measuring over the
    // insulation would make the area too large, and the error grows with the square.
    addFormelHelp(
        t, "qd",
        "Bruges til at finde en leders tværsnit, når du har målt dens diameter med en "
        "skydelære eller mikrometer – eller omvendt. Tværsnittet skal bruges i formlen for "
        "ledningsmodstand.",
        {{"q", "Lederens tværsnitsareal i mm²."},
         {"d", "Lederens diameter i mm, målt over kobberet uden isolering. Skriv fx 1,38."}});
    // The sample gives 16 · 0.4 = 6.4 V. RL has to cover both conductors already, as the wire
    // entry computes it; doubling again here would count the return path twice.
    addFormelHelp(
        t, "vd1",
        "Bruges til at finde spændingsfaldet i et kabel, når strømmen og ledningsmodstanden er "
        "kendt. Strømmen er den samme i hele kredsen; det er forsyningsspændingen, der deles. "
        "Spændingsfaldet er den del af den, der ligger over kablets modstand – resten ligger "
        "over belastningen. Typisk opgave: en 16 A belastning på et kabel med 0,4 Ω – hvor "
        "mange volt ligger over kablet?",
        {{"dU", "Spændingsfaldet i kablet i volt."},
         {"I", "Strømmen i kablet i ampere."},
         {"RL", "Kablets ledningsmodstand i ohm, frem og tilbage. Skriv fx 0,35."}});
    addFormelHelp(
        t, "vd2",
        "Bruges, når du har målt spændingen i begge ender af et kabel: forskellen er "
        "spændingsfaldet. Fx 230 V ved tavlen og 224 V ved stikkontakten giver 6 V fald.",
        {{"dU", "Spændingsfaldet i volt – den del af spændingen, der ligger over kablet."},
         {"U", "Forsyningsspændingen i starten af kablet, i volt."},
         {"UB", "Spændingen ved belastningen i enden af kablet, i volt."}});
    // The adjacent literals are joined first, then the limits text is inserted. Wrapping it in
    // std::string makes both plus signs string concatenation, and the surrounding literals supply
    // the space before it and the full stop after it. The limit wording therefore comes from one
    // constant. The example checks as 6.9 / 230 = 0.03.
    addFormelHelp(
        t, "vd3",
        "Bruges til at udtrykke spændingsfaldet i procent af forsyningsspændingen, så det kan "
        "sammenlignes med grænsen i installationsreglerne: højst " +
            std::string(dropLimitsText) + ". Fx er 6,9 V fald ved 230 V netop 3 %.",
        {{"dUp", "Spændingsfaldet i procent af forsyningsspændingen (%)."},
         {"dU", "Spændingsfaldet i volt."},
         {"U", "Forsyningsspændingen i volt, fx 230 eller 400."}});
    // The sample works out as 12 / (0.05 + 2) = 5.85 A. Ignoring the inner resistance would give 6
    // A.
    addFormelHelp(
        t, "batt",
        "Bruges til at finde strømmen fra et batteri, når batteriets indre modstand ikke kan "
        "ses bort fra. EMK'en driver strømmen gennem både den indre og den ydre modstand i "
        "serie. Typisk opgave: et 12 V batteri med 0,05 Ω indre modstand belastes med 2 Ω.",
        {{"I", "Strømmen i kredsen i ampere."},
         {"E", "Batteriets elektromotoriske kraft (EMK) – spændingen uden belastning, i volt."},
         {"RI", "Batteriets indre modstand i ohm; skriv fx 50m for 0,05 Ω."},
         {"Ry", "Den ydre modstand (brugsmodstanden) i ohm."}});
    // Continuing the batt sample, 5.85 A through 2 Ω leaves 11.7 V on the terminals, so about 0.3
    // V is lost inside. Dividing that by the current leads back to roughly 0.05 Ω.
    addFormelHelp(
        t, "battE",
        "Bruges til at dele batteriets EMK op i det, der kommer ud på klemmerne, og det, der "
        "går tabt inde i batteriet. Når du måler klemmespændingen under belastning, kan du "
        "finde det indre spændingsfald og derfra den indre modstand.",
        {{"E", "Batteriets EMK i volt – det samme som klemmespændingen uden belastning."},
         {"Uy", "Klemmespændingen i volt, målt på polerne mens batteriet er belastet."},
         {"UI", "Spændingsfaldet over den indre modstand i volt."}});
    // With the outer resistance gone, 12 V over 0.02 Ω gives 600 A. The inner resistance is the
    // divisor, so it can't be zero.
    addFormelHelp(
        t, "ik",
        "Bruges til at finde den strøm, et batteri giver ved kortslutning af polerne. Så er "
        "den indre modstand det eneste, der begrænser strømmen. Derfor kan selv et lille "
        "batteri give en farlig stor strøm.",
        {{"Ik", "Kortslutningsstrømmen i ampere."},
         {"E", "Batteriets EMK i volt."},
         {"RI", "Batteriets indre modstand i ohm; skriv fx 20m for 0,02 Ω."}});
    // E and RI are per cell, and n scales both but not the load: 6 · 2 / (6 · 0.01 + 1) = 11.3 A.
    // Entering the values for the whole battery would count n twice.
    addFormelHelp(
        t, "cells",
        "Bruges, når flere ens battericeller sidder i serie og belastes. Både EMK'erne og de "
        "indre modstande lægges sammen, så der står n foran begge. Typisk opgave: 6 celler på "
        "2 V med 0,01 Ω hver driver strøm gennem en belastning på 1 Ω.",
        {{"I", "Strømmen gennem cellerne og belastningen i ampere."},
         {"n", "Antallet af celler i serie – et helt tal uden enhed."},
         {"E", "EMK'en for én celle i volt, fx 1,5 for et alkalinebatteri."},
         {"RI", "Den indre modstand i én celle, i ohm."},
         {"Ry", "Belastningsmodstanden uden for batteriet, i ohm."}});
    // With 1000 primary turns, 24 V from 230 V takes 1000 · 24 / 230, about 104 secondary turns.
    // The ratio fixes only the proportion, so one turn count must be known.
    addFormelHelp(
        t, "trU",
        "Bruges til at regne på en transformer ud fra viklingstallene: spændingen deles i samme "
        "forhold som vindingerne. Typisk opgave: hvor mange sekundærvindinger skal der til for "
        "at få 24 V ud af 230 V?",
        {{"U1", "Spændingen på primærsiden (indgangen) i volt."},
         {"U2", "Spændingen på sekundærsiden (udgangen) i volt."},
         {"N1", "Antal vindinger på primærviklingen – et tal uden enhed."},
         {"N2", "Antal vindinger på sekundærviklingen – et tal uden enhed."}});
    // A 230/12 V transformer delivering 5 A draws 5 · 12 / 230, about 0.26 A, on the primary. The
    // indices therefore cross over compared with the trU entry.
    addFormelHelp(
        t, "trI",
        "Bruges til at finde strømmen på den ene side af en transformer, når strømmen på den "
        "anden side er kendt. Effekten ind er (næsten) lig effekten ud, så strømmen går den "
        "modsatte vej af spændingen: ned i spænding betyder op i strøm.",
        {{"I1", "Strømmen i primærviklingen i ampere."},
         {"I2", "Strømmen i sekundærviklingen i ampere."},
         {"U1", "Primærspændingen i volt."},
         {"U2", "Sekundærspændingen i volt."}});
    // Primary is divided by secondary, 230 / 12 = 19.2, so a value below 1 means the voltage is
    // stepped up. The key is a lowercase u, distinct from U1 and U2.
    addFormelHelp(t, "trR",
                  "Bruges til at finde en transformers omsætningsforhold, dvs. hvor mange gange "
                  "spændingen sættes ned (eller op). En 230/12 V transformer har fx et "
                  "omsætningsforhold på ca. 19,2.",
                  {{"u", "Omsætningsforholdet – et tal uden enhed. Over 1 betyder, at spændingen "
                         "sættes ned."},
                   {"U1", "Primærspændingen i volt."},
                   {"U2", "Sekundærspændingen i volt."}});
    // At 230 V a rating of 2500 VA allows about 10.9 A whatever the power factor. This holds for
    // one phase; a three-phase load needs the factor √3.
    addFormelHelp(
        t, "S",
        "Bruges til at finde den tilsyneladende effekt, fx til at vælge størrelsen på en "
        "transformer, der skal levere en bestemt strøm. Transformere mærkes i VA eller kVA og "
        "ikke i watt, fordi viklingerne skal tåle strømmen uanset cos φ.",
        {{"S", "Den tilsyneladende effekt i voltampere (VA). 2,5 kVA skrives 2500 eller 2,5k."},
         {"U", "Spændingen i volt."},
         {"I", "Strømmen i ampere."}});
}

} // namespace fl
