#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fl {

// One page of the program: its title as shown everywhere and its search words.
struct SearchEntry {
    std::string pageId;
    std::string title;
    std::string keywords; // lower case, separated by single spaces; may be empty
};

// The 38 pages in the order of the home page's search results.
const std::vector<SearchEntry>& searchIndex();

// The entry of a page id (exact bytes), or null; a formula id gives null.
const SearchEntry* findSearchEntry(const std::string& pageId);

// The page search of the home page and the navigation column: the entries, without "hjem" and
// "laast", whose page is open and whose title or search words hold the query as the search
// fields read it, in rank order (catalogue/search_query.h), else in index order. An empty query
// finds nothing.
std::vector<const SearchEntry*> searchPages(std::string_view query);

} // namespace fl
