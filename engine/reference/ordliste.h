#pragma once

#include <string>
#include <vector>

namespace fl {

struct SearchQuery;
struct SearchRank;

// One glossary entry, named by its unique term.
struct OrdlisteEntry {
    std::string topic;
    std::string section;
    std::string term;
    std::string symbol; // HTML, only <sub>
    std::string unit;
    std::string explanation; // HTML, only <sub>
    std::string formula;     // HTML with <sub>, <sup>; formulas joined by " &nbsp;·&nbsp; "
    std::string figure;      // figure key, "" for none
    std::vector<std::string> related; // page or formula ids

    // Under "Vekselstrøm" a related "kreds" (the direct-current circuit page) is stored as
    // "kredsac".
    OrdlisteEntry(std::string topic, std::string section, std::string term, std::string symbol,
                  std::string unit, std::string explanation, std::string formula,
                  std::string figure, std::vector<std::string> related);

    // Whether the teacher's policy leaves the entry open: its section, then its term.
    bool allowed() const;
};

// The 163 entries in catalogue order; the same object on every call.
const std::vector<OrdlisteEntry>& ordlisteCatalogue();

// Whether the entry's term or symbol holds the query (the home page's short list).
bool ordlisteTermMatches(const OrdlisteEntry& entry, const SearchQuery& query);
// Whether its term, explanation, symbol, topic or section holds the query (the glossary page).
bool ordlisteEntryMatches(const OrdlisteEntry& entry, const SearchQuery& query);
// Where the entry stands among the hits of each search (catalogue/search_query.h); its name is
// its term and symbol.
SearchRank ordlisteTermRank(const OrdlisteEntry& entry, const SearchQuery& query);
SearchRank ordlisteEntryRank(const OrdlisteEntry& entry, const SearchQuery& query);

} // namespace fl
