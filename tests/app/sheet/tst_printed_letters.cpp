// Every letter a printed sheet puts on paper, measured as the print draws it: the pages' text,
// the figures' labels (circuit drawings whole, cut into pieces or turned, phasor and vector
// figures, triangles, symbol figures) and the typeset formulas, at 100 %, 115 % and 130 % text.
// None may stand smaller than the running text's own subscripts at that text size.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QScopeGuard>
#include <QTextDocument>
#include <QtTest>

#include "catalogue/formula_catalogue.h"
#include "catalogue/random_values.h"
#include "catalogue/worked_solution.h"
#include "core/expr.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "learn/formula_exercise.h"
#include "print/sheet_print.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "tools/ac_solve.h"
#include "tools/tool_out.h"

#include "../../../bench/circuit_worksheets.h"
#include "text_recorder.h"

namespace {

// One letter run as the painter hands it to the paper: its size in pixels of 1/96 inch on the
// paper, counted as the running text's size whose digits stand as tall.
struct Drawn {
    double pixels = 0;
    QString text;
    QString family;
};

// How tall a family's digits stand per pixel of its size.
double digitsTall(const QString& family) {
    static std::map<QString, double> known;
    auto [pos, fresh] = known.try_emplace(family);
    if (fresh) {
        QFont font(family);
        font.setPixelSize(200);
        pos->second =
            QFontMetricsF(font).tightBoundingRect(QStringLiteral("0123456789")).height() / 200;
    }
    return pos->second;
}

// Every letter of the sheet as print lays it out and draws it, the pages' own scale counted.
std::vector<Drawn> printedLetters(const std::function<std::string()>& sheet) {
    const app::SheetContent content = app::buildSheet(sheet);
    const app::PrintLayout print = app::layOutForPrint(content, app::printBodySize(), Qt::black);
    sheettest::TextRecorder paper({794, 1123});
    QPainter painter(&paper);
    painter.scale(print.shrink, print.shrink);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    print.document->documentLayout()->draw(&painter, context);
    painter.end();
    std::vector<Drawn> letters;
    for (const sheettest::TextRecorder::Drawn& run : paper.drawn()) {
        if (run.text.trimmed().isEmpty())
            continue;
        const QFont& font = run.font;
        const double own =
            font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
        // The letters' height on paper: the transform's scale across the line, turned or not.
        const double scale = std::hypot(run.transform.m21(), run.transform.m22());
        letters.push_back(
            {own * scale * digitsTall(font.family()) / digitsTall(app::sheetTextFont().family()),
             run.text, font.family()});
    }
    return letters;
}

std::string circuitSheet(const benchcircuit::Circuit& circuit) {
    return benchcircuit::worksheet(circuit);
}

std::string acCalculator() {
    fl::ToolOut out;
    fl::acSolve(out, {{"U", "230"}, {"f", "50"}, {"R", "50"}, {"L", "0,15"}, {"C", "40µ"}});
    return out.html;
}

// The worked solution of the first formula drawn with each figure: triangles, a phasor, a
// power triangle, symbol figures.
std::string formulaFigures() {
    std::string html;
    for (const char* key : {"ZRL", "komp", "vec1", "shunt", "trafo", "tfY", "par2"}) {
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue()) {
            if (entry.figureKey != key)
                continue;
            fl::rng().seed(3);
            std::map<std::string, double> values = fl::drawFormulaValues(entry);
            const std::string target = entry.solved.front().first;
            values.erase(target);
            html += fl::explainFormula(entry, values, {}, target).html;
            break;
        }
    }
    return html;
}

// Indices written as characters in a caption and a step's title, and the running text's own.
std::string indexCharacters() {
    return "<p class=\"fig\"><img src=\"" +
           fl::addSheetFigure("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" "
                              "height=\"80\"><rect x=\"1\" y=\"1\" width=\"198\" height=\"78\" "
                              "fill=\"none\" stroke=\"#888\"/></svg>") +
           "\" width=\"200\" height=\"80\"></p><p class=\"figcap\">L₁ afbrudt</p><div "
           "class=\"step\"><p class=\"h4\"><span class=\"stnum\">1</span> Find z₁, z₂ og "
           "Zₜ</p><p>Strømmen I<sub>L</sub> løber gennem R<sub>1</sub>.</p></div>";
}

} // namespace

class TestPrintedLetters : public QObject {
    Q_OBJECT

private slots:
    void everyLetterAsLargeAsTheRunningTextsSubscripts() {
        const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
        struct Case {
            const char* name;
            std::function<std::string()> sheet;
        };
        const Case cases[] = {
            {"kreds med 20 modstande", [] { return circuitSheet(benchcircuit::mixedDc20()); }},
            {"RLC parallel", [] { return circuitSheet(benchcircuit::rlcParallel()); }},
            {"vekselstrøm", acCalculator},
            {"formler med figurer", formulaFigures},
            {"indeks som tegn", indexCharacters},
        };
        QStringList small;
        for (const double scale : {1.0, 1.15, 1.3}) {
            app::setTextScale(scale);
            // The running text's subscripts, as print draws them.
            double subscript = 0;
            for (const Drawn& d :
                 printedLetters([] { return std::string("<p>Strømmen I<sub>L</sub></p>"); }))
                if (d.text == QLatin1String("L"))
                    subscript = d.pixels;
            QVERIFY(subscript > 0);
            for (const Case& c : cases) {
                const std::vector<Drawn> drawn = printedLetters(c.sheet);
                QVERIFY2(drawn.size() > 10, c.name);
                const auto least = std::min_element(
                    drawn.begin(), drawn.end(),
                    [](const Drawn& a, const Drawn& b) { return a.pixels < b.pixels; });
                if (least->pixels < subscript - 0.02)
                    small << QStringLiteral("%1 at %2 %: \"%3\" (%4) at %5 px, the running "
                                            "text's subscripts %6 px")
                                 .arg(QString::fromUtf8(c.name))
                                 .arg(scale * 100)
                                 .arg(least->text, least->family)
                                 .arg(least->pixels)
                                 .arg(subscript);
            }
        }
        QVERIFY2(small.isEmpty(), qPrintable(small.join(QStringLiteral("; "))));
    }

    // Paper's short letters stand at least 7 pixels high at 100 dpi, as the captions under the
    // figures: the grey captions of a sheet's result tiles ("cos φ", "P_tab tab") and the
    // indices in them ("tot", "r"), at 100 % and 130 %. Measured on the fonts the painter was
    // handed: the x-height of a run with a small letter, the capitals' height of one without.
    void shortLettersAreSevenPixelsAt100Dpi() {
        const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
        const auto tiles = [] {
            return "<h3 class=\"sh\">Resultater</h3>" +
                   fl::kvGrid({{"cosphi", 0.83, "", true},
                               {"R_tot", 405.5, "Ω", true},
                               {fl::varSpan("f_r") + " <span class=\"crumb\">rotorfrekvens</span>",
                                1.83, "Hz", false},
                               {fl::varSpan("P_tab") + " <span class=\"crumb\">tab</span>", 825.45,
                                "W", true}}) +
                   "<p class=\"crumb\">Blå værdier er fundet ved udregning</p>";
        };
        const double least = 7 * 96.0 / 100 - 0.5; // to the rounding at 100 dpi
        QStringList small;
        for (const double scale : {1.0, 1.3}) {
            app::setTextScale(scale);
            sheettest::TextRecorder paper({794, 1123});
            {
                const app::PrintLayout print =
                    app::layOutForPrint(app::buildSheet(tiles), app::printBodySize(), Qt::black);
                QPainter painter(&paper);
                QAbstractTextDocumentLayout::PaintContext context;
                print.document->documentLayout()->draw(&painter, context);
            }
            int runs = 0;
            for (const sheettest::TextRecorder::Drawn& run : paper.drawn()) {
                const QString letters = run.text.trimmed();
                if (!std::any_of(letters.begin(), letters.end(),
                                 [](QChar c) { return c.isLetterOrNumber(); }))
                    continue;
                ++runs;
                const QFontMetricsF metrics(run.font);
                const bool lower = std::any_of(letters.begin(), letters.end(),
                                               [](QChar c) { return c.isLower(); });
                const double tall = (lower ? metrics.xHeight() : metrics.capHeight()) *
                                    std::hypot(run.transform.m21(), run.transform.m22());
                if (tall < least)
                    small << QStringLiteral("\"%1\" %2 px at %3 %")
                                 .arg(letters)
                                 .arg(tall, 0, 'f', 2)
                                 .arg(scale * 100);
            }
            QVERIFY(runs >= 8);
        }
        QVERIFY2(small.isEmpty(), qPrintable(small.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestPrintedLetters)
#include "tst_printed_letters.moc"
