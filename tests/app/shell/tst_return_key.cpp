/*
 * Sends key presses to the main window's widgets and checks that Return and Enter click the
 * focused button and open the focused home tile. Ctrl+Return and a disabled button must give no
 * click. The application is configured once for the run, the shell fixture is reset before each
 * test, and each test then builds a window of its own. Keyboard focus depends on an active window,
 * so tests that check focus show, activate and wait for the window before they send a key.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "widgets/card.h"
#include "widgets/page.h"
#include "widgets/value_field.h"

class TestReturnKey : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

    static QApplication& application() {
        return *qobject_cast<QApplication*>(QCoreApplication::instance());
    }

    // A shown, active window on the page, with the button of that name focused.
    static QPushButton* focusedButton(app::MainWindow& window, const QString& page,
                                      const QString& name) {
        window.navigate(page);
        auto* button = window.cachedPage(page)->findChild<QPushButton*>(name);
        // A missing button comes back as null, so a caller has to check the result before using
        // it.
        if (button)
            button->setFocus(Qt::TabFocusReason);
        return button;
    }

private slots:
    void initTestCase() {
        shell.start();
        // As at start-up; a second time must not press buttons twice.
        app::configureApplication(application());
        app::configureApplication(application());
    }

    void init() { shell.reset(); }

    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        QTest::newRow("Løs, Return") << "solve" << int(Qt::Key_Return) << 0 << 1;
        // The keypad's Enter arrives with KeypadModifier set, so a check that accepts only a key
        // without modifiers would fail this row.
        QTest::newRow("Løs, Enter")
            << "solve" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("Ryd, Return") << "clear" << int(Qt::Key_Return) << 0 << 1;
        QTest::newRow("Løs, Space as before") << "solve" << int(Qt::Key_Space) << 0 << 1;
        QTest::newRow("Ctrl+Return is not a press")
            << "solve" << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
    }

    void enterPressesTheFocusedButton() {
        QFETCH(QString, name);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);
        app::MainWindow window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QPushButton* button = focusedButton(window, QStringLiteral("ohm"), name);
        QVERIFY(button);
        // Focus may settle only after pending events are handled, so the check is repeated until
        // it holds or times out.
        QTRY_VERIFY(button->hasFocus());
        // The spy starts after the focus change, so it counts clicks from the key alone.
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicked.count(), clicks);
    }

    void returnSolvesAndClears() {
        app::MainWindow window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.navigate(QStringLiteral("ohm"));
        auto* card = window.cachedPage(QStringLiteral("ohm"))->findChild<app::Card*>();
        QVERIFY(card);
        card->field(QStringLiteral("U"))->edit->setText(QStringLiteral("230"));
        card->field(QStringLiteral("R"))->edit->setText(QStringLiteral("100"));
        QPushButton* solve = focusedButton(window, QStringLiteral("ohm"), QStringLiteral("solve"));
        QTRY_VERIFY(solve->hasFocus());
        QTest::keyClick(solve, Qt::Key_Return);
        // The size is compared first because front() on an empty list is undefined; a failed
        // QCOMPARE leaves the test here. The value is 230 / 100 = 2.3.
        QCOMPARE(window.resultList().size(), std::size_t(1));
        QCOMPARE(window.resultList().front().value, 2.3);

        QPushButton* clear = focusedButton(window, QStringLiteral("ohm"), QStringLiteral("clear"));
        QTRY_VERIFY(clear->hasFocus());
        QTest::keyClick(clear, Qt::Key_Return);
        QVERIFY(card->field(QStringLiteral("U"))->edit->text().isEmpty());
    }

    void aDisabledButtonIsNotPressed() {
        app::MainWindow window;
        window.show();
        QPushButton* solve = focusedButton(window, QStringLiteral("ohm"), QStringLiteral("solve"));
        QVERIFY(solve);
        solve->setEnabled(false);
        QSignalSpy clicked(solve, &QPushButton::clicked);
        // The key is sent to the button itself and no click is expected, so this test needs no
        // wait for activation or focus.
        QTest::keyClick(solve, Qt::Key_Return);
        QCOMPARE(clicked.count(), 0);
    }

    void returnOpensTheFocusedTile() {
        app::MainWindow window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* tiles = window.cachedPage(QStringLiteral("hjem"))
                          ->findChild<app::SheetView*>(QStringLiteral("homeTiles"));
        QVERIFY(tiles);
        tiles->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(tiles->hasFocus());
        // Tab walks the sheet's links; the first is the first tile.
        QTest::keyClick(tiles, Qt::Key_Tab);
        // Made after the Tab press, so the one expected action can only come from Return. The page
        // id then shows that the action also led to the tile's page.
        QSignalSpy opened(tiles, &app::SheetView::action);
        QTest::keyClick(tiles, Qt::Key_Return);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(window.currentPageId(), QStringLiteral("udregnere"));
    }
};

QTEST_MAIN(TestReturnKey)
#include "tst_return_key.moc"
