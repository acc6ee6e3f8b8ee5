#include "sheet/figure_room.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "sheet/figure_tags.h"
#include "sheet/sheet_rewrite.h"

namespace app {

namespace {

// What each block takes off the width inside it, both sides together, as the view lays it out
// (sheet_rewrite.cpp): a card's border and padding, also as the frame of a sheet that is one
// card; a coloured box's padding; a step's badge column.
struct Inset {
    const char* word;
    int pixels;
};
constexpr Inset kInsets[] = {{"card", 32},    {"msg", 16},   {"note", 16}, {"facit", 16},
                             {"txstory", 16}, {"wsbox", 16}, {"step", 30}};

struct InsetBlock {
    std::size_t start = 0;
    std::size_t end = 0;
    int pixels = 0;
};

std::vector<InsetBlock> insetBlocks(const std::string& html) {
    std::vector<InsetBlock> blocks;
    for (const Inset& inset : kInsets) {
        std::size_t pos = 0;
        for (DivMatch m; (m = findDivByClass(html, pos, inset.word)).found; pos = m.contentStart)
            blocks.push_back({m.start, divEnd(html, m.start), inset.pixels});
    }
    return blocks;
}

} // namespace

std::string scaleFiguresToRoom(const std::string& html, int width, int least) {
    static constexpr std::string_view figure = "<img src=\"f:";
    if (html.find(figure) == std::string::npos)
        return html;
    const std::vector<InsetBlock> blocks = insetBlocks(html);
    return resizeFigureTags(html, [&](const FigureTag& tag) {
        int room = width;
        for (const InsetBlock& block : blocks)
            if (block.start < tag.at && tag.at < block.end)
                room -= block.pixels;
        return std::min(tag.width, static_cast<long long>(std::max(room, least)));
    });
}

} // namespace app
