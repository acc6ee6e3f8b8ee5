/*
 * Drives the resistor colour page through a main window and checks what a user would meet: which
 * swatches are framed, what the two result sheets say, where the focus goes and how the page is
 * painted. Most tests follow one path: open the page, act on a swatch, a combo box or the value
 * field, then compare the rows, the sheet's HTML and often the stored JSON, which must all agree
 * after the one action. The helpers find widgets by label text, tooltip and style sheet, so a
 * change to those strings in the page shows up here. Stored values have to be written before the
 * window that should read them is made.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "core/palette.h"
#include "core/text_util.h"
#include "painted_contrast.h"
#include "reference/reference_fixture.h"
#include "settle.h"
#include "sheet/sheet_view.h"
#include "sheet/tab_order.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "small_fixture.h"
#include "theme/theme.h"
#include "tools/small/farve_page.h"
#include "widgets/card.h"
#include "widgets/value_field.h"

namespace {

// The swatch rows as shown: label, then the names of the framed swatches.
QStringList rows(app::FarvePage* page) {
    // A ring with no framed swatch gives its label alone, and one with two gives "label: a: b", so
    // comparing the whole list also proves that each ring has exactly one chosen colour.
    QStringList out;
    for (QLabel* label : page->chooser()->findChildren<QLabel*>()) {
        // isVisibleTo asks whether the label would show if the chooser did, so hidden rows are
        // skipped even when the window itself is not on the screen.
        if (!label->isVisibleTo(page->chooser()))
            continue;
        QString line = label->text();
        for (QPushButton* b : label->parentWidget()->findChildren<QPushButton*>())
            if (b->styleSheet().contains(QStringLiteral("border:3px")))
                line += QStringLiteral(": ") + b->toolTip();
        out << line;
    }
    return out;
}

// Looks the button up by its row's label and its tooltip, and gives null when either is not found.
// The rows are made anew after a choice, so fetch the swatch again instead of keeping the pointer
// across one.
QPushButton* swatch(app::FarvePage* page, const QString& row, const QString& colour) {
    for (QLabel* label : page->chooser()->findChildren<QLabel*>())
        if (label->isVisibleTo(page->chooser()) && label->text() == row)
            for (QPushButton* b : label->parentWidget()->findChildren<QPushButton*>())
                if (b->toolTip() == colour)
                    return b;
    return nullptr;
}

void pick(app::FarvePage* page, const char* row, const char* colour) {
    // Row and colour come as UTF-8 bytes, since names such as "rød" hold letters outside ASCII. A
    // swatch that is not found fails the test, but QVERIFY2 returns only from this helper: the
    // calling test goes on to its next line.
    QPushButton* b = swatch(page, QString::fromUtf8(row), QString::fromUtf8(colour));
    QVERIFY2(b, colour);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Searches the HTML source, not the rendered text, so the wanted text must stand there unbroken by
// tags. valueToRings also counts on an empty text being found in any sheet.
bool shows(app::SheetView* view, const char* text) {
    return fl::contains(view->html(), text);
}

// Deletes the old text and then sends one key at a time, so the page reacts to each half-written
// value on the way: "4,7k" passes through "4", "4," and "4,7". An empty text sends no keys and
// just leaves the field cleared.
void typeValue(app::FarvePage* page, const char* text) {
    QLineEdit* edit = page->valueField()->edit;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromUtf8(text));
}

} // namespace

// One Shell serves the whole run, while each test makes its own MainWindow as a local, so the
// window and its page are gone when the test returns.
class TestFarvePage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    // Qt Test calls this before every test function and before every data row, so a test starts
    // from the defaults whatever the one before it stored.
    void init() { shell.reset(); }

    void firstStart() {
        app::MainWindow window;
        auto* page = smalltest::open<app::FarvePage>(window, "farve");
        QVERIFY(page);
        QCOMPARE(rows(page),
                 (QStringList{"Ring 1 (1. ciffer): brun", "Ring 2 (2. ciffer): sort",
                              "Ring 3 (multiplikator): rød", "Ring 4 (tolerance): guld"}));
        // The rings brun, sort, rød read 1, 0 and × 100: 10 × 100 = 1000 Ω. Guld is 5 %, which is
        // 50 Ω here, hence the limits 950 Ω and 1050 Ω on the next line.
        QVERIFY(shows(page->valueSheet(), "1 kΩ ± 5 %"));
        QVERIFY(shows(page->valueSheet(), "Kan ligge mellem 950 Ω og 1,05 kΩ"));
        // The defaults are in the store though nothing has been chosen yet. "n" is the number of
        // rings, "b" the digits followed by the multiplier, and "t" the tolerance, kept apart so
        // that it survives a change of ring count.
        QCOMPARE(smalltest::stored("farve"), std::string(R"({"b":[1,0,2],"n":4,"t":6})"));
        // The "ingen" swatch: a dash on no colour.
        QPushButton* none = swatch(page, QStringLiteral("Ring 4 (tolerance)"), "ingen");
        QCOMPARE(none->text(), QStringLiteral("–"));
        QVERIFY(none->styleSheet().startsWith(QStringLiteral("background:transparent;")));
        QCOMPARE(none->property("class").toString(), QStringLiteral("sw"));
        QCOMPARE(page->toleranceChoice()->currentText(), QStringLiteral("± 5 % (guld)"));
        QCOMPARE(page->toleranceChoice()->itemText(2), QStringLiteral("± 0,5 % (grøn)"));
        // With no value typed the sheet for the other direction has no content at all, not even a
        // message.
        QVERIFY(page->reverseSheet()->html().empty());
    }

    void swatchesSetTheRings() {
        app::MainWindow window;
        auto* page = smalltest::open<app::FarvePage>(window, "farve");
        // Only the first number of "b" may change here, from 1 to 4; the other rings keep their
        // colours.
        pick(page, "Ring 1 (1. ciffer)", "gul");
        QCOMPARE(smalltest::stored("farve"), std::string(R"({"b":[4,0,2],"n":4,"t":6})"));
        pick(page, "Ring 2 (2. ciffer)", "violet");
        pick(page, "Ring 3 (multiplikator)", "rød");
        QCOMPARE(47 * 100, 4700);
        QVERIFY(shows(page->valueSheet(), "4,7 kΩ ± 5 %"));
        QCOMPARE(rows(page).first(), QStringLiteral("Ring 1 (1. ciffer): gul"));
        QCOMPARE(smalltest::stored("farve"), std::string(R"({"b":[4,7,2],"n":4,"t":6})"));

        // Five rings: the multiplier becomes the third digit, the multiplier sort (× 1).
        page->ringCountChoice()->setCurrentIndex(1);
        QCOMPARE(rows(page), (QStringList{"Ring 1 (1. ciffer): gul", "Ring 2 (2. ciffer): violet",
                                          "Ring 3 (3. ciffer): rød", "Ring 4 (multiplikator): sort",
                                          "Ring 5 (tolerance): guld"}));
        QVERIFY(shows(page->valueSheet(), "472 Ω"));
        // Going back to four rings turns the third digit rød into the multiplier × 100 again, so
        // 472 Ω becomes 47 × 100 = 4,7 kΩ and the round trip loses nothing.
        page->ringCountChoice()->setCurrentIndex(0);
        QVERIFY(shows(page->valueSheet(), "4,7 kΩ"));

        // A guld multiplier (47 × 0,1 = 4,7 Ω) has no digit colour: the third digit becomes sort.
        pick(page, "Ring 3 (multiplikator)", "guld");
        QVERIFY(shows(page->valueSheet(), "4,7 Ω ± 5 %"));
        page->ringCountChoice()->setCurrentIndex(1);
        QCOMPARE(rows(page).at(2), QStringLiteral("Ring 3 (3. ciffer): sort"));
        QVERIFY2(shows(page->valueSheet(), "470 Ω"), page->valueSheet()->html().c_str());
        QCOMPARE(smalltest::stored("farve"), std::string(R"({"b":[4,7,0,0],"n":5,"t":6})"));
    }

    void defaultsWithFiveRings() {
        app::MainWindow window;
        auto* page = smalltest::open<app::FarvePage>(window, "farve");
        // Changing from four rings makes 1, 0, 2 the three digits and gives the multiplier sort:
        // 102 × 1 = 102 Ω. Starting from a store that names only the ring count takes the other
        // way, where the default fourth band applies, so the two results differ by a factor of a
        // million.
        page->ringCountChoice()->setCurrentIndex(1);
        QVERIFY(shows(page->valueSheet(), "102 Ω ± 5 %"));
        // The stored default bands with five rings: 1, 0, 2 and × 10⁶.
        shell.reset();
        smalltest::store("farve", R"({"n":5})");
        app::MainWindow again;
        page = smalltest::open<app::FarvePage>(again, "farve");
        QVERIFY(shows(page->valueSheet(), "102 MΩ ± 5 %"));
    }

    void valueToRings() {
        struct Case {
            const char* typed;
            const char* want;
            const char* want2;
        };
        // 4720 has three digits that count, and four rings carry two, so 47 × 100 is the nearest.
        // 9100 lies 900 from both 8200 and 10000; by ratio 10000 is nearer (1,099 against 1,110),
        // and it belongs to the next decade. Text and negative numbers share one message.
        const Case cases[] = {
            {"4,7k", "gul – violet – rød – guld", "Nærmeste standardværdi i E12-rækken: 4,7 kΩ"},
            {"4720", "4,72 kΩ kan ikke vises præcist – nærmeste er 4,7 kΩ", ""},
            {"9100", "Nærmeste standardværdi i E12-rækken: 10 kΩ", ""},
            {"abc", "Skriv en positiv værdi.", ""},
            {"-5", "Skriv en positiv værdi.", ""},
        };
        app::MainWindow window;
        auto* page = smalltest::open<app::FarvePage>(window, "farve");
        for (const Case& c : cases) {
            typeValue(page, c.typed);
            QVERIFY2(shows(page->reverseSheet(), c.want), page->reverseSheet()->html().c_str());
            QVERIFY(shows(page->reverseSheet(), c.want2));
        }
        typeValue(page, "");
        // An empty field is not an error: the sheet is emptied and hidden, where "abc" gets a
        // message. isHidden reads the sheet's own flag, so a window that is not shown would not
        // make it true.
        QVERIFY(page->reverseSheet()->html().empty());
        QVERIFY(page->reverseSheet()->isHidden());
        // The tolerance choice redraws at once.
        typeValue(page, "4,7k");
        page->toleranceChoice()->setCurrentIndex(0);
        QVERIFY(shows(page->reverseSheet(), "gul – violet – rød – brun"));
    }

    // Stored values the page never writes come back corrected, and are stored so.
    void hostileStore() {
        struct Case {
            const char* json;
            const char* corrected;
        };
        // The cases fix these rules: a ring count other than 4 or 5, or a tolerance outside the
        // list, falls back to the default, and so does a number given as a string. Fractions are
        // cut, 9.9 to 9. In an array each unusable or lacking band becomes 0 and surplus ones are
        // dropped, but a "b" that is no array gives the default bands. A negative number survives
        // only as the multiplier, as the -2 in the fourth place does.
        const Case cases[] = {
            {R"({"n":1})", R"({"b":[1,0,2],"n":4,"t":6})"},
            {R"({"n":-3,"t":-1})", R"({"b":[1,0,2],"n":4,"t":6})"},
            {R"({"n":1e9,"t":1e300})", R"({"b":[1,0,2],"n":4,"t":6})"},
            {R"({"n":"5","t":"2"})", R"({"b":[1,0,2],"n":4,"t":6})"},
            {R"({"t":42})", R"({"b":[1,0,2],"n":4,"t":6})"},
            {R"({"b":[1e300,-7,99]})", R"({"b":[0,0,0],"n":4,"t":6})"},
            {R"({"n":5,"b":[-1,-2,-2,-2,5,5,5,5,5,5]})", R"({"b":[0,0,0,-2],"n":5,"t":6})"},
            {R"({"n":4.9,"t":8.5,"b":[9.9,2,"x"]})", R"({"b":[9,2,0],"n":4,"t":8})"},
            {R"({"b":{"0":1}})", R"({"b":[1,0,2],"n":4,"t":6})"},
            {R"({"b":[]})", R"({"b":[0,0,0],"n":4,"t":6})"},
            {"[4,6]", R"({"b":[1,0,2],"n":4,"t":6})"},
        };
        for (const Case& c : cases) {
            // init runs once for the whole function, so each case clears the shell itself, and
            // makes a new window after storing its values.
            shell.reset();
            smalltest::store("farve", c.json);
            app::MainWindow window;
            auto* page = smalltest::open<app::FarvePage>(window, "farve");
            QVERIFY(page);
            // Compared straight after opening: the correction must be written back without the
            // user touching anything.
            QCOMPARE(smalltest::stored("farve"), std::string(c.corrected));
            // The corrected values must also give a proper result, not an error message in the
            // sheet.
            QVERIFY2(!shows(page->valueSheet(), "class=\"msg bad\""), c.json);
        }
    }

    // A ring's colours are one Tab stop, its chosen colour. As in a group of radio buttons the
    // arrows choose the colour beside, Home and End the ring's ends: the ring, the value and
    // what is stored change at once, and the focus stays on the colour chosen. Space chooses
    // too, and Tab goes on to the next ring.
    void arrowsChooseAColour() {
        app::MainWindow window;
        // Keyboard focus needs an active window; without one QApplication::focusWidget() is null
        // and the keys below have no receiver.
        QVERIFY(shelltest::showActive(window));
        auto* page = smalltest::open<app::FarvePage>(window, "farve");
        // Takes the Tab stops of the whole page and keeps those inside the chooser. Four names in
        // ring order mean one stop for each ring, and that it is the chosen colour.
        QStringList stops;
        for (QWidget* w : app::tabStops(page))
            if (page->chooser()->isAncestorOf(w))
                stops << w->toolTip();
        QCOMPARE(stops, (QStringList{"brun", "sort", "rød", "guld"}));

        swatch(page, QStringLiteral("Ring 1 (1. ciffer)"), "brun")->setFocus(Qt::TabFocusReason);
        // Asks for the focus widget again after the key, because the button that received it may
        // have been replaced when the rows were made anew.
        const auto keyTo = [](Qt::Key key) {
            QTest::keyClick(QApplication::focusWidget(), key);
            return QApplication::focusWidget()->toolTip();
        };
        // Ring 1 with sort (0) and rød (× 100) after it: the first digit's colour gives the value.
        const struct {
            Qt::Key key;
            const char* colour;
            const char* value;
            const char* stored;
        } steps[] = {
            {Qt::Key_Right, "rød", "2 kΩ ± 5 %", R"({"b":[2,0,2],"n":4,"t":6})"},
            {Qt::Key_Down, "orange", "3 kΩ ± 5 %", R"({"b":[3,0,2],"n":4,"t":6})"},
            {Qt::Key_Left, "rød", "2 kΩ ± 5 %", R"({"b":[2,0,2],"n":4,"t":6})"},
            {Qt::Key_Up, "brun", "1 kΩ ± 5 %", R"({"b":[1,0,2],"n":4,"t":6})"},
            {Qt::Key_End, "hvid", "9 kΩ ± 5 %", R"({"b":[9,0,2],"n":4,"t":6})"},
            {Qt::Key_Right, "hvid", "9 kΩ ± 5 %", R"({"b":[9,0,2],"n":4,"t":6})"}, // the end holds
            {Qt::Key_Left, "grå", "8 kΩ ± 5 %", R"({"b":[8,0,2],"n":4,"t":6})"},
            {Qt::Key_Space, "grå", "8 kΩ ± 5 %", R"({"b":[8,0,2],"n":4,"t":6})"},
            {Qt::Key_Home, "sort", "0 Ω ± 5 %", R"({"b":[0,0,2],"n":4,"t":6})"},
            {Qt::Key_Left, "sort", "0 Ω ± 5 %", R"({"b":[0,0,2],"n":4,"t":6})"},
            {Qt::Key_Right, "brun", "1 kΩ ± 5 %", R"({"b":[1,0,2],"n":4,"t":6})"},
        };
        // The steps form a chain: each starts from the colour the one before it left. The value is
        // the first digit × 10 × 100, so hvid gives 90 × 100 = 9 kΩ and sort 0 Ω. Right on hvid
        // and Left on sort change nothing, as the ring does not wrap round, and Space on the
        // colour already chosen keeps it.
        for (const auto& step : steps) {
            const QString colour = QString::fromUtf8(step.colour);
            QCOMPARE(keyTo(step.key), colour);
            QCOMPARE(rows(page).first(), QStringLiteral("Ring 1 (1. ciffer): ") + colour);
            QVERIFY2(shows(page->valueSheet(), step.value), page->valueSheet()->html().c_str());
            QCOMPARE(smalltest::stored("farve"), std::string(step.stored));
            // The focus stays on the chosen colour, drawn anew, and shows there.
            QWidget* focused = QApplication::focusWidget();
            // A focus lost in the redraw would land outside the chooser or on a button no longer
            // shown. StrongFocus lets a widget be reached by Tab, which is what makes this colour
            // the ring's stop.
            QVERIFY(page->chooser()->isAncestorOf(focused));
            QVERIFY(focused->isVisible());
            QCOMPARE(focused->focusPolicy(), Qt::StrongFocus);
        }
        // Each ring is still one Tab stop: its chosen colour.
        apptest::settle(); // the rings made anew are laid out before the next key
        QCOMPARE(keyTo(Qt::Key_Tab), QStringLiteral("sort"));
        QVERIFY(swatch(page, QStringLiteral("Ring 2 (2. ciffer)"), "sort")->hasFocus());
        // Ring 2 goes from 0 to 1: 11 × 100 = 1,1 kΩ.
        QCOMPARE(keyTo(Qt::Key_Right), QStringLiteral("brun"));
        QVERIFY(shows(page->valueSheet(), "1,1 kΩ ± 5 %"));
        apptest::settle();
        // Ring 1 and ring 2 now both show brun, so the name alone doesn't tell which has the
        // focus. The three Tabs below do: brun, rød, guld comes only when starting from ring 1.
        QCOMPARE(keyTo(Qt::Key_Backtab), QStringLiteral("brun"));
        QCOMPARE(rows(page).first(), QStringLiteral("Ring 1 (1. ciffer): brun"));
        // The tolerance ring the same way: guld (5 %) → sølv (10 %).
        QCOMPARE(keyTo(Qt::Key_Tab), QStringLiteral("brun"));
        QCOMPARE(keyTo(Qt::Key_Tab), QStringLiteral("rød"));
        QCOMPARE(keyTo(Qt::Key_Tab), QStringLiteral("guld"));
        apptest::settle();
        QCOMPARE(keyTo(Qt::Key_Right), QStringLiteral("sølv"));
        QCOMPARE(rows(page).last(), QStringLiteral("Ring 4 (tolerance): sølv"));
        QVERIFY(shows(page->valueSheet(), "1,1 kΩ ± 10 %"));
    }

    // In a small window (1366 × 768 at 150 %) the value stands below the rings: a colour chosen
    // by the keys brings it into view with the ring, while a click leaves the page where it is.
    void aChoiceByKeysShowsTheValue() {
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(903, 476)));
        auto* page = smalltest::open<app::FarvePage>(window, "farve");
        apptest::settle();
        // The starting point the test rests on: the value is out of view and the ring in view. If
        // both fitted, the scrolling below would prove nothing.
        QVERIFY(!shelltest::wholeInView(page, page->valueSheet()));
        QPushButton* brown = swatch(page, QStringLiteral("Ring 1 (1. ciffer)"), "brun");
        QVERIFY(shelltest::wholeInView(page, brown));
        QTest::mouseClick(swatch(page, QStringLiteral("Ring 1 (1. ciffer)"), "rød"),
                          Qt::LeftButton);
        // Gives a scroll that starts late or runs gradually time to happen, so that the unmoved
        // scroll bar means something.
        QTest::qWait(300);
        QCOMPARE(page->verticalScrollBar()->value(), 0);
        // The click left the focus in ring 1 on rød, so Right chooses orange: 30 × 100 = 3 kΩ.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget()->toolTip(), QStringLiteral("orange"));
        // Tries again until it holds or the time runs out, as the scrolling need not be finished
        // when the key click returns.
        QTRY_VERIFY(shelltest::wholeInView(page, page->valueSheet()));
        QVERIFY(shows(page->valueSheet(), "3 kΩ ± 5 %"));
        // Bringing the value into view must not push the ring being worked on out of it.
        QVERIFY(shelltest::wholeInView(page, QApplication::focusWidget()));
    }

    void themeChangesTheFrame() {
        app::MainWindow window;
        auto* page = smalltest::open<app::FarvePage>(window, "farve");
        // A copy, taken before the theme changes, since fl::palette() answers for the theme in
        // force. The loop then steps at least once and stops at the first dark theme.
        const std::string light = fl::palette().accent;
        do
            window.setTheme();
        while (!fl::palette().dark);
        QVERIFY(fl::palette().accent != light);
        // Fetched after the change: the frame's colour is written into the style sheet, so it has
        // to be set again with the new theme's text colour.
        QPushButton* chosen = swatch(page, QStringLiteral("Ring 1 (1. ciffer)"), "brun");
        QVERIFY(chosen->styleSheet().contains(
            QString::fromStdString("border:3px solid " + fl::palette().text)));
    }

    // The chosen colour of every ring stands out from the others in both themes: a tick that
    // reads on its colour at 4,5 : 1, where the others show their plain colour.
    void chosenSwatchStandsOut() {
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
        auto* page = smalltest::open<app::FarvePage>(window, "farve");
        // White and yellow chosen, beside the dark colours the rings start with.
        pick(page, "Ring 1 (1. ciffer)", "hvid");
        QCoreApplication::processEvents(); // the rows made again show
        pick(page, "Ring 2 (2. ciffer)", "gul");
        for (const bool dark : {false, true}) {
            // setTheme() without an argument moves on to another theme, so it is called until the
            // wanted one is reached, and not at all if it is already in force.
            while (fl::palette().dark != dark)
                window.setTheme();
            QTest::qWait(1); // the redrawn rows are laid out
            const QImage image = contrasttest::painted(page->chooser());
            // The button's rectangle in the chooser's coordinates, 8 pixels smaller on each side:
            // the 3-pixel frame must not count as contrast, only the tick on its colour.
            const auto middle = [&](QPushButton* b) {
                return QRect(b->mapTo(page->chooser(), QPoint(0, 0)), b->size())
                    .adjusted(8, 8, -8, -8);
            };
            for (QLabel* label : page->chooser()->findChildren<QLabel*>()) {
                if (!label->isVisibleTo(page->chooser()))
                    continue;
                for (QPushButton* b : label->parentWidget()->findChildren<QPushButton*>()) {
                    const bool chosen = b->styleSheet().contains(QStringLiteral("border:3px"));
                    const double tick = contrasttest::textContrast(image, middle(b));
                    const QByteArray about = label->text().toUtf8() + " " + b->toolTip().toUtf8() +
                                             (dark ? " dark: " : " light: ") +
                                             QByteArray::number(tick, 'f', 2);
                    // A plain surface measures close to 1, so 1,2 leaves little room for anything
                    // drawn on it. An unchosen swatch with a text of its own, the dash of "ingen",
                    // is held to neither limit.
                    if (chosen)
                        QVERIFY2(tick >= 4.5, about.constData());
                    else if (b->text().isEmpty())
                        QVERIFY2(tick < 1.2, about.constData());
                }
            }
            // Pictures are saved only when the variable is set. The folder must exist, since
            // saving does not create it, and a picture that cannot be saved fails the test.
            const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
            if (!dir.isEmpty())
                QVERIFY(page->grab().save(dir + (dark ? QStringLiteral("/farve-dark.png")
                                                      : QStringLiteral("/farve-light.png"))));
        }
    }

    // The black band's frame, chosen or not, shows at 3 : 1 against the card and against the
    // black inside it, in both themes.
    void theBlackBandIsFramed() {
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
        auto* page = smalltest::open<app::FarvePage>(window, "farve");
        for (const bool dark : {false, true}) {
            while (fl::palette().dark != dark)
                window.setTheme();
            QTest::qWait(1); // the redrawn rows are laid out
            // Ring 1 shows sort unchosen, ring 2 chosen.
            for (const char* row : {"Ring 1 (1. ciffer)", "Ring 2 (2. ciffer)"}) {
                QPushButton* black = swatch(page, QString::fromUtf8(row), "sort");
                // Climbs to the card the swatch lies in, which must exist for the loop to end. The
                // card is what gets painted, so that the picture holds the ground around the
                // swatch as well.
                QWidget* card = black;
                while (!qobject_cast<app::Card*>(card))
                    card = card->parentWidget();
                const QImage image = contrasttest::painted(card);
                // The swatch itself, inside the room its focus ring takes.
                const QRect at = QRect(black->mapTo(card, QPoint(0, 0)), black->size())
                                     .adjusted(app::kSwatchFocusRoom, app::kSwatchFocusRoom,
                                               -app::kSwatchFocusRoom, -app::kSwatchFocusRoom);
                const int y = at.center().y();
                // Three samples at half the swatch's height: 3 pixels outside its left edge for
                // the card, 1 pixel inside for the frame, and the centre. Widget positions are
                // used as image pixels here, which takes a picture with one pixel to the unit.
                const QColor ground(image.pixel(at.left() - 3, y));
                const QColor frame(image.pixel(at.left() + 1, y));
                const QColor band(image.pixel(at.center()));
                const QByteArray about =
                    QByteArray(row) + (dark ? " dark: " : " light: ") + frame.name().toLatin1() +
                    " between " + ground.name().toLatin1() + " and " + band.name().toLatin1();
                QVERIFY2(contrasttest::ratio(frame, ground) >= 3.0, about.constData());
                QVERIFY2(contrasttest::ratio(frame, band) >= 3.0, about.constData());
            }
        }
    }
    // At 150 % scaling on a laptop screen the picture and the value beside it don't fit:
    // the value goes under the picture instead of past the view's edge.
    void sheetsKeepWithinTheView_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("textScale");
        // addRow reads its text as a printf format, so "%%" gives a single percent sign in the
        // row's name.
        QTest::addRow("910x480, text 100 %%") << QSize(910, 480) << 1.0;
        QTest::addRow("926x480, text 130 %%") << QSize(926, 480) << 1.3;
    }
    void sheetsKeepWithinTheView() {
        QFETCH(QSize, size);
        QFETCH(double, textScale);
        // Set before the window is made, so that the page is built and laid out at this text size
        // from the start.
        app::setTextScale(textScale);
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, size));
        auto* page = smalltest::open<app::FarvePage>(window, "farve");
        // Without a typed value the reverse sheet is hidden and empty, and there would be nothing
        // to measure in it.
        typeValue(page, "4,7k");
        apptest::settle();
        for (app::SheetView* view : {page->valueSheet(), page->reverseSheet()}) {
            QVERIFY(view->isVisible() && !view->html().empty());
            // An empty answer means that nothing is wider than the view; otherwise the text tells
            // what is, and becomes the failure message.
            const QString wide = reftest::widerThanView(view);
            QVERIFY2(wide.isEmpty(), qPrintable(wide));
        }
        shelltest::resetDisplayState();
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestFarvePage)
#include "tst_farve_page.moc"
