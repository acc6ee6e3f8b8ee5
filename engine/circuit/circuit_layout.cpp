/*
 * Measures the picture from the leaves up: each group is sized from its children's boxes, and the
 * results are written to box and innerBox on the nodes. Drawing reads those stored sizes, so
 * measuring must come first and be repeated when the tree or the mode changes.
 */
#include "circuit/circuit_layout.h"

#include <algorithm>

namespace fl {

double componentHeight() {
    return currentCircuit().mode == "ac" ? 136 : 112;
}

NodeBox layoutNode(const CNodePtr& node) {
    const NodeBox cell{componentCellWidth, componentHeight(), componentWireY};
    if (!node->isGroup) {
        node->box = cell;
        return cell;
    }
    std::vector<NodeBox> boxes;
    for (const auto& child : node->children)
        boxes.push_back(layoutNode(child));

    NodeBox inner = cell;
    if (!boxes.empty() && node->kind == "S") {
        inner = {0, 0, 0};
        double below = 0;
        for (const auto& b : boxes) {
            inner.wireY = std::max(inner.wireY, b.wireY);
            inner.width += b.width;
            below = std::max(below, b.height - b.wireY);
        }
        inner.height = inner.wireY + below;
    } else if (!boxes.empty()) {
        // Branches stand 8 apart and 22 is kept at each side for the joining wires: two
        // direct-current components give 116 + 44 = 160 wide and 8 + 112 + 112 = 232 high.
        inner = {0, 8.0 * static_cast<double>(boxes.size() - 1), boxes.front().wireY};
        for (const auto& b : boxes) {
            inner.width = std::max(inner.width, b.width);
            inner.height += b.height;
        }
        inner.width += 44;
    }
    node->innerBox = inner;
    NodeBox outer = inner;
    if (node->id != "root")
        outer = {inner.width + 16, inner.height + 26, inner.wireY + 18};
    node->box = outer;
    return outer;
}

} // namespace fl
