#pragma once

#include <cstddef>
#include <string_view>

namespace fl {

// An entity of HTML or SVG text as a reader sees it: "&amp;", "&nbsp;", "&#955;", "&#x3bb;".
struct HtmlEntity {
    std::size_t length = 0; // bytes from "&" to ";" included; 0 when no entity starts there
    char32_t c = 0;         // the character it names; 0 for a name or number not known here
};

// The entity at text[at]. Only "&" followed by a ";" within ten bytes counts as one.
HtmlEntity htmlEntityAt(std::string_view text, std::size_t at);

} // namespace fl
