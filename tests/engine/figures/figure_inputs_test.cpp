/*
 * Pins the edge cases of two lookup helpers for figures: reading a value that may be missing, and
 * picking the highlight class for a group of keys.
 */
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "figures/figure_inputs.h"

namespace {

TEST(FiguresInputs, ValueOrNaNNeverInserts) {
    const std::map<std::string, double> values{{"U", 230},
                                               {"R", std::numeric_limits<double>::infinity()}};
    EXPECT_EQ(fl::valueOrNaN(values, "U"), 230);
    EXPECT_TRUE(std::isnan(fl::valueOrNaN(values, "I")));
    EXPECT_TRUE(std::isinf(fl::valueOrNaN(values, "R"))); // returned unchanged
    EXPECT_TRUE(std::isnan(fl::valueOrNaN(values, nullptr)));
    EXPECT_EQ(values.size(), 2u);
}

TEST(FiguresInputs, FoundClass) {
    const fl::HighlightFn onlyRL = [](const std::string& k) {
        return k == "RL" ? std::string("hl") : std::string();
    };
    const fl::HighlightFn allMuted = [](const std::string&) { return std::string("mut"); };
    // "R" gives an empty class, so the search must go on to "RL".
    EXPECT_EQ(fl::foundClass(onlyRL, {"R", "RL"}), "hl");
    EXPECT_EQ(fl::foundClass(onlyRL, {"R"}), "");
    EXPECT_EQ(fl::foundClass(onlyRL, {}), "");
    // "mut" is a class too, but it does not count as found.
    EXPECT_EQ(fl::foundClass(allMuted, {"R", "RL"}), "");
    // An empty function yields no class instead of throwing std::bad_function_call.
    EXPECT_EQ(fl::foundClass(fl::HighlightFn{}, {"R"}), "");
}

} // namespace
