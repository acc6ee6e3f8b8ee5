/*
 * Builds the HTML of one reference sheet from four independent cards: conductor colours, RJ45
 * pinout, PoE classes and a closing list of rules. Each builder starts with openCard(), adds
 * figure, table or text in reading order and closes the card itself, so coloursSheet() only has to
 * join the strings. Colours and pin assignments come from the tables in fl, while the PoE classes
 * and the running text are written out here. No state is kept between calls.
 */
#include "reference/install_page.h"
#include "reference/install_sheets.h"

#include "core/sheet_images.h"
#include "reference/conductor_figures.h"
#include "reference/inst_tables.h"
#include "reference/network_figures.h"

// The section "farve": conductor colours, network cable and PoE.

namespace app::inst {

namespace {

std::string conductorCard() {
    std::string out = openCard("Ledernes farver") +
                      fl::figImg(fl::conductorColourFigure(), 680, 262, 680) +
                      openTable({"Leder", "Navn", "Farve"});
    // The key "pen" covers two colours, so it is not passed to colourSwatch() like the others: it
    // becomes a wide green-yellow swatch of 34 and a narrow blue one of 14. Another two-coloured
    // conductor would need a case of its own here.
    for (const fl::ConductorColour& c : fl::conductorColours) {
        // PEN: green-yellow with a blue mark.
        const std::string swatch = c.colourKey == "pen"
                                       ? fl::colourSwatch("gy", 34) + fl::colourSwatch("blå", 14)
                                       : fl::colourSwatch(c.colourKey, 34);
        // Three cells, one for each heading given to openTable(); the swatch and the colour's text
        // share the last. The strings are not escaped, so an entry in the table must already be
        // valid HTML.
        out += "<tr><td><b>" + c.code + "</b></td><td style=\"text-align:left\">" + c.name +
               "</td><td style=\"text-align:left\">" + swatch + " " + c.colourText + "</td></tr>";
    }
    return out + closeTable +
           "<p class=\"hint0\"><b>Enfaset:</b> fase (L) brun, nul (N) lyseblå og jord (PE) "
           "grøn-gul.</p></div>";
}

std::string rj45Card() {
    // Each standard's pair beside its colour: the orange and green pairs change pins.
    const auto wire = [](const std::string& key) {
        // Gives two cells, colour and pair, so a row holds 1 + 2 + 2 = 5 cells to match the five
        // headings below. Changing the cells here means changing those headings too.
        return "<td style=\"text-align:left\">" + fl::wireSwatch(key, 34) + " " +
               fl::wireColourName(key) + "</td><td style=\"text-align:left\">" +
               fl::wirePairName(key) + "</td>";
    };
    std::string out =
        openCard("Netværkskabel (Cat 5e / Cat 6) – RJ45-stik") +
        "<p class=\"hint0\">Stikket set forfra med kontakterne (de gyldne ben) opad og låsetappen "
        "nedad, væk fra dig. Så er <b>ben 1 til venstre</b> og ben 8 til højre. Farvekoden er den "
        "samme for Cat 5e og Cat 6.</p>" +
        fl::figImg(fl::rj45Figure(), 680, 310, 680) +
        openTable({"Ben", "T-568B", "Par i B", "T-568A", "Par i A"});
    // The arrays count from 0 and the contacts from 1: index 2 is printed as pin 3 and shows the
    // green pair for T-568B beside the orange pair for T-568A. The bound 8 is fixed, so both
    // arrays must hold at least eight keys.
    for (std::size_t pin = 0; pin < 8; ++pin)
        out += "<tr><td><b>" + std::to_string(pin + 1) + "</b></td>" + wire(fl::rj45T568B[pin]) +
               wire(fl::rj45T568A[pin]) + "</tr>";
    // These texts name pins and pairs by hand, so they must be kept in step with the arrays that
    // fill the table.
    return out + closeTable +
           leadList({
               {"Lige kabel",
                "er det almindelige kabel fra pc til switch eller vægdåse: samme standard i begge "
                "ender. Her bruges oftest T-568B, men et kabel med T-568A i begge ender er lige "
                "så godt. Et krydskabel har A i den ene ende og B i den anden og bruges næsten "
                "ikke mere, fordi moderne udstyr selv bytter parrene."},
               {"Parrene:",
                "i T-568B ben 1–2 orange, 3–6 grøn, 4–5 blå og 7–8 brun; T-568A bytter det "
                "orange og det grønne par (1–2 grøn, 3–6 orange). Lederne i et par er snoet om "
                "hinanden – derfor ligger parret på ben 3–6 på hver side af det blå. Snoningen "
                "må højst løsnes de sidste ca. 13 mm, ellers falder hastigheden."},
               {"Cat 6",
                "har tykkere ledere og et plastkryds mellem parrene, så stikkene er tit todelte "
                "eller har en fører. Farver og ben er de samme som i Cat 5e."},
               {"Stikdåser (keystone):",
                "Dåsen er mærket med farverne for både A og B – følg den standard, stikket har. "
                "Set forfra er benrækkefølgen spejlvendt i forhold til stikket."},
               {"Tjek:",
                "Hold de to stik ved siden af hinanden med låsetappen samme vej: farverne skal "
                "komme i samme rækkefølge. En kabeltester viser, om alle otte ben har "
                "forbindelse."},
           }) +
           "</div>";
}

std::string poeCard() {
    // One table row, held as finished text; nothing is calculated from it. Seven fields fill six
    // columns, as number and year share the first cell.
    struct Row {
        // Not unique: 802.3bt stands twice, and the name tells Type 3 from Type 4.
        const char* number;
        const char* year;
        const char* name;
        // Power leaving the switch; not to be confused with the string out that the function
        // builds.
        const char* out;
        const char* in;
        const char* pairs;
        const char* use;
    };
    // The gap between the two power figures is what the cable may lose: 15,4 − 12,95 = 2,45 W for
    // Type 1, but 90 − 71 = 19 W for Type 4. The rows are printed in this order, from least to
    // most power.
    static const Row rows[] = {
        {"802.3af", "(2003)", "PoE, Type 1", "15,4 W", "12,95 W", "2 par (Mode A eller B)",
         "IP-telefon, lille kamera, sensor"},
        {"802.3at", "(2009)", "PoE+, Type 2", "30 W", "25,5 W", "2 par (Mode A eller B)",
         "Accesspoint, PTZ-kamera med varme"},
        {"802.3bt", "(2018)", "PoE++, Type 3", "60 W", "51 W", "4 par (alle 8 ben)",
         "Videokonference, større kameraer"},
        {"802.3bt", "(2018)", "PoE++, Type 4", "90 W", "71 W", "4 par (alle 8 ben)",
         "Bærbare, skærme, LED-belysning"},
    };
    std::string out =
        openCard("PoE – strøm i netværkskablet") +
        "<p class=\"hint0\">Power over Ethernet sender jævnspænding (ca. 48 V, tilladt 44–57 V) "
        "gennem netværkskablet sammen med data, så fx IP-kameraer, accesspoints, IP-telefoner og "
        "adgangskontrol kun skal have ét kabel. Switchen eller en injektor (PSE) leverer "
        "strømmen, og udstyret (PD) tager imod. Standarderne IEEE 802.3af/at/bt forhandler "
        "først, om udstyret kan tåle strøm – en almindelig pc får derfor ingen strøm på sin "
        "netport.</p>" +
        fl::figImg(fl::poeFigure(), 680, 190, 680) +
        openTable(
            {"Standard", "Kaldes", "Fra switchen", "Til udstyret", "Par i brug", "Typisk udstyr"});
    // The std::string around the first literal is needed: the fields are char pointers, and a
    // literal plus a pointer does not compile. The cells must follow the order of the headings
    // above.
    for (const Row& r : rows)
        out += std::string("<tr><td><b>") + r.number + "</b> " + r.year +
               "</td><td style=\"text-align:left\">" + r.name + "</td><td>" + r.out + "</td><td>" +
               r.in + "</td><td>" + r.pairs + "</td><td style=\"text-align:left\">" + r.use +
               "</td></tr>";
    return out + closeTable +
           leadList({
               {"Mode A",
                "bruger dataparrene, ben 1–2 og 3–6: den ene pol på det orange par og den anden "
                "på det grønne. Strømmen lægges på parrenes midtpunkter som fantomspænding, så "
                "data ikke forstyrres."},
               {"Mode B",
                "bruger de ledige par, som 10/100 Mbit/s ikke sender data på: ben 4–5 (+) og 7–8 "
                "(−). Udstyret skal kunne tage imod begge modes – det er strømkilden, der "
                "vælger."},
               {"Endspan og midspan",
                "siger, hvor strømmen kommer fra – ikke hvilke par den går på. En endspan er en "
                "PoE-switch, der selv sender strømmen; den kan bruge Mode A eller Mode B. En "
                "midspan er en injektor mellem en almindelig switch og udstyret. Ved 10/100 "
                "Mbit/s lægger den strømmen på de ledige par (Mode B), ved gigabit også på "
                "dataparrene eller på alle fire par."},
               {"4 par",
                "802.3bt bruger alle fire par og deler strømmen på to veje. Det halverer tabet i "
                "kablet og giver plads til 60–90 W. Det kræver Cat 5e eller bedre i god stand med "
                "alle otte ben forbundet."},
               {"Tabet i kablet",
                "forklarer forskellen på det, switchen sender, og det, udstyret får: ved 100 m og "
                "0,35 A pr. par bliver et par watt til varme. Tyndt Cat 5e (24 AWG) bliver "
                "varmere end Cat 6/6A (23 AWG), så tætte bundter med PoE++ kalder på det tykke "
                "kabel."},
               {"Passiv PoE",
                "– fx 24 V på 4–5/7–8 fra nogle routere og antenner – forhandler ikke og kan "
                "ødelægge udstyr, der ikke er lavet til det. Brug det kun med det udstyr, det "
                "hører til."},
               {"Målt:",
                "Der er kun spænding på kablet, mens et godkendt PoE-apparat er tilsluttet. Et "
                "multimeter mellem ben 1 og 3 (Mode A) eller 4 og 7 (Mode B) viser ca. 48 V DC, "
                "mens der leveres strøm."},
           }) +
           "</div>";
}

// Has only a list, so there is no table to close. The key given to cardsLink() is this section's
// own and has to change if the section's key does.
std::string goodToKnowCard() {
    return openCard("Godt at vide") + "<ul>" +
           "<li><b>Grøn-gul</b> bruges kun til beskyttelseslederen (PE) eller PEN – aldrig til "
           "andet.</li>"
           "<li><b>Lyseblå</b> bruges til nul. Er der ingen nulleder i kablet, må den lyseblå "
           "leder bruges til andet – men aldrig som beskyttelsesleder.</li>"
           "<li><b>Kabelbetegnelse:</b> 3G1,5 = 3 ledere á 1,5 mm², heraf én grøn-gul. 5G2,5 = 5 "
           "ledere á 2,5 mm² med grøn-gul. X i stedet for G, som i 3X1,5, betyder uden "
           "grøn-gul.</li>"
           "<li>Farverne her er de almindelige europæiske (IEC 60445). <b>Ældre installationer "
           "kan have andre farver</b> – mål derfor altid, før du rører ved noget.</li></ul>" +
           InstallPage::cardsLink("farve") + "</div>";
}

} // namespace

// Sets the order on the page. Each part is a whole card, so one can be moved or left out without
// touching the others.
std::string coloursSheet() {
    return conductorCard() + rj45Card() + poeCard() + goodToKnowCard();
}

} // namespace app::inst
