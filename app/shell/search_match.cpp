/*
 * Matches a search text against pages, formulas and glossary entries. Each matcher joins an
 * entry's texts with blanks and looks for the needle in the folded result. The needle has to come
 * from searchNeedle, since the matchers do not fold it themselves.
 */
#include "shell/search_match.h"

#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/search_index.h"
#include "reference/ordliste.h"
#include "theme/theme.h"

namespace app {

namespace {

bool found(const std::string& text, const QString& needle) {
    // QString::contains is true for an empty needle, so without the first test an empty search
    // would match everything.
    return !needle.isEmpty() && toQ(text).toCaseFolded().contains(needle);
}

} // namespace

QString searchNeedle(const QString& query) {
    return query.trimmed().toCaseFolded();
}

bool pageMatches(const fl::SearchEntry& page, const QString& needle) {
    return found(page.title + " " + page.keywords, needle);
}

bool formulaMatches(const fl::FormulaEntry& formula, const QString& needle) {
    return found(formula.title + " " + formula.keywords + " " + formula.category, needle);
}

bool glossaryMatches(const fl::OrdlisteEntry& entry, const QString& needle) {
    return found(entry.term + " " + entry.symbol, needle);
}

// The pointers refer to the catalogue's own entries, so they are good only while those stay in
// place.
std::vector<const fl::FormulaEntry*> matchingFormulas(const QString& query) {
    const QString needle = searchNeedle(query);
    std::vector<const fl::FormulaEntry*> hits;
    if (needle.isEmpty())
        return hits;
    for (const fl::FormulaEntry& formula : fl::formulaCatalogue())
        if (fl::pageUnlocked(formula.id) && formulaMatches(formula, needle))
            hits.push_back(&formula);
    return hits;
}

} // namespace app
