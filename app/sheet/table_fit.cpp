#include "sheet/table_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <optional>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "sheet/blocks_past.h"
#include "sheet/layout_dirty.h"
#include "sheet/text_splice.h"

namespace app {

namespace {

// The cell's left and right padding.
std::pair<double, double> padding(const QTextTable* table, const QTextTableCell& cell) {
    const QTextTableCellFormat format = cell.format().toTableCellFormat();
    const double both = table->format().cellPadding();
    return {format.hasProperty(QTextFormat::TableCellLeftPadding) ? format.leftPadding() : both,
            format.hasProperty(QTextFormat::TableCellRightPadding) ? format.rightPadding() : both};
}

// The left edge of a cell's content and the right edge of its widest line, lines of tables
// inside it left out.
// Widens [left, right] to the lines of the blocks of one flow: a cell, or a frame within it
// that is not a table of its own.
void flowExtent(QAbstractTextDocumentLayout* layout, QTextFrame::iterator it, double& left,
                double& right) {
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            if (!qobject_cast<QTextTable*>(frame))
                flowExtent(layout, frame->begin(), left, right);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        const QRectF box = layout->blockBoundingRect(block);
        left = std::min(left, box.x());
        const QTextLayout* lines = block.layout();
        for (int i = 0; lines && i < lines->lineCount(); ++i)
            right = std::max(right,
                             box.x() + lines->lineAt(i).x() + lines->lineAt(i).naturalTextWidth());
    }
}

std::pair<double, double> cellExtent(QAbstractTextDocumentLayout* layout,
                                     const QTextTableCell& cell) {
    double left = 1e12;
    double right = -1e12;
    flowExtent(layout, cell.begin(), left, right);
    return {left, right};
}

// A cell of a row: where its tag opens and where its closing tag ends.
struct CellSpan {
    std::size_t start;
    std::size_t end;
};

// The cells of the row between from and to, or none when one cannot be read.
std::vector<CellSpan> rowCells(std::string_view html, std::size_t from, std::size_t to) {
    std::vector<CellSpan> cells;
    for (std::size_t at = html.find("<t", from); at < to; at = html.find("<t", at)) {
        const char kind = html[at + 2];
        if (kind != 'd' && kind != 'h') {
            at += 2;
            continue;
        }
        const std::string close = kind == 'd' ? "</td>" : "</th>";
        const std::size_t end = html.find(close, at);
        if (end == std::string_view::npos || end > to)
            return {};
        cells.push_back({at, end + close.size()});
        at = end + close.size();
    }
    return cells;
}

// The table opening at `open` as text: its opening tag, what lies between that and its end,
// and where both end; none when it is not closed.
struct TableText {
    std::string_view tag;
    std::string_view body;
    std::size_t tagEnd;
    std::size_t end;
};

std::optional<TableText> tableText(std::string_view html, std::size_t open) {
    const std::size_t tagEnd = html.find('>', open);
    const std::size_t end = html.find("</table>", open);
    if (tagEnd == std::string_view::npos || end == std::string_view::npos)
        return std::nullopt;
    return TableText{html.substr(open, tagEnd - open), html.substr(tagEnd, end - tagEnd), tagEnd,
                     end};
}

// The end of the table opening at `open`, when it holds no table of its own and can be stacked.
std::size_t stackableEnd(std::string_view html, std::size_t open) {
    const std::optional<TableText> table = tableText(html, open);
    if (!table)
        return std::string_view::npos;
    const auto [tag, body, tagEnd, end] = *table;
    if (tag.find("class=\"data") == std::string_view::npos ||
        body.find("<table") != std::string_view::npos ||
        body.find("colspan") != std::string_view::npos ||
        body.find("rowspan") != std::string_view::npos)
        return std::string_view::npos;
    std::size_t columns = 0;
    for (std::size_t tr = html.find("<tr", tagEnd); tr < end; tr = html.find("<tr", tr + 3)) {
        const std::size_t trEnd = std::min(html.find("</tr>", tr), end);
        const std::size_t count = rowCells(html, tr, trEnd).size();
        if (count < 3 || (columns != 0 && count != columns))
            return std::string_view::npos;
        columns = count;
    }
    return columns == 0 ? std::string_view::npos : end;
}

// The end of a table with a header row of its own, every further row as many plain cells, when
// it holds no table and nothing spans: each row can then stand as pairs of header and value.
std::size_t headedEnd(std::string_view html, std::size_t open) {
    const std::optional<TableText> table = tableText(html, open);
    if (!table)
        return std::string_view::npos;
    const auto [tag, body, tagEnd, end] = *table;
    if (body.find("<table") != std::string_view::npos ||
        body.find("colspan") != std::string_view::npos ||
        body.find("rowspan") != std::string_view::npos)
        return std::string_view::npos;
    std::size_t columns = 0;
    int rows = 0;
    for (std::size_t tr = html.find("<tr", tagEnd); tr < end; tr = html.find("<tr", tr + 3)) {
        const std::size_t trEnd = std::min(html.find("</tr>", tr), end);
        const std::vector<CellSpan> cells = rowCells(html, tr, trEnd);
        const bool header = rows == 0;
        for (const CellSpan& cell : cells)
            if ((html[cell.start + 2] == 'h') != header)
                return std::string_view::npos;
        if (cells.size() < 2 || (columns != 0 && cells.size() != columns))
            return std::string_view::npos;
        columns = cells.size();
        ++rows;
    }
    return rows >= 2 ? end : std::string_view::npos;
}

// The end of a data table with a header row whose first column stackFirstColumns has put above
// the other cells: each row as a row of that one cell across, then a row of the others, the
// header's all header cells and the others' all plain. It can still stand as pairs of header
// and value.
std::size_t stackedHeadedEnd(std::string_view html, std::size_t open) {
    const std::optional<TableText> table = tableText(html, open);
    if (!table)
        return std::string_view::npos;
    const auto [tag, body, tagEnd, end] = *table;
    if (tag.find("class=\"data") == std::string_view::npos ||
        body.find("<table") != std::string_view::npos ||
        body.find("rowspan") != std::string_view::npos)
        return std::string_view::npos;
    std::string across;
    int rows = 0;
    for (std::size_t tr = html.find("<tr", tagEnd); tr < end; tr = html.find("<tr", tr + 3)) {
        const std::size_t trEnd = std::min(html.find("</tr>", tr), end);
        const std::vector<CellSpan> cells = rowCells(html, tr, trEnd);
        const bool header = rows < 2;
        for (const CellSpan& cell : cells)
            if ((html[cell.start + 2] == 'h') != header)
                return std::string_view::npos;
        if (rows % 2 == 0) {
            if (cells.size() != 1)
                return std::string_view::npos;
            const std::string_view cell =
                html.substr(cells[0].start, cells[0].end - cells[0].start);
            const std::size_t span = cell.find(" colspan=\"");
            if (span == std::string_view::npos || span > cell.find('>'))
                return std::string_view::npos;
            const std::string_view count =
                cell.substr(span + 10, cell.find('"', span + 10) - span - 10);
            if (!across.empty() && count != across)
                return std::string_view::npos;
            across = count;
        } else if (std::to_string(cells.size()) != across || cells.size() < 2) {
            return std::string_view::npos;
        }
        ++rows;
    }
    return rows >= 4 && rows % 2 == 0 ? end : std::string_view::npos;
}

// Whether a cell is a grid's filler: empty, there only to fill up the last row.
bool fillerCell(std::string_view cell) {
    const std::size_t open = cell.find('>');
    return open != std::string_view::npos && cell.substr(open + 1).starts_with("</td>");
}

// The cells of a grid of tiles or key-and-value boxes, fillers left out, and its columns; no
// cells when the table is none.
std::pair<std::vector<CellSpan>, std::size_t> gridCells(std::string_view html, std::size_t open) {
    const std::optional<TableText> table = tableText(html, open);
    if (!table)
        return {};
    const auto [tag, body, tagEnd, end] = *table;
    if (body.find("<table") != std::string_view::npos ||
        body.find("<th") != std::string_view::npos ||
        body.find("colspan") != std::string_view::npos ||
        body.find("rowspan") != std::string_view::npos)
        return {};
    const bool boxes = tag.find("class=\"kvgrid") != std::string_view::npos;
    std::vector<CellSpan> cells;
    std::size_t columns = 0;
    for (std::size_t tr = html.find("<tr", tagEnd); tr < end; tr = html.find("<tr", tr + 3)) {
        const std::size_t trEnd = std::min(html.find("</tr>", tr), end);
        const std::vector<CellSpan> row = rowCells(html, tr, trEnd);
        columns = std::max(columns, row.size());
        for (const CellSpan& cell : row) {
            const std::string_view text = html.substr(cell.start, cell.end - cell.start);
            if (fillerCell(text))
                continue;
            if (!boxes && !text.starts_with("<td class=\"tile\""))
                return {};
            cells.push_back(cell);
        }
    }
    if (cells.empty())
        return {};
    return {cells, columns};
}

// The grid's cells, tiles or boxes, laid out again `columns` to a row, its last row filled up
// with empty cells; a share of the width a tile had goes with it.
std::string regrid(std::string_view html, std::size_t open, const std::vector<CellSpan>& cells,
                   std::size_t columns) {
    const std::size_t tagEnd = html.find('>', open);
    const std::string share = " width=\"" + std::to_string(100 / columns) + "%\"";
    const auto reshare = [&](std::string cell) {
        const std::size_t width = cell.find(" width=\"");
        const std::size_t open = cell.find('>');
        if (width != std::string::npos && width < open)
            cell.replace(width, cell.find('"', width + 8) + 1 - width, share);
        return cell;
    };
    std::string out(html.substr(open, tagEnd + 1 - open));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i % columns == 0)
            out += "<tr>";
        out += reshare(std::string(html.substr(cells[i].start, cells[i].end - cells[i].start)));
        if (i % columns == columns - 1)
            out += "</tr>";
    }
    if (cells.size() % columns != 0) {
        for (std::size_t i = cells.size() % columns; i < columns; ++i)
            out += "<td" + share + "></td>";
        out += "</tr>";
    }
    return out;
}

// Each row of a headed table as pairs of its header and its value, one pair a row, the rows
// of one record set apart from the next by an empty row.
std::string headerPairs(std::string_view html, std::size_t open, std::size_t end) {
    const std::size_t tagEnd = html.find('>', open);
    std::string out(html.substr(open, tagEnd + 1 - open));
    std::vector<std::string> headers;
    bool first = true;
    for (std::size_t tr = html.find("<tr", tagEnd); tr < end; tr = html.find("<tr", tr + 3)) {
        const std::size_t trEnd = std::min(html.find("</tr>", tr), end);
        const std::vector<CellSpan> cells = rowCells(html, tr, trEnd);
        if (headers.empty()) {
            for (const CellSpan& cell : cells)
                headers.emplace_back(html.substr(cell.start + 3, cell.end - cell.start - 3));
            continue;
        }
        if (!first)
            out += "<tr><td colspan=\"2\"></td></tr>";
        first = false;
        for (std::size_t i = 0; i < cells.size(); ++i)
            out += "<tr><th align=\"left\"" + headers[i] + "<td" +
                   std::string(html.substr(cells[i].start + 3, cells[i].end - cells[i].start - 3)) +
                   "</tr>";
    }
    return out;
}

// A data table narrowed further than its labels over their values: every cell on a row of its
// own, the rows of one record set apart from the next by an empty row.
std::string cellPerRow(std::string_view html, std::size_t open, std::size_t end) {
    const std::size_t tagEnd = html.find('>', open);
    std::string out(html.substr(open, tagEnd + 1 - open));
    bool first = true;
    for (std::size_t tr = html.find("<tr", tagEnd); tr < end; tr = html.find("<tr", tr + 3)) {
        const std::size_t trEnd = std::min(html.find("</tr>", tr), end);
        if (!first)
            out += "<tr><td></td></tr>";
        first = false;
        for (const CellSpan& cell : rowCells(html, tr, trEnd))
            out += "<tr>" + std::string(html.substr(cell.start, cell.end - cell.start)) + "</tr>";
    }
    return out;
}

void collectTables(QTextFrame* frame, std::vector<QTextTable*>& tables) {
    if (auto* table = qobject_cast<QTextTable*>(frame))
        tables.push_back(table);
    for (QTextFrame* child : frame->childFrames())
        collectTables(child, tables);
}

} // namespace

namespace {

// Passes at most: a table of more columns than that is rare, and each pass costs a layout.
constexpr std::size_t kMostWidenings = 6;

std::vector<WidenedTable> widenColumns(QTextDocument* document,
                                       const std::vector<QTextTable*>& tables) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    // Per table and column: the width its widest line needs, padding included.
    std::map<QTextTable*, std::map<int, double>> needed;
    for (QTextTable* table : tables) {
        // The last column's cells end where the table's content does: Qt squeezes that column
        // under its text as any other, and the text then runs past the table's edge. A line
        // may end a pixel past its cell, to Qt's rounding of a cell's width.
        const QTextTableFormat format = table->format();
        const double edge = layout->frameBoundingRect(table).right() - format.rightMargin() -
                            format.border() - format.padding() + 1;
        for (int row = 0; row < table->rows(); ++row) {
            // Each cell is measured once, as itself and as the next one's neighbour.
            std::pair<double, double> extent = cellExtent(layout, table->cellAt(row, 0));
            for (int column = 0; column < table->columns(); ++column) {
                const bool last = column + 1 == table->columns();
                const QTextTableCell cell = table->cellAt(row, column);
                const QTextTableCell next = last ? cell : table->cellAt(row, column + 1);
                const auto [left, right] = extent;
                if (!last)
                    extent = next.column() == column + 1 ? cellExtent(layout, next)
                                                         : std::pair<double, double>(1e12, -1e12);
                if (cell.row() != row || cell.column() != column || cell.columnSpan() != 1)
                    continue;
                const double nextLeft = last ? 0 : extent.first;
                if (right < left || nextLeft > 1e11)
                    continue;
                // Where the next cell's content begins, less its padding and this cell's.
                const auto [padLeft, padRight] = padding(table, cell);
                const double room =
                    last ? edge - padRight
                         : nextLeft - padding(table, next).first - padRight - format.cellSpacing();
                if (right <= room + 0.5)
                    continue;
                double& width = needed[table][column];
                width = std::max(width, right - left + padLeft + padRight + 1);
            }
        }
    }
    std::vector<WidenedTable> changed;
    if (needed.empty())
        return changed;
    // Qt lays a table out again whole when its format changes, but a table inside another
    // only: the cells around it are measured as empty meanwhile.
    std::vector<int> nested;
    // Each change on its own: one edit would lay out again everything between the first table
    // changed and the last, where each on its own lays out its table and only moves the rest.
    for (const auto& [table, columns] : needed) {
        QTextTableFormat format = table->format();
        changed.emplace_back(table, format);
        QList<QTextLength> widths = format.columnWidthConstraints();
        if (widths.size() != table->columns())
            widths = QList<QTextLength>(table->columns(), QTextLength());
        for (const auto& [column, width] : columns)
            widths[column] = QTextLength(QTextLength::FixedLength, std::ceil(width));
        format.setColumnWidthConstraints(widths);
        table->setFormat(format);
        if (table->parentFrame() != document->rootFrame())
            nested.push_back(table->firstPosition());
    }
    relayoutAround(document, std::move(nested));
    return changed;
}

// Widened, a column leaves its neighbours less room, and Qt squeezes one of them under its text
// in turn (a wrapped formula's side given room, its note beside it runs past the table's
// edge): the tables changed are looked at again until none is. Each pass fixes a column more.
std::vector<WidenedTable> widenUntilNoneSqueezed(QTextDocument* document,
                                                 const std::vector<QTextTable*>& tables) {
    std::vector<WidenedTable> all = widenColumns(document, tables);
    for (std::size_t from = 0, pass = 1; from < all.size() && pass < kMostWidenings; ++pass) {
        std::vector<QTextTable*> again;
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].first)
                again.push_back(all[i].first.data());
        from = all.size();
        std::ranges::move(widenColumns(document, again), std::back_inserter(all));
    }
    return all;
}

} // namespace

std::vector<WidenedTable> widenSqueezedColumns(QTextDocument* document) {
    document->documentLayout()->documentSize();
    std::vector<QTextTable*> tables;
    collectTables(document->rootFrame(), tables);
    return widenUntilNoneSqueezed(document, tables);
}

std::vector<WidenedTable> widenSqueezedColumns(QTextDocument* document,
                                               const std::vector<int>& within) {
    document->documentLayout()->documentSize();
    QTextFrame* root = document->rootFrame();
    std::vector<QTextFrame*> outermost;
    for (const int at : within) {
        QTextFrame* frame = document->frameAt(at);
        while (frame && frame != root && frame->parentFrame() != root)
            frame = frame->parentFrame();
        if (frame && frame != root && std::ranges::find(outermost, frame) == outermost.end())
            outermost.push_back(frame);
    }
    // In document order, as the whole document is looked at.
    std::ranges::sort(outermost, {}, &QTextFrame::firstPosition);
    std::vector<QTextTable*> tables;
    for (QTextFrame* frame : outermost)
        collectTables(frame, tables);
    return widenUntilNoneSqueezed(document, tables);
}

std::vector<WidenedTable> widenSqueezedColumnsIn(QTextDocument* document,
                                                 std::pair<int, int> range) {
    std::vector<int> within;
    for (QTextFrame* frame : document->rootFrame()->childFrames())
        if (frame->firstPosition() >= range.first && frame->lastPosition() < range.second)
            within.push_back(frame->firstPosition());
    if (within.empty())
        return {};
    return widenSqueezedColumns(document, within);
}

namespace {

// The end of a worked formula's table, and whether its rows have a note beside them.
std::pair<std::size_t, bool> equationsEnd(std::string_view html, std::size_t open) {
    const std::size_t end = html.find("</table>", open);
    if (!html.substr(open).starts_with("<table class=\"eqs\"") || end == std::string_view::npos)
        return {std::string_view::npos, false};
    const std::string_view body = html.substr(open + 6, end - open - 6);
    if (body.find("<table") != std::string_view::npos)
        return {std::string_view::npos, false};
    return {end, body.find("<td class=\"n\"") != std::string_view::npos};
}

// One row's change: the table's text from `from` to `to` becomes `text`.
struct RowEdit {
    std::size_t from;
    std::size_t to;
    std::string text;
};

// The table with each row that `edit` gives a change for changed; `edit` is handed the row's
// opening tag and its cells.
std::string editRows(
    std::string_view table,
    const std::function<std::optional<RowEdit>(std::string_view, const std::vector<CellSpan>&)>&
        edit) {
    std::string out;
    std::size_t copied = 0;
    for (std::size_t tr = table.find("<tr"); tr != std::string_view::npos;
         tr = table.find("<tr", tr + 3)) {
        const std::size_t trEnd = table.find("</tr>", tr);
        if (trEnd == std::string_view::npos)
            break;
        const std::string_view rowTag = table.substr(tr, table.find('>', tr) + 1 - tr);
        if (const std::optional<RowEdit> change = edit(rowTag, rowCells(table, tr, trEnd))) {
            out.append(table, copied, change->from - copied);
            out += change->text;
            copied = change->to;
        }
    }
    out.append(table, copied);
    return out;
}

// Each note of a worked formula's table on a row of its own, under the value it tells of.
std::string notesBelow(std::string_view table) {
    return editRows(
        table,
        [&](std::string_view rowTag, const std::vector<CellSpan>& cells) -> std::optional<RowEdit> {
            if (cells.size() != 4 || table.substr(cells[3].start).find("<td class=\"n\"") != 0)
                return std::nullopt;
            // The value across the note's column, the note on a row of its own below it.
            const std::size_t value = cells[2].start + 3;
            const std::size_t note = cells[3].start + 3;
            std::string text = " colspan=\"2\"";
            text.append(table, value, cells[2].end - value);
            text += "</tr>";
            text += rowTag;
            text += "<td class=\"l\"></td><td class=\"m\"></td><td colspan=\"2\"";
            text.append(table, note, cells[3].end - note);
            return RowEdit{value, cells[3].end, std::move(text)};
        });
}

// Each right side of a worked formula's table on a row of its own, the "=" before it, under its
// left side, which then has the table's width to itself: a long left side wrapped and a long
// right side beside it may together be wider than the room.
std::string rightSidesBelow(std::string_view table) {
    // The columns a cell spans, by its opening tag.
    const auto span = [&](const CellSpan& cell) {
        const std::string_view tag =
            table.substr(cell.start, table.find('>', cell.start) - cell.start);
        const std::size_t at = tag.find(" colspan=\"");
        return at == std::string_view::npos ? 1 : std::max(1, std::atoi(tag.data() + at + 10));
    };
    return editRows(
        table,
        [&](std::string_view rowTag, const std::vector<CellSpan>& cells) -> std::optional<RowEdit> {
            if (cells.size() < 3 || !table.substr(cells[0].start).starts_with("<td class=\"l\"") ||
                !table.substr(cells[1].start).starts_with("<td class=\"m\""))
                return std::nullopt;
            const std::size_t content = table.find('>', cells[0].start) + 1;
            if (table.substr(content).starts_with("</td>"))
                return std::nullopt;
            int columns = 0;
            for (const CellSpan& cell : cells)
                columns += span(cell);
            // The left side across the table, from its left edge, as a line of its own.
            std::string text = "<td class=\"w\" colspan=\"" + std::to_string(columns) + "\">";
            text.append(table, content, cells[0].end - content);
            text += "</tr>";
            text += rowTag;
            text += "<td class=\"l\"></td>";
            return RowEdit{cells[0].start, cells[1].start, std::move(text)};
        });
}

} // namespace

std::vector<int> stackableTables(std::string_view html) {
    std::vector<int> out;
    int ordinal = 0;
    for (std::size_t at = html.find("<table"); at != std::string_view::npos;
         at = html.find("<table", at + 6), ++ordinal)
        if (stackableEnd(html, at) != std::string_view::npos ||
            equationsEnd(html, at).first != std::string_view::npos ||
            headedEnd(html, at) != std::string_view::npos ||
            stackedHeadedEnd(html, at) != std::string_view::npos || gridCells(html, at).second > 1)
            out.push_back(ordinal);
    return out;
}

std::string stackFirstColumns(std::string html, const std::map<int, int>& tables) {
    // Each table is read from the sheet as it came: every one before it is done.
    TextSplice result(html);
    int ordinal = 0;
    for (std::size_t at = html.find("<table"); at != std::string::npos;
         at = html.find("<table", at + 6), ++ordinal) {
        const auto narrowed = tables.find(ordinal);
        if (narrowed == tables.end() || at < result.end())
            continue;
        if (const auto [cells, columns] = gridCells(html, at); columns > 1) {
            const std::size_t fewer =
                std::max<std::ptrdiff_t>(1, std::ptrdiff_t(columns) - narrowed->second);
            const std::size_t end = html.find("</table>", at);
            result.put(at, end, regrid(html, at, cells, fewer));
            continue;
        }
        if (const auto [end, noted] = equationsEnd(html, at); end != std::string::npos) {
            // First the notes below their formulas, then the right sides below the left ones.
            std::string stacked(std::string_view(html).substr(at, end - at));
            if (noted)
                stacked = notesBelow(stacked);
            if (!noted || narrowed->second > 1)
                stacked = rightSidesBelow(stacked);
            result.put(at, end, stacked);
            continue;
        }
        if (stackableEnd(html, at) == std::string::npos || narrowed->second > 1) {
            if (const std::size_t end = headedEnd(html, at); end != std::string::npos)
                result.put(at, end, headerPairs(html, at, end));
            else if (const std::size_t end = stackableEnd(html, at); end != std::string::npos)
                result.put(at, end, cellPerRow(html, at, end));
            continue;
        }
        const std::size_t end = stackableEnd(html, at);
        std::string out;
        std::size_t from = at;
        for (std::size_t tr = html.find("<tr", at); tr < end; tr = html.find("<tr", tr + 3)) {
            const std::size_t trEnd = std::min(html.find("</tr>", tr), end);
            const std::vector<CellSpan> cells = rowCells(html, tr, trEnd);
            const std::string rowTag = html.substr(tr, html.find('>', tr) + 1 - tr);
            const std::string span = " colspan=\"" + std::to_string(cells.size() - 1) + "\"";
            out.append(html, from, cells[0].start + 3 - from);
            out += span;
            out.append(html, cells[0].start + 3, cells[0].end - cells[0].start - 3);
            out += "</tr>" + rowTag;
            from = cells[1].start;
        }
        out.append(html, from, end - from);
        result.put(at, end, out);
    }
    if (!result.changed())
        return html;
    return result.take();
}

namespace {

// The document's tables in document order, each measured once: where its frame ends.
struct TableEnds {
    std::vector<QTextTable*> tables;
    std::map<const QTextFrame*, double> ends;
    double farthest = 0;
};

TableEnds tableEnds(QTextDocument* document) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    TableEnds all;
    collectTables(document->rootFrame(), all.tables);
    for (QTextTable* table : all.tables) {
        const double end = layout->frameBoundingRect(table).right();
        all.ends[table] = end;
        all.farthest = std::max(all.farthest, end);
    }
    return all;
}

std::set<int> tablesPast(QTextDocument* document, const TableEnds& all, double right) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    std::set<int> past;
    // A table inside one that runs past may be what holds it wide.
    for (std::size_t i = 0; i < all.tables.size(); ++i)
        for (QTextFrame* frame = all.tables[i]; frame && frame != document->rootFrame();
             frame = frame->parentFrame()) {
            const auto it = all.ends.find(frame);
            if ((it != all.ends.end() ? it->second : layout->frameBoundingRect(frame).right()) >
                right + 1) {
                past.insert(int(i));
                break;
            }
        }
    return past;
}

} // namespace

std::set<int> tablesPast(QTextDocument* document, double right) {
    return tablesPast(document, tableEnds(document), right);
}

std::set<int> tablesStuckPast(QTextDocument* document, double width,
                              const std::function<double(const QTextTable*)>& narrowing) {
    const double over = std::ceil(document->size().width()) - width;
    if (over <= 0)
        return {};
    const TableEnds all = tableEnds(document);
    const double content = contentEnd(document);
    const double farthest = std::max(content, all.farthest);
    // As tablesPast(document, tablesRight(document, width)) finds it.
    const std::set<int> past = tablesPast(document, all, std::min(width, farthest - over));
    // What holds the document wide must be a table that stays so: a picture drawn narrower
    // elsewhere would change how far right a table may end.
    if (all.farthest <= content - 0.5)
        return {};
    // Each outermost table with the tables inside it, which follow it in document order.
    const std::vector<QTextTable*>& tables = all.tables;
    std::set<int> stuck;
    for (std::size_t i = 0; i < tables.size();) {
        QTextTable* outer = tables[i];
        std::size_t last = i + 1;
        while (last < tables.size() && tables[last]->firstPosition() <= outer->lastPosition())
            ++last;
        const auto from = past.lower_bound(int(i));
        const auto to = past.lower_bound(int(last));
        const bool holdsWide = all.ends.at(outer) > farthest - 0.5;
        if (from != to || holdsWide) {
            if (narrowing(outer) < 0.5)
                stuck.insert(from, to);
            else if (holdsWide)
                return {};
        }
        i = last;
    }
    return stuck;
}

double tablesRight(QTextDocument* document, double width) {
    const double over = std::ceil(document->size().width()) - width;
    if (over <= 0)
        return width;
    return std::min(width, std::max(contentEnd(document), tableEnds(document).farthest) - over);
}

void restoreTables(QTextDocument* document, std::vector<WidenedTable>& tables) {
    // Backwards: a table widened twice gets the format it had before the first.
    std::vector<int> nested;
    for (auto it = tables.rbegin(); it != tables.rend(); ++it)
        if (it->first) {
            it->first->setFormat(it->second);
            if (it->first->parentFrame() != document->rootFrame())
                nested.push_back(it->first->firstPosition());
        }
    tables.clear();
    relayoutAround(document, std::move(nested));
}

} // namespace app
