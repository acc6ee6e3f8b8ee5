#pragma once

#include "core/settings.h"

// Restores the settings record when a test that changes it ends.
class SettingsGuard {
public:
    SettingsGuard() : saved_(fl::settings()) {}
    ~SettingsGuard() { fl::settings() = saved_; }
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

private:
    fl::Settings saved_;
};
