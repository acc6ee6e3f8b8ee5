#include "figures/share_bar.h"

#include <algorithm>
#include <cmath>

#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "figures/label_placement.h"
#include "figures/svg_style.h"

namespace fl {

namespace {

constexpr int kWidth = 480;

// Many parts: a bar for each on a row of its own, its label standing level at its left and its
// bar as long as its part is against the largest. Labels under one bar would need rows of their
// own without a line to their part, and on paper a figure that tall is turned to fit the page.
std::string barRows(const std::vector<SharePart>& parts, const std::string& unit,
                    const std::string& caption) {
    constexpr double row = 19;
    constexpr double top = 8;
    std::vector<std::string> labels;
    double labelWidth = 0;
    double largest = 0;
    for (const SharePart& p : parts) {
        labels.push_back(svgSymbol(p.symbol) + " = " + fmtValUnit(p.value, unit));
        const LabelBox box = labelBox({0, 0, "end"}, labels.back(), "mut");
        labelWidth = std::max(labelWidth, box.right - box.left);
        largest = std::max(largest, std::abs(p.value));
    }
    // No wider than the labels and bars need: a narrow figure grows on paper until its
    // labels read, where a wide one would have to be turned to fit the page.
    const double barLeft = std::ceil(8 + labelWidth + 8);
    const int width = int(barLeft) + 200;
    const double room = width - 12 - barLeft;
    std::vector<std::string> elements;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const double y = top + row * double(i);
        const double w = std::abs(parts[i].value) * room / largest;
        elements.push_back("<rect" + svgStyleAttrs("seg" + std::to_string(i % 4 + 1)) + " x=\"" +
                           svgNum(barLeft) + "\" y=\"" + svgNum(y + 2.5) + "\" width=\"" +
                           svgNum(std::max(1.0, w)) + "\" height=\"14\" rx=\"2\"/>");
        elements.push_back(svgText(barLeft - 8, y + row / 2, labels[i], "end", "mut"));
    }
    const int height = int(std::ceil(2 * top + row * double(parts.size())));
    return figureHtml(joinParts(elements), width, height, caption, 540);
}

} // namespace

std::string shareBar(const std::vector<SharePart>& parts, const std::string& unit,
                     const std::string& caption) {
    double total = 0;
    for (const SharePart& p : parts)
        total += std::abs(p.value);
    // An unknown part leaves the shares unknown too.
    if (parts.size() < 2 || !(total > 0) || !std::isfinite(total))
        return "";
    constexpr int width = kWidth;
    constexpr double rowHeight = 17;
    std::vector<std::string> elements;
    // The right end of the last label in each row of labels under the bar.
    std::vector<double> rowEnds;
    double x = 20;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const double w = std::abs(parts[i].value) * 440 / total;
        const std::string seg = "seg" + std::to_string(i % 4 + 1);
        // 2 px narrower than the share, so neighbours show a gap.
        elements.push_back("<rect" + svgStyleAttrs(seg) + " x=\"" + svgNum(x) +
                           "\" y=\"14\" width=\"" + svgNum(std::max(1.0, w - 2)) +
                           "\" height=\"30\" rx=\"3\"/>");
        // Labels alternate between two rows so that neighbours do not collide; one that would
        // still meet the label before it in its row makes the parts too many for one bar. The
        // label of a narrow part at either end is moved inwards so that it stays on the canvas.
        const std::string label =
            svgSymbol(parts[i].symbol) + " = " + fmtValUnit(parts[i].value, unit);
        const double half = (7.4 * visibleLength(label) + 4) / 2;
        const double at = std::min(std::max(x + w / 2, half), width - half);
        const std::size_t row = i % 2;
        if (row < rowEnds.size() && rowEnds[row] + 4 > at - half)
            return barRows(parts, unit, caption);
        if (row >= rowEnds.size())
            rowEnds.resize(row + 1, -1e9);
        rowEnds[row] = at + half;
        elements.push_back(svgText(at, 58 + rowHeight * double(row), label, "middle", "mut"));
        x += w;
    }
    return figureHtml(joinParts(elements), width, 92, caption, 540);
}

} // namespace fl
