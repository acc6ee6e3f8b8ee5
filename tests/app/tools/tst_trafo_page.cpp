/*
 * Exercises the transformer calculator inside a real main window, from typed text to stored
 * values, figure, sheet, notes and results list. A test navigates to the page, types into fields
 * by key, starts the calculation by click, Enter or run(), and reads the outcome back through the
 * page driver. Typing alone updates the store and the figure; the sheet waits for a calculation.
 * The key-value store is shared by the windows of a test, which is how values come back in a
 * second window. The shell fixture is reset before each test.
 */
#include <memory>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QtTest>

#include "core/json.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/store.h"
#include "core/text_util.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "tools/page_driver.h"
#include "tools/trafo_page.h"
#include "widgets/card.h"
#include "widgets/sheet_box.h"
#include "widgets/value_field.h"

using namespace pagedriver;

namespace {

// The order is part of the check: it must match the card's fields one by one, and markedKeys
// reports in it. With "trafo_" in front, each key is also the name of the stored text.
const char* const kTrafoKeys[] = {"U_P", "I_P", "N_P", "n", "S", "NV", "U_S", "I_S", "N_S", "R_B"};

// The page has to be navigated to before it is fetched from the window's cache. The cast gives
// null if the cached page is missing or of another type.
app::TrafoPage* openTrafo(app::MainWindow& window) {
    window.navigate(QStringLiteral("trafo"));
    return qobject_cast<app::TrafoPage*>(window.cachedPage(QStringLiteral("trafo")));
}

// The notes are the second of exactly two sheet views placed directly on the card; views deeper
// down are not counted. Any other number gives null, so adding another view directly to the card
// breaks the tests that read the notes.
app::SheetView* notesView(app::TrafoPage* page) {
    const auto views = form(page)->findChildren<app::SheetView*>(Qt::FindDirectChildrenOnly);
    return views.size() == 2 ? views[1] : nullptr;
}

std::string trafoStored(const char* key) {
    const fl::JsonValue v = shelltest::stored(std::string("trafo_") + key);
    return v.kind == fl::JsonValue::String ? v.stringValue : std::string("<none>");
}

} // namespace

class TestTrafoPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void formAsTheCalculatorDescribesIt() {
        app::MainWindow window;
        app::TrafoPage* page = openTrafo(window);
        QVERIFY(page);
        QStringList labels;
        // As they read: the no-break spaces that keep a reference whole are blanks.
        for (QLabel* l : form(page)->findChildren<QLabel*>())
            labels << QString(l->text()).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
        QVERIFY(labels.contains(QStringLiteral("Værktøj · formelsamling s. 9 og formelhjulet")));
        QVERIFY(labels.contains(QStringLiteral("Transformer")));
        const QStringList sections = {QStringLiteral("Primær"), QStringLiteral("Fælles"),
                                      QStringLiteral("Sekundær")};
        for (const QString& s : sections)
            QVERIFY2(labels.contains(s), qPrintable(s));
        // Checked before the loop, since a mismatch ends the test and the loop indexes ten fields.
        QCOMPARE(form(page)->fields().size(), std::size_t(10));
        for (std::size_t i = 0; i < 10; ++i)
            QCOMPARE(form(page)->fields()[i]->symbol, QString::fromLatin1(kTrafoKeys[i]));
        QVERIFY(button(page, "Beregn"));
        QVERIFY(button(page, "Ryd"));
        QCOMPARE(page->findChildren<QPushButton*>().size() >= 2, true);
        // Building writes nothing.
        for (const char* key : kTrafoKeys)
            QCOMPARE(trafoStored(key), std::string("<none>"));
        // The empty figure: every quantity asks.
        QVERIFY(fl::contains(figureSvg(page), " = ?"));
        QVERIFY(fl::contains(figure(page)->html(), "width=\"640\""));
    }

    // The whole figure shows: its frame grows with the padding and border around the image, so
    // nothing is left to scroll.
    void figureFitsItsFrame() {
        app::MainWindow window;
        window.resize(1280, 900);
        window.show();
        app::TrafoPage* page = openTrafo(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        app::SheetView* view = figure(page);
        // The layout settles through events after the window is shown, so this check keeps
        // processing them until the scroll range is gone or the time runs out.
        QTRY_VERIFY(view->verticalScrollBar()->maximum() == 0);
        // 14 is the frame's share of the height: 6 px padding and 1 px border, at the top and at
        // the bottom.
        QVERIFY(view->height() >= int(view->document()->size().height()) + 14);
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
    }

    void typedValuesAreStoredAndComeBack() {
        {
            // The inner scope destroys the first window before the store is reloaded, so the
            // second window can only get its text from what was saved.
            app::MainWindow window;
            app::TrafoPage* page = openTrafo(window);
            typeOn(page, "U_P", "230");
            QCOMPARE(trafoStored("U_P"), std::string("230"));
            // Typing in one field stores that field alone; the others stay absent.
            QCOMPARE(trafoStored("U_S"), std::string("<none>"));
            QVERIFY(fl::contains(figureSvg(page), fl::svgEqLabel("U_P", 230, "V")));
        }
        QFile file(QString::fromStdString(fl::KeyValueStore::instance().path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The value is JSON text kept inside a JSON string, so the quotes around 230 are
        // themselves escaped in the file.
        QVERIFY(file.readAll().contains("trafo_U_P\": \"\\\"230\\\"\""));
        reloadStore();
        app::MainWindow window;
        app::TrafoPage* page = openTrafo(window);
        QCOMPARE(cardField(page, "U_P")->text(), QStringLiteral("230"));
        QVERIFY(fl::contains(figureSvg(page), fl::svgEqLabel("U_P", 230, "V")));
        // A stored text gets no interpretation line until it is edited.
        QCOMPARE(cardField(page, "U_P")->interpLabel->text(), QString());
    }

    void storedNonStringLeavesTheFieldEmpty() {
        // A number under the key, not a string; the page must ignore it and not show "1000".
        fl::KeyValueStore::instance().set("trafo_S", fl::JsonValue(1000));
        app::MainWindow window;
        app::TrafoPage* page = openTrafo(window);
        QCOMPARE(cardField(page, "S")->text(), QString());
    }

    void firstRowSolvedFillsTheResultsList() {
        app::MainWindow window;
        app::TrafoPage* page = openTrafo(window);
        typeOn(page, "U_P", "230");
        typeOn(page, "U_S", "23");
        typeOn(page, "S", "1000");
        QTest::mouseClick(button(page, "Beregn"), Qt::LeftButton);
        QVERIFY(fl::contains(result(page), "id=\"tsheet\""));
        QVERIFY(notesView(page)->isHidden());
        std::vector<std::string> front = resultNames(window);
        // Keeps the three newest names. If fewer were offered, resize pads with empty names and
        // the comparison below fails instead of reading past the end.
        front.resize(3);
        QCOMPARE(front, (std::vector<std::string>{"I_S", "n", "I_P"}));
        // n = 230 / 23 = 10. The other two are I_S = 1000 / 23, about 43.48, and I_P = 1000 / 230,
        // about 4.35.
        QCOMPARE(window.resultList()[1].value, 10.0);
        QVERIFY(button(page, "Beregn")->isEnabled());
    }

    // "Vis ét trin ad gangen" hides the facit: the results list above the sheet too, until the
    // student reveals the last step, or all at once.
    void stepModeOffersTheResultsWithTheLastStep() {
        app::MainWindow window;
        // Switched on before the calculation, so the sheet starts with steps hidden and its
        // results held back.
        window.setStepMode(true);
        app::TrafoPage* page = openTrafo(window);
        typeOn(page, "U_P", "230");
        typeOn(page, "U_S", "23");
        typeOn(page, "S", "1000");
        QTest::mouseClick(button(page, "Beregn"), Qt::LeftButton);
        app::SheetBox* box = page->findChild<app::ResultArea*>()->sheetBox();
        QVERIFY(box->view->shownSteps() < box->view->totalSteps());
        QVERIFY(window.resultList().empty());
        box->nextButton->click();
        // One more step is not the last one here, so the list must still be empty.
        QVERIFY(window.resultList().empty());
        // Revealing everything at once releases the results in the same order as a calculation
        // without step mode.
        box->allButton->click();
        std::vector<std::string> front = resultNames(window);
        front.resize(3);
        QCOMPARE(front, (std::vector<std::string>{"I_S", "n", "I_P"}));

        // A new sheet waits again; step mode switched off shows it and its results.
        typeOn(page, "S", "0"); // 10000 VA
        QTest::mouseClick(button(page, "Beregn"), Qt::LeftButton);
        // Read after the second calculation but before its steps are revealed, so this is still
        // the old I_S, about 43.48.
        const double before = window.resultList().front().value;
        QVERIFY(box->view->shownSteps() < box->view->totalSteps());
        window.setStepMode(false);
        // Leaving step mode releases the waiting results: the front is now I_S = 10000 / 23, about
        // 434.8.
        QVERIFY(window.resultList().front().value != before);
    }

    void enterCalculatesWithoutTheBusyText() {
        app::MainWindow window;
        app::TrafoPage* page = openTrafo(window);
        typeOn(page, "U_P", "230");
        typeOn(page, "U_S", "23");
        typeOn(page, "S", "1000");
        QTest::keyClick(cardField(page, "S")->edit, Qt::Key_Return);
        QVERIFY(fl::contains(result(page), "id=\"tsheet\""));
        QCOMPARE(button(page, "Regner…"), nullptr);
        // Exactly three, so one press of Return offers the results once.
        QCOMPARE(window.resultList().size(), std::size_t(3));
    }

    void failureAfterSuccessEmptiesTheArea() {
        app::MainWindow window;
        app::TrafoPage* page = openTrafo(window);
        typeOn(page, "U_P", "230");
        typeOn(page, "U_S", "23");
        typeOn(page, "S", "1000");
        page->run();
        QVERIFY(!result(page).empty());
        // typeOn adds to the text already there, so the field is emptied first; otherwise it would
        // read "230abc".
        cardField(page, "U_P")->edit->clear();
        typeOn(page, "U_P", "abc");
        QTest::mouseClick(button(page, "Beregn"), Qt::LeftButton);
        QCOMPARE(result(page), std::string());
        QVERIFY(!notesView(page)->isHidden());
        QCOMPARE(notesView(page)->html(),
                 fl::msgBox("Jeg kan ikke læse " + fl::varSpan("U_P"), true));
        // The three results are those of the first run; the failure neither adds to them nor
        // removes them.
        QCOMPARE(window.resultList().size(), std::size_t(3));
    }

    // Zero or negative ratings: the message names them, their fields are marked, nothing is
    // offered; typing removes a mark.
    void impossibleValuesMarkTheirFields() {
        app::MainWindow window;
        app::TrafoPage* page = openTrafo(window);
        // Collects the keys of the fields whose edit carries the "err" class, in the order of
        // kTrafoKeys and not in the order they were typed.
        const auto markedKeys = [page] {
            std::vector<std::string> keys;
            for (const char* key : kTrafoKeys)
                if (cardField(page, key)->edit->property("class").toString() ==
                    QStringLiteral("err"))
                    keys.emplace_back(key);
            return keys;
        };
        typeOn(page, "U_P", "0");
        typeOn(page, "U_S", "0");
        typeOn(page, "S", "0");
        QTest::mouseClick(button(page, "Beregn"), Qt::LeftButton);
        QCOMPARE(result(page), std::string());
        QVERIFY(!notesView(page)->isHidden());
        QCOMPARE(notesView(page)->html(),
                 fl::msgBox(fl::varSpan("U_P") + ", " + fl::varSpan("S") + ", " +
                                fl::varSpan("U_S") + " skal være større end 0.",
                            true));
        // Typed as U_P, U_S, S but reported as U_P, S, U_S, the same order as in the message.
        QCOMPARE(markedKeys(), (std::vector<std::string>{"U_P", "S", "U_S"}));
        QVERIFY(window.resultList().empty());

        cardField(page, "U_P")->edit->clear();
        typeOn(page, "U_P", "-230");
        // Editing U_P takes away its own mark at once, before any new calculation and even though
        // -230 is no better; the marks on S and U_S stay.
        QCOMPARE(markedKeys(), (std::vector<std::string>{"S", "U_S"}));
        cardField(page, "U_S")->edit->clear();
        typeOn(page, "U_S", "23");
        cardField(page, "S")->edit->clear();
        typeOn(page, "S", "1000");
        QTest::mouseClick(button(page, "Beregn"), Qt::LeftButton);
        // A negative value has its own wording, apart from the one for zero. U_S and S are valid
        // by now, so U_P alone is named and marked.
        QCOMPARE(notesView(page)->html(),
                 fl::msgBox(fl::varSpan("U_P") + " kan ikke være negativ.", true));
        QCOMPARE(markedKeys(), std::vector<std::string>{"U_P"});
        QVERIFY(window.resultList().empty());

        cardField(page, "U_P")->edit->clear();
        typeOn(page, "U_P", "230");
        QTest::mouseClick(button(page, "Beregn"), Qt::LeftButton);
        QVERIFY(notesView(page)->isHidden());
        QVERIFY(!result(page).empty());
        // A successful run hides the notes, and no mark is left from the earlier attempts.
        QVERIFY(markedKeys().empty());
        QCOMPARE(window.resultList().size(), std::size_t(3));
    }

    void decimalCommaChangeRecomputesFromEditedFields() {
        app::MainWindow window;
        // Set explicitly, so the first sheet is sure to write its numbers with a point.
        window.setDecimalComma(false);
        app::TrafoPage* page = openTrafo(window);
        typeOn(page, "U_P", "230");
        typeOn(page, "U_S", "23");
        typeOn(page, "S", "1000");
        page->run();
        // I_P = 1000 / 230 = 4.3478.
        QVERIFY(fl::contains(result(page), "4.3478"));
        cardField(page, "S")->edit->clear();
        typeOn(page, "S", "2000");
        window.setDecimalComma(true);
        // Nothing has been run since S became 2000, so the settings change itself has
        // recalculated: 2000 / 230 = 8.6957, now with a comma. A mere reformatting of the old
        // sheet would have shown 4,3478.
        QVERIFY(fl::contains(result(page), "8,6957"));
        QVERIFY(!fl::contains(result(page), "4,3478"));
        // The refreshed sheet shows new numbers, but the list still holds the three from the run.
        QCOMPARE(window.resultList().size(), std::size_t(3));
    }

    void clearEmptiesEveryFieldAndItsStoredText() {
        // Stored before the page is built, because the page reads its texts from the store when it
        // opens.
        fl::KeyValueStore::instance().set("trafo_N_P", fl::JsonValue("500"));
        {
            app::MainWindow window;
            app::TrafoPage* page = openTrafo(window);
            QCOMPARE(cardField(page, "N_P")->text(), QStringLiteral("500"));
            typeOn(page, "U_P", "230");
            page->run();
            QTest::mouseClick(button(page, "Ryd"), Qt::LeftButton);
            for (const char* key : kTrafoKeys) {
                QCOMPARE(cardField(page, key)->text(), QString());
                // Ryd stores an empty string under each key, also for fields that were never
                // filled, and does not remove the key.
                QCOMPARE(trafoStored(key), std::string());
            }
            QCOMPARE(result(page), std::string());
            QVERIFY(notesView(page)->isHidden());
            QVERIFY(!fl::contains(figureSvg(page), fl::svgEqLabel("U_P", 230, "V")));
        }
        // Reloading shows that the cleared state was saved: neither the typed 230 nor the earlier
        // 500 may return.
        reloadStore();
        app::MainWindow window;
        app::TrafoPage* page = openTrafo(window);
        for (const char* key : kTrafoKeys)
            QCOMPARE(cardField(page, key)->text(), QString());
    }

    void themeSwitchRedrawsFigureAndFrame() {
        app::MainWindow window;
        app::TrafoPage* page = openTrafo(window);
        typeOn(page, "U_P", "230");
        // Copied into strings of their own, because they must keep the light colours after the
        // palette has changed.
        const std::string lightBg = fl::palette().bg;
        const std::string lightDot = fl::palette().panel;
        QVERIFY(figure(page)->styleSheet().contains(QString::fromStdString(lightBg)));
        window.setTheme(); // the light desktop's theme → dark
        QVERIFY(fl::palette().bg != lightBg);
        QVERIFY(figure(page)->styleSheet().contains(QString::fromStdString(fl::palette().bg)));
        QVERIFY(fl::contains(figureSvg(page), "fill=\"" + fl::palette().panel + "\""));
        // The old colour is searched for only where a stroke attribute follows the fill, so the
        // same colour elsewhere in the drawing does not count.
        QVERIFY(!fl::contains(figureSvg(page), "fill=\"" + lightDot + "\" stroke"));
        // Redrawing must keep what was typed, not go back to the empty figure.
        QVERIFY(fl::contains(figureSvg(page), fl::svgEqLabel("U_P", 230, "V")));
    }

    void prefixShowsAtOnce() {
        app::MainWindow window;
        app::TrafoPage* page = openTrafo(window);
        typeOn(page, "S", "2k");
        QVERIFY(!cardField(page, "S")->interpLabel->text().isEmpty());
        // The prefix is worked out while typing: "2k" is drawn as 2000 VA without a click on
        // Beregn.
        QVERIFY(fl::contains(figureSvg(page), fl::svgEqLabel("S", 2000, "VA")));
        typeOn(page, "U_P", "2*115");
        // Expressions are evaluated in the same way: 2 * 115 = 230.
        QVERIFY(fl::contains(figureSvg(page), fl::svgEqLabel("U_P", 230, "V")));
        // The figure follows the typing, but the sheet stays empty until a calculation is asked
        // for.
        QCOMPARE(result(page), std::string());
    }
};

QTEST_MAIN(TestTrafoPage)
#include "tst_trafo_page.moc"
