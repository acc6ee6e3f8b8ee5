/*
 * Drives the motor calculator through the main window and reads back what the student would see:
 * field texts, the figure, the result sheet, the notes and the list of results. Each test opens
 * the page, enters values, presses a button or Enter and compares. What is typed also goes to the
 * store, so some tests fill the store before the window opens, or close one window, reload the
 * store and open a second as a restart.
 */
#include <QScrollBar>
#include <QtTest>

#include "core/quantity.h"
#include "core/text_util.h"
#include "settle.h"
#include "tools/page_driver.h"

using namespace pagedriver;

namespace {

// With "motor_" in front these are also the keys in the store. firstStart() compares the length of
// this array with the number of fields showing, so a field added to the panel needs its key here
// too.
const char* const kMotorKeys[] = {"U_N", "f", "P_2", "I_N", "cosphi", "eta", "nr", "p", "k_st"};

// Collects the panel's fields at whatever depth they sit in the form. isHidden() asks about the
// field itself, whereas isVisible() would be false for each of them while the window is not shown.
std::vector<app::ValueField*> panelFields(app::ToolPage* page) {
    std::vector<app::ValueField*> visible;
    for (app::ValueField* f : form(page)->findChildren<app::ValueField*>())
        if (!f->isHidden())
            visible.push_back(f);
    return visible;
}

} // namespace

class TestMotorPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void firstStart() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "motor");
        QVERIFY(page);
        QCOMPARE(current(page, "Motor"), QStringLiteral("3"));
        QCOMPARE(current(page, "Start"), QStringLiteral("dol"));
        QVERIFY(rowVisible(page, "Start"));
        // The inputs are the panel's, not the card's.
        QVERIFY(form(page)->fields().empty());
        QCOMPARE(panelFields(page).size(), std::size(kMotorKeys));
        // The std::string on one side makes this a comparison of text; two const char pointers
        // would be compared by address.
        for (const char* key : kMotorKeys)
            QCOMPARE(text(page, key), QString::fromLatin1(key == std::string("U_N") ? "400"
                                                          : key == std::string("f") ? "50"
                                                                                    : ""));
        QVERIFY(fl::contains(figure(page)->html(), "width=\"640\""));
        QVERIFY(fl::contains(figureSvg(page), " = ?"));
        QVERIFY(button(page, "Beregn") && button(page, "Ryd") && button(page, "Eksempel"));
    }

    // A scroll bar maximum of 0 means the whole figure fits. The layout settles through the event
    // loop after the window is shown, hence the retrying check.
    void figureFitsItsFrame() {
        app::MainWindow window;
        window.resize(1280, 900);
        window.show();
        app::ToolPage* page = open(window, "motor");
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(figure(page)->verticalScrollBar()->maximum(), 0);
    }

    // The voltage goes with the number of phases, 400 to 230 and back, while it holds the standard
    // value. A typed 690 outlives the change, and so does the power, though the fields are built
    // anew.
    void singlePhaseFollowsWithTheStandardVoltageOnly() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "motor");
        choose(page, "Motor", "Enfaset");
        // The panel is rebuilt on a phase change; the old one goes with the event loop.
        apptest::runDeferredDeletes();
        QCOMPARE(text(page, "U_N"), QStringLiteral("230"));
        QVERIFY(!rowVisible(page, "Start"));
        QCOMPARE(stored("motor_ph"), std::string("1"));
        choose(page, "Motor", "Trefaset");
        apptest::runDeferredDeletes();
        QCOMPARE(text(page, "U_N"), QStringLiteral("400"));
        QVERIFY(rowVisible(page, "Start"));
        type(page, "U_N", "690");
        type(page, "P_2", "2k");
        choose(page, "Motor", "Enfaset");
        apptest::runDeferredDeletes();
        QCOMPARE(text(page, "U_N"), QStringLiteral("690"));
        QCOMPARE(text(page, "P_2"), QStringLiteral("2k"));
    }

    // Hidden for a single-phase motor, the start choice is still remembered and counts again
    // for three phases; it never makes a single-phase motor start star-delta.
    void startChoiceIsRememberedWhileHidden() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "motor");
        // The label of I_stY while it has no value; its presence tells that the figure is drawn
        // for a star-delta start.
        const std::string starDeltaLabel = fl::svgSymbol("I_stY") + " = ?";
        QVERIFY(!fl::contains(figureSvg(page), starDeltaLabel));
        choose(page, "Start", "Stjerne-trekant-start");
        QCOMPARE(stored("motor_start"), std::string("yd"));
        QVERIFY(fl::contains(figureSvg(page), starDeltaLabel));
        choose(page, "Motor", "Enfaset");
        apptest::runDeferredDeletes();
        QVERIFY(!fl::contains(figureSvg(page), starDeltaLabel));
        click(page, "Eksempel");
        QVERIFY(fl::contains(result(page), "msheet"));
        QCOMPARE(window.resultList().size(), std::size_t(10));
        choose(page, "Motor", "Trefaset");
        apptest::runDeferredDeletes();
        QCOMPARE(current(page, "Start"), QStringLiteral("yd"));
        QVERIFY(rowVisible(page, "Start"));
    }

    // The example replaces what was typed: eta and p, which it does not use, are emptied so that
    // old values cannot mix with its own.
    void exampleCalculatesAndOffersItsValues() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "motor");
        type(page, "eta", "0,9");
        type(page, "p", "3");
        click(page, "Eksempel");
        QCOMPARE(text(page, "P_2"), QStringLiteral("5,5k"));
        QCOMPARE(text(page, "k_st"), QStringLiteral("7"));
        QCOMPARE(text(page, "eta"), QString());
        QCOMPARE(text(page, "p"), QString());
        QCOMPARE(stored("motor_eta"), std::string());
        QVERIFY(fl::contains(result(page), "msheet"));
        QCOMPARE(window.resultList().size(), std::size_t(10));
        QCOMPARE(window.resultList().front().name, std::string("I_st"));
        // The starting current is k_st times the rated current: 7 · 11 = 77.
        QCOMPARE(window.resultList().front().value, 77.0);
        QCOMPARE(window.resultList().back().name, std::string("P_1"));
    }

    // The list is ten long with either kind of start. Star-delta puts I_stY at the front, and P_1,
    // last in the plain example, drops out. The current in star is a third: 77 / 3 = 25.67.
    void starDeltaExamplePushesInputPowerOffTheList() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "motor");
        choose(page, "Start", "Stjerne-trekant-start");
        click(page, "Eksempel");
        const std::vector<std::string> names = resultNames(window);
        QCOMPARE(names.size(), std::size_t(10));
        QCOMPARE(names.front(), std::string("I_stY"));
        QVERIFY(std::find(names.begin(), names.end(), "P_1") == names.end());
        QVERIFY(std::abs(window.resultList().front().value - 77.0 / 3) < 1e-9);
    }

    void clearLeavesVoltageAndFrequencyAlsoAfterARestart() {
        {
            app::MainWindow window;
            app::ToolPage* page = open(window, "motor");
            click(page, "Eksempel");
            click(page, "Ryd");
            QCOMPARE(result(page), std::string());
            for (const char* key : kMotorKeys)
                QCOMPARE(stored(std::string("motor_") + key),
                         std::string(key == std::string("U_N") ? "400"
                                     : key == std::string("f") ? "50"
                                                               : ""));
        }
        // The block above has destroyed the first window, so the second can take its values only
        // from the reloaded store.
        reloadStore();
        app::MainWindow window;
        app::ToolPage* page = open(window, "motor");
        for (const char* key : kMotorKeys)
            QCOMPARE(text(page, key), QString::fromLatin1(key == std::string("U_N") ? "400"
                                                          : key == std::string("f") ? "50"
                                                                                    : ""));
    }

    // A stored empty text counts as a value: f stays empty rather than going back to 50. The phase
    // count 7 matches no choice, so the page opens at three phases. Both must be stored before the
    // page is opened.
    void typedTextsComeBackAndAStoredEmptyStaysEmpty() {
        store("motor_f", "");
        store("motor_ph", "7");
        {
            app::MainWindow window;
            app::ToolPage* page = open(window, "motor");
            QCOMPARE(current(page, "Motor"), QStringLiteral("3"));
            QCOMPARE(text(page, "f"), QString());
            type(page, "nr", "1445");
            QVERIFY(fl::contains(figureSvg(page), "1445"));
        }
        reloadStore();
        app::MainWindow window;
        app::ToolPage* page = open(window, "motor");
        QCOMPARE(text(page, "nr"), QStringLiteral("1445"));
        QCOMPARE(text(page, "f"), QString());
    }

    // With U_N left at 400, S = √3 · 400 · 11 = 7621 and P_1 = 7621 · 0.83 = 6325, which gives eta
    // = 5500 / 6325 = 0.87 and P_tab = 825.
    void enterInAPanelFieldCalculates() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "motor");
        type(page, "I_N", "11");
        type(page, "cosphi", "0,83");
        type(page, "P_2", "5,5k");
        QTest::keyClick(field(page, "cosphi")->edit, Qt::Key_Return);
        QVERIFY(fl::contains(result(page), "msheet"));
        QCOMPARE(resultNames(window), (std::vector<std::string>{"Q", "S", "P_tab", "eta", "P_1"}));
        QCOMPARE(button(page, "Regner…"), nullptr);
    }

    // An impossible nameplate: the message in the notes, the field marked, nothing offered;
    // typing removes the mark, and a good run clears every mark.
    void impossibleValueMarksItsFieldAndOffersNothing() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "motor");
        type(page, "I_N", "11");
        type(page, "cosphi", "0,83");
        type(page, "P_2", "-5k");
        type(page, "nr", "1445");
        click(page, "Beregn");
        QCOMPARE(result(page), std::string());
        QVERIFY(window.resultList().empty());
        QVERIFY(!notes(page)->isHidden());
        QVERIFY2(fl::contains(notes(page)->html(), fl::varSpan("P_2") + " kan ikke være negativ."),
                 notes(page)->html().c_str());
        QCOMPARE(markedOf(page, {"U_N", "f", "P_2", "I_N", "cosphi", "eta", "nr", "p", "k_st"}),
                 std::vector<std::string>{"P_2"});
        type(page, "P_2", "5,5k");
        QVERIFY(!marked(page, "P_2"));

        // With p = 1 at 50 Hz the synchronous speed is 60 · 50 / 1 = 3000, so 3100 lies above it.
        type(page, "nr", "3100");
        type(page, "p", "1");
        click(page, "Beregn");
        QVERIFY(fl::contains(notes(page)->html(),
                             "Omdrejningstallet n skal ligge over 0 og under det "
                             "synkrone omdrejningstal"));
        QVERIFY(marked(page, "nr"));
        QVERIFY(window.resultList().empty());

        type(page, "p", "");
        type(page, "nr", "1445");
        // Only about 6325 W goes in at 400 V, 11 A and cosphi 0.83, so 8000 W cannot come out. No
        // single value is to blame, so the four that contradict each other are marked.
        type(page, "P_2", "8000");
        click(page, "Beregn");
        QVERIFY(fl::contains(notes(page)->html(), "De givne værdier passer altså ikke sammen"));
        QCOMPARE(markedOf(page, {"U_N", "f", "P_2", "I_N", "cosphi", "eta", "nr", "p", "k_st"}),
                 (std::vector<std::string>{"U_N", "P_2", "I_N", "cosphi"}));

        type(page, "P_2", "5,5k");
        click(page, "Beregn");
        QVERIFY(notes(page)->isHidden());
        QVERIFY(fl::contains(result(page), "msheet"));
        QVERIFY(markedOf(page, {"U_N", "f", "P_2", "I_N", "cosphi", "nr"}).empty());
        QVERIFY(!window.resultList().empty());
    }

    // Voltage and frequency alone are filled in, which is too little to work anything out from.
    void failureShowsTheSolversMessage() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "motor");
        click(page, "Beregn");
        QCOMPARE(result(page), std::string());
        QVERIFY(!notes(page)->isHidden());
        QVERIFY(fl::contains(notes(page)->html(), "Med de tal kan programmet ikke finde mere."));
    }
};

QTEST_MAIN(TestMotorPage)
#include "tst_motor_page.moc"
