/*
 * Writes figure tags and finds them again by one scan that copies untouched HTML across in runs.
 * resizeFigureTags is only a callback on replaceFigureTags, and its new tags come from figureTag.
 * The scan accepts exactly the text figureTag writes, so a change to the format has to be made in
 * both.
 */
#include "sheet/figure_tags.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace app {

namespace {

// The digits at `pos` as a number, pos moved past them; false when there are none or too many.
bool readDigits(const std::string& html, std::size_t& pos, long long& value) {
    const std::size_t first = pos;
    while (pos < html.size() && html[pos] >= '0' && html[pos] <= '9')
        ++pos;
    // from_chars reports a number too large for long long as an error, so such a tag is passed
    // over.
    return pos > first &&
           std::from_chars(html.data() + first, html.data() + pos, value).ec == std::errc();
}

bool readText(const std::string& html, std::size_t& pos, std::string_view text) {
    // At the end of the HTML, pos equals its size, which compare still accepts; a shorter rest
    // simply differs.
    if (html.compare(pos, text.size(), text) != 0)
        return false;
    pos += text.size();
    return true;
}

} // namespace

std::string figureTag(std::size_t index, long long width, long long height) {
    return "<img src=\"f:" + std::to_string(index) + "\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\">";
}

std::string
replaceFigureTags(const std::string& html,
                  const std::function<std::optional<std::string>(const FigureTag&)>& replacement) {
    static constexpr std::string_view open = "<img src=\"f:";
    std::string out;
    out.reserve(html.size());
    std::size_t copied = 0;
    for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        std::size_t pos = at + open.size();
        long long index = 0;
        FigureTag tag;
        // Each read moves pos on, so the order is the tag's own. Sizes of 0 are refused, as
        // resizeFigureTags divides by the width.
        if (!readDigits(html, pos, index) || !readText(html, pos, "\" width=\"") ||
            !readDigits(html, pos, tag.width) || !readText(html, pos, "\" height=\"") ||
            !readDigits(html, pos, tag.height) || !readText(html, pos, "\">") || tag.width <= 0 ||
            tag.height <= 0)
            continue;
        tag.index = std::size_t(index);
        tag.at = at;
        std::optional<std::string> text = replacement(tag);
        // With copied unmoved, this tag goes out unchanged with the next run.
        if (!text)
            continue;
        out.append(html, copied, at - copied);
        out += *text;
        copied = pos;
    }
    out.append(html, copied);
    return out;
}

std::string resizeFigureTags(const std::string& html,
                             const std::function<long long(const FigureTag&)>& newWidth) {
    return replaceFigureTags(html, [&](const FigureTag& tag) -> std::optional<std::string> {
        const long long width = std::max(1LL, newWidth(tag));
        if (width == tag.width)
            return std::nullopt;
        // 300 × 200 at width 450 gets height 300; 1000 × 1 at width 100 rounds to 0 and is raised
        // to 1.
        return figureTag(
            tag.index, width,
            std::max(1LL, std::llround(double(width) * double(tag.height) / double(tag.width))));
    });
}

} // namespace app
