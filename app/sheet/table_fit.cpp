#include "sheet/table_fit.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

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
std::pair<double, double> cellExtent(QAbstractTextDocumentLayout* layout, QTextTable* table,
                                     const QTextTableCell& cell) {
    double left = 1e12;
    double right = -1e12;
    const int end = cell.lastCursorPosition().block().blockNumber();
    for (QTextBlock block = cell.firstCursorPosition().block();
         block.isValid() && block.blockNumber() <= end; block = block.next()) {
        if (QTextCursor(block).currentTable() != table)
            continue;
        const QRectF box = layout->blockBoundingRect(block);
        left = std::min(left, box.x());
        const QTextLayout* lines = block.layout();
        for (int i = 0; lines && i < lines->lineCount(); ++i)
            right = std::max(right,
                             box.x() + lines->lineAt(i).x() + lines->lineAt(i).naturalTextWidth());
    }
    return {left, right};
}

void collectTables(QTextFrame* frame, std::vector<QTextTable*>& tables) {
    if (auto* table = qobject_cast<QTextTable*>(frame))
        tables.push_back(table);
    for (QTextFrame* child : frame->childFrames())
        collectTables(child, tables);
}

} // namespace

std::vector<WidenedTable> widenSqueezedColumns(QTextDocument* document) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    layout->documentSize();
    std::vector<QTextTable*> tables;
    collectTables(document->rootFrame(), tables);
    // Per table and column: the width its widest line needs, padding included.
    std::map<QTextTable*, std::map<int, double>> needed;
    for (QTextTable* table : tables)
        for (int row = 0; row < table->rows(); ++row)
            for (int column = 0; column + 1 < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column || cell.columnSpan() != 1)
                    continue;
                const QTextTableCell next = table->cellAt(row, column + 1);
                const auto [left, right] = cellExtent(layout, table, cell);
                const double nextLeft = cellExtent(layout, table, next).first;
                if (right < left || nextLeft > 1e11)
                    continue;
                // Where the next cell's content begins, less its padding and this cell's.
                const auto [padLeft, padRight] = padding(table, cell);
                const double room = nextLeft - padding(table, next).first - padRight -
                                    table->format().cellSpacing();
                if (right <= room + 0.5)
                    continue;
                double& width = needed[table][column];
                width = std::max(width, right - left + padLeft + padRight + 1);
            }
    std::vector<WidenedTable> changed;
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
    }
    // Qt lays out again only around a changed table and measures its neighbours' cells as
    // empty meanwhile.
    if (!changed.empty())
        document->markContentsDirty(0, document->characterCount());
    return changed;
}

void restoreTables(QTextDocument* document, std::vector<WidenedTable>& tables) {
    if (tables.empty())
        return;
    for (auto& [table, format] : tables)
        if (table)
            table->setFormat(format);
    tables.clear();
    document->markContentsDirty(0, document->characterCount());
}

} // namespace app
