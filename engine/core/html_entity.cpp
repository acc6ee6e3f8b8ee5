#include "core/html_entity.h"

#include <charconv>

namespace fl {

namespace {

char32_t named(std::string_view name) {
    if (name == "nbsp")
        return U'\u00a0';
    if (name == "amp")
        return U'&';
    if (name == "lt")
        return U'<';
    if (name == "gt")
        return U'>';
    if (name == "quot")
        return U'"';
    if (name == "apos")
        return U'\'';
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        unsigned value = 0;
        const char* first = name.data() + (hex ? 2 : 1);
        const auto read = std::from_chars(first, name.data() + name.size(), value, hex ? 16 : 10);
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
    return {semi - at + 1, named(text.substr(at + 1, semi - at - 1))};
}

} // namespace fl
