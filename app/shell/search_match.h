#pragma once

// The one way the program's search fields (the home page's and the navigation column's) find
// pages and formulas: the query trimmed, both sides in Unicode case folding, the query found
// anywhere in the entry's title and keywords (a formula's topic counts as a keyword).

#include <vector>

#include <QString>

namespace fl {
struct FormulaEntry;
struct OrdlisteEntry;
struct SearchEntry;
} // namespace fl

namespace app {

// The query as it is matched; empty when nothing is searched for.
QString searchNeedle(const QString& query);

bool pageMatches(const fl::SearchEntry& page, const QString& needle);
bool formulaMatches(const fl::FormulaEntry& formula, const QString& needle);
// The glossary entry's term, a blank and its symbol.
bool glossaryMatches(const fl::OrdlisteEntry& entry, const QString& needle);

// The open formulas that match the query, in catalogue order; none for an empty query.
std::vector<const fl::FormulaEntry*> matchingFormulas(const QString& query);

} // namespace app
