#pragma once

#include <gtest/gtest.h>

#include "core/sheet_images.h"
#include "settings_guard.h"

// Tests that build sheet HTML: decimal comma, five significant digits, an empty image
// registry before and after, and the settings record restored afterwards.
class SheetTest : public testing::Test {
protected:
    void SetUp() override {
        fl::settings().decimalComma = true;
        fl::settings().rounding = "p5";
        fl::resetSheetImages();
    }
    void TearDown() override { fl::resetSheetImages(); }

private:
    SettingsGuard guard_;
};
