/*
 * Supplies the flash cards whose wording is written by hand, in groups that instCards places
 * between the cards it makes from tables. Each group function returns a new vector, and the order
 * of its entries is the order in the finished list. Plain cards go through card(), which adds the
 * id and the paragraph tags; others spell out the whole record. Some sentences come from the
 * catalogue constants, but many figures repeat the tables or the calculator in plain text, so a
 * change there has to be carried over here by hand.
 */
#include "reference/inst_cards_fixed.h"

#include "catalogue/drop_limits.h"
#include "catalogue/protection_facts.h"
#include "reference/inst_tables.h"
#include "reference/measuring_categories.h"

namespace fl {

namespace {

// A written card: one question line and one answer paragraph.
InstCard card(const std::string& deck, const std::string& key, const std::string& question,
              const std::string& answer) {
    // The deck goes in twice, once inside the id and once as its own field, so the two cannot
    // differ for a card made here. A record written out in braces has to keep them equal itself.
    // Question and answer are inserted as HTML without escaping, which is what lets the texts
    // carry bold and subscript tags; a literal < or & in a new text must be written as an entity.
    return {"in:" + deck + ":" + key, deck, "<p class=\"fcq\">" + question + "</p>",
            "<p>" + answer + "</p>"};
}

} // namespace

// These keys contain a colon of their own, so "in:farve:rj45:ret" has four parts; code that needs
// the deck should read the deck field rather than split the id from the end. The key "rj45:ret"
// also sits beside the generated "rj45:1" to "rj45:8" and must stay different from them.
std::vector<InstCard> networkCards() {
    // The wire order in the first answer restates rj45T568B, and the PoE answers depend on it too:
    // pins 1–2 are the orange pair and 3 and 6 the green one, while 4–5 are blue and 7–8 brown.
    // With the T-568A order, orange and green would change places, though the pins carrying power
    // would stay the same.
    return {
        card("farve", "rj45:ret", "Hvordan holder du et RJ45-stik, så ben 1 er til venstre?",
             "<b>Kontakterne (guldbenene) opad og låsetappen nedad</b> – så tæller du 1–8 fra "
             "venstre. T-568B: hvid/orange, orange, hvid/grøn, blå, hvid/blå, grøn, hvid/brun, "
             "brun."),
        card("farve", "poe:a", "PoE Mode A: hvilke ben fører strømmen?",
             "<b>Ben 1–2 og 3–6</b> – dataparrene (orange og grøn). Ca. <b>48 V DC</b> sendes "
             "sammen med data."),
        card("farve", "poe:b", "PoE Mode B: hvilke ben fører strømmen?",
             "<b>Ben 4–5 (+) og 7–8 (−)</b> – de frie par (blå og brun), som ikke bruges til data "
             "ved 100 Mbit/s."),
        card("farve", "poe:w",
             "Hvor meget effekt giver PoE (802.3af), PoE+ (802.3at) og PoE++ (802.3bt)?",
             "<b>15,4 W · 30 W · 60/90 W</b> fra switchen – udstyret får lidt mindre (12,95 · "
             "25,5 · 51/71 W) på grund af tabet i kablet."),
    };
}

// The ranges for B, C and D and the colours for 10, 16, 20 and 25 A repeat mcbCurves and
// fuseColours in words. Nothing ties them together in code, so edit both places. The breaking
// capacity and selectivity sentences do come from the catalogue; std::string(...) makes them
// strings that can be joined to the literals with +.
std::vector<InstCard> fuseCards() {
    // The C16 card uses the upper end of the C range because tripping is certain only from there:
    // 10 · 16 A = 160 A, and 230 V / 160 A = 1.4375 Ω, shown as 1,44. With the lower end, 5 · 16 A
    // = 80 A, the breaker might not trip quickly, and the impedance limit would come out twice as
    // high.
    return {
        card("sikring", "bcd", "Hvad betyder B, C og D på en automatsikring?",
             "<b>Udløsekarakteristikken</b> – hvor stor strømmen skal være for hurtig udkobling: "
             "<b>B 3–5 × I<sub>n</sub></b>, <b>C 5–10 × I<sub>n</sub></b>, <b>D 10–20 × "
             "I<sub>n</sub></b>. B i boliger, C til motorer og startstrømme, D til "
             "transformere."),
        {"in:sikring:ia", "sikring",
         "<p class=\"fcq\">En C16-automatsikring: hvilken strøm skal der til for hurtig "
         "udkobling, og hvor stor må sløjfeimpedansen højst være ved 230 V?</p>",
         "<p><b>I<sub>a</sub> = 10 · 16 A = 160 A</b> (øverste grænse i C-området bruges). "
         "<b>Z<sub>s</sub> ≤ 230 / 160 = 1,44 Ω.</b></p>"},
        card("sikring", "bryde", "Hvad betyder brydeevnen, fx 6 kA, på en sikring?",
             "Brydeevnen er " + std::string(breakingCapacityText) +
                 ". <b>6 kA</b> er almindeligt i boliger, <b>10 kA eller mere</b> i tavler tæt på "
                 "transformeren."),
        card("sikring", "selek", "Hvad er selektivitet mellem sikringer?",
             "At <b>kun den sikring, der sidder nærmest fejlen, udløser</b> – ikke "
             "hovedsikringen før den. " +
                 std::string(fuseSelectivityText)),
        card("sikring", "smelte", "Hvad er forskellen på en smeltesikring og en automatsikring?",
             "<b>Smeltesikringen</b> (D-sikring, NH) smelter over og skal skiftes. "
             "<b>Automatsikringen</b> slås bare til igen. Smeltesikringer har stor brydeevne og "
             "bruges som <b>hoved- og stikledningssikringer</b>."),
        card("sikring", "farve", "Hvilken farve har en 16 A D-sikring?",
             "<b>Grå.</b> 10 A er rød, 20 A blå og 25 A gul. Farven sidder på kendemelderen, og "
             "<b>pasringen</b> forhindrer, at en for stor sikring kan skrues i."),
    };
}

// The key "sikring" here gives "in:maal:sikring". A key may equal the name of another deck, since
// the deck part of the id keeps the two apart; in the same way the fuse deck has a card with the
// key "farve".
std::vector<InstCard> measuringCards() {
    // The clamp meter card rests on currents adding with sign: 10 A out and 10 A back give 0
    // around the whole cable, while 10 A out and 9.97 A back leave the 0.03 A that a leakage clamp
    // shows. The DC card rests on a similar sum, since the two halves of a sine cancel in the
    // mean.
    return {
        card("maal", "par", "Hvordan tilsluttes et voltmeter og et amperemeter?",
             "<b>Voltmeteret parallelt</b> (meget stor indre modstand), <b>amperemeteret i "
             "serie</b> (meget lille indre modstand). Et amperemeter sat parallelt er en "
             "kortslutning."),
        card("maal", "cat", "Hvad betyder CAT II, CAT III og CAT IV på et måleinstrument?",
             "<b>Målekategorien:</b> " + std::string(measuringCategoriesText) +
                 " Jo højere kategori, jo større transienter tåler instrumentet."),
        card("maal", "tang",
             "Hvorfor viser tangamperemeteret 0 A, når tangen sidder om hele kablet?",
             "<b>Strømmen ud og strømmen tilbage ophæver hinanden.</b> Sæt tangen om <b>én "
             "leder</b>. En lækstrømstang om alle lederne måler netop fejlstrømmen."),
        card("maal", "ohm", "Hvad er hovedreglen, før du måler modstand eller gennemgang?",
             "<b>Kredsen skal være spændingsløs</b>, og komponenten måles <b>frakoblet "
             "kredsen</b>."),
        card("maal", "ac", "Du måler på en stikkontakt på DC-området og får 0 V. Hvorfor?",
             "Stikkontakten har <b>vekselspænding</b> (230 V) – brug <b>AC-området</b>. "
             "DC-området viser middelværdien af en sinus, og den er 0."),
        card("maal", "sikring", "Multimeteret viser 0 A, selv om der løber strøm. Hvad tjekker du?",
             "<b>Instrumentets egen sikring</b> i mA/A-bøsningen. Tjek også, at ledningen sidder "
             "i <b>den rigtige bøsning</b> (mA eller 10 A)."),
    };
}

// The earth resistance card uses the same formula as instTestSolve, U_L / I_dn: 50 / 0.03 =
// 1666.7, shown as 1667 Ω, and 50 / 0.3 = 166.7, shown as 167 Ω. A change of the touch-voltage
// limit has to reach both.
std::vector<InstCard> verificationCards() {
    // In the voltage drop card the limits come from dropLimitsText, but the volts after them are
    // worked out by hand: 3 % of 230 V is 6.9 V and 5 % is 11.5 V. If the limits change, these two
    // numbers must be changed as well. In the electrode card, moving the middle electrode 2 m each
    // way from 20 m gives readings at 18, 20 and 22 m.
    return {
        card("test", "orden", "Hvilke test laves spændingsløst, og hvilke med spænding?",
             "<b>Spændingsløst:</b> beskyttelseslederens gennemgang og isolationsmodstanden. "
             "<b>Med spænding:</b> polaritet, RCD-test, sløjfeimpedans, fasefølge og "
             "spændingsfald. De spændingsløse test skal være i orden, før der sættes spænding "
             "på."),
        card("test", "iso",
             "Isolationsmåling på en almindelig 230/400 V-gruppe: testspænding og mindste værdi?",
             "<b>500 V og mindst 1 MΩ.</b> SELV/PELV: 250 V og 0,5 MΩ. Over 500 V: 1000 V og "
             "1 MΩ."),
        card("test", "pe",
             "Hvorfra måler du beskyttelseslederens gennemgang, og hvilken værdi forventer du?",
             "<b>Fra tavlens jordklemme</b> til PE i alle udtag og på udsatte ledende dele. "
             "Værdien skal være <b>lav – brøkdele af en ohm</b> (instrumentgrænse 2 Ω). Nulstil "
             "prøveledningerne først."),
        card("test", "rcd", "Hvor hurtigt skal en almindelig RCD udløse ved IΔn og ved 5 · IΔn?",
             "<b>≤ 300 ms ved IΔn</b> og <b>≤ 40 ms ved 5 · IΔn</b>. Ved ½ · IΔn må den ikke "
             "udløse. 30 mA beskytter personer, 300 mA beskytter mod brand."),
        {"in:test:re", "test",
         "<p class=\"fcq\">Største tilladte overgangsmodstand til jord med en 30 mA RCD og 50 V "
         "berøringsspænding?</p>",
         "<p><b>R<sub>e</sub> = U<sub>L</sub> / IΔn = 50 / 0,03 = 1667 Ω.</b> Med 300 mA: 167 Ω. "
         "Man sigter efter langt lavere værdier, fordi jorden tørrer ud.</p>"},
        card("test", "tntt", "Hvilken test laves i et TN-system, og hvilken i et TT-system?",
             "<b>TN:</b> sløjfeimpedansen Z<sub>s</sub>. <b>TT:</b> overgangsmodstanden til jord "
             "R<sub>e</sub> med hjælpeelektroder – eller Z<sub>s</sub>, hvor der ikke er plads "
             "til elektroderne."),
        card("test", "fald",
             "Hvor stort må spændingsfaldet højst være fra forsyningspunktet til brugsstedet?",
             "<b>" + std::string(dropLimitsText) +
                 "</b> – ved 230 V altså <b>6,9 V</b> og <b>11,5 V</b>."),
        card("test", "pol", "Hvad kontrollerer du ved polaritetsprøven?",
             "At <b>fase og nul sidder rigtigt i alle udtag</b>: afbrydere og enpolede sikringer "
             "i fasen, fasen på midterkontakten i fatninger med skruegevind. Installationstesteren "
             "viser L–N, L–PE og N–PE."),
        card("test", "elek",
             "Hvor placerer du hjælpeelektroderne ved jordmodstandsmåling, og hvorfor måler du tre "
             "gange?",
             "<b>Potentialelektroden ca. 20 m</b> og <b>strømelektroden ca. 40 m</b> fra "
             "jordelektroden. Den midterste flyttes <b>2 m frem og 2 m tilbage</b>: ens værdier "
             "er til at stole på, og gennemsnittet bruges."),
        card("test", "type", "Hvad er forskellen på RCD type AC, A og B?",
             "<b>AC:</b> kun vekselfejlstrøm. <b>A:</b> også pulserende jævnfejlstrøm – standard "
             "i boliger. <b>B:</b> også glat jævnfejlstrøm (ladestandere til elbiler, "
             "solceller)."),
    };
}

// These cards belong to the deck "farve" like the generated colour cards, so their keys must
// differ from the codes L1, L2, L3, N, PE and PEN. In the list they come after the test cards, not
// beside the other colour cards.
std::vector<InstCard> conductorCards() {
    // The gyBrug and blaaBrug records are written out because their swatch stands before the
    // question, a layout that card() cannot give. The swatches use the keys "gy", "blå" and
    // "brun"; a misspelt key would not fail but show grey.
    return {
        {"in:farve:gyBrug", "farve",
         "<p>" + colourSwatch("gy", 70) +
             "</p><p class=\"fcq\">Hvad må en grøn-gul leder bruges til?</p>",
         "<p><b>Kun som beskyttelsesleder (PE) eller PEN-leder</b> – aldrig til noget andet.</p>"},
        {"in:farve:blaaBrug", "farve",
         "<p>" + colourSwatch("blå", 70) +
             "</p><p class=\"fcq\">Hvad bruges en lyseblå leder til?</p>",
         "<p><b>Nullederen (N).</b> Har kablet ingen nulleder, må den lyseblå bruges til andet – "
         "men <b>aldrig som beskyttelsesleder</b>.</p>"},
        card("farve", "G", "Hvad betyder G i en kabelbetegnelse som 3G1,5?",
             "<b>Kablet har en grøn-gul leder:</b> 3 ledere på 1,5 mm², heraf én grøn-gul. X "
             "(3X1,5) betyder uden grøn-gul leder."),
        {"in:farve:1f", "farve",
         "<p class=\"fcq\">Hvilke farver har et enfaset kabel med jord?</p>",
         "<p>" + colourSwatch("brun", 34) + " fase (L) – brun &nbsp; " + colourSwatch("blå", 34) +
             " nul (N) – lyseblå &nbsp; " + colourSwatch("gy", 34) + " jord (PE) – grøn-gul</p>"},
    };
}

// The keys must not take the form "1-4" or "2-4", which the digit cards use; "44" and "20" are
// free because they have no hyphen.
std::vector<InstCard> ipCards() {
    // IP44 and IP20 are read digit by digit, solids first and water second, and repeat the rows of
    // ipFirstDigits and ipSecondDigits in words. The IPX7 card is there because the water digits
    // are not one rising scale: 7 and 8 cover immersion, 5 and 6 jets, so passing one says nothing
    // certain about the other.
    return {
        card("ip", "X", "Hvad betyder X i fx IPX4?",
             "<b>Cifferet er ikke angivet</b> (ikke prøvet). IPX4 siger kun noget om vand."),
        {"in:ip:44", "ip", "<p class=\"fcq\">Hvad betyder IP44?</p>",
         "<p><b>4:</b> beskyttet mod faste genstande over 1 mm. <b>4:</b> beskyttet mod "
         "vandstænk fra alle retninger.</p>"},
        card("ip", "20", "Hvad betyder IP20?",
             "<b>2:</b> beskyttet mod faste genstande over 12,5 mm (fingre). <b>0:</b> ingen "
             "beskyttelse mod vand – kun til tørre rum."),
        card("ip", "7vs5", "Tåler et produkt mærket IPX7 vandstråler?",
             "<b>Ikke nødvendigvis.</b> 7 og 8 handler om nedsænkning. Skal det tåle begge dele, "
             "skal det have begge mærker, fx <b>IPX5/IPX7</b>."),
        card("ip", "bad",
             "Hvilken IP-klasse skal materiel mindst have i zone 1 og 2 i et badeværelse?",
             "<b>IPX4</b> (IPX5, hvor der spules med vandstråler ved rengøring). I zone 0 (i "
             "karret) kræves <b>IPX7</b>."),
    };
}

} // namespace fl
