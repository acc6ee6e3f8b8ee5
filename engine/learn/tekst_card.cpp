#include "learn/tekst_card.h"

#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "core/step_eval.h"

namespace fl {

std::string tekstSolutionCard(const TekstTask& task) {
    std::string html = "<div class=\"card\"><h3 class=\"sh\">Løsning – " + task.title +
                       "</h3><div class=\"known\">";
    for (const TekstGiven& g : task.givens) {
        const bool farad = g.unit == "F";
        html += "<div>" + varSpan(g.symbol) + " = " +
                fmtValUnit(farad ? g.value * 1e6 : g.value, farad ? "µF" : g.unit) + "</div>";
    }
    html += "</div><div class=\"steps\">";
    for (const TekstStep& s : task.steps)
        html += "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">" + s.label +
                "</span> " + s.question + "</p>" + s.workedHtml + "</div>";
    html += "</div>";
    if (!task.steps.empty())
        html += kCarriedDigitsNote;
    html += "</div>";
    // The worked HTML names the task's own images; the card may be shown in any later sheet.
    return embedSheet(html, task.images);
}

} // namespace fl
