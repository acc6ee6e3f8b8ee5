/*
 * Swaps colours inside a QTextDocument that is already built, so it need not be built again.
 * colourChanges compares two texts and yields a map from old to new RGBA values, joinColourChanges
 * merges two such maps, and recolourDocument applies one to the document's formats. That step has
 * two phases: it first collects positions and format indices, then edits, because an edit gives
 * text new formats and would upset a walk still under way. Figures in frames of their own hold
 * drawn canvases instead of formats, so recolourFramedFigures draws those again.
 */
#include "sheet/sheet_recolour.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>

#include "sheet/figure_canvas.h"
#include "sheet/figure_frames.h"
#include "sheet/sheet_pictures.h"

namespace app {

namespace {

bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Expects text[hash] to be the "#" and returns hash + 1 when no hex digit follows it.
qsizetype hexEnd(QStringView text, qsizetype hash) {
    qsizetype end = hash + 1;
    while (end < text.size() && isHex(text[end]))
        ++end;
    return end;
}

// Adds old to new; false when old already goes to another colour.
bool pair(ColourMap& map, QRgb from, QRgb to) {
    // emplace leaves an existing entry alone, so the first pairing stands and a later one is only
    // checked against it.
    const auto [it, added] = map.emplace(from, to);
    return added || it->second == to;
}

bool swapBrush(QBrush& brush, const ColourMap& changes) {
    if (brush.style() == Qt::NoBrush)
        return false;
    const auto it = changes.find(brush.color().rgba());
    // A colour mapped to itself stays in the map so that conflicts are noticed, but here it counts
    // as no change and causes no edit.
    if (it == changes.end() || it->second == it->first)
        return false;
    brush.setColor(QColor::fromRgba(it->second));
    return true;
}

// The format with its colours swapped; nothing when it holds none of the map's.
std::optional<QTextFormat> recoloured(const QTextFormat& format, const ColourMap& changes) {
    // Stays empty until the first swap, so a format without a mapped colour is not copied. The
    // loop reads its own copy of the properties, which setProperty on out does not disturb.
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
            // A plain colour is wrapped in a solid brush so that swapBrush can look it up the same
            // way.
            QBrush brush(it.value().value<QColor>());
            if (swapBrush(brush, changes))
                value = brush.color();
            break;
        }
        case QMetaType::QPen: {
            QPen pen = it.value().value<QPen>();
            QBrush brush = pen.brush();
            if (swapBrush(brush, changes)) {
                // Only the brush is replaced; the pen keeps its width and style.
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

// Lists a frame before its children, at any depth. Tables are frames in Qt, so they are in the
// list as well.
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
            // The two positions advance separately because the same colour may be written at
            // different lengths: "#fff" against "#1f232a" moves i by 4 and j by 7 and records one
            // pair.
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
        // A "#" run that is no valid colour, such as "#12", also ends up here and has to match
        // character by character.
        if (from[i] != to[j])
            return std::nullopt;
        ++i;
        ++j;
    }
    // Text left over on one side is a difference too, even when everything before it matched.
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
    // Indexed like allFormats, so the format index of a block, fragment, frame or cell leads
    // straight to its replacement.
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
                    // cellAt returns the same cell for every grid place a merged cell covers. Only
                    // its top left place passes, so each cell is taken once.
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
            // Touching fragments of one format become a single edit. The separator between blocks
            // takes a position of its own, so a span does not run from one block into the next.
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
    // Turning undo off also empties the undo stack, so neither the swap nor earlier edits can be
    // undone afterwards. When nothing is to be changed, the return above leaves the stack alone.
    document->setUndoRedoEnabled(false);
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (const Span& span : spans) {
        edit.setPosition(span.from);
        edit.setPosition(span.to, QTextCursor::KeepAnchor);
        // This sets the whole format instead of merging into it, which works because the
        // replacement is a full copy with only colours changed. No edit adds or removes text, so
        // the collected positions hold to the end.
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
    // Tables get their own formats here, through the same list as other frames.
    for (const auto& [frame, index] : frameFormats)
        frame->setFrameFormat((*changed(index))->toFrameFormat());
    edit.endEditBlock();
    document->setUndoRedoEnabled(undo);
    return true;
}

void recolourFramedFigures(QTextEdit* view, const std::vector<std::string>& figures, double ratio) {
    FigureFrames* frames = FigureFrames::find(view);
    if (!frames)
        return;
    for (auto& [at, framed] : frames->figures) {
        const int index = sheetImageIndex(framed.source);
        // A source without a usable index, or with one past the end of figures, keeps the canvas
        // it has.
        if (index >= 0 && std::size_t(index) < figures.size())
            framed.canvas =
                figureCanvas(figures[std::size_t(index)], ratio, sheetFigureWidth(framed.source));
    }
    frames->place();
}

} // namespace app
