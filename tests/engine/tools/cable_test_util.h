#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>

#include "core/step_eval.h"
#include "tool_test.h"

// Small helpers of the cable and short-circuit solver tests.

namespace cabletest {

// A number written with every digit it holds.
inline std::string text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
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
