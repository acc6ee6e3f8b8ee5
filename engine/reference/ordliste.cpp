/*
 * Holds the glossary's entries and answers whether one is open to the student, whether a search
 * finds it and how high it ranks. The catalogue is built once, and the searches compare codes
 * looked up for its entries, falling back to the entry's text when there are none. The narrow
 * search reads only termText, the wide one entryText, which begins with termText.
 */
#include "reference/ordliste.h"

#include "catalogue/drop_limits.h"
#include "catalogue/feature_areas.h"
#include "catalogue/protection_facts.h"
#include "catalogue/search_query.h"
#include "reference/measuring_categories.h"

#include <utility>

namespace fl {

OrdlisteEntry::OrdlisteEntry(std::string topic_, std::string section_, std::string term_,
                             std::string symbol_, std::string unit_, std::string explanation_,
                             std::string formula_, std::string figure_,
                             std::vector<std::string> related_)
    : topic(std::move(topic_)), section(std::move(section_)), term(std::move(term_)),
      symbol(std::move(symbol_)), unit(std::move(unit_)), explanation(std::move(explanation_)),
      formula(std::move(formula_)), figure(std::move(figure_)), related(std::move(related_)) {
    // Reads the member, because topic_ has already been moved from. Only an id that is exactly
    // "kreds" is replaced.
    if (topic == "Vekselstrøm")
        for (auto& id : related)
            if (id == "kreds")
                id = "kredsac";
}

bool OrdlisteEntry::allowed() const {
    // Both keys must be open, so a closed section closes its entries whatever their own keys say.
    // The keys are built from the visible texts; renaming a topic, section or term changes them.
    if (!contentUnlocked("gl:" + topic + "|" + section))
        return false;
    return contentUnlocked("gle:" + term);
}

const std::vector<OrdlisteEntry>& ordlisteCatalogue() {
    static const std::string grund = "Grundbegreber";
    static const std::string jaevn = "Jævnstrøm";
    static const std::string veksel = "Vekselstrøm";
    static const std::string trefaset = "Trefaset";
    static const std::string energi = "Energi og pris";
    static const std::string inst = "Installation";
    static const std::string mat = "Matematik";
    // The included data stands inside these braces, so it may hold only entries separated by
    // commas. The topic names above are in scope for it and must be declared before the catalogue.
    static const std::vector<OrdlisteEntry> catalogue = {
#include "reference/ordliste_data.inc"
    };
    return catalogue;
}

namespace {

std::string termText(const OrdlisteEntry& entry) {
    return entry.term + " " + entry.symbol + indexAbbreviations(entry.symbol);
}

std::string entryText(const OrdlisteEntry& entry) {
    // Everything the card shows in words: the unit and the formula line too, so "reaktiv sin"
    // finds "Reaktiv effekt" by Q = U · I · sin φ.
    // Fields apart, so that words typed together are not found across two of them.
    return termText(entry) + " | " + entry.unit + " | " + entry.explanation + " | " +
           entry.formula + " | " + entry.topic + " | " + entry.section;
}

} // namespace

bool ordlisteTermMatches(const OrdlisteEntry& entry, const SearchQuery& query) {
    // An empty query finds nothing here; a caller that wants the full list then has to handle that
    // itself.
    if (query.empty())
        return false;
    const std::u32string* codes = tableSearchCodes<termText>(ordlisteCatalogue(), entry);
    return codes ? query.matchesCodes(*codes) : query.matches(termText(entry));
}

bool ordlisteEntryMatches(const OrdlisteEntry& entry, const SearchQuery& query) {
    if (query.empty())
        return false;
    const std::u32string* codes = tableSearchCodes<entryText>(ordlisteCatalogue(), entry);
    return codes ? query.matchesCodes(*codes) : query.matches(entryText(entry));
}

SearchRank ordlisteTermRank(const OrdlisteEntry& entry, const SearchQuery& query) {
    std::u32string spare;
    const std::u32string& name = rowSearchCodes<termText>(ordlisteCatalogue(), entry, spare);
    // The name is passed twice because this search looks at no wider text.
    return searchRank(query, name, name);
}

SearchRank ordlisteEntryRank(const OrdlisteEntry& entry, const SearchQuery& query) {
    // Two buffers, since both references are in use at once during searchRank.
    std::u32string name, whole;
    return searchRank(query, rowSearchCodes<termText>(ordlisteCatalogue(), entry, name),
                      rowSearchCodes<entryText>(ordlisteCatalogue(), entry, whole));
}

} // namespace fl
