#include "sheet/figure_canvas.h"

#include <cstring>
#include <list>
#include <tuple>
#include <utility>

#include "sheet/figure_svg.h"

namespace app {

namespace {

// Canvases are as large as their figures: a few are enough for refreshes and step mode.
constexpr std::size_t kKeptCanvases = 6;

std::list<std::shared_ptr<FigureCanvas>>& keptCanvases() {
    static std::list<std::shared_ptr<FigureCanvas>> kept;
    return kept;
}

} // namespace

FigureCanvas::FigureCanvas(std::string svg, double ratio, int width)
    : source(std::move(svg)), ratio(ratio), width(width) {}

void FigureCanvas::read(std::shared_ptr<const FigureStrips> reading) {
    strips = std::move(reading);
    drawn.assign(std::size_t(strips->count()), false);
}

const QImage& FigureCanvas::shown(const QRect& part) {
    if (!strips)
        read(readFigure({source, ratio, width, leastFigureIndex()}));
    for (Run run = nextRun(part); !run.isEmpty(); run = nextRun(part))
        takeRun(drawRun(std::move(run)));
    return image;
}

bool FigureCanvas::covers(const QRect& part) {
    return nextRun(part).isEmpty();
}

FigureCanvas::Run FigureCanvas::nextRun(const QRect& part) {
    Run out;
    if (part.isEmpty())
        return out;
    if (!strips) {
        // Read where it is drawn: reading parses the whole figure. What it takes from the
        // window's state is taken here.
        out.unread = std::make_shared<const FigureSource>(
            FigureSource{source, ratio, width, leastFigureIndex()});
        out.part = part;
        return out;
    }
    const auto [from, to] = strips->crossing(part);
    int first = from;
    while (first <= to && drawn[std::size_t(first)])
        ++first;
    if (first > to)
        return out;
    int end = first;
    while (end + 1 <= to && !drawn[std::size_t(end + 1)])
        ++end;
    out.strips = strips;
    out.first = first;
    out.last = end;
    return out;
}

FigureCanvas::Drawn FigureCanvas::drawRun(Run run) {
    if (run.unread) {
        run.strips = readFigure(*run.unread);
        run.unread = nullptr;
        std::tie(run.first, run.last) = run.strips->crossing(run.part);
    }
    Drawn out;
    if (run.strips)
        out.image = run.strips->draw(run.first, run.last);
    out.run = std::move(run);
    return out;
}

void FigureCanvas::takeRun(Drawn made) {
    const Run& run = made.run;
    if (!run.strips)
        return;
    if (!strips)
        read(run.strips);
    // Read meanwhile (by shown, or by another frame's run) it keeps that reading; a drawing from
    // one unlike it (its indices sized for another screen) is left out, to be drawn again.
    else if (run.strips != strips && run.strips->svg != strips->svg)
        return;
    QImage& whole = made.image;
    const QRect area = strips->area(run.first, run.last);
    if (run.last < run.first || area.isEmpty() || whole.size() != strips->pixels ||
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
        const QRect piece = strips->area(strip, strip) & area;
        const qsizetype from = qsizetype(piece.left()) * 4;
        const std::size_t bytes = std::size_t(piece.width()) * 4;
        for (int y = 0; y < piece.height(); ++y)
            std::memcpy(image.scanLine(y) + from, whole.constScanLine(y) + from, bytes);
    }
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
