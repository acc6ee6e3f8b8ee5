/*
 * Turns the list from fl::instTests() into the two text tabs: one explains what each test is for,
 * the other gives its steps. Both walk the same list in the same order, so test number 3 is the
 * same test in either tab, and each adds fixed cards around the list. The links written here are
 * answered by InstTestPage::followLink(), so their prefixes must suit the cases it handles.
 * renderTab() is the way in and builds the whole text anew on each call.
 */
#include "reference/insttest_page.h"

#include "core/text_util.h"
#include "reference/inst_tests.h"

// The explanation and procedure tabs of the installation-test page.

namespace app {

namespace {

// The label goes in as markup, not escaped, which lets a chip show subscripts.
std::string chip(const char* href, const char* text) {
    return std::string("<a class=\"chip\" href=\"") + href + "\">" + text + "</a>";
}

const char* const kSep = " &nbsp; ";

// The part after "cards:" is the name followLink() passes on to openInstDeck().
std::string cardsButton() {
    return "<p><a class=\"btn primary\" href=\"cards:test\">Øv test af installation med "
           "kort</a></p>";
}

// Builds a summary table first and then one card per test; the titles in the table jump to the
// cards.
std::string explanationTab() {
    const auto& tests = fl::instTests();
    std::string out =
        "<div class=\"card\"><h3 class=\"sh\">Hvad er en verifikation?</h3>"
        "<p>Før en ny installation eller en udvidelse må bruges, skal den <b>verificeres</b>. Det "
        "består af tre dele: <b>eftersyn</b> (man ser installationen igennem: rigtigt materiel, "
        "rigtige farver, aflastninger, afdækninger, mærkning), <b>afprøvning</b> (målinger med en "
        "installationstester) og <b>rapportering</b> (alle værdier skrives i en rapport til "
        "ejeren). Afprøvningen laves i en bestemt rækkefølge: først de prøver, der kræver "
        "spændingsløs installation, og først når de er i orden, de prøver, der laves med "
        "spænding på.</p>"
        "<table width=\"100%\" cellpadding=\"6\"><tr><th>Nr.</th><th>Prøve</th><th>Kapitel</th>"
        "<th>Tilstand</th><th>Grænse (kort)</th></tr>";
    for (std::size_t i = 0; i < tests.size(); ++i) {
        const fl::InstTest& t = tests[i];
        // The link and the card's anchor below are made from the same id: "re" gives "#t-re" here
        // and the name "t-re" there. If the two drift apart, the click finds no anchor and the
        // page does not move.
        out += "<tr><td><b>" + std::to_string(i + 1) +
               "</b></td><td style=\"text-align:left\"><a href=\"#t-" + t.id + "\">" + t.title +
               "</a></td><td>" + t.section + "</td><td style=\"text-align:left\">" + t.state +
               "</td><td style=\"text-align:left\">" + t.limitShort + "</td></tr>";
    }
    out += "</table><p class=\"hint0\">Grænserne er dem, vejledningen og DS/HD 60364-6 angiver. "
           "Tjek altid den gældende udgave af standarden og jeres undervisningsmateriale.</p>"
           "</div>";

    for (const fl::InstTest& t : tests) {
        // Leaves its last paragraph open so that extra chips can follow on the same line; it is
        // closed after the branches.
        out += "<div class=\"card\"><a name=\"t-" + t.id + "\"></a><h3 class=\"sh\">" + t.title +
               " <span class=\"crumb\">· kapitel " + t.section + " · " + fl::lower(t.state) +
               "</span></h3><p><b>Hvor:</b> " + t.where + "</p><p><b>Hvorfor:</b> " + t.why +
               "</p><p><b>Grænse:</b> " + t.limit + "</p><p><b>Sådan læses resultatet:</b> " +
               t.judge + "</p><p>" + chip("tab:hvordan", "→ Sådan gør du");
        // Only these two ids get extra links. A changed id raises no error: its card just loses
        // them.
        if (t.id == "re")
            out += kSep + chip("go:instRe", "→ Udregner: R<sub>e</sub> = U<sub>L</sub> / IΔn");
        else if (t.id == "fald")
            out += kSep + chip("tab:beregn", "→ Beregn spændingsfaldet") + kSep +
                   chip("go:kabel", "→ Kabeldimensionering");
        out += "</p></div>";
    }

    out += "<div class=\"card\"><h3 class=\"sh\">Godt at vide</h3><ul>"
           "<li><b>Rækkefølgen</b> er ikke tilfældig: kontinuitet og isolation måles spændingsløst "
           "og skal være i orden, før man overhovedet sætter spænding på – ellers kan man sætte "
           "spænding på en fejl.</li>"
           "<li><b>Isolationstesten</b> lægger 500 V på. Afbryd elektronik, dæmpere, "
           "overspændingsbeskyttelse og apparater med filtre først, ellers går de i stykker eller "
           "giver en falsk lav værdi.</li>"
           "<li><b>Ved RCD-testen</b> afbrydes strømmen på gruppen flere gange. Advar brugerne, og "
           "tænk på frysere og it-udstyr.</li>"
           "<li><b>Jordmodstand og sløjfeimpedans</b> er to veje til samme mål: at fejlstrømmen "
           "afbrydes, før berøringsspændingen bliver farlig. TT-system → mål jordmodstanden; "
           "TN-system → mål sløjfeimpedansen.</li>"
           "<li><b>Rapporten</b> er dokumentationen. Skriv alle værdier, instrumentets type og "
           "dato – ikke bare \"OK\".</li></ul>" +
           cardsButton() + "</div>";
    return out;
}

// Same tests as in the explanation, but with their steps. The cards here carry no anchors, so "#"
// links belong to the other tab.
std::string procedureTab() {
    const auto& tests = fl::instTests();
    // kGuidePublisher is a char pointer, so it is wrapped in std::string to be joined with the
    // literals.
    std::string out =
        "<div class=\"card\"><h3 class=\"sh\">Før du begynder</h3><ul>"
        "<li>Lav <b>eftersynet</b> først: er materiellet korrekt, er lederne rigtigt farvet og "
        "forbundet, er der afdækninger, aflastninger og mærkning? Fejl, man kan se, skal rettes, "
        "før man måler.</li>"
        "<li>Tjek <b>installationstesteren</b>: batteri, prøveledninger uden skader, sikringerne i "
        "prøveledningerne hele, og at instrumentet er inden for kalibreringsdato.</li>"
        "<li>Gør installationen <b>spændingsløs</b> til de to første prøver, og sikr mod "
        "genindkobling. Kontrollér spændingsløsheden med en spændingstester.</li>"
        "<li>Hav en <b>blæksprutte</b> (kortslutningssæt), en lang måleledning og rapportskemaet "
        "klar.</li></ul>"
        "<p class=\"hint0\">Knapnavnene i trinnene er fra Metrel MI3152 (" +
        std::string(kGuidePublisher) +
        "s vejledning). På andre testere hedder funktionerne næsten det samme: R LOW / "
        "kontinuitet, R ISO / isolation, U / spænding, RCD, Z LOOP / Zs, Jord / "
        "R<sub>E</sub>.</p></div>";

    for (std::size_t i = 0; i < tests.size(); ++i) {
        const fl::InstTest& t = tests[i];
        out += "<div class=\"card\"><h3 class=\"sh\">" + std::to_string(i + 1) + ". " + t.title +
               " <span class=\"crumb\">· " + fl::lower(t.state) +
               "</span></h3><p class=\"hint0\"><b>Hvor:</b> " + t.where + "</p><ol>";
        for (const std::string& step : t.steps)
            out += "<li>" + step + "</li>";
        out += "</ol><p><b>Grænse:</b> " + t.limit + "</p>";
        // The tip is optional; without this test an empty one would leave a bare "Tip:" line.
        if (!t.tip.empty())
            out += "<p class=\"hint0\"><b>Tip:</b> " + t.tip + "</p>";
        out += "<p>" + chip("tab:hvad", "→ Hvorfor laver man denne prøve?");
        // Here "re" leads to the calculator tab, while the explanation sends the same test to
        // "go:instRe".
        if (t.id == "re")
            out += kSep + chip("tab:beregn", "→ Beregn grænsen for R<sub>e</sub>");
        else if (t.id == "fald")
            out += kSep + chip("tab:beregn", "→ Beregn spændingsfaldet");
        out += "</p></div>";
    }

    // These limits are written out by hand and not taken from the tests, so a new limit in
    // fl::instTests() must be carried over here as well. For a 30 mA RCD the three test currents
    // are 15, 30 and 150 mA: for the general type no trip at the first, at most 300 ms at the
    // second and 40 ms at the third.
    out += "<div class=\"card\"><h3 class=\"sh\">Isolationstest – testspænding og grænse</h3>"
           "<div class=\"tbl\"><table><tr><th>Kreds</th><th>Testspænding U<sub>iso</sub></th>"
           "<th>Mindste R<sub>iso</sub></th></tr>"
           "<tr><td style=\"text-align:left\">SELV og PELV</td><td>250 V</td><td>0,5 MΩ</td></tr>"
           "<tr><td style=\"text-align:left\">Til og med 500 V, og FELV</td><td>500 V</td>"
           "<td>1 MΩ</td></tr>"
           "<tr><td style=\"text-align:left\">Over 500 V</td><td>1000 V</td><td>1 MΩ</td></tr>"
           "</table></div>"
           "<h3 class=\"sh\">RCD – udløsetider</h3>"
           "<div class=\"tbl\"><table><tr><th>Prøvestrøm</th><th>Almindelig (G)</th>"
           "<th>Selektiv (S)</th></tr>"
           "<tr><td>½ · IΔn</td><td>må ikke udløse</td><td>må ikke udløse</td></tr>"
           "<tr><td>1 · IΔn</td><td>≤ 300 ms</td><td>130–500 ms</td></tr>"
           "<tr><td>5 · IΔn</td><td>≤ 40 ms</td><td>50–150 ms</td></tr>"
           "</table></div>" +
           cardsButton() + "</div>";
    return out;
}

} // namespace

// draw() does not call this for "beregn", which would otherwise come out as the procedure. A
// stored key that matches no tab does end up there.
std::string InstTestPage::renderTab(const std::string& key) {
    return key == "hvad" ? explanationTab() : procedureTab();
}

} // namespace app
