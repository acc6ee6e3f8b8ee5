/*
 * Drives the formula page as a user would: it opens a page by formula id, types texts into the
 * fields, starts a solve, then reads back the result sheet, field hints, results list and forms.
 * The helpers at the top find the page's parts by type or object name, so the tests depend on
 * those names and on exact Danish texts and HTML. Expected values are worked by hand for a few
 * formulas, while the last test computes them from the catalogue itself. The fixture is reset
 * before each test, and each test then builds its own window. With AMPELORA_SHOT_DIR set, several
 * tests also save pictures.
 */
#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include "catalogue/formula_catalogue.h"
#include "catalogue/formula_groups.h"
#include "catalogue/isolate.h"
#include "catalogue/quantity_ranges.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/settings.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "formula_lines.h"
#include "pages/formula_page.h"
#include "pages/result_area.h"
#include "pdf_name.h"
#include "settle.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell/page_factory.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/sheet_box.h"
#include "widgets/value_field.h"

namespace {

// The formula page of an id, shown in the window as the user would open it.
app::FormulaPage* open(app::MainWindow& window, const char* id) {
    // Navigation comes first, since the page is then taken from the window's cache. The cast gives
    // null when the id leads to another kind of page; callers use the result unchecked, so the id
    // must belong to a formula page.
    window.navigate(QString::fromLatin1(id));
    return qobject_cast<app::FormulaPage*>(window.cachedPage(QString::fromLatin1(id)));
}

// The symbol is the catalogue's key, such as "U1", not the text shown beside the field. The lookup
// takes the first card found in the page and does not check for an unknown symbol.
QLineEdit* edit(app::FormulaPage* page, const char* symbol) {
    return page->findChild<app::Card*>()->field(QString::fromUtf8(symbol))->edit;
}

// Fields left out of the map keep the text they had, which the screenshot test uses to leave rho
// at its start value. The map is sorted, so texts go in by symbol order, not in the order the
// caller wrote them.
void fill(app::FormulaPage* page, const std::map<std::string, QString>& texts) {
    for (const auto& [symbol, text] : texts)
        edit(page, symbol.c_str())->setText(text);
}

// The key goes straight to the line edit, so it reaches the field even in the tests that never
// show their window.
void pressEnter(app::FormulaPage* page, const char* symbol) {
    QTest::keyClick(edit(page, symbol), Qt::Key_Return);
}

app::ResultArea* area(app::FormulaPage* page) {
    return page->findChild<app::ResultArea*>();
}

// An empty string means that no answer or message stands there, as after a clear or before the
// work of a solve begins.
std::string sheet(app::FormulaPage* page) {
    return area(page)->view()->html();
}

// Asks for the hidden flag of the bar around the button, not for visibility: in a window that is
// never shown, isVisible() is false for every widget, whatever the page decided.
bool pdfBarShown(app::FormulaPage* page) {
    return !area(page)->findChild<QPushButton*>(QStringLiteral("pdf"))->parentWidget()->isHidden();
}

QPushButton* button(app::FormulaPage* page, const char* name) {
    return page->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Tests compare the entire sheet with this box, so a message passes when nothing else, such as
// half a solution, stands beside it.
std::string bad(const std::string& text) {
    return fl::msgBox(text, true);
}

// An entry has fewer solved forms than variables when some quantity cannot be isolated. The test
// on the note reads as "has a note" when withNote is true and "has no note" when it is false.
const fl::FormulaEntry* firstWithFewerForms(bool withNote) {
    for (const fl::FormulaEntry& entry : fl::formulaCatalogue())
        if (entry.solved.size() < entry.vars.size() && entry.note.empty() != withNote)
            return &entry;
    // Null tells the caller that the catalogue has no such formula, and it skips its row.
    return nullptr;
}

// A variable without a registered range counts as a failure, so the test of all formulas also
// demands a range for each variable. The map must hold every variable of the entry, since at()
// throws on a missing one.
bool inTheirRanges(const fl::FormulaEntry& entry, const std::map<std::string, double>& values) {
    for (const fl::FormulaVar& var : entry.vars) {
        const fl::QuantityRange* range = fl::findQuantityRange(entry.id, var.symbol);
        if (!range || !fl::inRange(*range, values.at(var.symbol)))
            return false;
    }
    return true;
}

// Values that fit a formula: its generator's, or small distinct numbers (above 1, or below 1
// for quantities such as cos φ, above 3 for a polygon; rising, or falling where a difference
// must not be negative),
// with the principal quantity worked out from the others. Empty when none gives real numbers
// inside their physical ranges.
std::map<std::string, double> consistentValues(const fl::FormulaEntry& entry) {
    // Six attempts, rising before falling for each start. For 1.3 the step is 0.325: rising gives
    // 1.3, 1.625, 1.95, and falling begins at twice the start with 2.6, 2.275, 1.95. A falling
    // series reaches zero at its ninth value, as eight quarter steps use up the doubled start.
    for (const double start : {1.3, 0.2, 6.0})
        for (const double step : {start / 4, -start / 4}) {
            // The map starts afresh in each attempt, so nothing from a rejected one is left.
            // Values from the generator take precedence, and the loop below fills in just the
            // variables it did not give.
            std::map<std::string, double> values;
            if (entry.generator)
                values = entry.generator();
            double next = step > 0 ? start : 2 * start;
            for (const fl::FormulaVar& var : entry.vars)
                if (!values.count(var.symbol)) {
                    // An angle in degrees gets 35 in place of the series value, but still uses up
                    // a place in the series: the variable after it gets the next number but one.
                    values[var.symbol] = var.unit == "°" ? 35 : next;
                    next += step;
                }
            // The first solved form names the principal quantity. A value the generator may have
            // given for it is dropped, so that the formula is worked out from the other quantities
            // alone.
            const auto& [principal, formula] = entry.solved.front();
            values.erase(principal);
            // Helpers are worked out in their listed order and put into the map at once, so a
            // later one can build on an earlier one. The order in the catalogue therefore matters.
            for (const fl::FormulaAux& aux : entry.aux)
                values[aux.symbol] = fl::evaluate(fl::parse(aux.expr), values);
            const double value = fl::evaluate(fl::parse(formula), values);
            // The helpers have done their work once the formula is evaluated; taking them out
            // leaves the quantities that have fields on the page.
            for (const fl::FormulaAux& aux : entry.aux)
                values.erase(aux.symbol);
            // Stored before the range check, so that the principal quantity is checked along with
            // the ones it came from. A value that is NaN or infinite sends the loop on to the next
            // attempt.
            values[principal] = value;
            if (std::isfinite(value) && inTheirRanges(entry, values))
                return values;
        }
    // The caller treats an empty map as a failure and names the formula, so a new catalogue entry
    // that fits none of the six attempts shows up at once.
    return {};
}

} // namespace

// The data functions supply rows to the test of the same name without "_data", and Qt runs that
// test once per row. Tests change shared state such as the key-value store, so each has to set up
// what it depends on after init() has run.
class TestFormulaPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    // Qt calls this once, before the first test, so the shared shell is started before any window
    // is built.
    void initTestCase() { shell.start(); }

    // Qt calls this before each test and, where there are data rows, before each row.
    void init() { shell.reset(); }

    void showsTheFormulaItsFormsAndOneFieldEach() {
        app::MainWindow window;
        app::FormulaPage* page = open(window, "wire");
        const fl::FormulaEntry& entry = *fl::findFormula("wire");
        auto* card = page->findChild<app::Card*>();
        QCOMPARE(card->fields().size(), entry.vars.size());
        QCOMPARE(card->findChildren<QLabel*>().at(0)->text(),
                 QStringLiteral("El-lære&nbsp;· Formelsamling&nbsp;s.&nbsp;6")); // kept whole
        // U+2060 is the invisible word joiner, which keeps text from breaking across lines. Left
        // in, it could stand between the characters of the number and keep the search from finding
        // it.
        QVERIFY(page->findChild<QLabel*>(QStringLiteral("note"))
                    ->text()
                    .remove(QChar(0x2060))
                    .contains("0,0175"));
        // The page opens with this text already in the field; clearing has to bring the same text
        // back, as clearRestoresTheStartTexts checks.
        QCOMPARE(edit(page, "rho")->text(), QStringLiteral("0,0175"));

        const std::string formula = page->findChild<app::SheetView*>("formula")->html();
        QVERIFY(formula.starts_with("<div class=\"eq\"><span class=\"v\">R<sub>L</sub></span> = "
                                    "<img class=\"math\" src=\"m:0\">"));
        const std::string forms = page->findChild<app::SheetView*>("forms")->html();
        QVERIFY(forms.starts_with("<p class=\"crumb\">Formlen omskrevet til hver størrelse</p>"));
        // Counts the form rows by searching on from one character past the last hit. The search
        // text stops before the closing bracket, so a row with further attributes is counted too.
        std::size_t count = 0;
        for (std::size_t at = forms.find("<div class=\"eqform\""); at != std::string::npos;
             at = forms.find("<div class=\"eqform\"", at + 1))
            ++count;
        QCOMPARE(count, entry.solved.size());
        // This is the beginning of the closing sentence that aQuantityWithoutASolvedForm expects;
        // it must not appear here.
        QVERIFY(!fl::contains(forms, "De øvrige størrelser"));
    }

    void ohmsLawSolvesForTheEmptyField() {
        app::MainWindow window;
        app::FormulaPage* page = open(window, "ohm");
        // The empty field marks the quantity to find. With 1k read as 1000 Ω, the current is 230 /
        // 1000 = 0.23 A.
        fill(page, {{"U", "230"}, {"R", "1k"}, {"I", ""}});
        pressEnter(page, "U");
        const std::string html = sheet(page);
        QVERIFY(fl::contains(html, "<div class=\"result\">"));
        QVERIFY(fl::contains(html, "Det kender vi"));
        QVERIFY(fl::contains(html, "<img src=\"f:0\"")); // the circuit figure
        QVERIFY(pdfBarShown(page));
        // The answer goes into the placeholder and not into the text, so the field still counts as
        // empty and the same quantity can be solved for again.
        QCOMPARE(edit(page, "I")->placeholderText(), QStringLiteral("= 0,23"));
        QCOMPARE(window.resultList().size(), std::size_t(1));
        const app::ResultEntry& result = window.resultList().front();
        QCOMPARE(result.name, std::string("I"));
        // QCOMPARE compares doubles with a small relative tolerance, so the last bits of the
        // division do not matter.
        QCOMPARE(result.value, 0.23);
        QCOMPARE(result.unit, std::string("A"));
    }

    // The earth-resistance formula asks for 30m; a bare 30 reads as 30 A, and the field says so
    // with what to type for 30 mA, as the installation-test calculator's field does.
    void aBareResidualCurrentIsSaidInItsField() {
        app::MainWindow window;
        app::FormulaPage* page = open(window, "instRe");
        app::ValueField* field = page->findChild<app::Card*>()->field(QStringLiteral("I_dn"));
        field->setText(QStringLiteral("30"));
        QCOMPARE(field->interpLabel->text(),
                 QStringLiteral("= 30 A (mener du 30 mA, så skriv 30m)"));
        // With the prefix the value is 30 / 1000 = 0.03, and since the whole label is compared,
        // the question about mA must be gone as well.
        field->setText(QStringLiteral("30m"));
        QCOMPARE(field->interpLabel->text(), QStringLiteral("= 0,03"));
    }

    // The saved explanation is named for its formula: in the file name, and so in the PDF's
    // header and document title. Characters a file name cannot hold are written otherwise.
    void thePdfIsNamedForItsFormula_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("file");
        QTest::newRow("ohm") << "ohm"
                             << "Ohms lov"
                             << "Ohms lov";
        // The title holds a slash, which becomes ÷ in the file name while the title itself keeps
        // it.
        QTest::newRow("slash") << "motSlip"
                               << "Slip (s = (ns − n) / ns · 100 %)"
                               << "Slip (s = (ns − n) ÷ ns · 100 %)";
        // Here the colon gives way to a space and a dash: "Kompensering: QC" is saved as
        // "Kompensering – QC".
        QTest::newRow("colon") << "kompQ"
                               << "Kompensering: QC = P·(tan φ₁ − tan φ₂)"
                               << "Kompensering – QC = P·(tan φ₁ − tan φ₂)";
    }

    void thePdfIsNamedForItsFormula() {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, file);
        app::MainWindow window;
        app::FormulaPage* page = open(window, id.toLatin1().constData());
        const fl::FormulaEntry* entry = fl::findFormula(id.toStdString());
        // The first quantity asked for, every other one 0,5.
        for (std::size_t i = 0; i < entry->vars.size(); ++i)
            edit(page, entry->vars[i].symbol.c_str())->setText(i == 0 ? QString() : "0,5");
        // The first field was left empty, so Enter is pressed in the second. A formula added to
        // the rows needs at least two variables, and equal values of 0,5 must give it an answer.
        pressEnter(page, entry->vars[1].symbol.c_str());
        QVERIFY(pdfBarShown(page));
        QCOMPARE(area(page)->pdfTitle(), title);
        const QString name = shelltest::suggestedPdfName(window, area(page));
        QCOMPARE(shelltest::nameBeforeDate(name), file);
        QVERIFY(name.endsWith(QStringLiteral(".pdf")));
    }

    // In step mode the answer shows first in its step: the field's hint and the results list
    // wait until the last step is revealed.
    void stepModeGivesNoAnswerBeforeItsStep() {
        app::MainWindow window;
        // Step mode is on before the solve, so the sheet begins with steps still hidden.
        window.setStepMode(true);
        app::FormulaPage* page = open(window, "ohm");
        fill(page, {{"U", "230"}, {"R", "1k"}, {"I", ""}});
        pressEnter(page, "U");
        app::SheetBox* box = area(page)->sheetBox();
        QVERIFY(box->view->totalSteps() > box->view->shownSteps());
        // Stops with one step left. With five steps, one of them shown, it clicks three times and
        // checks before each click; the click after the loop then reveals the fifth step and with
        // it the answer.
        while (box->view->shownSteps() + 1 < box->view->totalSteps()) {
            QVERIFY(window.resultList().empty());
            QVERIFY(edit(page, "I")->placeholderText().isEmpty());
            box->nextButton->click();
        }
        // The loop checks before each click and not after the last one, so this covers the state
        // just before the final step.
        QVERIFY(window.resultList().empty());
        box->nextButton->click();
        QCOMPARE(edit(page, "I")->placeholderText(), QStringLiteral("= 0,23"));
        QCOMPARE(window.resultList().size(), std::size_t(1));
        QCOMPARE(window.resultList().front().value, 0.23);
    }

    // In step mode the forms under the page hold back the isolated formula until the step that
    // isolates it is shown; a new solve, step mode off or a cleared page shows it again.
    void stepModeHoldsBackTheIsolatedForm() {
        app::MainWindow window;
        window.setStepMode(true);
        app::FormulaPage* page = open(window, "vd1");
        app::SheetView* forms = page->findChild<app::SheetView*>(QStringLiteral("forms"));
        // Cut off at the image tag, because the number of the picture is of no concern here. The
        // held row has a span in that place, so the two texts cannot match the same row.
        const std::string isolated = "<div class=\"eqform\">" + fl::varSpan("RL") + " = <img";
        const std::string held = "<div class=\"eqform\">" + fl::varSpan("RL") +
                                 " = <span class=\"crumb\">vises med trinnet „Isolér " +
                                 fl::varSpan("RL") + "“</span></div>";
        // Before any solve there is no answer to give away, so the form is shown even in step
        // mode.
        QVERIFY(fl::contains(forms->html(), isolated));
        fill(page, {{"dU", "4,6"}, {"I", "10"}, {"RL", ""}});
        pressEnter(page, "dU");
        app::SheetBox* box = area(page)->sheetBox();
        // The steps before "Isolér" leave it held back; the form of I stays.
        QVERIFY(fl::contains(forms->html(), held));
        // Not a check: with AMPELORA_SHOT_DIR set, the forms held back, for a look by eye.
        if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty()) {
            window.resize(900, 1000);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QApplication::processEvents();
            forms->grab().save(dir + QStringLiteral("/formula-forms-held.png"));
        }
        QVERIFY(
            fl::contains(forms->html(), "<div class=\"eqform\">" + fl::varSpan("I") + " = <img"));
        int revealed = 0;
        while (!fl::contains(forms->html(), isolated)) {
            QVERIFY(fl::contains(forms->html(), held));
            // Also ends the test if the form never appears: with no steps left to reveal, the loop
            // would otherwise go on forever.
            QVERIFY(box->view->shownSteps() < box->view->totalSteps());
            box->nextButton->click();
            ++revealed;
        }
        // It came with the step that isolates it.
        const std::string shown = box->view->composeHtml().toStdString();
        // The composed sheet is read right after the click that brought the form back, so the
        // isolating step must be among the steps shown by then.
        QVERIFY(fl::contains(shown, "Isolér"));
        QVERIFY(revealed >= 1);
        // Solved again: held back again; out of step mode: shown.
        pressEnter(page, "dU");
        QVERIFY(fl::contains(forms->html(), held));
        // Switching the mode acts on the answer already there, without a new solve: off shows the
        // form, and on again holds it back.
        window.setStepMode(false);
        QVERIFY(fl::contains(forms->html(), isolated));
        window.setStepMode(true);
        QVERIFY(fl::contains(forms->html(), held));
        // Clearing removes the answer, so the form returns although step mode is still on.
        button(page, "clear")->click();
        QVERIFY(fl::contains(forms->html(), isolated));
    }

    // Columns follow the order U, I, R, not the order of the symbols in the messages. An empty
    // text means an empty field.
    void wrongFillingsGetARedMessage_data() {
        QTest::addColumn<QString>("U");
        QTest::addColumn<QString>("I");
        QTest::addColumn<QString>("R");
        QTest::addColumn<QString>("message");
        QTest::newRow("all filled") << "230"
                                    << "0,23"
                                    << "1k"
                                    << "Lad det felt, du vil finde, stå <b>tomt</b>.";
        QTest::newRow("two empty")
            << ""
            << "0,23"
            << ""
            << "Udfyld alle værdier undtagen den, du vil finde. Tomme felter nu: <span "
               "class=\"v\">R</span>, <span class=\"v\">U</span>.";
        QTest::newRow("unreadable") << "230"
                                    << ""
                                    << "abc"
                                    << "Jeg kan ikke læse værdien for <span class=\"v\">R</span>.";
        // Zero volts and zero amperes leave R = 0 / 0, which is no number. Both inputs are
        // readable, so the fault lies in the answer and not in a field.
        QTest::newRow("no real answer") << "0"
                                        << "0"
                                        << "" << QString::fromStdString(fl::noRealAnswerText);
        // The text is a readable number, so it passes the reading and is stopped by the range of
        // R. The message writes the minus with the typographic sign, not the hyphen that was
        // typed.
        QTest::newRow("outside its range")
            << "230"
            << ""
            << "-100"
            << "Du har skrevet <span class=\"v\">R</span> = −100 Ω, men <span "
               "class=\"v\">R</span> (modstand) skal være større end 0. Ret værdien, og prøv igen.";
    }

    void wrongFillingsGetARedMessage() {
        QFETCH(QString, U);
        QFETCH(QString, I);
        QFETCH(QString, R);
        QFETCH(QString, message);
        app::MainWindow window;
        app::FormulaPage* page = open(window, "ohm");
        fill(page, {{"U", U}, {"I", I}, {"R", R}});
        button(page, "solve")->click();
        QCOMPARE(QString::fromStdString(sheet(page)),
                 QString::fromStdString(bad(message.toStdString())));
        QVERIFY(!pdfBarShown(page));
        QVERIFY(window.resultList().empty());
        QVERIFY(edit(page, "I")->placeholderText().isEmpty());
        // R is the field that the rows fill with a bad text: "abc" cannot be read and "-100" is
        // out of range. With too many or too few filled fields no single value is wrong, so R
        // stays unmarked.
        QCOMPARE(edit(page, "R")->property("class").toString() == QStringLiteral("err"),
                 R == QStringLiteral("abc") || R == QStringLiteral("-100"));
    }

    // A given value or an answer outside its physical range: a red message that says why, and
    // no answer box, placeholder or results-list chip.
    void impossibleValuesGetNoAnswer_data() {
        QTest::addColumn<QString>("id");
        // Symbols and texts alternate in one flat list, so each row can name a different set of
        // fields.
        QTest::addColumn<QStringList>("texts"); // symbol, text, symbol, text, …
        QTest::addColumn<QString>("markedField");
        QTest::addColumn<QString>("message");
        // Each given value is possible alone, but 20000 / (√3 · 400 · 16) is about 1.8042. The
        // answer is what breaks the range, so no field is marked.
        QTest::newRow("cos φ above 1")
            << "tfP" << QStringList{"P", "20000", "U_N", "400", "I_N", "16", "cosphi", ""} << ""
            << "Med de givne tal bliver <span class=\"v\"><span class=\"fn\">cos</span> "
               "φ</span> = 1,8042, men <span class=\"v\"><span class=\"fn\">cos</span> "
               "φ</span> (effektfaktor) kan aldrig være større end 1. Tallene "
               "passer altså ikke sammen – tjek dem igen.";
        QTest::newRow("negative resistance")
            << "ohm" << QStringList{"U", "230", "R", "-100", "I", ""} << "R"
            << "Du har skrevet <span class=\"v\">R</span> = −100 Ω, men <span "
               "class=\"v\">R</span> (modstand) skal være større end 0. Ret værdien, og prøv "
               "igen.";
        QTest::newRow("negative radius")
            << "segment" << QStringList{"r", "-5", "V", "60", "A", ""} << "r"
            << "Du har skrevet <span class=\"v\">r</span> = −5, men <span "
               "class=\"v\">r</span> (radius) skal være større end 0. Ret værdien, og prøv "
               "igen.";
    }

    void impossibleValuesGetNoAnswer() {
        QFETCH(QString, id);
        QFETCH(QStringList, texts);
        QFETCH(QString, markedField);
        QFETCH(QString, message);
        app::MainWindow window;
        app::FormulaPage* page = open(window, id.toLatin1().constData());
        // Takes the list two at a time; the bound keeps a last symbol without a text from being
        // read past the end.
        for (int i = 0; i + 1 < texts.size(); i += 2)
            edit(page, texts[i].toUtf8().constData())->setText(texts[i + 1]);
        button(page, "solve")->click();
        QCOMPARE(QString::fromStdString(sheet(page)),
                 QString::fromStdString(bad(message.toStdString())));
        QVERIFY(!pdfBarShown(page));
        QVERIFY(window.resultList().empty());
        for (app::ValueField* field : page->findChild<app::Card*>()->fields()) {
            QVERIFY(field->edit->placeholderText().isEmpty());
            // An empty markedField equals no symbol, so that row requires every field to be
            // unmarked.
            QCOMPARE(field->edit->property("class").toString() == QStringLiteral("err"),
                     field->symbol == markedField);
        }
    }

    // A number too large to hold is said to be so, by the field's own line and by the message
    // alike, and an answer that overflows is no "no real answer".
    void tooLargeNumbersSaySo() {
        struct Case {
            const char* id;
            std::map<std::string, QString> texts;
            // Symbols separated by spaces, so that a case can expect more than one marked field.
            QString marked;
            std::string message;
        };
        // A one and 400 zeros, far beyond the largest double of about 1.8e308. It tests the
        // overflow of plainly written digits, while "1e400" tests the one in an exponent.
        const QString digits = QStringLiteral("1") + QString(400, QLatin1Char('0'));
        // In the first two cases an input itself is too large or unreadable, and both complaints
        // share one message. In the powerU cases each input fits a double, but U² does not: 1e308
        // squared would be 1e616 and 1e200 squared 1e400. No field is then marked.
        const Case cases[] = {
            {"ohm",
             {{"U", digits}, {"R", "10"}, {"I", ""}},
             "U",
             "Tallet for <span class=\"v\">U</span> er for stort til at regne med."},
            {"ohm",
             {{"U", "1e400"}, {"R", "abc"}, {"I", ""}},
             "R U",
             "Jeg kan ikke læse værdien for <span class=\"v\">R</span>. Tallet for <span "
             "class=\"v\">U</span> er for stort til at regne med."},
            {"powerU", {{"U", "1e308"}, {"R", "10"}, {"P", ""}}, "", fl::tooLargeAnswerText},
            {"powerU", {{"U", "1e200"}, {"R", "1e-200"}, {"P", ""}}, "", fl::tooLargeAnswerText},
        };
        for (const Case& c : cases) {
            // A new window for each case, so marks, messages and results of the one before cannot
            // carry over.
            app::MainWindow window;
            app::FormulaPage* page = open(window, c.id);
            fill(page, c.texts);
            button(page, "solve")->click();
            QCOMPARE(QString::fromStdString(sheet(page)), QString::fromStdString(bad(c.message)));
            QVERIFY(window.resultList().empty());
            if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty()) {
                window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&window));
                QTest::qWait(300);
                // The case is a reference into the array, so the difference of the addresses is
                // its index and gives each picture its own name.
                QVERIFY(page->grab().save(QDir(dir).filePath(
                    QStringLiteral("formula-too-large-%1.png").arg(&c - cases))));
            }
            for (app::ValueField* field : page->findChild<app::Card*>()->fields()) {
                // Splitting an empty string gives a list with one empty entry, which matches no
                // symbol, so the overflowing answers expect no marks.
                const bool marked = c.marked.split(' ').contains(field->symbol);
                QCOMPARE(field->edit->property("class").toString() == QStringLiteral("err"),
                         marked);
                // Decided from the typed text and not from the mark: "abc" marks R as well, but
                // its line must not speak of size.
                const bool huge = c.texts.at(field->symbol.toStdString()) == digits ||
                                  c.texts.at(field->symbol.toStdString()) == "1e400";
                QCOMPARE(field->interpLabel->text().contains(QStringLiteral("tallet er for stort")),
                         huge);
            }
        }
        // Guards the comparisons above: were the two texts the same, they could not tell an
        // overflow from a missing real answer.
        QVERIFY(fl::tooLargeAnswerText != fl::noRealAnswerText);
        QCOMPARE(QString::fromStdString(fl::tooLargeAnswerText),
                 QStringLiteral("Tallene er for store til at regne med – undervejs bliver et tal "
                                "større, end programmet kan rumme. Tjek præfikserne og "
                                "tierpotenserne."));
    }

    // The transformer's primary voltage is U₁ in field, formula, answer, figure and results.
    void transformerPrimaryVoltageIsU1() {
        app::MainWindow window;
        app::FormulaPage* page = open(window, "trU");
        // The field holds several labels; the one with the class "sym" shows the symbol.
        QLabel* symbol = nullptr;
        for (QLabel* label : page->findChild<app::Card*>()->field("U1")->findChildren<QLabel*>())
            if (label->property("class") == "sym")
                symbol = label;
        QVERIFY(symbol);
        QCOMPARE(symbol->text(), QStringLiteral("U<sub>1</sub>"));
        const std::string formula = page->findChild<app::SheetView*>("formula")->html();
        QVERIFY(formula.starts_with("<div class=\"eq\"><span class=\"v\">U<sub>1</sub></span>"));
        // U₁ = 230 · 1000 / 100 = 2300 V, the value looked for in the sheet and in the figure
        // below.
        fill(page, {{"U1", ""}, {"U2", "230"}, {"N1", "1000"}, {"N2", "100"}});
        pressEnter(page, "U2");
        const std::string html = sheet(page);
        QVERIFY(fl::contains(html, "<span class=\"big\"><span class=\"v\">U<sub>1</sub></span> = "
                                   "2300 V</span>"));
        QVERIFY(!fl::contains(html, "udtag"));
        bool figureShowsU1 = false;
        // Goes through all stored figures, so the test does not depend on the number the circuit
        // figure was given. One with the label is enough, but the word "udtag" may be in none.
        for (const std::string& figure : fl::sheetImages().figures) {
            QVERIFY(!fl::contains(figure, "udtag"));
            figureShowsU1 = figureShowsU1 || fl::contains(figure, fl::svgEqLabel("U1", 2300, "V"));
        }
        QVERIFY(figureShowsU1);
        // The results list carries the plain key, while the sheet and the field show the
        // subscript.
        QCOMPARE(window.resultList().front().name, std::string("U1"));
    }

    void aQuantityWithoutASolvedForm_data() {
        QTest::addColumn<bool>("withNote");
        QTest::newRow("no note") << false;
        QTest::newRow("note") << true;
    }

    void aQuantityWithoutASolvedForm() {
        QFETCH(bool, withNote);
        const fl::FormulaEntry* entry = firstWithFewerForms(withNote);
        if (!entry)
            QSKIP("no such formula in the catalogue");
        // Fewer forms than variables means that at least one variable has none, so this is set
        // after the loop. If several lack a form, the last one is taken.
        std::string missing;
        for (const fl::FormulaVar& var : entry->vars)
            if (std::none_of(entry->solved.begin(), entry->solved.end(),
                             [&](const auto& form) { return form.first == var.symbol; }))
                missing = var.symbol;
        app::MainWindow window;
        app::FormulaPage* page = open(window, entry->id.c_str());
        for (app::ValueField* field : page->findChild<app::Card*>()->fields())
            field->setText(field->symbol == QString::fromStdString(missing) ? QString()
                                                                            : QStringLiteral("2"));
        button(page, "solve")->click();
        // The message points to the note above when the formula has one, and otherwise to the
        // tools.
        QCOMPARE(sheet(page),
                 bad(fl::varSpan(missing) + " kan ikke isoleres direkte i denne formel. " +
                     (withNote ? "Se noten ovenfor." : "Prøv et af værktøjerne.")));
        QVERIFY(page->findChild<app::SheetView*>("forms")->html().ends_with(
            "<p class=\"crumb\">De øvrige størrelser kan ikke isoleres enkelt her – brug et af "
            "værktøjerne til dem.</p>"));
    }

    void clearRestoresTheStartTexts() {
        app::MainWindow window;
        app::FormulaPage* page = open(window, "wire");
        // Puts another value in rho than the start text, so that the comparison after the clear
        // shows the text was restored and not just left alone.
        fill(page, {{"rho", "0,028"}, {"l", "30"}, {"q", "1,5"}, {"RL", ""}});
        pressEnter(page, "l");
        QVERIFY(pdfBarShown(page));
        // Makes sure that there is an answer to remove; otherwise the empty placeholder after the
        // clear would prove nothing.
        QVERIFY(!edit(page, "RL")->placeholderText().isEmpty());
        button(page, "clear")->click();
        QCOMPARE(edit(page, "rho")->text(), QStringLiteral("0,0175"));
        QCOMPARE(edit(page, "l")->text(), QString());
        QVERIFY(edit(page, "RL")->placeholderText().isEmpty());
        QVERIFY(sheet(page).empty());
        QVERIFY(!pdfBarShown(page));
    }

    void solveButtonIsBusyWhileItWorks() {
        app::MainWindow window;
        app::FormulaPage* page = open(window, "ohm");
        fill(page, {{"U", "230"}, {"R", "1k"}, {"I", ""}});
        QPushButton* solve = button(page, "solve");
        // A failed check inside the lambda leaves the lambda and not the test, and a timer that
        // never fired would check nothing. The flag shows that it did run.
        bool seen = false;
        // Runs in the one round of pending events before the work.
        QTimer::singleShot(0, page, [&] {
            seen = true;
            QCOMPARE(solve->text(), QStringLiteral("Regner…"));
            QVERIFY(!solve->isEnabled());
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            // The sheet is still empty, so the busy look is in place before the work has put
            // anything there.
            QVERIFY(sheet(page).empty());
        });
        // The click returns when the solve is finished, so the lines after it see the final state
        // without waiting.
        solve->click();
        QVERIFY(seen);
        QCOMPARE(solve->text(), QStringLiteral("Løs"));
        QVERIFY(solve->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(pdfBarShown(page));
    }

    void settingsRedrawTheSheetOnly() {
        app::MainWindow window;
        app::FormulaPage* page = open(window, "ohm");
        fill(page, {{"U", "230"}, {"R", "1k"}, {"I", ""}});
        pressEnter(page, "R");
        QVERIFY(fl::contains(sheet(page), "0,23 A"));
        // The sheet is written again with a decimal point, but the placeholder keeps the comma it
        // was given by the solve, and the redraw must not add a second entry to the results.
        window.setDecimalComma(false);
        QVERIFY(fl::contains(sheet(page), "0.23 A"));
        QVERIFY(!fl::contains(sheet(page), "0,23 A"));
        QCOMPARE(edit(page, "I")->placeholderText(), QStringLiteral("= 0,23"));
        QCOMPARE(window.resultList().size(), std::size_t(1));
    }

    void backButtonLeadsToWhereTheUserCameFrom() {
        app::MainWindow window;
        const fl::FormulaGroup* dc = fl::findFormulaGroup("dc");
        const fl::FormulaGroup* ohm = fl::findFormulaGroup("dc/ohm");
        QVERIFY(dc && ohm);
        // The stored path says which group was open in the list. It is set before the navigation,
        // and its steps, separated by slashes, become the titles on the back button.
        fl::KeyValueStore::instance().set("udregnere_path", fl::JsonValue("dc/ohm"));
        window.navigate(QStringLiteral("udregnere"));
        app::FormulaPage* page = open(window, "power");
        QPushButton* back = button(page, "back");
        QVERIFY(!back->isHidden());
        QCOMPARE(back->text(),
                 QString::fromStdString("← Udregnere › " + dc->title + " › " + ohm->title));
        back->click();
        QCOMPARE(window.currentPageId(), QStringLiteral("udregnere"));

        // A step that names no group adds nothing.
        fl::KeyValueStore::instance().set("finder_path", fl::JsonValue("dc/ingen"));
        window.navigate(QStringLiteral("finder"));
        // The same button is read again after the second visit, since the page stays in the
        // window's cache; its text has to follow the latest way in.
        window.navigate(QStringLiteral("power"));
        QCOMPARE(back->text(), QString::fromStdString("← Formelfinder › " + dc->title));

        // Coming from the start page there is no list to go back to, so the button is hidden.
        window.navigate(QStringLiteral("hjem"));
        window.navigate(QStringLiteral("power"));
        QVERIFY(back->isHidden());
    }

    // Pictures of a worked solution and the results list for a look by eye.
    void screenshots_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::newRow("light") << 1 << "light";
        QTest::newRow("dark") << 2 << "dark";
    }

    void screenshots() {
        QFETCH(int, mode);
        QFETCH(QString, name);
        // Without a directory there is nowhere to save, so the test is skipped and not failed.
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("AMPELORA_SHOT_DIR not set");
        app::setThemeMode(mode);
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Two further entries give the results list something to show: one with a unit, and 1/3,
        // an endless decimal without one.
        window.addResult("R_tot", 1000, "Ω");
        window.addResult("ans", 1.0 / 3.0, "");
        app::FormulaPage* page = open(window, "wire");
        // An expression is allowed in a field: 2*25 stands for 50. The field rho is not named and
        // keeps its start text.
        fill(page, {{"l", "2*25"}, {"q", "1,5"}, {"RL", ""}});
        pressEnter(page, "q");
        app::FormulaPage* ohm = open(window, "ohm");
        fill(ohm, {{"U", "230"}, {"R", "1k"}, {"I", ""}});
        pressEnter(ohm, "R");
        QTest::qWait(400); // fade-in and scrolling settle
        // Back to the top after the solve, so that the picture begins with the head of the page.
        ohm->verticalScrollBar()->setValue(0);
        QVERIFY(window.grab().save(QDir(dir).filePath("formula-ohm-" + name + ".png")));
        window.navigate(QStringLiteral("wire"));
        QTest::qWait(400);
        // Takes the content inside the scroll area, so the picture holds the whole page and not
        // just the part in view.
        QVERIFY(page->widget()->grab().save(QDir(dir).filePath("formula-wire-" + name + ".png")));
    }

    // In the narrowest window with the largest text, a worked answer breaks its lines where a
    // reader expects: never inside a number or between a number and its unit.
    void theNarrowestWindowKeepsNumbersWhole() {
        // The program's style and font, which decide the widths.
        app::configureApplication(*qApp);
        // Set before the window is built, so that everything is laid out with the large text from
        // the start.
        app::setTextScale(1.3);
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // As narrow as the window lets itself be made.
        window.resize(1, 700);
        apptest::settle();
        app::FormulaPage* page = open(window, "enTilb");
        fill(page, {{"T_tb", ""}, {"Inv", "1,6"}, {"B_aar", "1,9"}});
        button(page, "solve")->click();
        apptest::settle();
        // Gathers from every sheet on the page, the formula and its forms as well as the answer,
        // and logs each fault before the check, so one run lists them all.
        QStringList faults;
        for (app::SheetView* view : page->findChildren<app::SheetView*>())
            faults << formulalines::proseBadBreaks(view->document());
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));
        // Saved before the check, so a picture exists of a layout that fails it too.
        if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty())
            QVERIFY(window.grab().save(QDir(dir).filePath("formula-narrow.png")));
        QVERIFY(faults.isEmpty());
    }

    // Every formula, solved through its page for each quantity it can be solved for, gives
    // back the value the other quantities were made from.
    void everyFormulaSolvesThroughItsPage() {
        app::MainWindow window;
        int solved = 0;
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue()) {
            // Pages are made directly and not through navigation, so the window's cache does not
            // hold them. The smart pointer deletes each one at the end of its round, before the
            // window that is its parent.
            std::unique_ptr<app::Page> made(app::makePage(entry.id, &window));
            auto* page = qobject_cast<app::FormulaPage*>(made.get());
            QVERIFY2(page, entry.id.c_str());
            const std::map<std::string, double> values = consistentValues(entry);
            QVERIFY2(!values.empty(), entry.id.c_str());
            for (const auto& [target, formula] : entry.solved) {
                // Names the formula and the quantity in the failure texts, since one test runs
                // through the whole catalogue.
                const std::string what = entry.id + " for " + target;
                // All fields are written again for each target, so the one left empty last time
                // gets its value back. Fifteen significant digits keep the rounding of the typed
                // text far below the tolerance used further down.
                for (app::ValueField* field : page->findChild<app::Card*>()->fields()) {
                    const std::string symbol = field->symbol.toStdString();
                    // Written as a student writes it: "2,385" where the decimal comma is on.
                    QString text = QString::fromStdString(fl::fmtSig(values.at(symbol), 15));
                    if (fl::settings().decimalComma)
                        text.replace('.', ',');
                    field->setText(symbol == target ? QString() : text);
                }
                // Sends the field's own signal in place of a key press; the page solves as it does
                // when the user presses Enter.
                emit page->findChild<app::Card*>()
                    ->field(QString::fromStdString(target))
                    ->enterPressed();
                QVERIFY2(fl::contains(sheet(page), "<div class=\"result\">"), what.c_str());
                QVERIFY2(!window.resultList().empty(), what.c_str());
                // All solves share one window and its results, so the latest answer must stand
                // first in the list.
                const double found = window.resultList().front().value;
                // For a count, the expected value is rounded: up turns 3.2 into 4, the other way
                // takes the nearest whole number but at least 1, so 0.3 becomes 1. Values within a
                // billionth of a whole number are left as they are. The tolerance is then 1e-6,
                // absolute up to 1 and relative above it.
                double want = values.at(target);
                // A count (cells, turns) is answered as the whole number it takes.
                if (const fl::FormulaVar* var = fl::findFormulaVar(entry, target);
                    var && var->count != fl::WholeNumber::no &&
                    std::abs(want - std::round(want)) > 1e-9 * std::max(1.0, want))
                    want = var->count == fl::WholeNumber::up ? std::ceil(want)
                                                             : std::max(1.0, std::round(want));
                // A formula with two roots may give the other one.
                if (!entry.altSolved.count(target))
                    QVERIFY2(std::abs(found - want) <= 1e-6 * std::max(1.0, std::abs(want)),
                             (what + ": " + std::to_string(found) + " ≠ " + std::to_string(want))
                                 .c_str());
                ++solved;
            }
        }
        // Printed for information and not checked; the number grows with the catalogue.
        qInfo("%d solves", solved);
    }
};

// Creates the application object and runs the private slots. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestFormulaPage)
#include "tst_formula_page.moc"
