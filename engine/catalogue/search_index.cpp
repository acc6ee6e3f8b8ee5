#include "catalogue/search_index.h"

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

} // namespace fl
