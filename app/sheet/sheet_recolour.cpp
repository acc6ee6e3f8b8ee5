#include "sheet/sheet_recolour.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QColor>
#include <QGuiApplication>
#include <QPen>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <QUrl>

#include "core/palette.h"
#include "sheet/card_frame.h"
#include "sheet/figure_canvas.h"
#include "sheet/figure_frames.h"
#include "sheet/figure_sizes.h"
#include "sheet/figure_stand_ins.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_rewrite.h"
#include "sheet/sheet_view.h"
#include "sheet/stepped_layout.h"
#include "theme/theme.h"

namespace app {

namespace {

bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

qsizetype hexEnd(QStringView text, qsizetype hash) {
    qsizetype end = hash + 1;
    while (end < text.size() && isHex(text[end]))
        ++end;
    return end;
}

// Adds old to new; false when old already goes to another colour.
bool pair(ColourMap& map, QRgb from, QRgb to) {
    const auto [it, added] = map.emplace(from, to);
    return added || it->second == to;
}

bool swapBrush(QBrush& brush, const ColourMap& changes) {
    if (brush.style() == Qt::NoBrush)
        return false;
    const auto it = changes.find(brush.color().rgba());
    if (it == changes.end() || it->second == it->first)
        return false;
    brush.setColor(QColor::fromRgba(it->second));
    return true;
}

// The format with its colours swapped; nothing when it holds none of the map's.
std::optional<QTextFormat> recoloured(const QTextFormat& format, const ColourMap& changes) {
    std::optional<QTextFormat> out;
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        QVariant value;
        switch (it.value().metaType().id()) {
        case QMetaType::QBrush: {
            QBrush brush = it.value().value<QBrush>();
            if (swapBrush(brush, changes))
                value = brush;
            break;
        }
        case QMetaType::QColor: {
            QBrush brush(it.value().value<QColor>());
            if (swapBrush(brush, changes))
                value = brush.color();
            break;
        }
        case QMetaType::QPen: {
            QPen pen = it.value().value<QPen>();
            QBrush brush = pen.brush();
            if (swapBrush(brush, changes)) {
                pen.setBrush(brush);
                value = pen;
            }
            break;
        }
        default:
            break;
        }
        if (!value.isValid())
            continue;
        if (!out)
            out = format;
        out->setProperty(it.key(), value);
    }
    return out;
}

double deviceRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

void collectFrames(QTextFrame* frame, std::vector<QTextFrame*>& frames) {
    frames.push_back(frame);
    for (QTextFrame* child : frame->childFrames())
        collectFrames(child, frames);
}

} // namespace

std::optional<ColourMap> colourChanges(QStringView from, QStringView to) {
    ColourMap map;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < from.size() && j < to.size()) {
        // "&#160;" is a character, not a colour.
        if (from[i] == u'#' && to[j] == u'#' && (i == 0 || from[i - 1] != u'&')) {
            const qsizetype fromEnd = hexEnd(from, i);
            const qsizetype toEnd = hexEnd(to, j);
            const QColor a(from.mid(i, fromEnd - i).toString());
            const QColor b(to.mid(j, toEnd - j).toString());
            if (a.isValid() && b.isValid()) {
                if (!pair(map, a.rgba(), b.rgba()))
                    return std::nullopt;
                i = fromEnd;
                j = toEnd;
                continue;
            }
        }
        if (from[i] != to[j])
            return std::nullopt;
        ++i;
        ++j;
    }
    if (i != from.size() || j != to.size())
        return std::nullopt;
    return map;
}

std::optional<ColourMap> joinColourChanges(const ColourMap& a, const ColourMap& b) {
    ColourMap joined = a;
    for (const auto& [from, to] : b)
        if (!pair(joined, from, to))
            return std::nullopt;
    return joined;
}

bool recolourDocument(QTextDocument* document, const ColourMap& changes) {
    // Each format once, as it stood before any edit: a new colour may be an old one of another.
    const QList<QTextFormat> formats = document->allFormats();
    std::vector<std::optional<QTextFormat>> swapped(std::size_t(formats.size()));
    for (qsizetype i = 0; i < formats.size(); ++i)
        swapped[std::size_t(i)] = recoloured(formats[i], changes);
    const auto changed = [&](int index) -> const std::optional<QTextFormat>* {
        if (index < 0 || std::size_t(index) >= swapped.size() || !swapped[std::size_t(index)])
            return nullptr;
        return &swapped[std::size_t(index)];
    };

    std::vector<QTextFrame*> frames;
    collectFrames(document->rootFrame(), frames);
    // A cell's format stands on the character before its first block, which is also that
    // block's character format: it is changed as the cell's, keeping its spans.
    std::set<int> cellStarts;
    std::vector<std::pair<QTextTableCell, int>> cells;
    for (QTextFrame* frame : frames)
        if (auto* table = qobject_cast<QTextTable*>(frame))
            for (int r = 0; r < table->rows(); ++r)
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    if (cell.row() != r || cell.column() != c)
                        continue;
                    cellStarts.insert(cell.firstPosition() - 1);
                    if (changed(cell.tableCellFormatIndex()))
                        cells.emplace_back(cell, cell.tableCellFormatIndex());
                }

    struct Span {
        int from;
        int to;
        int index;
    };
    std::vector<Span> spans;
    std::vector<std::pair<int, int>> blockFormats;
    std::vector<std::pair<int, int>> blockCharFormats;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (changed(block.blockFormatIndex()))
            blockFormats.emplace_back(block.position(), block.blockFormatIndex());
        if (changed(block.charFormatIndex()) && !cellStarts.count(block.position() - 1))
            blockCharFormats.emplace_back(block.position(), block.charFormatIndex());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !changed(fragment.charFormatIndex()))
                continue;
            const int from = fragment.position();
            const int to = from + fragment.length();
            if (!spans.empty() && spans.back().to == from &&
                spans.back().index == fragment.charFormatIndex())
                spans.back().to = to;
            else
                spans.push_back({from, to, fragment.charFormatIndex()});
        }
    }
    std::vector<std::pair<QTextFrame*, int>> frameFormats;
    for (QTextFrame* frame : frames)
        if (changed(frame->formatIndex()))
            frameFormats.emplace_back(frame, frame->formatIndex());

    if (spans.empty() && blockFormats.empty() && blockCharFormats.empty() && cells.empty() &&
        frameFormats.empty())
        return false;
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (const Span& span : spans) {
        edit.setPosition(span.from);
        edit.setPosition(span.to, QTextCursor::KeepAnchor);
        edit.setCharFormat((*changed(span.index))->toCharFormat());
    }
    for (const auto& [position, index] : blockFormats) {
        edit.setPosition(position);
        edit.setBlockFormat((*changed(index))->toBlockFormat());
    }
    for (const auto& [position, index] : blockCharFormats) {
        edit.setPosition(position);
        edit.setBlockCharFormat((*changed(index))->toCharFormat());
    }
    for (auto& [cell, index] : cells)
        cell.setFormat((*changed(index))->toCharFormat());
    for (const auto& [frame, index] : frameFormats)
        frame->setFrameFormat((*changed(index))->toFrameFormat());
    edit.endEditBlock();
    document->setUndoRedoEnabled(undo);
    return true;
}

void SheetView::recolourSoon() {
    if (std::exchange(recolourWaiting, true))
        return;
    QTimer::singleShot(0, this, [this] {
        if (recolourWaiting)
            recolour();
    });
}

bool SheetView::recolour() {
    recolourWaiting = false;
    if (!outdated())
        return true;
    const fl::Palette now = fl::palette();
    // Only the colours differ from what is laid out: the same text size, width and fitting.
    std::optional<ColourMap> changes;
    QString after;
    qsizetype composedLength = 0;
    if (!madeHtml.empty() && laidScale == textScale() && !layout->pending() &&
        !widthRenderPending && wrapCheckedWidth == std::max(200, viewport()->width()) &&
        lastRenderWidth == viewport()->width() && document()->defaultStyleSheet().isEmpty()) {
        // The sheet as laid out is kept; composed again in the old palette only when not.
        fl::palette() = laidPalette;
        const QString before = laidOutHtml.isEmpty() ? composeHtml() : laidOutHtml;
        composedLength = before.size();
        const QString cssBefore = sheetCss();
        fl::palette() = now;
        after = composeHtml();
        const std::optional<ColourMap> inSheet = colourChanges(before, after);
        const std::optional<ColourMap> inStyles = colourChanges(cssBefore, sheetCss());
        if (inSheet && inStyles)
            changes = joinColourChanges(*inSheet, *inStyles);
    }
    if (!changes) {
        render();
        return false;
    }
    if (!hovered.isNull()) {
        hovered = QRectF();
        viewport()->update();
    }
    const std::vector<std::string> figuresBefore = madeImages.figures;
    fl::followPalette(madeImages);
    // A framed figure is drawn by its frame, anew from its recoloured drawing, in the place it
    // has while the document is laid out again.
    if (FigureFrames* frames = FigureFrames::find(this)) {
        for (auto& [at, framed] : frames->figures) {
            const int index = sheetImageIndex(framed.source);
            if (index >= 0 && std::size_t(index) < madeImages.figures.size())
                framed.canvas = figureCanvas(madeImages.figures[std::size_t(index)], deviceRatio(),
                                             sheetFigureWidth(framed.source));
        }
        frames->place();
    }
    // Nothing is laid out while the formats change; then it is laid out anew, as render does.
    const QSizeF page = document()->pageSize();
    document()->setPageSize(QSizeF(0, 0));
    takeFontDue();
    recolourDocument(document(), *changes);
    givenHtml = QString();
    const bool card = soleCardContent(madeHtml).has_value();
    frameAsCard(document(), card, card ? QMarginsF(13, 19, 13, 26) : QMarginsF(12, 12, 12, 12));
    // The document keeps the images it was given; those drawn so far are given again in the
    // new colours, the rest are drawn when asked for.
    std::vector<QString> drawn;
    for (const auto& [source, image] : imageCache)
        drawn.push_back(source);
    // A long sheet's figures are drawn in the new colours on a worker, the old standing in.
    if (isVisible() && property("stepLongSheets").toBool())
        standIns->keep(imageCache, figuresBefore, madeImages.figures);
    else
        standIns->forget();
    imageCache.clear();
    for (const QString& source : drawn) {
        const QUrl name(source);
        document()->addResource(QTextDocument::ImageResource, name,
                                loadResource(QTextDocument::ImageResource, name));
    }
    givenImages = true;
    laidPalette = now;
    laidOutHtml = std::move(after);
    layout->supersede();
    if (isVisible() && property("stepLongSheets").toBool() &&
        composedLength >= steppedLayoutLength) {
        layout->begin(page);
        return true;
    }
    document()->setPageSize(page);
    fitHeight();
    return true;
}

} // namespace app
