/*
 * Pins down the range checks on a tool's fields: which message comes out and which keys are
 * marked. Typed values are checked as a group against a list of ranges, while a found value is
 * checked alone against its own range and the keys to mark are handed in by the caller. The last
 * test covers the search that traces a solved key back to given ones. Messages are compared whole,
 * Danish wording and surrounding box included.
 */
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "tool_test.h"
#include "tools/field_checks.h"

namespace {

using FieldChecks = ToolTest;

// The upper bound belongs to the range: cosphi = 1 passes in the "all fit" case.
const fl::QuantityRange kFactor{0, 1, false, false, ""};
// No finite number can cross these bounds, so Q = -5 passes where U = -1 is refused.
const fl::QuantityRange kSigned{-std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::infinity(), false, false, ""};

// The first problem wins: every negative value, else every zero, else the first value above
// its upper bound; a signed quantity and an untyped one are never named.
TEST_F(FieldChecks, TypedValuesOutsideTheirRanges) {
    // The order of this list decides which value counts as first. In "above the day" the map holds
    // cosphi before h, yet h = 25 is the one named, because h comes before cosphi here.
    const fl::ToolRange ranges[] = {
        {"U", "V", fl::catalogueRange("ohm", "U")},
        {"R", "Ω", fl::catalogueRange("ohm", "R")},
        {"h", "h", fl::catalogueRange("enAar", "h")},
        {"cosphi", "", kFactor},
        {"Q", "VAr", kSigned},
    };
    struct Case {
        const char* name;
        std::map<std::string, double> typed;
        std::string message;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"all fit", {{"U", 0}, {"R", 4}, {"h", 24}, {"cosphi", 1}, {"Q", -5}}, "", {}},
        {"nothing typed", {}, "", {}},
        {"one negative", {{"U", -1}}, fl::varSpan("U") + " kan ikke være negativ.", {"U"}},
        {"negatives before zeros",
         {{"U", -1}, {"R", 0}, {"h", -2}},
         fl::varSpan("U") + ", " + fl::varSpan("h") + " kan ikke være negative.",
         {"U", "h"}},
        {"one zero", {{"R", 0}}, fl::varSpan("R") + " skal være større end 0 Ω.", {"R"}},
        {"zeros without a unit",
         {{"R", 0}, {"h", 0}},
         fl::varSpan("R") + ", " + fl::varSpan("h") + " skal være større end 0.",
         {"R", "h"}},
        {"above the day",
         {{"h", 25}, {"cosphi", 2}},
         fl::varSpan("h") + " kan aldrig være større end 24 h, for et døgn har 24 timer.",
         {"h"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fl::FieldFault fault = fl::typedOutOfRange(c.typed, ranges);
        // The table holds the bare sentence, so the box is added here; a case without a fault
        // expects no box at all.
        EXPECT_EQ(fault.message, c.message.empty() ? "" : fl::msgBox(c.message, true));
        EXPECT_EQ(fault.keys, c.keys);
    }
}

// A found value a hair past a closed bound is rounding, not a fault; NaN is left to the caller.
TEST_F(FieldChecks, FoundValuesOutsideTheirRanges) {
    const fl::ToolRange factor{"cosphi", "", kFactor};
    const fl::ToolRange resistance{"R", "Ω", fl::catalogueRange("ohm", "R")};
    EXPECT_TRUE(fl::foundOutOfRange("cosphi", 1 + 1e-12, factor, "effektfaktor", {}).empty());
    EXPECT_TRUE(fl::foundOutOfRange("cosphi", NAN, factor, "effektfaktor", {}).empty());
    // The rounding slack must not swallow small positive results: 1e-300 is still greater than 0
    // and passes.
    EXPECT_TRUE(fl::foundOutOfRange("R", 1e-300, resistance, "", {}).empty());
    const fl::FieldFault high = fl::foundOutOfRange("cosphi", 1.25, factor, "effektfaktor", {"P"});
    EXPECT_EQ(high.message,
              fl::msgBox("Med de givne tal bliver " + fl::varSpan("cosphi") + " = 1,25, men " +
                             fl::varSpan("cosphi") +
                             " (effektfaktor) kan aldrig være større end 1. De givne værdier "
                             "passer altså ikke sammen – tjek dem igen.",
                         true));
    EXPECT_EQ(high.keys, std::vector<std::string>{"P"});
    // With an empty description the parenthesis after the name disappears, and the unit from the
    // range follows both numbers.
    const fl::FieldFault zero = fl::foundOutOfRange("R", 0, resistance, "", {"U", "I"});
    EXPECT_EQ(zero.message,
              fl::msgBox("Med de givne tal bliver " + fl::varSpan("R") + " = 0 Ω, men " +
                             fl::varSpan("R") +
                             " skal være større end 0 Ω. De givne værdier passer altså ikke "
                             "sammen – tjek dem igen.",
                         true));
}

// Sources follow the solved steps back to the given keys, once each, also through a loop.
TEST_F(FieldChecks, SourcesFollowTheSolvedSteps) {
    // The fourth entry is the key a step finds, the fifth the comma-separated keys it uses. R
    // needs I_F and U_F, which lead back to I_N and U_N.
    const std::vector<fl::SheetStep> solved = {
        {"", "", "", "U_F", "U_N"}, {"", "", "", "R", "I_F,U_F"}, {"", "", "", "I_F", "I_N"},
        {"", "", "", "X", "R,Y"},   {"", "", "", "Y", "X"},
    };
    const std::set<std::string> given = {"I_N", "U_N", "P"};
    EXPECT_EQ(fl::sourcesOf("R", solved, given), (std::vector<std::string>{"I_N", "U_N"}));
    // X needs R and Y, and Y needs X again. The search has to end there and still return what R
    // contributes.
    EXPECT_EQ(fl::sourcesOf("X", solved, given), (std::vector<std::string>{"I_N", "U_N"}));
    // A given key is its own source; Z below is neither given nor solved and has none.
    EXPECT_EQ(fl::sourcesOf("P", solved, given), std::vector<std::string>{"P"});
    EXPECT_TRUE(fl::sourcesOf("Z", solved, given).empty());
}

} // namespace
