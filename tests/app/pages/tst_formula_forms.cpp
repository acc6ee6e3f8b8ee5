// Every form of every formula, wherever the program shows it, at a size that reads: its letters
// as large as the running text around it, no index or exponent smaller than a typeset formula
// may shrink to; and no letter of the symbol lines and the rest of those sheets smaller either,
// on screen and printed.

#include <algorithm>
#include <set>

#include <QGlyphRun>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include "catalogue/formula_catalogue.h"
#include "catalogue/formula_groups.h"
#include "core/typeset.h"
#include "pages/formula_page.h"
#include "pages/result_area.h"
#include "painted_letters.h"
#include "print/pdf_export.h"
#include "reference/finder_page.h"
#include "reference/minform_page.h"
#include "settle.h"
#include "sheet/formula_typesetter.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/value_field.h"

namespace {

// The pixel sizes Qt draws a sheet's running text and its subscripts at.
struct RunningText {
    double text = 0;
    double subscript = 0;
};

RunningText runningText() {
    app::SheetView view;
    view.resize(600, 100);
    view.ensurePolished(); // the font of the application's style sheet
    view.setContent({"<p>Strømmen I<sub>L</sub> løber</p>", {}});
    RunningText sizes{0, 1e9};
    const QTextLayout* layout = view.document()->begin().layout();
    for (int i = 0; i < layout->lineCount(); ++i)
        for (const QGlyphRun& run : layout->lineAt(i).glyphRuns()) {
            sizes.text = std::max(sizes.text, run.rawFont().pixelSize());
            sizes.subscript = std::min(sizes.subscript, run.rawFont().pixelSize());
        }
    return sizes;
}

// A typeset formula as the view lays it out: the size of the text it stands in and of its
// smallest letter, both as drawn (a formula drawn narrower than typeset has smaller letters).
struct ShownFormula {
    QString where;
    double typeset = 0; // the size of the text it stands in
    double text = 0;
    double letter = 0;
};

std::vector<ShownFormula> shownFormulas(app::SheetView* view, const QString& where) {
    std::vector<ShownFormula> out;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextImageFormat image = fragment.charFormat().toImageFormat();
            const int index = app::sheetImageIndex(image.name());
            if (!fragment.charFormat().isImageFormat() || !image.name().startsWith("m:") ||
                index < 0)
                continue;
            for (int at = fragment.position(); at < fragment.position() + fragment.length(); ++at) {
                const int inBlock = at - block.position();
                const QTextLine line = block.layout()->lineForTextPosition(inBlock);
                const double shown = line.cursorToX(inBlock + 1) - line.cursorToX(inBlock);
                // Typeset at the size of its text, as the document asks for it.
                const double size = std::round(app::formulaTextPixels(image) * 10) / 10;
                const QImage typeset = app::renderSheetFormula(
                    view->images(), image.name() + "@" + QString::number(size, 'f', 1), Qt::black,
                    1);
                const double scale = shown / typeset.width();
                const fl::NodePtr& tree = view->images().formulas[std::size_t(index)];
                out.push_back(
                    {QStringLiteral("%1: %2").arg(where,
                                                  QString::fromStdString(fl::nodeHtml(tree, true))),
                     size, scale * std::max(6.0, std::round(size)),
                     scale * app::smallestLetter(tree, size, app::smallestFormulaLetter())});
            }
        }
    return out;
}

// The letters, signs and dots a formula line writes as text (not as an image) read at one size,
// no smaller than the running text: in every paragraph set in the maths font, every piece of
// text on the line itself (no index or exponent) has the same size. False after a failure.
bool checkFormulaText(app::SheetView* view, const QString& where, const RunningText& running) {
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        bool maths = false;
        double least = 1e9;
        double most = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            maths = maths || format.fontFamilies().toStringList().value(0) == "Cambria Math";
            if (format.isImageFormat() || it.fragment().text().trimmed().isEmpty() ||
                format.verticalAlignment() != QTextCharFormat::AlignNormal)
                continue;
            least = std::min(least, app::formulaTextPixels(format));
            most = std::max(most, app::formulaTextPixels(format));
        }
        if (maths && most > 0 && (most - least > 0.5 || least < running.text - 0.5)) {
            QTest::qFail(qPrintable(QStringLiteral("%1: \"%2\" written at %3 to %4 px; the text "
                                                   "is %5 px")
                                        .arg(where, block.text())
                                        .arg(least, 0, 'f', 1)
                                        .arg(most, 0, 'f', 1)
                                        .arg(running.text, 0, 'f', 1)),
                         __FILE__, __LINE__);
            return false;
        }
    }
    return true;
}

// The smallest letter a typeset formula may shrink to beside the sheets' running text.
double leastAllowed(app::SheetView* view) {
    return app::smallestReadableLetter(view->document()->defaultFont());
}

// No letter, index or exponent of the view is painted smaller than a formula may shrink to.
bool checkLetters(app::SheetView* view, const QString& where) {
    const double least = leastAllowed(view);
    const lettertest::Smallest painted =
        lettertest::smallestLetter(view->document(), view->images(), where);
    if (painted.pixels >= least - 0.01)
        return true;
    QTest::qFail(qPrintable(QStringLiteral("%1 at %2 px; the least is %3 px")
                                .arg(painted.where)
                                .arg(painted.pixels, 0, 'f', 1)
                                .arg(least, 0, 'f', 1)),
                 __FILE__, __LINE__);
    return false;
}

// Every formula of the view reads: its text as checkFormulaText asks, every typeset formula
// with letters as large as the running text (or as the smaller text of a note it stands in),
// none smaller than a formula may shrink to, and no other letter, index or exponent of the view
// (the symbol lines under a formula, a figure's labels) smaller either. Returns how many typeset
// formulas it looked at, -1 after a failure.
int checkFormulas(app::SheetView* view, const QString& where, const RunningText& running) {
    if (!checkFormulaText(view, where, running) || !checkLetters(view, where))
        return -1;
    const double least = leastAllowed(view);
    int seen = 0;
    for (const ShownFormula& formula : shownFormulas(view, where)) {
        ++seen;
        if (formula.text < std::min(running.text, formula.typeset) - 0.5 ||
            formula.letter < least - 0.01) {
            QTest::qFail(qPrintable(QStringLiteral("%1: letters %2 px, smallest %3 px; the text "
                                                   "is %4 px, the least letter %5 px")
                                        .arg(formula.where)
                                        .arg(formula.text, 0, 'f', 1)
                                        .arg(formula.letter, 0, 'f', 1)
                                        .arg(running.text, 0, 'f', 1)
                                        .arg(least, 0, 'f', 1)),
                         __FILE__, __LINE__);
            return -1;
        }
    }
    return seen;
}

// Every group that lists formulas with its path, depth first.
void formulaGroupsUnder(const fl::FormulaGroup& group, const std::string& path,
                        std::vector<std::pair<std::string, const fl::FormulaGroup*>>& out) {
    if (!group.formulaIds.empty())
        out.emplace_back(path, &group);
    for (const fl::FormulaGroup& child : group.children)
        formulaGroupsUnder(child, path.empty() ? child.id : path + "/" + child.id, out);
}

// The formulas go into the file as vectors, their letters as text (which the least letter
// printed counts): no picture is left in the file.
bool pdfWithoutPictures(const QString& path, QString& why) {
    QProcess process;
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        why = QStringLiteral("pdfimages failed");
        return false;
    }
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    why = QStringLiteral("%1 pictures").arg(lines.size() - 2);
    return lines.size() == 2; // the list's heading
}

} // namespace

class TestFormulaForms : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void everyFormReadsWhereverItIsShown_data() {
        QTest::addColumn<int>("theme");
        QTest::addColumn<double>("scale");
        QTest::newRow("light, 100 %") << 1 << 1.0;
        QTest::newRow("dark, 130 %") << 2 << 1.3;
    }

    // The forms of all formulas on a formula page, in the finder, on the own formula sheet and
    // in its PDF, in a 1280 × 860 window.
    void everyFormReadsWhereverItIsShown() {
        QFETCH(int, theme);
        QFETCH(double, scale);
        app::setTextScale(scale);
        app::setThemeMode(theme);
        const RunningText running = runningText();
        QVERIFY(running.subscript < running.text);

        // Two formula pages as the window shows them.
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
        for (const char* id : {"XC", "kompC"}) {
            window.navigate(QString::fromLatin1(id));
            apptest::settle(); // the views fit themselves to their width after each resize
            app::Page* page = window.cachedPage(QString::fromLatin1(id));
            QVERIFY(page);
            QCOMPARE(checkFormulas(page->findChild<app::SheetView*>(QStringLiteral("forms")),
                                   QString::fromLatin1(id), running),
                     3);
        }
        // A worked solution names the quantity it finds in a symbol line: "X_C – Kapacitiv
        // reaktans [Ω]".
        auto* xc = qobject_cast<app::FormulaPage*>(window.cachedPage(QStringLiteral("XC")));
        window.navigate(QStringLiteral("XC"));
        app::Card* card = xc->findChild<app::Card*>();
        card->field(QStringLiteral("XC"))->edit->clear();
        card->field(QStringLiteral("f"))->edit->setText(QStringLiteral("50"));
        card->field(QStringLiteral("C"))->edit->setText(QStringLiteral("10µ"));
        QTest::keyClick(card->field(QStringLiteral("C"))->edit, Qt::Key_Return);
        app::SheetView* worked = xc->findChild<app::ResultArea*>()->view();
        QVERIFY(worked->html().find("Det skal vi finde") != std::string::npos);
        QVERIFY(checkLetters(worked, QStringLiteral("XC solved")));
        // Every formula's sheets laid out as its page lays them out: first at the width its
        // views have when the page is made, then at the width the shown page gives them.
        app::Page* page = window.cachedPage(QStringLiteral("kompC"));
        const auto asOnItsPage = [&running](const fl::FormulaEntry& entry,
                                            std::string (*sheet)(const fl::FormulaEntry&),
                                            int width) {
            QWidget made; // hidden and not yet laid out, as the page when it is made
            auto* view = new app::SheetView(&made);
            view->setProvider([&entry, sheet] { return sheet(entry); });
            made.resize(width, 400);
            made.show();
            view->resize(width, view->height());
            QCoreApplication::processEvents();
            return checkFormulas(view, QString::fromStdString(entry.id), running);
        };
        const int formulaWidth = page->findChild<app::SheetView*>("formula")->width();
        const int formsWidth = page->findChild<app::SheetView*>("forms")->width();
        int forms = 0;
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue()) {
            QVERIFY(asOnItsPage(entry, &app::FormulaPage::formulaSheet, formulaWidth) >= 0);
            const int seen = asOnItsPage(entry, &app::FormulaPage::formsSheet, formsWidth);
            QVERIFY(seen >= 0);
            forms += seen;
        }

        // The finder, topic by topic, each formula in the first topic that lists it.
        window.navigate(QStringLiteral("finder"));
        auto* finder = qobject_cast<app::FinderPage*>(window.cachedPage(QStringLiteral("finder")));
        QVERIFY(finder);
        std::vector<std::pair<std::string, const fl::FormulaGroup*>> groups;
        formulaGroupsUnder(fl::formulaGroups(), "", groups);
        std::set<std::string> inFinder;
        for (const auto& [path, group] : groups) {
            const std::size_t before = inFinder.size();
            inFinder.insert(group->formulaIds.begin(), group->formulaIds.end());
            if (inFinder.size() == before)
                continue;
            finder->setPath(path);
            QVERIFY(checkFormulas(finder->sheetView(), QString::fromStdString(path), running) >= 0);
        }
        QCOMPARE(inFinder.size(), fl::formulaCatalogue().size());

        // The own formula sheet with every formula and every form, on screen and printed.
        window.navigate(QStringLiteral("minform"));
        auto* minform =
            qobject_cast<app::MinformPage*>(window.cachedPage(QStringLiteral("minform")));
        QVERIFY(minform);
        for (QPushButton* button : minform->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Vælg alle"))
                button->click();
        app::SheetView* sheet = minform->resultArea()->view();
        apptest::settle();
        QVERIFY(checkFormulas(sheet, "minform", running) >= forms);
        if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
            QSKIP("pdfimages (poppler-utils) not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("formler.pdf"));
        QVERIFY(app::exportPdf(sheet, pdf, QStringLiteral("Min formelsamling")));
        QString why;
        QVERIFY2(pdfWithoutPictures(pdf, why), qPrintable(why));
        // Poppler reads whole pixels.
        const lettertest::Smallest printed = lettertest::smallestPdfText(pdf);
        QVERIFY2(printed.pixels >= leastAllowed(sheet) - 0.5 && printed.pixels < 1e9,
                 qPrintable(QStringLiteral("%1 at %2 px").arg(printed.where).arg(printed.pixels)));
    }
};

QTEST_MAIN(TestFormulaForms)
#include "tst_formula_forms.moc"
