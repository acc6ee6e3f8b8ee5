/*
 * Holds the written guide to the verification tests of a new installation and answers searches in
 * it. The texts are Danish literals, put together once on the first request and kept unchanged for
 * the rest of the program, so callers share a single list. Two entries splice in limit wordings
 * from the catalogue headers; the other figures are typed into the text by hand. A search looks at
 * the title and the place of a test only, and matching and ranking build the same combined string,
 * so a hit is ranked on the text that made it one.
 */
#include "reference/inst_tests.h"

#include "catalogue/drop_limits.h"
#include "catalogue/protection_facts.h"
#include "catalogue/search_query.h"

namespace fl {

namespace {

// Each entry is a positional aggregate, so the strings must follow the field order of InstTest:
// id, title, section, state, where, why, limit, judge, steps, tip, limitShort. Swapping two
// neighbouring texts still compiles and shows them under the wrong heading. Adjacent literals join
// into one string, so commas carry the structure: a comma lost between two steps silently merges
// them, and one lost before limitShort leaves that field empty. Continuation lines need their own
// space at the break. Texts reach the sheets as HTML, so subscripts are written as markup.
std::vector<InstTest> buildTests() {
    std::vector<InstTest> t;

    // Two figures stand side by side here: under 1 Ω is the typical reading, 2 Ω the limit set on
    // the instrument, and limitShort names only the latter. Zeroing has to come before the first
    // reading, because the lead resistance adds to it: with 0.5 Ω in the leads, a conductor of 0.4
    // Ω would show 0.9 Ω.
    t.push_back(
        {"pe",
         "Beskyttelsesledernes og udligningens forbindelse",
         "6.4.3.2",
         "Spændingsløs",
         "Fra tavlens jordklemme til beskyttelseslederen (PE) i alle tilslutningssteder – "
         "stikkontakter, udtag, lampeudtag – og til alle udsatte ledende dele (metalkabinetter, "
         "ovne, radiatorer med el) og til den beskyttende potentialudligning (vandrør, gasrør, "
         "armering, metalkonstruktioner).",
         "Beskyttelseslederen er det, der redder liv ved en fejl: når en fase rører en metalkappe, "
         "skal fejlstrømmen have en lav modstand hjem til tavlen, så sikringen eller "
         "fejlstrømsafbryderen afbryder, og metallet ikke bliver farligt at røre ved. Testen "
         "beviser, at PE faktisk er ført igennem og forbundet alle steder – en løs skrue i en "
         "samledåse kan ikke ses udefra.",
         "Modstanden skal være lav, typisk under 1 Ω til et almindeligt udtag. Instrumentet sættes "
         "op med en grænse på 2 Ω (vejledningens værdi); en lang kabelvej må give lidt mere, men "
         "en værdi på flere ohm eller ∞ betyder, at PE er brudt eller ikke tilsluttet.",
         "En lav værdi (få tiendedele ohm) = PE er hel. En værdi, der svinger, når man rykker i "
         "ledningen = løs forbindelse. ∞ eller \"OL\" = PE mangler, og installationen må ikke "
         "sættes i drift, før fejlen er fundet.",
         {"Gør installationen spændingsløs, og sikr mod genindkobling (afbryd hovedafbryderen, "
          "lås eller mærk).",
          "Vælg kontinuitetsmåling (lav ohm, på Metrel: Single test → R LOW → R200). "
          "Prøvestrømmen skal være mindst 200 mA.",
          "Sæt prøvepindene sammen og nulstil (kalibrer), så prøveledningernes egen modstand "
          "trækkes fra. Symbolet skal skifte til et grønt flueben.",
          "Sæt den ene prøvepind på jordklemmen i tavlen og den anden på beskyttelseslederen i "
          "tilslutningsstedet eller på den metalliske del. En lang måleledning (tromle) er "
          "praktisk.",
          "Tryk på testknappen, aflæs modstanden, og notér den i rapporten for hvert sted.",
          "Gentag for alle tilslutningssteder, alle udsatte ledende dele og alle "
          "udligningsforbindelser."},
         "Mål altid fra samme punkt (tavlens jordklemme), så værdierne kan sammenlignes. Skru om "
         "nødvendigt afdækningen af, så du måler på selve PE-klemmen og ikke på en lakeret "
         "overflade.",
         "Lav – brøkdele af en ohm (instrumentgrænse 2 Ω)"});

    // The voltage and resistance pairs are repeated in limit, in the third step and, without the
    // band above 500 V, in limitShort, so a change must reach all three. The step order matters:
    // sensitive equipment comes off before the test voltage goes on, and the link between phase
    // and neutral, which keeps the two at the same potential during the test, must be removed
    // before the equipment is connected again. The section names two chapters; the first one
    // decides the entry's place in the list.
    t.push_back(
        {"iso",
         "Isolationsmodstand",
         "6.4.3.3 og 6.4.3.4 (SELV, PELV og separate strømkredse)",
         "Spændingsløs",
         "Mellem de aktive ledere (fase og nul kortsluttet sammen) og beskyttelseslederen, gruppe "
         "for gruppe. SELV-, PELV- og separate strømkredse måles desuden mod de andre "
         "strømkredse.",
         "Beskadiget isolation giver krybestrømme, udkobling af fejlstrømsafbryderen, varme, stød "
         "eller brand. Testen lægger en høj jævnspænding over isolationen og viser, om den holder "
         "tæt, før installationen får spænding – en klemt ledning eller et søm gennem kablet ses "
         "ikke udefra.",
         "Testspænding og mindste tilladte isolationsmodstand: SELV og PELV: 250 V og 0,5 MΩ. "
         "Kredse til og med 500 V samt FELV: 500 V og 1 MΩ. Kredse over 500 V: 1000 V og 1 MΩ. I "
         "praksis viser en sund ny installation mange hundrede MΩ eller \">999 MΩ\".",
         "En meget høj værdi (hundreder af MΩ) = isolationen er sund. En værdi tæt på grænsen = "
         "fugt eller begyndende skade, som skal undersøges. Under grænsen = fejl, og "
         "installationen må ikke sættes i drift. En værdi, der falder, mens du holder testknappen "
         "inde, tyder på fugt.",
         {"Gør installationen spændingsløs, sikr mod genindkobling, og frakobl følsomt udstyr "
          "(elektronik, lysdæmpere, LED-drivere, stikpropper ud af apparaterne).",
          "Kortslut fase og nul i gruppen, så de aktive ledere måles samlet mod PE.",
          "Vælg isolationsmåling med testspænding 500 V og grænse 1 MΩ (SELV og PELV: 250 V og "
          "0,5 MΩ; kredse over 500 V: 1000 V og 1 MΩ).",
          "Sæt den ene prøvepind på tavlens jordklemme og den anden på afgangssiden af gruppens "
          "sikring.",
          "Hold testknappen inde, til visningen står stille, aflæs isolationsmodstanden, og notér "
          "den i rapporten.",
          "Gentag for alle grupper og strømkredse, fjern kortslutningen, og tilslut det "
          "frakoblede udstyr igen."},
         "Under testen står der 500 V på lederne – rør ikke ved dem, og advar andre på stedet. "
         "Lange grupper med mange udtag viser lavere værdier end korte, fordi isolationen af hele "
         "kabellængden ligger parallelt.",
         "≥ 1 MΩ ved 500 V · SELV/PELV ≥ 0,5 MΩ ved 250 V"});

    // First of the live tests, and its first step requires the dead tests above to be in order.
    // Both fault patterns in judge show 0 V between L and PE and 230 V between L and N, so the
    // N–PE reading tells them apart: 230 V there means phase and neutral are swapped.
    t.push_back(
        {"pol",
         "Polaritetsprøve",
         "6.4.3.6",
         "Med spænding",
         "I alle tilslutningssteder: stikkontakter, udtag, afbrydere, lampeudtag og fatninger.",
         "Afbrydere, sikringer og andre enpolede enheder skal sidde i fasen, så de gør lederen "
         "spændingsløs, når de afbryder, og i en fatning med skruegevind skal fasen sidde på "
         "midterkontakten, så gevindet ikke er spændingsførende. Ombyttet fase og nul er en "
         "hyppig fejl, som ikke kan ses – lampen lyser jo alligevel.",
         "Fase og nul skal sidde, som tegningen og reglerne foreskriver, i alle udtag. Spændingen "
         "L–N og L–PE skal være ca. 230 V, N–PE tæt på 0 V.",
         "Tre rigtige spændinger (L–N og L–PE ca. 230 V, N–PE tæt på 0 V) = rigtig polaritet. "
         "230 V mellem N og PE og 0 V mellem L og PE = fase og nul er byttet om. 0 V mellem L og "
         "PE, men 230 V mellem L og N = PE mangler.",
         {"Slå spændingen til, når de spændingsløse test er i orden.",
          "Vælg spændingsmåling, enfaset, på installationstesteren.",
          "Sæt stikadapteren i stikkontakten, eller sæt prøvepindene på L, N og PE i udtaget.",
          "Aflæs de tre spændinger L–N, L–PE og N–PE og instrumentets polaritetsmelding.",
          "Kontrollér, at afbryderne bryder fasen, og at fasen sidder på midterkontakten i "
          "fatninger med skruegevind.",
          "Notér \"kontrolleret\" eller de målte værdier i rapporten for hvert sted."},
         "En topolet spændingstester viser også polariteten, men installationstesteren viser "
         "alle tre spændinger på én gang.",
         "Fase og nul rigtigt alle steder · L–N ≈ 230 V"});

    // The time limits depend on the multiple of IΔn. For a 30 mA device the three levels are 15
    // mA, where it must not trip, 30 mA with at most 300 ms, and 150 mA with at most 40 ms. These
    // limits occur in limit, in the last step and in limitShort, and have to be changed together.
    // The 130–500 ms range of the selective type is given in limit alone.
    t.push_back(
        {"rcd",
         "Fejlstrømsafbryder (RCD-test)",
         "6.4.3.7",
         "Med spænding",
         "Ved hver fejlstrømsafbryder – også kombinerede afbrydere (RCBO) og "
         "fejlstrømsafbrydere i stikkontakter eller apparater.",
         "Fejlstrømsafbryderen sammenligner strømmen ud med strømmen tilbage. Løber en del af "
         "strømmen en anden vej, fx gennem et menneske til jord, afbryder den på en brøkdel af et "
         "sekund. Testen beviser, at den udløser ved sin mærkeudløserstrøm IΔn, og at den "
         "gør det hurtigt nok.",
         "Udløsetid ved mærkeudløserstrømmen IΔn: højst 300 ms (0,3 s) for en almindelig RCD "
         "(type G); ved 5 · IΔn højst 40 ms. Selektiv RCD (S): 130–500 ms ved IΔn. Ved ½ · IΔn "
         "må den ikke udløse. Mærkeudløserstrøm: 30 mA til beskyttelse af personer "
         "(stikkontakter, badeværelse), 300 mA til brandbeskyttelse.",
         "Udløsetider inden for grænserne og ingen udløsning ved ½ · IΔn = i orden. For langsom "
         "eller ingen udløsning = fejlstrømsafbryderen skal udskiftes. Udløsning allerede ved "
         "½ · IΔn = der er en lækstrøm i installationen i forvejen, som skal findes.",
         {"Slå spændingen til, og advar brugerne – strømmen bliver afbrudt under testen.",
          "Vælg den automatiske RCD-testsekvens på installationstesteren.",
          "Indstil anvendelse (fast installation), type (AC, A eller B), IΔn (fx 30 mA) og "
          "selektivitet (G, eller S for en selektiv fejlstrømsafbryder).",
          "Forbind sort til en fase og blå til N på afgangssiden og grøn til N på "
          "forsyningssiden (eller til PE).",
          "Start sekvensen, og slå fejlstrømsafbryderen til igen, hver gang den udløser, til "
          "sekvensen er færdig.",
          "Notér udløsetiderne ved ½ · IΔn, IΔn og 5 · IΔn i begge polariteter (højst 300 ms ved "
          "IΔn, højst 40 ms ved 5 · IΔn, ingen udløsning ved ½ · IΔn) og udløsestrømmen ved "
          "rampetesten. Tryk til sidst på fejlstrømsafbryderens egen testknap."},
         "Kend typerne: type AC registrerer kun vekselfejlstrøm, type A også pulserende "
         "jævnfejlstrøm (standard i boliger), og type B også glat jævnfejlstrøm (fx ladestandere "
         "til elbiler og solcelleanlæg).",
         "≤ 300 ms ved IΔn · ≤ 40 ms ved 5 · IΔn · ikke ved ½ · IΔn"});

    // The touch voltage wording comes from the catalogue constant, but the resistances worked out
    // from it are literals and do not follow a change there: 50 / 0.03 = 1667 Ω, 50 / 0.3 = 167 Ω,
    // 25 / 0.03 = 833 Ω and 25 / 0.3 = 83 Ω. The first stands in limit, in the last step and in
    // limitShort. Moving the middle electrode 2 m each way gives readings at about 18, 20 and 22
    // m, and only if they agree is their average used.
    t.push_back(
        {"re",
         "Overgangsmodstand til jord med hjælpeelektroder",
         "6.4.3.7.2",
         "Spændingsløs jordleder",
         "I TT-systemer med egen jordelektrode, hvor der er plads til at sætte to "
         "hjælpeelektroder i jorden. Er der ikke plads, måles jordsløjfeimpedansen i stedet.",
         "I et TT-system løber fejlstrømmen tilbage gennem jorden. Berøringsspændingen "
         "R<sub>e</sub> · IΔn må højst blive " +
             std::string(touchVoltageLimitsText) +
             ", ellers kan en fejl gøre metaldele farlige at røre ved, før "
             "fejlstrømsafbryderen udløser.",
         "R<sub>e</sub> ≤ U<sub>L</sub> / IΔn. Med 30 mA: 50 / 0,03 = 1667 Ω. Med 300 mA: 50 / 0,3 "
         "= 167 Ω. Med 25 V som grænse: 833 Ω henholdsvis 83 Ω. I praksis stræber man efter "
         "langt lavere værdier (under 100 Ω), fordi jordmodstanden stiger i tørke og frost.",
         "Under grænsen = i orden, og under 100 Ω er en god jordelektrode. Over grænsen = "
         "jordelektroden skal forbedres (længere eller flere jordspyd), eller der skal bruges en "
         "fejlstrømsafbryder med mindre IΔn. Tre målinger, der afviger meget fra hinanden = "
         "hjælpeelektroderne står forkert.",
         {"Gør installationen spændingsløs, og afbryd jordlederen fra jordklemmen, så du kun "
          "måler jordelektroden.",
          "Vælg jordmodstandsmåling med tre ledninger på installationstesteren.",
          "Slå potentialelektroden i jorden ca. 20 m fra jordelektroden og strømelektroden "
          "yderligere 20 m ude på samme linje, altså ca. 40 m fra jordelektroden.",
          "Tilslut prøveledningerne, tryk på testknappen, og aflæs modstanden.",
          "Flyt den midterste elektrode 2 m frem og 2 m tilbage, og mål igen begge steder. "
          "Ligger de tre værdier tæt, bruger du gennemsnittet.",
          "Beregn grænsen R<sub>e</sub> = U<sub>L</sub> / IΔn (ved 30 mA: 50 / 0,03 = 1667 Ω), "
          "sammenlign, notér værdien, og tilslut jordlederen igen."},
         "Sæt hjælpeelektroderne i fugtig jord. Husk, at den dårligste værdi kommer i tørt vejr "
         "– en måling efter regn ser pænere ud, end den er.",
         "R<sub>e</sub> ≤ U<sub>L</sub> / IΔn · 1667 Ω ved 30 mA, 167 Ω ved 300 mA"});

    // Shares chapter 6.4.3.7.2 with the entry above but divides U0, not U_L, by the tripping
    // current, so the figures differ for the same device: 230 / 0.03 is about 7.7 kΩ here against
    // 1667 Ω there. The breaker example works the same way, 230 / 130 = 1.77 Ω. The low-current
    // measurement is chosen in the first step because an ordinary test current could trip the
    // residual current device and end the reading.
    t.push_back(
        {"zs",
         "Jordsløjfeimpedans (uden hjælpeelektroder)",
         "6.4.3.7.2 og 6.4.3.7.3",
         "Med spænding",
         "I TN-systemer, og i TT-systemer, hvor hjælpeelektroder ikke er praktiske (ingen plads "
         "eller fliser og asfalt).",
         "Sløjfeimpedansen bestemmer fejlstrømmen I<sub>fejl</sub> = U<sub>0</sub> / "
         "Z<sub>s</sub> og dermed, om beskyttelsesudstyret afbryder i tide. Er Z<sub>s</sub> for "
         "stor, bliver fejlstrømmen for lille, og metaldele kan stå med farlig spænding.",
         "Beskyttelsen skal udløse inden for den krævede tid: Z<sub>s</sub> ≤ U<sub>0</sub> / "
         "I<sub>a</sub>, hvor I<sub>a</sub> er den strøm, der får beskyttelsesudstyret til at "
         "udløse i tide (for en RCD er I<sub>a</sub> = IΔn, så grænsen bliver 230 / 0,03 ≈ 7,7 "
         "kΩ; for en 13 A automatsikring type C ca. 130 A, så Z<sub>s</sub> ≤ 1,77 Ω). "
         "Instrumentet regner selv grænsen ud, når type og IΔn er indtastet.",
         "Under grænsen med god margen = i orden. Tæt på eller over grænsen = for lange eller "
         "for tynde ledere, en dårlig jordforbindelse eller løse samlinger. Grupper med "
         "fejlstrømsafbryder måles med en lille strøm, så fejlstrømsafbryderen ikke udløser under "
         "målingen.",
         {"Vælg måling af sløjfeimpedans, der ikke udløser fejlstrømsafbryderen (den "
          "RCD-venlige måling med lille strøm).",
          "Indstil beskyttelsen (TT eller TN), kortslutningsstrømsfaktoren 1, RCD-typen, IΔn for "
          "den største fejlstrømsafbryder og selektiviteten (G, medmindre den er selektiv).",
          "Slå grupperne og fejlstrømsafbryderne fra, og forbind sort til en fase på "
          "forsyningssiden af fejlstrømsafbryderen, blå til nul og grøn til jordlederen (i TT "
          "afbrudt fra jordklemmen).",
          "Tryk på testknappen, og aflæs Z<sub>s</sub> og den grænse, instrumentet har regnet "
          "ud.",
          "Notér værdien, og tilslut jordlederen igen.",
          "Mål helst også ved det fjerneste udtag i hver gruppe, hvor sløjfeimpedansen er "
          "størst."},
         "Testen sker med spænding på – brug prøveledninger med sikringer, og hold fingrene bag "
         "prøvepindenes skærme.",
         "Z<sub>s</sub> ≤ U<sub>0</sub> / I<sub>a</sub> · instrumentet viser grænsen"});

    // There is no numeric limit, only agreement: the reading at the board is the reference that
    // the later ones are compared with. Swapping two phases reverses the direction, while shifting
    // all three, L2-L3-L1 for L1-L2-L3, keeps it and therefore does not show up in this test.
    t.push_back(
        {"faser",
         "Fasefølge",
         "6.4.3.9",
         "Med spænding",
         "I tavlen og i alle flerfasede tilslutningssteder: CEE-stikkontakter, motorer, "
         "komfurudtag og trefasede apparater.",
         "En trefaset motor drejer den vej, fasefølgen bestemmer. Fasefølgen skal derfor være "
         "den samme overalt (højre omløb, L1-L2-L3), så en motor eller pumpe ikke kører baglæns, "
         "når den flyttes til et andet udtag.",
         "Samme rotationsretning (\"højre\"/\"1.2.3\") overalt i installationen.",
         "Samme rotationsretning overalt = i orden. Modsat retning i ét udtag = to faser er "
         "byttet om i den gruppe.",
         {"Slå spændingen til.",
          "Vælg trefaset spændingsmåling med visning af fasefølgen på installationstesteren.",
          "Mål på L1, L2 og L3 i tavlen, og aflæs rotationsretningen.",
          "Gentag i hver CEE-stikkontakt og ved hvert trefaset apparat.",
          "Notér \"kontrolleret\" i rapporten, når retningen er den samme overalt."},
         "En simpel fasefølgeindikator kan også bruges. Mærk faserne L1, L2 og L3 i tavlen, så "
         "en ombytning er let at finde.",
         "Samme rotationsretning overalt"});

    // The percentages in limit and in the first step come from the catalogue constant, whereas
    // limitShort and the volt figures are literals to be kept in line by hand: 3 % of 230 V is 6.9
    // V and 5 % is 11.5 V. The third step resets the reference to the measured supply voltage so
    // that a low supply is not counted as drop: with 228 V at the supply and 221 V at the outlet
    // the drop is 7 V, about 3.1 %, not 9 V measured from 230 V.
    t.push_back(
        {"fald",
         "Spændingsfald",
         "6.4.3.11",
         "Med spænding (eller beregning)",
         "Fra forsyningspunktet (kabelskab eller måler) til stikkontakter og tilslutningssteder "
         "– især det fjerneste udtag på lange grupper.",
         "Spændingen falder langs et belastet kabel. Et for stort fald giver lamper, der lyser "
         "svagere, og motorer, der bliver overbelastede og varme, fordi de trækker mere strøm.",
         "Højst " + std::string(dropLimitsText) + " – ved 230 V altså 6,9 V henholdsvis 11,5 V.",
         "Under grænsen = i orden. Over grænsen = gruppen skal have et større tværsnit eller "
         "deles op. Et stort fald ved en lille belastning tyder på en dårlig samling.",
         {"Indstil spændingsmålingen med grænsen i procent – " + std::string(dropLimitsText) +
              " – og 230 V som mærkespænding.",
          "Mål spændingen ved forsyningspunktet (kabelskab eller måler).",
          "Sæt mærkespændingen til den målte værdi ved forsyningspunktet, og mål ved det "
          "fjerneste udtag i gruppen.",
          "Mål med en kendt belastning tilsluttet, eller ubelastet, og notér, hvilken af delene.",
          "Du kan også beregne faldet ud fra kabeltype, længde og strøm med beregneren til "
          "kabeldimensionering.",
          "Notér spændingsfaldet og grænsen i rapporten (ved 230 V: 6,9 V for belysning og 11,5 "
          "V for andre grupper)."},
         "Faldet skal regnes ved den strøm, gruppen er dimensioneret til – ikke ved den "
         "tilfældige belastning under målingen.",
         "≤ 3 % belysning · ≤ 5 % andre grupper"});

    return t;
}

} // namespace

// Callers get a reference to the shared list and must not expect to alter it; references to single
// tests stay valid as well, since the vector never grows after it is built.
const std::vector<InstTest>& instTests() {
    // Built on the first call, not at program start, so it does not depend on the initialisation
    // order of statics in other source files. The language makes this initialisation run once even
    // when several threads arrive together.
    static const std::vector<InstTest> tests = buildTests();
    return tests;
}

// The procedure, reason, limit and tip are not searched: "motorer" stands in the place of the
// phase sequence test but only in the reason of the voltage drop test, so that word cannot find
// the latter.
bool instTestMatches(const InstTest& test, const SearchQuery& query) {
    // The space keeps the last word of the title and the first word of the place from running
    // together into a false match.
    return query.matches(test.title + " " + test.where);
}

// Meant for tests that instTestMatches accepts; it does not check the match itself.
SearchRank instTestRank(const InstTest& test, const SearchQuery& query) {
    // Without a query there is nothing to compare, so every test gets the same default rank and
    // none is put ahead of another.
    if (query.empty())
        return {};
    // The title goes in alone as the name and again together with the place as the full text. That
    // second string must stay the same as the one in instTestMatches; if a field is added to one,
    // add it to the other, or a test could be a hit on words its rank knows nothing of.
    return searchRank(query, searchCodes(test.title), searchCodes(test.title + " " + test.where));
}

} // namespace fl
