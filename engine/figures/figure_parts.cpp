#include "figures/figure_parts.h"

#include <cmath>

#include "core/palette.h"
#include "core/quantity.h"
#include "figures/svg_style.h"
#include "figures/text_extent.h"

namespace fl {

void addSvgText(std::vector<std::string>& parts, double x, double y, const std::string& text,
                const std::string& anchor, const std::string& classes) {
    parts.push_back(svgText(x, y, text, anchor, classes));
}

void loadElement(std::vector<std::string>& parts, double x1, double y1, double x2, double y2) {
    const double l = std::hypot(x2 - x1, y2 - y1);
    // The box needs a direction to turn along.
    if (!allFinite({x1, y1, x2, y2, l}) || l == 0)
        return;
    parts.push_back("<line fill=\"none\" stroke=\"" + palette().text +
                    "\" stroke-width=\"3\" stroke-linejoin=\"round\" x1=\"" + svgNum(x1) +
                    "\" y1=\"" + svgNum(y1) + "\" x2=\"" + svgNum(x2) + "\" y2=\"" + svgNum(y2) +
                    "\"/>");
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

void addLabelLine(std::vector<std::string>& parts, double x, double y,
                  const std::vector<LineLabel>& labels) {
    constexpr double gap = 26; // room for the dot between two labels
    double total = 0;
    for (const LineLabel& l : labels)
        total += svgTextExtent(l.text, l.cls).width;
    total += gap * double(labels.empty() ? 0 : labels.size() - 1);
    double at = x - total / 2;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) {
            addSvgText(parts, at + gap / 2, y, "·", "middle", "mut");
            at += gap;
        }
        addSvgText(parts, at, y, labels[i].text, "start", labels[i].cls);
        at += svgTextExtent(labels[i].text, labels[i].cls).width;
    }
}

} // namespace fl
