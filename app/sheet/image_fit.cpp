#include "sheet/image_fit.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <set>

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QTextTable>

#include "sheet/blocks_past.h"
#include "sheet/figure_canvas.h"
#include "sheet/figure_frames.h"
#include "sheet/figure_room.h"
#include "sheet/figure_sizes.h"
#include "sheet/formula_typesetter.h"
#include "sheet/layout_dirty.h"
#include "sheet/sheet_pictures.h"

namespace app {

namespace {

double screenRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

} // namespace

std::vector<int> ImageFit::fit(int width) {
    std::vector<int> relaid = widen(width);
    shrinkToView(relaid);
    return relaid;
}

std::vector<int> ImageFit::widen(int width) {
    // The first layout of a page's sheet comes before the page has its width.
    restoreImages();
    restoreTables(view.document(), widened);
    if (view.document()->textWidth() != width)
        view.document()->setTextWidth(width);
    // A column Qt squeezed under its text ("=" over "ΔU_net") gets that text's width first,
    // so that the formula beside it is what gives way below.
    widened = widenSqueezedColumns(view.document());
    // Only the tables laid out again from here on can have a squeezed column later.
    std::vector<int> relaid;
    for (const auto& [table, format] : widened)
        if (table)
            relaid.push_back(table->firstPosition());
    return relaid;
}

std::vector<int> ImageFit::refit(int width, std::pair<int, int> replaced) {
    QTextDocument* document = view.document();
    if ((!shrunk.empty() && !edgeKept) || document->textWidth() != width)
        return fit(width);
    // The tables that stayed keep what their columns were given; the new ones are widened as
    // fit() widens every table.
    std::ranges::move(widenSqueezedColumnsIn(document, replaced), std::back_inserter(widened));
    std::vector<int> relaid;
    for (const auto& [table, format] : widened)
        if (table)
            relaid.push_back(table->firstPosition());
    shrinkToView(relaid);
    return relaid;
}

bool ImageFit::shrinkToView(std::vector<int>& relaid, const std::function<bool()>& stop) {
    const auto tooWide = [this] {
        return int(std::ceil(view.document()->size().width())) > view.viewport()->width() + 1;
    };
    const auto shrinkPast = [&](int limit, bool shrunkOnly) {
        std::vector<int> changed = shrink(limit, shrunkOnly);
        relaid.insert(relaid.end(), changed.begin(), changed.end());
        return !changed.empty();
    };
    // First the images that run past the edge themselves. What lies right of an image
    // (cell and card padding) is seen only after a pass, so each further pass takes off
    // what still runs over, from those images only (and the ones in a card that still runs
    // past): one that cannot get narrower enough must not make its neighbours smaller. A
    // figure that would not stay readable any narrower goes into a frame of its own
    // instead, so it never holds the sheet wider.
    // Nothing may reach into the margin and padding right of the sheet's own frame either.
    const QTextFrameFormat root = view.document()->rootFrame()->frameFormat();
    const int inset = int(std::ceil(root.rightMargin() + root.border() + root.padding()));
    const bool kept = std::exchange(edgeKept, false);
    for (int pass = 0, limit = view.viewport()->width() - inset; pass < 3 && tooWide(); ++pass) {
        const int over = int(std::ceil(view.document()->size().width())) - view.viewport()->width();
        // Images kept across a patch are what this first step would draw again.
        const bool first = pass == 0 && (shrinkPast(limit, false) || kept);
        if (pass == 0 && stop && tooWide() && stop())
            return true;
        if (first)
            continue;
        limit -= over;
        if (!shrinkPast(limit, pass > 0))
            break;
        overrunShrunk = true;
    }
    return false;
}

double ImageFit::leastFormulaWidth(QTextObjectInterface& handler, int at,
                                   const QTextImageFormat& image,
                                   const RunningText& running) const {
    QTextImageFormat whole = image;
    whole.clearProperty(QTextFormat::ImageWidth);
    whole.clearProperty(QTextFormat::ImageHeight);
    const double text = formulaTextPixels(image);
    return handler.intrinsicSize(view.document(), at, whole).width() *
           leastReadableScale(images.formulas[std::size_t(sheetImageIndex(image.name()))],
                              text >= 1 ? text : kFormulaSize, running);
}

double ImageFit::narrowingWithin(const QTextFrame* frame,
                                 const std::function<bool(int)>& splits) const {
    QTextDocument* document = view.document();
    QTextObjectInterface* handler =
        document->documentLayout()->handlerForObject(QTextFormat::ImageObject);
    constexpr double kAny = std::numeric_limits<double>::infinity();
    if (!handler)
        return kAny;
    const RunningText running = sheetRunningText(document->defaultFont());
    // By table and column: the widest picture as shown and the widest at least size.
    std::map<std::pair<const QTextTable*, int>, std::pair<double, double>> columns;
    std::set<std::pair<const QTextTable*, int>> cells;
    for (QTextBlock block = document->findBlock(frame->firstPosition());
         block.isValid() && block.position() <= frame->lastPosition(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat())
                continue;
            const QTextImageFormat image = format.toImageFormat();
            const int at = fragment.position();
            const int index = sheetImageIndex(image.name());
            const auto* table = qobject_cast<const QTextTable*>(document->frameAt(at));
            if (!table || fragment.length() > 1 || !image.name().startsWith(QLatin1String("m:")) ||
                index < 0 || std::size_t(index) >= images.formulas.size() || splits(index))
                return kAny;
            const QTextTableCell cell = table->cellAt(at);
            if (!cells.insert({table, cell.firstPosition()}).second)
                return kAny;
            const double least = leastFormulaWidth(*handler, at, image, running);
            const double shown = handler->intrinsicSize(document, at, image).width();
            auto& [widest, widestLeast] = columns[{table, cell.column()}];
            widest = std::max(widest, shown);
            widestLeast = std::max(widestLeast, std::min(shown, least));
        }
    double narrowing = 0;
    for (const auto& [column, widths] : columns)
        narrowing += widths.first - widths.second;
    return narrowing;
}

void ImageFit::widenAround(const std::vector<int>& relaid) {
    std::ranges::move(widenSqueezedColumns(view.document(), relaid), std::back_inserter(widened));
}

void ImageFit::restore() {
    restoreImages();
    restoreTables(view.document(), widened);
}

void ImageFit::forget() {
    shrunk.clear();
    overrunShrunk = false;
    edgeKept = false;
    widened.clear();
}

void ImageFit::unshrinkOverrun() {
    if (overrunShrunk)
        restoreImages();
}

void ImageFit::keepAcross(std::pair<int, int> replaced, int moved) {
    const auto follow = [&](auto& byPosition) {
        std::remove_reference_t<decltype(byPosition)> kept;
        for (auto& [at, value] : byPosition)
            if (at < replaced.first)
                kept.emplace(at, std::move(value));
            else if (at >= replaced.second - moved)
                kept.emplace(at + moved, std::move(value));
        byPosition = std::move(kept);
    };
    follow(shrunk);
    if (FigureFrames* frames = FigureFrames::find(&view))
        follow(frames->figures);
    edgeKept = !shrunk.empty();
}

std::vector<int> ImageFit::shrink(int width, bool shrunkOnly, int before) {
    QAbstractTextDocumentLayout* layout = view.document()->documentLayout();
    QTextObjectInterface* handler = layout->handlerForObject(QTextFormat::ImageObject);
    if (!handler)
        return {};
    std::vector<int> changed;
    const RunningText running = sheetRunningText(view.document()->defaultFont());
    QTextCursor edit(view.document());
    // A pass over the images drawn smaller visits those in a card that runs past the view
    // as well: one that fitted its own room may still hold its card's padding past the edge.
    bool inOverrun = false;
    const auto visit = [&](const QTextBlock& block, const QRectF& box) {
        if (!block.layout())
            return;
        if (inOverrun) {
            bool past = false;
            for (QTextFrame* frame = view.document()->frameAt(block.position());
                 frame && frame != view.document()->rootFrame() && !past;
                 frame = frame->parentFrame())
                past = layout->frameBoundingRect(frame).right() > view.viewport()->width();
            if (!past)
                return;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            // One character per image; neighbours of one format share a fragment.
            for (int at = fragment.position(); at < fragment.position() + fragment.length(); ++at) {
                if (shrunkOnly && (shrunk.count(at) != 0) == inOverrun)
                    continue;
                const int inBlock = at - block.position();
                const QTextLine line = block.layout()->lineForTextPosition(inBlock);
                const QTextImageFormat image = fragment.charFormat().toImageFormat();
                // As the layout sees it: typeset formulas at the size of their text.
                const QSizeF shown = handler->intrinsicSize(view.document(), at, image);
                if (!line.isValid() || shown.width() <= 0 || shown.height() <= 0)
                    continue;
                double room = width - (box.x() + line.cursorToX(inBlock));
                if (shown.width() <= room || room < 40)
                    continue;
                // A formula keeps its letters readable; what is still too wide scrolls.
                const int index = sheetImageIndex(image.name());
                if (image.name().startsWith(QLatin1String("m:")) && index >= 0 &&
                    std::size_t(index) < images.formulas.size()) {
                    room = std::max(room, leastFormulaWidth(*handler, at, image, running));
                    if (shown.width() <= room + 0.5)
                        continue;
                }
                // A framed figure's frame only gets narrower; the figure in it stays.
                if (isFramedSource(image.name())) {
                    if (std::abs(image.width() - room) < 0.5)
                        continue;
                    QTextImageFormat narrower = image;
                    narrower.setWidth(room);
                    edit.setPosition(at);
                    edit.setPosition(at + 1, QTextCursor::KeepAnchor);
                    edit.setCharFormat(narrower);
                    changed.push_back(at);
                    continue;
                }
                // A figure keeps its labels readable as well: one that would not be readable
                // in the room is shown whole in a frame of its own, which scrolls sideways
                // with its bar right under it, and holds its room and the bar's.
                if (image.name().startsWith(QLatin1String("f:")) && index >= 0 &&
                    std::size_t(index) < images.figures.size() &&
                    (whole ||
                     (!fitted && readableFigureWidth(images.figures[std::size_t(index)],
                                                     smallestLetterAllowed()) > room + 0.5))) {
                    shrunk.try_emplace(at, fragment.charFormat());
                    FigureFrames::of(&view).figures[at] = {
                        image.name(), QSize(qRound(shown.width()), qRound(shown.height())),
                        figureCanvas(images.figures[std::size_t(index)], screenRatio(),
                                     sheetFigureWidth(image.name()))};
                    QTextImageFormat stand = image;
                    stand.setName(framedSource(image.name()));
                    stand.setWidth(room);
                    stand.setHeight(shown.height() +
                                    view.horizontalScrollBar()->sizeHint().height());
                    edit.setPosition(at);
                    edit.setPosition(at + 1, QTextCursor::KeepAnchor);
                    edit.setCharFormat(stand);
                    changed.push_back(at);
                    continue;
                }
                shrunk.try_emplace(at, fragment.charFormat());
                QTextImageFormat smaller = image;
                smaller.setHeight(shown.height() * room / shown.width());
                smaller.setWidth(room);
                edit.setPosition(at);
                edit.setPosition(at + 1, QTextCursor::KeepAnchor);
                edit.setCharFormat(smaller);
                changed.push_back(at);
            }
        }
    };
    // Images drawn smaller already are few; the blocks around them are all there is to visit.
    if (before >= 0) {
        forTopBlocksPast(view.document(), width, before, visit);
    } else if (shrunkOnly) {
        std::vector<int> positions;
        for (const auto& [at, format] : shrunk)
            positions.push_back(at);
        forBlocksPastAt(view.document(), width, std::move(positions), visit);
        // Only a frame that runs past the view can hold such a card; frames only get narrower
        // as images are drawn smaller, so one that does not at first never does.
        inOverrun = true;
        forBlocksPastWithin(view.document(), width, view.viewport()->width(), visit);
    } else {
        forBlocksPast(view.document(), width, visit);
    }
    // Every cell of a changed image's table measured again: a formula's left side would be
    // squeezed under its "=" otherwise.
    relayoutAround(view.document(), changed);
    return changed;
}

void ImageFit::restoreImages() {
    if (shrunk.empty())
        return;
    // Image by image: one edit would lay out everything between the first and the last.
    QTextCursor edit(view.document());
    std::vector<int> restored;
    for (const auto& [at, format] : shrunk) {
        edit.setPosition(at);
        edit.setPosition(at + 1, QTextCursor::KeepAnchor);
        edit.setCharFormat(format);
        restored.push_back(at);
    }
    shrunk.clear();
    overrunShrunk = false;
    edgeKept = false;
    if (FigureFrames* frames = FigureFrames::find(&view))
        frames->figures.clear();
    // As after drawing them smaller: every cell around them measured again.
    relayoutAround(view.document(), std::move(restored));
}

} // namespace app
