#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>

#include "core/step_eval.h"

// Small helpers of the cable and short-circuit solver tests.

namespace cabletest {

inline bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

inline double rel(double a, double b) {
    const double scale = std::max(std::fabs(a), std::fabs(b));
    return scale == 0 ? 0 : std::fabs(a - b) / scale;
}

// True when the note hook in force on this thread is the one that notes "YDRE".
inline bool outerHookInForce() {
    std::map<std::string, double> values;
    return has(fl::stepEvalText("x", "1+1", values, "", nullptr).html, "YDRE");
}

} // namespace cabletest
