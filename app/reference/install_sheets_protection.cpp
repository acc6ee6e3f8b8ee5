/*
 * Builds the HTML of two sections, protective devices and measuring instruments, by joining cards
 * that each open and close their own markup. Most of the content is fixed Danish text; trip curves
 * and fuse colours come from tables, some sentences from shared constants, and the loop-impedance
 * limits are computed while rendering. fusesSheet and measureSheet set the order of the cards, and
 * the last card of each carries the button to the section's flash cards.
 */
#include "reference/install_page.h"
#include "reference/install_sheets.h"

#include <cmath>

#include "catalogue/protection_facts.h"
#include "core/number_format.h"
#include "reference/conductor_figures.h"
#include "reference/inst_tables.h"
#include "reference/measuring_categories.h"

// The sections "sikring" (protective devices, loop impedance) and "maal" (instruments).

namespace app::inst {

namespace {

// Rounds to the nearest whole number, halves away from zero, and prints no decimals: 5.0 becomes
// "5", where std::to_string on the double itself would give "5.000000".
std::string whole(double x) {
    return std::to_string(std::llround(x));
}

// The fault currents named below the table, 80, 160 and 320 A, are 16 A times 5, 10 and 20, the
// factors loopCard also uses. They are fixed text and do not follow mcbCurves, so a changed factor
// has to be changed in all three places.
std::string mcbCard() {
    std::string out =
        openCard("Automatsikringer – karakteristik B, C og D") +
        "<p class=\"hint0\">En automatsikring (MCB) beskytter kablet: mod overbelastning med en "
        "termisk udløser (bimetal, langsom) og mod kortslutning med en magnetisk udløser "
        "(øjeblikkelig). Bogstavet foran mærkestrømmen fortæller, ved hvor stor en strøm den "
        "magnetiske udløser slår fra med det samme. Mærkestrømmen I<sub>n</sub> (6, 10, 13, 16, "
        "20, 25, 32 A …) vælges efter kablet.</p>" +
        openTable(
            {"Type", "Magnetisk udløsning", "I<sub>a</sub> til hurtig udkobling", "Bruges til"});
    // The trip limits are numbers and go through whole(), while the factor for the fast
    // disconnection is inserted as it is stored.
    for (const fl::TripCurve& c : fl::mcbCurves)
        out += "<tr><td><b>" + c.curve + "</b></td><td>" + whole(c.tripLow) + "–" +
               whole(c.tripHigh) + " × I<sub>n</sub></td><td>" + c.iaFactor +
               " × I<sub>n</sub></td><td style=\"text-align:left\">" + c.use + "</td></tr>";
    // The shared text on disconnection times stands between a colon and a full stop, so it must
    // read as the end of a sentence and carry no full stop of its own.
    return out + closeTable +
           "<p class=\"hint0\">I<sub>a</sub> er den strøm, der med sikkerhed får den magnetiske "
           "udløser til at slå fra med det samme, på under 0,1 s (den øverste grænse i "
           "området). Så holder automatsikringen den krævede afbrydelsestid: " +
           std::string(fl::disconnectionTimesText) +
           ". I<sub>a</sub> bruges til kravet om sløjfeimpedans: Z<sub>s</sub> ≤ U<sub>0</sub> / "
           "I<sub>a</sub>. En B16 kræver altså "
           "mindst 80 A fejlstrøm, en C16 160 A og en D16 320 A – derfor stiller C og D større "
           "krav til installationens sløjfeimpedans.</p></div>";
}

// Works out the largest impedance that still lets the breaker's fast-trip current flow at 230 V.
// For 16 A that is 230 / 80 = 2.875 Ω for type B, 230 / 160 = 1.4375 Ω for C and 230 / 320 =
// 0.71875 Ω for D, before fmtValUnit formats the number.
std::string loopCard() {
    std::string out =
        openCard("Største sløjfeimpedans Z<sub>s</sub> ved 230 V") +
        "<p class=\"hint0\">Z<sub>s</sub> = U<sub>0</sub> / I<sub>a</sub> med U<sub>0</sub> = "
        "230 V. Målt Z<sub>s</sub> (se Test af installation) skal være mindre end tallet – og med "
        "margin, fordi lederne bliver varmere og får større modstand under drift (mange bruger "
        "80 % af tabelværdien).</p>" +
        openTable({"I<sub>n</sub>", "B (5 × I<sub>n</sub>)", "C (10 × I<sub>n</sub>)",
                   "D (20 × I<sub>n</sub>)"});
    // The ratings are the table's rows and the factors its columns. The limits run from 230 / 30,
    // about 7.67 Ω, for B6 down to 230 / 800 = 0.2875 Ω for D40.
    for (int current : {6, 10, 13, 16, 20, 25, 32, 40}) {
        out += "<tr><td><b>" + std::to_string(current) + " A</b></td>";
        // The factors must stand in the order of the headers B, C, D. The product is a whole
        // number, so 230.0 is what keeps the division from dropping the decimals.
        for (int k : {5, 10, 20})
            out += "<td>" + fl::fmtValUnit(230.0 / (current * k), "Ω") + "</td>";
        out += "</tr>";
    }
    // followLink has no case of its own for the "go:" prefix and passes these links on to the
    // window whole.
    return out + closeTable +
           "<p><a class=\"chip\" href=\"go:instZs\">→ Udregner: Z<sub>s</sub> = U<sub>0</sub> / "
           "I<sub>a</sub></a> &nbsp; <a class=\"chip\" href=\"go:instIa\">→ Udregner: "
           "I<sub>a</sub> = k · I<sub>n</sub></a> &nbsp; <a class=\"chip\" "
           "href=\"go:insttest\">→ Test af installation</a></p></div>";
}

// The header cells come from fuseColours, so the table is opened by hand: openTable takes a list
// fixed in the code.
std::string fuseCard() {
    std::string out =
        openCard("Smeltesikringer (D-sikringer og NH)") +
        "<p>En smeltesikring har en tynd tråd, der smelter, når strømmen er for stor for længe. "
        "Den skal skiftes, når den er sprunget, men den har en høj brydeevne og er meget "
        "pålidelig – derfor bruges den som hovedsikring, stikledningssikring og i ældre tavler. "
        "<b>D-sikringer</b> (DIAZED, skruesikringer) har en farvet kendemelder og en pasring i "
        "bunden af sokkelen, så en større sikring ikke kan sættes i. <b>NH-sikringer</b> "
        "(knivsikringer) "
        "bruges i kabelskabe og store tavler. <b>gG</b> betyder almindelig kabelbeskyttelse, "
        "<b>aM</b> er til motorer (tåler startstrømmen og beskytter kun mod kortslutning).</p>"
        "<div class=\"tbl\"><table><tr><th>D-sikring</th>";
    // The table lies on its side, with a column per fuse. The same list is walked twice, first for
    // the ratings and then for the colours, and the shared order is what keeps a colour under its
    // rating.
    for (const fl::FuseColour& f : fl::fuseColours)
        out += "<th>" + std::to_string(f.ratedCurrent) + " A</th>";
    out += "</tr><tr><td style=\"text-align:left\">Farve</td>";
    for (const fl::FuseColour& f : fl::fuseColours)
        out += "<td>" + f.colour + "</td>";
    // Closes the table, its "tbl" div and then the card.
    return out + "</tr></table></div></div>";
}

// breakingCapacityText is set in the middle of a sentence and followed by a full stop, so it must
// be a phrase without one; fuseSelectivityText ends its item and must be complete sentences. For
// the B16 in the last item, the two limits are 1.13 × 16 = 18.08 A and 1.45 × 16 = 23.2 A.
std::string fuseFactsCard() {
    return openCard("Godt at vide") +
           leadList({
               {"Brydeevne",
                "– fx 6 kA eller 10 kA på en automatsikring – er " +
                    std::string(fl::breakingCapacityText) +
                    ". Tæt på transformeren kan kortslutningsstrømmen blive over 6 kA; så skal der "
                    "bruges 10 kA eller en strømbegrænsende sikring foran."},
               {"Selektivitet:",
                "Ved en fejl må kun det beskyttelsesudstyr, der sidder nærmest fejlen, slå fra – "
                "ikke hovedsikringen. Det kræver, at udstyret foran er større og langsommere. " +
                    std::string(fl::fuseSelectivityText)},
               {"RCBO (kombiafbryder)",
                "er fejlstrømsafbryder og automatsikring i én enhed, én pr. gruppe, så en fejl kun "
                "slår den ene gruppe fra."},
               {"Kabel og sikring skal passe sammen:",
                "Mærkestrømmen må ikke være større end kablets strømværdi, som afhænger af "
                "tværsnit, installationsmåde og omgivelsestemperatur. Typisk 1,5 mm² → 10–13 A og "
                "2,5 mm² → 16–20 A – men slå altid op i tabellerne. Kabeldimensioneringen regner "
                "spændingsfaldet."},
               {"Termisk udløsning",
                "er langsom: en B16 tåler 1,13 × I<sub>n</sub> i mindst en time og skal udløse ved "
                "1,45 × I<sub>n</sub> inden for en time. Derfor slår en lille overbelastning ikke "
                "fra med det samme."},
           }) +
           InstallPage::cardsLink("sikring") + "</div>";
}

// Direct voltage is written "V=": the meters' own sign ⎓ is missing from the program's fonts.
std::string multimeterCard() {
    // The four cells of a row follow the order of the table headers below: function, connection,
    // sockets, reminder. A row with a cell left out would still compile, but the missing pointer
    // would be null, and appending that to a string is undefined behaviour.
    static const char* const rows[][4] = {
        {"<b>V~</b> vekselspænding", "parallelt over det, du måler over", "COM + VΩ",
         "230 V i stikkontakten er AC – V= viser 0 V."},
        {"<b>V=</b> jævnspænding", "parallelt, rød på plus", "COM + VΩ",
         "Minus foran tallet = ledningerne er byttet. Batterier, biler, solceller, "
         "24 V-styring."},
        {"<b>A</b> strøm", "i serie – kredsen brydes, og instrumentet sættes ind i bruddet",
         "COM + mA eller 10 A",
         "Aldrig parallelt: det er en kortslutning, og instrumentets sikring springer. Flyt "
         "ledningen tilbage til VΩ bagefter."},
        {"<b>Ω</b> modstand", "over komponenten, taget ud af kredsen", "COM + VΩ",
         "Kun spændingsløst. Parallelle veje måles med. OL = uendelig (åben)."},
        {"<b>Kontinuitet</b> (bip)", "over ledningen eller sikringen", "COM + VΩ",
         "Bipper under ca. 30–50 Ω. God til at finde en knækket leder eller en sprunget "
         "sikring – spændingsløst."},
        {"<b>Diode</b>", "rød på anode, sort på katode", "COM + VΩ",
         "Viser ca. 0,6 V i lederetningen og OL den anden vej."},
    };
    std::string out =
        openCard("Multimeteret") +
        "<p class=\"hint0\">Et multimeter måler spænding (V), strøm (A) og modstand (Ω) og har tit "
        "kontinuitetstest (bip), diodetest og temperatur. Drejeknappen vælger funktion og ofte "
        "måleområde; mange instrumenter vælger området selv (auto-range).</p>" +
        fl::meterPlacementFigure() + openTable({"Funktion", "Sættes", "Bøsninger", "Husk"});
    // The first piece is made a std::string because two C strings cannot be joined with +.
    for (const auto& r : rows)
        out += std::string("<tr><td>") + r[0] + "</td><td style=\"text-align:left\">" + r[1] +
               "</td><td>" + r[2] + "</td><td style=\"text-align:left\">" + r[3] + "</td></tr>";
    return out + closeTable + "</div>";
}

// At a resolution of 0.1 V, 230 V takes 2300 counts: too many for a display that ends at 1999, but
// within 4000, which is why the text gives 229.8 V as the example for the finer meter. The shared
// text on categories is followed directly by a new sentence, so it must bring its own full stop.
std::string rangeCard() {
    // A 3½-digit display counts to 1999: 230 V falls on the 1000 V range, read in whole volts.
    return openCard("Måleområde og målekategori (CAT)") + "<ul>" +
           "<li><b>Område:</b> Når du ikke ved, hvor stor værdien er, så start på det største "
           "område og gå ned. Auto-range gør det selv, men er et øjeblik om det.</li>"
           "<li><b>Opløsning og nøjagtighed:</b> Et instrument med 3½ cifre tæller til 1999: "
           "200 V-området slutter ved 199,9 V, så 230 V vises på næste område i hele volt (230 "
           "V). Et instrument med 3¾ cifre (4000 tællinger) viser fx 229,8 V. Nøjagtigheden står "
           "i databladet som ± % af visningen plus et antal cifre – de sidste cifre er altså ikke "
           "altid rigtige.</li>"
           "<li><b>Målekategori:</b> " +
           std::string(fl::measuringCategoriesText) +
           " Kategorien fortæller, hvor store transienter instrumentet og prøveledningerne tåler. "
           "Brug mindst CAT III 600 V til arbejde i tavler. Prøveledningerne har deres egen "
           "kategori, og den laveste gælder.</li>"
           "<li><b>True RMS:</b> Sådan et instrument måler effektivværdien rigtigt, også når "
           "kurven ikke er en ren sinus (frekvensomformere, LED-drivere, lysdæmpere). Et "
           "almindeligt instrument viser for lidt på forvrængede kurver.</li></ul></div>";
}

// Both warnings in the text rest on the sum of the currents through the jaw. With 5 A out in the
// phase and 5 A back in the neutral the fields cancel and the clamp shows 0; if 30 mA returns
// through earth instead, the sum is 30 mA, which is what a leakage clamp reads.
std::string clampCard() {
    return openCard("Tangamperemeter") +
           "<p>Tangamperemeteret måler strømmen ud fra magnetfeltet om lederen, så kredsen ikke "
           "skal brydes. <b>Kun én leder i tangen</b>: om hele kablet ophæver felterne fra fase og "
           "nul hinanden, og tangen viser 0. Brug en måleadapter (\"line splitter\") til apparater "
           "med stik. En almindelig tang måler kun vekselstrøm (transformerprincippet). En "
           "<b>AC/DC-tang</b> (Hall-element) måler også jævnstrøm, fx fra solceller og batterier, "
           "og skal nulstilles før målingen. En <b>lækstrømstang</b> lægges om alle lederne på én "
           "gang og måler forskellen – fejlstrømmen til jord – med mA-opløsning, så man kan finde "
           "ud af, hvorfor en fejlstrømsafbryder slår fra.</p></div>";
}

// The order of the steps in the text matters and must survive editing: the first try on a known
// voltage shows that the tester works, and the last one that it did not fail during the
// measurement. Without both, a reading of no voltage proves nothing.
std::string testerCard() {
    return openCard("Spændingstester og spændingsløshed") +
           "<p>En <b>topolet spændingstester</b> viser med lysdioder eller display, om der er "
           "spænding, hvilken polaritet, AC eller DC og tit også fasefølgen, og den tåler "
           "fejlbetjening. Den er det rigtige værktøj til at <b>kontrollere spændingsløshed</b>, "
           "før du rører ved noget: prøv testeren på en kendt spænding først, mål så alle ledere "
           "mod hinanden og mod jord, og prøv testeren igen bagefter. En <b>faseprøver</b> "
           "(skruetrækker med glimlampe) viser kun, at der er en fase – aldrig at der ingen er – "
           "og kan ikke bruges til at kontrollere spændingsløshed.</p></div>";
}

// Most leads here have no colon, because the text goes on from the bold words as one sentence or
// starts with a dash. This is the section's last card, so it ends with the deck button.
std::string mistakesCard() {
    return openCard("Klassiske fejl") +
           leadList({
               {"Strøm målt parallelt",
                "– eller ledningen glemt i A-bøsningen ved en spændingsmåling: kortslutning, "
                "instrumentets sikring springer, i værste fald en lysbue. Tjek bøsningerne, før "
                "du måler spænding."},
               {"Ohm på en kreds med spænding", "giver forkert visning eller et ødelagt "
                                                "instrument. Slå fra først."},
               {"AC og DC byttet om", "– 0 V i stikkontakten på V=, eller for lidt på et batteri "
                                      "målt på V~."},
               {"Forkert område", "– \"1\" eller \"OL\" betyder overløb: gå et område op. Et for "
                                  "stort område giver for få cifre."},
               {"Tangen om hele kablet", "viser 0 A. Læg den om én leder."},
               {"Målt mellem to punkter med samme potentiale",
                "– fx N og PE giver 0 V, selv om fasen er spændingsførende. Mål altid fase–nul og "
                "fase–jord."},
               {"Billige prøveledninger",
                "uden fingerskjold eller med for lav CAT-kategori i en tavle. Hold fingrene bag "
                "skjoldet."},
           }) +
           InstallPage::cardsLink("maal") + "</div>";
}

} // namespace

// mcbCard comes first because it explains the trip current that loopCard calculates with.
// fuseFactsCard holds the deck button and must stay last for the button to end the sheet.
std::string fusesSheet() {
    return mcbCard() + loopCard() + fuseCard() + fuseFactsCard();
}

// The instruments come before the mistakes made with them, and mistakesCard closes the sheet with
// the deck button; a new card belongs ahead of it.
std::string measureSheet() {
    return multimeterCard() + rangeCard() + clampCard() + testerCard() + mistakesCard();
}

} // namespace app::inst
