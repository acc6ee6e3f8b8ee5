// Formula pages as a student sees them: the formula, its rearranged forms and a worked
// solution, on screen and in PDF. Saves the pictures in $AMPELORA_SHOT_DIR, when set.

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>
#include <functional>

#include "catalogue/formula_catalogue.h"
#include "core/expr.h"
#include "core/quantity.h"
#include "core/typeset.h"
#include "pages/formula_page.h"
#include "pages/result_area.h"
#include "print/pdf_export.h"
#include "settle.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "theme/theme.h"
#include "widgets/calc/calc_core.h"
#include "widgets/card.h"
#include "widgets/value_field.h"

namespace {

// One page to photograph: the id is both the page navigated to and the start of the picture file
// names.
struct Shot {
    const char* id;
    // Text as typed into the fields, keyed by symbol. Each key must name a field on the page's
    // card, because the field found is used directly.
    std::map<std::string, QString> given; // the sought field left empty
};

// Each entry leaves exactly one symbol empty, so there is one unknown to solve for. The values
// keep the typed forms, such as the suffix in 1k and the decimal comma in 0,85.
const Shot kShots[] = {
    {"ohm", {{"U", "230"}, {"R", "1k"}, {"I", ""}}},
    {"tfP", {{"P", "20000"}, {"U_N", "400"}, {"I_N", ""}, {"cosphi", "0,85"}}},
    {"pRLC", {{"I", ""}, {"I_R", "4"}, {"I_L", "6"}, {"I_C", "3"}}},
    {"kompQ", {{"QC", ""}, {"P", "1000"}, {"cosphi1", "0,8"}, {"cosphi2", "0,95"}}},
    {"segment", {{"A", ""}, {"r", "5"}, {"V", "60"}}},
};

} // namespace

class TestFormulaSheets : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }

    // Qt Test calls this before each test function, while initTestCase runs once before them all.
    void init() { shell.reset(); }

    // The symbol's size is read from the laid-out text and the formula's from its image source;
    // the two must agree in pixels, for each row markup and at both text scales.
    void bothSidesOfAnEquationShareOneSize() {
        // Each formula row: the symbol on the left in a span, the typeset formula on the right.
        const char* const rows[] = {
            "<div class=\"eq\">%1 = %2</div>",
            "<div class=\"eqform\">%1 = %2</div>",
            "<table class=\"eqs\"><tr><td class=\"l\">%1</td><td class=\"m\">=</td><td "
            "class=\"r\">%2</td></tr></table>",
            "<p class=\"crumb\">hvor %1 = %2</p>",
        };
        for (const double scale : {1.0, 1.3}) {
            app::setTextScale(scale);
            for (const char* row : rows) {
                app::SheetView view;
                view.resize(600, 100);
                // Both texts go into a single arg call, so a % sequence in the first could not be
                // taken for the place of the second.
                view.setProvider([row] {
                    return QString::fromLatin1(row)
                        .arg(QString::fromStdString(fl::varSpan("P")),
                             QString::fromStdString(fl::mathImg(fl::parse("U_N*I_N/R"))))
                        .toStdString();
                });
                view.document()->size(); // lays the sheet out
                double symbolPixels = 0;
                // Only the left-hand symbol can match: the formula is an image, so its letters are
                // not text fragments. Points become pixels by dpi / 72; at 96 dpi, 19 pt is 25.33
                // pixels.
                for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next())
                    for (auto it = b.begin(); !it.atEnd(); ++it)
                        if (it.fragment().text() == QStringLiteral("P"))
                            symbolPixels = it.fragment().charFormat().font().pointSizeF() *
                                           qApp->primaryScreen()->logicalDotsPerInchY() / 72;
                // Zero means that no fragment consisted of P alone, so there would be nothing to
                // compare with.
                QVERIFY2(symbolPixels > 0, row);
                // Checked before begin() is read, which needs at least one image; with exactly
                // one, it is surely this formula.
                QCOMPARE(view.drawnImages().size(), std::size_t(1));
                const QString source = view.drawnImages().begin()->first;
                QVERIFY2(source.startsWith(QStringLiteral("m:0@")), qPrintable(source));
                QVERIFY2(std::abs(app::sheetFormulaSize(source) - symbolPixels) < 0.06,
                         qPrintable(source + QStringLiteral(" in ") + QString::fromLatin1(row)));
            }
        }
    }

    void printedFormulasFollowTheirText() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm not installed");
        // One formula in a large formula line and in a small crumb line: printed, its ink is
        // as much wider as the text around it is larger.
        QTemporaryDir dir;
        // Gives the distance between the outermost ink columns of the printed page at 96 dpi, or a
        // negative number when the export fails or no ink is found.
        const auto printedWidth = [&](const char* open, const char* close) {
            app::SheetView view;
            view.setProvider(
                [open, close] { return open + fl::mathImg(fl::parse("U*I*R/2")) + close; });
            // Both calls use the same file names in the temporary directory, so each picture is
            // read before the next call writes its own.
            const QString pdf = dir.filePath(QStringLiteral("ark.pdf"));
            if (!app::exportPdf(&view, pdf, QString()))
                return -1;
            // With -singlefile only the first page is converted, and the file is named ark.png
            // without a page number.
            QProcess pdftoppm;
            pdftoppm.start(QStringLiteral("pdftoppm"),
                           {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                            QStringLiteral("-singlefile"), pdf,
                            dir.filePath(QStringLiteral("ark"))});
            pdftoppm.waitForFinished(30000);
            const QImage page(dir.filePath(QStringLiteral("ark.png")));
            int left = page.width();
            int right = -1;
            // Below the header, above the page number.
            for (int y = 80; y < page.height() - 100; ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (qGray(page.pixel(x, y)) < 160) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            // Without ink, right is still -1 and left the page width, so the result is negative
            // and fails the check below.
            return right - left;
        };
        const int large = printedWidth("<div class=\"eq\">", "</div>");
        const int small = printedWidth("<p class=\"crumb\">", "</p>");
        // Must precede the division, which needs a small width above zero.
        QVERIFY(large > 0 && small > 0);
        // The expected ratio is that of the two text sizes, 19 / 9 or about 2.11; anything between
        // roughly 1.81 and 2.41 passes.
        const double ratio = double(large) / small;
        QVERIFY2(std::abs(ratio - 19.0 / 9.0) < 0.3, qPrintable(QString::number(ratio)));
    }

    void formulasSitOnTheTextsBaseline() {
        // "H = √H" with the √H typeset: the H under the root stands on the line the H on the
        // left stands on. (In an equation table each cell is centred on its own, so there the
        // cells' middles line up, not their baselines.)
        const char* const rows[] = {
            "<div class=\"eq\"><span class=\"v\">H</span> = %1</div>",
            "<div class=\"eqform\"><span class=\"v\">H</span> = %1</div>",
        };
        for (const char* row : rows) {
            app::SheetView view;
            view.resize(400, 100);
            view.setProvider([row] {
                return QString::fromLatin1(row)
                    .arg(QString::fromStdString(fl::mathImg(fl::parse("sqrt(H)"))))
                    .toStdString();
            });
            view.show();
            // The view has to be on screen and laid out before it is grabbed and its cursor
            // positions are read.
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            const QImage shot = view.grab().toImage();
            QTextCursor cursor(view.document());
            // The caret's left edge at a position. Character n therefore lies between xAt(n) and
            // xAt(n + 1).
            const auto xAt = [&](int position) {
                cursor.setPosition(position);
                return view.cursorRect(cursor).left();
            };
            // The lowest row with ink between two columns.
            const auto foot = [&](int from, int to) {
                // Scans upwards from the bottom, so the first ink met is the lowest; -1 when the
                // columns are blank.
                for (int y = shot.height() - 1; y >= 0; --y)
                    for (int x = from; x < to; ++x)
                        if (qGray(shot.pixel(x, y)) < 200)
                            return y;
                return -1;
            };
            // find() returns a cursor whose position is the end of the match, just after the
            // image. In "H = " plus image, the image is character 4 and the position 5, so its
            // edges are xAt(4) and xAt(5).
            const int image =
                int(view.document()->find(QString(QChar::ObjectReplacementCharacter)).position());
            const int imageLeft = xAt(image - 1);
            const int imageRight = xAt(image);
            QVERIFY2(imageRight > imageLeft + 10, row);
            const int text = foot(xAt(0), xAt(1));
            // The right half of the image holds the H, not the root's foot.
            const int formula = foot((imageLeft + imageRight) / 2, imageRight);
            // One pixel row of difference is allowed for rounding. A blank formula half gives -1,
            // which fails as well because text is above 0.
            QVERIFY2(text > 0 && std::abs(text - formula) <= 1,
                     qPrintable(QString::fromLatin1(row) +
                                QStringLiteral(": text %1, formula %2").arg(text).arg(formula)));
        }
    }

    void calculatorLinesToo() {
        // The live line is set at the "eq" size, a history row at 12 pt: a typeset formula
        // follows each, as the text around it does.
        const auto sizeFor = [](std::function<std::string()> producer) {
            app::SheetView view;
            view.resize(600, 100);
            view.setProvider(std::move(producer));
            view.document()->size();
            // Any number of images other than one gives 0, which is far from both expected sizes
            // and so fails the comparison.
            return view.drawnImages().size() == 1
                       ? app::sheetFormulaSize(view.drawnImages().begin()->first)
                       : 0.0;
        };
        // The expected sizes hold for a text scale of 1: at 96 dpi, 19 pt is 25.33 pixels and 12
        // pt is 16.
        const double dpi = qApp->primaryScreen()->logicalDotsPerInchY();
        const double live = sizeFor([] { return app::liveCalcHtml("1/2+ln(2)"); });
        QVERIFY2(std::abs(live - 19 * dpi / 72) < 0.06, qPrintable(QString::number(live)));
        const double row = sizeFor([] {
            return app::calcHistoryHtml({{"sqrt(2)+ln(2)", 2.1}}, false);
        });
        QVERIFY2(std::abs(row - 12 * dpi / 72) < 0.06, qPrintable(QString::number(row)));
    }

    // Runs only when the variable is set, and writes three pictures and a PDF per entry, such as
    // ohm-formula.png, ohm-forms.png, ohm-result.png and ohm.pdf.
    void picturesForALook() {
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("AMPELORA_SHOT_DIR not set");
        app::MainWindow window;
        window.resize(1280, 1400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const Shot& shot : kShots) {
            window.navigate(QString::fromLatin1(shot.id));
            // The page is fetched after navigating to it; the cast gives null if it is missing or
            // of another kind, which the check below catches.
            auto* page =
                qobject_cast<app::FormulaPage*>(window.cachedPage(QString::fromLatin1(shot.id)));
            QVERIFY(page);
            auto* card = page->findChild<app::Card*>();
            // The empty text is set too, so the sought field is cleared of anything it held before
            // solving.
            for (const auto& [symbol, text] : shot.given)
                card->field(QString::fromStdString(symbol))->edit->setText(text);
            page->findChild<QPushButton*>(QStringLiteral("solve"))->click();
            // Lets the page finish reacting to the click before the pictures are taken.
            apptest::settle();
            const QString base = QDir(dir).filePath(QString::fromLatin1(shot.id));
            QVERIFY(page->findChild<app::SheetView*>(QStringLiteral("formula"))
                        ->grab()
                        .save(base + QStringLiteral("-formula.png")));
            QVERIFY(page->findChild<app::SheetView*>(QStringLiteral("forms"))
                        ->grab()
                        .save(base + QStringLiteral("-forms.png")));
            // The PDF is exported from the very view that was just grabbed, so picture and print
            // show the same solution.
            app::SheetView* result = page->findChild<app::ResultArea*>()->view();
            QVERIFY(result->grab().save(base + QStringLiteral("-result.png")));
            QVERIFY(app::exportPdf(result, base + QStringLiteral(".pdf"),
                                   QString::fromLatin1(shot.id)));
        }
    }
};

QTEST_MAIN(TestFormulaSheets)
#include "tst_formula_sheets.moc"
