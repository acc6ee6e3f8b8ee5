// Worked solutions of every catalogue formula, laid out as a student sees them: a formula side
// written as text may wrap between its terms, never inside a word such as "cos".

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QtTest>

#include "catalogue/formula_catalogue.h"
#include "catalogue/random_values.h"
#include "catalogue/worked_solution.h"
#include "core/expr.h"
#include "learn/formula_exercise.h"
#include "sheet/sheet_view.h"

#include "formula_lines.h"

namespace {

// Where Qt may end a line without cutting a word: after a blank or a dash, or next to an image.
bool breakBetween(QChar before, QChar after) {
    const QChar image(QChar::ObjectReplacementCharacter);
    return before.isSpace() || before == image || after == image ||
           QStringLiteral("-\u2010\u2013\u2014\u2212/").contains(before);
}

// The first table-cell line of the document that starts inside a word, as "…before|after…".
QString firstCutWord(QTextDocument* document) {
    document->documentLayout()->documentSize(); // lays everything out
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextCursor at(block);
        if (!at.currentTable())
            continue;
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        for (int i = 1; layout && i < layout->lineCount(); ++i) {
            const int start = layout->lineAt(i).textStart();
            if (start <= 0 || start >= text.size())
                continue;
            if (!breakBetween(text[start - 1], text[start]))
                return text.left(start) + "|" + text.mid(start);
        }
    }
    return {};
}

} // namespace

class TestWorkedWrapping : public QObject {
    Q_OBJECT

private slots:
    void noWordIsCutAtAnyWidth() {
        for (const int width : {720, 1024}) {
            app::SheetView view;
            view.resize(width, 100);
            view.setProvider([] { return std::string("<p>Formler</p>"); }); // something to expose
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            int sheets = 0;
            for (const fl::FormulaEntry& entry : fl::formulaCatalogue()) {
                fl::rng().seed(7);
                std::map<std::string, double> values;
                try {
                    values = fl::drawFormulaValues(entry);
                    std::map<std::string, double> scratch = values;
                    for (const fl::FormulaAux& aux : entry.aux)
                        scratch[aux.symbol] = fl::evaluate(fl::parse(aux.expr), scratch);
                    values[entry.solved.front().first] =
                        fl::evaluate(fl::parse(entry.solved.front().second), scratch);
                } catch (const std::exception&) {
                    continue; // a draw the exercises would throw away as well
                }
                for (const auto& [target, form] : entry.solved) {
                    std::map<std::string, double> known = values;
                    known.erase(target);
                    view.setProvider(
                        [&] { return fl::explainFormula(entry, known, {}, target).html; });
                    ++sheets;
                    const QString cut = firstCutWord(view.document());
                    QVERIFY2(cut.isEmpty(), qPrintable(QString("%1 for %2 at %3 px: %4")
                                                           .arg(QString::fromStdString(entry.id),
                                                                QString::fromStdString(target))
                                                           .arg(width)
                                                           .arg(cut)));
                    // Nor is a wrapped side drawn over the "=" or the note beside it.
                    const QStringList over = formulalines::overlappingLines(view.document());
                    QVERIFY2(over.isEmpty(), qPrintable(QString("%1 for %2 at %3 px: %4")
                                                            .arg(QString::fromStdString(entry.id),
                                                                 QString::fromStdString(target))
                                                            .arg(width)
                                                            .arg(over.join(QStringLiteral("; ")))));
                }
            }
            QVERIFY(sheets > 118);
        }
    }
};

QTEST_MAIN(TestWorkedWrapping)
#include "tst_worked_wrapping.moc"
