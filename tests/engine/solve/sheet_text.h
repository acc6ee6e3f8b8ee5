#pragma once

// Reading the solve's sheets and messages in tests: parts of the HTML, a variable as the sheets
// write it, and numbers compared to a relative tolerance.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "core/quantity.h"
#include "text_find.h"

inline std::string v(const std::string& key) {
    return fl::varSpan(key);
}

inline bool close(double got, double want, double rel = 1e-6) {
    return std::abs(got - want) <= rel * std::max(std::abs(want), 1e-9);
}

// How a refused value says numbers are written.
inline const std::string kHowToWrite = "Skriv tallet alene eller med præfiks og enhed, som "
                                       "tegningen viser værdierne, fx 4,7k eller 4,7 kΩ, 100u "
                                       "eller 100 µF.";
