#include "sheet/figure_strips.h"

#include <algorithm>
#include <cmath>

#include <QByteArrayView>
#include <QSvgRenderer>

#include "sheet/figure_halos.h"
#include "sheet/figure_svg.h"

namespace app {

namespace {

// Strips in the image's own pixels, so that each is cut on whole pixels at any screen ratio.
constexpr int kStrip = 256;

} // namespace

std::shared_ptr<const FigureStrips> readFigure(const FigureSource& source) {
    auto out = std::make_shared<FigureStrips>();
    out->svg = withoutIdleHalos(svgForQt(source.svg, source.leastIndex));
    out->elements = figureElements(out->svg);
    // Its size and view box are the root's, when it gives them: read from the root alone, not
    // the whole drawing. Without, Qt takes the box around what is drawn.
    const QByteArray root = out->svg.left(out->elements.bodyFrom);
    const bool sized =
        root.contains(" viewBox=") || (root.contains(" width=") && root.contains(" height="));
    const QSvgRenderer renderer(out->elements.bodyFrom > 0 && sized ? root + "</svg>" : out->svg);
    out->size = figureDrawnSize(renderer, source.width);
    out->viewBox = renderer.viewBoxF();
    out->ratio = source.ratio;
    out->pixels =
        QSize(int(out->size.width() * source.ratio), int(out->size.height() * source.ratio));
    return out;
}

int FigureStrips::count() const {
    return std::max(0, (pixels.width() + kStrip - 1) / kStrip);
}

std::pair<int, int> FigureStrips::crossing(const QRect& part) const {
    const int last = count() - 1;
    if (part.isEmpty() || pixels.isEmpty() || last < 0)
        return {0, -1};
    const int from = std::clamp(int(std::floor(part.left() * ratio)) / kStrip, 0, last);
    const int to = std::clamp((int(std::ceil((part.right() + 1) * ratio)) - 1) / kStrip, 0, last);
    return {from, to};
}

QRect FigureStrips::area(int first, int last) const {
    return QRect(first * kStrip, 0, (last + 1 - first) * kStrip, pixels.height()) &
           QRect(QPoint(), pixels);
}

QImage FigureStrips::draw(int first, int last) const {
    const QRect pixelsDrawn = area(first, last);
    if (last < first || pixelsDrawn.isEmpty())
        return {};
    // What reaches into the strips, in the figure's own units, a unit to spare.
    QByteArray reaching = svg;
    if (elements.placed && viewBox.width() > 0 && size.width() > 0) {
        const double units = viewBox.width() / size.width() / ratio;
        const QRectF reach(viewBox.left() + pixelsDrawn.left() * units - 1, viewBox.top() - 1,
                           pixelsDrawn.width() * units + 2, viewBox.height() + 2);
        const QByteArrayView in(svg);
        reaching.clear();
        qsizetype copied = 0;
        for (const FigureElement& element : elements.elements)
            if (std::none_of(element.ink.begin(), element.ink.end(),
                             [&](const QRectF& box) { return box.intersects(reach); })) {
                reaching += in.sliced(copied, element.from - copied);
                copied = element.to;
            }
        reaching += in.sliced(copied);
    }
    // Drawn as the whole figure is, on an image of its size, so that Qt's renderer gives the
    // same pixels: moved or cut, a dashed outline comes out a little differently.
    QSvgRenderer renderer(reaching);
    return renderSvg(renderer, size, ratio);
}

} // namespace app
