#pragma once

// Shared set-up of the calculator solver tests: decimal comma, five significant digits and an
// empty sheet-image list before each test, the settings put back after it.

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/settings_guard.h"
#include "core/sheet_images.h"

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        fl::settings().decimalComma = true;
        fl::settings().rounding = "p5";
        fl::resetSheetImages();
    }
    SettingsGuard guard_;
};

inline bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
