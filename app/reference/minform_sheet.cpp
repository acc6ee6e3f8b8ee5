// The own formula sheet as HTML, apart from the page's widgets.

#include <set>
#include <string>
#include <vector>

#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/worked_solution.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/text_util.h"
#include "core/typeset.h"
#include "reference/minform_page.h"

namespace app {

// Two passes: the first picks the entries to print, the second writes one block per entry. Nothing
// of the page object is read, so a caller can pass any set and options.
std::string MinformPage::renderSheet(const std::set<std::string>& chosen, bool showForms,
                                     bool showLegend) {
    // Walking the catalogue instead of the set gives the order and drops ids without an entry. The
    // list holds addresses, not copies, so the catalogue must stay unchanged until the return.
    std::vector<const fl::FormulaEntry*> listed;
    for (const fl::FormulaEntry& entry : fl::formulaCatalogue())
        if (chosen.count(entry.id) && fl::formulaUnlocked(entry))
            listed.push_back(&entry);
    if (listed.empty())
        return "<p class=\"hint\">Vælg mindst én formel.</p>";

    std::string html = "<div class=\"card sheet\"><div class=\"sheet-head\"><div "
                       "class=\"crumb\">Min formelsamling · " +
                       fl::todayText() + " · " + fl::countText(listed.size(), "formel", "formler") +
                       "</div><h2>Min formelsamling</h2></div>";
    // A heading is written only when it differs from the one before. Entries A, A, B give two
    // headings, but A, B, A give three, so entries of one category must lie together in the
    // catalogue.
    std::string previous;
    for (const fl::FormulaEntry* entry : listed) {
        const std::string heading =
            entry->group + " – " + (entry->category.empty() ? "Andet" : entry->category);
        if (heading != previous) {
            html += "<h3 class=\"sh\">" + heading + "</h3>";
            previous = heading;
        }
        // Each entry needs at least one solved form, since front() on an empty container is
        // undefined.
        const auto& [quantity, formula] = entry->solved.front();
        // A formula prints whole on one page, its title never alone at a page's foot.
        html += "<div class=\"keep\"><p class=\"mftitle\">" + fl::subscripts(entry->title) +
                " <span class=\"crumb\">(" + fl::pageRef(entry->bookPage, "formelsamlingen") +
                ")</span></p>";
        html += "<p class=\"eqsheet\">" + fl::varSpan(quantity) + " = " +
                fl::mathImg(fl::parse(formula)) + "</p>";
        if (showForms) {
            const auto variants = fl::formulaVariantsHtml(*entry);
            std::vector<std::string> items;
            // Starts at 1 and so leaves out the first variant: three variants give two items, and
            // a single one gives no forms line.
            for (std::size_t i = 1; i < variants.size(); ++i)
                items.push_back(fl::varSpan(variants[i].first) + " = " + variants[i].second);
            if (!items.empty())
                html += "<p class=\"mfforms\">" + fl::join(items, " &nbsp;&nbsp;·&nbsp;&nbsp; ") +
                        "</p>";
        }
        if (showLegend) {
            std::vector<std::string> items;
            for (const fl::FormulaVar& var : entry->vars)
                items.push_back(fl::varSpan(var.symbol) + " = " +
                                fl::subscripts(fl::inSentence(var.name)) +
                                (var.unit.empty() ? "" : " [" + var.unit + "]"));
            html += "<p class=\"crumb\">" + fl::join(items, " · ") + "</p>";
        }
        html += "</div>";
    }
    return html + "</div>";
}

} // namespace app
