/*
 * Checks how a sheet box reveals a worked sheet step by step and how its bar follows. The helper
 * sheet() builds small HTML sheets whose step titles decide how many steps are shown from the
 * start; the tests load them into the box's view, click the bar's buttons and compare the label
 * with the view's plain text. Content and step mode may be set in either order. The last tests
 * cover a view without a box, the wrapping of the bar and its fixed layout values.
 */
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QtTest>

#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/sheet_box.h"

namespace {

// The places are filled in order: arg(2).arg(5) gives step 2 of 5.
const QString barText =
    QStringLiteral("Trin %1 af %2 vist – prøv selv at regne det næste trin, før du ser det");

// A sheet of `count` steps; the first titles are given, the rest numbered; one answer.
app::SheetContent sheet(const std::vector<std::string>& titles, int count) {
    // The class names matter: each "step" block counts as one step, and the "spoiler" block holds
    // the answer, which stays hidden in step mode until the last step is shown. With two titles
    // and a count of 5, steps 3 to 5 are called Trinnet 3 to Trinnet 5, which the tests search
    // for.
    std::string html = "<div class=\"card sheet\">";
    for (int i = 0; i < count; ++i) {
        const std::string title = i < static_cast<int>(titles.size())
                                      ? titles[static_cast<std::size_t>(i)]
                                      : "Trinnet " + std::to_string(i + 1);
        html += "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">" +
                std::to_string(i + 1) + "</span> " + title + "</p><p>Udregning " +
                std::to_string(i + 1) + "</p></div>";
    }
    html += "<div class=\"spoiler-alt\">Facit skjult</div><div class=\"spoiler\">Facit: 42 A</div>";
    html += "</div>";
    return {html, {}};
}

// Leading steps with these titles are shown from the start in step mode, so a sheet made with them
// begins at 2.
const std::vector<std::string> knownAndTask = {"Det kender vi", "Det skal vi finde"};

} // namespace

class TestSheetBox : public QObject {
    Q_OBJECT

private slots:
    // Five steps begin at 2. Two clicks lead to 4, where the next button changes its text because
    // one more click shows both step 5 and the answer; after that click the bar has nothing left
    // to offer and hides.
    void revealsOneStepAtATime() {
        app::SheetBox box(nullptr);
        box.resize(700, 400);
        box.show();
        box.setStepMode(true);
        box.view->setContent(sheet(knownAndTask, 5));
        QVERIFY(box.stepBar->isVisibleTo(&box));
        QCOMPARE(box.stepLabel->text(), barText.arg(2).arg(5));
        QCOMPARE(box.nextButton->text(), QStringLiteral("Vis næste trin"));
        QCOMPARE(box.allButton->text(), QStringLiteral("Vis alle trin og facit"));
        QString shown = box.view->toPlainText();
        QVERIFY(shown.contains("Det skal vi finde"));
        QVERIFY(!shown.contains("Trinnet 3"));
        QVERIFY(!shown.contains("Facit: 42 A"));

        box.nextButton->click();
        box.nextButton->click();
        QCOMPARE(box.stepLabel->text(), barText.arg(4).arg(5));
        QCOMPARE(box.nextButton->text(), QStringLiteral("Vis sidste trin og facit"));
        shown = box.view->toPlainText();
        QVERIFY(shown.contains("Trinnet 4"));
        QVERIFY(!shown.contains("Trinnet 5"));

        box.nextButton->click();
        QVERIFY(!box.stepBar->isVisibleTo(&box));
        shown = box.view->toPlainText();
        QVERIFY(shown.contains("Trinnet 5"));
        QVERIFY(shown.contains("Facit: 42 A"));
    }

    void allButtonRevealsAtOnce() {
        app::SheetBox box(nullptr);
        box.setStepMode(true);
        box.view->setContent(sheet(knownAndTask, 5));
        // isVisibleTo asks whether the bar would show if the box did, so the box need not be on
        // screen.
        QVERIFY(box.stepBar->isVisibleTo(&box));
        box.allButton->click();
        QVERIFY(!box.stepBar->isVisibleTo(&box));
        QCOMPARE(box.view->shownSteps(), 5);
        QVERIFY(box.view->toPlainText().contains("Facit: 42 A"));
    }

    void noBarOutOfStepMode() {
        app::SheetBox box(nullptr);
        box.view->setContent(sheet(knownAndTask, 5));
        QVERIFY(!box.stepBar->isVisibleTo(&box));
        QVERIFY(box.view->toPlainText().contains("Trinnet 5"));
        QVERIFY(box.view->toPlainText().contains("Facit: 42 A"));
        // A sheet without steps shows no bar in step mode either.
        box.setStepMode(true);
        box.view->setContent({"<p>Ingen trin</p><div class=\"spoiler\">Facit: 7</div>", {}});
        QVERIFY(!box.stepBar->isVisibleTo(&box));
        QVERIFY(box.view->toPlainText().contains("Facit: 7"));
    }

    void switchingModeRestartsTheCount() {
        app::SheetBox box(nullptr);
        box.view->setContent(sheet(knownAndTask, 4));
        box.setStepMode(true);
        QVERIFY(box.stepBar->isVisibleTo(&box));
        QCOMPARE(box.view->shownSteps(), 2);
        box.nextButton->click();
        QCOMPARE(box.stepLabel->text(), barText.arg(3).arg(4));
        // Setting the mode again while it is on is not a no-op: the count drops from 3 back to the
        // 2 always-shown steps.
        box.setStepMode(true);
        QCOMPARE(box.stepLabel->text(), barText.arg(2).arg(4));
        box.setStepMode(false);
        QVERIFY(!box.stepBar->isVisibleTo(&box));
        QVERIFY(box.view->toPlainText().contains("Trinnet 4"));
        // A title that is not known values or the task stops the always-shown count.
        box.setStepMode(true);
        // The count of always-shown steps runs from the first step and stops at the first other
        // title. The second title here is a known one, but it comes after such a stop, so the
        // count is 0.
        box.view->setContent(sheet({"Find strømmen", "Det skal vi finde"}, 3));
        QCOMPARE(box.stepLabel->text(), barText.arg(0).arg(3));
        // A cleared view hides the bar.
        box.view->clear();
        QVERIFY(!box.stepBar->isVisibleTo(&box));
    }

    // The same sheet made again for another text size, theme or number format keeps the steps
    // the student has revealed; a new sheet starts again from the always-shown ones.
    void revealedStepsStayWhenTheSheetIsMadeAgain() {
        app::SheetBox box(nullptr);
        box.setStepMode(true);
        int made = 0;
        // The numbered titles are not among the always-shown ones, so every revealed step in this
        // test comes from a click.
        box.view->setProvider([&made] {
            ++made;
            return sheet({}, 5).html;
        });
        QCOMPARE(box.stepLabel->text(), barText.arg(0).arg(5));
        box.nextButton->click();
        box.nextButton->click();
        app::setTextScale(1.3);
        box.view->refresh();
        // The text scale is shared by the whole application, so it goes back to 1.0 before any
        // check can fail and leave it changed for later tests.
        app::setTextScale(1.0);
        // The label already showed five steps after setProvider, so that was the first run; the
        // refresh with the scale changes around it may add just one more.
        QCOMPARE(made, 2);
        QCOMPARE(box.stepLabel->text(), barText.arg(2).arg(5));
        QVERIFY(box.view->toPlainText().contains("Trinnet 2"));
        QVERIFY(!box.view->toPlainText().contains("Trinnet 3"));
        // All revealed stays all revealed, answer included.
        box.allButton->click();
        box.view->refresh();
        QVERIFY(!box.stepBar->isVisibleTo(&box));
        QVERIFY(box.view->toPlainText().contains("Facit: 42 A"));
        // A new provider means a new sheet, so the count starts again at 0 although the sheet
        // before it was fully revealed.
        box.view->setProvider([] { return sheet({}, 4).html; });
        QCOMPARE(box.stepLabel->text(), barText.arg(0).arg(4));
    }

    void bareViewSwitchesStepMode() {
        app::SheetView view;
        view.setContent(sheet(knownAndTask, 4));
        view.setStepMode(true);
        QCOMPARE(view.shownSteps(), 2);
        QCOMPARE(view.totalSteps(), 4);
        QVERIFY(!view.toPlainText().contains("Trinnet 3"));
        view.setStepMode(false);
        // Out of step mode the count is 0 while the whole sheet is visible, so 0 does not mean
        // that nothing is shown.
        QCOMPARE(view.shownSteps(), 0);
        QVERIFY(view.toPlainText().contains("Trinnet 4"));
    }

    // With room the bar's text stands beside its buttons; in a narrower column under them, and
    // where even the two buttons have no room on one line, they stand one under the other too,
    // instead of holding the page wider than its window.
    void barWrapsWhereItHasNoRoom() {
        // The box is on screen here because the checks compare real positions. Layout after a
        // resize may need the event loop, hence the QTRY checks after each new width.
        app::SheetBox box(nullptr);
        box.resize(900, 400);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setStepMode(true);
        box.view->setContent(sheet(knownAndTask, 5));
        // Where each stands in the bar.
        const auto at = [&](const QWidget* w) {
            return QRect(w->mapTo(box.stepBar, QPoint()), w->size());
        };
        QTRY_COMPARE(at(box.allButton).y(), at(box.nextButton).y());
        QTRY_VERIFY(at(box.stepLabel).x() > at(box.allButton).right());
        // The narrowest width that holds both buttons on one line: left margin, next button, gap,
        // all button, right margin. Buttons of 100 and 150 would give 40 + 100 + 6 + 150 + 8 =
        // 304. The box then gets 10 more, enough for the buttons but not for the text beside them.
        const int oneLine =
            40 + box.nextButton->sizeHint().width() + 6 + box.allButton->sizeHint().width() + 8;
        box.resize(oneLine + 10, 400);
        QTRY_VERIFY(at(box.stepLabel).y() > at(box.allButton).bottom());
        QCOMPARE(at(box.allButton).y(), at(box.nextButton).y());
        QCOMPARE(at(box.stepLabel).x(), at(box.nextButton).x());
        // The box must accept a width below that line, or the stacked arrangement tested next
        // could not come about.
        QVERIFY(box.minimumSizeHint().width() < oneLine);
        box.resize(box.minimumSizeHint().width(), 400);
        QTRY_VERIFY(at(box.allButton).y() > at(box.nextButton).bottom());
        QTRY_VERIFY(at(box.stepLabel).y() > at(box.allButton).bottom());
        for (const QWidget* w :
             std::initializer_list<const QWidget*>{box.nextButton, box.allButton, box.stepLabel}) {
            // Stacking must not be had by squeezing: each part keeps its minimum width and still
            // ends inside the box.
            QVERIFY(w->width() >= w->minimumSizeHint().width());
            QVERIFY(w->mapTo(&box, QPoint(w->width(), 0)).x() <= box.width());
        }
        // The bar is as high as its rows.
        QTRY_VERIFY(box.stepBar->height() >=
                    box.stepBar->layout()->totalHeightForWidth(box.stepBar->width()));
    }

    void layout() {
        app::SheetBox box(nullptr);
        QCOMPARE(box.nextButton->property("class").toString(), QStringLiteral("primary"));
        QCOMPARE(box.stepLabel->property("class").toString(), QStringLiteral("crumb"));
        QCOMPARE(box.sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(box.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        // The side margins 40 and 8 are also written into the width sum in
        // barWrapsWhereItHasNoRoom, so a change here has to be made there too.
        QCOMPARE(box.stepBar->layout()->contentsMargins(), QMargins(40, 2, 8, 8));
        QVERIFY(box.stepLabel->wordWrap());
    }
};

// The slots run in the order they are declared, each with a box or view of its own.
QTEST_MAIN(TestSheetBox)
#include "tst_sheet_box.moc"
