/*
 * Builds a guide to working the drawn circuit by hand: the formulas in solving order, the reason
 * for each and the inputs it needs. The circuit is solved first, and a message from that solve
 * replaces the sheet. Head, picture, givens and a hint about missing values come next; without
 * steps the sheet ends there. The steps are then walked once while a map from key to step number
 * grows, which lets a step point back to where its inputs were found. Advice on checking, picked
 * from how the solve explained the circuit, closes the sheet.
 */
#include "solve/circuit_guide_sheet.h"

#include <map>

#include "circuit/circuit_model.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/text_util.h"
#include "explain/circuit_worksheet.h"
#include "solve/circuit_sheet_parts.h"
#include "solve/theory_texts.h"

namespace fl {

namespace {

std::string pageMark(const std::string& pages) {
    // Returning here also makes reading the first character below valid. A reference starting with
    // a digit, such as 42, is taken as a page of the formula book and gets that label; other text
    // stands alone in the brackets.
    if (pages.empty())
        return "";
    const bool book = pages[0] >= '0' && pages[0] <= '9';
    return " <span class=\"crumb\">(" + std::string(book ? "formelsamlingen s. " : "") + pages +
           ")</span>";
}

// "Det skal du bruge": each input with the step that found it, "opgivet" when the task gave
// it, and no mark for a value the solve chose itself.
std::string needsHtml(const SheetStep& step, const std::map<std::string, int>& stepOfKey,
                      const CircuitSolution& solution) {
    std::vector<std::string> items;
    for (const std::string& key : split(step.quantities, ',')) {
        if (key.empty())
            continue;
        std::string item = symHtml(key);
        // The map holds only steps already written, so a number points backwards. A key that was
        // both given and solved shows its step, because the map is asked first.
        if (auto it = stepOfKey.find(key); it != stepOfKey.end())
            item += " <span class=\"crumb\">(fra trin " + std::to_string(it->second) + ")</span>";
        else if (taskGaveKey(solution, key))
            item += " <span class=\"crumb\">(opgivet)</span>";
        items.push_back(item);
    }
    if (items.empty())
        return "";
    return "<p class=\"hint0\"><b>Det skal du bruge:</b> " + join(items, ", ") + ".</p>";
}

// How to check the result, naming only what this working shows: the current triangle of a
// parallel working, the resistance triangle of a series chain or of the equivalent R and X.
std::string checkAdvice(bool ac, const ExplainInfo& info) {
    if (!ac)
        return "Brug Kirchhoffs love som kontrol: delspændingerne i en serie skal give "
               "kildespændingen, og grenstrømmene i en parallel skal give den samlede strøm. "
               "Effekterne i komponenterne skal tilsammen give den samlede effekt.";
    // Must come before the altMethod test: a solve from the impedance alone sets both flags, but
    // has no currents or voltages to add up.
    if (info.wholeCircuit)
        return "Sæt de fundne værdier ind, og regn kredsens samlede impedans og vinkel igen med "
               "komplekse tal: de skal give de opgivne værdier. Strømme, spændinger og effekter "
               "kan du først kontrollere, når U eller I er opgivet.";
    const std::string power = "Regn effekttrekanten igennem til sidst: S² skal give P² + Q², og "
                              "cos φ = P/S skal passe med ";
    if (info.topParallel || info.splitBranchCurrents)
        return power + "cos φ fra strømtrekanten (den aktive strøm delt med I). Grenstrømmene lagt "
                       "sammen som vektorer skal give den samlede strøm.";
    if (info.altMethod)
        return power +
               "cos φ = R/Z fra modstandstrekanten med kredsens ækvivalente R og Z. Spændingerne i "
               "en serie og strømmene i en parallelgruppe lagt sammen som vektorer skal give hele "
               "seriens spænding og hele gruppens strøm.";
    return power + "cos φ = R/Z fra modstandstrekanten. Spændingerne over komponenterne lagt "
                   "sammen som vektorer skal give kildespændingen.";
}

} // namespace

std::string circuitGuideSheet() {
    // The formulas registered during the solve are kept, because the equation lines below are
    // taken from its steps.
    const CircuitSolution solution = solveForSheet(true);
    if (!solution.message.empty())
        return msgBox(solution.message, true);
    const bool ac = currentCircuit().mode == "ac";

    std::string html = circuitSheetHead("Fremgangsmåde", "Sådan regner du kredsløbet", ac);
    html += circuitPictureHtml();
    html +=
        "<p class=\"hint0\">Her får du ikke tallene regnet ud. Du får formlerne i den "
        "rækkefølge, du skal bruge dem, og hvorfor. Regn selv hvert trin igennem på papir eller "
        "med lommeregneren – og brug \"Tegn et kredsløb\", hvis du vil have hele udregningen "
        "bagefter.</p>";
    if (!solution.givens.empty())
        html += "<h3 class=\"sh\">Det du kender</h3><div class=\"known\">" +
                joinParts(solution.givens) + "</div>";
    if (!solution.missing.empty())
        html += "<p class=\"hint0\">" +
                missingInputHint(solution.missing, solution.givenKeys, solution.stopped) + "</p>";
    // The head leaves the card's div open, so both this return and the last one must close it.
    if (solution.steps.empty())
        return html +
               msgBox("Programmet kunne ikke finde en fremgangsmåde ud fra de opgivne værdier – "
                      "der mangler nok en oplysning.",
                      true) +
               "</div>";

    html +=
        "<h3 class=\"sh\">Formlerne i den rækkefølge, du skal bruge dem</h3><div class=\"steps\">";
    std::map<std::string, int> stepOfKey;
    int n = 0;
    for (const SheetStep& step : solution.steps) {
        ++n;
        const std::string target =
            step.solvedKey.empty() ? "" : "Find " + symHtml(step.solvedKey) + " – ";
        html += "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">" + std::to_string(n) +
                "</span> " + target + step.title + pageMark(step.ref) + "</p>";
        html += extractEquations(step.body);
        html += "<p class=\"hint0\"><b>Hvorfor:</b> " + theoryText(step.title, ac) + "</p>";
        html += needsHtml(step, stepOfKey, solution);
        // Entered after the step's own needs are written, so a step cannot refer to itself. If a
        // key is solved again, later steps point to the newer number.
        if (!step.solvedKey.empty())
            stepOfKey[step.solvedKey] = n;
        html += "</div>";
    }
    html += "</div>";

    html += "<h3 class=\"sh\">Tjek dit resultat</h3><p class=\"hint0\">" +
            checkAdvice(ac, solution.info) + "</p>";
    if (solution.stopped)
        html += msgBox("Bemærk: med de opgivne tal stoppede den fulde udregning undervejs, så tjek "
                       "tallene, før du regner.",
                       true);
    return html + "</div>";
}

} // namespace fl
