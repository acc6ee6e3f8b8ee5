/*
 * Builds SVG element texts into a caller's list and joins the finished list into one document.
 * Elements are appended in paint order, so a later part lies over an earlier one. Text widths come
 * from svgTextExtent both when labels are set side by side and when figureDocument reads the
 * finished markup back to see how far its texts reach, so the parts have to be complete before
 * that last step.
 */
#include "figures/figure_parts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "core/palette.h"
#include "core/quantity.h"
#include "core/text_util.h"
#include "figures/svg_style.h"
#include "figures/text_extent.h"

namespace fl {

void addSvgText(std::vector<std::string>& parts, double x, double y, const std::string& text,
                const std::string& anchor, const std::string& classes) {
    parts.push_back(svgText(x, y, text, anchor, classes));
}

void loadElement(std::vector<std::string>& parts, double x1, double y1, double x2, double y2) {
    // The length is tested along with the coordinates because finite points very far apart can
    // still overflow it to infinity, and a zero length would be a divisor below.
    const double l = std::hypot(x2 - x1, y2 - y1);
    // The box needs a direction to turn along.
    if (!allFinite({x1, y1, x2, y2, l}) || l == 0)
        return;
    parts.push_back("<line fill=\"none\" stroke=\"" + palette().text +
                    "\" stroke-width=\"3\" stroke-linejoin=\"round\" x1=\"" + svgNum(x1) +
                    "\" y1=\"" + svgNum(y1) + "\" x2=\"" + svgNum(x2) + "\" y2=\"" + svgNum(y2) +
                    "\"/>");
    // (ux, uy) is the unit vector along the line and (vx, vy) the same vector turned a quarter; a
    // corner is the midpoint plus a steps along and b steps across. For a line from (0, 0) to
    // (100, 0) the midpoint is (50, 0) and the first corner, 24 along and 9 across, lands on (74,
    // 9).
    const double ux = (x2 - x1) / l, uy = (y2 - y1) / l;
    const double vx = -uy, vy = ux;
    const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    std::string points;
    static constexpr double corners[4][2] = {{24, 9}, {24, -9}, {-24, -9}, {-24, 9}};
    for (const auto& [a, b] : corners)
        points += svgNum(mx + a * ux + b * vx) + "," + svgNum(my + a * uy + b * vy) + " ";
    parts.push_back("<polygon" + svgStyleAttrs("comp") + " points=\"" + points + "\"/>");
}

std::string svgEqLabelOrUnknown(const std::string& key, double value, const std::string& unit) {
    if (!std::isfinite(value))
        return svgSymbol(key) + " = ?";
    return svgEqLabel(key, value, unit);
}

std::string knownValueClass(double value, const std::string& cls) {
    return std::isfinite(value) ? cls : "mut";
}

namespace {

constexpr double kLineGap = 26; // room for the dot between two labels

} // namespace

double labelLineWidth(const std::vector<LineLabel>& labels) {
    double total = 0;
    for (const LineLabel& l : labels)
        total += svgTextExtent(l.text, l.cls).width;
    // n labels have n - 1 gaps: widths 40, 50 and 60 give 150 + 2 · 26 = 202. The empty case is
    // taken apart because size() - 1 is unsigned and would wrap to a huge number.
    return total + kLineGap * double(labels.empty() ? 0 : labels.size() - 1);
}

void addLabelLine(std::vector<std::string>& parts, double x, double y,
                  const std::vector<LineLabel>& labels) {
    constexpr double gap = kLineGap;
    // Centring holds only while this loop advances by the same extents and gap that labelLineWidth
    // sums. With x = 200 and widths 40 and 60 the total is 126, so the labels start at 137 and
    // 203, with the dot centred at 190.
    double at = x - labelLineWidth(labels) / 2;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) {
            addSvgText(parts, at + gap / 2, y, "·", "middle", "mut");
            at += gap;
        }
        addSvgText(parts, at, y, labels[i].text, "start", labels[i].cls);
        at += svgTextExtent(labels[i].text, labels[i].cls).width;
    }
}

namespace {

// The value of an attribute in one tag, "" when it has none.
std::string_view tagAttribute(std::string_view tag, std::string_view name) {
    // A match counts only after a space and before =", so that "x" is not found inside
    // "text-anchor". The tag has to start with its angle bracket, as the one from figureDocument
    // does, which keeps at - 1 in range. The result is a view into the tag's text and lives no
    // longer than that.
    for (std::size_t at = tag.find(name); at != std::string_view::npos;
         at = tag.find(name, at + 1)) {
        const std::size_t open = at + name.size();
        if (tag[at - 1] != ' ' || tag.substr(open, 2) != "=\"")
            continue;
        const std::size_t close = tag.find('"', open + 2);
        return close == std::string_view::npos ? std::string_view()
                                               : tag.substr(open + 2, close - open - 2);
    }
    return {};
}

double tagNumber(std::string_view tag, std::string_view name, double fallback) {
    const std::string_view text = tagAttribute(tag, name);
    double value = fallback;
    // from_chars reads a leading number and ignores what follows it; an absent attribute is empty
    // text and fails. It also accepts spellings of infinity and NaN, hence the second test.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc() ||
        !std::isfinite(value))
        return fallback;
    return value;
}

} // namespace

std::string figureDocument(const std::vector<std::string>& parts, double width, double height) {
    const std::string body = joinParts(parts);
    // The box starts as the requested canvas, and the min and max below can only widen it.
    double left = 0, top = 0, right = width, bottom = height;
    constexpr std::string_view open = "<text ";
    constexpr std::string_view close = "</text>";
    for (std::size_t at = body.find(open); at != std::string::npos; at = body.find(open, at)) {
        const std::size_t tagEnd = body.find('>', at);
        const std::size_t end = tagEnd == std::string::npos ? tagEnd : body.find(close, tagEnd);
        if (end == std::string::npos)
            break;
        const std::string_view tag(body.data() + at, tagEnd - at);
        const std::string_view markup(body.data() + tagEnd + 1, end - tagEnd - 1);
        // Moving past this text before the width test lets continue go on to the next one instead
        // of finding the same text again.
        at = end + close.size();
        const std::string_view weight = tagAttribute(tag, "font-weight");
        const TextExtent e =
            svgTextExtent(markup, tagNumber(tag, "font-size", 15),
                          tagAttribute(tag, "font-family").find("Segoe") != std::string_view::npos,
                          weight == "bold" || weight == "600");
        if (e.width <= 0)
            continue;
        const double x = tagNumber(tag, "x", 0), baseline = tagNumber(tag, "y", 0);
        const std::string_view anchor = tagAttribute(tag, "text-anchor");
        const double from = anchor == "end"      ? x - e.width
                            : anchor == "middle" ? x - e.width / 2
                                                 : x;
        // The halo's stroke reaches 2 px past the letters.
        constexpr double halo = 2;
        // Rounding goes outwards so that no fraction is cut off: a text starting at 1.5 reaches
        // -0.5 with its halo, which moves the left edge to -1.
        left = std::min(left, std::floor(from - halo));
        right = std::max(right, std::ceil(from + e.width + halo));
        top = std::min(top, std::floor(baseline - e.ascent - halo));
        bottom = std::max(bottom, std::ceil(baseline + e.descent + halo));
    }
    // The same strings serve as viewBox size and as width and height, so a grown canvas gets
    // larger and the drawing is not scaled down.
    const std::string w = svgNum(right - left), h = svgNum(bottom - top);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + svgNum(left) + " " +
           svgNum(top) + " " + w + " " + h + "\" width=\"" + w + "\" height=\"" + h + "\">" + body +
           "</svg>";
}

} // namespace fl
