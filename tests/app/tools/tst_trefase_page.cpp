/*
 * Drives the three-phase calculator page in a real main window, finding fields by symbol and
 * buttons and choices by caption. Typing or a new connection redraws the figure, "Beregn" fills
 * either the result sheet or the notes, and the connection alone is kept under "tf_conn". The
 * shell is started once and reset before each test, so a test begins with its own window and no
 * stored choice.
 */
#include <algorithm>

#include <QApplication>
#include <QScrollBar>
#include <QTextDocument>
#include <QtTest>

#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/text_util.h"
#include "tools/page_driver.h"

using namespace pagedriver;

namespace {

bool showsDelta(app::ToolPage* page) {
    return fl::contains(figure(page)->html(), "Trekant (Δ)");
}

bool showsStar(app::ToolPage* page) {
    return fl::contains(figure(page)->html(), "Stjerne (Y)");
}

} // namespace

// Qt Test runs the private slots as tests, apart from initTestCase, which runs once first, and
// init, which runs before each test.
class TestTrefasePage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void newPageShowsDefaultsAndAStar() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "trefase");
        QVERIFY(page);
        QCOMPARE(current(page, "Kobling"), QStringLiteral("Y"));
        // The order counts: the symbols are compared with the form's fields index by index.
        const char* const keys[] = {"U_N", "U_F", "I_N", "I_F", "R", "cosphi", "P", "S", "Q"};
        // Comes before the loop because a failed QCOMPARE leaves the test, so fields()[i] cannot
        // run past the end.
        QCOMPARE(form(page)->fields().size(), std::size(keys));
        for (std::size_t i = 0; i < std::size(keys); ++i)
            QCOMPARE(form(page)->fields()[i]->symbol, QString::fromLatin1(keys[i]));
        QCOMPARE(text(page, "U_N"), QStringLiteral("400"));
        QCOMPARE(text(page, "cosphi"), QStringLiteral("1"));
        QCOMPARE(text(page, "R"), QString());
        QVERIFY(showsStar(page));
        QVERIFY(button(page, "Beregn"));
        QCOMPARE(button(page, "Ryd"), nullptr);
        // Fields are not remembered; building writes nothing.
        QCOMPARE(stored("tf_conn"), std::string("<none>"));
    }

    // The figure stands between the choice and the fields, whole, without a scroll bar.
    void figureSitsBetweenChoiceAndFieldsAndFits() {
        app::MainWindow window;
        window.resize(1280, 900);
        window.show();
        app::ToolPage* page = open(window, "trefase");
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        app::SheetView* view = figure(page);
        QVERIFY(view);
        // Layout settles over several turns of the event loop, so the check is retried. A maximum
        // of 0 means that there is nothing to scroll.
        QTRY_COMPARE(view->verticalScrollBar()->maximum(), 0);
        // Positions are mapped to the form, their common ancestor, since y() alone is relative to
        // each widget's own parent.
        const auto top = [page](QWidget* w) { return w->mapTo(form(page), QPoint()).y(); };
        QVERIFY(top(choice(page, "Kobling")) < top(view));
        // The figure's bottom edge may touch the first field but not overlap it. On failure the
        // three numbers are the figure's top, its height and the field's top.
        QTRY_VERIFY2(top(view) + view->height() <= top(field(page, "U_N")),
                     qPrintable(QStringLiteral("%1 %2 %3")
                                    .arg(top(view))
                                    .arg(view->height())
                                    .arg(top(field(page, "U_N")))));
    }

    void typingRedrawsAtOnce() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "trefase");
        type(page, "I_F", "4");
        QVERIFY(fl::contains(figureSvg(page), fl::svgEqLabel("I_F", 4, "A")));
        // No button has been pressed: typing changes the drawing but starts no calculation.
        QCOMPARE(result(page), std::string());
    }

    // The found values go to "Resultater" as every calculator's do; the typed ones do not.
    void calculatingShowsTheSheetAndOffersTheFoundValues() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "trefase");
        // Together with the defaults 400 for U_N and 1 for cosphi this gives three known values,
        // which leaves six of the nine fields to be found.
        type(page, "R", "100");
        click(page, "Beregn");
        const std::string html = result(page);
        QVERIFY(fl::contains(html, "Hvis de samme belastninger kobles i trekant"));
        QVERIFY(fl::contains(html, "Fejl: en fase eller en komponent afbrudt (stjerne uden nul)"));
        QVERIFY(fl::contains(html, "<span class=\"ok\">✓</span>"));
        QVERIFY(notes(page)->isHidden());
        std::vector<std::string> offered;
        for (const auto& v : window.resultList())
            offered.push_back(v.name);
        QCOMPARE(offered.size(), std::size_t(6));
        // Six entries and each of these six names exactly once leave no room for duplicates or
        // other names.
        for (const char* key : {"U_F", "I_N", "I_F", "P", "S", "Q"})
            QVERIFY2(std::count(offered.begin(), offered.end(), key) == 1, key);
        for (const char* typed : {"U_N", "R", "cosphi"})
            QVERIFY2(std::count(offered.begin(), offered.end(), typed) == 0, typed);
    }

    void failureShowsTheSolversMessage() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "trefase");
        // Read with a decimal comma as 1.2, which is above the limit of 1.
        type(page, "cosphi", "1,2");
        type(page, "R", "100");
        click(page, "Beregn");
        QCOMPARE(result(page), std::string());
        QVERIFY(!notes(page)->isHidden());
        QVERIFY(fl::contains(notes(page)->html(), "cos φ skal ligge mellem 0 og 1."));
    }

    void deltaRedrawsAtOnceAndSurvivesARestart() {
        {
            // The inner block destroys the first window before the store is reloaded, so the
            // second page can know the choice only from what was stored.
            app::MainWindow window;
            app::ToolPage* page = open(window, "trefase");
            choose(page, "Kobling", "Trekant (Δ)");
            QVERIFY(showsDelta(page));
            QCOMPARE(stored("tf_conn"), std::string("D"));
            choose(page, "Kobling", "Stjerne (Y)");
            QCOMPARE(stored("tf_conn"), std::string("Y"));
            // Ends on delta on purpose: star is the default, so finding it after the restart would
            // prove nothing.
            choose(page, "Kobling", "Trekant (Δ)");
        }
        reloadStore();
        app::MainWindow window;
        app::ToolPage* page = open(window, "trefase");
        QCOMPARE(current(page, "Kobling"), QStringLiteral("D"));
        QVERIFY(showsDelta(page));
        // The fields start from their defaults again.
        QCOMPARE(text(page, "U_N"), QStringLiteral("400"));
    }

    void unknownStoredConnectionGivesStar() {
        // Stored before the page is opened, and neither "Y" nor "D", so the page has to fall back.
        store("tf_conn", "X");
        app::MainWindow window;
        app::ToolPage* page = open(window, "trefase");
        QCOMPARE(current(page, "Kobling"), QStringLiteral("Y"));
        QVERIFY(showsStar(page));
        type(page, "R", "100");
        click(page, "Beregn");
        QVERIFY(fl::contains(result(page), "Hvis de samme belastninger kobles i trekant"));
    }

    // A shown result never stands under a connection it was not worked out for: a new
    // connection works it out again at once, and a theme change keeps it.
    void connectionChangeRecalculatesTheResult() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "trefase");
        type(page, "R", "100");
        click(page, "Beregn");
        // The sheet compares with the opposite connection, so "i trekant" tells that the result
        // was worked out for star, and "i stjerne" that it was for delta.
        QVERIFY(fl::contains(result(page), "Hvis de samme belastninger kobles i trekant"));
        choose(page, "Kobling", "Trekant (Δ)");
        QVERIFY(fl::contains(result(page), "Hvis de samme belastninger kobles i stjerne"));
        window.setTheme();
        QVERIFY(fl::contains(result(page), "Hvis de samme belastninger kobles i stjerne"));
        choose(page, "Kobling", "Stjerne (Y)");
        QVERIFY(fl::contains(result(page), "Hvis de samme belastninger kobles i trekant"));
    }

    // A power factor found above 1 is a message with every given field marked and no result
    // table; a negative resistance marks its own field.
    void impossibleAnswersAreRefusedWithTheirFieldsMarked() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "trefase");
        const auto all = {"U_N", "U_F", "I_N", "I_F", "R", "cosphi", "P", "S", "Q"};
        // With the default 400 for U_N, cosphi becomes 8000 / (√3 · 400 · 10) = 1.1547, the number
        // expected in the message.
        type(page, "I_N", "10");
        type(page, "P", "8000");
        // The field starts at 1, so it must be emptied to become an unknown. That is also why it
        // is missing from the marked fields below.
        type(page, "cosphi", "");
        click(page, "Beregn");
        QCOMPARE(result(page), std::string());
        QVERIFY(!notes(page)->isHidden());
        QVERIFY2(fl::contains(notes(page)->html(),
                              "Med de givne tal bliver " + fl::varSpan("cosphi") + " = 1,1547"),
                 notes(page)->html().c_str());
        QVERIFY(fl::contains(notes(page)->html(), "De givne værdier passer altså ikke sammen"));
        QCOMPARE(markedOf(page, all), (std::vector<std::string>{"U_N", "I_N", "P"}));

        // The earlier values are cleared first, so that the negative resistance is the only thing
        // wrong in the second run.
        type(page, "P", "");
        type(page, "I_N", "");
        type(page, "R", "-100");
        type(page, "cosphi", "1");
        click(page, "Beregn");
        // The whole text is compared, not a part of it, which shows that the first message has
        // been replaced and not added to.
        QCOMPARE(notes(page)->html(),
                 fl::msgBox(fl::varSpan("R") + " kan ikke være negativ.", true));
        QCOMPARE(markedOf(page, all), std::vector<std::string>{"R"});
        QCOMPARE(result(page), std::string());

        // Correcting the one field and calculating again must undo everything the refusal left:
        // message, marks and the empty result.
        type(page, "R", "100");
        click(page, "Beregn");
        QVERIFY(notes(page)->isHidden());
        QVERIFY(fl::contains(result(page), "tfsheet"));
        QVERIFY(markedOf(page, all).empty());
    }

    void themeChangeRestylesTheFrame() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "trefase");
        // Kept as a copy, because palette() gives other colours after the switch.
        const std::string light = fl::palette().bg;
        window.setTheme(); // the light desktop's theme → dark
        // Without this check the next one would also pass if the theme had not changed at all.
        QVERIFY(fl::palette().bg != light);
        QVERIFY(figure(page)->styleSheet().contains(QString::fromStdString(fl::palette().bg)));
    }
};

QTEST_MAIN(TestTrefasePage)
#include "tst_trefase_page.moc"
