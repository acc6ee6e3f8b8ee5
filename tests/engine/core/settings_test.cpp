/*
 * Tests the settings record: its defaults, that fl::settings() hands out one shared instance, and
 * that number formatting reads it anew at each call. It also covers fl::readTextScale, which turns
 * a JSON value into a text scale or rejects it.
 */
#include "core/settings.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/number_format.h"
#include "settings_guard.h"

TEST(SettingsRecord, DefaultsBeforeAnythingIsLoaded) {
    const fl::Settings fresh;
    EXPECT_TRUE(fresh.decimalComma);
    EXPECT_EQ(fresh.rounding, "p5");
    EXPECT_FALSE(fresh.stepMode);
    EXPECT_TRUE(fresh.lockedFeatures.empty());
    EXPECT_TRUE(fresh.profile.empty());
    EXPECT_TRUE(fresh.lockedFeaturesLocal.empty());
}

TEST(SettingsRecord, OneInstance) {
    EXPECT_EQ(&fl::settings(), &fl::settings());
}

TEST(SettingsRecord, FormattingFollowsTheRecordAtEveryCall) {
    // The record is shared by the whole process, so the changes below would otherwise reach later
    // tests.
    SettingsGuard guard;
    fl::settings() = fl::Settings{};
    EXPECT_EQ(fl::fmtNum(1234.5678), "1234,6");

    fl::settings().decimalComma = false;
    EXPECT_EQ(fl::fmtNum(1234.5678), "1234.6");

    fl::settings().rounding = "d2";
    EXPECT_EQ(fl::fmtNum(1234.5678), "1234.57");

    fl::settings().decimalComma = true;
    EXPECT_EQ(fl::fmtNum(1234.5678), "1234,57");
    // The "d2" rounding is still set, yet all four decimals appear: only the decimal sign carries
    // over.
    EXPECT_EQ(fl::fmtPrecise(1234.5678), "1234,5678");

    // An unknown rounding text is kept as stored and formats like "p5".
    fl::settings().rounding = "d3";
    EXPECT_EQ(fl::settings().rounding, "d3");
    EXPECT_EQ(fl::fmtNum(1234.5678), "1234,6");
}

// A text size means something as a factor or, as a hand-edited file may hold it, a percentage;
// anything else is no size.
TEST(SettingsRecord, TextScaleAsFactorOrPercentage) {
    struct Case {
        fl::JsonValue value;
        bool read;
        double scale;
    };
    // Both forms share the limits 0.5 to 3: 50 reads as 0.5, while 40 would be 0.4 and is
    // rejected.
    const Case cases[] = {
        {1.3, true, 1.3},     {130, true, 1.3}, {0.5, true, 0.5},  {3, true, 3},
        {50, true, 0.5},      {300, true, 3},   {0.3, false, 0},   {40, false, 0},
        {301, false, 0},      {-1.3, false, 0}, {"1.3", false, 0}, {fl::JsonValue(), false, 0},
        {HUGE_VAL, false, 0}, {true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        // No case yields −7, so finding it afterwards proves a rejected value left the output
        // alone.
        double scale = -7;
        EXPECT_EQ(fl::readTextScale(c.value, scale), c.read);
        EXPECT_DOUBLE_EQ(scale, c.read ? c.scale : -7);
    }
}
