/*
 * Pins the navigation menu: its sections in order and the pages they hold. Three sections have
 * their pages spelled out, and the whole menu is then compared with the search index, so a page
 * added to one without the other fails a test.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/nav_menu.h"
#include "catalogue/search_index.h"

namespace {

TEST(NavMenu, SectionsInOrder) {
    struct Case {
        const char* id;
        const char* title;
    };
    const Case want[] = {
        {"n_udr", "Udregnere"},
        {"n_dc", "Kredsløb – jævnstrøm"},
        {"n_ac", "Kredsløb – vekselstrøm"},
        {"n_tools", "Værktøjer"},
        {"n_dim", "Dimensionering"},
        {"n_ov", "Øv dig"},
        {"n_help", "Hjælp og overblik"},
        {"n_small", "Småværktøjer"},
    };
    const auto& menu = fl::navMenu();
    // The loop indexes want by the menu's size, and fixed positions are read further down, so a
    // wrong size must stop the test here.
    ASSERT_EQ(menu.size(), std::size(want));
    for (std::size_t i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i].id, want[i].id) << "position " << i;
        EXPECT_EQ(menu[i].title, want[i].title) << "position " << i;
    }
    EXPECT_EQ(menu[3].pageIds, (std::vector<std::string>{"trafo", "trefase", "motor", "komp",
                                                         "kabel", "ac", "res", "acdemo"}));
    EXPECT_EQ(menu[5].pageIds,
              (std::vector<std::string>{"opgaver", "ovelser", "tekstopgaver", "eksamen",
                                        "statistik", "opgaveark", "formelkort"}));
    EXPECT_EQ(menu[6].pageIds, (std::vector<std::string>{"finder", "ordliste", "install",
                                                         "insttest", "minform", "minedata"}));
}

TEST(NavMenu, EveryPageButHjemAndLaastInExactlyOneSection) {
    std::map<std::string, int> seen;
    for (const fl::NavSection& section : fl::navMenu()) {
        EXPECT_FALSE(section.pageIds.empty()) << section.id;
        for (const std::string& pageId : section.pageIds) {
            EXPECT_NE(fl::findSearchEntry(pageId), nullptr) << section.id << ": " << pageId;
            ++seen[pageId];
        }
    }
    for (const fl::SearchEntry& entry : fl::searchIndex()) {
        const bool inMenu = entry.pageId != "hjem" && entry.pageId != "laast";
        // Looking up a page the menu lacks adds it to seen with count 0, so "hjem" and "laast" end
        // up in the map too.
        EXPECT_EQ(seen[entry.pageId], inMenu ? 1 : 0) << entry.pageId;
    }
    // After that loop seen holds every page of the index, so a larger map means that the menu has
    // a page the index does not know.
    EXPECT_EQ(seen.size(), fl::searchIndex().size());
}

} // namespace
