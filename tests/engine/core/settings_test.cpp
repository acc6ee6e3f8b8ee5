#include "core/settings.h"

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
    SettingsGuard guard;
    fl::settings() = fl::Settings{};
    EXPECT_EQ(fl::fmtNum(1234.5678), "1234,6");

    fl::settings().decimalComma = false;
    EXPECT_EQ(fl::fmtNum(1234.5678), "1234.6");

    fl::settings().rounding = "d2";
    EXPECT_EQ(fl::fmtNum(1234.5678), "1234.57");

    fl::settings().decimalComma = true;
    EXPECT_EQ(fl::fmtNum(1234.5678), "1234,57");
    EXPECT_EQ(fl::fmtPrecise(1234.5678), "1234,5678");

    // An unknown rounding text is kept as stored and formats like "p5".
    fl::settings().rounding = "d3";
    EXPECT_EQ(fl::settings().rounding, "d3");
    EXPECT_EQ(fl::fmtNum(1234.5678), "1234,6");
}
