#pragma once

// Shared set-up of the calculator solver tests: decimal comma, five significant digits and an
// empty sheet-image list before each test, the settings put back after it.

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/settings_guard.h"
#include "core/sheet_images.h"
#include "text_find.h"

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        fl::settings().decimalComma = true;
        fl::settings().rounding = "p5";
        fl::resetSheetImages();
    }
    SettingsGuard guard_;
};
