/*
 * Turns SVG fragments into complete 120 × 60 symbol documents in the palette's current text
 * colour, and registers them as figures on request. The fillc markers in a fragment become a real
 * fill first, then each text element gets its default attributes, and last a group around the
 * whole supplies the inherited stroke.
 */
#include "reference/symbols.h"

#include "core/palette.h"
#include "core/sheet_images.h"
#include "core/text_util.h"

#include <utility>

namespace fl {

std::string svgPath(const std::string& data) {
    return "<path d=\"" + data + "\"/>";
}

namespace {

// Writes the text defaults in front of each text element's own attributes, leaving out any
// the element sets itself.
std::string withTextDefaults(const std::string& body, const std::string& colour) {
    const std::pair<const char*, std::string> defaults[] = {
        {"fill", colour},
        {"stroke", "none"},
        {"font-family", "'Segoe UI',system-ui,sans-serif"},
        {"font-weight", "600"},
        {"font-size", "15"},
        {"text-anchor", "middle"},
        {"dy", "5"},
    };
    static const std::string open = "<text ";
    std::string out;
    size_t from = 0;
    for (size_t at = body.find(open); at != std::string::npos; at = body.find(open, from)) {
        const size_t end = body.find('>', at);
        // The added leading space lets the test below match the first attribute too. It looks for
        // a space, the name and an equals sign with a quote, so stroke-width is not taken for
        // stroke.
        const std::string own =
            " " + body.substr(at + open.size(), end == std::string::npos ? std::string::npos
                                                                         : end - at - open.size());
        out += body.substr(from, at - from) + "<text ";
        for (const auto& [name, value] : defaults)
            if (own.find(std::string(" ") + name + "=\"") == std::string::npos)
                out += std::string(name) + "=\"" + value + "\" ";
        // Continuing right after the opening tag leaves the element's own attributes to be copied
        // behind the defaults.
        from = at + open.size();
    }
    return out + body.substr(from);
}

} // namespace

std::string symbolDocument(const std::string& body, int width) {
    const std::string colour = palette().text;
    const std::string filled = replaceAll(body, "class=\"fillc\"", "fill=\"" + colour + "\"");
    const std::string w = width != 0 ? std::to_string(width) : "120";
    // Integer division: width 75 gives height 37.
    const std::string h = width != 0 ? std::to_string(width / 2) : "60";
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 120 60\" width=\"" + w +
           "\" height=\"" + h + "\"><g fill=\"none\" stroke=\"" + colour +
           "\" stroke-width=\"2.2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">" +
           withTextDefaults(filled, colour) + "</g></svg>";
}

std::string symbolSvg(const std::string& body, int width) {
    return figImg(symbolDocument(body, width), width, width / 2, width);
}

} // namespace fl
