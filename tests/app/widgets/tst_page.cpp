#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include "core/palette.h"
#include "sheet/sheet_view.h"
#include "widgets/card.h"
#include "widgets/page.h"
#include "widgets/value_field.h"

namespace {

// Exposes the column and counts the hooks.
class TestedPage : public app::Page {
public:
    using app::Page::Page;
    QWidget* innerWidget() const { return inner; }
    QVBoxLayout* columnLayout() const { return column; }
    void onShown() override { ++shown; }
    void onSettingsChanged() override { ++settings; }
    void onThemeChanged() override { ++theme; }
    int shown = 0, settings = 0, theme = 0;
};

// A page of the given size with `cards` cards of 300 pixels each.
std::unique_ptr<TestedPage> makePage(int cards, QSize size = {600, 400}) {
    auto page = std::make_unique<TestedPage>(nullptr);
    for (int i = 0; i < cards; ++i) {
        app::Card* card = page->addCard();
        card->addHeading(QStringLiteral("Kort %1").arg(i));
        card->setFixedHeight(300);
    }
    page->resize(size);
    page->show();
    return page;
}

// Sends one wheel event to the page's viewport; returns whether it was accepted.
bool wheel(app::Page& page, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF pos(50, 50);
    QWheelEvent event(pos, page.viewport()->mapToGlobal(pos), QPoint(), angle, Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    event.ignore();
    QCoreApplication::sendEvent(page.viewport(), &event);
    return event.isAccepted();
}

} // namespace

class TestPage : public QObject {
    Q_OBJECT

private slots:
    void columnGeometry() {
        auto page = makePage(2, {1400, 500});
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QWidget* inner = page->innerWidget();
        QCOMPARE(inner->objectName(), QStringLiteral("pageInner"));
        QCOMPARE(inner->width(), 1080);
        QCOMPARE(inner->x(), (page->viewport()->width() - 1080) / 2);
        QCOMPARE(page->columnLayout()->itemAt(0)->widget()->width(), 1036);
        QVERIFY(!page->horizontalScrollBar()->isVisible());

        page->resize(500, 500);
        QTRY_COMPARE(inner->width(), page->viewport()->width());
        QVERIFY(!page->horizontalScrollBar()->isVisible());
    }

    // A form whose descriptions have no room beside the units in a narrow window puts them
    // under the edits, so the card fits the window; in a wide one they stand beside the units.
    // The edits keep one column either way.
    void formDescriptionsGoUnderTheEditsWhereTheCardIsNarrow() {
        TestedPage page(nullptr);
        app::Card* card = page.addCard();
        std::vector<app::ValueField*> fields;
        for (const char* symbol : {"I_B", "sf", "l"})
            fields.push_back(card->addField(
                symbol,
                "Belastningsstrøm – eller sikringens størrelse, hvis I dimensionerer efter den",
                "Ω/km", "1"));
        page.resize(440, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (const int width : {440, 1000}) {
            page.resize(width, 400);
            QTest::qWait(20);
            QCoreApplication::sendPostedEvents();
            const bool narrow = width == 440;
            QCOMPARE(page.horizontalScrollBar()->isVisible(), false);
            const int right = card->mapTo(page.viewport(), QPoint(card->width(), 0)).x();
            QVERIFY2(right <= page.viewport()->width(),
                     qPrintable(QStringLiteral("%1: card to %2 of %3")
                                    .arg(width)
                                    .arg(right)
                                    .arg(page.viewport()->width())));
            for (app::ValueField* f : fields) {
                const QRect edit(f->edit->mapTo(card, QPoint()), f->edit->size());
                const QRect desc(f->descLabel->mapTo(card, QPoint()), f->descLabel->size());
                QCOMPARE(edit.x(), fields.front()->edit->mapTo(card, QPoint()).x());
                QVERIFY2(narrow ? desc.top() > edit.bottom() : desc.left() > edit.right(),
                         qPrintable(QStringLiteral("%1: description at %2,%3, edit to %4,%5")
                                        .arg(width)
                                        .arg(desc.x())
                                        .arg(desc.y())
                                        .arg(edit.right())
                                        .arg(edit.bottom())));
            }
        }
    }

    // Content that cannot get as narrow as the window (a form at a large text size) scrolls
    // sideways to its right edge instead of being cut off there.
    void contentWiderThanTheViewScrollsSideways() {
        auto page = makePage(1, {500, 400});
        auto* wide = new QLabel(QStringLiteral("Bred"));
        wide->setMinimumWidth(800);
        page->findChild<app::Card*>()->vbox->addWidget(wide);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QScrollBar* bar = page->horizontalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        bar->setValue(bar->maximum());
        const int right = wide->mapTo(page->viewport(), QPoint(wide->width(), 0)).x();
        QVERIFY2(right <= page->viewport()->width(),
                 qPrintable(QStringLiteral("%1 of %2").arg(right).arg(page->viewport()->width())));
    }

    void cardsKeepTheirOrderBeforeTheStretch() {
        TestedPage page(nullptr);
        std::vector<app::Card*> cards;
        for (int i = 0; i < 4; ++i)
            cards.push_back(page.addCard());
        QVBoxLayout* column = page.columnLayout();
        QCOMPARE(column->count(), 5);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(column->itemAt(i)->widget(), cards[static_cast<std::size_t>(i)]);
        QVERIFY(column->itemAt(4)->spacerItem());
        QCOMPARE(cards[0]->parentWidget(), page.innerWidget());
    }

    void wheelNotchesAccumulate() {
        auto page = makePage(10);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QScrollBar* bar = page->verticalScrollBar();
        const int step = bar->singleStep() * 3;
        QVERIFY(bar->maximum() > 4 * step);
        for (int i = 0; i < 3; ++i)
            QVERIFY(wheel(*page, {0, -120}));
        QTRY_COMPARE(bar->value(), 3 * step);
        // Once finished, the next notch starts from the bar's value again.
        bar->setValue(0);
        QVERIFY(wheel(*page, {0, -120}));
        QTRY_COMPARE(bar->value(), step);
        QVERIFY(wheel(*page, {0, 240}));
        QTRY_COMPARE(bar->value(), 0);
    }

    void touchPadScrollsOneSingleStep() {
        auto page = makePage(10);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QScrollBar* bar = page->verticalScrollBar();
        QVERIFY(wheel(*page, {0, -30}));
        QTRY_COMPARE(bar->value(), bar->singleStep());
        QTest::qWait(250);
        QVERIFY(wheel(*page, {0, 30}));
        QTRY_COMPARE(bar->value(), 0);
    }

    void modifiersAndHorizontalWheelUseTheDefault() {
        auto page = makePage(10);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QScrollBar* bar = page->verticalScrollBar();
        // The default handling moves the bar at once; the animated path starts at 0.
        wheel(*page, {0, -120}, Qt::ControlModifier);
        QVERIFY(bar->value() > 0);
        bar->setValue(0);
        wheel(*page, {-120, 0});
        QTest::qWait(250);
        QCOMPARE(bar->value(), 0);
    }

    void wheelOnAShortPageIsConsumed() {
        auto page = makePage(1, {600, 800});
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QCOMPARE(page->verticalScrollBar()->maximum(), 0);
        QVERIFY(wheel(*page, {0, -120}));
        QTest::qWait(200);
        QCOMPARE(page->verticalScrollBar()->value(), 0);
    }

    void scrollToClampsToTheRange() {
        auto page = makePage(10);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QScrollBar* bar = page->verticalScrollBar();
        page->scrollTo(1000000);
        QTRY_COMPARE(bar->value(), bar->maximum());
        page->scrollTo(-50);
        QTRY_COMPARE(bar->value(), bar->minimum());
    }

    // A glide under way gives way to a drag on the bar or a page step (a key, a click beside
    // the handle): the page stays where the student put it instead of gliding on past.
    void aGlideGivesWayToTheStudent() {
        for (const bool drag : {true, false}) {
            auto page = makePage(10);
            QVERIFY(QTest::qWaitForWindowExposed(page.get()));
            QScrollBar* bar = page->verticalScrollBar();
            // The student acts at the glide's first step, however late a busy machine lets it
            // come: back up the page, against where the glide is heading.
            int put = -1;
            const QMetaObject::Connection first =
                connect(bar, &QScrollBar::valueChanged, this, [&, drag] {
                    if (put >= 0)
                        return;
                    put = 0;
                    if (drag)
                        bar->setValue(100);
                    else
                        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
                    put = bar->value();
                });
            page->scrollTo(bar->maximum());
            QTRY_VERIFY(put >= 0);
            disconnect(first);
            QVERIFY(put < bar->maximum() - bar->pageStep());
            QTest::qWait(350);
            QCOMPARE(bar->value(), put);
            // The wheel starts from there, not from where the glide was heading.
            QVERIFY(wheel(*page, {0, -120}));
            QTRY_COMPARE(bar->value(), put + 3 * bar->singleStep());
        }
    }

    void scrollToLaterPutsTheWidgetNearTheTop() {
        auto page = makePage(10);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QScrollBar* bar = page->verticalScrollBar();
        const auto cards = page->innerWidget()->findChildren<app::Card*>();
        bar->setValue(500);
        page->scrollToLater(cards.first());
        QCOMPARE(bar->value(), 500);   // deferred
        QTRY_COMPARE(bar->value(), 6); // top margin 18 less 12
        page->scrollToLater(cards.at(3));
        QTRY_COMPARE(bar->value(), cards.at(3)->mapTo(page->innerWidget(), QPoint()).y() - 12);
        // A card above that grows on the way (a sheet fitting its height late) moves the
        // widget down: the glide follows it there.
        bar->setValue(0);
        page->scrollToLater(cards.at(5));
        QTRY_VERIFY(bar->value() > 0);
        cards.at(1)->setFixedHeight(500);
        const auto top = [&] { return cards.at(5)->mapTo(page->innerWidget(), QPoint()).y(); };
        QTRY_COMPARE(top(), 18 + 5 * 314 + 200);
        QTRY_COMPARE(bar->value(), top() - 12);
        QTest::qWait(250);
        QCOMPARE(bar->value(), top() - 12);
    }

    void scrollToLaterOfADeletedWidgetDoesNothing() {
        auto page = makePage(10);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QScrollBar* bar = page->verticalScrollBar();
        bar->setValue(300);
        auto* label = new QLabel(QStringLiteral("kortvarig"), page->innerWidget());
        page->scrollToLater(label);
        delete label;
        QTest::qWait(300);
        QCOMPARE(bar->value(), 300);

        // Nor when the page goes first.
        auto* card = page->addCard();
        page->scrollToLater(card);
        page.reset();
        QTest::qWait(50);
    }

    // A focused control that is disabled or hidden keeps the focus on its page instead of
    // handing it to the next control of the window (the settings button), and gets it back
    // once usable; Tab still leaves the page as before.
    void focusWaitsOnThePageForAnUnusableControl() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* page = new TestedPage(&window);
        app::Card* card = page->addCard();
        auto* used = new QPushButton(QStringLiteral("Beregn"), card);
        card->vbox->addWidget(used);
        auto* other = new QPushButton(QStringLiteral("Ryd"), card);
        card->vbox->addWidget(other);
        layout->addWidget(page);
        auto* gear = new QPushButton(QStringLiteral("⚙"), &window);
        layout->addWidget(gear);
        window.resize(500, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        struct Case {
            const char* name;
            void (*off)(QWidget*);
            void (*on)(QWidget*);
        };
        const Case cases[] = {
            {"disabled", [](QWidget* w) { w->setEnabled(false); },
             [](QWidget* w) { w->setEnabled(true); }},
            {"hidden", [](QWidget* w) { w->hide(); }, [](QWidget* w) { w->show(); }},
        };
        for (const Case& c : cases) {
            used->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), used);
            c.off(used);
            QVERIFY2(QApplication::focusWidget() == page, c.name);
            c.on(used);
            QVERIFY2(QApplication::focusWidget() == used, c.name);
        }

        // Once the student moved on, a control coming back does not take the focus.
        used->setEnabled(false);
        other->setFocus(Qt::MouseFocusReason);
        used->setEnabled(true);
        QCOMPARE(QApplication::focusWidget(), other);

        // A control rebuilt in its place: the page hands the focus to the new one.
        used->setFocus(Qt::TabFocusReason);
        used->hide();
        delete used;
        QCOMPARE(QApplication::focusWidget(), page);
        auto* rebuilt = new QPushButton(QStringLiteral("Beregn"), card);
        card->vbox->addWidget(rebuilt);
        rebuilt->show();
        page->passFocusTo(rebuilt);
        QCOMPARE(QApplication::focusWidget(), rebuilt);
        page->passFocusTo(gear); // the page holds nothing now: no change
        QCOMPARE(QApplication::focusWidget(), rebuilt);

        // Tab from a control of the page goes on along the window's chain as ever.
        other->setFocus(Qt::TabFocusReason);
        QTest::keyClick(other, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), gear);
    }

    // What a button adds below the view is scrolled into view with the control after it.
    void revealLaterShowsTheWidgetWhole() {
        auto page = makePage(10);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QScrollBar* bar = page->verticalScrollBar();
        const auto cards = page->innerWidget()->findChildren<app::Card*>();
        const auto inView = [&](QWidget* w) {
            const QRect r(w->mapTo(page->viewport(), QPoint()), w->size());
            return page->viewport()->rect().contains(r);
        };
        page->revealLater(cards.at(4));
        QCOMPARE(bar->value(), 0); // deferred
        QTRY_VERIFY(inView(cards.at(4)));
        const int shown = bar->value();
        page->revealLater(cards.at(4)); // already whole: no move
        QTest::qWait(20);
        QCOMPARE(bar->value(), shown);
        // Upwards as far as needed, and a pair that fits together.
        page->revealLater(cards.at(1), cards.at(1));
        QTRY_VERIFY(inView(cards.at(1)));
        // Two cards of 300 do not fit 400: the end of the second is in view.
        page->revealLater(cards.at(6), cards.at(7));
        QTRY_VERIFY(inView(cards.at(7)->findChild<QLabel*>()) &&
                    cards.at(7)->mapTo(page->viewport(), QPoint(0, 300)).y() <=
                        page->viewport()->height());
    }

    // Sheets shown from kept content follow a theme switch from their own data; a view with a
    // producer runs it again.
    void followThemeRedrawsOutdatedViews() {
        fl::palette() = fl::Palette();
        auto page = makePage(1);
        auto* kept = new app::SheetView(page->innerWidget());
        auto* made = new app::SheetView(page->innerWidget());
        const auto figure = [] {
            const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" "
                                    "height=\"10\"><line stroke=\"" +
                                    fl::palette().text +
                                    "\" x1=\"0\" y1=\"5\" x2=\"20\" y2=\"5\"/></svg>";
            return fl::figImg(svg, 20, 10, 20);
        };
        kept->setContent(app::buildSheet(figure));
        int runs = 0;
        made->setProvider([&] {
            ++runs;
            return figure();
        });
        QVERIFY(!kept->outdated());
        fl::palette() = fl::Palette::makeDark();
        QVERIFY(kept->outdated());
        page->followTheme();
        QVERIFY(!kept->outdated());
        QVERIFY(kept->images().figures.at(0).find(fl::Palette::makeDark().text) !=
                std::string::npos);
        QVERIFY(kept->images().figures.at(0).find(fl::Palette().text) == std::string::npos);
        QCOMPARE(runs, 2);
        QVERIFY(made->images().figures.at(0).find(fl::Palette::makeDark().text) !=
                std::string::npos);
        page->followTheme(); // nothing outdated: nothing runs
        QCOMPARE(runs, 2);
        fl::palette() = fl::Palette();
    }

    void hooksAreVirtual() {
        TestedPage tested(nullptr);
        app::Page& page = tested;
        page.onShown();
        page.onSettingsChanged();
        page.onSettingsChanged();
        page.onThemeChanged();
        QCOMPARE(tested.shown, 1);
        QCOMPARE(tested.settings, 2);
        QCOMPARE(tested.theme, 1);
        app::Page plain(nullptr); // the base hooks do nothing
        plain.onShown();
        plain.onSettingsChanged();
        plain.onThemeChanged();
    }
};

QTEST_MAIN(TestPage)
#include "tst_page.moc"
