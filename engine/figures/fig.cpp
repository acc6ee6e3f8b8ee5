/*
 * Holds the canvas side of the figures. Fig::fitPoints picks one scale and offset for a set of
 * world points, map then turns world points into pixels, and elements gather in parts until svg
 * joins them into sheet HTML. Schematic gathers elements the same way but works directly in
 * pixels, with no fitting and no record of how far its texts reach.
 */
#include "figures/fig.h"

#include <algorithm>
#include <cmath>

#include "core/sheet_images.h"
#include "core/text_util.h"
#include "figures/svg_style.h"
#include "figures/text_extent.h"

namespace fl {

const std::string scaleCaption = "Tegnet i målestok · det fundne er fremhævet med blåt";

Fig Fig::fitPoints(const std::vector<Pt>& points, const FigFrame& frame) {
    Fig fig;
    fig.width = frame.width;
    fig.height = frame.height;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const Pt& p : points) {
        // A coordinate that is not finite says nothing about where the figure lies.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // The start values are still crossed only when no finite point was seen.
    if (minX > maxX) {
        minX = minY = 0;
        maxX = maxY = 1;
    }
    const double dx = maxX - minX;
    const double dy = maxY - minY;
    // The tighter direction decides, so shapes keep their proportions. A 4 by 3 box in a 400 by
    // 400 frame with margins of 40 gets min(80, 106.7) = 80, with offsets 40 and 80. The 1e-9
    // floor avoids dividing by zero when the points lie on one line.
    fig.scale = std::min((frame.width - 2 * frame.marginX) / std::max(dx, 1e-9),
                         (frame.height - 2 * frame.marginY) / std::max(dy, 1e-9));
    fig.offsetX = (frame.width - fig.scale * dx) / 2;
    fig.offsetY = (frame.height - fig.scale * dy) / 2;
    fig.minX = minX;
    fig.minY = minY;
    return fig;
}

Pt Fig::map(Pt world) const {
    // World y grows upwards and pixel y downwards, hence the subtraction from height.
    return {(world.x - minX) * scale + offsetX, height - offsetY - (world.y - minY) * scale};
}

void Fig::text(double x, double y, const std::string& text, const std::string& anchor,
               const std::string& classes) {
    const std::string element = svgText(x, y, text, anchor, classes);
    if (element.empty())
        return;
    // Reach grows only for text that really gives an element. Text passed to add as a finished
    // element is not measured.
    const TextBox box = svgTextBox(x, y, text, anchor, classes);
    reach = {std::min(reach.left, box.left), std::min(reach.top, box.top),
             std::max(reach.right, box.right), std::max(reach.bottom, box.bottom)};
    add(element);
}

void Fig::add(const std::string& element) {
    if (!element.empty())
        parts.push_back(element);
}

std::string Fig::svg(const std::string& caption, int maxWidth) const {
    return figureHtml(joinParts(parts), width, height, caption, maxWidth);
}

void Schematic::text(double x, double y, const std::string& text, const std::string& anchor,
                     const std::string& classes) {
    add(svgText(x, y, text, anchor, classes));
}

void Schematic::add(const std::string& element) {
    if (!element.empty())
        parts.push_back(element);
}

std::string Schematic::svg(const std::string& caption) const {
    return figureHtml(joinParts(parts), width, height, caption, 540);
}

} // namespace fl
