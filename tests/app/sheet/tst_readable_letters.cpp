// Letters that read at every text size: an exercise whose question names a subscripted quantity
// over its circuit drawing, the alternating-current calculator's sheet with its figures and a
// series circuit's worksheet, whose drawings label each part's voltage with an index,
// shown and printed at 100 % and 130 % text. No letter, index or exponent is smaller than a
// typeset formula may shrink to, and the figures' labels grow with the text as the text does.
// Saves the pictures and the PDF files in $AMPELORA_SHOT_DIR, when set, for a look by eye.

#include <QTemporaryDir>
#include <QtTest>

#include "catalogue/random_values.h"
#include "circuit/circuit_keys.h"
#include "circuit/circuit_model.h"
#include "circuit_trees.h"
#include "learn/circuit_exercise.h"
#include "painted_letters.h"
#include "print/pdf_export.h"
#include "sheet/sheet_view.h"
#include "solve/circuit_solve.h"
#include "theme/theme.h"
#include "tools/ac_solve.h"
#include "tools/tool_out.h"

namespace {

// The first seed whose direct-current exercise asks for a quantity written with an index.
unsigned subscriptedQuestion() {
    for (unsigned seed = 1; seed < 500; ++seed) {
        fl::rng().seed(seed);
        const fl::Exercise ex = fl::makeCircuitExercise("dc", "");
        if (ex.valid && ex.questionHtml.find("(<span class=\"v\">") != std::string::npos &&
            ex.questionHtml.find("<sub>", ex.questionHtml.find("Find")) != std::string::npos)
            return seed;
    }
    return 0;
}

std::string acSheet() {
    fl::ToolOut out;
    fl::acSolve(out, {{"U", "230"}, {"f", "50"}, {"R", "50"}, {"L", "0,15"}, {"C", "40µ"}});
    return out.html;
}

// The worksheet of resistors in series, as the circuit page solves it: its drawing and its
// voltage share bar label every part's voltage with an index ("U" with the index "R3"), in a
// serif that draws a digit shorter than the running text does at the same size.
std::string seriesResistors() {
    std::vector<fl::CNodePtr> row;
    for (int i = 0; i < 4; ++i)
        row.push_back(sheettest::part("R", "r" + std::to_string(i), std::to_string(100 + i)));
    fl::Circuit circuit;
    circuit.mode = "dc";
    circuit.root = sheettest::node("S", "root", std::move(row));
    circuit.src["U"] = "230";
    fl::setCurrentCircuit(circuit);
    fl::renumberCircuit();
    return fl::solveCurrentCircuit().worksheet;
}

// The smallest label of each figure in the view, in the order they stand.
std::vector<double> figureLabels(app::SheetView& view) {
    std::vector<double> labels;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().toImageFormat().name().startsWith("f:")) {
                const int at = it.fragment().position() - block.position();
                const QTextLine line = block.layout()->lineForTextPosition(at);
                const int index =
                    app::sheetImageIndex(it.fragment().charFormat().toImageFormat().name());
                const lettertest::FigureText text =
                    lettertest::figureText(view.images().figures[std::size_t(index)]);
                labels.push_back(text.smallest * (line.cursorToX(at + 1) - line.cursorToX(at)) /
                                 text.width);
            }
    return labels;
}

} // namespace

class TestReadableLetters : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() { app::setTextScale(1.0); }

    void lettersReadAndFiguresGrowWithTheText() {
        if (!lettertest::havePoppler())
            QSKIP("pdftohtml/pdfimages (poppler-utils) not installed");
        const unsigned seed = subscriptedQuestion();
        QVERIFY(seed != 0);
        const std::function<std::string()> sheets[] = {
            [seed] {
                fl::rng().seed(seed);
                const fl::Exercise ex = fl::makeCircuitExercise("dc", "");
                return "<h2>" + ex.title + "</h2>" + ex.questionHtml;
            },
            acSheet,
            seriesResistors,
        };
        QTemporaryDir dir;
        std::vector<std::vector<double>>
            labels[std::size(sheets)]; // per sheet, at 100 % and at 130 %
        for (const double scale : {1.0, 1.3}) {
            app::setTextScale(scale);
            for (std::size_t i = 0; i < std::size(sheets); ++i) {
                const QString where = QStringLiteral("sheet %1 at %2 %").arg(i).arg(scale * 100);
                app::SheetView view;
                view.resize(1000, 100);
                view.setProvider(sheets[i]);
                view.show();
                QVERIFY(QTest::qWaitForWindowExposed(&view));
                const double least = app::smallestReadableLetter(view.document()->defaultFont());
                const lettertest::Smallest shown =
                    lettertest::smallestLetter(view.document(), view.images(), where);
                QVERIFY2(shown.pixels >= least - 0.01,
                         qPrintable(QStringLiteral("%1 at %2 px, the least %3 px")
                                        .arg(shown.where)
                                        .arg(shown.pixels)
                                        .arg(least)));
                labels[i].push_back(figureLabels(view));

                const QString pdf = dir.filePath(QStringLiteral("ark.pdf"));
                QVERIFY(app::exportPdf(&view, pdf, QString()));
                if (const QString shots = qEnvironmentVariable("AMPELORA_SHOT_DIR");
                    !shots.isEmpty()) {
                    const QString name =
                        QStringLiteral("%1/letters-%2-%3").arg(shots).arg(i).arg(int(scale * 100));
                    view.resize(1000, int(view.document()->size().height()) + 10);
                    QVERIFY(view.grab().save(name + ".png"));
                    QFile::remove(name + ".pdf");
                    QVERIFY(QFile::copy(pdf, name + ".pdf"));
                }
                lettertest::Smallest printed = lettertest::smallestPdfText(pdf);
                // Poppler reads the text sizes in whole pixels.
                QVERIFY2(printed.pixels >= least - 0.5 && printed.pixels < 1e9,
                         qPrintable(QStringLiteral("%1: %2 at %3 px, the least %4 px")
                                        .arg(where, printed.where)
                                        .arg(printed.pixels)
                                        .arg(least)));
                // On paper, every label's letters stand as tall as the print's least letter in
                // the running text's font at 100 %, the indices of serif labels too (whole
                // pixels): at larger text a figure may be drawn smaller to stand whole and
                // upright in its place.
                const double leastPrinted = app::smallestLetterAllowed() / scale;
                printed = lettertest::smallestPdfLetterByDigits(pdf);
                QVERIFY2(printed.pixels >= leastPrinted - 0.5 && printed.pixels < 1e9,
                         qPrintable(QStringLiteral("%1: %2 at %3 px, the least %4 px")
                                        .arg(where, printed.where)
                                        .arg(printed.pixels)
                                        .arg(leastPrinted)));
            }
        }
        // Every figure's labels are 1.3 times as large at 130 % (to a pixel of its width).
        for (const auto& sheet : labels) {
            QCOMPARE(sheet[0].size(), sheet[1].size());
            for (std::size_t f = 0; f < sheet[0].size(); ++f)
                QVERIFY2(std::abs(sheet[1][f] / sheet[0][f] - 1.3) < 0.01,
                         qPrintable(QStringLiteral("figure %1: %2 px, then %3 px")
                                        .arg(f)
                                        .arg(sheet[0][f])
                                        .arg(sheet[1][f])));
        }
    }
};

QTEST_MAIN(TestReadableLetters)
#include "tst_readable_letters.moc"
