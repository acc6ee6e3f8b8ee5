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

std::string shareBar(const std::vector<SharePart>& parts, const std::string& unit,
                     const std::string& caption) {
    double total = 0;
    for (const SharePart& p : parts)
        total += std::abs(p.value);
    // An unknown part leaves the shares unknown too.
    if (parts.size() < 2 || !(total > 0) || !std::isfinite(total))
        return "";
    constexpr int width = 480;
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
        // Labels alternate between two rows so that neighbours do not collide, and one that
        // would still meet the label before it in its row goes to the first row with room: many
        // narrow parts take as many rows as they need. The label of a narrow part at either end
        // is moved inwards so that it stays on the canvas.
        const std::string label =
            svgSymbol(parts[i].symbol) + " = " + fmtValUnit(parts[i].value, unit);
        const double half = (7.4 * visibleLength(label) + 4) / 2;
        const double at = std::min(std::max(x + w / 2, half), width - half);
        const std::size_t preferred = i % 2;
        std::size_t row = preferred;
        const auto fits = [&](std::size_t r) {
            return r >= rowEnds.size() || rowEnds[r] + 4 <= at - half;
        };
        if (!fits(row))
            for (row = 0; !fits(row) || row == preferred;)
                ++row;
        if (row >= rowEnds.size())
            rowEnds.resize(row + 1, -1e9);
        rowEnds[row] = at + half;
        elements.push_back(svgText(at, 58 + rowHeight * double(row), label, "middle", "mut"));
        x += w;
    }
    const int height = 92 + int(rowHeight) * int(std::max<std::size_t>(rowEnds.size(), 2) - 2);
    return figureHtml(joinParts(elements), width, height, caption, 540);
}

} // namespace fl
