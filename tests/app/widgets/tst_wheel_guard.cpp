// The mouse wheel changes a drop-down only once the student has chosen it by a click or a key
// since it was shown; otherwise, and over a sideways scroll bar turned up or down, the wheel
// scrolls the page.

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "wheel_events.h"
#include "widgets/card.h"
#include "widgets/page.h"
#include "widgets/wheel_guard.h"

namespace {

using wheeltest::WheelCount;
using wheeltest::wheelOver;

// A page that scrolls both ways, holding a drop-down and a figure in a frame of its own that
// scrolls only sideways.
struct Scene {
    // The page has no parent, so this unique_ptr is its only owner here. The pointers below refer
    // to children of the card added to it and must not be deleted on their own.
    std::unique_ptr<app::Page> page = std::make_unique<app::Page>(nullptr);
    QComboBox* box = nullptr;
    QScrollArea* frame = nullptr;

    Scene() {
        app::Card* card = page->addCard();
        box = new QComboBox(card);
        box->addItems(
            {QStringLiteral("Normal"), QStringLiteral("Større"), QStringLiteral("Størst")});
        // Index 1 is the middle of three, so a wheel step in either direction has somewhere to go
        // and a step that is taken shows as a new index.
        box->setCurrentIndex(1);
        card->vbox->addWidget(box);
        frame = new QScrollArea(card);
        // With no vertical bar, and a 120 high figure in a 160 high frame, sideways is the
        // direction left for the frame to scroll.
        frame->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto* figure = new QLabel(QStringLiteral("figur"));
        figure->setFixedSize(1600, 120);
        frame->setWidget(figure);
        frame->setFixedHeight(160);
        card->vbox->addWidget(frame);
        // At 900 by 1500 this label exceeds the 600 by 400 page both ways, which gives the page a
        // range to scroll in each direction.
        auto* wide = new QLabel(QStringLiteral("bred"), card);
        wide->setFixedSize(900, 1500);
        card->vbox->addWidget(wide);
        page->resize(600, 400);
        page->show();
        // hasFocus() is true only in the active window, so the window is activated and the pending
        // show and layout events handled before the focus is placed.
        QApplication::setActiveWindow(page.get());
        QCoreApplication::processEvents();
        // Nothing chosen yet: the focus stands on the page itself.
        page->setFocus(Qt::OtherFocusReason);
    }
};

} // namespace

class TestWheelGuard : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. Installed on the application, the filter sees an event before
    // its receiver does, and it stays in place for the whole run, while each row builds a Scene of
    // its own.
    void initTestCase() { qApp->installEventFilter(new app::WheelGuard(this)); }

    void aDropDownTakesTheWheelOnlyWhenChosen_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("shownAgain");
        QTest::addColumn<bool>("takes");
        QTest::newRow("clicked") << int(Qt::MouseFocusReason) << false << true;
        QTest::newRow("tabbed to") << int(Qt::TabFocusReason) << false << true;
        QTest::newRow("tabbed back to") << int(Qt::BacktabFocusReason) << false << true;
        QTest::newRow("focused by the program") << int(Qt::OtherFocusReason) << false << false;
        QTest::newRow("focus back with a pop-up") << int(Qt::PopupFocusReason) << false << false;
        QTest::newRow("focus back with the window")
            << int(Qt::ActiveWindowFocusReason) << false << false;
        QTest::newRow("clicked, then hidden and shown")
            << int(Qt::MouseFocusReason) << true << false;
    }

    // The focus reason stands in for what the student did; no click or key press is sent. The
    // reason is carried as an int column and cast back here.
    void aDropDownTakesTheWheelOnlyWhenChosen() {
        QFETCH(int, reason);
        QFETCH(bool, shownAgain);
        QFETCH(bool, takes);
        Scene scene;
        scene.box->setFocus(static_cast<Qt::FocusReason>(reason));
        if (shownAgain) {
            scene.page->hide();
            scene.page->show();
            QApplication::setActiveWindow(scene.page.get());
            // The window gives the focus back to the control that had it.
            scene.box->setFocus(Qt::ActiveWindowFocusReason);
        }
        // Without this check a row that expects no change could pass merely because the box lacked
        // the focus.
        QVERIFY(scene.box->hasFocus());
        WheelCount reached;
        scene.page->viewport()->installEventFilter(&reached);
        // One notch is 120, and a negative y turns it down, which moves a drop-down to the next
        // entry: from index 1 to 2 when taken. When refused, the index stays 1 and the page's
        // viewport must see the wheel exactly once.
        wheelOver(scene.box, {0, -120});
        QCOMPARE(scene.box->currentIndex(), takes ? 2 : 1);
        QCOMPARE(reached.count, takes ? 0 : 1);
    }

    void aSidewaysBarLeavesTheUpAndDownWheelToThePage_data() {
        QTest::addColumn<bool>("pageBar");
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<bool>("barMoves");
        QTest::addColumn<bool>("pageReached");
        QTest::newRow("frame's bar, up and down") << false << QPoint(0, -120) << false << true;
        QTest::newRow("frame's bar, sideways") << false << QPoint(-120, 0) << true << false;
        QTest::newRow("page's own bar, up and down") << true << QPoint(0, 120) << false << true;
    }

    void aSidewaysBarLeavesTheUpAndDownWheelToThePage() {
        QFETCH(bool, pageBar);
        QFETCH(QPoint, angle);
        QFETCH(bool, barMoves);
        QFETCH(bool, pageReached);
        Scene scene;
        QScrollBar* bar =
            pageBar ? scene.page->horizontalScrollBar() : scene.frame->horizontalScrollBar();
        // A bar that is hidden or has no range could not move anyway, and the rows that expect it
        // to stand still would prove nothing.
        QVERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        // Starting away from the minimum leaves room to move both ways; at 0 an upward turn could
        // not show. setValue() clamps to the range, so both bars need a maximum of at least 100
        // for the comparison below to hold.
        bar->setValue(100);
        WheelCount reached;
        scene.page->viewport()->installEventFilter(&reached);
        wheelOver(bar, angle);
        QCOMPARE(bar->value() != 100, barMoves);
        QCOMPARE(reached.count > 0, pageReached);
    }
};

QTEST_MAIN(TestWheelGuard)
#include "tst_wheel_guard.moc"
