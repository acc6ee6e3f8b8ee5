/*
 * Tests the main window's display controls: step mode, rounding, decimal comma, text size and
 * theme. Most tests build a MainWindow, look its controls up by object name, operate them, and
 * then compare the places a change has to reach: the settings in memory, the stored key, the
 * summary line and the window's signals. Settings, text scale and theme mode are reached through
 * free functions and not through the window, so they outlive it. That is why the fixture is reset
 * before each test, and why values set before a window is built decide what its controls show.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QtTest>

#include "core/palette.h"
#include "shell/display_settings.h"
#include "shell/main_window.h"
#include "shell_fixture.h"

namespace {

// Looks through the whole widget tree for an object with this name that is also a T. A miss ends
// the program through qFatal, so callers use the pointer without a null check; renaming an object
// in the window stops the run here.
template <typename T> T* child(const app::MainWindow& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// One notch of the mouse wheel over w's middle, up for 1.
void wheelOver(QWidget* w, int notches) {
    const QPointF at = QRectF(w->rect()).center();
    // Qt counts wheel turns in eighths of a degree, 120 to a usual 15-degree notch, so 1 gives an
    // angle delta of 120 and -1 would turn down.
    QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(w, &event);
}

QString summary(const app::MainWindow& window) {
    return child<QLabel>(window, "summary")->text();
}

} // namespace

class TestDisplaySettings : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }

    // Qt Test calls this before every test function and again before every data row, while
    // initTestCase runs once. A setting changed by one test therefore doesn't reach the next.
    void init() { shell.reset(); }

    void defaults() {
        app::MainWindow window;
        // The window is never shown here, so isVisible() would be false for any child; isHidden()
        // asks about the pop-over itself.
        QVERIFY(child<QFrame>(window, "popover")->isHidden());
        QVERIFY(!child<QCheckBox>(window, "stepMode")->isChecked());
        QCOMPARE(child<QComboBox>(window, "rounding")->currentText(), QStringLiteral("Præcis"));
        QVERIFY(child<QCheckBox>(window, "decimalComma")->isChecked());
        QCOMPARE(child<QComboBox>(window, "textSize")->currentText(), QStringLiteral("Normal"));
        QCOMPARE(child<QPushButton>(window, "theme")->toolTip(),
                 QStringLiteral("Tema: automatisk"));
        QCOMPARE(summary(window), QStringLiteral("Afrunding: præcis · decimalkomma"));
        QCOMPARE(child<QWidget>(window, "navColumn")->width(), 280);
        // Building the window set nothing.
        QVERIFY(shelltest::stored("trinvis").kind == fl::JsonValue::Null);
        QVERIFY(shelltest::stored("tekst").kind == fl::JsonValue::Null);
    }

    // An unknown rounding key has to read like the default one, and the step-mode part is added
    // only when that mode is on.
    void summaryTexts_data() {
        QTest::addColumn<QString>("rounding");
        QTest::addColumn<bool>("comma");
        QTest::addColumn<bool>("steps");
        QTest::addColumn<QString>("want");
        QTest::newRow("defaults") << "p5" << true << false << "Afrunding: præcis · decimalkomma";
        QTest::newRow("formula book")
            << "d2" << false << true
            << "Afrunding: som formelsamlingen · decimalpunktum · ét trin ad gangen";
        QTest::newRow("unknown rounding")
            << "x" << true << false << "Afrunding: præcis · decimalkomma";
    }

    void summaryTexts() {
        QFETCH(QString, rounding);
        QFETCH(bool, comma);
        QFETCH(bool, steps);
        QFETCH(QString, want);
        fl::Settings settings;
        settings.rounding = rounding.toStdString();
        settings.decimalComma = comma;
        settings.stepMode = steps;
        QCOMPARE(app::settingsSummary(settings), want);
    }

    // The indexes agree with picking the nearest of 1.0, 1.15 and 1.3: 1.2 is 0.05 from 1.15 but
    // 0.10 from 1.3, so it gives 1. The width is 280 times the scale, rounded: 1.26 gives 352.8
    // and so 353, where cutting off would give 352.
    void textSizeChoices_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("width");
        QTest::newRow("normal") << 1.0 << 0 << 280;
        QTest::newRow("just above normal") << 1.05 << 0 << 294;
        QTest::newRow("1.2") << 1.2 << 1 << 336;
        QTest::newRow("larger") << 1.15 << 1 << 322;
        QTest::newRow("1.26") << 1.26 << 2 << 353;
        QTest::newRow("largest") << 1.3 << 2 << 364;
    }

    void textSizeChoices() {
        QFETCH(double, scale);
        QFETCH(int, index);
        QFETCH(int, width);
        QCOMPARE(app::textSizeIndex(scale), index);
        QCOMPARE(app::navColumnWidth(scale), width);
    }

    // Everything is set before the window exists, so this covers the path from settings to
    // controls, with values that match no list item exactly.
    void storedValuesSelectTheControls() {
        fl::settings().rounding = std::string("unknown");
        fl::settings().stepMode = true;
        app::setTextScale(1.26);
        app::setThemeMode(2);
        app::MainWindow window;
        QCOMPARE(child<QComboBox>(window, "rounding")->currentIndex(), 0);
        QVERIFY(child<QCheckBox>(window, "stepMode")->isChecked());
        QCOMPARE(child<QComboBox>(window, "textSize")->currentIndex(), 2);
        QCOMPARE(child<QPushButton>(window, "theme")->toolTip(), QStringLiteral("Tema: mørkt"));
        // The list shows its third item, but the scale stays 1.26: had building the window moved
        // it to 1.3, the column would be 364 wide.
        QCOMPARE(child<QWidget>(window, "navColumn")->width(), 353);
        QCOMPARE(summary(window),
                 QStringLiteral("Afrunding: præcis · decimalkomma · ét trin ad gangen"));
        // Showing the first item for an unknown key must not overwrite that key.
        QCOMPARE(fl::settings().rounding, std::string("unknown"));
    }

    // Every click shows the other theme, whatever the desktop is; the automatic mode is the
    // box under the button.
    void themeButtonShowsTheOtherTheme() {
        for (const bool desktopDark : {false, true}) {
            // init() ran only once for this function, so the second pass needs its own reset to
            // start without the first pass's theme.
            shell.reset();
            // The probe stands in for the desktop and is set before the automatic mode and the
            // window, which both depend on its answer.
            app::setSystemDarkProbe([desktopDark] { return desktopDark; });
            app::setThemeMode(0);
            app::MainWindow window;
            QSignalSpy theme(&window, &app::MainWindow::themeChanged);
            QSignalSpy settings(&window, &app::MainWindow::settingsChanged);
            auto* button = child<QPushButton>(window, "theme");
            auto* automatic = child<QCheckBox>(window, "themeAuto");
            QVERIFY(automatic->isChecked());
            QCOMPARE(fl::palette().dark, desktopDark);
            for (int click = 1; click <= 3; ++click) {
                // Read before the click, as the expected mode follows from it. With a light
                // desktop the three clicks give modes 2, 1, 2; with a dark one 1, 2, 1.
                const bool wasDark = fl::palette().dark;
                button->click();
                QVERIFY(fl::palette().dark != wasDark);
                const int mode = wasDark ? 1 : 2;
                QCOMPARE(app::themeMode(), mode);
                QCOMPARE(shelltest::stored("theme").str(),
                         std::string(mode == 1 ? "light" : "dark"));
                QCOMPARE(button->toolTip(),
                         mode == 1 ? QStringLiteral("Tema: lyst") : QStringLiteral("Tema: mørkt"));
                QVERIFY(!automatic->isChecked());
                QCOMPARE(theme.count(), click);
            }
            // Back to automatic: the desktop's theme again, told once when it differs.
            const bool shownDark = fl::palette().dark;
            automatic->click();
            QCOMPARE(app::themeMode(), 0);
            QCOMPARE(shelltest::stored("theme").str(), std::string("auto"));
            QCOMPARE(button->toolTip(), QStringLiteral("Tema: automatisk"));
            QCOMPARE(fl::palette().dark, desktopDark);
            QCOMPARE(theme.count(), 3 + (shownDark != desktopDark ? 1 : 0));
            // Out of automatic: what shows stays, only the desktop no longer decides.
            automatic->click();
            // Leaving automatic fixes the theme now showing, 2 for dark and 1 for light. No colour
            // changes, so the signal count stays put.
            QCOMPARE(app::themeMode(), desktopDark ? 2 : 1);
            QCOMPARE(fl::palette().dark, desktopDark);
            QCOMPARE(theme.count(), 3 + (shownDark != desktopDark ? 1 : 0));
            QCOMPARE(settings.count(), 0);
        }
        // Removes the last pass's probe, which would go on answering dark.
        app::setSystemDarkProbe(nullptr);
    }

    void stepModeOnlyTellsTheResultAreas() {
        app::MainWindow window;
        QSignalSpy settings(&window, &app::MainWindow::settingsChanged);
        QSignalSpy steps(&window, &app::MainWindow::stepModeChanged);
        child<QCheckBox>(window, "stepMode")->click();
        QVERIFY(window.stepMode());
        QVERIFY(fl::settings().stepMode);
        // The kind is compared as well as the value, so the flag is known to come from a stored
        // Bool.
        QCOMPARE(shelltest::stored("trinvis").kind, fl::JsonValue::Bool);
        QVERIFY(shelltest::stored("trinvis").boolValue);
        QCOMPARE(summary(window),
                 QStringLiteral("Afrunding: præcis · decimalkomma · ét trin ad gangen"));
        QCOMPARE(steps.count(), 1);
        QCOMPARE(steps.front().front().toBool(), true);
        child<QCheckBox>(window, "stepMode")->click();
        QCOMPARE(summary(window), QStringLiteral("Afrunding: præcis · decimalkomma"));
        QCOMPARE(steps.count(), 2);
        QCOMPARE(settings.count(), 0);

        // Set from code, the box follows and the change is told once.
        window.setStepMode(true);
        QVERIFY(window.stepMode());
        QVERIFY(child<QCheckBox>(window, "stepMode")->isChecked());
        // Two clicks and one call make three. If the box following the call told the change as
        // well, this would be 4.
        QCOMPARE(steps.count(), 3);
    }

    void roundingAndCommaRedrawThePages() {
        app::MainWindow window;
        QSignalSpy settings(&window, &app::MainWindow::settingsChanged);
        auto* rounding = child<QComboBox>(window, "rounding");
        // QComboBox reports an index change from code as it does one made by hand, so this runs
        // the same path as a user's choice.
        rounding->setCurrentIndex(1);
        QCOMPARE(fl::settings().rounding, std::string("d2"));
        QCOMPARE(shelltest::stored("rund").str(), std::string("d2"));
        QCOMPARE(settings.count(), 1);
        rounding->setCurrentIndex(1); // the same item again changes nothing
        QCOMPARE(settings.count(), 1);
        child<QCheckBox>(window, "decimalComma")->click();
        QVERIFY(!fl::settings().decimalComma);
        QCOMPARE(shelltest::stored("komma").kind, fl::JsonValue::Bool);
        QVERIFY(!shelltest::stored("komma").boolValue);
        QCOMPARE(settings.count(), 2);
        QCOMPARE(summary(window),
                 QStringLiteral("Afrunding: som formelsamlingen · decimalpunktum"));
    }

    void largestTextWidensTheNavigation() {
        app::MainWindow window;
        // Two signal spies would give counts but not which signal came first, so both handlers
        // append to one list. They run directly inside the emit, which keeps the order.
        QStringList order;
        connect(&window, &app::MainWindow::settingsChanged, &window, [&] { order << "settings"; });
        connect(&window, &app::MainWindow::themeChanged, &window, [&] { order << "theme"; });
        child<QComboBox>(window, "textSize")->setCurrentIndex(2);
        QCOMPARE(shelltest::stored("tekst").numberValue, 1.3);
        QCOMPARE(app::textScale(), 1.3);
        QCOMPARE(child<QWidget>(window, "navColumn")->width(), 364);
        QCOMPARE(order, QStringList({"settings", "theme"}));
    }

    // Changing the mode through the free function sends no signal from the window, so the count
    // stays 0 through modes 1 and 2 and followSystemScheme() has nothing to tell until mode 0.
    void onlyTheAutomaticModeFollowsTheSystem() {
        app::MainWindow window;
        QSignalSpy theme(&window, &app::MainWindow::themeChanged);
        app::setThemeMode(1);
        window.followSystemScheme();
        app::setThemeMode(2);
        window.followSystemScheme();
        QCOMPARE(theme.count(), 0);
        QVERIFY(fl::palette().dark);
        app::setThemeMode(0);
        window.followSystemScheme();
        QCOMPARE(theme.count(), 1);
    }

    void theSaveStampShowsAChangedFile() {
        app::MainWindow window;
        auto* stamp = child<QLabel>(window, "saveStamp");
        window.updateSaveStamp(); // the first look only records the file's time
        QVERIFY(stamp->text().isEmpty());
        window.updateSaveStamp();
        QVERIFY(stamp->text().isEmpty());
        // Lets the clock move on, so that the write below gets a file time different from the one
        // recorded.
        QTest::qWait(20);
        app::setThemeMode(2); // switched after the window was built
        fl::KeyValueStore::instance().set("trinvis", fl::JsonValue(true));
        window.updateSaveStamp();
        QVERIFY(stamp->text().startsWith(QStringLiteral("✓ gemt ")));
        // The time of day varies, so only the length is compared, with HH:mm standing for any five
        // characters.
        QCOMPARE(stamp->text().size(), QStringLiteral("✓ gemt HH:mm").size());
        stamp->ensurePolished(); // as when shown
        // The window was built before the switch to dark, so finding the dark palette's colour
        // shows that it is looked up when the stamp is written.
        QCOMPARE(stamp->palette().color(QPalette::WindowText),
                 app::toColor(fl::Palette::makeDark().ok));
        app::setThemeMode(0);
        // Keeps the event loop running while it polls, so the stamp can clear itself, and fails
        // after six seconds.
        QTRY_VERIFY_WITH_TIMEOUT(stamp->text().isEmpty(), 6000);
    }

    // Opened again, the pop-over starts at its first control, and its text-size list takes
    // the wheel only once chosen again: a notch that passes over it changes nothing, where it
    // used to change the whole program's text size.
    void popoverListTakesOnlyAChosenWheel() {
        app::MainWindow window;
        // Keyboard focus exists only in an active window, and the checks below depend on focus.
        QVERIFY(shelltest::showActive(window));
        auto* popover = child<QFrame>(window, "popover");
        auto* box = child<QComboBox>(window, "textSize");
        auto* first = child<QCheckBox>(window, "stepMode");
        child<QPushButton>(window, "gear")->click();
        QVERIFY(popover->isVisible());
        box->setFocus(Qt::MouseFocusReason);
        box->setCurrentIndex(2);
        QCoreApplication::processEvents();
        popover->hide();
        child<QPushButton>(window, "gear")->click();
        QVERIFY(popover->isVisible());
        QCOMPARE(QApplication::focusWidget(), first);
        // Focus handed back to the list used last is no choice either.
        box->setFocus(Qt::PopupFocusReason);
        // Had the list taken this notch, it would have moved up from item 2 to 1 and the scale
        // from 1.3 to 1.15.
        wheelOver(box, 1);
        QCOMPARE(box->currentIndex(), 2);
        QCOMPARE(app::textScale(), 1.3);
        // Chosen by a click, it takes the wheel.
        first->setFocus(Qt::TabFocusReason);
        box->setFocus(Qt::MouseFocusReason);
        wheelOver(box, 1);
        QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(app::textScale(), 1.15);
        popover->hide();
    }
};

// Supplies a main() with a QApplication, which widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestDisplaySettings)
#include "tst_display_settings.moc"
