/*
 * Widens each text position to the outermost frame holding it, joins the ranges that touch or
 * overlap, and marks each joined range dirty once.
 */
#include "sheet/layout_dirty.h"

#include <algorithm>
#include <utility>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace app {

void relayoutAround(QTextDocument* document, std::vector<int> positions) {
    if (positions.empty())
        return;
    const QTextFrame* root = document->rootFrame();
    const int end = document->characterCount();
    std::vector<std::pair<int, int>> ranges;
    for (const int at : positions) {
        QTextCursor cursor(document);
        // Keeps the position inside the document: with 10 characters, 12 becomes 9, the last valid
        // one.
        cursor.setPosition(std::clamp(at, 0, end - 1));
        const QTextFrame* frame = cursor.currentFrame();
        while (frame && frame != root && frame->parentFrame() != root)
            frame = frame->parentFrame();
        // The frame's own start and end marks lie just outside its positions.
        if (frame && frame != root)
            ranges.emplace_back(std::max(0, frame->firstPosition() - 1),
                                std::min(end, frame->lastPosition() + 1));
    }
    std::ranges::sort(ranges);
    std::vector<std::pair<int, int>> merged;
    // Sorted by start, a range can only meet the last merged one: (3,9), (5,7), (9,12) become
    // (3,12).
    for (const auto& range : ranges)
        if (!merged.empty() && range.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    for (const auto& [from, to] : merged)
        document->markContentsDirty(from, to - from);
}

} // namespace app
