/*
 * Renders the page's sections as HTML strings, with renderSection choosing the sheet by section
 * id. The symbol, floor-plan and IP sheets are composed here from table data, while the other
 * three come from functions in the inst namespace that use the same opening helpers. The IP sheet
 * is the one that depends on the typed code: it explains the code, marks its digits in two tables
 * and makes the table lines into links to neighbouring codes. Those links and the deck buttons
 * carry prefixes that InstallPage::followLink takes apart.
 */
#include "reference/install_sheets.h"
#include "reference/install_page.h"

#include <vector>

#include "core/palette.h"
#include "core/sheet_blocks.h"
#include "core/text_util.h"
#include "reference/inst_tables.h"
#include "reference/ip_code.h"
#include "reference/symbols.h"

namespace app {

namespace inst {

std::string openCard(const std::string& title) {
    return "<div class=\"card\"><h3 class=\"sh\">" + title + "</h3>";
}

// Opens both a div and a table, so the caller must end it with closeTable, which closes the two.
// The headers are inserted as markup and may hold tags such as sub.
std::string openTable(std::initializer_list<const char*> headers) {
    std::string out = "<div class=\"tbl\"><table><tr>";
    for (const char* h : headers)
        out += std::string("<th>") + h + "</th>";
    return out + "</tr>";
}

// The bold lead and the text are joined by one space and nothing else, so a colon or dash between
// them has to be part of the item.
std::string leadList(std::initializer_list<std::pair<std::string, std::string>> items) {
    std::string out = "<ul>";
    for (const auto& [lead, text] : items)
        out += "<li><b>" + lead + "</b> " + text + "</li>";
    return out + "</ul>";
}

} // namespace inst

namespace {

// Three cells to a row, each framed in the palette's line colour.
std::string symbolGrid(const std::vector<fl::InstSymbol>& symbols) {
    // The table is still open when the grid is returned; symbolsSheet and planSheet append its
    // closing tag themselves.
    std::string out = "<table width=\"100%\" cellpadding=\"8\">";
    const std::string border = fl::palette().line;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const fl::InstSymbol& s = symbols[i];
        // Rows open at index 0, 3, 6 and close at 2, 5, 8.
        if (i % 3 == 0)
            out += "<tr>";
        // Tiles, so that a narrow view lays them out fewer to a row.
        out += "<td class=\"tile\" style=\"vertical-align:top;border:1px solid " + border +
               "\" width=\"33%\"><p class=\"center\">" + fl::symbolSvg(s.svg, 150) + "</p><p><b>" +
               s.name + "</b></p><p class=\"crumb\">" + s.explanation + "</p></td>";
        if (i % 3 == 2)
            out += "</tr>";
    }
    // Closes a last row that is not full. With 7 symbols, index 6 opens the third row and the loop
    // ends before index 8 could close it; with 6 symbols the loop has closed them all.
    if (symbols.size() % 3 != 0)
        out += "</tr>";
    return out;
}

std::string symbolsSheet() {
    return inst::openCard("El-symboler (europæiske, IEC 60617)") +
           "<p class=\"hint0\">De mest brugte symboler i strømvejs- og kredsløbsdiagrammer. "
           "Jeres skole kan bruge flere – fx installationssymboler på plantegninger.</p>" +
           symbolGrid(fl::circuitSymbols) + "</table>" + InstallPage::cardsLink("sym") + "</div>";
}

// The grid's table is closed before the reading notes, so that the list stands below the grid and
// not inside it.
std::string planSheet() {
    return inst::openCard("Installationssymboler på plantegningen") +
           "<p class=\"hint0\">Sådan tegnes stikkontakter, afbrydere, lampeudtag og ledningsveje "
           "på en plantegning (installationstegning). Symbolerne sidder på væggene set ovenfra; "
           "en streg fra symbolet går ind til væggen. Skoler og tegneprogrammer kan bruge små "
           "varianter – betydningen er den samme.</p>" +
           symbolGrid(fl::planSymbols) + "</table>" +
           inst::leadList({
               {"Sådan læses en plantegning:",
                "Hver afbryder er forbundet med en tynd streg – en tændstreg – til det "
                "lampeudtag, den tænder. Et tal ved en stikkontakt er antallet af udtag, et lille "
                "tal ved en ledningsvej antallet af ledere."},
               {"Højder",
                "skrives tit ved symbolet eller i en liste: stikkontakter 0,3 m over gulvet "
                "(i køkkenet 1,1 m, over bordpladen), afbrydere 1,0–1,2 m og tavlen 1,2–1,8 m "
                "til overkanten."},
               {"Grupper:",
                "Tavlen deles i grupper, fx lys, stikkontakter, komfur og opvaskemaskine. "
                "Gruppenummeret skrives ved symbolerne eller i en gruppeliste."},
           }) +
           InstallPage::cardsLink("plan") + "</div>";
}

// Blank text is not an error: it gives neither explanation nor message, and both digits stay "X".
// Text that cannot be read gives the message and also leaves "X" in both, so no digit from a
// failed reading is marked.
std::string ipSheet(const std::string& codeText) {
    // The digits to mark: the first code's, but only when the whole text reads; a list from a
    // failed reading is meaningless.
    std::string first = "X";
    std::string second = "X";
    std::string out = "<div class=\"card\">";
    if (!fl::trim(codeText).empty()) {
        std::vector<fl::IpCode> codes;
        if (fl::ipParse(codeText, codes)) {
            // Relies on a successful ipParse leaving at least one code in the list. The
            // explanation gets the whole list, the tables just these two digits.
            first = codes.front().firstDigit;
            second = codes.front().secondDigit;
            out += fl::ipExplain(codes);
        } else {
            out += fl::msgBox(fl::ipReadFault(codeText), true);
        }
    }
    out += "<p class=\"crumb\">IP = \"International Protection\". Første ciffer: beskyttelse mod "
           "faste genstande og støv (og mod at røre ved farlige dele). Andet ciffer: beskyttelse "
           "mod vand. Jo højere tal, jo bedre. Tryk på en linje i tabellerne for at slå den "
           "op.</p></div>";

    // An outer table without borders puts the two digit cards side by side. Each card and its
    // inner table must be closed before the next cell begins.
    out += "<table width=\"100%\"><tr><td style=\"vertical-align:top;border:0\">" +
           inst::openCard("1. ciffer – faste genstande og støv") + "<table>";
    for (const fl::IpDigit& row : fl::ipFirstDigits)
        out += InstallPage::ipTableRows(1, row, first, second);
    out += "</table></div></td><td style=\"vertical-align:top;border:0\">" +
           inst::openCard("2. ciffer – vand") + "<table>";
    for (const fl::IpDigit& row : fl::ipSecondDigits)
        out += InstallPage::ipTableRows(2, row, first, second);
    out += "</table></div></td></tr></table>";

    // The codes and uses come from ipTypical, but the notes below the table are fixed text and do
    // not follow changes to it.
    out += inst::openCard("Typisk brug") + "<table>";
    for (const auto& [codes, use] : fl::ipTypical)
        out +=
            "<tr><td><b>" + codes + "</b></td><td style=\"text-align:left\">" + use + "</td></tr>";
    out += "</table><ul>"
           "<li><b>X</b> betyder, at cifferet ikke er angivet: IPX4 siger kun noget om vand.</li>"
           "<li><b>7 og 8</b> (neddykning) dækker ikke automatisk vandstråler (5 og 6). Et "
           "produkt, der kan begge dele, mærkes fx IPX5/IPX7.</li>"
           "<li><b>Badeværelse</b> (DS/HD 60364-7-701): zone 0 mindst IPX7, zone 1 og 2 mindst "
           "IPX4 – og IPX5, hvor der spules med vand ved rengøring.</li>"
           "<li>Efter cifrene kan der stå et bogstav: A, B, C eller D for beskyttelse mod "
           "berøring med hånd, finger, værktøj eller tråd – det skrives kun, når det beskytter "
           "personer bedre, end første ciffer siger – og H, M, S eller W for særlige "
           "oplysninger.</li></ul>"
           "<p class=\"crumb\">Tjek altid de gældende regler og jeres undervisningsmateriale – "
           "tabellen er et opslag, ikke hele reglen.</p>" +
           InstallPage::cardsLink("ip") + "</div>";
    return out;
}

} // namespace

// The id must have a title in instSectionTitles, since at() throws otherwise. The title is lowered
// because it stands in the middle of the button's sentence.
std::string InstallPage::cardsLink(const std::string& id) {
    return "<p><a class=\"btn primary\" href=\"cards:" + id + "\">Øv " +
           fl::lower(fl::instSectionTitles.at(id)) + " med kort</a></p>";
}

std::string InstallPage::ipTableRows(int table, const fl::IpDigit& row, const std::string& first,
                                     const std::string& second) {
    const std::string code = table == 1 ? "IP" + row.digit + second : "IP" + first + row.digit;
    const bool marked = row.digit == (table == 1 ? first : second);
    std::string out = "<tr";
    if (marked)
        out += " class=\"calc\"";
    out += "><td><a href=\"ip:" + code + "\"><b>" + row.digit +
           "</b></a></td><td style=\"text-align:left\"><a href=\"ip:" + code + "\">" +
           row.protection + "</a>";
    if (!row.example.empty())
        out += " <span class=\"crumb\">– " + row.example + "</span>";
    return out + "</td></tr>";
}

// The ids are the ones the tabs store, so a renamed id must be changed here as well or its tab
// falls through to the symbols. The code text matters to "ip" alone.
std::string InstallPage::renderSection(const std::string& id, const std::string& codeText) {
    if (id == "farve")
        return inst::coloursSheet();
    if (id == "ip")
        return ipSheet(codeText);
    if (id == "plan")
        return planSheet();
    if (id == "sikring")
        return inst::fusesSheet();
    if (id == "maal")
        return inst::measureSheet();
    return symbolsSheet();
}

} // namespace app
