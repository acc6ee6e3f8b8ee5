#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegion>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

#include "catalogue/formula_catalogue.h"
#include "catalogue/random_values.h"
#include "catalogue/worked_solution.h"
#include "circuit/circuit_keys.h"
#include "circuit/circuit_model.h"
#include "circuit/circuit_walks.h"
#include "core/calc_input.h"
#include "core/expr.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "core/step_eval.h"
#include "core/typeset.h"
#include "explain/circuit_steps.h"
#include "explain/circuit_worksheet.h"
#include "explain/explain_keys.h"
#include "figures/svg_style.h"
#include "learn/exercise_making.h"
#include "learn/worksheets/worksheet.h"
#include "print/figure_ink.h"
#include "print/pdf_export.h"
#include "print/sheet_print.h"
#include "sheet/figure_sizes.h"
#include "sheet/formula_split.h"
#include "sheet/formula_typesetter.h"
#include "sheet/printed_figure.h"
#include "sheet/readable_scripts.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_rewrite.h"
#include "sheet/sheet_view.h"
#include "solve/circuit_solve.h"
#include "theme/theme.h"
#include "tools/drop_solve.h"
#include "tools/ikmax_solve.h"
#include "tools/ikmin_solve.h"
#include "tools/kabel_solve.h"
#include "tools/motor_solve.h"
#include "tools/tool_out.h"
#include "tools/trafo_solver.h"

#include "../../../bench/circuit_worksheets.h"
#include "formula_lines.h"
#include "painted_letters.h"

namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
// Ligatures such as "ﬁ" are split back into letters.
QString pdfText(const QString& path) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
        .normalized(QString::NormalizationForm_KC);
}
QString pdfInfo(const QString& path) {
    return run(QStringLiteral("pdfinfo"), {path});
}
QString infoField(const QString& info, const QString& name) {
    const auto match = QRegularExpression(QStringLiteral("^%1:\\s*(.*)$").arg(name),
                                          QRegularExpression::MultilineOption)
                           .match(info);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

std::string steps(int count) {
    const char* titles[] = {"Det kender vi", "Det skal findes", "Strømmen", "Effekten", "Facit"};
    std::string html;
    for (int i = 0; i < count; ++i)
        html += "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">" +
                std::to_string(i + 1) + "</span> " + titles[i % 5] +
                "</p><p>Trinnet forklares her.</p></div>";
    return html;
}

// A blank figure 100 px wide, as tall as asked: a spacer, or a stand-in for a formula.
std::string picture(int height) {
    return "<img src=\"" +
           fl::addSheetFigure("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                              "height=\"10\"/>") +
           "\" width=\"100\" height=\"" + std::to_string(height) + "\">";
}

// Every table of the document, nested ones included, in document order.
void collectTables(QTextFrame* frame, std::vector<QTextTable*>& out) {
    if (auto* table = qobject_cast<QTextTable*>(frame))
        out.push_back(table);
    for (QTextFrame* child : frame->childFrames())
        collectTables(child, out);
}

// What a print layout must keep on one page: every task, a worked step's title with the first
// line under it, a heading with the table under it as far as its first row, every row of a
// table (an equation is one), every check with its verdict, and every heading with the first
// line under it, as long as it is no taller than a page. A long step or table fills the page it
// begins on and goes on on the next.
struct KeptSpan {
    QString what;
    qreal top;
    qreal bottom;
};
struct LineBox {
    qreal top;
    qreal bottom;
};
LineBox lineBox(QAbstractTextDocumentLayout* layout, const QTextBlock& block, int i) {
    const qreal y = layout->blockBoundingRect(block).top() + block.layout()->lineAt(i).y();
    return {y, y + block.layout()->lineAt(i).height()};
}
std::vector<KeptSpan> spansKeptWhole(const app::PrintLayout& print) {
    QTextDocument& document = *print.document;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    std::vector<QTextTable*> tables;
    collectTables(document.rootFrame(), tables);
    std::vector<KeptSpan> spans;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0 || block.text().isEmpty())
            continue;
        QTextBlock next = block.next();
        while (next.isValid() && next.text().isEmpty())
            next = next.next();
        // A figure under a heading may move to the next page, the text after it taking its
        // place under the heading (no page ends with a heading: checked on the pages' lines).
        const bool figure =
            next.isValid() && next.text() == QString(QChar::ObjectReplacementCharacter);
        if (next.isValid() && !figure)
            spans.push_back({QStringLiteral("heading \"%1\"").arg(block.text()),
                             lineBox(layout, block, 0).top, lineBox(layout, next, 0).bottom});
    }
    for (QTextTable* table : tables) {
        const QTextTableFormat format = table->format();
        if (table->rows() == 1 && table->columns() == 1 && format.cellPadding() == 0 &&
            format.topMargin() == app::kKeepTableTop) {
            const QRectF box = layout->frameBoundingRect(table);
            spans.push_back({QStringLiteral("kept \"%1\"")
                                 .arg(table->cellAt(0, 0).firstCursorPosition().block().text()),
                             box.top() + format.topMargin(), box.bottom() - format.bottomMargin()});
        }
        bool nested = false;
        for (QTextFrame* child : table->childFrames())
            nested = nested || qobject_cast<QTextTable*>(child);
        for (int r = 0; r < table->rows() && !nested; ++r) {
            qreal top = 1e12;
            qreal bottom = -1e12;
            QString text;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                const int last = cell.lastCursorPosition().block().blockNumber();
                for (QTextBlock b = cell.firstCursorPosition().block();
                     b.isValid() && b.blockNumber() <= last; b = b.next())
                    for (int i = 0; !b.text().isEmpty() && i < b.layout()->lineCount(); ++i) {
                        top = std::min(top, lineBox(layout, b, i).top);
                        bottom = std::max(bottom, lineBox(layout, b, i).bottom);
                        text += b.text() + QLatin1Char(' ');
                    }
            }
            if (top < bottom)
                spans.push_back({QStringLiteral("row \"%1\"").arg(text.left(50)), top, bottom});
        }
        // Without the margins, which reach into the neighbours' where they meet.
        const QRectF box = layout->frameBoundingRect(table).adjusted(
            0, table->format().topMargin(), 0, -table->format().bottomMargin());
        const QTextBlock first = table->cellAt(0, 0).firstCursorPosition().block();
        // The step table: a rule row over the number and the body.
        if (table->rows() == 2 && table->columns() == 2 && table->cellAt(0, 0).columnSpan() == 2) {
            const QTextBlock title = table->cellAt(1, 1).firstCursorPosition().block();
            QTextBlock next = title.next();
            while (next.isValid() && next.text().isEmpty())
                next = next.next();
            spans.push_back({QStringLiteral("step \"%1\"").arg(title.text().left(40)), box.top(),
                             next.isValid() && next.position() <= table->lastPosition()
                                 ? lineBox(layout, next, 0).bottom
                                 : box.bottom()});
            continue;
        }
        QTextBlock before = first.previous();
        while (before.isValid() && before.text().isEmpty() && !QTextCursor(before).currentTable())
            before = before.previous();
        if (before.isValid() && before.blockFormat().headingLevel() > 0 &&
            QTextCursor(before).currentTable() != table) {
            // As far as its first row, the one under a bold header row.
            qreal firstRow = box.bottom();
            if (table->rows() >= 2) {
                const QTextTableCell cell = table->cellAt(std::min(table->rows() - 1, 1), 0);
                const QTextBlock last = cell.lastCursorPosition().block();
                if (!last.text().isEmpty())
                    firstRow = std::min(firstRow, lineBox(layout, last, 0).bottom);
            }
            spans.push_back(
                {QStringLiteral("table under \"%1\"").arg(before.text()),
                 layout->blockBoundingRect(before).top() + before.layout()->lineAt(0).y(),
                 firstRow});
        }
    }
    return spans;
}

// The lines that show something, a figure included: what a page may not leave out.
std::vector<LineBox> inkLines(const app::PrintLayout& print) {
    std::vector<LineBox> ink;
    QAbstractTextDocumentLayout* layout = print.document->documentLayout();
    for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next())
        for (int i = 0; !b.text().trimmed().isEmpty() && i < b.layout()->lineCount(); ++i)
            ink.push_back(lineBox(layout, b, i));
    return ink;
}

bool inkBetween(const std::vector<LineBox>& ink, qreal from, qreal to) {
    return std::any_of(ink.begin(), ink.end(), [&](const LineBox& line) {
        return line.bottom > from + 1.5 && line.top < to - 1.5;
    });
}

// The parts a page shows one under the other as one: a figure drawn smaller between the text
// above and below it, and the two ends of a box for the working printed shorter.
app::PrintPage joinedParts(const std::vector<LineBox>& ink, const app::PrintPage& page) {
    app::PrintPage joined;
    for (const app::PrintSlice& slice : page) {
        if (!joined.empty() && slice.top >= joined.back().bottom - 0.5 &&
            !inkBetween(ink, joined.back().bottom, slice.top))
            joined.back().bottom = slice.bottom;
        else
            joined.push_back({slice.top, slice.bottom});
    }
    return joined;
}

// The spans a page edge runs through: the edges of every part of the layout a page shows.
QStringList splitSpans(const app::PrintLayout& print) {
    QStringList split;
    const std::vector<LineBox> ink = inkLines(print);
    std::vector<app::PrintPage> pages;
    for (const app::PrintPage& page : print.pages)
        pages.push_back(joinedParts(ink, page));
    for (const KeptSpan& span : spansKeptWhole(print)) {
        if (span.bottom - span.top > print.pageHeight)
            continue;                        // cannot be kept whole
        std::vector<app::PrintSlice> before; // a part printed again: a table's header row
        for (std::size_t i = 0; i < pages.size(); ++i)
            for (const app::PrintSlice& slice : pages[i]) {
                const bool again = std::any_of(before.begin(), before.end(), [&](const auto& b) {
                    return slice.top >= b.top - 0.5 && slice.bottom <= b.bottom + 0.5;
                });
                before.push_back(slice);
                // A cut within a touch of a frame's end leaves it its blank edge only, as the
                // pages are cut.
                for (const qreal edge : {slice.top, slice.bottom})
                    if (!again && edge > span.top + 0.5 && edge < span.bottom - app::kPrintTouch &&
                        edge < print.total - 0.5) // the document's end, its frames' margins cut
                        split << QStringLiteral("%1 cut by page %2").arg(span.what).arg(i + 1);
            }
    }
    split.removeDuplicates();
    return split;
}

fl::CNodePtr circuitNode(const std::string& kind, std::vector<fl::CNodePtr> children = {}) {
    static int made = 0;
    auto n = std::make_shared<fl::CNode>();
    n->kind = kind;
    n->id = "n" + std::to_string(++made);
    n->isGroup = kind == "S" || kind == "P";
    n->children = std::move(children);
    return n;
}

// The worksheet of a direct-current circuit of these parts in series at 230 V, as the circuit
// page has it solved.
std::string solvedAt230V(std::vector<fl::CNodePtr> row) {
    fl::Circuit circuit;
    circuit.mode = "dc";
    circuit.root = circuitNode("S", std::move(row));
    circuit.root->id = "root";
    circuit.src["U"] = "230";
    fl::setCurrentCircuit(circuit);
    fl::renumberCircuit();
    return fl::solveCurrentCircuit().worksheet;
}

// The worksheet of a direct-current circuit of `count` resistors in series at 230 V, as the
// circuit page has it solved: its total resistance is a sum of `count` terms.
std::string seriesCircuit(int count) {
    std::vector<fl::CNodePtr> row;
    for (int i = 0; i < count; ++i) {
        fl::CNodePtr n = circuitNode("R");
        n->value = std::to_string(100 + i);
        row.push_back(n);
    }
    return solvedAt230V(std::move(row));
}

// The worksheet of a direct-current circuit of thirty resistors as the circuit page has it
// solved: ten in series with five groups of four in parallel, at 230 V.
std::string thirtyPartCircuit() {
    int ohms = 10;
    const auto resistor = [&] {
        fl::CNodePtr n = circuitNode("R");
        n->value = std::to_string(++ohms);
        return n;
    };
    std::vector<fl::CNodePtr> row;
    for (int i = 0; i < 15; ++i)
        row.push_back(i % 3 == 2
                          ? circuitNode("P", {resistor(), resistor(), resistor(), resistor()})
                          : resistor());
    return solvedAt230V(std::move(row));
}

// The worksheet of a direct-current circuit as the circuit page has it solved, at 230 V: eight
// resistors in series with a number of branches of two in parallel, 10, 20, 30 … Ω.
std::string resistorLadder(int branchCount) {
    int ohms = 0;
    const auto resistor = [&] {
        fl::CNodePtr n = circuitNode("R");
        n->value = std::to_string(10 * ++ohms);
        return n;
    };
    std::vector<fl::CNodePtr> row;
    for (int i = 0; i < 8; ++i)
        row.push_back(resistor());
    std::vector<fl::CNodePtr> branches;
    for (int i = 0; i < branchCount; ++i)
        branches.push_back(circuitNode("S", {resistor(), resistor()}));
    row.push_back(circuitNode("P", std::move(branches)));
    return solvedAt230V(std::move(row));
}

std::string twentyResistorCircuit() {
    return resistorLadder(6);
}
std::string twelveResistorCircuit() {
    return resistorLadder(2);
}

// Whether a slice of a page shows the whole line (to the rounding of the layout).
bool sliceShows(const app::PrintSlice& slice, const LineBox& line) {
    return line.top >= slice.top - 0.5 && line.bottom <= slice.bottom + 1.5;
}

// The lines a page shows, by the text of their blocks, headings marked with "#".
QStringList pageLines(const app::PrintLayout& print, std::size_t page) {
    QStringList shown;
    QAbstractTextDocumentLayout* layout = print.document->documentLayout();
    for (const app::PrintSlice& slice : print.pages[page])
        for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next())
            for (int i = 0; !b.text().isEmpty() && i < b.layout()->lineCount(); ++i) {
                if (sliceShows(slice, lineBox(layout, b, i)))
                    shown << (b.blockFormat().headingLevel() > 0 ? QStringLiteral("# ")
                                                                 : QString()) +
                                 b.text();
            }
    return shown;
}

// Lines that show something but no page shows whole: cut by a page's edge, they would be
// printed in part at the foot of one page and the head of the next. Only a picture's line may
// reach a pixel into the next page; a line of text loses its descenders to that pixel.
QStringList linesCut(const app::PrintLayout& print) {
    QStringList cut;
    QAbstractTextDocumentLayout* layout = print.document->documentLayout();
    for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next()) {
        if (b.text().trimmed().isEmpty())
            continue;
        const bool pictures = b.text().contains(QChar::ObjectReplacementCharacter);
        for (int i = 0; i < b.layout()->lineCount(); ++i) {
            const LineBox line = lineBox(layout, b, i);
            const qreal reach = pictures ? app::kPrintTouch + 0.5 : 0.5;
            if (std::none_of(
                    print.pages.begin(), print.pages.end(), [&](const app::PrintPage& page) {
                        return std::any_of(page.begin(), page.end(), [&](const app::PrintSlice& s) {
                            return line.top >= s.top - 0.5 && line.bottom <= s.bottom + reach;
                        });
                    }))
                cut << QStringLiteral("\"%1\" at %2–%3")
                           .arg(b.text().left(60))
                           .arg(line.top)
                           .arg(line.bottom);
        }
    }
    return cut;
}

// Pages filled less than `share` of their height though the sheet goes on: all but the last,
// and but the one before the facit, which begins a page of its own.
QStringList thinPages(const app::PrintLayout& print, double share) {
    QStringList thin;
    for (std::size_t p = 0; p + 1 < print.pages.size(); ++p) {
        const qreal held = app::printedHeight(print.pages[p]);
        if (held < share * print.pageHeight &&
            !pageLines(print, p + 1).value(0).startsWith(QStringLiteral("# Facit")))
            thin << QStringLiteral("page %1 holds %2 of %3 px, the next begins \"%4\"")
                        .arg(p + 1)
                        .arg(held)
                        .arg(print.pageHeight)
                        .arg(pageLines(print, p + 1).value(0).left(40));
    }
    return thin;
}

// Tables whose first row is their header (bold, the rows under it not), by their header's text:
// every page that shows one of their rows must show the header too.
QStringList headersMissing(const app::PrintLayout& print) {
    QStringList missing;
    std::vector<QTextTable*> tables;
    collectTables(print.document->rootFrame(), tables);
    QAbstractTextDocumentLayout* layout = print.document->documentLayout();
    const auto bold = [](const QTextTableCell& cell) {
        QTextCursor at = cell.firstCursorPosition();
        at.movePosition(QTextCursor::NextCharacter);
        return at.charFormat().fontWeight() >= QFont::DemiBold;
    };
    for (QTextTable* table : tables) {
        if (table->rows() < 3 || !bold(table->cellAt(0, 0)) || bold(table->cellAt(1, 0)))
            continue;
        const QTextBlock head = table->cellAt(0, 0).firstCursorPosition().block();
        const LineBox headLine = lineBox(layout, head, 0);
        for (std::size_t p = 0; p < print.pages.size(); ++p) {
            bool showsHead = false;
            QString row;
            for (const app::PrintSlice& slice : print.pages[p]) {
                showsHead = showsHead ||
                            (headLine.top >= slice.top - 0.5 && headLine.bottom <= slice.bottom);
                for (int r = 1; r < table->rows(); ++r) {
                    const QTextBlock cell = table->cellAt(r, 0).firstCursorPosition().block();
                    if (cell.text().isEmpty())
                        continue;
                    if (sliceShows(slice, lineBox(layout, cell, 0)))
                        row = cell.text();
                }
            }
            if (!row.isEmpty() && !showsHead)
                missing << QStringLiteral("\"%1\" without \"%2\" on page %3")
                               .arg(row, head.text())
                               .arg(p + 1);
        }
    }
    return missing;
}

// A row of a table as print lays it out: its cells' edges, padding included, and what it is.
struct PrintedRow {
    int row;
    QString text;
    qreal top = 1e12;      // the top edge of its cells
    qreal bottom = -1e12;  // their bottom edge
    qreal linesTop = 1e12; // its first line's top
    bool header = false;   // bold throughout, at the table's top
    bool label = false;    // names the row or rows of values under it
};

// The rows that show something of a table without tables inside it, in order.
std::vector<PrintedRow> printedRows(const app::PrintLayout& print, QTextTable* table) {
    QAbstractTextDocumentLayout* layout = print.document->documentLayout();
    const auto padding = [&](const QTextTableCell& cell, QTextFormat::Property side) {
        const QTextTableCellFormat format = cell.format().toTableCellFormat();
        return format.hasProperty(side) ? format.doubleProperty(side)
                                        : table->format().cellPadding();
    };
    std::vector<PrintedRow> rows;
    bool headed = true; // still in the rows at the top that are bold throughout
    for (int r = 0; r < table->rows(); ++r) {
        PrintedRow row{r, {}};
        bool bold = true;
        int cells = 0;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            ++cells;
            const int last = cell.lastCursorPosition().block().blockNumber();
            for (QTextBlock b = cell.firstCursorPosition().block();
                 b.isValid() && b.blockNumber() <= last; b = b.next()) {
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    if (!it.fragment().text().trimmed().isEmpty())
                        bold = bold && it.fragment().charFormat().fontWeight() >= QFont::DemiBold;
                for (int i = 0; !b.text().trimmed().isEmpty() && i < b.layout()->lineCount(); ++i) {
                    const LineBox line = lineBox(layout, b, i);
                    row.linesTop = std::min(row.linesTop, line.top);
                    row.top = std::min(row.top,
                                       line.top - padding(cell, QTextFormat::TableCellTopPadding));
                    row.bottom =
                        std::max(row.bottom,
                                 line.bottom + padding(cell, QTextFormat::TableCellBottomPadding));
                }
                if (!b.text().trimmed().isEmpty())
                    row.text += b.text().trimmed() + QLatin1Char(' ');
            }
        }
        if (row.text.isEmpty()) // a gap between records
            continue;
        row.text = row.text.trimmed().left(50);
        headed = headed && bold;
        row.header = headed;
        // A label across the table over its values; a record of header and value pairs begins
        // with the first header again; a record of a cell a row follows a gap.
        const QString first = table->cellAt(r, 0).firstCursorPosition().block().text().trimmed();
        row.label =
            !row.header &&
            ((cells == 1 && table->columns() > 1) ||
             (r > 0 && table->columns() == 2 &&
              first == table->cellAt(0, 0).firstCursorPosition().block().text().trimmed()) ||
             (table->columns() == 1 && (rows.empty() || rows.back().row < r - 1)));
        rows.push_back(row);
    }
    // A table bold throughout has no header.
    if (!rows.empty() && rows.back().header)
        for (PrintedRow& row : rows)
            row.header = false;
    return rows;
}

// What paper does wrong with a table that a page cuts: a page that goes on in a table without
// its header rows, header rows at a page's foot with none of their rows, a label at a page's
// foot with its values on the next, and a page edge through a row's cells (a row split, or the
// empty tops of the next row's cells drawn at the foot).
QStringList tableCutFaults(const app::PrintLayout& print) {
    QStringList faults;
    std::vector<QTextTable*> tables;
    collectTables(print.document->rootFrame(), tables);
    const auto pageOf = [&](qreal y) -> int {
        for (std::size_t p = 0; p < print.pages.size(); ++p)
            for (const app::PrintSlice& slice : print.pages[p])
                if (y >= slice.top - 0.5 && y < slice.bottom - 0.5)
                    return int(p);
        return -1;
    };
    for (QTextTable* table : tables) {
        bool nested = false;
        for (QTextFrame* child : table->childFrames())
            nested = nested || qobject_cast<QTextTable*>(child);
        if (nested)
            continue;
        const std::vector<PrintedRow> rows = printedRows(print, table);
        if (rows.size() < 2)
            continue;
        std::vector<const PrintedRow*> head;
        for (const PrintedRow& row : rows)
            if (row.header)
                head.push_back(&row);
        // The pages each row's lines are printed on, a header repeated on each it is printed on.
        const auto pagesOf = [&](const PrintedRow& row) {
            std::set<int> pages;
            for (std::size_t p = 0; p < print.pages.size(); ++p)
                for (const app::PrintSlice& slice : print.pages[p])
                    if (row.linesTop >= slice.top - 0.5 && row.linesTop < slice.bottom - 0.5)
                        pages.insert(int(p));
            return pages;
        };
        std::set<int> bodyPages;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const PrintedRow& row = rows[k];
            if (row.header)
                continue;
            const int page = pageOf(row.linesTop);
            bodyPages.insert(page);
            for (const PrintedRow* h : head)
                if (!pagesOf(*h).contains(page))
                    faults << QStringLiteral("page %1 shows \"%2\" without the header \"%3\"")
                                  .arg(page + 1)
                                  .arg(row.text, h->text);
            if (row.label && k + 1 < rows.size() && !rows[k + 1].header &&
                pageOf(rows[k + 1].linesTop) != page)
                faults << QStringLiteral("\"%1\" at the foot of page %2, its values on page %3")
                              .arg(row.text)
                              .arg(page + 1)
                              .arg(pageOf(rows[k + 1].linesTop) + 1);
        }
        for (const PrintedRow* h : head)
            for (const int page : pagesOf(*h))
                if (!bodyPages.contains(page))
                    faults << QStringLiteral("the header \"%1\" alone at the foot of page %2")
                                  .arg(h->text)
                                  .arg(page + 1);
        for (std::size_t p = 0; p < print.pages.size(); ++p)
            for (const app::PrintSlice& slice : print.pages[p])
                for (const qreal edge : {slice.top, slice.bottom})
                    for (const PrintedRow& row : rows)
                        if (row.bottom - row.top <= print.pageHeight && edge > row.top + 0.5 &&
                            edge < row.bottom - 0.5)
                            faults << QStringLiteral("page %1 cut at %2 through \"%3\" (%4 to %5)")
                                          .arg(p + 1)
                                          .arg(edge)
                                          .arg(row.text)
                                          .arg(row.top)
                                          .arg(row.bottom);
    }
    faults.removeDuplicates();
    return faults;
}

// Lines printed before a line that comes before them in the document: what a reader meets out
// of its order. Each line is placed by the page and the part of the page that first shows it
// (a table's header row repeated on the next page is no line of its own there); lines of one
// part stand side by side in cells, so only the parts need to follow the document.
QStringList printedOutOfOrder(const app::PrintLayout& print) {
    QStringList wrong;
    QAbstractTextDocumentLayout* layout = print.document->documentLayout();
    std::pair<std::size_t, std::size_t> last{0, 0};
    QString lastText;
    for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next())
        for (int i = 0; !b.text().isEmpty() && i < b.layout()->lineCount(); ++i) {
            const qreal top = lineBox(layout, b, i).top;
            std::optional<std::pair<std::size_t, std::size_t>> at;
            for (std::size_t p = 0; !at && p < print.pages.size(); ++p)
                for (std::size_t k = 0; !at && k < print.pages[p].size(); ++k)
                    if (top >= print.pages[p][k].top - 0.5 && top < print.pages[p][k].bottom - 0.5)
                        at = std::pair{p, k};
            if (!at)
                continue;
            if (*at < last)
                wrong << QStringLiteral("\"%1\" on page %2 before \"%3\" on page %4")
                             .arg(lastText.left(40))
                             .arg(last.first + 1)
                             .arg(b.text().left(40))
                             .arg(at->first + 1);
            else {
                last = *at;
                lastText = b.text();
            }
        }
    return wrong;
}

// Pages whose first line that shows something is a task's answer line: an answer box and its
// "Svar:" carried away from their task, whose heading cannot be on that page above them.
QStringList answersAlone(const app::PrintLayout& print) {
    QStringList alone;
    for (std::size_t p = 1; p < print.pages.size(); ++p) {
        for (const QString& line : pageLines(print, p)) {
            if (line.trimmed().isEmpty())
                continue; // the empty lines of the box for the working
            if (line.startsWith(QStringLiteral("Svar:")))
                alone << QStringLiteral("page %1 begins with \"%2\"").arg(p + 1).arg(line);
            break;
        }
    }
    return alone;
}

// With AMPELORA_SHOT_DIR set, a copy of a printed file under that name, to look at.
void keepToLookAt(const QString& path, const QString& name) {
    const QString shots = qEnvironmentVariable("AMPELORA_SHOT_DIR");
    if (shots.isEmpty())
        return;
    const QString kept = QDir(shots).filePath(name);
    QFile::remove(kept);
    QFile::copy(path, kept);
}

// The pictures of a printed file, and pdfimages' lines of those drawn smaller than laid out:
// more than 3 pixels to a pixel of 1/96 inch (to the rounding of a small one).
struct PrintedPictures {
    int count = 0;
    QStringList smaller;
};

PrintedPictures printedPictures(const QString& path) {
    PrintedPictures pictures;
    const QStringList list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : list.mid(2)) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        pictures.count += fields.value(2) != QLatin1String("smask"); // a picture's own mask
        if (fields.size() < 14 || fields[12].toDouble() > 3 * 96 * 1.02)
            pictures.smaller << line;
    }
    return pictures;
}

// The largest size, in whole pixels of 1/96 inch, that poppler reads for a piece of a printed
// file's text holding `letters`; 0 when none does.
double largestTextWith(const QString& path, const QString& letters) {
    double largest = 0;
    for (const lettertest::PdfText& text : lettertest::pdfTexts(path))
        if (text.letters.contains(letters))
            largest = std::max(largest, text.pixels);
    return largest;
}

// The smallest text of a printed file when it is smaller than least pixels, else nothing.
QString lettersBelow(const QString& path, double least) {
    const lettertest::Smallest text = lettertest::smallestPdfText(path);
    if (text.pixels >= least - 0.5)
        return {};
    return QStringLiteral("%1 at %2 px, the least %3 px")
        .arg(text.where)
        .arg(text.pixels)
        .arg(least);
}

// A worksheet of count tasks with their solutions, each task made on a sheet of its own and
// moved into the worksheet's, as the worksheet page makes them.
app::SheetContent worksheetWithSolutions(std::size_t count, unsigned seed, const char* date,
                                         const char* facit = "losning") {
    fl::rng().seed(seed);
    std::vector<fl::Exercise> exercises;
    std::vector<fl::SheetImages> images;
    while (exercises.size() < count) {
        fl::Exercise made;
        const app::SheetContent own = app::buildSheet([&] {
            made = fl::makeExercise("alle");
            return made.questionHtml + made.solutionHtml;
        });
        if (made.valid) {
            exercises.push_back(std::move(made));
            images.push_back(own.images);
        }
    }
    return app::buildSheet([&] {
        for (std::size_t i = 0; i < exercises.size(); ++i) {
            exercises[i].questionHtml = app::rebaseSheet(exercises[i].questionHtml, images[i]);
            exercises[i].solutionHtml = app::rebaseSheet(exercises[i].solutionHtml, images[i]);
        }
        fl::WorksheetOptions options;
        options.facit = facit;
        return fl::worksheetHtml(exercises, options, date, true);
    });
}

} // namespace

class TestPdfExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdftotext/pdfinfo (poppler-utils) not installed");
        QVERIFY(dir.isValid());
    }

    void init() { fl::palette() = fl::Palette(); }
    void cleanupTestCase() { dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_PDF")); }

    void writesAnA4SheetWithHeaderAndFooter() {
        app::SheetView view(nullptr);
        view.setStepMode(true);
        view.setProvider([] {
            return "<p>Opgaven om modstanden.</p>" + steps(5) +
                   "<div class=\"spoiler-alt\">Svaret er skjult</div>"
                   "<div class=\"spoiler\"><p>Facit: 4,9 A</p></div>"
                   "<div class=\"no-print\"><p>Kun på skærmen</p></div>"
                   "<p>" +
                   fl::calcInputHtml("230/47") + "</p>";
        });
        QCOMPARE(view.shownSteps(), 2);
        const QString path = dir.filePath(QStringLiteral("ark.pdf"));
        QVERIFY(app::exportPdf(&view, path, QStringLiteral("Ohms lov")));

        const QString info = pdfInfo(path);
        QCOMPARE(infoField(info, QStringLiteral("Title")), QStringLiteral("Ohms lov – Ampelora"));
        QCOMPARE(infoField(info, QStringLiteral("Pages")), QStringLiteral("1"));
        QVERIFY2(infoField(info, QStringLiteral("Page size")).endsWith(QStringLiteral("(A4)")),
                 qPrintable(info));

        const QString text = pdfText(path);
        const QString date = QLocale(QLocale::Danish, QLocale::Denmark)
                                 .toString(QDate::currentDate(), QStringLiteral("d. MMMM yyyy"));
        QVERIFY2(text.contains(QStringLiteral("Ampelora · Ohms lov · ") + date), qPrintable(text));
        // the month is written out in Danish
        const QRegularExpression danishDate(QStringLiteral(
            "(\\d{1,2})\\. (januar|februar|marts|april|maj|juni|juli|august|september|oktober|"
            "november|december) (\\d{4})"));
        const auto match = danishDate.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        QCOMPARE(match.captured(1).toInt(), QDate::currentDate().day());
        QVERIFY(text.contains(QStringLiteral("Side 1 af 1")));
        // The header and the page number as readable as the text under them: their small
        // letters at least 7 px high at 100 dpi, as the running text's are.
        for (const lettertest::PdfText& written : lettertest::pdfTexts(path))
            if (written.letters.contains(QStringLiteral("Ampelora")) ||
                written.letters.contains(QStringLiteral("Side 1"))) {
                QFont font(written.family);
                font.setPixelSize(int(written.pixels));
                QVERIFY2(QFontMetricsF(font).xHeight() * 100 / 96 >= 7,
                         qPrintable(QStringLiteral("\"%1\" at %2 px")
                                        .arg(written.letters)
                                        .arg(written.pixels)));
            }
        // every step and the answer are printed; placeholders and screen-only parts are not
        for (const char* title :
             {"Det kender vi", "Det skal findes", "Strømmen", "Effekten", "Facit"})
            QVERIFY2(text.contains(QString::fromUtf8(title)), title);
        QVERIFY(text.contains(QStringLiteral("Facit: 4,9 A")));
        QVERIFY(!text.contains(QStringLiteral("Svaret er skjult")));
        QVERIFY(!text.contains(QStringLiteral("Kun på skærmen")));
        // the view itself is unchanged
        QCOMPARE(view.shownSteps(), 2);
        QVERIFY(view.stepMode());
    }

    void longSheetsArePaged() {
        app::SheetView view(nullptr);
        view.setProvider([] {
            std::string html;
            for (int i = 1; i <= 150; ++i)
                html += "<p>Linje " + std::to_string(i) + "</p>";
            return html;
        });
        const QString path = dir.filePath(QStringLiteral("lang.pdf"));
        QVERIFY(app::exportPdf(&view, path, QString()));
        const int pages = infoField(pdfInfo(path), QStringLiteral("Pages")).toInt();
        QVERIFY(pages >= 2);
        const QString text = pdfText(path);
        for (int i = 1; i <= pages; ++i)
            QVERIFY(text.contains(QStringLiteral("Side %1 af %2").arg(i).arg(pages)));
        // every line exactly once, in order: the page slices neither lose nor repeat a line
        QList<int> lines;
        auto it = QRegularExpression(QStringLiteral("^Linje (\\d+)$"),
                                     QRegularExpression::MultilineOption)
                      .globalMatch(text);
        while (it.hasNext())
            lines << it.next().captured(1).toInt();
        QCOMPARE(lines.size(), 150);
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(lines[i], i + 1);
    }

    void aPageBreakBeforeAStepLeavesNoBar() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm not installed");
        // When a step's equation table no longer fits under the step's rule, Qt moves the step
        // to the next page. A spacer of growing height moves the break across a step's start.
        const QColor line = QColor(QString::fromStdString(fl::Palette().line));
        for (int spacer = 0; spacer <= 48; spacer += 8) {
            app::SheetView view(nullptr);
            view.setProvider([spacer] {
                std::string html = "<p>" + picture(spacer + 1) + "</p>";
                for (int i = 1; i <= 8; ++i)
                    html += "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">" +
                            std::to_string(i) +
                            "</span> Trin</p><table class=\"eqs\"><tr><td class=\"l\">x</td><td "
                            "class=\"m\">=</td><td class=\"r\">" +
                            picture(60) +
                            "</td></tr><tr><td class=\"l\"></td><td "
                            "class=\"m\">=</td><td class=\"r\">" +
                            picture(60) + "</td></tr></table></div>";
                return html;
            });
            const QString path = dir.filePath(QStringLiteral("trin.pdf"));
            QVERIFY(app::exportPdf(&view, path, QString()));
            // Page 1 at 96 dpi, the PDF's own pixels: the rule over a step is a thin line of
            // the line colour; no band of it may stand at the foot of the page.
            const QString png = dir.filePath(QStringLiteral("trin"));
            run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                 QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                 QStringLiteral("1"), QStringLiteral("-singlefile"), path, png});
            const QImage page(png + QStringLiteral(".png"));
            QVERIFY(!page.isNull());
            int rows = 0;
            int longest = 0;
            for (int y = 0; y < page.height(); ++y) {
                int hits = 0;
                for (int x = 0; x < page.width(); ++x) {
                    const QColor c = page.pixelColor(x, y);
                    hits += std::abs(c.red() - line.red()) + std::abs(c.green() - line.green()) +
                                std::abs(c.blue() - line.blue()) <
                            12;
                }
                rows = hits > page.width() / 2 ? rows + 1 : 0;
                longest = std::max(longest, rows);
            }
            QVERIFY2(longest <= 3,
                     qPrintable(QStringLiteral("spacer %1: %2 rows").arg(spacer).arg(longest)));
        }
    }

    void noLineIsCutByAPageEdge() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm not installed");
        // Worked steps as a solution sheet prints them: a title of two lines, formula rows of
        // fractions next to lower single-line rows, centred in their cells, and rows of several
        // lines; paragraphs and a table with page and table references. A spacer of growing
        // height moves the page edges across every part of a step.
        const QRect paint = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                        QMarginsF(16, 14, 16, 14), QPageLayout::Millimeter)
                                .paintRectPixels(96);
        const int bodyTop = paint.top() + app::kPrintHeaderSpace;
        const int bodyBottom = paint.bottom() + 1 - app::kPrintFooterSpace;
        for (int spacer = 0; spacer < 60; spacer += 6) {
            app::SheetView view(nullptr);
            view.setProvider([spacer] {
                std::string html = "<p>" + picture(spacer + 1) + "</p>";
                for (int i = 1; i <= 14; ++i) {
                    const std::string n = std::to_string(i);
                    const std::vector<fl::StepRow> rows = {
                        {fl::mathImg(fl::parse("(U_2*N_1)/N_2")), fl::varSpan("U_1"),
                         "Byt om på siderne F" + n, false},
                        {fl::varSpan("N_2"), fl::mathImg(fl::parse("(U_2*N_1)/U_1")),
                         "Gang med N og divider med U", false},
                        {"", fl::mathImg(fl::parse("(6*668)/13.2")), "Sæt ind P" + n, false},
                        // a row of three lines: it is printed on one page
                        {"R" + n + "top<br>midt<br>R" + n + "bund", fl::varSpan("N_2"), "", false}};
                    html += "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">" + n +
                            "</span> T" + n +
                            " Isolér N, vindingstallet på sekundærsiden, så omsætningsforholdet "
                            "passer <span class=\"crumb\">(formelsamlingen s. 12) E" +
                            n + "</span></p>" + fl::eqTable(rows) + "</div>";
                }
                // A reference at every place on its line, and the limits of table G.52.1.
                for (int words = 0; words < 24; ++words) {
                    html += "<p>";
                    for (int w = 0; w < words; ++w)
                        html += "ord ";
                    html += "(formelsamlingen s. 12) og (tabel G.52.1)</p>";
                }
                return html + fl::dropLimitTable(3.3895);
            });
            const QString path = dir.filePath(QStringLiteral("kant.pdf"));
            QVERIFY(app::exportPdf(&view, path, QString()));
            const QString png = dir.filePath(QStringLiteral("kant"));
            QFile::remove(png + QStringLiteral("-1.png"));
            run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"), path, png});
            const int pages = infoField(pdfInfo(path), QStringLiteral("Pages")).toInt();
            QVERIFY(pages >= 3);
            // The text of every page in one go, each page ended by a form feed.
            const QStringList pageTexts =
                run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")})
                    .split(QLatin1Char('\f'));
            QVERIFY(pageTexts.size() > pages);
            for (int i = 1; i <= pages; ++i) {
                const QString& text = pageTexts[i - 1];
                // Marks that stand on one page: a row's first and last line, a step's title
                // (both its lines) and its first formula row, its last row and the one before.
                const auto together = [&](const QString& a, const QString& b) {
                    return text.contains(QRegularExpression(a + QStringLiteral("\\b"))) ==
                           text.contains(QRegularExpression(b + QStringLiteral("\\b")));
                };
                for (int step = 1; step <= 14; ++step)
                    for (const auto& [a, b] :
                         {std::pair{"R%1top", "R%1bund"}, std::pair{"T%1", "E%1"},
                          std::pair{"T%1", "F%1"}, std::pair{"P%1", "R%1bund"}})
                        QVERIFY2(together(QString::fromLatin1(a).arg(step),
                                          QString::fromLatin1(b).arg(step)),
                                 qPrintable(QStringLiteral("spacer %1, step %2: %3 and %4")
                                                .arg(spacer)
                                                .arg(step)
                                                .arg(QString::fromLatin1(a).arg(step),
                                                     QString::fromLatin1(b).arg(step))));
                // A reference never ends a line; a number never breaks.
                for (const QString& line : text.split(QLatin1Char('\n')))
                    QVERIFY2(!line.trimmed().endsWith(QStringLiteral(" s.")) &&
                                 !line.trimmed().endsWith(QStringLiteral("formelsamlingen")) &&
                                 !line.trimmed().endsWith(QStringLiteral("tabel")) &&
                                 !line.contains(QRegularExpression(QStringLiteral("G\\.?$|^52"))) &&
                                 !line.contains(QRegularExpression(QStringLiteral("\\d,$"))),
                             qPrintable(QStringLiteral("spacer %1: \"%2\"").arg(spacer).arg(line)));
            }
            // A line cut by the edge of its page's slice leaves ink on the slice's first or
            // last row of pixels; borders and boxes are far lighter than any ink.
            for (int i = 1; i <= pages; ++i) {
                const QImage page(QStringLiteral("%1-%2.png").arg(png).arg(i));
                QVERIFY(!page.isNull());
                for (const int y : {bodyTop, bodyTop + 1, bodyBottom - 2, bodyBottom - 1}) {
                    int ink = 0;
                    for (int x = paint.left(); x <= paint.right(); ++x)
                        ink += page.pixelColor(x, y).lightness() < 150;
                    QVERIFY2(ink == 0, qPrintable(QStringLiteral("spacer %1, page %2, row %3")
                                                      .arg(spacer)
                                                      .arg(i)
                                                      .arg(y)));
                }
            }
        }
    }

    // A page's foot that falls in the last pixel of a line of text ends the page above that
    // line, which goes whole to the next page: cut there, it lost its descenders at the foot and
    // showed their tips under the next page's header.
    void aPageFootTakesNoPixelOfALine() {
        QTextDocument document;
        document.setTextWidth(400);
        QString html;
        for (int i = 0; i < 30; ++i)
            html +=
                QStringLiteral("<p>Det samme gælder Q, men de kapacitive Q trækkes %1</p>").arg(i);
        document.setHtml(html);
        QAbstractTextDocumentLayout* layout = document.documentLayout();
        const QTextBlock tenth = document.findBlockByNumber(9);
        const LineBox line = lineBox(layout, tenth, 0);
        for (const qreal into : {0.3, 0.6, 0.9}) {
            const std::vector<app::PrintPage> pages =
                app::cutIntoPages(document, line.bottom - into);
            QVERIFY(pages.size() >= 2);
            QCOMPARE(pages[0].back().bottom, line.top);
            QCOMPARE(pages[1].front().top, line.top);
        }
    }

    // Figures with their captions below them, as the engine writes them, moved down the pages
    // by a spacer of growing height: a caption is always printed on its figure's page, and tall
    // figures are shrunk so that two of them share a page instead of one leaving half of it
    // empty.
    void figuresKeepTheirCaptionsAndShareAPage() {
        constexpr int figures = 6;
        for (int spacer = 0; spacer < 600; spacer += 50) {
            app::SheetView view(nullptr);
            view.setProvider([spacer] {
                std::string html = "<p>" + picture(spacer + 1) + "</p>";
                for (int i = 1; i <= figures; ++i)
                    html += "<p>Tekst før figur " + std::to_string(i) +
                            "</p><p class=\"fig\"><img src=\"" +
                            fl::addSheetFigure(
                                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"700\" "
                                "height=\"560\"><rect width=\"700\" height=\"560\" "
                                "fill=\"#88aadd\"/><text x=\"350\" y=\"290\" "
                                "text-anchor=\"middle\" font-size=\"40\">Figur " +
                                std::to_string(i) + "</text></svg>") +
                            "\" width=\"700\" height=\"560\"></p><p class=\"figcap\">Billedtekst " +
                            std::to_string(i) + "</p>";
                return html;
            });
            const QString path = dir.filePath(QStringLiteral("figurer.pdf"));
            QVERIFY(app::exportPdf(&view, path, QString()));
            // The page of each figure in order, by its label: the figures are drawn as vectors,
            // their labels as text.
            const QStringList pageTexts =
                run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")})
                    .split(QLatin1Char('\f'));
            QList<int> figurePages{0};
            for (int i = 1; i <= figures; ++i)
                for (int page = 0; page < pageTexts.size(); ++page)
                    if (pageTexts[page].contains(QStringLiteral("Figur %1").arg(i)))
                        figurePages << page + 1;
            QCOMPARE(figurePages.size(), figures + 1);
            const int pages = infoField(pdfInfo(path), QStringLiteral("Pages")).toInt();
            QMap<int, int> perPage;
            for (int i = 1; i <= figures; ++i) {
                const int page = figurePages[i];
                ++perPage[page];
                const QString text =
                    run(QStringLiteral("pdftotext"),
                        {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                         QString::number(page), path, QStringLiteral("-")});
                QVERIFY2(text.contains(QStringLiteral("Billedtekst %1").arg(i)),
                         qPrintable(QStringLiteral("spacer %1, figure %2 on page %3")
                                        .arg(spacer)
                                        .arg(i)
                                        .arg(page)));
            }
            // Every page between the first and the last holds two figures.
            for (int page = 2; page < pages; ++page)
                QVERIFY2(perPage.value(page) >= 2,
                         qPrintable(QStringLiteral("spacer %1, page %2: %3 figures")
                                        .arg(spacer)
                                        .arg(page)
                                        .arg(perPage.value(page))));
        }
    }

    // Worked steps and tables under their headings, moved down the pages by a spacer of growing
    // height: a page edge never parts a step's title from its first line, a heading from its
    // table's first row, nor runs through an equation or a row.
    void stepsAndHeadedTablesKeepTheirHeads() {
        const QSize body = app::printBodySize();
        for (int spacer = 0; spacer < 700; spacer += 140) {
            const app::SheetContent content = app::buildSheet([spacer] {
                std::string html = "<p>" + picture(spacer + 1) + "</p>";
                for (int i = 1; i <= 12; ++i) {
                    std::vector<fl::StepRow> rows;
                    for (int r = 0; r <= i % 6; ++r)
                        rows.push_back(
                            {fl::varSpan("R_tot"),
                             fl::mathImg(fl::parse("24/(0.0308+" + std::to_string(r) + ")")),
                             "Række " + std::to_string(r), false});
                    html += "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">" +
                            std::to_string(i) + "</span> Trin " + std::to_string(i) + "</p>" +
                            fl::eqTable(rows) + "<p>Forklaring af trinnet.</p></div>";
                    if (i % 4 == 0) {
                        html += "<h3 class=\"sh\">Tabel " + std::to_string(i) +
                                "</h3><div class=\"tbl\"><table><tr><th>Tværsnit</th><th>"
                                "Modstand</th></tr>";
                        for (int r = 0; r < 8; ++r)
                            html += "<tr><td>" + std::to_string(r + 1) + " mm²</td><td>0," +
                                    std::to_string(r) + " Ω</td></tr>";
                        html += "</table></div>";
                    }
                }
                return html;
            });
            const app::PrintLayout print = app::layOutForPrint(content, body, Qt::black);
            QVERIFY(print.pages.size() >= 3);
            QVERIFY(spansKeptWhole(print).size() >= 15);
            const QStringList split = splitSpans(print);
            QVERIFY2(split.isEmpty(), qPrintable(QStringLiteral("spacer %1: %2")
                                                     .arg(spacer)
                                                     .arg(split.join(QStringLiteral("; ")))));
        }
    }

    // A worked equation that the room left under the text before it does not hold begins on
    // that page and goes on on the next between two of its rows, as a printed sheet does, its
    // first two rows together and its last two, rather than moving whole and leaving the page
    // part empty; where the page is mostly full without it, the step or the equation moves whole.
    // Text of different lengths before it puts the page's foot across every part of the step.
    void aLongEquationFillsThePageBeforeIt() {
        const QSize body = app::printBodySize();
        bool goesOn = false; // some page's foot fell where the equation went on on the next page
        for (int spacer = 10; spacer < 40; ++spacer) {
            const app::SheetContent content = app::buildSheet([spacer] {
                std::vector<fl::StepRow> rows{{"P", "U · I", "", false}};
                for (int r = 1; r <= 15; ++r)
                    rows.push_back({"", "Række " + std::to_string(r), "", false});
                std::string html;
                for (int p = 1; p <= spacer; ++p)
                    html += "<p>Afsnit " + std::to_string(p) + " før trinnet.</p>";
                return html +
                       "<h3 class=\"sh\">Udregning trin for trin</h3><div "
                       "class=\"steps\"><div class=\"step\"><p class=\"h4\"><span "
                       "class=\"stnum\">1</span> Effekten</p><p>Effekten findes af spændingen "
                       "og strømmen.</p>" +
                       fl::eqTable(rows) + "</div></div>";
            });
            const app::PrintLayout print = app::layOutForPrint(content, body, Qt::black);
            const QString at = QStringLiteral("spacer %1: ").arg(spacer);
            const QStringList cut = linesCut(print);
            QVERIFY2(cut.isEmpty(), qPrintable(at + cut.join(QStringLiteral("; "))));
            const QStringList split = splitSpans(print);
            QVERIFY2(split.isEmpty(), qPrintable(at + split.join(QStringLiteral("; "))));
            if (print.pages.size() == 1)
                continue;
            QCOMPARE(print.pages.size(), std::size_t(2));
            const qreal held = app::printedHeight(print.pages[0]);
            QVERIFY2(
                held >= 0.75 * print.pageHeight,
                qPrintable(at + QStringLiteral("%1 of %2 px").arg(held).arg(print.pageHeight)));
            // The equation's rows on each page, by their "=".
            int rowsOn[2] = {0, 0};
            for (const std::size_t p : {0, 1})
                rowsOn[p] = int(pageLines(print, p).count(QStringLiteral("=")));
            QCOMPARE(rowsOn[0] + rowsOn[1], 16);
            if (rowsOn[0] == 0)
                continue; // moved whole
            goesOn = true;
            QVERIFY2(
                rowsOn[0] >= 2 && rowsOn[1] >= 2,
                qPrintable(at + QStringLiteral("%1 and %2 rows").arg(rowsOn[0]).arg(rowsOn[1])));
            QVERIFY2(
                held > 0.9 * print.pageHeight,
                qPrintable(at + QStringLiteral("%1 of %2 px").arg(held).arg(print.pageHeight)));
        }
        QVERIFY(goesOn);
    }

    // The installation calculators' sheets and a worksheet with the full solution of every
    // task, as their pages print them. Each calculator's sheet is printed four times behind
    // spacers of different heights, so that page edges fall across every part of it.
    void namedSheetsKeepStepsAndHeadedTablesTogether() {
        using Fields = std::map<std::string, std::string>;
        struct Case {
            const char* name;
            std::function<std::string()> sheet;
        };
        const Case cases[] = {
            {"Kabeldimensionering",
             [] {
                 return fl::kabelSolve({{"U", "230"}, {"I", "16"}, {"Lk", "25"}, {"dUpmax", "4"}},
                                       false, 0.0175)
                     .html;
             }},
            {"Ik max",
             [] {
                 return fl::ikmaxSolve(Fields{{"U_N", "400"},
                                              {"Ik_fr", "16k"},
                                              {"cosphi_k", "0,3"},
                                              {"l", "10"},
                                              {"R_l", "1.15"},
                                              {"X_l", "0.08"}})
                     .html;
             }},
            {"Spændingsfald 1-faset",
             [] {
                 return fl::dropSolve(Fields{{"U_F", "230"},
                                             {"I_B", "16"},
                                             {"l", "25"},
                                             {"R_l", "12.1"},
                                             {"X_l", "0.08"}},
                                      false)
                     .html;
             }},
            {"Ik min",
             [] {
                 return fl::ikminSolve(Fields{{"U_F", "230"},
                                              {"I_Nks", "35"},
                                              {"k_fr", "5"},
                                              {"k_v", "1,5"},
                                              {"l_stik", "20"},
                                              {"R_lstik", "1.91"},
                                              {"l_grp", "10"},
                                              {"R_lgrp", "7.41"}},
                                       5)
                     .html;
             }},
        };
        const QSize body = app::printBodySize();
        for (const Case& c : cases) {
            const app::SheetContent content = app::buildSheet([&] {
                std::string html;
                for (const int spacer : {1, 301, 577, 811})
                    html += "<p>" + picture(spacer) + "</p>" + c.sheet();
                return html;
            });
            const app::PrintLayout print = app::layOutForPrint(content, body, Qt::black);
            QVERIFY2(print.pages.size() >= 4, c.name);
            QVERIFY2(spansKeptWhole(print).size() >= 4, c.name);
            const QStringList split = splitSpans(print);
            QVERIFY2(split.isEmpty(), qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") +
                                                 split.join(QStringLiteral("; "))));
        }
        // Ten tasks with their solutions at 130 %: no line cut by a page.
        {
            app::setTextScale(1.3);
            const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
            const app::SheetContent content = worksheetWithSolutions(10, 3, "14.12.2026");
            const app::PrintLayout print =
                app::layOutForPrint(content, app::printBodySize(), Qt::black);
            const QStringList cut = linesCut(print);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
            const QStringList thin = thinPages(print, 0.5);
            QVERIFY2(thin.isEmpty(), qPrintable(thin.join(QStringLiteral("; "))));
            for (std::size_t p = 0; p < print.pages.size(); ++p)
                QVERIFY2(!pageLines(print, p).isEmpty(), qPrintable(QString::number(p + 1)));
        }
        // Ten tasks with their solutions, some thirty pages. The PDF has the pages of the layout.
        {
            const app::SheetContent content = worksheetWithSolutions(10, 3, "14.12.2026");
            const app::PrintLayout print = app::layOutForPrint(content, body, Qt::black);
            QVERIFY(print.pages.size() >= 6);
            const QStringList cut = linesCut(print);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
            const QStringList split = splitSpans(print);
            QVERIFY2(split.isEmpty(), qPrintable(split.join(QStringLiteral("; "))));
            const QStringList faults = tableCutFaults(print);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
            // A long solution fills the page before it rather than leaving it half empty.
            const QStringList thin = thinPages(print, 0.5);
            QVERIFY2(thin.isEmpty(), qPrintable(thin.join(QStringLiteral("; "))));
            app::SheetView view(nullptr);
            view.setContent(content);
            const QString path = dir.filePath(QStringLiteral("opgaveark.pdf"));
            QVERIFY(app::exportPdf(&view, path, QStringLiteral("Opgaveark")));
            QCOMPARE(infoField(pdfInfo(path), QStringLiteral("Pages")).toInt(),
                     int(print.pages.size()));
            keepToLookAt(path, QStringLiteral("opgaveark.pdf"));
        }
    }

    // Drawings whose labels need them wider or taller than the paper (a circuit of thirty
    // parts, its bar chart) are printed at the size their smallest label reads at, as on screen,
    // in pieces that fit a page and together show all of the drawing; smaller ones stay whole.
    // The transformer calculator and a circuit of twenty resistors as printed, at 100 % and
    // 130 % text: no page edge in an equation, a check or a table row, no heading at the foot of
    // a page, more than the title on page 1, the figures whole, and a table's header row on
    // every page its rows run on to. Laid out only: the rules are about where pages are cut.
    void printedSheetsKeepWhatBelongsTogether() {
        struct Case {
            const char* name;
            std::function<std::string()> sheet;
            double scale;
            bool pieces; // holds a drawing no page holds at a readable size
        };
        const auto longTable = [] {
            std::string html = "<p>" + picture(300) +
                               "</p><h3 class=\"sh\">Resultater</h3><div "
                               "class=\"tbl\"><table><tr><th>Del</th><th>Modstand</th><th>"
                               "Strøm</th></tr>";
            for (int r = 1; r <= 90; ++r)
                html += "<tr><td>R" + std::to_string(r) + "</td><td>" + std::to_string(10 * r) +
                        " Ω</td><td>0," + std::to_string(r) + " A</td></tr>";
            return html + "</table></div>";
        };
        const auto transformer = [] {
            fl::ToolOut out;
            fl::trafoSolve(out, {{"U_P", "230"}, {"U_S", "24"}, {"S", "500"}});
            return out.html;
        };
        const Case cases[] = {
            {"Transformer 100 %", transformer, 1.0, false},
            {"Transformer 130 %", transformer, 1.3, false},
            {"20 modstande 100 %", twentyResistorCircuit, 1.0, true},
            {"Lang tabel 130 %", longTable, 1.3, false},
        };
        const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
        for (const Case& c : cases) {
            app::setTextScale(c.scale);
            const app::SheetContent content = app::buildSheet(c.sheet);
            const app::PrintLayout print =
                app::layOutForPrint(content, app::printBodySize(), Qt::black);
            QVERIFY2(print.pages.size() >= 2, c.name);
            const QStringList split = splitSpans(print);
            QVERIFY2(split.isEmpty(), qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") +
                                                 split.join(QStringLiteral("; "))));
            const QStringList first = pageLines(print, 0);
            QVERIFY2(first.size() >= 4,
                     qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") +
                                first.join(QStringLiteral(" | "))));
            for (std::size_t p = 0; p < print.pages.size(); ++p) {
                const QStringList lines = pageLines(print, p);
                QVERIFY2(!lines.isEmpty() && !lines.last().startsWith(QStringLiteral("# ")),
                         qPrintable(QStringLiteral("%1, page %2 ends: %3")
                                        .arg(QString::fromUtf8(c.name))
                                        .arg(p + 1)
                                        .arg(lines.value(lines.size() - 1))));
            }
            QVERIFY2(print.document->toPlainText().contains(
                         QStringLiteral("Tegningen er for stor")) == c.pieces,
                     c.name);
            const QStringList missing = headersMissing(print);
            QVERIFY2(missing.isEmpty(),
                     qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") +
                                missing.join(QStringLiteral("; "))));
            const QStringList faults = tableCutFaults(print);
            QVERIFY2(faults.isEmpty(), qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") +
                                                  faults.join(QStringLiteral("; "))));
        }
        app::setTextScale(1.0);
    }

    // Tables cut by a page, as the circuit page prints them: the results of 15 AC parts at 100 %
    // and 130 % and of R∥L∥C at 130 %, their rows narrowed into labels over values or into
    // header and value pairs. Every page that goes on in a table starts with the table's header
    // rows, no page ends with header rows or a label without the values under it, and no page
    // edge runs through a row's cells. (The worksheets' and the 20-resistor circuit's tables are
    // checked where their pages are laid out for the order.)
    void tablesCutByAPageKeepHeaderAndRows() {
        const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
        const auto sheet = [](benchcircuit::Circuit (*made)()) {
            return app::buildSheet([&] { return benchcircuit::worksheet(made()); });
        };
        const app::SheetContent ac15 = sheet(benchcircuit::ac15);
        const app::SheetContent rlc = sheet(benchcircuit::rlcParallel);
        struct Case {
            const char* name;
            const app::SheetContent* content;
            double scale;
            bool cut; // has a table that a page cuts (R∥L∥C's header had stood alone at a foot)
        };
        const Case cases[] = {
            {"15 AC-dele 100 %", &ac15, 1.0, true},
            {"15 AC-dele 130 %", &ac15, 1.3, true},
            {"R∥L∥C 130 %", &rlc, 1.3, false},
        };
        QStringList faults;
        for (const Case& c : cases) {
            app::setTextScale(c.scale);
            const app::PrintLayout print =
                app::layOutForPrint(*c.content, app::printBodySize(), Qt::black);
            for (const QString& fault : tableCutFaults(print))
                faults << QString::fromUtf8(c.name) + QStringLiteral(": ") + fault;
            // A table that a page cuts: its rows on more than one page.
            std::vector<QTextTable*> tables;
            collectTables(print.document->rootFrame(), tables);
            bool cut = false;
            for (QTextTable* table : tables) {
                std::set<std::size_t> pages;
                for (const PrintedRow& row : printedRows(print, table))
                    for (std::size_t p = 0; p < print.pages.size(); ++p)
                        for (const app::PrintSlice& slice : print.pages[p])
                            if (!row.header && row.linesTop >= slice.top - 0.5 &&
                                row.linesTop < slice.bottom - 0.5)
                                pages.insert(p);
                cut = cut || pages.size() > 1;
            }
            if (c.cut && !cut)
                faults << QString::fromUtf8(c.name) + QStringLiteral(": no table cut by a page");
        }
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults").arg(faults.size())));
    }

    // A worksheet task that the page it starts on cannot hold is cut, but its title stays with
    // its figure and its answer line with the box for the working above it, wherever the page
    // edge falls, at 100 % and 130 %.
    void tasksCutByAPageKeepTitleAndAnswer() {
        const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
        std::string task =
            "<div class=\"wsprob\"><p class=\"h4\">Opgave 1: Prøve</p><p>" + picture(380) + "</p>";
        for (int i = 0; i < 8; ++i)
            task += "<p>Givet: U = 230 V, f = 50 Hz, og en linje mere til opgaven.</p>";
        task += "<div class=\"wsbox\"><p>&nbsp;</p><p>&nbsp;</p><p>&nbsp;</p><p>&nbsp;</p>"
                "<p>&nbsp;</p></div><p class=\"wsans\">Svar: ____________ A</p></div>";
        for (const double scale : {1.0, 1.3})
            for (const int spacer : {1, 60, 120, 180}) {
                app::setTextScale(scale);
                const app::SheetContent content =
                    app::buildSheet([&] { return "<p>" + picture(spacer) + "</p>" + task + task; });
                const app::PrintLayout print =
                    app::layOutForPrint(content, app::printBodySize(), Qt::black);
                const QString where = QStringLiteral("%1 %, %2 px").arg(scale * 100).arg(spacer);
                QVERIFY2(print.pages.size() >= 2, qPrintable(where));
                const QStringList alone = answersAlone(print);
                QVERIFY2(alone.isEmpty(), qPrintable(where + QStringLiteral(": ") +
                                                     alone.join(QStringLiteral("; "))));
                for (std::size_t p = 0; p < print.pages.size(); ++p) {
                    const QStringList lines = pageLines(print, p);
                    QVERIFY2(!lines.isEmpty() &&
                                 !lines.last().startsWith(QStringLiteral("Opgave")) &&
                                 !lines.first().startsWith(QStringLiteral("Svar")),
                             qPrintable(QStringLiteral("%1, page %2: %3 … %4")
                                            .arg(where)
                                            .arg(p + 1)
                                            .arg(lines.value(0), lines.value(lines.size() - 1))));
                }
            }
    }

    // A task whose figure the room left on its page cannot hold, moved down by a spacer: its
    // heading, figure, data and answer line are printed in their order, and nothing of the next
    // task before them, at 100 % and 130 %; the same in a worksheet with its full solutions.
    void tasksPrintInTheirOrder() {
        const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
        const auto task = [](int n) {
            return "<div class=\"wsprob\"><p class=\"h4\">Opgave " + std::to_string(n) +
                   ": Kompensering</p><p>Find kondensatoren.</p><p class=\"fig\">" + picture(520) +
                   "</p><p>Givet: U = 230 V, f = 50 Hz, P = 2,4 kW</p><div class=\"wsbox\"><p>"
                   "&nbsp;</p><p>&nbsp;</p></div><p class=\"wsans\">Svar: ________ µF</p></div>";
        };
        for (const double scale : {1.0, 1.3})
            for (int spacer = 200; spacer <= 480; spacer += 40) {
                app::setTextScale(scale);
                const app::SheetContent content = app::buildSheet(
                    [&] { return "<p>" + picture(spacer) + "</p>" + task(1) + task(2) + task(3); });
                const app::PrintLayout print =
                    app::layOutForPrint(content, app::printBodySize(), Qt::black);
                const QStringList wrong = printedOutOfOrder(print);
                QVERIFY2(wrong.isEmpty(),
                         qPrintable(QStringLiteral("%1 %, %2 px: ").arg(scale * 100).arg(spacer) +
                                    wrong.join(QStringLiteral("; "))));
            }
        const app::SheetContent content = worksheetWithSolutions(6, 20, "15.12.2026");
        app::setTextScale(1.3);
        const app::PrintLayout print =
            app::layOutForPrint(content, app::printBodySize(), Qt::black);
        const QStringList wrong = printedOutOfOrder(print);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        // A task cut by a page keeps its answer with its last data line; one a page holds is
        // not cut.
        const QStringList alone = answersAlone(print);
        QVERIFY2(alone.isEmpty(), qPrintable(alone.join(QStringLiteral("; "))));
        const QStringList split = splitSpans(print);
        QVERIFY2(split.isEmpty(), qPrintable(split.join(QStringLiteral("; "))));
        // Its facit and its solutions' tables cut by a page as every table is.
        const QStringList faults = tableCutFaults(print);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // A worksheet's tasks each begin on the page where they fit, at 100, 115 and 130 % text: no
    // page holds the sheet's header alone, a task begins a page only where the page before could
    // not hold it even with its box for the working two fifths as tall, and it is cut by a page
    // only where no page holds it so. A figure drawn smaller keeps three fifths of its size and
    // its letters as readable as at 100 % text, no page holds more than it is high, every line
    // that shows something is printed, and no page is empty (the facit begins a page of its own).
    void tasksStartWhereTheyFit() {
        const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
        for (const double scale : {1.0, 1.15, 1.3}) {
            app::setTextScale(scale);
            const app::SheetContent content = worksheetWithSolutions(5, 20, "15.12.2026", "svar");
            const app::PrintLayout print =
                app::layOutForPrint(content, app::printBodySize(), Qt::black);
            const QString at = QStringLiteral("%1 %").arg(scale * 100);
            QVERIFY2(
                pageLines(print, 0).join(QLatin1Char('\n')).contains(QStringLiteral("Opgave 1")),
                qPrintable(at + QStringLiteral(": page 1 holds the header alone")));
            QAbstractTextDocumentLayout* layout = print.document->documentLayout();
            std::vector<QTextTable*> tables;
            collectTables(print.document->rootFrame(), tables);
            for (QTextTable* task : tables) {
                if (task->format().topMargin() != app::kKeepTableTop || task->rows() != 1 ||
                    task->format().cellPadding() != 0)
                    continue;
                const QTextBlock heading = task->cellAt(0, 0).firstCursorPosition().block();
                // Its box for the working: the empty lines of the one-cell table inside it.
                qreal box = 0;
                for (QTextFrame* inner : task->childFrames())
                    if (auto* working = qobject_cast<QTextTable*>(inner)) {
                        const QTextBlock first =
                            working->cellAt(0, 0).firstCursorPosition().block();
                        const QTextBlock last = working->cellAt(0, 0).lastCursorPosition().block();
                        box += lineBox(layout, last, 0).bottom - lineBox(layout, first, 0).top;
                    }
                std::size_t p = 0;
                while (p < print.pages.size() && !pageLines(print, p).contains(heading.text()))
                    ++p;
                QVERIFY2(p < print.pages.size(),
                         qPrintable(at + QStringLiteral(": ") + heading.text()));
                const qreal least = layout->frameBoundingRect(task).height() -
                                    task->format().bottomMargin() - box * 3 / 5;
                // Its answer line on its page, unless no page could hold it.
                const QString answer = task->cellAt(0, 0).lastCursorPosition().block().text();
                QVERIFY2(pageLines(print, p).contains(answer) || least > print.pageHeight - 2,
                         qPrintable(QStringLiteral("%1: \"%2\" cut by page %3, %4 px at least")
                                        .arg(at, heading.text())
                                        .arg(p + 1)
                                        .arg(least)));
                if (p == 0 || pageLines(print, p).value(0) != heading.text())
                    continue; // it follows what stands above it on its page
                const qreal room = print.pageHeight - app::printedHeight(print.pages[p - 1]);
                QVERIFY2(room < least + 2,
                         qPrintable(QStringLiteral("%1: \"%2\" begins page %3, page %4 had %5 px "
                                                   "for its %6 under \"%7\"")
                                        .arg(at, heading.text())
                                        .arg(p + 1)
                                        .arg(p)
                                        .arg(room)
                                        .arg(least)
                                        .arg(pageLines(print, p - 1).join(QStringLiteral(" | ")))));
            }
            for (std::size_t p = 0; p < print.pages.size(); ++p) {
                QVERIFY2(app::printedHeight(print.pages[p]) <= print.pageHeight + 1,
                         qPrintable(QStringLiteral("%1: page %2 holds %3 px")
                                        .arg(at)
                                        .arg(p + 1)
                                        .arg(app::printedHeight(print.pages[p]))));
                for (const app::PrintSlice& slice : print.pages[p]) {
                    // A part thinner than a line is drawn as the whole document clipped to it.
                    QVERIFY2(slice.bottom - slice.top > 2 * app::kPrintTouch + 1,
                             qPrintable(QStringLiteral("%1: page %2 shows %3 to %4")
                                            .arg(at)
                                            .arg(p + 1)
                                            .arg(slice.top)
                                            .arg(slice.bottom)));
                    if (slice.scale >= 1)
                        continue;
                    QVERIFY2(slice.scale >= 0.6 - 1e-9, qPrintable(at));
                    for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next())
                        for (auto it = b.begin(); !it.atEnd(); ++it) {
                            const QTextCharFormat format = it.fragment().charFormat();
                            if (!format.isImageFormat() ||
                                !sliceShows(slice, lineBox(layout, b, 0)))
                                continue;
                            const QTextImageFormat image = format.toImageFormat();
                            const auto figure =
                                print.document
                                    ->resource(QTextDocument::ImageResource, QUrl(image.name()))
                                    .value<app::PrintedFigure>();
                            // A task's figure gives way to keep the task on its page as far as
                            // its letters read as they do at 100 % text.
                            const double readable = app::readableFigureWidth(
                                figure.svg.toStdString(), app::smallestLetterAllowed() / scale,
                                true);
                            QVERIFY2(image.width() * slice.scale >= readable - 1,
                                     qPrintable(QStringLiteral("%1: %2 drawn %3 wide, readable %4")
                                                    .arg(at, image.name())
                                                    .arg(image.width() * slice.scale)
                                                    .arg(readable)));
                        }
                }
            }
            // Every line that shows something is on a page, and every page shows something.
            for (std::size_t p = 0; p < print.pages.size(); ++p)
                QVERIFY2(!pageLines(print, p).join(QString()).trimmed().isEmpty(),
                         qPrintable(QStringLiteral("%1: page %2 is empty").arg(at).arg(p + 1)));
            for (const LineBox& line : inkLines(print))
                QVERIFY2(std::any_of(print.pages.begin(), print.pages.end(),
                                     [&](const app::PrintPage& page) {
                                         return std::any_of(page.begin(), page.end(),
                                                            [&](const app::PrintSlice& s) {
                                                                return sliceShows(s, line);
                                                            });
                                     }),
                         qPrintable(
                             QStringLiteral("%1: a line at %2 is left out").arg(at).arg(line.top)));
            const QStringList wrong = printedOutOfOrder(print);
            QVERIFY2(wrong.isEmpty(), qPrintable(at + wrong.join(QStringLiteral("; "))));
            const QStringList split = splitSpans(print);
            QVERIFY2(split.isEmpty(), qPrintable(at + split.join(QStringLiteral("; "))));
        }
    }

    // On a sheet of tasks a solution's figure that the room left on a page cannot hold is not
    // printed after the lines that follow it: they belong under it. Moved down by a growing
    // number of lines, at 100 % and 130 %.
    void solutionFiguresKeepTheirPlace() {
        const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
        for (const double scale : {1.0, 1.3})
            for (int spacer = 2; spacer <= 20; spacer += 3) {
                app::setTextScale(scale);
                const app::SheetContent content = app::buildSheet([&] {
                    std::string html = "<div class=\"wsprob\"><p class=\"h4\">Opgave 1: Prøve</p>"
                                       "<p>Find strømmen.</p><p class=\"wsans\">Svar: ____ A</p>"
                                       "</div><h3 class=\"sh\">Løsning til opgave 1</h3>";
                    for (int i = 0; i < spacer; ++i)
                        html += "<p>Trin " + std::to_string(i + 1) + " af løsningen.</p>";
                    // Small letters make the figure tall: paper keeps them readable.
                    html += "<p class=\"fig\"><img src=\"" +
                            fl::addSheetFigure(
                                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" "
                                "height=\"220\"><rect x=\"10\" y=\"10\" width=\"80\" "
                                "height=\"200\" fill=\"none\" stroke=\"black\"/><text x=\"20\" "
                                "y=\"110\" font-size=\"5\">R1 = 47 Ω</text></svg>") +
                            "\" width=\"100\" height=\"220\"></p><p>Kredsen.</p>";
                    for (int i = 0; i < 6; ++i)
                        html += "<p>Under figuren " + std::to_string(i + 1) + ".</p>";
                    return html;
                });
                const app::PrintLayout print =
                    app::layOutForPrint(content, app::printBodySize(), Qt::black);
                const QStringList wrong = printedOutOfOrder(print);
                QVERIFY2(
                    wrong.isEmpty(),
                    qPrintable(QStringLiteral("%1 %, %2 lines: ").arg(scale * 100).arg(spacer) +
                               wrong.join(QStringLiteral("; "))));
            }
    }

    // A figure drawn smaller so that its task stays on the page leaves the card's sides where
    // they stand above and below it: on paper the side is one straight line.
    void aFigureDrawnSmallerKeepsTheCardsSides() {
        const auto html = [](int spacer) {
            std::string lines;
            for (int i = 0; i < spacer; ++i)
                lines += "<p>Linje " + std::to_string(i + 1) + "</p>";
            return "<div class=\"card sheet\">" + lines +
                   "<div class=\"wsprob\"><p class=\"h4\">Opgave 1: Prøve</p><p "
                   "class=\"fig\">" +
                   picture(400) +
                   "</p><p>Givet: U = 230 V</p><p class=\"wsans\">Svar: ____ A</p></div><p>Efter "
                   "opgaven.</p></div>";
        };
        const auto sheet = [&](int spacer) {
            return app::buildSheet([&] { return html(spacer); });
        };
        // Lines above that leave the task just too little room.
        std::optional<std::pair<int, std::size_t>> found;
        for (int spacer = 12; spacer <= 44 && !found; spacer += 2) {
            const app::PrintLayout print =
                app::layOutForPrint(sheet(spacer), app::printBodySize(), Qt::black);
            for (std::size_t p = 0; p < print.pages.size(); ++p)
                for (const app::PrintSlice& slice : print.pages[p])
                    if (slice.scale < 1 && !found)
                        found = std::pair{spacer, p};
        }
        QVERIFY(found);
        app::SheetView view(nullptr);
        view.setProvider([&] { return html(found->first); });
        const QString path = dir.filePath(QStringLiteral("mindre-figur.pdf"));
        QVERIFY(app::exportPdf(&view, path, QString()));
        const QString page = QString::number(found->second + 1);
        const QString png = dir.filePath(QStringLiteral("mindre-figur"));
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
             QStringLiteral("-f"), page, QStringLiteral("-l"), page, QStringLiteral("-singlefile"),
             path, png});
        const QImage image(png + QStringLiteral(".png"));
        QVERIFY(!image.isNull());
        // The left-most mark of each row in the left quarter: the card's side.
        std::map<int, int> sides; // x, rows
        for (int y = image.height() / 10; y < image.height() * 9 / 10; ++y)
            for (int x = 0; x < image.width() / 4; ++x)
                if (qGray(image.pixel(x, y)) < 245) {
                    ++sides[x];
                    break;
                }
        QVERIFY(!sides.empty());
        QVERIFY2(sides.rbegin()->first - sides.begin()->first <= 1,
                 qPrintable(QStringLiteral("the side stands from x = %1 to %2")
                                .arg(sides.begin()->first)
                                .arg(sides.rbegin()->first)));
    }

    // Beside a figure drawn smaller the frames are drawn with the figure cut out of the clip: a
    // figure the clip hides wholly is not drawn, so that its labels are in the file's text once.
    void aFigureTheClipHidesLeavesNoText() {
        const app::PrintedFigure figure{
            app::svgForQt("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" "
                          "height=\"100\">" +
                          fl::svgText(100, 50, "Måling 17", "middle", "hl") + "</svg>"),
            200, QRect(), false};
        const QString path = dir.filePath(QStringLiteral("skjult.pdf"));
        {
            QPdfWriter writer(path);
            QPainter painter(&writer);
            painter.scale(writer.resolution() / 96.0, writer.resolution() / 96.0);
            const QRectF shown(20, 20, 200, 100);
            const QRectF hidden(20, 200, 200, 100);
            QRegion beside(QRect(0, 0, 400, 400));
            beside -= hidden.toAlignedRect();
            painter.setClipRegion(beside);
            app::drawPrintedFigure(&painter, shown, figure);
            app::drawPrintedFigure(&painter, hidden, figure);
        }
        QCOMPARE(pdfText(path).count(QStringLiteral("Måling 17")), 1);
    }

    // A figure whose letters read at the page's width stands upright where the sheet has it:
    // the motor's picture above "Givet", at 100 % and 130 %. One that must be turned for its
    // size keeps its place too: the text after it is not printed first.
    void figuresStandInTheirPlace() {
        const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
        const auto motor = [] {
            fl::ToolOut out;
            fl::motorSolve(out,
                           {{"U_N", "400"},
                            {"f", "50"},
                            {"P_2", "5,5k"},
                            {"I_N", "11"},
                            {"cosphi", "0,83"},
                            {"nr", "1445"},
                            {"k_st", "7"}},
                           true, false);
            return out.html;
        };
        // Its letters too small across the page, large enough turned.
        const auto wide = [] {
            std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" "
                              "height=\"300\"><path d=\"M0 150 H1000\" stroke=\"black\"/>";
            for (int x = 20; x < 1000; x += 120)
                svg += "<text x=\"" + std::to_string(x) +
                       "\" y=\"130\" font-family=\"DejaVu Sans\" font-size=\"14\">R" +
                       std::to_string(x / 120 + 1) + "</text>";
            svg += "</svg>";
            std::string html = "<h3 class=\"sh\">Kredsen</h3>";
            for (int i = 1; i <= 3; ++i)
                html += "<p>Før tegningen " + std::to_string(i) + ".</p>";
            html += "<p class=\"fig\"><img src=\"" + fl::addSheetFigure(svg) +
                    "\" width=\"1000\" height=\"300\"></p><p class=\"figcap\">Kredsen</p>";
            for (int i = 1; i <= 6; ++i)
                html += "<p>Under tegningen " + std::to_string(i) + ".</p>";
            return html;
        };
        struct Case {
            const char* name;
            std::function<std::string()> sheet;
            double scale;
            bool turned;
        };
        const Case cases[] = {
            {"motor 100 %", motor, 1.0, false},
            {"motor 130 %", motor, 1.3, false},
            {"bred tegning", wide, 1.0, true},
        };
        for (const Case& c : cases) {
            app::setTextScale(c.scale);
            const app::PrintLayout print =
                app::layOutForPrint(app::buildSheet(c.sheet), app::printBodySize(), Qt::black);
            QStringList figures;
            for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    if (const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                        image.isValid() && !image.name().startsWith(QLatin1String("m:")))
                        figures << image.name();
            QVERIFY2(figures.size() == 1 &&
                         figures.front().startsWith(c.turned ? QLatin1String("r:")
                                                             : QLatin1String("f:")),
                     qPrintable(QString::fromUtf8(c.name) + u' ' + figures.join(u' ')));
            const QStringList wrong = printedOutOfOrder(print);
            QVERIFY2(wrong.isEmpty(), qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") +
                                                 wrong.join(QStringLiteral("; "))));
            if (c.turned)
                continue;
            // On the first page, over the given values.
            const QStringList first = pageLines(print, 0);
            const qsizetype picture = first.indexOf(QString(QChar::ObjectReplacementCharacter));
            const qsizetype given = first.indexOf(QStringLiteral("# Givet"));
            QVERIFY2(picture >= 0 && given > picture,
                     qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") +
                                first.join(QStringLiteral(" | ")).left(300)));
        }
    }

    // A drawing whose letters read at the page's width is printed whole there, not cut into a
    // piece that holds a strip of grid: the phasor diagram of R 40 Ω, L 200 mH and C 47 µF in
    // series at 230 V, 50 Hz, at 130 %.
    void drawingsReadAcrossThePageAreNotCut() {
        const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
        app::setTextScale(1.3);
        const app::SheetContent content = app::buildSheet([] {
            std::vector<fl::CNodePtr> row;
            for (const auto& [kind, value] : {std::pair{"R", "40"}, {"L", "200m"}, {"C", "47u"}}) {
                fl::CNodePtr n = circuitNode(kind);
                n->value = value;
                row.push_back(n);
            }
            fl::Circuit circuit;
            circuit.mode = "ac";
            circuit.root = circuitNode("S", std::move(row));
            circuit.root->id = "root";
            circuit.src["U"] = "230";
            circuit.src["f"] = "50";
            fl::setCurrentCircuit(circuit);
            fl::renumberCircuit();
            return fl::solveCurrentCircuit().worksheet;
        });
        const app::PrintLayout print =
            app::layOutForPrint(content, app::printBodySize(), Qt::black);
        int figures = 0;
        for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QString name = it.fragment().charFormat().toImageFormat().name();
                QVERIFY2(!name.startsWith(QLatin1String("t:")) &&
                             !name.startsWith(QLatin1String("u:")),
                         qPrintable(name));
                figures += name.startsWith(QLatin1String("f:"));
            }
        QVERIFY(figures >= 3);
        QVERIFY(!print.document->toPlainText().contains(QStringLiteral("delt i")));
    }

    // The facit's topics are text: the column and its header read from the left, the numbers
    // beside them from the right.
    void facitTopicsAreLeftAligned() {
        const app::SheetContent content = worksheetWithSolutions(2, 5, "1.1.2026", "svar");
        const app::PrintLayout print =
            app::layOutForPrint(content, app::printBodySize(), Qt::black);
        std::vector<QTextTable*> tables;
        collectTables(print.document->rootFrame(), tables);
        const auto aligned = [](QTextTable* table, int row, int column) {
            return table->cellAt(row, column).firstCursorPosition().blockFormat().alignment() &
                   (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
        };
        int checked = 0;
        for (QTextTable* table : tables) {
            if (table->rows() < 3 || table->columns() != 3 ||
                table->cellAt(0, 1).firstCursorPosition().block().text() != QLatin1String("Emne"))
                continue;
            for (int row = 0; row < table->rows(); ++row) {
                QCOMPARE(aligned(table, row, 1), Qt::AlignLeft);
                QCOMPARE(aligned(table, row, 2), Qt::AlignRight);
            }
            ++checked;
        }
        QCOMPARE(checked, 1);
    }

    // A drawing no page holds at a readable size is drawn as large as its letters need, but
    // as wide as the page at most and in three pieces at most, turned where that reads larger:
    // cut, its pieces follow one another down the pages, the first on the page of the text
    // before it, each but the last filling its page; whole, it stands on one page.
    void largeDrawingsFillFewPages() {
        const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
        const auto wide = [] {
            const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2400\" "
                                    "height=\"500\"><rect x=\"1\" y=\"1\" width=\"2398\" "
                                    "height=\"498\" fill=\"none\" stroke=\"#888\"/><text x=\"10\" "
                                    "y=\"20\" font-size=\"12\">R17</text></svg>";
            return "<p class=\"fig\"><img src=\"" + fl::addSheetFigure(svg) +
                   "\" width=\"720\" height=\"150\"></p><p class=\"figcap\">Kredsen</p>";
        };
        struct Case {
            const char* name;
            std::function<std::string()> sheet;
            double scale;
        };
        const Case cases[] = {
            {"12 modstande 130 %", twelveResistorCircuit, 1.3},
            {"20 modstande 130 %", twentyResistorCircuit, 1.3},
            {"30 komponenter 100 %", thirtyPartCircuit, 1.0},
            {"bred 100 %", wide, 1.0},
        };
        for (const Case& c : cases) {
            app::setTextScale(c.scale);
            const app::SheetContent content = app::buildSheet(c.sheet);
            const QSize body = app::printBodySize();
            const app::PrintLayout print = app::layOutForPrint(content, body, Qt::black);
            QAbstractTextDocumentLayout* layout = print.document->documentLayout();
            std::vector<std::size_t> pages; // of the pieces, in their order
            for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                    const QString name = image.name();
                    if (!image.isValid() || !(name.startsWith(QLatin1String("t:")) ||
                                              name.startsWith(QLatin1String("u:"))))
                        continue;
                    QCOMPARE(name.mid(2).split(QLatin1Char(':')).size(), 5);
                    QVERIFY2(image.width() <= body.width(), c.name);
                    const qreal top =
                        layout->blockBoundingRect(b).top() +
                        b.layout()
                            ->lineForTextPosition(it.fragment().position() - b.position())
                            .y();
                    for (std::size_t p = 0; p < print.pages.size(); ++p)
                        for (const app::PrintSlice& slice : print.pages[p])
                            if (top >= slice.top - 0.5 && top < slice.bottom - 0.5)
                                pages.push_back(p);
                }
            const QString where = QString::fromUtf8(c.name) + QStringLiteral(": pages ");
            QString shown;
            for (const std::size_t p : pages)
                shown += QString::number(p + 1) + QLatin1Char(' ');
            // None reads on one page, turned or not: each is in pieces, as wide as the page.
            QVERIFY2(!pages.empty() && pages.size() <= 3, qPrintable(where + shown));
            for (std::size_t i = 0; i < pages.size(); ++i) {
                // One a page, each after the one before.
                QVERIFY2(i == 0 || pages[i] == pages[i - 1] + 1, qPrintable(where + shown));
                // The first on the page of what stands before it, not after a page left empty.
                if (i == 0 && pages[0] > 0)
                    QVERIFY2(app::printedHeight(print.pages[pages[0] - 1]) >=
                                 0.75 * print.pageHeight,
                             qPrintable(where + shown));
                if (i + 1 < pages.size())
                    QVERIFY2(app::printedHeight(print.pages[pages[i]]) >= 0.75 * print.pageHeight,
                             qPrintable(where + shown));
            }
        }
    }

    // A large drawing that inks only its corners prints the pieces that hold its ink, and the
    // note counts the pieces printed: no page of blank paper among them.
    void blankPiecesAreLeftOut() {
        // Labels too small to shrink: the drawing is printed as wide as the page, and as tall
        // as three pages, its middle blank.
        const std::string svg =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"600\" height=\"4000\">"
            "<text x=\"4\" y=\"14\" font-size=\"8\">R1</text>"
            "<text x=\"580\" y=\"3996\" font-size=\"8\">R2</text></svg>";
        const app::SheetContent content = app::buildSheet([&] {
            return "<p class=\"fig\"><img src=\"" + fl::addSheetFigure(svg) +
                   "\" width=\"300\" height=\"2000\"></p><p class=\"figcap\">Hjørnerne</p>";
        });
        const app::PrintLayout print =
            app::layOutForPrint(content, app::printBodySize(), Qt::black);
        QStringList pieces;
        for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QString name = it.fragment().charFormat().toImageFormat().name();
                if (name.startsWith(QLatin1String("t:")) || name.startsWith(QLatin1String("u:")))
                    pieces << name;
            }
        const QString text = print.document->toPlainText();
        QVERIFY2(pieces.size() == 2, qPrintable(pieces.join(u' ')));
        QVERIFY2(text.contains(QStringLiteral("delt i %1 stykker").arg(pieces.size())),
                 qPrintable(text.left(300)));
        // The drawing's both corners are among them.
        QRegion drawn;
        int across = 0;
        for (const QString& name : pieces) {
            const QStringList parts = name.mid(2).split(QLatin1Char(':'));
            across = parts[0].section(QLatin1Char('@'), 1).toInt();
            drawn += QRect(parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toInt());
        }
        QVERIFY(drawn.contains(QPoint(2, 2)));
        QVERIFY(drawn.contains(QPoint(across - 3, across * 4000 / 600 - 3)));
    }

    // A drawing cut into pieces side by side is cut through a wire between two labels, never
    // through a label, and a piece is added where the page's edge leaves no such place.
    void piecesSideBySideAreCutBetweenLabels() {
        struct Case {
            int gap;   // between the labels
            int width; // of a piece
            std::size_t pieces;
        };
        for (const Case& c : {Case{20, 600, 2}, Case{20, 420, 3}, Case{4, 600, 2}}) {
            // A wire across, and a row of labels, 100 px apart.
            std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" "
                              "height=\"200\"><path d=\"M0 50 H1000\" stroke=\"black\" "
                              "stroke-width=\"2\"/>";
            for (int x = 0; x < 1000; x += 100)
                svg += "<rect x=\"" + std::to_string(x + c.gap / 2) + "\" y=\"100\" width=\"" +
                       std::to_string(100 - c.gap) + "\" height=\"12\"/>";
            svg += "</svg>";
            const auto cuts = app::quietColumnPieces(svg, QSize(1000, 200), c.width, 3);
            QCOMPARE(cuts.size(), c.pieces);
            QCOMPARE(cuts.front().first, 0);
            QCOMPARE(cuts.back().first + cuts.back().second, 1000);
            for (std::size_t i = 0; i < cuts.size(); ++i) {
                QVERIFY(cuts[i].second <= c.width);
                if (i + 1 == cuts.size())
                    continue;
                const int end = cuts[i].first + cuts[i].second;
                // The neighbour takes up a few pixels before the cut, so the wire reads as one.
                QVERIFY(cuts[i + 1].first < end && cuts[i + 1].first > end - 10);
                if (c.gap < 10)
                    continue; // no gap wide enough for both pieces' share of the wire
                // Both edges in the same gap between two labels.
                const int gapStart = (cuts[i + 1].first + 50) / 100 * 100 - c.gap / 2;
                QVERIFY2(cuts[i + 1].first >= gapStart && end <= gapStart + c.gap,
                         qPrintable(QStringLiteral("piece %1 ends at %2, next starts at %3")
                                        .arg(i)
                                        .arg(end)
                                        .arg(cuts[i + 1].first)));
            }
        }
    }

    // Cut down the pages or turned, from the drawing's top or its right edge, a drawing is cut
    // between two labels too, the first piece no longer than the room where it begins.
    void piecesAlongAreCutBetweenLabels() {
        // Labels 100 px apart along the side cut, gaps of 20 px centred on each hundred: the
        // same seen from either edge.
        const auto labels = [](bool across) {
            std::string svg = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") +
                              (across ? "width=\"1000\" height=\"200\"><path d=\"M0 50 H1000\""
                                      : "width=\"200\" height=\"1000\"><path d=\"M50 0 V1000\"") +
                              " stroke=\"black\" stroke-width=\"2\"/>";
            for (int at = 10; at < 1000; at += 100)
                svg += across ? "<rect x=\"" + std::to_string(at) +
                                    "\" y=\"100\" width=\"80\" height=\"12\"/>"
                              : "<rect x=\"100\" y=\"" + std::to_string(at) +
                                    "\" width=\"12\" height=\"80\"/>";
            return svg + "</svg>";
        };
        struct Case {
            app::QuietCut::Along along;
            int first;
            int length;
        };
        for (const Case& c :
             {Case{app::QuietCut::FromRight, 0, 420}, Case{app::QuietCut::FromRight, 300, 600},
              Case{app::QuietCut::FromTop, 450, 600}, Case{app::QuietCut::FromBottom, 0, 600}}) {
            const bool across = c.along == app::QuietCut::FromRight;
            const QSize drawn = across ? QSize(1000, 200) : QSize(200, 1000);
            const auto cuts =
                app::quietPieces(labels(across), drawn, {c.along, c.first, c.length, 3});
            const QString where =
                QStringLiteral("%1 %2/%3: ").arg(int(c.along)).arg(c.first).arg(c.length);
            QVERIFY2(!cuts.empty(), qPrintable(where));
            QCOMPARE(cuts.front().first, 0);
            QCOMPARE(cuts.back().first + cuts.back().second, 1000);
            QVERIFY2(cuts.front().second <= (c.first > 0 ? c.first : c.length), qPrintable(where));
            for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
                QVERIFY(cuts[i + 1].second <= c.length);
                const int end = cuts[i].first + cuts[i].second;
                const int gapStart = (cuts[i + 1].first + 50) / 100 * 100 - 10;
                QVERIFY2(cuts[i + 1].first < end && cuts[i + 1].first >= gapStart &&
                             end <= gapStart + 20,
                         qPrintable(where + QStringLiteral("piece %1 ends at %2, next starts at %3")
                                                .arg(i)
                                                .arg(end)
                                                .arg(cuts[i + 1].first)));
            }
        }
    }

    // Indices written as characters in a caption and a step's title ("L₁ afbrudt", "z₁, z₂")
    // are printed as indices no smaller than the readable size, at 100 % and 130 %.
    void indexCharactersAreReadable() {
        const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
        for (const double scale : {1.0, 1.3}) {
            app::setTextScale(scale);
            const app::SheetContent content = app::buildSheet([] {
                return "<p class=\"fig\">" + picture(80) +
                       "</p><p class=\"figcap\">L₁ afbrudt</p><div class=\"step\"><p "
                       "class=\"h4\"><span class=\"stnum\">1</span> Find z₁, z₂ og "
                       "Zₜ</p><p>Trinnet "
                       "forklares her.</p></div>";
            });
            const app::PrintLayout print =
                app::layOutForPrint(content, app::printBodySize(), Qt::black);
            const double least = app::smallestLetterAllowed();
            const QString text = print.document->toPlainText();
            QVERIFY2(!text.contains(QChar(0x2081)) && !text.contains(QChar(0x209C)),
                     qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("L1 afbrudt")), qPrintable(text));
            int scripts = 0;
            for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat format = it.fragment().charFormat();
                    if (format.verticalAlignment() != QTextCharFormat::AlignSubScript)
                        continue;
                    ++scripts;
                    QVERIFY2(app::scriptPixels(format.font()) >= least - 0.01,
                             qPrintable(QStringLiteral("%1 at %2 px, the least %3")
                                            .arg(it.fragment().text())
                                            .arg(app::scriptPixels(format.font()))
                                            .arg(least)));
                }
            QVERIFY(scripts >= 4);
        }
    }

    void figureLettersAreReadableInPrint() {
        const auto drawing = [](int width, int height, int font) {
            return [=] {
                // Framed, so that all of it is ink.
                const std::string svg =
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                    "\" height=\"" + std::to_string(height) + "\"><rect x=\"1\" y=\"1\" width=\"" +
                    std::to_string(width - 2) + "\" height=\"" + std::to_string(height - 2) +
                    "\" fill=\"none\" stroke=\"#888\"/><text x=\"10\" y=\"20\" font-size=\"" +
                    std::to_string(font) + "\">R17</text></svg>";
                return "<p class=\"fig\"><img src=\"" + fl::addSheetFigure(svg) + "\" width=\"" +
                       std::to_string(std::min(width, 720)) + "\" height=\"" +
                       std::to_string(height * std::min(width, 720) / width) +
                       "\"></p><p class=\"figcap\">Kredsen</p>";
            };
        };
        struct Case {
            const char* name;
            std::function<std::string()> sheet;
            bool pieces;       // printed in pieces
            bool turned;       // printed turned a quarter, as on a landscape page
            const char* label; // one of its labels
        };
        const Case cases[] = {
            {"30 komponenter", thirtyPartCircuit, true, false, "R30"},
            {"bred", drawing(2400, 500, 12), true, false, "R17"},
            {"lidt for bred", drawing(900, 300, 11), false, true, "R17"},
            {"høj", drawing(700, 2600, 12), true, false, "R17"},
            {"lille", drawing(400, 200, 14), false, false, "R17"},
        };
        const QSize body = app::printBodySize();
        const double least = app::smallestLetterAllowed();
        for (const Case& c : cases) {
            const app::SheetContent content = app::buildSheet(c.sheet);
            const app::PrintLayout print = app::layOutForPrint(content, body, Qt::black);
            QVERIFY2(print.shrink == 1, c.name);
            // Per figure: the width it is drawn at and what of it the pages show.
            std::map<int, std::pair<int, QRegion>> shown;
            bool cut = false;
            bool turned = false;
            for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat format = it.fragment().charFormat();
                    if (!format.isImageFormat())
                        continue;
                    const QTextImageFormat image = format.toImageFormat();
                    const QString name = image.name();
                    const QString where = QString::fromUtf8(c.name) + QLatin1Char(' ') + name;
                    QVERIFY2(image.width() <= body.width() && image.height() <= body.height(),
                             qPrintable(where));
                    if (name.startsWith(QLatin1String("f:"))) {
                        auto& [width, region] = shown[app::sheetImageIndex(name)];
                        width = int(image.width());
                        region += QRect(0, 0, int(image.width()), int(image.height()));
                    } else if (name.startsWith(QLatin1String("r:"))) {
                        turned = true;
                        auto& [width, region] =
                            shown[name.mid(2).section(QLatin1Char('@'), 0, 0).toInt()];
                        width = name.section(QLatin1Char('@'), 1).toInt();
                        QCOMPARE(int(image.height()), width);
                        region += QRect(0, 0, int(image.height()), int(image.width()));
                    } else if (name.startsWith(QLatin1String("t:")) ||
                               name.startsWith(QLatin1String("u:"))) {
                        cut = true;
                        const QStringList parts = name.mid(2).split(QLatin1Char(':'));
                        QCOMPARE(parts.size(), 5);
                        auto& [width, region] =
                            shown[parts[0].section(QLatin1Char('@'), 0, 0).toInt()];
                        width = parts[0].section(QLatin1Char('@'), 1).toInt();
                        const QRect piece(parts[1].toInt(), parts[2].toInt(), parts[3].toInt(),
                                          parts[4].toInt());
                        // A turned piece stands on the page as wide as it is high.
                        QCOMPARE(QSize(int(image.width()), int(image.height())),
                                 name.startsWith(QLatin1String("u:")) ? piece.size().transposed()
                                                                      : piece.size());
                        region += piece;
                    }
                }
            QVERIFY2(cut == c.pieces, c.name);
            QVERIFY2(turned == c.turned, c.name);
            QVERIFY2(!shown.empty(), c.name);
            for (const auto& [index, drawn] : shown) {
                // As printed: cut to its ink.
                const std::string svg =
                    app::inkCroppedFigure(content.images.figures[std::size_t(index)]);
                const app::FigureLetters letters = app::figureLetters(svg);
                const QString where = QStringLiteral("%1, figure %2 drawn %3 wide")
                                          .arg(QString::fromUtf8(c.name))
                                          .arg(index)
                                          .arg(drawn.first);
                if (letters.smallest > 0)
                    QVERIFY2(
                        letters.smallest * drawn.first / letters.width >= least - 0.01,
                        qPrintable(where + QStringLiteral(": letters %1 px, the least %2 px")
                                               .arg(letters.smallest * drawn.first / letters.width)
                                               .arg(least)));
                // Every part of the drawing is printed.
                const int height =
                    int(std::floor(double(drawn.first) * letters.height / letters.width));
                QVERIFY2(
                    QRegion(0, 0, drawn.first, height).subtracted(drawn.second).isEmpty(),
                    qPrintable(where +
                               QStringLiteral(": not all of it printed, %1 high, %2 rects, %3 x %4")
                                   .arg(height)
                                   .arg(drawn.second.rectCount())
                                   .arg(drawn.second.boundingRect().width())
                                   .arg(drawn.second.boundingRect().height())));
            }
            if (!c.pieces && !c.turned)
                continue; // drawn as before
            // The file draws the figure as vectors, no picture of it (nor of the formulas), and
            // its labels as text no smaller than the least, on every piece.
            app::SheetView view(nullptr);
            view.setContent(content);
            const QString path = dir.filePath(QStringLiteral("stor-figur.pdf"));
            QVERIFY(app::exportPdf(&view, path, QString()));
            const int pictures = printedPictures(path).count;
            QVERIFY2(pictures == 0, qPrintable(QStringLiteral("%1: %2 pictures")
                                                   .arg(QString::fromUtf8(c.name))
                                                   .arg(pictures)));
            QVERIFY2(pdfText(path).contains(QLatin1String(c.label)), c.name);
            const QString small = lettersBelow(path, least);
            QVERIFY2(small.isEmpty(),
                     qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") + small));
            keepToLookAt(path, QString::fromUtf8(c.name) + QStringLiteral(".pdf"));
        }
    }

    // A table wider than the paper is narrowed as on screen, not the page drawn smaller: a
    // table with a header row stands as header and value pairs, a data table's labels stand
    // over their values. Every letter of the file keeps the readable size, and every cell is
    // printed, at 100 % and at 130 % text.
    void wideTablesKeepTheirLetters() {
        if (!lettertest::havePoppler())
            QSKIP("pdftohtml (poppler-utils) not installed");
        const char* words[] = {"Kortslutningsstrømmen", "Spændingsfaldet",
                               "Belastningsstrømmen",   "Overgangsmodstanden",
                               "Isolationsmodstanden",  "Tilsyneladende",
                               "Beskyttelsesleder",     "Fejlstrømsafbryder"};
        const auto cell = [&](int row, int column) {
            return std::string(words[(row + column) % 8]) + std::to_string(row * 10 + column);
        };
        const auto headed = [&] {
            std::string html = "<div class=\"card sheet\"><h3 class=\"sh\">Målinger</h3><div "
                               "class=\"tbl\"><table><tr>";
            for (int c = 0; c < 8; ++c)
                html += "<th>" + std::string(words[c]) + "</th>";
            html += "</tr>";
            for (int r = 1; r <= 3; ++r) {
                html += "<tr>";
                for (int c = 0; c < 8; ++c)
                    html += "<td>" + cell(r, c) + "</td>";
                html += "</tr>";
            }
            return html + "</table></div><p>Efter tabellen.</p></div>";
        };
        const auto data = [&] {
            // Text outside the card, which no rule of the sheet's style sizes, as well.
            std::string html = "<p>Løs tekst uden kort.</p><div class=\"card sheet\"><p>Før "
                               "tabellen.</p><table class=\"data\">";
            for (int r = 1; r <= 4; ++r) {
                html += "<tr>";
                for (int c = 0; c < 6; ++c)
                    html += "<td>" + cell(r, c) + "</td>";
                html += "</tr>";
            }
            return html + "</table></div>";
        };
        struct Case {
            const char* name;
            std::function<std::string()> sheet;
        };
        const Case cases[] = {{"overskrifter", headed}, {"data", data}};
        for (const double scale : {1.0, 1.3}) {
            app::setTextScale(scale);
            const QSize body = app::printBodySize();
            const double least = app::smallestLetterAllowed();
            for (const Case& c : cases) {
                const QString where = QStringLiteral("%1 at %2 %").arg(c.name).arg(scale * 100);
                const app::SheetContent content = app::buildSheet(c.sheet);
                const app::PrintLayout print = app::layOutForPrint(content, body, Qt::black);
                QVERIFY2(print.shrink == 1, qPrintable(where));
                QVERIFY2(print.document->documentLayout()->documentSize().width() <=
                             body.width() + 1,
                         qPrintable(where));
                app::SheetView view(nullptr);
                view.setContent(content);
                const QString path = dir.filePath(QStringLiteral("bred-tabel.pdf"));
                QVERIFY(app::exportPdf(&view, path, QStringLiteral("Tabel")));
                const QString small = lettersBelow(path, least);
                QVERIFY2(small.isEmpty(), qPrintable(where + QStringLiteral(": ") + small));
                const QString printed = pdfText(path);
                for (int r = 1; r <= 3; ++r)
                    for (int column = 0; column < 6; ++column)
                        QVERIFY2(printed.contains(QString::fromStdString(cell(r, column))),
                                 qPrintable(where + QStringLiteral(": ") +
                                            QString::fromStdString(cell(r, column))));
                keepToLookAt(path,
                             QStringLiteral("bred-tabel-%1-%2.pdf").arg(c.name).arg(scale * 100));
            }
        }
        app::setTextScale(1.0);
    }

    // A typeset formula wider than the paper (a long sum, a long product, a root of a sum, a
    // factor in brackets that is a long sum) is broken after its operators, as on screen, not
    // the page drawn smaller: every letter of the file keeps the readable size, every picture
    // is drawn at the size laid out, no line begins with an operator or a closing bracket, and
    // each step stays on one page where it fits, at 100 % and at 130 % text.
    void wideFormulasKeepTheirLetters() {
        if (!lettertest::havePoppler())
            QSKIP("pdftohtml (poppler-utils) not installed");
        const auto formula = [](std::string text) {
            return [text] {
                std::string html;
                for (int i = 1; i <= 3; ++i)
                    html += "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">" +
                            std::to_string(i) + "</span> Trin " + std::to_string(i) + "</p>" +
                            fl::eqTable({{fl::varSpan("R_tot"), fl::mathImgWhole(fl::parse(text)),
                                          "Læg sammen", false}}) +
                            "<p>Forklaring af trinnet.</p></div>";
                return html;
            };
        };
        // Fractions between text, a picture first and last, minus signs among the pluses.
        std::string sum = "-R_1/(1+k)";
        std::string product = "(1+R_1/R_0)";
        std::string squares = "R_1**2";
        std::string fractions = "R_1**2/R_0";
        for (int i = 2; i <= 40; ++i) {
            const std::string n = std::to_string(i);
            sum += (i % 3 == 0 ? "-R_" : "+R_") + n + (i % 5 == 0 ? "" : "/(1+" + n + "*k)");
            product += "*(1+R_" + n + "/R_0)";
            squares += "+R_" + n + "**2";
            fractions += "+R_" + n + "**2/R_0";
        }
        struct Case {
            const char* name;
            std::function<std::string()> sheet;
            bool broken; // a formula too wide for the paper: broken into lines
        };
        const Case cases[] = {{"serie 30", [] { return seriesCircuit(30); }, false},
                              {"sum", formula(sum), true},
                              {"produkt", formula(product), true},
                              {"rod", formula("sqrt(" + squares + ")"), true},
                              {"rod af brøker", formula("sqrt(" + fractions + ")"), true},
                              {"faktor", formula("2*(" + sum + ")"), true},
                              // Its left and right sides together are wider than the paper.
                              {"polygon",
                               [] {
                                   return fl::explainFormula(*fl::findFormula("polyA"),
                                                             {{"A", 48.28}, {"n", 8}}, {}, "x")
                                       .html;
                               },
                               false}};
        for (const double scale : {1.0, 1.3}) {
            app::setTextScale(scale);
            const QSize body = app::printBodySize();
            const double least = app::smallestLetterAllowed();
            for (const Case& c : cases) {
                const QString where = QStringLiteral("%1 at %2 %").arg(c.name).arg(scale * 100);
                const app::SheetContent content = app::buildSheet(c.sheet);
                const app::PrintLayout print = app::layOutForPrint(content, body, Qt::black);
                QVERIFY2(print.shrink == 1, qPrintable(where));
                QVERIFY2(print.document->documentLayout()->documentSize().width() <=
                             body.width() + 1,
                         qPrintable(where));
                const QStringList split = splitSpans(print);
                QVERIFY2(split.isEmpty(), qPrintable(where + QStringLiteral(": ") +
                                                     split.join(QStringLiteral("; "))));
                int breaks = 0;
                const QStringList bad = formulalines::badBreaks(print.document.get(), &breaks);
                QVERIFY2(bad.isEmpty(),
                         qPrintable(where + QStringLiteral(": ") + bad.join(QStringLiteral("; "))));
                QVERIFY2(!c.broken || breaks > 0, qPrintable(where));
                app::SheetView view(nullptr);
                view.setContent(content);
                const QString path = dir.filePath(QStringLiteral("bred-formel.pdf"));
                QVERIFY(app::exportPdf(&view, path, QStringLiteral("Formel")));
                const QString small = lettersBelow(path, least);
                QVERIFY2(small.isEmpty(), qPrintable(where + QStringLiteral(": ") + small));
                // The formulas' pictures are drawn as they were laid out, not smaller.
                const QStringList smaller = printedPictures(path).smaller;
                QVERIFY2(smaller.isEmpty(), qPrintable(where + QStringLiteral(": ") +
                                                       smaller.join(QStringLiteral("; "))));
                keepToLookAt(path,
                             QStringLiteral("bred-formel-%1-%2.pdf").arg(c.name).arg(scale * 100));
            }
        }
        app::setTextScale(1.0);
    }

    // A formula that cannot break (a root of a fraction) and is a little wider than the paper
    // is set in a smaller size, as far as its letters stay as large as the running text, as the
    // screen draws it; the page keeps its size. The count of factors grows until it must.
    void unbreakableFormulasAreSetSmaller() {
        if (!lettertest::havePoppler())
            QSKIP("pdftohtml (poppler-utils) not installed");
        for (const double scale : {1.0, 1.3}) {
            app::setTextScale(scale);
            const QSize body = app::printBodySize();
            const double least = app::smallestLetterAllowed();
            const app::RunningText running = app::sheetRunningText(app::sheetTextFont());
            bool smaller = false;
            double setAt = 0; // the formula's size once set smaller
            for (int count = 2; count <= 40 && !smaller; ++count) {
                const QString where =
                    QStringLiteral("%1 factors at %2 %").arg(count).arg(scale * 100);
                std::string product = "U_1";
                for (int i = 2; i <= count; ++i)
                    product += "*U_" + std::to_string(i);
                const fl::NodePtr tree = fl::parse("sqrt((" + product + ")/(R_a*R_b))");
                const app::SheetContent content = app::buildSheet([&] {
                    return "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">1</span> "
                           "Trin</p>" +
                           fl::eqTable({{fl::varSpan("U"), fl::mathImg(tree), "", false}}) +
                           "</div>";
                });
                const app::PrintLayout print = app::layOutForPrint(content, body, Qt::black);
                QVERIFY2(print.shrink == 1, qPrintable(where));
                QVERIFY2(print.document->documentLayout()->documentSize().width() <=
                             body.width() + 1,
                         qPrintable(where));
                for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next())
                    for (auto it = b.begin(); !it.atEnd(); ++it) {
                        const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                        if (!image.isValid() || !image.name().contains(u'@'))
                            continue;
                        smaller = true;
                        // Its letters no smaller than the running text, its smallest index no
                        // smaller than the running text's.
                        const double size = app::sheetFormulaSize(image.name());
                        setAt = size;
                        QVERIFY2(size < app::formulaTextPixels(image), qPrintable(where));
                        QVERIFY2(size >= running.text - 0.1,
                                 qPrintable(where + QStringLiteral(": %1 px, the text %2 px")
                                                        .arg(size)
                                                        .arg(running.text)));
                        QVERIFY2(app::smallestLetter(tree, size, app::smallestFormulaLetter()) >=
                                     running.subscript - 0.5,
                                 qPrintable(where));
                    }
                if (!smaller)
                    continue;
                app::SheetView view(nullptr);
                view.setContent(content);
                const QString path = dir.filePath(QStringLiteral("lang-rod.pdf"));
                QVERIFY(app::exportPdf(&view, path, QStringLiteral("Formel")));
                const QString small = lettersBelow(path, least);
                QVERIFY2(small.isEmpty(), qPrintable(where + QStringLiteral(": ") + small));
                // The formula drawn at the size laid out, as vectors: its letters R (of R_a and
                // R_b, the sheet's only R) as large as it was set (whole pixels).
                QCOMPARE(printedPictures(path).count, 0);
                const double printedR = largestTextWith(path, QStringLiteral("R"));
                QVERIFY2(std::abs(printedR - setAt) <= 1,
                         qPrintable(where + QStringLiteral(": R printed at %1 px, set at %2 px")
                                                .arg(printedR)
                                                .arg(setAt)));
                keepToLookAt(path, QStringLiteral("lang-rod-%1.pdf").arg(scale * 100));
            }
            QVERIFY2(smaller, qPrintable(QString::number(scale)));
        }
        app::setTextScale(1.0);
    }

    void emptySheetWithoutTitle() {
        app::SheetView view(nullptr);
        const QString path = dir.filePath(QStringLiteral("tom.pdf"));
        QVERIFY(app::exportPdf(&view, path, QString()));
        const QString info = pdfInfo(path);
        QCOMPARE(infoField(info, QStringLiteral("Title")), QStringLiteral("Ampelora"));
        QCOMPARE(infoField(info, QStringLiteral("Pages")), QStringLiteral("1"));
        const QString text = pdfText(path);
        const QString date = QLocale(QLocale::Danish, QLocale::Denmark)
                                 .toString(QDate::currentDate(), QStringLiteral("d. MMMM yyyy"));
        QVERIFY2(text.contains(QStringLiteral("Ampelora · ") + date), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Side 1 af 1")));
    }

    void printsInTheLightThemeAndRestoresTheScreen() {
        const fl::Palette dark = fl::Palette::makeDark();
        fl::palette() = dark;
        app::SheetView view(nullptr);
        std::string seen;
        view.setProvider([&seen] {
            seen = fl::palette().text;
            return std::string("<p>Tekst</p>");
        });
        QCOMPARE(seen, dark.text);
        QVERIFY(app::exportPdf(&view, dir.filePath(QStringLiteral("lys.pdf")), QString()));
        QCOMPARE(seen, fl::Palette().text);
        QVERIFY(fl::palette() == dark);
    }

    void failingProducerRestoresThePalette() {
        const fl::Palette dark = fl::Palette::makeDark();
        fl::palette() = dark;
        app::SheetView view(nullptr);
        bool fail = false;
        view.setProvider([&fail]() -> std::string {
            if (fail)
                throw std::runtime_error("mangler R");
            return "<p>Tekst</p>";
        });
        fail = true;
        const QString path = dir.filePath(QStringLiteral("fejl.pdf"));
        QVERIFY(!app::exportPdf(&view, path, QString()));
        QVERIFY(fl::palette() == dark);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(view.html(), std::string("<p>Tekst</p>"));
    }

    void unwritablePathFails() {
        app::SheetView view(nullptr);
        view.setContent({"<p>Tekst</p>", {}});
        const QString missing = dir.filePath(QStringLiteral("findes-ikke/ark.pdf"));
        QVERIFY(!app::exportPdf(&view, missing, QString()));
        QVERIFY(!QFile::exists(missing));
        QVERIFY(!app::exportPdf(&view, dir.path(), QString())); // a folder
        QVERIFY(fl::palette() == fl::Palette());
    }

    // The pages are drawn from the event loop: the button counts them, then tells the outcome.
    void buttonReportsTheOutcome() {
        app::SheetView view(nullptr);
        view.setContent({steps(40), {}});
        QPushButton button(QStringLiteral("Hent som PDF"));
        const QString path = dir.filePath(QStringLiteral("knap.pdf"));
        app::PdfJob* job = app::exportPdfFromButton(&button, &view, path, QString());
        QVERIFY(job);
        // The button's width as a layout gives it, when it began and at each page.
        const auto width = [&] {
            return std::max(button.sizeHint().width(), button.minimumWidth());
        };
        const int began = width();
        std::vector<int> widths;
        connect(job, &app::PdfJob::progress, this, [&] { widths.push_back(width()); });
        QSignalSpy progress(job, &app::PdfJob::progress);
        QSignalSpy finished(job, &app::PdfJob::finished);
        QVERIFY(!QFile::exists(path)); // nothing in place before the last page
        QVERIFY(finished.wait(20000));
        QVERIFY(!progress.isEmpty());
        const int pages = progress.first().at(1).toInt();
        QVERIFY(pages >= 2);
        QCOMPARE(progress.size(), pages);
        QCOMPARE(progress.first().at(0).toInt(), 1);
        QCOMPARE(progress.last().at(0).toInt(), pages);
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(button.text(), QStringLiteral("✓ PDF gemt"));
        // As wide while it counts the pages as when it began, so that "Stop" beside it stays.
        QCOMPARE(widths.size(), pages);
        QVERIFY2(std::all_of(widths.begin(), widths.end(), [&](int w) { return w == began; }),
                 qPrintable(QStringLiteral("%1, then %2 … %3 px")
                                .arg(began)
                                .arg(widths.front())
                                .arg(widths.back())));
        QCOMPARE(infoField(pdfInfo(path), QStringLiteral("Pages")).toInt(), pages);
        QTRY_COMPARE_WITH_TIMEOUT(button.text(), QStringLiteral("Hent som PDF"), 4000);
        QString error;
        QVERIFY(!app::exportPdfFromButton(&button, &view, dir.filePath("mangler/knap.pdf"), {},
                                          &error));
        QCOMPARE(button.text(), QStringLiteral("✗ PDF ikke gemt"));
        QVERIFY2(error.contains(QStringLiteral("Vælg en anden mappe")), qPrintable(error));
    }

    // Stopped after its first page, an export leaves no file, not even a temporary one, and an
    // older file of the name as it was.
    void stoppedExportLeavesNoFile() {
        app::SheetView view(nullptr);
        view.setContent({steps(40), {}});
        QTemporaryDir folder(dir.filePath(QStringLiteral("stop-XXXXXX")));
        for (const bool older : {false, true}) {
            const QString path = folder.filePath(QStringLiteral("ark.pdf"));
            if (older) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("ældre");
            }
            app::PdfJob* job = app::startPdfExport(&view, path, QString());
            QVERIFY(job);
            QObject::connect(job, &app::PdfJob::progress, job, [job](int, int pages) {
                QVERIFY(pages >= 2);
                job->cancel();
            });
            QSignalSpy finished(job, &app::PdfJob::finished);
            QPointer<app::PdfJob> alive(job);
            QVERIFY(finished.wait(20000));
            QCOMPARE(finished.first().at(0).toBool(), false);
            QCOMPARE(finished.first().at(1).toString(), QString()); // stopped, no failure
            QTRY_VERIFY(!alive);                                    // the job is gone
            const QStringList left = QDir(folder.path()).entryList(QDir::Files);
            QCOMPARE(left, older ? QStringList{QStringLiteral("ark.pdf")} : QStringList());
            if (older) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                QCOMPARE(file.readAll(), QByteArray("ældre"));
            }
        }
    }

    // A long sheet is laid out beside the window: the event loop keeps turning before the first
    // page as between pages. Stopped then, the export ends at once and leaves no file; the job
    // goes when the layout is back.
    void windowAnswersWhileTheSheetIsLaidOut() {
        app::SheetView view(nullptr);
        view.setContent({steps(600), {}});
        for (const bool stop : {false, true}) {
            const QString path = dir.filePath(stop ? QStringLiteral("stoppet-lang.pdf")
                                                   : QStringLiteral("lang.pdf"));
            int turns = 0;
            int turnsBeforeFirstPage = -1;
            QTimer turn;
            turn.setInterval(0);
            QObject::connect(&turn, &QTimer::timeout, [&] { ++turns; });
            app::PdfJob* job = app::startPdfExport(&view, path, QString());
            QVERIFY(job);
            QCOMPARE(job->pageCount(), 0); // the layout has only begun
            QPointer<app::PdfJob> alive(job);
            QSignalSpy finished(job, &app::PdfJob::finished);
            QObject::connect(job, &app::PdfJob::progress, job, [&](int page, int) {
                if (page == 1)
                    turnsBeforeFirstPage = turns;
            });
            turn.start();
            if (stop) {
                QTimer::singleShot(0, job, &app::PdfJob::cancel);
                QVERIFY(finished.wait(20000));
                QCOMPARE(finished.first().at(0).toBool(), false);
                QCOMPARE(finished.first().at(1).toString(), QString());
                QVERIFY(alive); // still waiting for its layout, not holding the window
                QTRY_VERIFY_WITH_TIMEOUT(!alive, 20000);
                QVERIFY(!QFile::exists(path));
                QCOMPARE(turnsBeforeFirstPage, -1);
            } else {
                QVERIFY(finished.wait(60000));
                QCOMPARE(finished.first().at(0).toBool(), true);
                QVERIFY2(turnsBeforeFirstPage >= 3,
                         qPrintable(QString::number(turnsBeforeFirstPage)));
            }
        }
    }

    // A file that cannot be made where the user chose: the sentence says where, the system's
    // reason and what to do; nothing is written.
    void unwritableFolderIsExplained() {
        app::SheetView view(nullptr);
        view.setContent({"<p>Tekst</p>", {}});
        QFile plain(dir.filePath(QStringLiteral("en-fil")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        struct Case {
            QString path;
            QString folder;      // named in the sentence
            QStringList reasons; // the system's, in Danish
        };
        const Case cases[] = {
            {dir.filePath(QStringLiteral("findes-ikke/ark.pdf")),
             dir.filePath(QStringLiteral("findes-ikke")),
             {QStringLiteral("Mappen findes ikke")}},
            {dir.filePath(QStringLiteral("en-fil/ark.pdf")),
             dir.filePath(QStringLiteral("en-fil")),
             {QStringLiteral("En del af stien er ikke en mappe")}},
            {dir.path(),
             QFileInfo(dir.path()).absolutePath(), // a folder of that name
             {QStringLiteral("Der står en mappe med det navn")}},
            // A folder the system refuses, even to the administrator.
            {QStringLiteral("/sys/ark.pdf"),
             QStringLiteral("/sys"),
             {QStringLiteral("Tilladelse nægtet"), QStringLiteral("Drevet kan kun læses")}},
        };
        for (const Case& c : cases) {
            QString error;
            QVERIFY(!app::startPdfExport(&view, c.path, QString(), nullptr, &error));
            QVERIFY2(error.startsWith(QStringLiteral("PDF'en kunne ikke gemmes som »")),
                     qPrintable(error));
            QVERIFY2(error.contains(QStringLiteral("i mappen »%1«").arg(c.folder)),
                     qPrintable(error));
            QVERIFY2(error.endsWith(QStringLiteral("Vælg en anden mappe, fx Dokumenter, og prøv "
                                                   "igen.")),
                     qPrintable(error));
            // The system's reason stands between the place and the advice.
            const QString reason = error.section(QStringLiteral("«: "), 1)
                                       .section(QStringLiteral(". Vælg"), 0, 0)
                                       .trimmed();
            QVERIFY2(reason.size() >= 5, qPrintable(error));
            QVERIFY2(c.reasons.contains(reason), qPrintable(error));
            QVERIFY(!QFileInfo(c.path).isFile());
        }
        QVERIFY(fl::palette() == fl::Palette());
    }

    // A figure whose SVG gives no size and draws nothing keeps the place of 460 × 280 its tag
    // gives it, white on the paper, and the file is written.
    void figureWithoutSizeIsPrintedAt460By280() {
        const app::SheetContent content = app::buildSheet([] {
            // no size, no view box and nothing drawn: no size to take from it
            const std::string src =
                fl::addSheetFigure("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
            return "<p><img src=\"" + src + "\" width=\"460\" height=\"280\"></p>";
        });
        const app::PrintLayout print =
            app::layOutForPrint(content, app::printBodySize(), Qt::black);
        QSizeF place;
        for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                    image.isValid())
                    place = QSizeF(image.width(), image.height());
        QCOMPARE(place, QSizeF(460, 280));
        QImage paper(500, 300, QImage::Format_RGB32);
        paper.fill(Qt::black);
        QPainter painter(&paper);
        app::drawPrintedFigure(&painter, QRectF(QPointF(20, 10), place),
                               {app::svgForQt(content.images.figures[0]), 0, {}, false});
        painter.end();
        QCOMPARE(paper.pixelColor(20, 10), QColor(Qt::white));
        QCOMPARE(paper.pixelColor(479, 289), QColor(Qt::white));
        QCOMPARE(paper.pixelColor(19, 9), QColor(Qt::black));
        QCOMPARE(paper.pixelColor(480, 290), QColor(Qt::black));
        app::SheetView view(nullptr);
        view.setContent(content);
        QVERIFY(app::exportPdf(&view, dir.filePath(QStringLiteral("figur.pdf")), QString()));
    }

    // Figures go into the file as vectors: no picture of them, their labels as text that a
    // reader finds (an index, Danish letters, Ω), each once, also on a page that shows a piece.
    // On paper a piece shows exactly its part of the drawing, a turned figure is turned a quarter
    // to the left, and nothing is drawn outside the place laid out for it.
    void figuresArePrintedAsVectors() {
        const std::string svg =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"200\">"
            "<rect x=\"0\" y=\"0\" width=\"200\" height=\"100\" fill=\"#ff0000\"/>"
            "<rect x=\"200\" y=\"0\" width=\"200\" height=\"100\" fill=\"#00ff00\"/>"
            "<rect x=\"0\" y=\"100\" width=\"400\" height=\"100\" fill=\"#0000ff\"/>"
            "<text x=\"100\" y=\"60\" text-anchor=\"middle\" font-family=\"Times New Roman\" "
            "font-size=\"20\" fill=\"#fff\" stroke=\"#fff\" stroke-width=\"4\">U<tspan dy=\"4\" "
            "font-size=\"14\">R10</tspan> = 5 Ω</text>"
            "<text x=\"100\" y=\"60\" text-anchor=\"middle\" font-family=\"Times New Roman\" "
            "font-size=\"20\">U<tspan dy=\"4\" font-size=\"14\">R10</tspan> = 5 Ω</text>"
            "<text x=\"300\" y=\"160\" font-size=\"20\">Spænding på ærø</text></svg>";
        {
            app::SheetView view(nullptr);
            view.setProvider([&] {
                return "<p>Før</p><p class=\"fig\"><img src=\"" + fl::addSheetFigure(svg) +
                       "\" width=\"400\" height=\"200\"></p><p>Efter</p>";
            });
            const QString path = dir.filePath(QStringLiteral("vektor.pdf"));
            QVERIFY(app::exportPdf(&view, path, QString()));
            QCOMPARE(printedPictures(path).count, 0);
            const QString text = pdfText(path);
            QCOMPARE(text.count(QStringLiteral("UR10 = 5 Ω")), 1); // the halo is no text
            QVERIFY2(text.contains(QStringLiteral("Spænding på ærø")), qPrintable(text));
        }
        const QByteArray drawn = app::svgForQt(svg);
        struct Case {
            const char* name;
            app::PrintedFigure figure;
            QRect place;
            // Colours at points of the place, as fractions of its width and height.
            std::vector<std::pair<QPointF, QColor>> colours;
        };
        const Case cases[] = {
            {"hel",
             {drawn, 0, {}, false},
             {20, 10, 400, 200},
             {{{0.25, 0.1}, Qt::red}, {{0.75, 0.25}, Qt::green}, {{0.5, 0.75}, Qt::blue}}},
            {"stykke",
             {drawn, 800, {400, 0, 400, 200}, false},
             {20, 10, 400, 200},
             {{{0.02, 0.05}, Qt::green}, {{0.98, 0.95}, Qt::green}}},
            {"stykke forneden",
             {drawn, 800, {0, 200, 400, 200}, false},
             {20, 10, 400, 200},
             {{{0.02, 0.05}, Qt::blue}, {{0.98, 0.95}, Qt::blue}}},
            {"drejet",
             {drawn, 400, {}, true},
             {20, 10, 200, 400},
             {{{0.25, 0.9}, Qt::red}, {{0.25, 0.1}, Qt::green}, {{0.75, 0.5}, Qt::blue}}},
        };
        for (const Case& c : cases) {
            QImage paper(440, 440, QImage::Format_RGB32);
            paper.fill(Qt::black);
            QPainter painter(&paper);
            app::drawPrintedFigure(&painter, c.place, c.figure);
            painter.end();
            for (const auto& [at, colour] : c.colours) {
                const QPoint point(c.place.x() + int(at.x() * c.place.width()),
                                   c.place.y() + int(at.y() * c.place.height()));
                QVERIFY2(paper.pixelColor(point) == colour,
                         qPrintable(QStringLiteral("%1 at %2,%3: %4")
                                        .arg(QString::fromUtf8(c.name))
                                        .arg(point.x())
                                        .arg(point.y())
                                        .arg(paper.pixelColor(point).name())));
            }
            // Nothing outside its place.
            for (int y = 0; y < paper.height(); ++y)
                for (int x = 0; x < paper.width(); ++x)
                    if (!c.place.contains(x, y) && paper.pixelColor(x, y) != QColor(Qt::black))
                        QFAIL(qPrintable(QStringLiteral("%1: drawn at %2,%3")
                                             .arg(QString::fromUtf8(c.name))
                                             .arg(x)
                                             .arg(y)));
        }
    }

    // A figure that is mostly margin is printed cut to its ink, so that one that fits a page at
    // a readable size is moved, never cut: the current triangle of a parallel RC circuit at
    // 130 % text (drawn on a square canvas, inked only in its middle).
    // Formulas go into the file as vectors, laid out exactly as large as their pictures and drawn
    // where the pictures drew them: fractions, roots, indices, powers, the pieces of a formula
    // broken for the paper, a size named in the source and one set smaller than its text, at
    // 100 % and 130 % text. Their letters are the file's text; no picture is left in it.
    void formulasArePrintedAsVectors() {
        struct Case {
            const char* name;
            const char* formula;
            const char* size; // named in the source, else the text's
        };
        const Case cases[] = {
            {"brøker", "U/(R_1+R_2)+U_2/R_2", ""},
            {"rødder", "sqrt(P*R)*sqrt(U_1/R_1)", ""},
            {"rod af brøk", "sqrt(S**2/(U_P*I_P))", "@25.3"},
            {"potens og indeks", "I_L**2*R_L/cos(phi)+U_R15**2/R_a", ""},
            {"sat mindre", "(U_R15+U_R16)/(R_a*R_b)-sqrt(2)", "@11.2"},
        };
        // Serves formulas as the print document does, or as the pictures they were.
        class Served : public QTextDocument {
        public:
            Served(const fl::SheetImages& images, bool printed) : images(images), printed(printed) {
                app::sizeFormulasToText(this, printed);
                setDefaultFont(app::sheetTextFont());
                setDocumentMargin(0);
            }

        protected:
            QVariant loadResource(int type, const QUrl& name) override {
                const QString source = name.toString();
                if (type != QTextDocument::ImageResource || !source.startsWith(QLatin1String("m:")))
                    return QTextDocument::loadResource(type, name);
                if (!printed)
                    return app::renderSheetFormula(images, source, Qt::black, 3);
                const auto formula = app::printedSheetFormula(images, source, Qt::black, 3);
                return formula ? QVariant::fromValue(*formula) : QVariant();
            }

        private:
            const fl::SheetImages& images;
            bool printed;
        };
        // Each formula's place in the laid-out document.
        const auto places = [](QTextDocument& document) {
            document.setTextWidth(700);
            document.documentLayout()->documentSize();
            std::vector<QRectF> out;
            for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    if (!it.fragment().charFormat().isImageFormat())
                        continue;
                    const int at = it.fragment().position() - b.position();
                    const QTextLine line = b.layout()->lineForTextPosition(at);
                    const QPointF corner = b.layout()->position() + QPointF(line.cursorToX(at), 0);
                    out.emplace_back(corner.x(), corner.y() + line.y(),
                                     line.cursorToX(at + 1) - line.cursorToX(at), line.height());
                }
            return out;
        };
        const auto paper = [](QTextDocument& document) {
            QImage image(700, int(document.size().height()) + 1, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            document.drawContents(&painter);
            return image;
        };
        const auto inkIn = [](const QImage& image, const QRect& rect) {
            QRect ink;
            for (int y = std::max(0, rect.top()); y <= rect.bottom() && y < image.height(); ++y)
                for (int x = std::max(0, rect.left()); x <= rect.right() && x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        ink |= QRect(x, y, 1, 1);
            return ink;
        };
        const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
        for (const double scale : {1.0, 1.3}) {
            app::setTextScale(scale);
            fl::SheetImages images;
            std::string html;
            for (const Case& c : cases) {
                const fl::NodePtr tree = fl::parse(c.formula);
                images.formulas.push_back(tree);
                const std::string source = "m:" + std::to_string(images.formulas.size() - 1);
                html += "<p>" + std::string(c.name) + " <img src=\"" + source + c.size + "\"></p>";
                // Broken for the paper: its pieces, a picture where one is needed.
                html += "<p>" + app::formulaPieces(tree, images.formulas) + "</p>";
            }
            Served pictures(images, false);
            Served printed(images, true);
            pictures.setHtml(QString::fromStdString(html));
            printed.setHtml(QString::fromStdString(html));
            const std::vector<QRectF> laid = places(pictures);
            QCOMPARE(places(printed), laid);
            QVERIFY2(laid.size() >= std::size(cases) + 8, qPrintable(QString::number(laid.size())));
            const QImage drawn = paper(printed);
            const QImage shown = paper(pictures);
            for (const QRectF& place : laid) {
                const QString where =
                    QStringLiteral("%1 % at %2, %3").arg(scale * 100).arg(place.x()).arg(place.y());
                const QRect a = inkIn(drawn, place.toAlignedRect().adjusted(-2, -2, 2, 2));
                const QRect b = inkIn(shown, place.toAlignedRect().adjusted(-2, -2, 2, 2));
                QVERIFY2(!b.isEmpty(), qPrintable(where));
                QVERIFY2(std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1 &&
                             std::abs(a.right() - b.right()) <= 1 &&
                             std::abs(a.bottom() - b.bottom()) <= 1,
                         qPrintable(where + QStringLiteral(": ink (%1, %2)–(%3, %4), the "
                                                           "picture's (%5, %6)–(%7, %8)")
                                                .arg(a.left())
                                                .arg(a.top())
                                                .arg(a.right())
                                                .arg(a.bottom())
                                                .arg(b.left())
                                                .arg(b.top())
                                                .arg(b.right())
                                                .arg(b.bottom())));
            }
        }
        app::setTextScale(1.0);
        // In the file: no picture, the letters as text, a Greek letter and a decimal comma right.
        const app::SheetContent content = app::buildSheet([] {
            return "<p>Effekt i spolen</p>" +
                   fl::eqTable({{fl::varSpan("P"),
                                 fl::mathImg(fl::parse("U_L*I_L*cosphi/(2.5*R_s)")), "", false}});
        });
        app::SheetView view(nullptr);
        view.setContent(content);
        const QString path = dir.filePath(QStringLiteral("formel-vektor.pdf"));
        QVERIFY(app::exportPdf(&view, path, QStringLiteral("Formel")));
        QCOMPARE(printedPictures(path).count, 0);
        const QString text = pdfText(path);
        for (const char* letters : {"cos", "φ", "U", "·", "2,5", "R"})
            QVERIFY2(text.contains(QString::fromUtf8(letters)), letters);
    }

    void smallFiguresArePrintedWhole() {
        const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
        app::setTextScale(1.3);
        const app::SheetContent content = app::buildSheet([] {
            return fl::explainFormula(*fl::findFormula("pRC"), {{"I_R", 3}, {"I_C", 4}}, {}, "I")
                .html;
        });
        QVERIFY(!content.images.figures.empty());
        const QSize body = app::printBodySize();
        const app::PrintLayout print = app::layOutForPrint(content, body, Qt::black);
        QVERIFY2(!print.document->toPlainText().contains(QStringLiteral("Tegningen er for stor")),
                 "printed in pieces");
        int whole = 0;
        for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                if (image.isValid() && image.name().startsWith(QLatin1String("f:"))) {
                    ++whole;
                    QVERIFY(image.width() <= body.width() && image.height() <= body.height());
                }
            }
        QCOMPARE(whole, int(content.images.figures.size()));
        if (!qEnvironmentVariableIsEmpty("AMPELORA_SHOT_DIR")) {
            app::SheetView view(nullptr);
            view.setContent(content);
            const QString path = dir.filePath(QStringLiteral("stroemtrekant.pdf"));
            QVERIFY(app::exportPdf(&view, path, QString()));
            keepToLookAt(path, QStringLiteral("stroemtrekant-130.pdf"));
        }
    }

    // A sheet that is one card prints in the document's own frame drawn as the card, its text
    // where the card's table held it; a table there that fits the paper keeps its columns,
    // while one too wide is narrowed.
    void aSoleCardPrintsInTheDocumentsFrame() {
        std::string wide = "<table class=\"data\">";
        for (int r = 0; r < 3; ++r) {
            wide += "<tr>";
            for (int c = 0; c < 7; ++c)
                wide += "<td>Isolationsmodstanden" + std::to_string(r * 10 + c) + "</td>";
            wide += "</tr>";
        }
        wide += "</table>";
        const std::string inner =
            "<p>Før tabellerne, en linje lang nok til at gå over flere linjer på papiret, så "
            "bredden af kortets indhold tæller med, når den brydes, og ikke kun dens start.</p>"
            "<table class=\"data\"><tr><td>R1</td><td>10 Ω</td><td>2 A</td></tr><tr><td>R2</td>"
            "<td>20 Ω</td><td>1 A</td></tr></table>" +
            wide;
        const auto laid = [](const std::string& html) {
            return app::layOutForPrint(app::buildSheet([&] { return html; }), app::printBodySize(),
                                       Qt::black);
        };
        const app::PrintLayout sole = laid("<div class=\"card sheet\">" + inner + "</div>");
        // With text after it, the card is printed as a table around its content.
        const app::PrintLayout boxed =
            laid("<div class=\"card sheet\">" + inner + "</div><p>Efter kortet.</p>");
        QTextDocument& doc = *sole.document;
        QCOMPARE(doc.rootFrame()->frameFormat().border(), 1.0);
        const QList<QTextFrame*> tables = doc.rootFrame()->childFrames();
        QCOMPARE(tables.size(), 2);
        const auto* fits = qobject_cast<QTextTable*>(tables[0]);
        const auto* tooWide = qobject_cast<QTextTable*>(tables[1]);
        QVERIFY(fits && tooWide);
        QCOMPARE(fits->columns(), 3);
        QCOMPARE(fits->rows(), 2);
        QVERIFY(tooWide->rows() > 3);
        QVERIFY(doc.documentLayout()->documentSize().width() <= app::printBodySize().width() + 1);
        // The first paragraph wraps at the same width and stands within half a pixel of it.
        const QTextBlock first = doc.begin();
        const QTextBlock inBox = boxed.document->findBlock(
            boxed.document->toPlainText().indexOf(QStringLiteral("Før tabellerne")));
        QCOMPARE(first.text(), inBox.text());
        QCOMPARE(first.layout()->lineCount(), inBox.layout()->lineCount());
        const QRectF here = doc.documentLayout()->blockBoundingRect(first);
        const QRectF there = boxed.document->documentLayout()->blockBoundingRect(inBox);
        QCOMPARE(here.width(), there.width());
        QVERIFY2(std::abs(here.x() - there.x()) <= 0.5 && std::abs(here.y() - there.y()) <= 0.5,
                 qPrintable(QStringLiteral("%1,%2 against %3,%4")
                                .arg(here.x())
                                .arg(here.y())
                                .arg(there.x())
                                .arg(there.y())));
    }

private:
    QTemporaryDir dir{QStringLiteral("/tmp/calcpanel-pdf-XXXXXX")};
};

QTEST_MAIN(TestPdfExport)
#include "tst_pdf_export.moc"
