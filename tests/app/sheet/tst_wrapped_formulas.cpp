// The widest worked formulas of the catalogue, wrapped on screen and on paper at 100 % and 130 %
// text: no line of a formula's side drawn over the "=", the other side or the note beside it, and
// none cut at the right edge.

#include <functional>
#include <map>
#include <string>

#include <QtTest>

#include "catalogue/formula_catalogue.h"
#include "catalogue/worked_solution.h"
#include "print/sheet_print.h"
#include "sheet/sheet_view.h"
#include "shell/startup.h"
#include "theme/theme.h"

#include "formula_lines.h"
#include "settle.h"

namespace {

// The compensation formula solved for one of its quantities from the other three: its left
// side, the reactive power's difference of two tangents of inverse cosines, wraps at any width.
std::function<std::string()> compensationFor(const std::string& target) {
    return [target] {
        std::map<std::string, double> known{
            {"QC", 4000}, {"P", 10000}, {"cosphi1", 0.7}, {"cosphi2", 0.84983}};
        known.erase(target);
        return fl::explainFormula(*fl::findFormula("kompQ"), known, {}, target).html;
    };
}

} // namespace

class TestWrappedFormulas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The program's fonts, which decide every width here.
        app::configureApplication(*qApp);
        QVERIFY(fl::findFormula("kompQ"));
    }
    void cleanup() { app::setTextScale(1.0); }

    void noPartOfAWrappedFormulaOverlapsAnother() {
        // The note beside a wrapped side ran past the view's right edge at 760 px.
        app::SheetView view;
        view.resize(760, 400);
        view.setProvider([] { return std::string("<p>Formler</p>"); }); // something to expose
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (const double scale : {1.0, 1.3}) {
            app::setTextScale(scale);
            for (const char* target : {"cosphi2", "cosphi1"}) {
                const auto sheet = compensationFor(target);
                const QString where = QStringLiteral("%1 at %2 %").arg(target).arg(scale * 100);
                const app::PrintLayout print =
                    app::layOutForPrint(app::buildSheet(sheet), app::printBodySize(), Qt::black);
                // Narrowed to the paper, not drawn smaller.
                QCOMPARE(print.shrink, 1.0);
                QVERIFY2(print.document->size().width() <= app::printBodySize().width() + 1,
                         qPrintable(where));
                QStringList faults = formulalines::overlappingLines(print.document.get());
                QVERIFY2(faults.isEmpty(), qPrintable(where + QStringLiteral(" on paper: ") +
                                                      faults.join(QStringLiteral("; "))));
                view.setProvider(sheet);
                apptest::settle();
                faults = formulalines::overlappingLines(view.document());
                QVERIFY2(faults.isEmpty(), qPrintable(where + QStringLiteral(" on screen: ") +
                                                      faults.join(QStringLiteral("; "))));
            }
        }
    }
};

QTEST_MAIN(TestWrappedFormulas)
#include "tst_wrapped_formulas.moc"
