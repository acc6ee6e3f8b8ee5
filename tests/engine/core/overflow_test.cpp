#include "core/overflow.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/expr.h"
#include "core/step_eval.h"

namespace {

using Values = std::map<std::string, double>;

// Too large to hold, or no answer at all: the two ways a result stops being finite.
TEST(Overflow, TellsTooLargeFromNoAnswer) {
    struct Case {
        const char* formula;
        bool over;
    };
    const Case cases[] = {
        {"U**2/R", true},          // 1e308 squared
        {"U*U", true},             //
        {"U+U", true},             // a sum past the largest double
        {"U*10/R", true},          //
        {"1e400", true},           // a literal too large
        {"sqrt(U**2+U**2)", true}, // overflow inside a root still shows
        {"U**2-U**2", true},       // inf - inf: the NaN was born of an overflow
        {"10**400", true},         //
        {"R/0", false},            // division by zero
        {"0**(-1)", false},        // also a division by zero
        {"ln(0)", false},          //
        {"sqrt(-R)", false},       // no real root
        {"U/R", false},            // finite
        {"U*1e-300", false},       //
        {"U/0.5", true},           // 2e308
    };
    const Values values{{"U", 1e308}, {"R", 10}};
    for (const Case& c : cases)
        EXPECT_EQ(fl::overflows(fl::parse(c.formula), values), c.over) << c.formula;
}

TEST(Overflow, StepEvaluationSaysWhichItIs) {
    Values values{{"U", 1e308}, {"R", 10}, {"z", 0}};
    EXPECT_THROW(fl::stepEvalText("P", "U**2/R", values, "W", nullptr), fl::TooLargeError);
    try {
        fl::stepEvalText("P", "U*U", values, "W", nullptr);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "tallene er for store til at regne med");
    }
    try {
        fl::stepEvalText("P", "R/z", values, "W", nullptr);
        ADD_FAILURE();
    } catch (const fl::TooLargeError&) {
        ADD_FAILURE() << "a division by zero is no overflow";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "intet reelt svar");
    }
    EXPECT_EQ(values.count("P"), 0u);
}

} // namespace
