#pragma once

#include <functional>
#include <string>
#include <string_view>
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

    bool empty() const { return needles.empty(); }
    // Whether the text (as stored: markup, Greek letters and subscripts allowed) holds one of
    // the needles.
    bool matches(std::string_view text) const;
    // The same for a text already turned into search codes (core/search_text.h).
    bool matchesCodes(const std::u32string& text) const;
};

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

// A page matches on its title and search words.
bool pageMatches(const SearchEntry& page, const SearchQuery& query);
// A formula matches on its title, search words, topic and the symbols of its quantities, so
// "XL" finds the formulas with X_L.
bool formulaMatches(const FormulaEntry& formula, const SearchQuery& query);

// The open formulas that match the typed text, in catalogue order; none for an empty text.
std::vector<const FormulaEntry*> searchFormulas(std::string_view typed);

} // namespace fl
