/*
 * Copies HTML while turning hyphens in its text into non-breaking ones, so a chip's label does not
 * wrap there.
 */
#include "pages/chip_text.h"

namespace app {

std::string chipText(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    bool inTag = false;
    for (const char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        // Inside a tag the hyphen stays, since attribute values may depend on it.
        if (c == '-' && !inTag)
            out += "\u2011";
        else
            out += c;
    }
    return out;
}

} // namespace app
