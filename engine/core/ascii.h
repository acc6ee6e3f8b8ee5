#pragma once

// ASCII character classes, byte by byte, whatever the process locale: the readers of typed
// numbers, formulas, keys and JSON share them.

#include <cstddef>
#include <string_view>

namespace fl {

inline bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Space, tab, line feed, vertical tab, form feed or carriage return.
inline bool isAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The index of the first byte from i on that is no digit.
inline std::size_t skipAsciiDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    return i;
}

} // namespace fl
