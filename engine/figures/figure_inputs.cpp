/*
 * Looks up the values and highlight classes a figure needs, giving NaN or "" where there is
 * nothing to find.
 */
#include "figures/figure_inputs.h"

#include <limits>

namespace fl {

double valueOrNaN(const std::map<std::string, double>& values, const char* key) {
    if (key == nullptr)
        return std::numeric_limits<double>::quiet_NaN();
    const auto it = values.find(key);
    return it == values.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
}

std::string foundClass(const HighlightFn& highlight, std::initializer_list<const char*> keys) {
    // Calling an empty std::function throws, so none counts as no highlight.
    if (!highlight)
        return "";
    for (const char* key : keys)
        if (key != nullptr && highlight(key) == "hl")
            return "hl";
    return "";
}

} // namespace fl
