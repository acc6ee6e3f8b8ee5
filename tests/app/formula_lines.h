#pragma once

// The formula lines of a laid-out sheet: the left and right cells of its equation tables (the
// tables whose middle column holds only "="), and where Qt broke them.

#include <vector>

#include <QAbstractTextDocumentLayout>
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
// number or between it and its unit, after "(" or before ")".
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
            faults << plain(text.left(start) + u'|' + text.mid(start));
        }
    }
    return faults;
}

} // namespace formulalines
