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
