/*
 * Checks the index of searchable pages, the lookup by exact page id and the text search. The
 * lookup takes an id literally, while the search ignores case and surrounding blanks, puts pages
 * named by the word first and leaves out closed pages. Which pages are closed depends on shared
 * lock state, so each search test holds an AreasLockScope while it searches.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "areas_lock_scope.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/search_index.h"
#include "core/case_fold.h"

namespace {

// Keeps the order of the hits, so comparing the ids also checks the ranking.
std::vector<std::string> ids(const std::vector<const fl::SearchEntry*>& hits) {
    std::vector<std::string> out;
    for (const fl::SearchEntry* hit : hits)
        out.push_back(hit->pageId);
    return out;
}

TEST(SearchIndex, ThirtyEightPagesWithUniqueIdsAndTidyKeywords) {
    const auto& index = fl::searchIndex();
    ASSERT_EQ(index.size(), 38u);
    EXPECT_EQ(index.front().pageId, "kreds");
    EXPECT_EQ(index.back().pageId, "minedata");
    std::set<std::string> pageIds;
    for (const fl::SearchEntry& entry : index) {
        // insert reports false in second when the id is already in the set, which is how a
        // duplicate is caught.
        EXPECT_TRUE(pageIds.insert(entry.pageId).second) << entry.pageId;
        EXPECT_FALSE(entry.title.empty()) << entry.pageId;
        // Keywords must be stored in folded form already; a single capital letter fails here.
        EXPECT_EQ(fl::foldCase(entry.keywords), entry.keywords) << entry.pageId;
        const std::string& k = entry.keywords;
        EXPECT_EQ(k.find("  "), std::string::npos) << entry.pageId;
        // The test for empty comes first because front and back may not be called on an empty
        // string, and "laast" has no keywords.
        EXPECT_TRUE(k.empty() || (k.front() != ' ' && k.back() != ' ')) << entry.pageId;
    }
}

TEST(SearchIndex, FindByExactPageId) {
    struct Case {
        const char* id;
        const char* wantTitle; // null: no entry
    };
    // The misses include near hits: a capital letter, a trailing blank, an empty id, and "ohm",
    // which is a formula and not a page.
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
    // No outside maker's name among the search words of the voltage-drop pages.
    EXPECT_EQ(fl::findSearchEntry("sf1")->keywords,
              "spændingsfald 1-faset enfaset fase nul kabel reaktans modstand pr km "
              "dimensionering procent");
    EXPECT_EQ(fl::findSearchEntry("sf3")->keywords,
              "spændingsfald 3-faset trefaset kabel reaktans modstand pr km dimensionering "
              "procent");
}

// Page ids and formula ids must not overlap; otherwise an id alone would not tell which of the two
// is meant.
TEST(SearchIndex, NoFormulaIdIsAPageId) {
    for (const fl::FormulaEntry& formula : fl::formulaCatalogue())
        EXPECT_EQ(fl::findSearchEntry(formula.id), nullptr) << formula.id;
}

TEST(SearchPages, QueriesFindOpenPagesNamedFirstElseInIndexOrder) {
    struct Case {
        const char* query;
        std::vector<std::string> want;
    };
    // The expected lists are complete and in order. A blank query finds nothing rather than
    // everything, and a word inside a longer one counts, as "opgaver" finds "tekstopgaver".
    const Case cases[] = {
        // The pages named by the word come before those that only list it.
        {"spændingsfald", {"sf1", "sf3", "kabel", "insttest"}},
        {"dc", {"kreds", "kredsguide"}},
        {"Trefaset", {"trefase", "sf3", "udregnere", "finder"}},
        {"  SPÆNDINGSFALD\t", {"sf1", "sf3", "kabel", "insttest"}},
        {"ØVELSE", {"ovelser"}},
        {"Jævnstrøm", {"kreds", "kredsguide", "udregnere", "finder"}},
        {"TÆTHEDSKLASSE", {"install"}},
        {"(pdf)", {"minform", "opgaveark"}},
        {"kredsløb – f", {"kredsguide", "kredsguideac"}},
        // "hjem", "laast" and the always closed "opgaver" are never listed.
        {"forside", {}},
        {"slået fra", {}},
        {"aflevering", {}},
        {"opgaver", {"ovelser", "opgaveark", "tekstopgaver"}},
        {"", {}},
        {"   ", {}},
        {"xyzzy", {}},
    };
    // Starts from a state with no area switched off, so the full lists above apply. The scope must
    // stay alive until the last search.
    AreasLockScope scope({});
    for (const Case& c : cases)
        EXPECT_EQ(ids(fl::searchPages(c.query)), c.want) << '"' << c.query << '"';
}

TEST(SearchPages, LeavesOutPagesTheTeacherSwitchedOff) {
    // With this area off, "sf1", "sf3" and "kabel" drop out of the first search and "trefase" and
    // "sf3" out of the second; the remaining hits keep their order.
    AreasLockScope scope({"vaerktoj"});
    EXPECT_EQ(ids(fl::searchPages("spændingsfald")), std::vector<std::string>{"insttest"});
    EXPECT_EQ(ids(fl::searchPages("trefaset")), (std::vector<std::string>{"udregnere", "finder"}));
}

} // namespace
