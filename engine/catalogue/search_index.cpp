/*
 * Keeps the page table, built once from an included data list, and serves an exact id lookup and a
 * ranked text search over it. Both hand out pointers into that static table, so they stay valid
 * while the program runs.
 */
#include "catalogue/search_index.h"

#include "catalogue/feature_areas.h"
#include "catalogue/search_query.h"

namespace fl {

const std::vector<SearchEntry>& searchIndex() {
    static const std::vector<SearchEntry> index = {
#include "catalogue/search_index_data.inc"
    };
    return index;
}

const SearchEntry* findSearchEntry(const std::string& pageId) {
    for (const SearchEntry& entry : searchIndex())
        if (entry.pageId == pageId)
            return &entry;
    return nullptr;
}

std::vector<const SearchEntry*> searchPages(std::string_view query) {
    const SearchQuery typed = searchQuery(query);
    if (typed.empty())
        return {};

    std::vector<std::pair<SearchRank, const SearchEntry*>> hits;
    for (const SearchEntry& entry : searchIndex()) {
        // Skipped before ranking, so these pages stay out however well they match.
        if (entry.pageId == "hjem" || entry.pageId == "laast" || !pageUnlocked(entry.pageId))
            continue;
        if (const SearchRank rank = pageRank(entry, typed); rank.hit())
            hits.emplace_back(rank, &entry);
    }
    return inRankOrder(std::move(hits));
}

} // namespace fl
