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
    std::vector<std::string> elements;
    double x = 20;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const double w = std::abs(parts[i].value) * 440 / total;
        const std::string seg = "seg" + std::to_string(i % 4 + 1);
        // 2 px narrower than the share, so neighbours show a gap.
        elements.push_back("<rect" + svgStyleAttrs(seg) + " x=\"" + svgNum(x) +
                           "\" y=\"14\" width=\"" + svgNum(std::max(1.0, w - 2)) +
                           "\" height=\"30\" rx=\"3\"/>");
        // Labels alternate between two rows so that neighbours do not collide; the label of a
        // narrow part at either end is moved inwards so that it stays on the canvas.
        const std::string label =
            svgSymbol(parts[i].symbol) + " = " + fmtValUnit(parts[i].value, unit);
        const double half = (7.4 * visibleLength(label) + 4) / 2;
        const double at = std::min(std::max(x + w / 2, half), width - half);
        elements.push_back(svgText(at, i % 2 == 0 ? 58 : 75, label, "middle", "mut"));
        x += w;
    }
    return figureHtml(joinParts(elements), width, 92, caption, 540);
}

} // namespace fl
