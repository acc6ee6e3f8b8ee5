/*
 * Checks how raw form fields are sorted into readable values, empty fields and bad ones, and how
 * bad fields are split further for the messages. knownValues does the sorting; unreadableKeys and
 * tooLargeText work on its result.
 */
#include "core/form_reading.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

TEST(FormReading, SortsFieldsIntoThreeGroups) {
    const std::map<std::string, std::string> fields{
        {"U", ""},         {"I", " \t"}, {"R", "4,7k"},    {"P", "  12 "},
        {"cosphi", "abc"}, {"Z", "1/0"}, {"Uf", "230*√2"},
    };
    // A field of only blanks counts as empty. "1/0" can be parsed but has no finite value, so it
    // is bad. Keys come out in byte order, which puts Z before cosphi, and the kept texts are
    // trimmed but otherwise as typed.
    fl::KnownValues known = fl::knownValues(fields);
    EXPECT_EQ(known.empty, (std::vector<std::string>{"I", "U"}));
    EXPECT_EQ(known.bad, (std::vector<std::string>{"Z", "cosphi"}));
    ASSERT_EQ(known.values.size(), 3u);
    EXPECT_DOUBLE_EQ(known.values.at("R"), 4700);
    EXPECT_DOUBLE_EQ(known.values.at("P"), 12);
    EXPECT_NEAR(known.values.at("Uf"), 325.2691193458119, 1e-9);
    EXPECT_EQ(known.texts,
              (std::map<std::string, std::string>{{"P", "12"}, {"R", "4,7k"}, {"Uf", "230*√2"}}));
}

TEST(FormReading, EmptyInputGivesEmptyRecord) {
    fl::KnownValues known = fl::knownValues({});
    EXPECT_TRUE(known.values.empty());
    EXPECT_TRUE(known.texts.empty());
    EXPECT_TRUE(known.empty.empty());
    EXPECT_TRUE(known.bad.empty());
}

TEST(FormReading, ZeroAndTinyValuesAreReadable) {
    fl::KnownValues known = fl::knownValues({{"a", "0"}, {"b", "1e-310"}, {"c", "1e400"}});
    EXPECT_EQ(known.values.size(), 2u);
    EXPECT_EQ(known.values.at("a"), 0);
    EXPECT_GT(known.values.at("b"), 0);
    EXPECT_EQ(known.bad, (std::vector<std::string>{"c"}));
}

TEST(FormReading, NumbersTooLargeAreToldApart) {
    const fl::KnownValues known = fl::knownValues(
        {{"U", "1e400"}, {"I", "abc"}, {"R", "1" + std::string(400, '0')}, {"P", "1/0"}});
    EXPECT_EQ(known.bad, (std::vector<std::string>{"I", "P", "R", "U"}));
    // Numbers too large stay in bad as well, and unreadableKeys returns what is left without them.
    // "1/0" is not counted as too large.
    EXPECT_EQ(known.tooLarge, (std::vector<std::string>{"R", "U"}));
    EXPECT_EQ(fl::unreadableKeys(known), (std::vector<std::string>{"I", "P"}));

    struct Case {
        std::vector<std::string> keys;
        const char* want;
    };
    // No keys must give an empty text, and the wording changes from singular to plural at two.
    const Case cases[] = {
        {{}, ""},
        {{"U"}, "Tallet for <span class=\"v\">U</span> er for stort til at regne med."},
        {{"R", "U"},
         "Tallene for <span class=\"v\">R</span>, <span class=\"v\">U</span> er for store til "
         "at regne med."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fl::tooLargeText(c.keys), c.want);
}
