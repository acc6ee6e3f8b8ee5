#include "sheet/figure_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <utility>

#include <QByteArrayView>
#include <QPainter>
#include <QSvgRenderer>

#include "sheet/figure_halos.h"
#include "sheet/figure_svg.h"

namespace app {

namespace {

// Strips in the image's own pixels, so that each is cut on whole pixels at any screen ratio.
constexpr int kStrip = 256;

// Canvases are as large as their figures: a few are enough for refreshes and step mode.
constexpr std::size_t kKeptCanvases = 6;

std::list<std::shared_ptr<FigureCanvas>>& keptCanvases() {
    static std::list<std::shared_ptr<FigureCanvas>> kept;
    return kept;
}

} // namespace

FigureCanvas::FigureCanvas(std::string svg, double ratio, int width)
    : source(std::move(svg)), ratio(ratio), width(width) {}

void FigureCanvas::prepare() {
    prepared = true;
    svg = withoutIdleHalos(svgForQt(source));
    elements = figureElements(svg);
    // Its size and view box are the root's, when it gives them: read from the root alone, not
    // the whole drawing. Without, Qt takes the box around what is drawn.
    const QByteArray root = svg.left(elements.bodyFrom);
    const bool sized =
        root.contains(" viewBox=") || (root.contains(" width=") && root.contains(" height="));
    const QSvgRenderer renderer(elements.bodyFrom > 0 && sized ? root + "</svg>" : svg);
    size = figureDrawnSize(renderer, width);
    viewBox = renderer.viewBoxF();
    pixels = QSize(int(size.width() * ratio), int(size.height() * ratio));
    drawn.assign(std::size_t(std::max(0, (pixels.width() + kStrip - 1) / kStrip)), false);
}

const QImage& FigureCanvas::shown(const QRect& part) {
    if (!prepared)
        prepare();
    if (part.isEmpty() || drawn.empty() || pixels.isEmpty())
        return image;
    const auto [from, to] = stripsCrossing(part);
    for (int first = from; first <= to;) {
        if (drawn[std::size_t(first)]) {
            ++first;
            continue;
        }
        int end = first;
        while (end + 1 <= to && !drawn[std::size_t(end + 1)])
            ++end;
        draw(first, end);
        first = end + 1;
    }
    return image;
}

std::pair<int, int> FigureCanvas::stripsCrossing(const QRect& part) const {
    const int last = int(drawn.size()) - 1;
    const int from = std::clamp(int(std::floor(part.left() * ratio)) / kStrip, 0, last);
    const int to = std::clamp((int(std::ceil((part.right() + 1) * ratio)) - 1) / kStrip, 0, last);
    return {from, to};
}

bool FigureCanvas::covers(const QRect& part) {
    return nextRun(part).isEmpty();
}

FigureCanvas::Run FigureCanvas::nextRun(const QRect& part) {
    if (!prepared)
        prepare();
    if (part.isEmpty() || drawn.empty() || pixels.isEmpty())
        return {};
    const auto [from, to] = stripsCrossing(part);
    int first = from;
    while (first <= to && drawn[std::size_t(first)])
        ++first;
    if (first > to)
        return {};
    int end = first;
    while (end + 1 <= to && !drawn[std::size_t(end + 1)])
        ++end;
    return makeRun(first, end);
}

FigureCanvas::Run FigureCanvas::makeRun(int first, int last) const {
    Run out;
    out.first = first;
    out.last = last;
    out.pixels = QRect(first * kStrip, 0, (last + 1 - first) * kStrip, pixels.height()) &
                 QRect(QPoint(), pixels);
    out.imageSize = pixels;
    out.drawnSize = size;
    out.ratio = ratio;
    if (out.pixels.isEmpty())
        return out;
    // What reaches into the strips, in the figure's own units, a unit to spare.
    out.svg = svg;
    if (elements.placed && viewBox.width() > 0 && size.width() > 0) {
        const double units = viewBox.width() / size.width() / ratio;
        const QRectF reach(viewBox.left() + out.pixels.left() * units - 1, viewBox.top() - 1,
                           out.pixels.width() * units + 2, viewBox.height() + 2);
        const QByteArrayView in(svg);
        out.svg.clear();
        qsizetype copied = 0;
        for (const FigureElement& element : elements.elements)
            if (std::none_of(element.ink.begin(), element.ink.end(),
                             [&](const QRectF& box) { return box.intersects(reach); })) {
                out.svg += in.sliced(copied, element.from - copied);
                copied = element.to;
            }
        out.svg += in.sliced(copied);
    }
    return out;
}

QImage FigureCanvas::drawRun(const Run& run) {
    if (run.pixels.isEmpty())
        return {};
    // Drawn as the whole figure is, on an image of its size, so that Qt's renderer gives the
    // same pixels: moved or cut, a dashed outline comes out a little differently.
    QSvgRenderer renderer(run.svg);
    QImage whole(run.imageSize, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    whole.setDevicePixelRatio(run.ratio);
    {
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), run.drawnSize));
    }
    return whole;
}

void FigureCanvas::takeRun(const Run& run, QImage whole) {
    const QRect& area = run.pixels;
    if (run.isEmpty() || area.isEmpty() || whole.size() != pixels ||
        run.last >= int(drawn.size())) {
        for (int strip = run.first; strip <= run.last && strip < int(drawn.size()); ++strip)
            drawn[std::size_t(strip)] = true;
        return;
    }
    if (image.isNull()) {
        // The first strips drawn: what their elements drew outside them goes, and the drawing
        // becomes the canvas.
        const qsizetype from = qsizetype(area.left()) * 4;
        const qsizetype to = from + qsizetype(area.width()) * 4;
        const std::size_t after = std::size_t(whole.bytesPerLine() - to);
        for (int y = 0; y < area.height(); ++y) {
            uchar* line = whole.scanLine(y);
            std::memset(line, 0, std::size_t(from));
            std::memset(line + to, 0, after);
        }
        image = std::move(whole);
        for (int strip = run.first; strip <= run.last; ++strip)
            drawn[std::size_t(strip)] = true;
        return;
    }
    // Strips drawn here meanwhile keep their pixels, which are the same.
    for (int strip = run.first; strip <= run.last; ++strip) {
        if (drawn[std::size_t(strip)])
            continue;
        drawn[std::size_t(strip)] = true;
        const QRect piece = QRect(strip * kStrip, 0, kStrip, pixels.height()) & area;
        const qsizetype from = qsizetype(piece.left()) * 4;
        const std::size_t bytes = std::size_t(piece.width()) * 4;
        for (int y = 0; y < piece.height(); ++y)
            std::memcpy(image.scanLine(y) + from, whole.constScanLine(y) + from, bytes);
    }
}

void FigureCanvas::draw(int first, int last) {
    const Run run = makeRun(first, last);
    takeRun(run, drawRun(run));
}

bool FigureCanvas::draws(const std::string& svg, double ratio, int width) const {
    return this->ratio == ratio && this->width == width && source == svg;
}

std::shared_ptr<FigureCanvas> figureCanvas(const std::string& svg, double ratio, int width) {
    std::list<std::shared_ptr<FigureCanvas>>& kept = keptCanvases();
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if ((*it)->draws(svg, ratio, width)) {
            kept.splice(kept.begin(), kept, it);
            return kept.front();
        }
    kept.push_front(std::make_shared<FigureCanvas>(svg, ratio, width));
    if (kept.size() > kKeptCanvases)
        kept.pop_back();
    return kept.front();
}

void forgetFigureCanvases() {
    keptCanvases().clear();
}

} // namespace app
