#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/search_text.h"

namespace fl {

struct FormulaEntry;
struct SearchEntry;

// What a student typed into one of the program's search fields, ready to match: the text in
// search form (core/search_text.h) and, when it is one of the common names of a thing ("HPFI",
// "RCD", "jordfejlsafbryder"), the other names of that thing.
struct SearchQuery {
    std::vector<std::string> needles;  // search forms; none when nothing is searched for
    std::vector<std::u32string> codes; // the same needles as code points
    // For a text of several words, each word's needles as code points (the word and its other
    // names): a text that holds every word, anywhere and in any order, is found too.
    std::vector<std::vector<std::u32string>> words;
    // The quantities a word typed on its own names: "effekt" alone is the active power P, not
    // the apparent or the reactive power, which the student names with their own word.
    std::vector<std::string> meantSymbols;

    bool empty() const { return needles.empty(); }
    // Whether the text (as stored: markup, Greek letters and subscripts allowed) holds one of
    // the needles, or every word.
    bool matches(std::string_view text) const;
    // The same for a text already turned into search codes (core/search_text.h).
    bool matchesCodes(const std::u32string& text) const;
    // Whether the text holds the query's words together, as typed (or one of its other names).
    bool matchesTogether(const std::u32string& text) const;
};

// Where a hit stands among the others: the closer the query comes to a whole word of it, the
// earlier; at the same fit, a hit whose name (title, term, symbols) holds the query that way
// before one whose other words do, and then one that holds the words together as typed before
// one that holds them apart. The fit of words apart is that of the word that fits least. A rank
// with no fit is no hit.
//
// For a query of several words, a hit whose name holds every word ("spænding fald" in
// "Spændingsfald") comes before all hits that hold some of them only in their other text. At
// the same fit, a formula for the quantity a bare word names ("effekt": P) comes first.
struct SearchRank {
    WordFit fit = WordFit::None;
    bool named = false;
    bool together = true;
    bool allInName = false; // a query of several words, all of them in the name
    bool meant = false;     // a formula that gives the quantity a bare word of the query names

    bool hit() const { return fit != WordFit::None; }
    // Whether this hit is listed before the other.
    bool before(const SearchRank& other) const {
        if (allInName != other.allInName)
            return allInName;
        if (fit != other.fit)
            return fit > other.fit;
        if (meant != other.meant)
            return meant;
        if (named != other.named)
            return named;
        return together && !other.together;
    }
};

// The capital abbreviations written as a symbol's index ("R<sub>PE</sub>" gives " PE"), each as
// a word of its own, for a row's name: "PE" then names the row whole, as "RCD" names
// "Fejlstrømsafbryder (RCD)".
std::string indexAbbreviations(std::string_view html);

// The rank of a row whose whole searchable text and whose name are given as search codes.
SearchRank searchRank(const SearchQuery& query, const std::u32string& name,
                      const std::u32string& whole);

// Hits in rank order; hits of the same rank keep their table order.
template <typename Row>
std::vector<const Row*> inRankOrder(std::vector<std::pair<SearchRank, const Row*>> hits) {
    std::stable_sort(hits.begin(), hits.end(),
                     [](const auto& a, const auto& b) { return a.first.before(b.first); });
    std::vector<const Row*> rows;
    rows.reserve(hits.size());
    for (const auto& hit : hits)
        rows.push_back(hit.second);
    return rows;
}

SearchQuery searchQuery(std::string_view typed);

// The search codes of one row of a constant table, made for every row on the first call, since
// each keystroke searches them all; null for a row that is not in the table. Text gives a row's
// searchable text.
template <auto Text, typename Row>
const std::u32string* tableSearchCodes(const std::vector<Row>& table, const Row& row) {
    static const std::vector<std::u32string> codes = [&] {
        std::vector<std::u32string> out;
        out.reserve(table.size());
        for (const Row& r : table)
            out.push_back(searchCodes(Text(r)));
        return out;
    }();
    const std::less<const Row*> before;
    if (codes.size() != table.size() || before(&row, table.data()) ||
        !before(&row, table.data() + table.size()))
        return nullptr;
    return &codes[std::size_t(&row - table.data())];
}

// The codes of a table row from the table's cache; for a row from elsewhere they are made into
// spare.
template <auto Text, typename Row>
const std::u32string& rowSearchCodes(const std::vector<Row>& table, const Row& row,
                                     std::u32string& spare) {
    if (const std::u32string* codes = tableSearchCodes<Text>(table, row))
        return *codes;
    spare = searchCodes(Text(row));
    return spare;
}

// A page matches on its title and search words; its name is its title.
bool pageMatches(const SearchEntry& page, const SearchQuery& query);
SearchRank pageRank(const SearchEntry& page, const SearchQuery& query);
// A formula matches on its title, search words, topic and the symbols of its quantities, so
// "XL" finds the formulas with X_L; its name is its title and symbols.
bool formulaMatches(const FormulaEntry& formula, const SearchQuery& query);
SearchRank formulaRank(const FormulaEntry& formula, const SearchQuery& query);

// The open formulas that match the typed text, in rank order; none for an empty text.
std::vector<const FormulaEntry*> searchFormulas(std::string_view typed);

} // namespace fl
