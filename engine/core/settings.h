#pragma once

#include <set>
#include <string>

#include "core/json.h"

namespace fl {

// How the user wants numbers shown and which program areas are switched off. The user
// interface fills it; the engine reads it at every call and never stores it.
struct Settings {
    bool decimalComma = true;
    std::string rounding = "p5"; // "p5" five significant digits, "d2" two decimals; else "p5"
    bool stepMode = false;
    std::set<std::string> lockedFeatures;      // switched off by the teacher's policy
    std::string profile;                       // the policy's profile id, empty without a policy
    std::set<std::string> lockedFeaturesLocal; // switched off by the program itself
};

// The one instance, created with the defaults on first use; GUI thread only.
Settings& settings();

// The text size stored under "tekst": a factor from 0.5 to 3, or a percentage from 50 to 300
// as a hand-edited file may hold it. False for anything else (nothing stored included).
bool readTextScale(const JsonValue& value, double& scale);

// Numbers are written with the given decimal sign while the scope lives, and the setting is
// back when it ends: a sheet drawn again keeps the sign it was made with.
class DecimalSignScope {
public:
    explicit DecimalSignScope(bool comma) : saved_(settings().decimalComma) {
        settings().decimalComma = comma;
    }
    ~DecimalSignScope() { settings().decimalComma = saved_; }
    DecimalSignScope(const DecimalSignScope&) = delete;
    DecimalSignScope& operator=(const DecimalSignScope&) = delete;

private:
    bool saved_;
};

} // namespace fl
