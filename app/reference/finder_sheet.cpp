// The sheet of one level of the formula-group tree, for the finder and the calculator index.

#include <set>
#include <string>
#include <vector>

#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/formula_groups.h"
#include "catalogue/formula_help.h"
#include "catalogue/search_index.h"
#include "catalogue/worked_solution.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "core/typeset.h"
#include "pages/chip_text.h"
#include "pages/page_catalogue.h"
#include "reference/finder_page.h"

namespace app {

namespace {

// Open formula ids of the group and of its open descendants, each once.
void gatherFormulas(const fl::FormulaGroup& group, std::set<std::string>& ids) {
    // The group itself is not tested for being open, only its ids and children: subTopicTiles()
    // skips closed groups before it calls this. The set is shared through the whole recursion, so
    // a formula listed both in a group and in one of its sub-groups is counted once.
    for (const std::string& id : group.formulaIds)
        if (fl::pageUnlocked(id))
            ids.insert(id);
    // A closed child cuts off its whole branch, even where ids further down are unlocked by
    // themselves.
    for (const fl::FormulaGroup& child : group.children)
        if (child.isOpen())
            gatherFormulas(child, ids);
}

// The body goes in as markup, unescaped. The colours are written into the text, so a tile keeps
// the palette it was built with until the sheet is rendered again, which
// FinderPage::onThemeChanged() brings about through draw().
std::string finderTile(const std::string& body) {
    const fl::Palette& pal = fl::palette();
    return "<td class=\"tile\" width=\"33%\" bgcolor=\"" + pal.panel +
           "\" style=\"border:1px solid " + pal.line + "\">" + body + "</td>";
}

// Cells three to a row, the last row filled up with empty cells.
std::string tileTable(const std::vector<std::string>& cells) {
    std::string html = "<table width=\"100%\" cellspacing=\"6\" cellpadding=\"10\">";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i % 3 == 0)
            html += "<tr>";
        html += cells[i];
        if (i % 3 == 2)
            html += "</tr>";
    }
    // Five cells leave 5 % 3 = 2 in the last row, so one empty cell is added and the row closed.
    // With six the loop above has already closed the row, and nothing may be added.
    if (cells.size() % 3 != 0) {
        for (std::size_t i = cells.size() % 3; i < 3; ++i)
            html += "<td width=\"33%\"></td>";
        html += "</tr>";
    }
    return html + "</table>";
}

// Gives both the class and the style attribute, so a tag that uses it must not carry either one
// itself.
std::string titleStyle() {
    // The size by class, so the title grows with the text size like the blurb below it.
    return "class=\"tiletitle\" style=\"color:" + fl::palette().text + "\"";
}

std::string subTopicTiles(const fl::FormulaGroup& group, const std::string& path) {
    std::vector<std::string> cells;
    for (const fl::FormulaGroup& child : group.children) {
        if (!child.isOpen())
            continue;
        // A new set for each tile: a formula that stands under two sibling topics counts in both
        // tiles.
        std::set<std::string> ids;
        gatherFormulas(child, ids);
        std::string count = fl::countText(ids.size(), "formel", "formler");
        // A topic with sub-topics tells both counts: its open direct children, and the open
        // formulas on all levels below it. With two of three children open, the first count is 2.
        if (!child.children.empty()) {
            int open = 0;
            for (const fl::FormulaGroup& grandChild : child.children)
                open += grandChild.isOpen();
            count = fl::countText(open, "emne", "emner") + " · " + count;
        }
        // The root has the empty path, so its children get no leading slash: "a" at the root, then
        // "a/b" below it. FinderPage::followLink() cuts off "fm:" and passes the rest to
        // setPath(), and goUpTo() builds the same href to find the tile again, so the two forms
        // must stay alike.
        const std::string childPath = path.empty() ? child.id : path + "/" + child.id;
        const std::string icon = fl::addSheetFigure(pageIconSvg(child.icon, 38));
        cells.push_back(finderTile("<a href=\"fm:" + childPath + "\"><img src=\"" + icon +
                                   "\" width=\"38\" height=\"38\"><br><b " + titleStyle() + ">" +
                                   child.title + "</b><br><span class=\"crumb\">" + child.blurb +
                                   "</span><br><span class=\"crumb\" style=\"color:" +
                                   fl::palette().accent + "\">" + count + " ›</span></a>"));
    }
    return tileTable(cells);
}

std::string calculatorChips(const fl::FormulaGroup& group) {
    std::vector<std::string> open;
    for (const std::string& id : group.pageIds)
        if (fl::pageUnlocked(id))
            open.push_back(id);
    // Tested before the heading is written, so a topic with no unlocked calculator page gets no
    // empty section.
    if (open.empty())
        return {};
    std::string html = "<h3 class=\"sh\">Lad programmet regne det</h3><p class=\"chips\">";
    for (const std::string& id : open)
        if (const fl::SearchEntry* entry = fl::findSearchEntry(id))
            html += "<a class=\"hchip\" href=\"go:" + id + "\">&nbsp;" +
                    chipText(fl::subscripts(entry->title)) + "&nbsp;</a>&nbsp; ";
    return html + "</p>";
}

std::string bookRef(const fl::FormulaEntry& entry) {
    return fl::pageRef(entry.bookPage, "formelsamlingen");
}

// Takes the first solved pair as the form to show. The entry must have at least one, since front()
// on an empty list is undefined.
std::string mainForm(const fl::FormulaEntry& entry) {
    const auto& [symbol, formula] = entry.solved.front();
    return fl::varSpan(symbol) + " = " + fl::mathImg(fl::parse(formula));
}

std::string calculatorTiles(const std::vector<const fl::FormulaEntry*>& found, std::size_t n) {
    std::string html = "<h3 class=\"sh\">Udregnere <span class=\"crumb\">(" + std::to_string(n) +
                       ") – klik på en, skriv det du kender, og lad det du søger stå tomt</span>"
                       "</h3>";
    std::vector<std::string> cells;
    for (const fl::FormulaEntry* entry : found)
        cells.push_back(
            finderTile("<a href=\"go:" + entry->id + "\"><b " + titleStyle() + ">" +
                       fl::subscripts(entry->title) + "</b><br><span class=\"eqform\">" +
                       mainForm(*entry) + "</span><br><span class=\"crumb\">" + bookRef(*entry) +
                       "</span><br><span class=\"crumb\" style=\"color:" + fl::palette().accent +
                       "\">Åbn udregneren ›</span></a>"));
    return html + tileTable(cells);
}

std::string formulaCard(const fl::FormulaEntry& entry) {
    // May be null: the card then leaves out the use text and the descriptions of the symbols,
    // while names and units still come from the entry itself.
    const fl::FormelHelp* help = fl::formulaHelp(entry.id);
    // The card's one link is its "Åbn udregneren": a title linking there as well would be a
    // second Tab stop that does the same.
    std::string html = "<div class=\"card\"><p><b class=\"fmtitle\">" +
                       fl::subscripts(entry.title) + "</b> <span class=\"crumb\">(" +
                       bookRef(entry) + ")</span></p>";
    // A class of its own: beside a style attribute, Qt sets the letters at the size of "eq" and
    // the signs and numbers between them at the style's size.
    html += "<p class=\"eqcard\">" + mainForm(entry) + "</p>";
    if (help)
        html += "<p><b>Bruges til:</b> " + help->useText + "</p>";
    html += "<p style=\"margin-bottom:2px\"><b>Det betyder bogstaverne:</b></p>"
            "<table cellspacing=\"0\" cellpadding=\"3\">";
    for (const fl::FormulaVar& var : entry.vars) {
        html += "<tr><td width=\"95\" class=\"eqform\">" + fl::varSpan(var.symbol) +
                "</td><td><b>" + var.name + "</b>";
        if (!var.unit.empty())
            html += " <span class=\"crumb\">[" + var.unit + "]</span>";
        std::string description;
        if (help)
            for (const auto& [symbol, text] : help->vars)
                if (symbol == var.symbol)
                    description = text; // the last pair of the symbol counts
        if (!description.empty())
            html += "<br><span class=\"hint0\">" + description + "</span>";
        html += "</td></tr>";
    }
    html += "</table>";
    if (!entry.note.empty())
        html += "<p class=\"hint0\"><b>Bemærk:</b> " + entry.note + "</p>";
    // The first variant is left out of the list, so fewer than two leave nothing to show. Three
    // variants give two items with one separator between them.
    const auto variants = fl::formulaVariantsHtml(entry);
    if (variants.size() >= 2) {
        std::vector<std::string> items;
        for (std::size_t i = 1; i < variants.size(); ++i)
            items.push_back(fl::varSpan(variants[i].first) + " = " + variants[i].second);
        html += "<p class=\"hint0\" style=\"margin-bottom:0\"><b>Omskrevet til hver "
                "størrelse:</b></p><p class=\"mfforms\">" +
                fl::join(items, " &nbsp;&nbsp;·&nbsp;&nbsp; ") + "</p>";
    }
    // A "go:" link is not handled by the page itself: followLink() hands whatever does not start
    // with "fm:" to the window.
    return html + "<p><a class=\"chip\" href=\"go:" + entry.id +
           "\">→ Åbn udregneren</a></p></div>";
}

// Shows only the group's own formulas, in the order the group lists them. Those of sub-groups are
// counted on their tiles by gatherFormulas() and shown first when that level is opened.
std::string formulas(const fl::FormulaGroup& group, bool calculatorsOnly) {
    std::size_t n = 0;
    std::vector<const fl::FormulaEntry*> found;
    for (const std::string& id : group.formulaIds) {
        if (!fl::pageUnlocked(id))
            continue;
        ++n;
        if (const fl::FormulaEntry* entry = fl::findFormula(id))
            found.push_back(entry);
    }
    if (n == 0)
        return {};
    if (calculatorsOnly)
        return calculatorTiles(found, n);
    std::string html = "<h3 class=\"sh\">Formler";
    if (n >= 2)
        html += " <span class=\"crumb\">(" + std::to_string(n) + ")</span>";
    html += "</h3>";
    for (const fl::FormulaEntry* entry : found)
        html += formulaCard(*entry);
    return html;
}

} // namespace

// Static and built from its arguments alone, so the provider set in FinderPage::draw() can call it
// with copies of the path and the flag, without touching the page.
std::string FinderPage::renderTopic(const std::string& path, bool calculatorsOnly) {
    const fl::FormulaGroup* group = fl::findFormulaGroup(path);
    if (!group)
        return fl::msgBox("Emnet findes ikke.", true);
    std::string html;
    if (!path.empty() && !group->blurb.empty())
        html += "<p class=\"hint\">" + group->blurb + "</p>";
    // The level itself must be tested here, since setPath() and the stored path ask only whether
    // the group exists. Returning at once keeps tiles, chips and formulas of a closed topic off
    // the sheet; its blurb still shows.
    if (!group->isOpen())
        return html + fl::msgBox("Din lærer har slået dette emne fra.", false);
    // Without this test a topic at the bottom of the tree would get an empty table above its
    // formulas.
    if (!group->children.empty())
        html += subTopicTiles(*group, path);
    html += calculatorChips(*group);
    return html + formulas(*group, calculatorsOnly);
}

} // namespace app
