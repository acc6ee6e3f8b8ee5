// The page catalogue's two tables.

#include "pages/page_catalogue.h"

namespace app {

// The table is built on the first call and lives until the program ends, so references and
// iterators into it stay valid. Its keys are icon ids: "udregnere" and "insttest" have no entry
// because pageIconSvg maps them to "formel" and "install" before it looks here. Those two and
// "finder", its fallback, must not be removed or renamed without changing that function too.
const std::map<std::string, std::string>& pageIcons() {
    // A lambda called on the spot lets the shared parts be local strings; the map holds its own
    // copies, so they can go once it is built. Initialising a function's static runs once, even
    // when several threads make the first call together.
    static const std::map<std::string, std::string> icons = [] {
        // Parts that several icons share.
        const std::string circuit =
            R"(<path d="M6 10h10m8 0h18v24H6V10"/><rect x="16" y="6" width="8" height="8"/>)";
        // Two plates lie across the loop's left wire at x = 6: the long one from x = 3 to 9, the
        // short one from 5 to 7. Both are placed by circuit's coordinates, so moving that wire
        // means moving them as well. The cross is centred on (30, 24), inside the loop.
        const std::string source = R"(<path d="M30 22v4m-4-2h8"/><path d="M3 20h6M5 24h2"/>)";
        // Takes the place of source in the two guide icons: lines of text start at x = 12, and a
        // question mark stands at x = 38, its hook a three-quarter circle of radius 4 around (38,
        // 20).
        const std::string guide = R"(<path d="M12 22h8M12 28h12M12 34h6"/>)"
                                  R"(<path d="M34 20a4 4 0 1 1 4 4v3"/><path d="M38 31v2"/>)";
        // One full wave around y = 40, below the loop's bottom wire at y = 34. The first half ends
        // at x = 36; "s" mirrors the control point before it, so the second half swings as far
        // down as the first went up and ends at x = 42. Adding it is what tells the two "ac" icons
        // from their plain counterparts.
        const std::string sine = R"(<path d="M30 40c2-5 4-5 6 0s4 5 6 0"/>)";
        // The curve falls from (4, 18) to its lowest point at (24, 30), which is also the centre
        // of both circles, and rises again to (44, 18). The three ids that use this part therefore
        // show the same picture.
        const std::string cable =
            R"(<path d="M4 18c10 0 10 12 20 12s10-12 20-12"/>)"
            R"(<circle cx="24" cy="30" r="6"/><circle cx="24" cy="30" r="2"/>)";
        // A closed outline: the pairs after the first one following M are read as line ends, and z
        // returns to (27, 6). Its lowest point is y = 42, which leaves room for the line that
        // "ikmin" adds at y = 44.
        const std::string bolt = R"(<path d="M27 6 14 26h9l-3 16 14-22h-9z"/>)";
        // Adjacent literals are joined without a space, so a path may be split only where the
        // joined text still parses, as in "trafo", where "H4" is followed by "M44". A bracket
        // right before a quote ends a raw literal: an attribute such as transform="rotate(45)"
        // would need a custom delimiter. If a key is repeated, only one of its entries is kept,
        // without a warning.
        return std::map<std::string, std::string>{
            {"kreds", circuit + source},
            {"kredsac", circuit + source + sine},
            {"kredsguide", circuit + guide},
            {"kredsguideac", circuit + guide + sine},
            {"opgaver", R"(<path d="M10 6h22l8 8v28H10z"/><path d="M32 6v8h8"/>)"
                        R"(<path d="M16 22h16M16 28h16M16 34h10"/><path d="M6 14l4 4 6-8"/>)"},
            {"trafo", R"(<path d="M4 8h10v4a3 3 0 0 1 0 6a3 3 0 0 1 0 6a3 3 0 0 1 0 6v4H4)"
                      R"(M44 8H34v4a3 3 0 0 0 0 6a3 3 0 0 0 0 6a3 3 0 0 0 0 6v4h10"/>)"
                      R"(<path d="M22 6v36M26 6v36"/>)"},
            {"trefase",
             R"(<path d="M24 6v12M24 18L10 38M24 18l14 20"/>)"
             R"(<rect x="21" y="9" width="6" height="8"/><circle cx="24" cy="18" r="2"/>)"},
            {"komp", R"(<path d="M4 24h16m8 0h16M20 12v24M28 12v24"/>)"},
            {"kabel", cable},
            {"sf1", cable},
            {"sf3", cable},
            {"ikmax", bolt},
            {"ikmin", bolt + R"(<path d="M8 44h32"/>)"},
            {"acdemo", R"(<path d="M2 24c5-16 9-16 14 0s9 16 14 0s9-16 14 0"/>)"
                       R"(<path d="M2 24h44" stroke-dasharray="2 3"/>)"},
            {"ac", R"(<path d="M2 24c5-14 9-14 14 0s9 14 14 0"/>)"
                   R"(<rect x="32" y="20" width="12" height="8"/>)"},
            {"res", R"(<path d="M2 24h8m28 0h8"/><rect x="10" y="18" width="28" height="12"/>)"},
            {"ovelser", R"(<path d="M8 8h26l6 6v26H8z"/><path d="M14 20l4 4 8-8M14 32h18"/>)"},
            {"eksamen",
             R"(<circle cx="24" cy="26" r="16"/><path d="M24 26V16M24 26l7 5M20 4h8"/>)"},
            {"formel", R"(<rect x="10" y="6" width="28" height="36" rx="3"/>)"
                       R"(<path d="M16 16h16M16 24h16M16 32h10"/>)"},
            {"finder",
             R"(<circle cx="20" cy="20" r="12"/><path d="M29 29l12 12M14 20h12M20 14v12"/>)"},
            {"ordliste", R"(<path d="M8 6h24a6 6 0 0 1 6 6v30H14a6 6 0 0 1-6-6z"/>)"
                         R"(<path d="M8 36a6 6 0 0 1 6-6h24M16 14h14M16 20h10"/>)"},
            {"minform", R"(<path d="M10 4h20l8 8v32H10z"/>)"
                        R"(<path d="M16 22h16M16 28h16M16 34h10M30 4v8h8"/>)"},
            {"calc",
             R"(<rect x="10" y="4" width="28" height="40" rx="3"/>)"
             R"(<path d="M16 10h16v8H16zM16 26h2M23 26h2M30 26h2M16 33h2M23 33h2M30 33h2"/>)"},
            {"enheder", R"(<path d="M6 16h30l-6-6M42 32H12l6 6"/>)"},
            {"farve",
             R"(<path d="M2 24h8m28 0h8"/><rect x="10" y="17" width="28" height="14" rx="5"/>)"
             R"(<path d="M16 17v14M22 17v14M28 17v14M33 17v14"/>)"},
            {"energi", R"(<path d="M26 4L12 28h12l-4 16 16-26H24z"/>)"},
            {"tri", R"(<path d="M8 40h32L8 10z"/><path d="M8 34h6v6"/>)"},
            {"vec", R"(<path d="M6 42L36 12"/><path d="M26 12h10v10"/>)"
                    R"(<path d="M6 42h30" stroke-dasharray="3 3"/>)"},
            {"motor",
             R"(<circle cx="20" cy="24" r="14"/><path d="M34 24h12M13 30V18l7 8 7-8v12"/>)"},
            {"statistik", R"(<path d="M6 42h36M12 38V26M21 38V14M30 38V22M39 38V30"/>)"},
            {"opgaveark",
             R"(<path d="M10 4h20l8 8v32H10z"/><path d="M16 18h16M16 25h16M16 32h8M30 4v8h8"/>)"
             R"(<path d="M27 36l3 3 6-7"/>)"},
            {"formelkort", R"(<rect x="4" y="14" width="30" height="22" rx="3"/>)"
                           R"(<path d="M12 9h29a3 3 0 0 1 3 3v19M11 25h16"/>)"},
            {"install",
             R"(<path d="M14 6v10M26 6v10M8 16h24v8a12 12 0 0 1-24 0z"/><path d="M20 36v8"/>)"
             R"(<path d="M36 30h8M36 22h8M36 38h8" stroke-dasharray="2 3"/>)"},
            {"tekstopgaver", R"(<path d="M10 4h20l8 8v32H10z"/>)"
                             R"(<path d="M16 16h12M16 22h16M16 28h16M16 34h10M30 4v8h8"/>)"},
            {"minedata", R"(<path d="M24 6v24M15 21l9 9 9-9"/><path d="M8 32v8h32v-8"/>)"},
        };
    }();
    return icons;
}

// The keys here are page ids, not icon ids: "udregnere" and "insttest" have their own texts, while
// the icon id "formel" has none. Look ids up with find and handle a miss, since a const map has no
// operator[] and at() throws.
const std::map<std::string, std::string>& pageDescriptions() {
    // The texts are markup, as "res" shows with its sub tag, so a literal < or & has to be written
    // as an entity. They also hold letters outside ASCII, so size() counts bytes: in UTF-8 the "φ"
    // in "komp" counts as two.
    static const std::map<std::string, std::string> descriptions = {
        {"kreds", "Modstande og jævnstrøm – hele udregningen, også baglæns"},
        {"kredsguide", "Jævnstrøm – kun formlerne i rækkefølge med forklaring, så du regner selv"},
        {"kredsac", "R, L og C med vekselstrøm – hele udregningen, også baglæns"},
        {"kredsguideac",
         "Vekselstrøm – kun formlerne i rækkefølge med forklaring, så du regner selv"},
        {"opgaver", "Opgaver, din lærer har sendt til klassen – åbn, regn og aflever"},
        {"trafo", "Diagram og formelhjul – skriv det kendte, find resten"},
        {"trefase", "Stjerne og trekant, omkobling og fejl"},
        {"ovelser", "Tilfældige opgaver med svar-tjek og tips"},
        {"eksamen", "Opgaver på tid med point og gennemgang"},
        {"finder", "Klik dig frem til emnet og se alle formlerne til det"},
        {"udregnere",
         "Alle udregnere, ordnet efter emne – skriv det du kender, så regner programmet resten"},
        {"insttest", "De otte prøver ved verifikation: hvad, hvorfor, grænser og sådan gør du"},
        {"komp", "Find kondensatoren til en bedre cos φ"},
        {"kabel", "Find tværsnittet ud fra spændingsfaldet"},
        {"sf1", "Spændingsfald i volt og procent med R og X fra kabeltabellen"},
        {"sf3", "Spændingsfald mellem to faser med R og X fra kabeltabellen"},
        {"ikmax", "Største kortslutningsstrøm i gruppetavlen"},
        {"ikmin", "Mindste kortslutningsstrøm i tavlen og ved brugsgenstanden"},
        {"acdemo", "Skru på R, L, C og f – og se kurverne ændre sig"},
        {"ac", "R, L og C i serie – alt på én gang"},
        {"res", "Hurtig udregning af R<sub>total</sub>"},
        {"energi", "kWh, pris, besparelse og tilbagebetaling"},
        {"motor", "Mærkeplade: strøm, η, slip, moment og startstrøm"},
        {"statistik", "Se hvilke emner du har styr på – og hvilke du skal øve"},
        {"opgaveark", "Print opgaver at regne på papir – med facit bagerst"},
        {"formelkort", "Lær formlerne udenad med kort, der kommer igen"},
        {"tekstopgaver", "Opgaver som til prøven – find tallene i teksten og regn flere trin"},
        {"install", "Ledningsfarver, IP-koder og el-symboler – slå op, når du tegner og monterer"},
        {"calc", "Regn med brøker, potenser og præfikser – og se udregningen igen"},
        {"enheder", "Omregn præfikser, kWh og joule, mm² og diameter, grader og radianer"},
        {"farve", "Læs modstandens værdi ud fra farveringene"},
        {"ordliste", "Fagordene forklaret kort – slå op, når et ord driller"},
        {"minform", "Vælg dine egne formler og hent dem som PDF"},
        {"minedata", "Gem din statistik og dine kort i en fil – og hent dem igen"},
        {"tri", "Find sider og vinkler i en retvinklet trekant"},
        {"vec", "Læg vektorer sammen og se summen tegnet"},
    };
    return descriptions;
}

} // namespace app
