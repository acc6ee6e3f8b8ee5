/*
 * Turns the glossary catalogue into the HTML of one sheet. glossarySearch drops the entries that
 * are not allowed, picks from the rest by rank against the typed query or, without one, by topic,
 * and puts the hits through inRankOrder. It then walks them once, writing a card per hit with
 * entryCard, which turns the related ids into links through relatedChip.
 */
#include "reference/glossary_search.h"

#include <utility>
#include <vector>

#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/search_index.h"
#include "catalogue/search_query.h"
#include "core/quantity.h"
#include "core/text_util.h"
#include "reference/ordliste.h"
#include "reference/ordliste_figures.h"

namespace app {

namespace {

// Tries the id as a page first and as a formula when that fails; an unknown or locked id gives an
// empty string, so the card just lacks that chip.
std::string relatedChip(const std::string& id) {
    const fl::SearchEntry* page = fl::findSearchEntry(id);
    const fl::FormulaEntry* formula = page ? nullptr : fl::findFormula(id);
    if ((!page && !formula) || !fl::pageUnlocked(id))
        return {};
    const std::string& title = page ? page->title : formula->title;
    return "<a class=\"chip\" href=\"go:" + id + "\">→ " + fl::subscripts(title) + "</a> &nbsp; ";
}

std::string entryCard(const fl::OrdlisteEntry& entry) {
    // Sizes by class, so the headword grows with the text size like the text below it.
    std::string html = "<div class=\"card\"><p><b class=\"glterm\">" + entry.term + "</b>";
    // The unit is nested in the symbol's block: an entry with a unit but no symbol shows neither.
    if (!entry.symbol.empty()) {
        html += " <span class=\"glsymb\">" + entry.symbol;
        if (!entry.unit.empty())
            html += " <span class=\"crumb\">[" + entry.unit + "]</span>";
        html += "</span>";
    }
    html += "</p><p>" + entry.explanation + "</p>";
    if (!entry.formula.empty())
        html += "<p class=\"glf\">" + entry.formula + "</p>";
    html += fl::ordlisteFigure(entry);
    if (!entry.related.empty()) {
        html += "<p>";
        for (const std::string& id : entry.related)
            html += relatedChip(id);
        html += "</p>";
    }
    return html + "</div>";
}

} // namespace

std::string glossarySearch(const std::string& query, const std::string& topic) {
    const fl::SearchQuery typed = fl::searchQuery(query);
    // A search lists the entries that name the query first; a heading stands wherever the
    // topic or section changes from the card above.
    std::vector<std::pair<fl::SearchRank, const fl::OrdlisteEntry*>> ranked;
    // The ranked list keeps pointers to these entries, and they are read again after the loop, so
    // the catalogue must outlive it.
    for (const fl::OrdlisteEntry& entry : fl::ordlisteCatalogue()) {
        if (!entry.allowed())
            continue;
        // The parsed query decides the mode: a text that parses to nothing lists the topic like an
        // empty one. With a real query the topic is ignored.
        if (typed.empty()) {
            if (topic.empty() || entry.topic == topic)
                ranked.emplace_back(fl::SearchRank{}, &entry);
        } else if (const fl::SearchRank rank = fl::ordlisteEntryRank(entry, typed); rank.hit()) {
            ranked.emplace_back(rank, &entry);
        }
    }
    const std::vector<const fl::OrdlisteEntry*> hits = fl::inRankOrder(std::move(ranked));
    if (hits.empty())
        return "<p class=\"hint\">Ingen resultater.</p>";

    std::string html;
    // The typed text goes back into the page as HTML, hence the escaping.
    if (!typed.empty())
        html += "<p class=\"hint0\">" + std::to_string(hits.size()) +
                " ord i alle emner matcher \"" + fl::htmlEscape(query) + "\".</p>";
    std::string shownTopic;
    std::string shownSection;
    for (const fl::OrdlisteEntry* entry : hits) {
        if (entry->topic != shownTopic) {
            html += "<h3 class=\"sh\">" + entry->topic + "</h3>";
            shownTopic = entry->topic;
            // Forgetting the section makes a section of the same name under the new topic get its
            // heading again. Hits in topics A, B, A give three topic headings.
            shownSection.clear();
        }
        if (entry->section != shownSection) {
            html += "<p class=\"glsec\">" + entry->section + "</p>";
            shownSection = entry->section;
        }
        html += entryCard(*entry);
    }
    return html;
}

} // namespace app
