/*
 * Holds the installation reference tables against literals written out here, and checks the rules
 * that tie one table to another: conductor and cable colours must be drawable, a trip factor must
 * equal the top of its range, and section titles must match the card decks. The last test goes
 * from data to output, turning a colour key and a width into swatch markup and reading the cell
 * colours back from it. The tests share no state and can run in any order.
 */
#include "reference/inst_tables.h"

#include "swatch_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using reftest::swatchCells;

TEST(InstTables, ConductorColours) {
    struct Row {
        const char *code, *name, *key, *text;
    };
    const Row rows[] = {
        {"L1", "Fase 1", "brun", "brun"},
        {"L2", "Fase 2", "sort", "sort"},
        {"L3", "Fase 3", "grå", "grå"},
        {"N", "Nul (nulleder)", "blå", "lyseblå"},
        {"PE", "Beskyttelsesleder (jord)", "gy", "grøn-gul"},
        {"PEN", "Nul og beskyttelsesleder i én leder", "pen",
         "grøn-gul med lyseblå mærkning i enderne (eller lyseblå med grøn-gul mærkning i "
         "enderne)"},
    };
    // Stops on a size mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(fl::conductorColours.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].code);
        const auto& c = fl::conductorColours[i];
        EXPECT_EQ(c.code, rows[i].code);
        EXPECT_EQ(c.name, rows[i].name);
        EXPECT_EQ(c.colourKey, rows[i].key);
        EXPECT_EQ(c.colourText, rows[i].text);
        // Every conductor key is drawable: a fill colour or one of the two striped rules.
        EXPECT_TRUE(fl::colourHex.count(c.colourKey) || c.colourKey == "gy" ||
                    c.colourKey == "pen");
    }
    // N is drawn by the key "blå" although its text says lyseblå, so this fill has to be the light
    // blue; the stronger blue has its own key, "netblå".
    EXPECT_EQ(fl::colourHex.at("blå"), "#4fa3e0");
}

TEST(InstTables, ColourHex) {
    const std::map<std::string, std::string> want = {
        {"brun", "#8b4513"},   {"sort", "#1d1d1d"}, {"grå", "#9e9e9e"},
        {"blå", "#4fa3e0"},    {"grøn", "#2e9d3a"}, {"gul", "#f2d21b"},
        {"orange", "#f08a24"}, {"hvid", "#f3f3f3"}, {"netblå", "#2f6fd6"},
    };
    // Compares the whole map, so an added or removed colour fails here as well as a changed one.
    EXPECT_EQ(fl::colourHex, want);
    // "gy" and "pen" are striped and have no single fill. The others occur as names in texts or
    // fuse colours, but have no fill of their own.
    for (const char* notKey : {"gy", "pen", "lyseblå", "rød", "rosa", "kobber"})
        EXPECT_EQ(fl::colourHex.count(notKey), 0u) << notKey;
}

TEST(InstTables, FuseColoursRiseAndRepeatBlack) {
    const std::vector<std::pair<int, std::string>> want = {
        {2, "rosa"}, {4, "brun"}, {6, "grøn"},  {10, "rød"},  {13, "sort"},  {16, "grå"},
        {20, "blå"}, {25, "gul"}, {35, "sort"}, {50, "hvid"}, {63, "kobber"}};
    ASSERT_EQ(fl::fuseColours.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(fl::fuseColours[i].ratedCurrent, want[i].first);
        EXPECT_EQ(fl::fuseColours[i].colour, want[i].second);
        // The first entry has no predecessor. Ratings must rise strictly, while colours may
        // repeat: 13 and 35 are both "sort".
        if (i > 0) {
            EXPECT_GT(fl::fuseColours[i].ratedCurrent, fl::fuseColours[i - 1].ratedCurrent);
        }
    }
}

TEST(InstTables, TripCurves) {
    ASSERT_EQ(fl::mcbCurves.size(), 3u);
    const char* letters[] = {"B", "C", "D"};
    const double low[] = {3, 5, 10}, high[] = {5, 10, 20};
    for (size_t i = 0; i < 3; ++i) {
        const auto& c = fl::mcbCurves[i];
        EXPECT_EQ(c.curve, letters[i]);
        EXPECT_EQ(c.tripLow, low[i]);
        EXPECT_EQ(c.tripHigh, high[i]);
        // The factor is stored as text, so it has to parse and then equal the upper bound: 10 for
        // C, whose range is 5 to 10.
        EXPECT_EQ(std::stod(c.iaFactor), c.tripHigh) << c.curve;
        EXPECT_LT(c.tripLow, c.tripHigh);
        EXPECT_FALSE(c.use.empty());
    }
    EXPECT_EQ(fl::mcbCurves[2].use, "Meget store startstrømme: transformere, svejsemaskiner, "
                                    "store motorer – kræver lav sløjfeimpedans.");
}

TEST(InstTables, IpDigitsAndLetters) {
    ASSERT_EQ(fl::ipFirstDigits.size(), 7u);
    ASSERT_EQ(fl::ipSecondDigits.size(), 10u);
    // The index doubles as the digit in both tables. The loop runs over the longer one, 0 to 9,
    // and the inner check stops at 6 where the first digits end.
    for (size_t i = 0; i < fl::ipSecondDigits.size(); ++i) {
        EXPECT_EQ(fl::ipSecondDigits[i].digit, std::to_string(i));
        if (i < fl::ipFirstDigits.size()) {
            EXPECT_EQ(fl::ipFirstDigits[i].digit, std::to_string(i));
        }
    }
    EXPECT_TRUE(fl::ipFirstDigits[0].example.empty());
    // This list and the next together cover the ten second digits, so an example added or lost at
    // any of them is noticed.
    for (int i : {0, 2, 3, 4})
        EXPECT_TRUE(fl::ipSecondDigits[i].example.empty()) << i;
    for (int i : {1, 5, 6, 7, 8, 9})
        EXPECT_FALSE(fl::ipSecondDigits[i].example.empty()) << i;
    EXPECT_EQ(fl::ipFirstDigits[2].protection, "Faste genstande over 12,5 mm");
    EXPECT_EQ(fl::ipSecondDigits[2].protection, "Vanddråber, når den hælder op til 15°");
    EXPECT_EQ(fl::ipSecondDigits[8].example, "dybere end 1 m – som producenten angiver");

    std::string letters;
    // Joining the keys checks the set of letters and the order they are iterated in at once.
    for (const auto& [k, v] : fl::ipLetters)
        letters += k;
    EXPECT_EQ(letters, "ABCDHMSW");
    EXPECT_EQ(fl::ipLetters.at("S"), "Vandprøvet, mens bevægelige dele stod stille");
    ASSERT_EQ(fl::ipTypical.size(), 5u);
    EXPECT_EQ(fl::ipTypical[1].first, "IP44");
    EXPECT_EQ(fl::ipTypical[4].first, "IP67 / IP68");
}

TEST(InstTables, Rj45StandardsSwapOrangeAndGreen) {
    const std::vector<std::string> a = {"hvid-grøn",   "grøn",   "hvid-orange", "netblå",
                                        "hvid-netblå", "orange", "hvid-brun",   "brun"};
    EXPECT_EQ(fl::rj45T568A, a);
    // B is A with pins 1↔3 and 2↔6 swapped.
    auto b = fl::rj45T568A;
    // Pins count from 1 and indices from 0, so pins 1 and 3 are b[0] and b[2], and pins 2 and 6
    // are b[1] and b[5].
    std::swap(b[0], b[2]);
    std::swap(b[1], b[5]);
    EXPECT_EQ(fl::rj45T568B, b);
    for (const auto* pins : {&fl::rj45T568A, &fl::rj45T568B})
        for (const auto& key : *pins) {
            // Strips the five-character prefix of a striped wire: "hvid-netblå" becomes "netblå",
            // while "brun" stays as it is. The remaining colour needs a fill.
            const std::string base = key.rfind("hvid-", 0) == 0 ? key.substr(5) : key;
            EXPECT_EQ(fl::colourHex.count(base), 1u) << key;
        }
}

TEST(InstTables, SectionsAndDecks) {
    const std::vector<std::string> ids = {"farve", "ip", "sym", "plan", "sikring", "maal"};
    EXPECT_EQ(fl::instSections, ids);
    EXPECT_EQ(fl::instSectionTitles.size(), 6u);
    EXPECT_EQ(fl::instCardDeckTitles.size(), 7u);
    // A section and its deck must carry the same title. The seventh deck, "test", has no section.
    for (const auto& id : ids)
        EXPECT_EQ(fl::instSectionTitles.at(id), fl::instCardDeckTitles.at(id));
    EXPECT_EQ(fl::instSectionTitles.count("test"), 0u);
    EXPECT_EQ(fl::instCardDeckTitles.at("test"), "Test af installation");
    EXPECT_EQ(fl::instSectionTitles.at("maal"), "Måling");
}

TEST(ColourSwatch, Cells) {
    const std::string g = "#2e9d3a", y = "#f2d21b", grey = "#888";
    struct Case {
        const char* key;
        int width;
        std::vector<std::string> want;
    };
    // One cell stands for 8 units of width, rounded down: 17 gives 2 cells. Small, zero and
    // negative widths still give one cell for a plain colour and two for a striped one, so both
    // stripe colours show. Keys without a fill, the empty one included, turn grey.
    const Case cases[] = {
        {"gy", 40, {g, y, g, y, g}},
        {"gy", 8, {g, y}},
        {"pen", 0, {g, y}},
        {"pen", 24, {g, y, g}},
        {"gy", -9, {g, y}},
        {"brun", 7, {"#8b4513"}},
        {"brun", 40, std::vector<std::string>(5, "#8b4513")},
        {"netblå", 17, {"#2f6fd6", "#2f6fd6"}},
        {"lyseblå", 16, {grey, grey}},
        {"rød", 24, {grey, grey, grey}},
        {"", 16, {grey, grey}},
        {"sort", -20, {"#1d1d1d"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(swatchCells(fl::colourSwatch(c.key, c.width)), c.want)
            << c.key << " at " << c.width;
    EXPECT_EQ(fl::colourSwatch("x", 8), "<span style=\"background-color:#888\">&nbsp;</span>");
}

} // namespace
