#include "figures/text_extent.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "core/html_entity.h"
#include "figures/svg_style.h"
#include "figures/text_extent_data.h"

namespace fl {

namespace {

// Room of a character the table does not know: as wide as a capital.
constexpr double unknownAdvance = 0.75;
// Cap height with room for accents and ascenders, and the descent of g, p and φ, in ems.
constexpr double ascentEm = 0.76;
constexpr double descentEm = 0.23;

double advance(char32_t c, bool uiFont, bool bold) {
    const auto& table = glyphAdvances();
    const auto it = std::lower_bound(table.begin(), table.end(), c,
                                     [](const GlyphAdvance& g, char32_t v) { return g.code < v; });
    if (it == table.end() || it->code != c)
        return unknownAdvance;
    return it->width[(uiFont ? 2 : 0) + (bold ? 1 : 0)] / 1000.0;
}

// The next code point of UTF-8 text at i (moved past it); a stray byte counts as one.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = more == 3 ? b & 0x07 : more == 2 ? b & 0x0F : more == 1 ? b & 0x1F : b;
    while (more-- > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return c;
}

double fontSizeOf(std::string_view tag, double fallback) {
    const std::string_view key = "font-size=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos)
        return fallback;
    double v = fallback;
    const char* begin = tag.data() + at + key.size();
    std::from_chars(begin, tag.data() + tag.size(), v);
    return v > 0 ? v : fallback;
}

} // namespace

TextExtent svgTextExtent(std::string_view markup, double fontSize, bool uiFont, bool bold) {
    TextExtent e;
    std::vector<double> sizes{fontSize};
    double pending = 0; // a blank waits until a character follows it
    bool started = false;
    for (std::size_t i = 0; i < markup.size();) {
        if (markup[i] == '<') {
            const std::size_t close = markup.find('>', i);
            const std::string_view tag = markup.substr(
                i, close == std::string_view::npos ? std::string_view::npos : close - i + 1);
            i = close == std::string_view::npos ? markup.size() : close + 1;
            if (tag.starts_with("</")) {
                if (sizes.size() > 1)
                    sizes.pop_back();
            } else if (!tag.ends_with("/>")) {
                double size = fontSizeOf(tag, sizes.back());
                // The sheet view shrinks an index in proportion in a text smaller than 15 px.
                if (size != sizes.back() && fontSize < 15)
                    size = size * fontSize / 15;
                sizes.push_back(size);
            }
            continue;
        }
        // An entity not known here is measured as a narrow sign rather than as nothing.
        const HtmlEntity entity = htmlEntityAt(markup, i);
        const char32_t c = entity.length == 0 ? nextCodePoint(markup, i)
                           : entity.c         ? entity.c
                                              : U'?';
        i += entity.length;
        const double size = sizes.back();
        if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r') {
            if (started)
                pending = advance(U' ', uiFont, bold) * size;
            continue;
        }
        e.width += pending + advance(c, uiFont, bold) * size;
        pending = 0;
        started = true;
        e.ascent = std::max(e.ascent, ascentEm * size);
        e.descent = std::max(e.descent, descentEm * size);
    }
    return e;
}

TextExtent svgTextExtent(std::string_view markup, std::string_view classes) {
    const SvgTextStyle s = svgTextStyle(classes);
    return svgTextExtent(markup, s.size, s.uiFont, !s.weight.empty());
}

TextBox svgTextBox(double x, double y, std::string_view markup, std::string_view anchor,
                   std::string_view classes) {
    const SvgTextStyle s = svgTextStyle(classes);
    const TextExtent e = svgTextExtent(markup, s.size, s.uiFont, !s.weight.empty());
    const double left = anchor == "end" ? x - e.width : anchor == "middle" ? x - e.width / 2 : x;
    // svgText sets the baseline 0.35 font sizes below y.
    const double baseline = y + 0.35 * s.size;
    return {left, baseline - e.ascent, left + e.width, baseline + e.descent};
}

} // namespace fl
