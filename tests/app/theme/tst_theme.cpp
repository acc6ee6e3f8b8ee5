/*
 * Tests the application's theme from two sides: the texts and values it hands out, such as filled
 * style sheets, scaled point sizes, palettes and fonts, and the pixels widgets show under it. A
 * test sets the text scale or theme mode through app::, makes its widgets, then compares strings
 * and colours or reads ground and ink back from a painted image. Mode, scale, style sheet, style
 * and system probe hold for the whole application, so what one test sets would reach the next
 * without the reset in cleanup(). Settings therefore come before the widgets they are meant for,
 * save where a later switch is what is tested.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "core/palette.h"
#include "list_fit.h"
#include "painted_contrast.h"
#include "shell_fixture.h"
#include "theme/list_popup.h"
#include "theme/theme.h"
#include "theme/theme_style.h"
#include "theme/theme_templates.h"
#include "widgets/widget_helpers.h"

namespace {

// Gives the tests that measure pixels the same base style on any desktop, with the application's
// own style wrapped round it. QApplication::setStyle takes ownership, so nothing here is deleted
// by hand.
void useThemedFusion() {
    QApplication::setStyle(app::makeThemedStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

// The highlighted entry at `rect` of what `w` paints reads at 4,5 : 1, on a ground of its own
// that tells it from the plain entry at `plain`.
void checkHighlight(QWidget* w, const QRect& rect, const QRect& plain, const char* what) {
    // The ground is found first because the ink is looked for relative to it. Both rectangles must
    // be in the coordinates of `w`, since they are used directly on its image.
    const QImage image = contrasttest::painted(w);
    const QColor ground = contrasttest::ground(image, rect);
    const QColor ink = contrasttest::ink(image, rect, ground);
    const QByteArray about = QByteArray(what) + (fl::palette().dark ? " (dark): " : " (light): ") +
                             ink.name().toLatin1() + " on " + ground.name().toLatin1();
    // A failed check returns from this helper alone: the test is marked as failed, but its caller
    // goes on with the next widget. The message therefore names the widget, the theme and both
    // colours.
    QVERIFY2(contrasttest::ratio(ink, ground) >= 4.5, about.constData());
    // Contrast alone would also pass for an entry that is not marked at all, so its ground must
    // differ from the plain entry's.
    QVERIFY2(ground != contrasttest::ground(image, plain), about.constData());
}

} // namespace

// QtTest runs the private slots as tests, in the order they are declared. A slot whose name ends
// in _data is no test itself but fills the table for the slot it is named after.
class TestTheme : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and each row of a data table, also when a check
    // has failed and the test returned early.
    void cleanup() { shelltest::resetDisplayState(); }

    void templatesHoldEveryRule() {
        // One opening brace stands for one rule block, so a rule lost from a template shows up as
        // a wrong count. Adding or removing a rule means changing the number here too.
        QCOMPARE(QString(app::appStyleTemplate()).count('{'), 121);
        QCOMPARE(QString(app::sheetCssTemplate()).count('{'), 88);
        // An @ followed by a capital is a token nobody filled in. Lower-case CSS at-rules such as
        // @media do not match.
        const QRegularExpression token("@[A-Z]");
        QVERIFY(!app::expandThemeTokens(app::appStyleTemplate(), fl::Palette::makeDark(), "#0d1220")
                     .contains(token));
        QVERIFY(!app::sheetCss().contains(token));
    }

    void tokensAreFilledFromThePalette() {
        // The expected strings give the fifteen values in the order of the tokens here. @BTNTEXT
        // is the third argument passed through, which is why it changes between the two calls; the
        // others follow from the palette, the two pictures by its being light or dark.
        const QString text = "@BTNTEXT @CHECKIMG @DASHIMG @BG @PANEL @TEXT @MUTED @LINE @ACCENT "
                             "@INPUT @SOFT @BAD @CHIP @OK @WARN";
        QCOMPARE(
            app::expandThemeTokens(text, fl::Palette(), "#ffffff"),
            QString("#ffffff :/check-light.svg :/dash-light.svg #f3f5f8 #ffffff #1b1f24 "
                    "#5d6672 #d3d9e1 #2457d6 #ffffff #e7edfc #c62828 #eef1f5 #17772f #8a5a00"));
        QCOMPARE(
            app::expandThemeTokens(text, fl::Palette::makeDark(), "#0d1220"),
            QString("#0d1220 :/check-dark.svg :/dash-dark.svg #121417 #1b1e23 #e6e8eb "
                    "#9aa3ad #2d323a #7ea5ff #14171b #1f2a45 #ff6b6b #252a31 #4cc26b #e0a030"));
        // A style sheet that names a missing picture still loads and just paints without it, so
        // the resources are looked up here. The down arrow has one file for both themes.
        for (const char* image : {":/check-light.svg", ":/check-dark.svg", ":/dash-light.svg",
                                  ":/dash-dark.svg", ":/down.svg"})
            QVERIFY2(QFile::exists(image), image);
    }

    void pointSizesFollowTheTextScale() {
        struct Case {
            double scale;
            const char* in;
            const char* want;
        };
        // Sizes in pt are multiplied and written with one decimal: 10.5 · 1.2 gives 12.6pt and 11
        // · 2.0 gives 22.0pt. At scale 1.0 the text stays as written, 11pt and not 11.0pt. Lengths
        // in px, percentages and words that merely contain "pt", such as 3ptx, are left alone.
        const Case cases[] = {
            {1.0, "font-size: 10.5pt; font-size: 11pt;", "font-size: 10.5pt; font-size: 11pt;"},
            {1.2, "font-size: 10.5pt; font-size: 11pt;", "font-size: 12.6pt; font-size: 13.2pt;"},
            {1.2, "border-radius: 10px; font-size: 80%; ptx: 3ptx;",
             "border-radius: 10px; font-size: 80%; ptx: 3ptx;"},
            {2.0, "font-size: 11pt;", "font-size: 22.0pt;"},
        };
        for (const Case& c : cases) {
            app::setTextScale(c.scale);
            QCOMPARE(app::expandThemeTokens(c.in, fl::Palette(), ""), QString(c.want));
        }
        // The sheet's own CSS follows the same scale: its body size of 13.2pt is 11pt · 1.2.
        app::setTextScale(1.2);
        QVERIFY(app::sheetCss().contains("body { color: #1b1f24; background-color: #ffffff; "
                                         "font-family: \"Segoe UI\", system-ui, sans-serif; "
                                         "font-size: 13.2pt; }"));
    }

    void textScaleIsKeptSane() {
        const double inf = std::numeric_limits<double>::infinity();
        struct Case {
            double in, want;
        };
        // Too large a finite scale is cut to the upper limit, 40 to 3. Too small a one is not
        // raised to the lower limit but goes back to normal size: 0.3 gives 1 while 0.5 is kept.
        // Negative values, NaN and both infinities give 1 as well.
        const Case cases[] = {{0.3, 1.0},          {0.5, 0.5},  {1.25, 1.25},
                              {3.0, 3.0},          {40.0, 3.0}, {-2.0, 1.0},
                              {std::nan(""), 1.0}, {inf, 1.0},  {-inf, 1.0}};
        // The cases run on one another's state: -2 comes right after 40 has left the scale at 3,
        // so the 1 it gives shows that a bad value resets the scale and does not just leave the
        // old one standing.
        for (const Case& c : cases) {
            app::setTextScale(c.in);
            QCOMPARE(app::textScale(), c.want);
        }
    }

    void modesChooseThePalette() {
        // Mode 2 is dark, 1 is light and 0 follows the system. A mode must reach three places at
        // once: the palette of fl, Qt's own palette and the application's style sheet.
        app::setThemeMode(2);
        QVERIFY(fl::palette().dark);
        QCOMPARE(fl::palette().bg, std::string("#121417"));
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor("#121417"));
        QCOMPARE(QApplication::palette().color(QPalette::HighlightedText), QColor("#0d1220"));
        // Disabled text keeps the dark palette's ordinary text colour, #e6e8eb; Qt's palette holds
        // a colour for each group, so this one has to be set as well.
        QCOMPARE(QApplication::palette().color(QPalette::Disabled, QPalette::Text),
                 QColor("#e6e8eb"));
        QVERIFY(qApp->styleSheet().contains("color: #0d1220;"));
        QVERIFY(qApp->styleSheet().contains("image: url(:/check-dark.svg);"));

        app::setThemeMode(1);
        QVERIFY(!fl::palette().dark);
        QCOMPARE(QApplication::palette().color(QPalette::Base), QColor("#ffffff"));
        QCOMPARE(QApplication::palette().color(QPalette::HighlightedText), QColor(Qt::white));
        QVERIFY(qApp->styleSheet().contains("image: url(:/check-light.svg);"));

        // A mode outside the known ones is stored as 0, not as 7, and the palette must then agree
        // with what the system prefers.
        app::setThemeMode(7);
        QCOMPARE(app::themeMode(), 0);
        QCOMPARE(fl::palette().dark, app::systemPrefersDark());
    }

    // Setting a mode changes the application's palette, and Qt announces that with the same kind
    // of event a change of the system brings. The watcher must tell the two apart, or the theme
    // would answer its own changes.
    void ownPaletteChangesAreNoSystemChange() {
        app::SystemSchemeWatcher watcher;
        QSignalSpy spy(&watcher, &app::SystemSchemeWatcher::systemSchemeChanged);
        app::setThemeMode(2);
        app::setThemeMode(1);
        app::setThemeMode(2);
        // The watcher may answer later from the event loop, so the loop has to run before a count
        // of 0 proves anything.
        QTest::qWait(50);
        QCOMPARE(spy.count(), 0);
        // The mode is still dark here, so a light answer shows that the system's preference is not
        // read from the palette the theme has put on.
        QVERIFY(!app::systemPrefersDark()); // the offscreen platform's palette is light
    }

    void followsASystemTurningDark() {
        app::setThemeMode(0);
        QVERIFY(!fl::palette().dark);
        bool systemDark = false;
        // The probe stands in for the system and reads the local variable by reference, so
        // flipping the variable is all it takes to turn the system dark.
        app::setSystemDarkProbe([&] { return systemDark; });
        // Made while the probe still answers light; the variable is turned afterwards, so the
        // watcher has a change to find.
        app::SystemSchemeWatcher watcher;
        QSignalSpy spy(&watcher, &app::SystemSchemeWatcher::systemSchemeChanged);
        systemDark = true;
        QTest::qWait(1); // let the theme's own palette events pass first
        QEvent change(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(qApp, &change);
        QCoreApplication::sendEvent(qApp, &change); // one re-check for a burst of events
        // The signal comes from the event loop after the events were sent, so the check is
        // repeated until it holds or times out. Two events must give one signal, whose argument is
        // true for dark.
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QVERIFY(app::systemPrefersDark());
        app::applyTheme(); // what the shell does while the mode is 0
        QVERIFY(fl::palette().dark);
        app::setThemeMode(1); // light wins over a dark system
        QVERIFY(!fl::palette().dark);
        // Gives the palette events of the two theme changes above time to pass. The count must
        // stay at 1, since the system itself has not changed again.
        QTest::qWait(20);
        QCOMPARE(spy.count(), 1);

        systemDark = false;
        QTest::qWait(1);
        // The other event a change of the system can arrive by. The mode is 1 at this point and
        // the signal still comes: the watcher reports the system whatever the mode, and acting on
        // it or not is left to the receiver.
        QEvent theme(QEvent::ThemeChange);
        QCoreApplication::sendEvent(qApp, &theme);
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toBool(), false);
        // Takes the probe out before the variable it refers to goes out of scope.
        app::setSystemDarkProbe(nullptr);
    }

    void printCssIsLightWithCambria() {
        // Dark is chosen on purpose: light colours in the print CSS can then not come from the
        // theme in force.
        app::setThemeMode(2);
        const QString css = app::printCss();
        QVERIFY(css.contains("body { color: #1b1f24; background-color: #ffffff;"));
        QVERIFY(!css.contains("\"Cambria Math\""));
        QVERIFY(css.contains(".eq { font-family: \"Cambria\", \"Times New Roman\", serif;"));
        // Asked after printCss(), so these two checks also show that making the print version has
        // not left its font or its light palette behind in the sheet on screen.
        QVERIFY(app::sheetCss().contains(".eq { font-family: \"Cambria Math\""));
        QVERIFY(app::sheetCss().contains("color: #e6e8eb"));
    }

    void classWordsSelectRules() {
        app::setThemeMode(1);
        QPushButton chip;
        // Two words in one property: the rule for "chip" must match a single word of the list, not
        // the whole string. The property is set before the first painting, because Qt does not
        // match the style sheet anew when a property changes later.
        chip.setProperty("class", "chip big");
        chip.resize(60, 30);
        QPushButton plain;
        plain.resize(60, 30);
        const QImage chipImage = chip.grab().toImage();
        const QImage plainImage = plain.grab().toImage();
        // The buttons have no text, so the middle pixel of 60 × 30 is pure ground. The plain
        // button must differ, or the colour could come from a rule for buttons in general.
        QCOMPARE(QColor(chipImage.pixel(30, 15)), QColor("#eef1f5"));
        QVERIFY(QColor(plainImage.pixel(30, 15)) != QColor("#eef1f5"));
    }

    // Where the theme marks an entry of a list, a drop-down, the navigation or a menu, its text
    // still reads at 4,5 : 1, measured on what is painted.
    void highlightedEntriesRead() {
        useThemedFusion();
        const QStringList entries = {"100 %", "115 %", "130 %"};
        // The widgets are made anew in each round, after the mode is set, so neither theme is
        // measured on leftovers of the other.
        for (const int mode : {1, 2}) {
            app::setThemeMode(mode);
            QWidget window;
            window.resize(300, 200);
            auto* combo = new QComboBox(&window);
            combo->addItems(entries);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));

            // The open drop-down: the entry under the pointer is the current one.
            combo->showPopup();
            // The list of a drop-down lives in a window of its own, so that window has to be
            // waited for as well.
            QAbstractItemView* popup = combo->view();
            QVERIFY(QTest::qWaitForWindowExposed(popup->window()));
            popup->setCurrentIndex(popup->model()->index(1, 0));
            // visualRect counts from the viewport's corner, so the viewport is painted and not the
            // view, whose frame would shift the entries. The entry after the current one serves as
            // the plain one.
            checkHighlight(popup->viewport(), popup->visualRect(popup->model()->index(1, 0)),
                           popup->visualRect(popup->model()->index(2, 0)), "drop-down");
            combo->hidePopup();

            QListWidget list;
            list.addItems(entries);
            list.resize(200, 120);
            list.setCurrentRow(1);
            checkHighlight(list.viewport(), list.visualItemRect(list.item(1)),
                           list.visualItemRect(list.item(2)), "list");

            QTreeWidget tree;
            tree.setHeaderHidden(true);
            for (const QString& entry : entries)
                new QTreeWidgetItem(&tree, {entry});
            tree.resize(200, 120);
            tree.setCurrentItem(tree.topLevelItem(1));
            checkHighlight(tree.viewport(), tree.visualItemRect(tree.topLevelItem(1)),
                           tree.visualItemRect(tree.topLevelItem(2)), "tree");

            QMenu menu;
            for (const QString& entry : entries)
                menu.addAction(entry);
            // popup() returns at once, whereas exec() would hold the test in the menu's own loop
            // until it closed.
            menu.popup(QPoint(0, 0));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            // Stands for the pointer resting on the second entry; actionGeometry counts from the
            // menu's corner, so here the menu itself is painted.
            menu.setActiveAction(menu.actions().at(1));
            checkHighlight(&menu, menu.actionGeometry(menu.actions().at(1)),
                           menu.actionGeometry(menu.actions().at(2)), "menu");
            menu.close();
        }
    }

    void listsOpenWhole_data() {
        // The values streamed into a row must come in the order of these columns, and
        // listsOpenWhole() fetches them by the same names.
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("atFoot");
        struct Case {
            const char* name;
            int entries, chosen;
            bool atFoot;
        };
        // Three entries fit anywhere; sixty are more than the screen holds.
        const Case cases[] = {
            {"3, first chosen", 3, 0, false},        {"3, last chosen", 3, 2, false},
            {"3, at the screen's foot", 3, 2, true}, {"60, first chosen", 60, 0, false},
            {"60, middle chosen", 60, 30, false},    {"60, last chosen", 60, 59, true},
        };
        // Two themes, two scales and six cases make 24 rows, with names such as "dark, 130 %, 60,
        // last chosen". The percentage is rounded because a plain cast would cut a product that
        // lands just under a whole number.
        for (const int mode : {1, 2})
            for (const double scale : {1.0, 1.3})
                for (const Case& c : cases)
                    QTest::addRow("%s, %d %%, %s", mode == 2 ? "dark" : "light",
                                  int(std::lround(scale * 100)), c.name)
                        << mode << scale << c.entries << c.chosen << c.atFoot;
    }

    // A drop-down opened by a click, which focuses it and so changes its padding: every entry
    // whole and in view where the screen has room; otherwise the chosen one in view and no
    // entry cut, at the top, at the bottom or by the scroll arrows.
    void listsOpenWhole() {
        QFETCH(int, mode);
        QFETCH(double, scale);
        QFETCH(int, entries);
        QFETCH(int, chosen);
        QFETCH(bool, atFoot);
        // Style, popup fitting, scale and mode are all in place before the box is made. The scale
        // goes before the mode, so the style sheet that setting the mode puts on is made at that
        // scale.
        useThemedFusion();
        app::fitListPopups(*qApp);
        app::setTextScale(scale);
        app::setThemeMode(mode);
        QWidget window;
        auto* rows = new QVBoxLayout(&window);
        auto* box = new QComboBox(&window);
        for (int i = 1; i <= entries; ++i)
            box->addItem(QStringLiteral("Størst valg nr. %1").arg(i));
        box->setCurrentIndex(chosen);
        rows->addWidget(box);
        window.resize(300, 60);
        const QRect screen = window.screen()->availableGeometry();
        // At the foot, a window 60 high starts 90 above the screen's last line and leaves about 30
        // below it, too little for three entries to open downwards. Otherwise it starts 200 below
        // the top.
        window.move(screen.left() + 20, atFoot ? screen.bottom() - 90 : screen.top() + 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Guards the table itself: sixty entries must really be taller than the screen and three
        // must not, or a row would pass without testing what its name says. With rows 20 high on a
        // screen of 800, that is 1200 against 60.
        const int needed = entries * box->view()->sizeHintForRow(0);
        QCOMPARE(needed > screen.height(), entries == 60);
        // Each fault comes back as a text, so a failure lists them all at once instead of stopping
        // at the first.
        const QStringList faults = shelltest::openedListFaults(box, QStringLiteral("list"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // The style sheet's notices and status words: boxes and words in the theme's colours that
    // read on their ground in both themes, also when the theme is switched after they were made.
    void classedLabelsFollowTheTheme() {
        // The themed style is set before the panel and its labels exist, so they are made under
        // it.
        useThemedFusion();
        using Role = std::string fl::Palette::*;
        struct Case {
            const char* cls;
            Role ground, ink;
        };
        // The colours are given as members of the palette, not as values, so one table serves both
        // themes: p.*c.ground reads the colour from whichever palette is in force. The notices
        // have a box of their own, while the bare status words are expected on the window's
        // ground.
        const Case cases[] = {
            {"note", &fl::Palette::soft, &fl::Palette::text},
            {"msg bad", &fl::Palette::chip, &fl::Palette::bad},
            {"bad", &fl::Palette::bg, &fl::Palette::bad},
            {"ok", &fl::Palette::bg, &fl::Palette::ok},
            {"crumb ok", &fl::Palette::bg, &fl::Palette::ok},
        };
        // The labels are made in light and the loop below starts with dark, so its first round is
        // a real switch; the second checks the way back.
        app::setThemeMode(1);
        QWidget panel;
        panel.setObjectName(QStringLiteral("central"));
        auto* column = new QVBoxLayout(&panel);
        std::vector<QLabel*> labels;
        for (const Case& c : cases) {
            auto* label = new QLabel(&panel);
            app::setClassedText(label, QStringLiteral("<b>✓ Gemt som HHHH</b>"), c.cls);
            column->addWidget(label);
            labels.push_back(label);
        }
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        for (const int mode : {2, 1}) {
            app::setThemeMode(mode);
            const fl::Palette& p = fl::palette();
            const QImage image = contrasttest::painted(&panel);
            for (std::size_t i = 0; i < labels.size(); ++i) {
                // Label i was made from case i, so the two lists must keep the same order and
                // length.
                const Case& c = cases[i];
                const QRect rect = labels[i]->geometry();
                const QColor ground = contrasttest::ground(image, rect);
                const QColor ink = contrasttest::ink(image, rect, ground);
                const QByteArray about = QByteArray(c.cls) + ": " + ink.name().toLatin1() + " on " +
                                         ground.name().toLatin1();
                // The colours must match exactly; a ratio alone would also accept a readable
                // colour left over from the other theme.
                QVERIFY2(ground == app::toColor(p.*c.ground), about.constData());
                QVERIFY2(ink == app::toColor(p.*c.ink), about.constData());
                QVERIFY2(contrasttest::ratio(ink, ground) >= 4.5, about.constData());
            }
        }
    }

    // Every colour text is written in reads at 4,5 : 1 on every ground the style texts put text
    // on, in both themes: a right answer on its pale box as well as the amber of "På vej".
    void textColoursReadOnEveryGround() {
        using Role = std::string fl::Palette::*;
        // Nothing is painted here: the pairs are worked out from the palettes alone, five grounds
        // by six inks in two themes, 60 in all. A new colour for text or ground is covered once it
        // is added to these lists.
        const std::pair<const char*, Role> grounds[] = {{"panel", &fl::Palette::panel},
                                                        {"bg", &fl::Palette::bg},
                                                        {"chip", &fl::Palette::chip},
                                                        {"soft", &fl::Palette::soft},
                                                        {"input", &fl::Palette::input}};
        for (const fl::Palette& p : {fl::Palette(), fl::Palette::makeDark()}) {
            // The warning colour is asked from app::warnColour and not read from a member, so the
            // test measures the colour that function gives for this palette.
            const std::pair<const char*, std::string> inks[] = {
                {"text", p.text}, {"muted", p.muted}, {"accent", p.accent},
                {"ok", p.ok},     {"bad", p.bad},     {"warn", app::warnColour(p)}};
            for (const auto& [inkName, ink] : inks)
                for (const auto& [groundName, ground] : grounds) {
                    const double ratio =
                        contrasttest::ratio(app::toColor(ink), app::toColor(p.*ground));
                    const QByteArray about = QByteArray(p.dark ? "dark " : "light ") + inkName +
                                             " on " + groundName + ": " +
                                             QByteArray::number(ratio, 'f', 2);
                    QVERIFY2(ratio >= 4.5, about.constData());
                }
        }
    }

    // A scroll bar's handle is what a long drawing or page is reached by: it stands out from
    // the ground behind it at 3 : 1, the least for a control, in both themes.
    void scrollBarHandlesShow() {
        useThemedFusion();
        for (const int mode : {1, 2}) {
            app::setThemeMode(mode);
            QScrollArea area;
            area.setObjectName(QStringLiteral("central"));
            auto* wide = new QWidget;
            // Larger than the 300 × 200 area both ways, so both scroll bars appear. The area owns
            // the widget once it is set.
            wide->setFixedSize(900, 600);
            area.setWidget(wide);
            area.resize(300, 200);
            area.show();
            QVERIFY(QTest::qWaitForWindowExposed(&area));
            for (QScrollBar* bar : {area.horizontalScrollBar(), area.verticalScrollBar()}) {
                const QImage image = contrasttest::painted(bar);
                const QColor panel = app::toColor(fl::palette().panel);
                // The panel colour is passed as the ground, so what stands out from it in the
                // bar's image is taken as the handle.
                const QColor handle = contrasttest::ink(image, image.rect(), panel);
                const QByteArray about = QByteArray(fl::palette().dark ? "dark: " : "light: ") +
                                         handle.name().toLatin1();
                // Bars stand on cards and on the window's ground alike.
                for (const std::string& behind : {fl::palette().panel, fl::palette().bg})
                    QVERIFY2(contrasttest::ratio(handle, app::toColor(behind)) >= 3,
                             about.constData());
            }
        }
    }

    void fontsAndConversions() {
        // QFont gives back the family it was asked for, installed or not, so this holds on any
        // machine. The mathematics font is a choice between two families, so either is accepted.
        QCOMPARE(app::uiFont(10.5).family(), QString("Segoe UI"));
        QCOMPARE(app::uiFont(10.5).pointSizeF(), 10.5);
        const QString math = app::mathFont(13).family();
        QVERIFY(math == "Cambria Math" || math == "Times New Roman");
        const std::string text = "Ω·mm²/m æøå −";
        QCOMPARE(app::toStd(app::toQ(text)), text);
        // The round trip would also hold if both conversions took the bytes as Latin-1; the length
        // tells them apart. The text has 13 characters, but more bytes in UTF-8, as signs like Ω
        // and æ take more than one.
        QCOMPARE(app::toQ(text).size(), 13);
        QCOMPARE(app::toColor("#2457d6"), QColor(0x24, 0x57, 0xd6));
    }
    // The signs of message boxes are drawn in the theme's colours: no white picture in a
    // dark dialog.
    void messageBoxSignsFollowTheTheme() {
        QApplication::setStyle(
            app::makeThemedStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        for (const int mode : {1, 2}) {
            app::setThemeMode(mode);
            for (const QMessageBox::Icon kind : {QMessageBox::Question, QMessageBox::Information,
                                                 QMessageBox::Warning, QMessageBox::Critical}) {
                // Made after the mode is set and never shown: the sign can be asked for at once.
                QMessageBox box(kind, QStringLiteral("Prøve"), QStringLiteral("Tekst"));
                const QImage image = box.iconPixmap().toImage();
                QVERIFY(!image.isNull());
                int light = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        const QColor c = image.pixelColor(x, y);
                        // Counts near-white pixels, on a scale up to 255. Half-transparent ones at
                        // the rounded edge are passed over, as what shows there depends on the
                        // ground behind.
                        if (c.alpha() == 255 && c.lightness() > 235)
                            ++light;
                    }
                // A light theme may have near-white in its signs, so the count is only held to 0
                // in dark.
                if (mode == 2)
                    QCOMPARE(light, 0);
                // The ring of the sign is one palette colour, left of its mark.
                const QColor ring = image.pixelColor(image.width() / 8, image.height() / 2);
                // QColor::name() leaves the alpha out, so a see-through pixel could otherwise pass
                // as the right colour. In a picture 48 wide and high the point is (6, 24).
                QCOMPARE(ring.alpha(), 255);
                // Questions and information share the accent colour; warnings and errors have one
                // each.
                const QString expected =
                    QString::fromStdString(kind == QMessageBox::Warning    ? fl::palette().c2
                                           : kind == QMessageBox::Critical ? fl::palette().bad
                                                                           : fl::palette().accent);
                QCOMPARE(ring.name(), expected);
            }
        }
    }
};

// Makes the application object before the tests run, which the widgets and the style calls need.
// The moc file is included below because the class with Q_OBJECT is defined in this source and not
// in a header.
QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
