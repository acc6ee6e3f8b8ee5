/*
 * Hands out the shared settings instance and turns a stored text size into a factor.
 */
#include "core/settings.h"

#include <cmath>

namespace fl {

Settings& settings() {
    static Settings instance;
    return instance;
}

bool readTextScale(const JsonValue& value, double& scale) {
    if (value.kind != JsonValue::Number || !std::isfinite(value.numberValue))
        return false;
    const double n = value.numberValue;
    if (n >= 0.5 && n <= 3.0) {
        scale = n;
        return true;
    }
    // A percentage: 150 gives 1.5, while 10 fits neither range.
    if (n >= 50 && n <= 300) {
        scale = n / 100;
        return true;
    }
    return false;
}

} // namespace fl
