#pragma once

// Looking for a part of a sheet, message or figure text in tests.

#include <cstddef>
#include <string>

inline bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// How many times part occurs, overlapping occurrences included.
inline std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
