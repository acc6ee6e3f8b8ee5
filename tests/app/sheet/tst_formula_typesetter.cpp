#include <algorithm>
#include <cmath>
#include <functional>

#include <QFontMetricsF>
#include <QPainter>
#include <QtTest>

#include "catalogue/formula_catalogue.h"
#include "catalogue/worked_solution.h"
#include "core/expr.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "core/typeset.h"
#include "sheet/formula_typesetter.h"

#include "text_recorder.h"

namespace {

constexpr double S = 18;

const app::FormulaStyle& style() {
    static const app::FormulaStyle s{QFont("DejaVu Serif"), QColor(Qt::black)};
    return s;
}

double w(const QString& text, double size = S) {
    return app::measureText(style(), text, size, false).width;
}
double w(const fl::NodePtr& tree, double size = S) {
    return app::measureFormula(style(), tree, size).width;
}

fl::NodePtr var(const char* name) {
    return fl::makeVar(name);
}
fl::NodePtr num(double value, bool degrees = false) {
    return fl::makeNum(value, degrees);
}
fl::NodePtr sum(fl::NodePtr a, int sign, fl::NodePtr b) {
    return fl::makeSum({{1, std::move(a)}, {sign, std::move(b)}});
}
fl::NodePtr prod(std::vector<fl::Factor> factors) {
    return fl::makeProd(std::move(factors));
}

// A call marked as the calculator's line marks it: its argument is read in degrees.
fl::NodePtr inDegrees(const fl::NodePtr& call) {
    auto marked = std::make_shared<fl::Node>(*call);
    marked->degrees = true;
    return marked;
}

// Rows of the image that hold ink somewhere between the given columns.
QList<int> inkRows(const QImage& image, int fromX, int toX) {
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < toX; ++x)
            if (qAlpha(image.pixel(x, y)) > 128) {
                rows << y;
                break;
            }
    return rows;
}

using sheettest::TextRecorder;

} // namespace

class TestFormulaTypesetter : public QObject {
    Q_OBJECT

private slots:
    void markupSplitsIntoRuns() {
        struct Case {
            const char* in;
            QList<QPair<QString, int>> want;
        };
        const Case cases[] = {
            {"I<sub>L</sub>", {{"I", 0}, {"L", 1}}},
            {"sin<sup>\u22121</sup>", {{"sin", 0}, {"\u22121", 2}}},
            {"<b>x</b><i>y</i><span class=\"v\">z</span>", {{"x", 0}, {"y", 0}, {"z", 0}}},
            {"a&amp;b&lt;c&nbsp;d&gt;", {{"a&b<c d&gt;", 0}}},
            {"a<br>b<img src=\"m:0\">c", {{"a", 0}, {"b", 0}, {"c", 0}}},
            {"<u>x</u>", {{"<u>x</u>", 0}}},
            {"", {}},
        };
        for (const Case& c : cases) {
            QList<QPair<QString, int>> got;
            for (const app::MarkupRun& run : app::splitMarkup(c.in))
                got.append({run.text, run.kind});
            QCOMPARE(got, c.want);
        }
    }

    void textAndMarkupMetrics() {
        QFont font("DejaVu Serif");
        font.setPixelSize(18);
        const QFontMetricsF metrics(font);
        const app::FormulaBox box = app::measureText(style(), "Rx", S, false);
        QCOMPARE(box.width, metrics.horizontalAdvance("Rx"));
        QCOMPARE(box.ascent, 0.85 * metrics.ascent());
        QCOMPARE(box.descent, 0.9 * metrics.descent());
        // Sizes below 6 px are drawn at 6.
        QCOMPARE(w("x", 2), w("x", 6));

        const app::FormulaBox i = app::measureText(style(), "I", S, true);
        const app::FormulaBox l = app::measureText(style(), "L", 0.72 * S, false);
        const app::FormulaBox sub = app::measureMarkup(style(), "I<sub>L</sub>", S, true);
        QCOMPARE(sub.width, i.width + l.width);
        QCOMPARE(sub.descent, std::max(i.descent, 0.25 * S + l.descent));
        QCOMPARE(sub.ascent, std::max(i.ascent, l.ascent - 0.25 * S));
        const app::FormulaBox sup = app::measureMarkup(style(), "x<sup>2</sup>", S, false);
        QCOMPARE(sup.ascent, 0.4 * S + app::measureText(style(), "2", 0.72 * S, false).ascent);
    }

    void productsSumsAndParentheses() {
        const double paren = w("(");
        const double dot = w(" \u00b7 ");
        const auto a = var("a");
        const auto b = var("b");
        const auto c = var("c");
        const auto ab = sum(a, 1, b);
        struct Case {
            const char* name;
            fl::NodePtr tree;
            double want;
        };
        const Case cases[] = {
            {"a·b", prod({{'*', a}, {'*', b}}), w(a) + dot + w(b)},
            {"(a+b)·c", prod({{'*', ab}, {'*', c}}), w(ab) + 2 * paren + dot + w(c)},
            {"a+b", ab, w(a) + w(" + ") + w(b)},
            {"a-b", sum(a, -1, b), w(a) + w(" \u2212 ") + w(b)},
            {"a+(-3)", sum(a, 1, num(-3)), w(a) + w(" + ") + 2 * paren + w(num(-3))},
            {"-3+a", sum(num(-3), 1, a), w(num(-3)) + w(" + ") + w(a)},
            {"-a", fl::makeSum({{-1, a}}), w("\u2212") + w(a)},
            {"empty product", prod({}), w("1")},
            {"lone sum factor", prod({{'*', ab}}), w(ab)},
            {"x^2", fl::makePow(var("x"), num(2)), w(var("x")) + 0.05 * S + w(num(2), 0.72 * S)},
            {"(a+b)^2", fl::makePow(ab, num(2)),
             w(ab) + 2 * paren + 0.05 * S + w(num(2), 0.72 * S)},
            {"(-2)^2", fl::makePow(num(-2), num(2)),
             w(num(-2)) + 2 * paren + 0.05 * S + w(num(2), 0.72 * S)},
            {"1e-6^2", fl::makePow(num(1e-6), num(2)),
             w(num(1e-6)) + 2 * paren + 0.05 * S + w(num(2), 0.72 * S)},
            {"sin(30)", fl::makeFn("sin", num(30)),
             w("sin") + 2 * paren + w(num(30)) + w("\u00b0")},
            {"sin(x)", fl::makeFn("sin", var("x")), w("sin") + 2 * paren + w(var("x"))},
            {"ln(x)", fl::makeFn("ln", var("x")), w("ln") + 2 * paren + w(var("x"))},
            {"log(x)", fl::makeFn("log", var("x")), w("log") + 2 * paren + w(var("x"))},
            // A subscript or an exponent inside keeps the glyphs.
            {"(a+x^2)·c", prod({{'*', sum(a, 1, fl::makePow(var("x"), num(2)))}, {'*', c}}),
             w(sum(a, 1, fl::makePow(var("x"), num(2)))) + 2 * paren + dot + w(c)},
            {"sin(30°)", fl::makeFn("sin", num(30, true)), w("sin") + 2 * paren + w(num(30, true))},
            // The calculator's line shows any argument read in degrees.
            {"typed sin(x)", inDegrees(fl::makeFn("sin", var("x"))),
             w("sin") + 2 * paren + w(var("x")) + w("\u00b0")},
            {"typed sin(a+b)", inDegrees(fl::makeFn("sin", ab)),
             w("sin") + 4 * paren + w(ab) + w("\u00b0")},
            {"typed sin(30)", inDegrees(fl::makeFn("sin", num(30))),
             w("sin") + 2 * paren + w(num(30)) + w("\u00b0")},
            {"asin(x)", fl::makeFn("asin", var("x")),
             app::measureMarkup(style(), "sin<sup>\u22121</sup>", S, false).width + 2 * paren +
                 w(var("x"))},
            {"sqrt(x)", fl::makeFn("sqrt", var("x")), 0.9 * S + w(var("x"))},
        };
        for (const Case& c : cases) {
            QImage image(400, 100, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            const double advance = app::paintFormula(style(), painter, c.tree, 0, 60, S);
            QVERIFY2(std::abs(w(c.tree) - c.want) < 1e-9, c.name);
            QVERIFY2(std::abs(advance - c.want) < 1e-9, c.name);
        }
    }

    void fractionsAreBuiltUp() {
        const auto a = var("a");
        const auto b = var("b");
        const auto x = var("x");
        const auto ab = sum(a, 1, b);
        const app::FormulaBox top = app::measureFormula(style(), a, S);
        const app::FormulaBox bottom = app::measureFormula(style(), ab, S);
        // A lone sum under the bar gets no parentheses.
        const app::FormulaBox frac = app::measureFormula(style(), prod({{'*', a}, {'/', ab}}), S);
        QCOMPARE(frac.width, std::max(top.width, bottom.width) + 0.5 * S);
        QCOMPARE(frac.ascent, top.ascent + top.descent + 0.51 * S);
        QCOMPARE(frac.descent, std::max(0.0, bottom.ascent + bottom.descent + 0.18 * S - 0.33 * S));
        // Only divisors: 1 over x.
        QCOMPARE(w(prod({{'/', x}})), std::max(w("1"), w(x)) + 0.5 * S);

        // The bar: about 1.08 px thick, 5.94 px above the baseline. Drawn alone at ratio 1 in a
        // tall image, it is the only ink in the columns beside the narrow numerator and
        // denominator.
        const fl::NodePtr wide = prod({{'*', var("m")}, {'/', var("m")}});
        const app::FormulaBox box = app::measureFormula(style(), wide, S);
        const QImage image = app::renderFormulaImage(style(), wide, S, 1);
        // The baseline lies a quarter of an x-height below the middle, with room for the box
        // above and below it.
        QFont font("DejaVu Serif");
        font.setPixelSize(18);
        const double baseline = app::formulaImageBaseline(style(), S, image.height());
        QCOMPARE(baseline, image.height() / 2.0 + QFontMetrics(font).xHeight() / 4.0);
        QVERIFY(baseline - box.ascent >= 0.125 * S - 1e-9);
        QVERIFY(baseline + box.descent <= image.height() - 0.125 * S + 1e-9);
        QVERIFY(baseline - box.ascent < 0.125 * S + 1);
        QCOMPARE(image.width(), int(std::ceil(box.width + 0.25 * S)));
        const double axis = baseline - 0.33 * S;
        const QList<int> rows = inkRows(image, int(0.2 * S) + 1, int(0.2 * S) + 2);
        QVERIFY(!rows.isEmpty());
        for (int row : rows)
            QVERIFY2(std::abs(row + 0.5 - axis) <= 1.5, qPrintable(QString::number(row)));
    }

    void functionNamesStayUpright() {
        // In a symbol such as cos φ₁ only the φ is slanted.
        QList<QPair<QString, bool>> runs;
        for (const app::MarkupRun& run : app::splitMarkup(fl::symFnHtml("cosphi1")))
            runs.append({run.text, run.upright});
        QCOMPARE(runs,
                 (QList<QPair<QString, bool>>{{"cos", true}, {" \u03c6", false}, {"1", false}}));
        QCOMPARE(app::measureFormula(style(), var("cosphi"), S).width,
                 w("cos") + app::measureText(style(), " \u03c6", S, true).width);

        // Drawn, the name's pixels are those of the upright word, never of the italic one.
        const auto draw = [](const std::function<void(QPainter&)>& paint) {
            QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            paint(painter);
            return image.copy(0, 0, int(w("cos")) - 1, 60);
        };
        const QImage upright =
            draw([](QPainter& p) { app::paintText(style(), p, "cos", 0, 40, S, false); });
        QVERIFY(upright !=
                draw([](QPainter& p) { app::paintText(style(), p, "cos", 0, 40, S, true); }));
        const fl::NodePtr named[] = {var("cosphi"), fl::makeFn("cos", var("x")),
                                     fl::parse("cos(a/b)")};
        for (const fl::NodePtr& tree : named)
            QCOMPARE(draw([&](QPainter& p) { app::paintFormula(style(), p, tree, 0, 40, S); }),
                     upright);
    }

    // A power of cos φ puts the exponent on the name, cos² φ, as the inline text does; a power
    // that would read wrongly there, and one of a symbol led by Σ, goes outside parentheses.
    void powersOfNamedSymbolsReadAsWritten() {
        struct Piece {
            const char* text;
            bool raised;
        };
        struct Case {
            const char* in;
            QList<Piece> want; // left to right
        };
        const Case cases[] = {
            {"cosphi**2", {{"cos", false}, {"2", true}, {" \u03c6", false}}},
            {"cosphi_B**2", {{"cos", false}, {"2", true}, {" \u03c6", false}, {"B", false}}},
            {"sinphi1**3", {{"sin", false}, {"3", true}, {" \u03c6", false}, {"1", false}}},
            {"cosphi**n",
             {{"(", false}, {"cos", false}, {" \u03c6", false}, {")", false}, {"n", true}}},
            // Qt draws the Greek and the Latin letter of ΣR as two runs.
            {"R_sum**2",
             {{"(", false}, {"\u03a3", false}, {"R", false}, {")", false}, {"2", true}}},
            {"U_L**2", {{"U", false}, {"L", false}, {"2", true}}},
        };
        constexpr double baseline = 60;
        for (const Case& c : cases) {
            const fl::NodePtr tree = fl::parse(c.in);
            TextRecorder recorder;
            QPainter painter(&recorder);
            const double advance = app::paintFormula(style(), painter, tree, 0, baseline, S);
            painter.end();
            QCOMPARE(advance, w(tree));
            QList<TextRecorder::Drawn> drawn = recorder.drawn();
            std::stable_sort(drawn.begin(), drawn.end(),
                             [](const auto& a, const auto& b) { return a.at.x() < b.at.x(); });
            QStringList got, want;
            for (const TextRecorder::Drawn& d : drawn)
                got << d.text;
            for (const Piece& p : c.want)
                want << p.text;
            QVERIFY2(got == want, qPrintable(QString(c.in) + ": " + got.join('|')));
            for (qsizetype i = 0; i < drawn.size(); ++i) {
                // Exponents sit above the baseline in the script size; the rest does not rise.
                const bool raised = drawn[i].at.y() < baseline - 0.3 * S;
                QVERIFY2(raised == c.want[i].raised, qPrintable(QString(c.in) + " " + got[i]));
                if (raised)
                    QVERIFY(drawn[i].font.pixelSize() < int(S));
            }
        }
        // Only the φ is slanted in cos² φ.
        TextRecorder recorder;
        QPainter painter(&recorder);
        app::paintFormula(style(), painter, fl::parse("cosphi**2"), 0, baseline, S);
        painter.end();
        for (const TextRecorder::Drawn& d : recorder.drawn())
            QCOMPARE(d.font.italic(), d.text == " \u03c6");
    }

    void bracketsSpanWhatTheyEnclose() {
        struct Case {
            const char* in;
            const char* before; // what stands left of the opening bracket
            const char* inner;  // what the brackets enclose
        };
        // A fraction inside a factor's parentheses, a function's and a power's base, nested.
        const Case cases[] = {
            {"2*(a/b+c)", "2 \u00b7 ", "a/b+c"},
            {"cos(a/b)", "cos", "a/b"},
            {"(a/b+c)**2", "", "a/b+c"},
            {"(x/(y+1/z)+1)*2", "", "x/(y+1/z)+1"},
        };
        for (const Case& c : cases) {
            const fl::NodePtr tree = fl::parse(c.in);
            const app::FormulaBox box = app::measureFormula(style(), tree, S);
            const QImage image = app::renderFormulaImage(style(), tree, S, 1);
            const double baseline = app::formulaImageBaseline(style(), S, image.height());
            const app::FormulaBox inner = app::measureFormula(style(), fl::parse(c.inner), S);
            const double bracket =
                (app::measureEnclosed(style(), inner, S).width - inner.width) / 2;
            const double from = 0.125 * S + w(c.before);
            // The bracket's columns hold ink from the top of the formula to its foot.
            const QList<int> rows = inkRows(image, int(from), int(from + bracket));
            QVERIFY2(!rows.isEmpty(), c.in);
            QVERIFY2(rows.first() <= baseline - box.ascent + 0.15 * S, c.in);
            QVERIFY2(rows.last() >= baseline + box.descent - 0.15 * S, c.in);
        }
        // Measured: the enclosed box covers the content with room to spare.
        const app::FormulaBox fraction = app::measureFormula(style(), fl::parse("a/b"), S);
        const app::FormulaBox enclosed = app::measureEnclosed(style(), fraction, S);
        QVERIFY(enclosed.ascent > fraction.ascent && enclosed.descent > fraction.descent);
        QVERIFY(enclosed.width > fraction.width + 2 * w("("));
    }

    // The smallest letter the typesetter reports is the smallest it paints: for every formula
    // of the catalogue as the sheets show it, and for the kinds that shrink their letters.
    void smallestLetterIsTheSmallestPainted() {
        fl::resetSheetImages();
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue()) {
            fl::formulaVariantsHtml(entry);
            for (const fl::FormulaAux& aux : entry.aux)
                fl::mathImg(fl::parse(aux.expr));
        }
        std::vector<fl::NodePtr> trees = fl::sheetImages().formulas;
        QVERIFY(trees.size() > 200);
        for (const char* text : {"x**(a**b)", "x**(UA/2)", "2.5e-6*f", "asin(a/b)", "cosphi**2",
                                 "sqrt(R**2+XC**2)", "1/(2*PI*f*C)"})
            trees.push_back(fl::parse(text));
        for (const fl::NodePtr& tree : trees) {
            TextRecorder recorder;
            QPainter painter(&recorder);
            app::paintFormula(style(), painter, tree, 0, 60, S);
            painter.end();
            int least = 1000;
            for (const TextRecorder::Drawn& drawn : recorder.drawn())
                least = std::min(least, drawn.font.pixelSize());
            QCOMPARE(app::smallestLetter(tree, S), least);
        }
        // An exponent's exponent is set smaller again.
        QCOMPARE(app::smallestLetter(fl::parse("x**(a**b)"), S), int(std::lround(0.72 * 0.72 * S)));
    }

    void unknownAndEmptyTrees() {
        const app::FormulaBox none = app::measureFormula(style(), nullptr, S);
        QCOMPARE(none.width, 0.0);
        const QImage image = app::renderFormulaImage(style(), nullptr, S, 2);
        // Only the margins; high enough to hold the baseline where the text's lies.
        QCOMPARE(image.width(), int(std::ceil(0.25 * S * 2)));
        QVERIFY(app::formulaImageBaseline(style(), S, image.height() / 2.0) <=
                image.height() / 2.0 - 0.125 * S + 1e-9);
        QCOMPARE(image.devicePixelRatio(), 2.0);
        QVERIFY(inkRows(image, 0, image.width()).isEmpty());
        // A bad ratio draws at 1 instead of making an empty or giant image.
        QCOMPARE(app::renderFormulaImage(style(), var("x"), S, std::nan("")).devicePixelRatio(),
                 1.0);
    }

    void imagesScaleWithTheRatio() {
        const fl::NodePtr tree = fl::makeFn("sqrt", prod({{'*', var("a")}, {'/', var("b")}}));
        const app::FormulaBox box = app::measureFormula(style(), tree, S);
        const QImage image = app::renderFormulaImage(style(), tree, S, 3);
        QCOMPARE(image.width(), int(std::ceil((box.width + 0.25 * S) * 3)));
        const double baseline = app::formulaImageBaseline(style(), S, image.height() / 3.0);
        QVERIFY(baseline - box.ascent >= 0.125 * S - 1e-9);
        QVERIFY(baseline + box.descent <= image.height() / 3.0 - 0.125 * S + 1e-9);
        QVERIFY(!inkRows(image, 0, image.width()).isEmpty());
    }
};

QTEST_MAIN(TestFormulaTypesetter)
#include "tst_formula_typesetter.moc"
