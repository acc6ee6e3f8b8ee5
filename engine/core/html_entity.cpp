/*
 * Recognises one HTML entity at a given position and finds its character, by name from a small
 * table or by number in decimal or hexadecimal.
 */
#include "core/html_entity.h"

#include <charconv>
#include <utility>

namespace fl {

namespace {

constexpr std::pair<std::string_view, char32_t> kNamed[] = {
    {"nbsp", U'\u00a0'}, {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''},
};

char32_t named(std::string_view name) {
    for (const auto& [entity, character] : kNamed)
        if (name == entity)
            return character;
    if (name.size() > 1 && name[0] == '#') {
        // "#955" and "#x3bb" both give 955.
        const bool hex = name[1] == 'x' || name[1] == 'X';
        unsigned value = 0;
        const char* first = name.data() + (hex ? 2 : 1);
        const auto read = std::from_chars(first, name.data() + name.size(), value, hex ? 16 : 10);
        // The digits must fill the whole name, so "#12a" is refused instead of being read as 12.
        if (read.ec == std::errc() && read.ptr == name.data() + name.size() && value <= 0x10ffff)
            return char32_t(value);
    }
    return 0;
}

} // namespace

HtmlEntity htmlEntityAt(std::string_view text, std::size_t at) {
    if (at >= text.size() || text[at] != '&')
        return {};
    const std::size_t semi = text.find(';', at);
    if (semi == std::string_view::npos || semi - at > 10)
        return {};
    // An unknown name still gets its length, so a caller can step over it whole.
    return {semi - at + 1, named(text.substr(at + 1, semi - at - 1))};
}

} // namespace fl
