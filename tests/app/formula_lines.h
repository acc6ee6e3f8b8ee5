#pragma once

// The formula lines of a laid-out sheet: the left and right cells of its equation tables (the
// tables whose middle column holds only "="), and where Qt broke them; and the breaks of running
// text that cut what reads as one.

#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

namespace formulalines {

inline bool isEquationTable(const QTextTable* table) {
    if (table->columns() < 3 || table->columns() > 4)
        return false;
    bool equals = false;
    for (int row = 0; row < table->rows(); ++row) {
        const QTextTableCell cell = table->cellAt(row, 1);
        if (cell.column() != 1 || cell.columnSpan() != 1)
            return false;
        const QString text = cell.firstCursorPosition().block().text().trimmed();
        if (!text.isEmpty() && text != QStringLiteral("="))
            return false;
        equals = equals || !text.isEmpty();
    }
    return equals;
}

// The blocks of the equation tables' left and right cells, laid out.
inline std::vector<QTextBlock> formulaBlocks(QTextDocument* document) {
    document->documentLayout()->documentSize();
    std::vector<QTextBlock> blocks;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextCursor at(block);
        const QTextTable* table = at.currentTable();
        if (!table || !isEquationTable(table))
            continue;
        const int column = table->cellAt(at).column();
        if ((column == 0 || column == 2) && block.layout())
            blocks.push_back(block);
    }
    return blocks;
}

inline QString plain(QString text) {
    return text.replace(QChar::Nbsp, u' ');
}

// The formula lines that wrapped although the sheet had room for them whole: their left edge
// plus their width on one line stays inside the sheet's text, the document's frame aside.
inline QStringList needlessWraps(QTextDocument* document) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    const QTextFrameFormat frame = document->rootFrame()->frameFormat();
    const qreal right =
        document->textWidth() - frame.rightMargin() - frame.border() - frame.padding();
    QStringList faults;
    for (const QTextBlock& block : formulaBlocks(document)) {
        const QTextLayout* lines = block.layout();
        if (lines->lineCount() < 2)
            continue;
        // A break swallows its blank: allow a generous blank per break.
        qreal natural = 0;
        for (int i = 0; i < lines->lineCount(); ++i)
            natural += lines->lineAt(i).naturalTextWidth() + (i > 0 ? 10 : 0);
        const qreal left = layout->blockBoundingRect(block).left();
        if (left + natural < right)
            faults << QStringLiteral("\"%1\" in %2 lines, %3 px wide from x %4, the sheet to x %5")
                          .arg(plain(block.text()))
                          .arg(lines->lineCount())
                          .arg(natural)
                          .arg(left)
                          .arg(right);
    }
    return faults;
}

// Breaks in formula lines that do not follow an operator and a blank, as "…before|after…": a
// formula line may end after "·", "+", "−", "=" and the like, never between cos and φ, inside a
// number or between it and its unit, after "(" or before ")". A picture of a broken formula
// draws the operator after it itself: a line may end after a picture where the next line
// begins with neither an operator nor ")".
inline QStringList badBreaks(QTextDocument* document, int* breaks = nullptr) {
    static const QString operators = QStringLiteral("·⋅×÷/+−±=≈≠<>≤≥");
    QStringList faults;
    for (const QTextBlock& block : formulaBlocks(document)) {
        const QString text = block.text();
        const QTextLayout* lines = block.layout();
        for (int i = 1; i < lines->lineCount(); ++i) {
            const int start = lines->lineAt(i).textStart();
            int end = start;
            while (end > 0 && text[end - 1].isSpace())
                --end;
            if (breaks)
                ++*breaks;
            if (end < start && end > 0 && operators.contains(text[end - 1]))
                continue;
            const QString next = text.mid(start).trimmed(); // no-break spaces as well
            if (end == start && end > 0 && text[end - 1] == QChar::ObjectReplacementCharacter &&
                !next.isEmpty() && !operators.contains(next.front()) && next.front() != u')')
                continue;
            faults << plain(text.left(start) + u'|' + text.mid(start));
        }
    }
    return faults;
}

// Where Qt broke the lines of a laid-out document's text (every block, table cells and all) so
// that the break cuts what reads as one, as "…before|after…": inside a word or a number ("0,|7",
// "G.|52.1", "U/|√3"), a number from its unit, a function from its argument, a page reference
// ("s.|12") or the left side of an operator from the operator. A line may end at a blank, after
// a dash or beside a picture.
inline QStringList proseBadBreaks(QTextDocument* document) {
    static const QString operators = QStringLiteral("·⋅×÷/+−±=≈≠<>≤≥");
    static const QString dashes = QStringLiteral("-\u2010\u2013\u2014");
    const QChar image(QChar::ObjectReplacementCharacter);
    const auto blank = [](QChar c) { return c.isSpace() || c == QChar::Nbsp; };
    document->documentLayout()->documentSize();
    QStringList faults;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout* lines = block.layout();
        for (int i = 1; lines && i < lines->lineCount(); ++i) {
            const int start = lines->lineAt(i).textStart();
            if (start <= 0 || start >= text.size())
                continue;
            int end = start; // the end of the last line's text, blanks left out
            while (end > 0 && blank(text[end - 1]))
                --end;
            // A line the text itself ends (<br>) is no break of Qt's.
            if (text.mid(end, start - end).contains(QChar::LineSeparator))
                continue;
            const QString before = text.left(end);
            const QString after = text.mid(start);
            bool bad = false;
            if (end == start) {
                bad = !dashes.contains(text[start - 1]) && text[start - 1] != image &&
                      text[start] != image;
            } else if (!before.isEmpty()) {
                const QChar next = after.front();
                static const QRegularExpression function(QStringLiteral("(cos|sin|tan)[²³]?$"));
                // A number and the unit after it ("0,84211 år", "5 %"), not a count before a
                // word ("2 værdier") or a name ("R1 og").
                static const QRegularExpression number(
                    QStringLiteral("(^|[\\s(])[0-9]+([,.][0-9]+)?$"));
                static const QRegularExpression unit(
                    QStringLiteral("^([%‰°]|[\\p{L}]{1,3}[²³]?)($|[\\s.,;:)])"));
                const bool greek = next.unicode() >= 0x370 && next.unicode() <= 0x3ff;
                bad = (operators.contains(next) && (after.size() == 1 || blank(after[1]))) ||
                      (greek && before.contains(function)) ||
                      (before.contains(number) && after.contains(unit)) ||
                      (before.endsWith(QStringLiteral(" s.")) && next.isDigit()) ||
                      (after.startsWith(QStringLiteral("s. ")) && after.size() > 3 &&
                       after[3].isDigit());
            }
            if (bad)
                faults << plain(text.left(start) + u'|' + text.mid(start));
        }
    }
    return faults;
}

// Lines of a laid-out document wider than the room they were laid out in: a word or a picture
// that cannot wrap runs over the cell beside it ("ΔU<sub>net</sub>" under the "=").
inline QStringList overflowingLines(QTextDocument* document) {
    document->documentLayout()->documentSize();
    QStringList faults;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        for (int i = 0; lines && i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            if (line.naturalTextWidth() > line.width() + 1)
                faults << QStringLiteral("\"%1\" %2 px wide in %3")
                              .arg(plain(block.text().mid(line.textStart(), line.textLength())))
                              .arg(line.naturalTextWidth())
                              .arg(line.width());
        }
    }
    return faults;
}

// Lines of a laid-out document's table cells drawn over a line of another cell of their row (a
// wrapped formula's side under the "=" and the right side beside it), and lines that run past
// the document's right edge, where paper and screen cut them off (a view scrolls only as far as
// the document's width).
inline QStringList overlappingLines(QTextDocument* document) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    struct Ink {
        QRectF box;
        QString text;
    };
    // Per table and row, per column: the ink of the lines of the cell's own blocks.
    std::map<std::pair<const QTextTable*, int>, std::map<int, std::vector<Ink>>> rows;
    QStringList faults;
    const qreal edge = layout->documentSize().width();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        if (!lines || block.text().isEmpty())
            continue;
        const QRectF box = layout->blockBoundingRect(block);
        const QTextCursor at(block);
        const QTextTable* table = at.currentTable();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            if (line.naturalTextWidth() <= 0)
                continue;
            const qreal left = box.x() + line.cursorToX(line.textStart());
            const Ink ink{QRectF(left, box.y() + line.y(), line.naturalTextWidth(), line.height()),
                          plain(block.text().mid(line.textStart(), line.textLength()))};
            if (ink.box.right() > edge + 1)
                faults << QStringLiteral("\"%1\" ends at x %2, past the edge at %3")
                              .arg(ink.text)
                              .arg(ink.box.right())
                              .arg(edge);
            if (table) {
                const QTextTableCell cell = table->cellAt(at);
                rows[{table, cell.row()}][cell.column()].push_back(ink);
            }
        }
    }
    for (const auto& [row, cells] : rows)
        for (auto a = cells.begin(); a != cells.end(); ++a)
            for (auto b = std::next(a); b != cells.end(); ++b)
                for (const Ink& one : a->second)
                    for (const Ink& other : b->second)
                        if (one.box.adjusted(0.5, 0.5, -0.5, -0.5)
                                .intersects(other.box.adjusted(0.5, 0.5, -0.5, -0.5)))
                            faults
                                << QStringLiteral("\"%1\" over \"%2\"").arg(one.text, other.text);
    return faults;
}

} // namespace formulalines
