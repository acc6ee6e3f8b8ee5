#include <set>
#include <string>

#include <gtest/gtest.h>

#include "catalogue/search_index.h"
#include "core/case_fold.h"

namespace {

TEST(SearchIndex, ThirtyEightPagesWithUniqueIdsAndTidyKeywords) {
    const auto& index = fl::searchIndex();
    ASSERT_EQ(index.size(), 38u);
    EXPECT_EQ(index.front().pageId, "kreds");
    EXPECT_EQ(index.back().pageId, "minedata");
    std::set<std::string> pageIds;
    for (const fl::SearchEntry& entry : index) {
        EXPECT_TRUE(pageIds.insert(entry.pageId).second) << entry.pageId;
        EXPECT_FALSE(entry.title.empty()) << entry.pageId;
        EXPECT_EQ(fl::foldCase(entry.keywords), entry.keywords) << entry.pageId;
        const std::string& k = entry.keywords;
        EXPECT_EQ(k.find("  "), std::string::npos) << entry.pageId;
        EXPECT_TRUE(k.empty() || (k.front() != ' ' && k.back() != ' ')) << entry.pageId;
    }
}

TEST(SearchIndex, FindByExactPageId) {
    struct Case {
        const char* id;
        const char* wantTitle; // null: no entry
    };
    const Case cases[] = {
        {"kreds", "Tegn et kredsløb – jævnstrøm"},
        {"laast", "Slået fra af din lærer"},
        {"hjem", "Forside"},
        {"install", "Installation: farver, IP og symboler"},
        {"minedata", "Gem og hent mine data"},
        {"ohm", nullptr},
        {"Kreds", nullptr},
        {"kreds ", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const fl::SearchEntry* entry = fl::findSearchEntry(c.id);
        if (!c.wantTitle) {
            EXPECT_EQ(entry, nullptr) << '"' << c.id << '"';
            continue;
        }
        ASSERT_NE(entry, nullptr) << c.id;
        EXPECT_EQ(entry->pageId, c.id);
        EXPECT_EQ(entry->title, c.wantTitle);
    }
    EXPECT_EQ(fl::findSearchEntry("laast")->keywords, "");
}

} // namespace
