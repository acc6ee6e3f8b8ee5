#include "sheet/figure_halos.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QByteArrayView>
#include <QRectF>

#include "sheet/figure_elements.h"

namespace app {

namespace {

// What was drawn so far, as boxes around it in the figure's own units, filed by the squares of a
// grid they touch so that a figure of hundreds of labels is checked in passing.
class Ink {
public:
    bool reaches(const QRectF& box) const {
        if (everywhere)
            return true;
        bool hit = false;
        forSquares(box, [&](quint64 square) {
            const auto it = squares.find(square);
            if (it != squares.end())
                for (const QRectF& ink : it->second)
                    hit = hit || ink.intersects(box);
        });
        return hit;
    }
    void add(const QRectF& box) {
        if (!forSquares(box, [&](quint64 square) { squares[square].push_back(box); }))
            everywhere = true;
    }

    bool everywhere = false; // something was drawn that is not placed here

private:
    static constexpr double kSquare = 64;

    // False for a box too large or too far out to file.
    template <typename Visit> static bool forSquares(const QRectF& box, Visit visit) {
        const double left = std::floor(box.left() / kSquare),
                     right = std::floor(box.right() / kSquare);
        const double top = std::floor(box.top() / kSquare),
                     bottom = std::floor(box.bottom() / kSquare);
        if (!(left >= -1024 && right <= 1024 && top >= -1024 && bottom <= 1024) ||
            (right - left + 1) * (bottom - top + 1) > 4096)
            return false;
        for (int x = int(left); x <= int(right); ++x)
            for (int y = int(top); y <= int(bottom); ++y)
                visit(quint64(quint32(x)) << 32 | quint32(y));
        return true;
    }

    std::unordered_map<quint64, std::vector<QRectF>> squares;
};

} // namespace

QByteArray withoutIdleHalos(const QByteArray& svg) {
    if (!svg.contains("stroke-width=\"4\""))
        return svg;
    const FigureElements figure = figureElements(svg);
    Ink ink;
    std::vector<std::pair<qsizetype, qsizetype>> dropped; // from, to
    for (const FigureElement& element : figure.elements) {
        if (!element.placed) {
            ink.everywhere = true;
            continue;
        }
        if (element.halo && !std::any_of(element.ink.begin(), element.ink.end(),
                                         [&](const QRectF& box) { return ink.reaches(box); })) {
            dropped.emplace_back(element.from, element.to);
            continue;
        }
        for (const QRectF& box : element.ink)
            ink.add(box);
    }
    if (dropped.empty())
        return svg;
    const QByteArrayView in(svg);
    QByteArray out;
    out.reserve(svg.size());
    qsizetype copied = 0;
    for (const auto& [from, to] : dropped) {
        out += in.sliced(copied, from - copied);
        copied = to;
    }
    out += in.sliced(copied);
    return out;
}

} // namespace app
