/*
 * Drives an app::MainWindow through its child widgets, found by object name, and checks the
 * header, the notice bar, links in notices and the opening geometry. Tests make their windows on
 * the stack, so nothing of a window outlives its test; what does pass between window and test is
 * the key-value store. A test that needs a stored value writes it before it constructs the window,
 * then acts through clicks or signals and reads the result from the widgets or from the store as
 * JSON text.
 */
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "core/json.h"
#include "core/store.h"
#include "shell/main_window.h"
#include "shell_fixture.h"

namespace {

QFrame* noticeBar(const app::MainWindow& window) {
    return window.findChild<QFrame*>(QStringLiteral("notice"));
}

// The label is picked by type alone, so this reads the first QLabel found under the bar. The bar
// must exist, as its pointer is used unchecked.
QString noticeText(const app::MainWindow& window) {
    return noticeBar(window)->findChild<QLabel*>()->text();
}

// click() emits its signals before it returns, so the tests can check the bar and the store right
// after it, without running the event loop or showing the window.
void closeNotice(const app::MainWindow& window) {
    noticeBar(window)->findChild<QPushButton*>()->click();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }

    void init() { shell.reset(); }

    void headerButtons() {
        app::MainWindow window;
        auto* gear = window.findChild<QPushButton*>(QStringLiteral("gear"));
        QCOMPARE(gear->text(), QStringLiteral("⚙"));
        QCOMPARE(gear->toolTip(),
                 QStringLiteral("Indstillinger: trin for trin, afrunding, decimalkomma, tema"));
        // The window is never shown here, so the size has to hold before any show event.
        QCOMPARE(gear->size(), QSize(36, 32));
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("about"))->text(),
                 QStringLiteral("Om"));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("brand"))->text(),
                 QStringLiteral("Ampelora"));
        QVERIFY(!window.windowIcon().isNull());
        // QPixmap::size() counts device pixels, not logical ones.
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("logo"))->pixmap().size(), QSize(30, 30));
    }

    void refreshStartsAManualRun() {
        app::MainWindow window;
        auto* button = window.findChild<QPushButton*>(QStringLiteral("refresh"));
        QCOMPARE(button->text(), QStringLiteral("↻  Opdatér"));
        // Without a starter the button stays usable.
        button->click();
        QVERIFY(button->isEnabled());
        int runs = 0;
        window.refresh = [&runs] { ++runs; };
        button->click();
        QCOMPARE(runs, 1);
        // Nothing in this test ends the run, so the button stays disabled, and a disabled button
        // ignores further clicks.
        QVERIFY(!button->isEnabled());
    }

    void noticesWithAKeyAreShownUntilClosed() {
        app::MainWindow window;
        // isHidden() rather than isVisible(): in a window that is not shown, isVisible() is false
        // for the bar whether it was opened or not.
        QVERIFY(noticeBar(window)->isHidden());
        window.showNotice(QStringLiteral("Første"), QStringLiteral("class:1"));
        QVERIFY(!noticeBar(window)->isHidden());
        QCOMPARE(noticeText(window), QStringLiteral("Første"));
        closeNotice(window);
        QVERIFY(noticeBar(window)->isHidden());
        QCOMPARE(shelltest::stored("notice_seen").dump(), std::string("[\"class:1\"]"));

        // The key decides, not the text: "Igen" is new, but class:1 is already recorded.
        window.showNotice(QStringLiteral("Igen"), QStringLiteral("class:1"));
        QVERIFY(noticeBar(window)->isHidden());
        // Without a key a notice always shows, and closing it records nothing.
        window.showNotice(QStringLiteral("Status"), QString());
        QVERIFY(!noticeBar(window)->isHidden());
        // A seen key is turned away even while another notice is up, so "Status" keeps its place.
        window.showNotice(QStringLiteral("Igen"), QStringLiteral("class:1"));
        QCOMPARE(noticeText(window), QStringLiteral("Status"));
        closeNotice(window);
        QCOMPARE(shelltest::stored("notice_seen").dump(), std::string("[\"class:1\"]"));
    }

    // A later notice waits until the first is closed: none replaces another.
    void aLaterNoticeWaitsItsTurn() {
        // A stored value of the wrong kind has to count as an empty list: the first close below
        // leaves just tasks:1.
        fl::KeyValueStore::instance().set("notice_seen", fl::JsonValue("not a list"));
        app::MainWindow window;
        window.showNotice(QStringLiteral("A"), QStringLiteral("tasks:1"));
        window.showNotice(QStringLiteral("B"), QStringLiteral("tasks:2"));
        window.showNotice(QStringLiteral("B"), QStringLiteral("tasks:2")); // offered again
        QCOMPARE(noticeText(window), QStringLiteral("A"));
        closeNotice(window);
        QCOMPARE(shelltest::stored("notice_seen").dump(), std::string("[\"tasks:1\"]"));
        QCOMPARE(noticeText(window), QStringLiteral("B"));
        closeNotice(window);
        QVERIFY(noticeBar(window)->isHidden());
        QCOMPARE(shelltest::stored("notice_seen").dump(), std::string("[\"tasks:1\",\"tasks:2\"]"));
        window.showNotice(QStringLiteral("A"), QStringLiteral("tasks:1"));
        QVERIFY(noticeBar(window)->isHidden());
    }

    // The window opens within the screen's free area, frame and all: in its middle the first
    // time, and a size and place saved on a larger screen or at another scaling brought back
    // inside it.
    void windowOpensWithinTheScreen() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The margins stand in for a window frame: grownBy() adds 8 to the width and 36 to the
        // height, so 800 x 600 becomes 808 x 636.
        const QMargins frame(4, 32, 4, 4);
        const auto whole = [&frame](const app::MainWindow& window) {
            return QRect(window.pos(), window.size().grownBy(frame));
        };
        const auto placeOf = [](const app::MainWindow& window) {
            return QStringLiteral("%1,%2 %3x%4")
                .arg(window.x())
                .arg(window.y())
                .arg(window.width())
                .arg(window.height());
        };
        {
            app::MainWindow window;
            window.fitIntoScreen();
            QVERIFY2(area.contains(whole(window)), qPrintable(placeOf(window)));
            // QRect centres are whole pixels, so an odd difference in width may put them one
            // apart.
            QVERIFY(qAbs(whole(window).center().x() - area.center().x()) <= 1);
        }
        // On an area of 800 x 600 at the origin, the first is 1600 x 1200 at (699, 519), the
        // second 400 x 300 at (-500, -300).
        for (const QRect saved :
             {QRect(area.right() - 100, area.bottom() - 80, area.width() * 2, area.height() * 2),
              QRect(area.left() - 500, area.top() - 300, area.width() / 2, area.height() / 2)}) {
            // A plain widget produces the bytes of saveGeometry(); base64 turns them into text
            // that a JSON string can hold.
            QWidget before;
            before.setGeometry(saved);
            fl::KeyValueStore::instance().set(
                "win_geom", fl::JsonValue(before.saveGeometry().toBase64().toStdString()));
            app::MainWindow window;
            window.fitIntoScreen();
            QVERIFY2(area.contains(whole(window)), qPrintable(placeOf(window)));
        }
    }

    void noticeLinksOpenPages() {
        app::MainWindow window;
        window.showNotice(QStringLiteral("<a href=\"go:trafo\">Transformer</a>"), QString());
        emit noticeBar(window)->findChild<QLabel*>()->linkActivated(QStringLiteral("go:trafo"));
        QCOMPARE(window.currentPageId(), QStringLiteral("trafo"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc file has to be included after it.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
