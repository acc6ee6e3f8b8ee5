/*
 * Builds the exercise page as one HTML string, from the heading and picture through the givens and
 * the list of quantities to find, down to a blank work table. A single solve at the start feeds
 * it, but the function itself uses only the message, the givens and whether there are steps, so it
 * writes out no computed value.
 */
#include "solve/circuit_task_sheet.h"

#include "circuit/circuit_model.h"
#include "core/sheet_blocks.h"
#include "core/text_util.h"
#include "solve/circuit_sheet_parts.h"

namespace fl {

std::string circuitTaskSheet() {
    const CircuitSolution solution = solveForSheet(false);
    const bool ac = currentCircuit().mode == "ac";

    std::string html = circuitSheetHead("Opgaveark", "Opgave: regn kredsløbet", ac);
    html += circuitPictureHtml();
    // A message does not end the sheet: the task list and the work table still follow the box.
    if (!solution.message.empty())
        html += msgBox(solution.message, true);
    if (!solution.givens.empty())
        html += "<h3 class=\"sh\">Det er opgivet</h3><div class=\"known\">" +
                joinParts(solution.givens) + "</div>";

    static const std::vector<std::string> dcItems = {
        "den samlede modstand R<sub>tot</sub>", "strømmen I og strømmen i hver gren",
        "spændingen over hver komponent", "effekten P i hver komponent og i alt"};
    static const std::vector<std::string> acItems = {
        "reaktanserne X<sub>L</sub> og X<sub>C</sub>", "impedansen Z og vinklen φ",
        "strømmen I og strømmen i hver gren", "spændingen over hver komponent",
        "effekterne P, Q og S og cos φ"};
    html += "<h3 class=\"sh\">Find</h3><ol>";
    for (const std::string& item : ac ? acItems : dcItems)
        html += "<li>" + item + "</li>";
    html += "</ol>";

    html +=
        "<p class=\"hint0\">Skriv formlen først, sæt tallene ind, og husk enheden på resultatet. "
        "Tjek til sidst med Kirchhoffs love";
    // The sentence is left open above so that alternating current can add the power triangle,
    // where P = 3 and Q = 4 give S = 5.
    html += ac ? " og effekttrekanten (S² = P² + Q²)." : ".";
    html += "</p>";

    // Column widths as attributes: a style attribute on a cell would take the place of the
    // sheet's border and leave that header cell without its frame.
    html += "<h3 class=\"sh\">Din udregning</h3><table class=\"dataTable\" width=\"100%\"><tr><th "
            "width=\"22%\">Størrelse</th><th width=\"38%\">Formel</th><th>Tal ind og "
            "resultat</th></tr>";
    for (int i = 0; i < 10; ++i)
        html += "<tr><td>&nbsp;<br>&nbsp;</td><td></td><td></td></tr>";
    html += "</table>";

    // Without steps there is no worked answer to look up, so the pointer is left out.
    if (!solution.steps.empty())
        html += "<p class=\"crumb\">Facit kan ses i \"Tegn et kredsløb\" (hele udregningen) eller "
                "trin for trin i \"Kredsløb – fremgangsmåde\".</p>";
    return html + "</div>";
}

} // namespace fl
