/*
 * Drives the flashcard page through a real main window and checks its decks, runs, grading, focus,
 * due dates and colours by the text it shows and by what lands in the key-value store. All tests
 * but the one that starts from the search field build a Cards fixture, which fixes the clock,
 * opens the page and offers helpers for reading and input. Options live in the store under fc_opt
 * and grades under fc, both outside the window, so the tests rely on init() to start from nothing.
 * Stored options must be set before the fixture is built, and time moves only when a test changes
 * its now field.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

#include "core/clock.h"
#include "core/palette.h"
#include "core/settings.h"
#include "core/store.h"
#include "learn/progress/card_progress.h"
#include "learn/topics.h"
#include "learn_fixture.h"
#include "modal_steps.h"
#include "painted_contrast.h"
#include "shell/dialogs/bug_report_dialog.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/page.h"

using namespace learntest;

namespace {

// A plain step of 86,400,000 ms, used to set due times relative to the fixture's clock.
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// Member order matters here. The clock override reads now, so now comes first, and the override
// stands before the window, so that the page is built under the fixed time and is gone before the
// override ends. The override's lambda holds this, so a Cards object must stay where it was made
// and not be copied or moved.
struct Cards {
    // This moment is 22:13:20 UTC, which is 23:13:20 in Copenhagen winter time: 46 minutes and 40
    // seconds before midnight. The due-date tests count on that distance.
    std::int64_t now = 1'700'000'000'000;
    fl::ClockOverride fixedClock{[this] { return now; }};
    app::MainWindow window;
    app::Page* page = nullptr;

    // The page is fetched after navigate() has opened it. The window keeps it, and the fixture
    // only borrows the pointer.
    Cards() {
        window.resize(1100, 800);
        window.show();
        window.navigate(QStringLiteral("formelkort"));
        page = window.cachedPage(QStringLiteral("formelkort"));
    }
    QString face() const { return htmlOf(page, "face"); }
    QString boxes() const { return htmlOf(page, "boxes"); }
    // "Kort 3 af 20" from the face's crumb.
    QString position() const {
        // With no running pass the crumb has no such text and the result is an empty string, so a
        // comparison with a position fails instead of crashing.
        static const QRegularExpression re(QStringLiteral("Kort \\d+ af \\d+"));
        return re.match(face()).captured(0);
    }
    // The face without its crumb line, which names the card's box.
    QString cardOnly() const { return face().section(QStringLiteral("</p>"), 1); }
    // A missing button fails the test and leaves this helper before the null pointer is used. The
    // check returns from the helper only, so the calling test runs on to its next step.
    void click(const QString& text) const {
        QPushButton* b = button(page, text);
        QVERIFY2(b, qPrintable(text));
        b->click();
    }
    void key(Qt::Key k) const {
        // Keys go where the student's typing goes: the focused widget of the main window.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : page;
        QTest::keyClick(target, k);
    }
    // The two lists are told apart by their order among the page's combo boxes. Another combo box
    // placed before them would shift both lookups.
    QComboBox* decks() const { return page->findChildren<QComboBox*>().at(0); }
    QComboBox* directions() const { return page->findChildren<QComboBox*>().at(1); }
    // The side of the card is read from the buttons on offer: turning belongs to the front,
    // grading to the back. With no pass running neither is there, which some tests use to see that
    // a pass has ended.
    bool front() const { return button(page, QStringLiteral("Vend kortet  [mellemrum]")); }
    bool back() const { return button(page, QStringLiteral("✓ Kunne den  [3]")); }
    // Turns and grades the current card with key 1, 2 or 3.
    void gradeWith(Qt::Key k) const {
        // Space does nothing on the back, so this also grades a card that is already turned.
        key(Qt::Key_Space);
        key(k);
    }
};

// Gives "null" as long as nothing was ever graded, but "{}" once a reset has removed the last
// grades, so the two states can be told apart.
std::string storedCards() {
    return shelltest::stored("fc").dump();
}

} // namespace

class TestFormelkortPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() {
        // Set before the shell starts, so that "today" and "tomorrow" are Copenhagen days on
        // whatever machine runs the test. In UTC the fixture's clock would show 22:13, and the 47
        // minutes added further down would not reach midnight.
        qputenv("TZ", "Europe/Copenhagen");
        shell.start();
    }
    void init() {
        shell.reset();
        // The progress is global and kept in memory besides the store. Left filled, the boxes of
        // one test would show up as learnt cards in the next.
        fl::cardProgress().clear();
    }

    void firstStart() {
        Cards c;
        QCOMPARE(c.decks()->currentData().toString(), QStringLiteral("alle"));
        QCOMPARE(c.directions()->currentData().toString(), QStringLiteral("nf"));
        const int n = int(fl::deckCards("alle").size());
        // The sentence about 20 at a time, checked below, needs a deck larger than one run.
        QVERIFY(n > 20);
        QVERIFY(c.boxes().contains(QStringLiteral("<span class=\"val\">%1</span><br><span "
                                                  "class=\"k\">Nye</span>")
                                       .arg(n)));
        // One ready count on the page, the run's size said in words.
        QVERIFY(c.boxes().contains(QStringLiteral("%1 kort i alt · %1 klar nu.").arg(n)));
        // A single arg() fills both places marked %1, so the line above matches only if the total
        // and the ready count are the same number.
        QVERIFY(c.face().contains(
            QStringLiteral("%1 kort er klar. En runde tager 20 ad gangen.").arg(n)));
        QVERIFY(button(c.page, QStringLiteral("Start")));
        // Opening the page must not write options; they are stored when the user changes a list.
        QVERIFY(shelltest::stored("fc_opt").kind == fl::JsonValue::Null);
    }

    // A deck smaller than a run: one count, the same as the box table's.
    void smallDeckSaysOneCount() {
        Cards c;
        c.decks()->setCurrentIndex(c.decks()->findData(QStringLiteral("sub:El-lære|Kompensering")));
        const int n = int(fl::deckCards("sub:El-lære|Kompensering").size());
        QVERIFY(n > 0 && n < 20);
        // The closing tag right after the count shows that no sentence about the size of a run
        // follows.
        QVERIFY(c.boxes().contains(QStringLiteral("%1 kort i alt · %1 klar nu.").arg(n)));
        QVERIFY(c.face().contains(
            QStringLiteral("<p class=\"center hint0\">%1 kort er klar.</p>").arg(n)));
    }

    // An indented deck belongs to the line above it: a formula category to its group, an
    // installation deck to "Alt om installation".
    void deckListIndentsUnderItsGroup() {
        Cards c;
        QComboBox* box = c.decks();
        QCOMPARE(box->itemData(0).toString(), QStringLiteral("alle"));
        QString group;
        int indented = 0;
        // The first line is the deck of all cards and has no group. From there on, each line
        // without indent becomes the group that the indented lines below it are checked against,
        // such as "sub:Matematik|" after "Matematik".
        for (int i = 1; i < box->count(); ++i) {
            const QString key = box->itemData(i).toString();
            if (!box->itemText(i).startsWith(QStringLiteral("   "))) {
                group = key;
                continue;
            }
            ++indented;
            const QString prefix =
                group == QStringLiteral("inst") ? QStringLiteral("inst:") : "sub:" + group + "|";
            QVERIFY2(key.startsWith(prefix), qPrintable(key + " under " + group));
        }
        // Every formula category and the seven installation decks, nothing of the circuits.
        const auto keys = fl::topicKeys();
        // The count catches categories that are missing from the list, which the prefix check
        // above cannot see. A new installation deck means raising the 7.
        QCOMPARE(indented,
                 int(std::count_if(keys.begin(), keys.end(),
                                   [](const std::string& k) { return k.rfind("sub:", 0) == 0; })) +
                     7);
        const int math = box->findData(QStringLiteral("Matematik"));
        QCOMPARE(box->itemText(math + 1), QStringLiteral("   Trekanter og trigonometri"));
        QCOMPARE(box->itemText(box->findData(QStringLiteral("El-lære")) + 1),
                 QStringLiteral("   Jævnstrøm"));
    }

    void storedOptionsSelect() {
        fl::JsonValue opt = fl::JsonValue::makeObject();
        opt["deck"] = "Matematik";
        opt["mode"] = "fn";
        // Written before the window exists, because the page has to pick the options up when it is
        // opened.
        fl::KeyValueStore::instance().set("fc_opt", opt);
        Cards c;
        QCOMPARE(c.decks()->currentText(), QStringLiteral("Matematik"));
        QCOMPARE(c.directions()->currentText(), QStringLiteral("Formel → navn"));
    }

    // Start, turn and grade with the keyboard alone: the focus stays on the card (or the
    // button that goes on), never on the window's settings button, so Space never opens the
    // settings.
    void keyboardFocusStaysWithTheCards() {
        Cards c;
        // Focus is only given out in an active window, so the window is activated before any focus
        // is compared.
        QVERIFY(shelltest::showActive(c.window));
        QWidget* gear = shelltest::gearButton(c.window);
        QWidget* face = c.page->findChild<QWidget*>(QStringLiteral("face"));
        // Starting takes the focused button out of use. The next check is that the focus then goes
        // to the card and not on to some other widget in the window.
        shelltest::pressSpace(button(c.page, QStringLiteral("Start")));
        QCOMPARE(c.position(), QStringLiteral("Kort 1 af 20"));
        QCOMPARE(QApplication::focusWidget(), face);
        c.key(Qt::Key_Space); // the hint's way to turn the card
        QVERIFY(c.back());
        QCOMPARE(QApplication::focusWidget(), face);
        c.key(Qt::Key_Space); // on the back Space does nothing, and opens nothing
        QVERIFY(c.back());
        QVERIFY(!c.window.findChild<QWidget*>(QStringLiteral("popover"))->isVisible());
        shelltest::pressSpace(button(c.page, QStringLiteral("✓ Kunne den  [3]")));
        QCOMPARE(c.position(), QStringLiteral("Kort 2 af 20"));
        QCOMPARE(QApplication::focusWidget(), face);
        shelltest::pressSpace(button(c.page, QStringLiteral("Spring over")));
        QCOMPARE(QApplication::focusWidget(), face);
        QVERIFY(QApplication::focusWidget() != gear);
    }

    // Opened from the search field with Enter, the page takes the keys: Space and 1-3 work the
    // cards, and neither reach the search nor open its hit again.
    void openedFromTheSearchTheKeysWorkTheCards() {
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window));
        auto* search = window.findChild<QLineEdit*>(QStringLiteral("navSearch"));
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(search, QStringLiteral("formelkort"));
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(window.currentPageId(), QStringLiteral("formelkort"));
        app::Page* page = window.cachedPage(QStringLiteral("formelkort"));
        // Looks the focused widget up anew for each key, since the focus may move as the page
        // changes from start to front to back.
        const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
        QVERIFY(page->isAncestorOf(QApplication::focusWidget()));
        key(Qt::Key_Space); // "Start"
        QVERIFY(button(page, QStringLiteral("Vend kortet  [mellemrum]")));
        key(Qt::Key_Space);
        QVERIFY(button(page, QStringLiteral("✓ Kunne den  [3]")));
        key(Qt::Key_3);
        QVERIFY(htmlOf(page, "face").contains(QStringLiteral("Kort 2 af 20")));
        // Return turns the card as Space does. Had it reached the search field, it would have
        // opened the hit again.
        key(Qt::Key_Return);
        QVERIFY(button(page, QStringLiteral("✓ Kunne den  [3]")));
        // Any Space or digit that had slipped through to the field would stand after the word.
        QCOMPARE(search->text(), QStringLiteral("formelkort"));
    }

    // Each list stands beside its label on one line, however the row wraps in a narrow window
    // or with large text; nothing widens the page there.
    void labelsStayWithTheirLists() {
        // The guard also runs when a failed check leaves the test early, so the large text does
        // not leak into later tests.
        const auto normal = qScopeGuard([] { shelltest::resetDisplayState(); });
        for (double scale : {1.0, 1.3}) {
            app::setTextScale(scale);
            Cards c;
            for (int width : {1100, c.window.minimumSizeHint().width()}) {
                c.window.resize(width, 700);
                // Resizing only queues the new layout. Delivering the request here puts the
                // widgets in place before their positions are read.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                const std::pair<const char*, QComboBox*> pairs[] = {{"Kort", c.decks()},
                                                                    {"Retning", c.directions()}};
                for (const auto& [text, box] : pairs) {
                    QLabel* label = nullptr;
                    for (QLabel* l : c.page->findChildren<QLabel*>())
                        if (l->text() == QLatin1String(text))
                            label = l;
                    QVERIFY2(label, text);
                    // Both rectangles are mapped to the page, since label and list need not share
                    // a parent and their own coordinates could not be compared.
                    const QRect l(label->mapTo(c.page, QPoint()), label->size());
                    const QRect b(box->mapTo(c.page, QPoint()), box->size());
                    // On one line the centres differ by 2 px at most and the list begins 1 to 12
                    // px after the label. With the label ending at 60, a list at 72 passes and one
                    // at 73 fails. A list wrapped to the next line fails on the centres.
                    QVERIFY2(std::abs(l.center().y() - b.center().y()) <= 2 &&
                                 l.right() < b.left() && b.left() - l.right() <= 12,
                             qPrintable(QStringLiteral("%1 at %2 %3: label %4,%5 list %6,%7")
                                            .arg(text)
                                            .arg(scale)
                                            .arg(width)
                                            .arg(l.right())
                                            .arg(l.center().y())
                                            .arg(b.left())
                                            .arg(b.center().y())));
                }
            }
            // The back comes up in the narrow window.
            c.click(QStringLiteral("Start"));
            c.key(Qt::Key_Space);
            QVERIFY(c.back());
        }
    }

    // State and input to result, through keys, buttons and clicks on the card.
    void keysAndButtons() {
        Cards c;
        c.click(QStringLiteral("Start"));
        QCOMPARE(c.position(), QStringLiteral("Kort 1 af 20"));
        QVERIFY(c.face().contains(QStringLiteral("nyt kort")));
        const QString first = c.cardOnly();

        c.key(Qt::Key_2); // front + "2": nothing
        QVERIFY(c.front());
        // A grade key pressed on the front must neither move the run nor store anything.
        QCOMPARE(storedCards(), std::string("null"));
        c.key(Qt::Key_Space); // front + Space: back
        QVERIFY(c.back());
        c.key(Qt::Key_Space); // back + Space: nothing
        QVERIFY(c.back());
        QCOMPARE(c.position(), QStringLiteral("Kort 1 af 20"));

        c.key(Qt::Key_1); // "Kunne ikke" comes again as card 5
        QCOMPARE(c.position(), QStringLiteral("Kort 2 af 21"));
        QVERIFY(c.front());
        QVERIFY(storedCards() != "null");
        // The failed card was number 1 and its copy makes the run 21 long. Three known cards,
        // numbers 2 to 4, bring up number 5, which must show the first card again, now in box 1.
        for (int i = 0; i < 3; ++i)
            c.gradeWith(Qt::Key_3);
        QCOMPARE(c.position(), QStringLiteral("Kort 5 af 21"));
        QCOMPARE(c.cardOnly(), first);
        QVERIFY(c.face().contains(QStringLiteral("kasse 1")));
    }

    // A card graded "Næsten" comes back later than a failed one: number 1 returns as number 7,
    // after five others. Graded so a second time it is not added again, so the run stays at 21 and
    // just moves on to number 8.
    void almostTwiceAddsOneCopy() {
        Cards c;
        c.click(QStringLiteral("Start"));
        const QString first = c.cardOnly();
        c.gradeWith(Qt::Key_2);
        QCOMPARE(c.position(), QStringLiteral("Kort 2 af 21"));
        for (int i = 0; i < 5; ++i)
            c.gradeWith(Qt::Key_3);
        QCOMPARE(c.position(), QStringLiteral("Kort 7 af 21"));
        QCOMPARE(c.cardOnly(), first);
        c.gradeWith(Qt::Key_2);
        QCOMPARE(c.position(), QStringLiteral("Kort 8 af 21"));
    }

    // A click on the front turns the card; a click on the back does nothing.
    void clickTurns() {
        Cards c;
        c.click(QStringLiteral("Start"));
        app::SheetView* face = view(c.page, "face");
        // The click lands near the lower left corner, so turning does not depend on hitting the
        // card's text.
        QTest::mouseClick(face->viewport(), Qt::LeftButton, {}, QPoint(5, face->height() - 5));
        QVERIFY(c.back());
        QTest::mouseClick(face->viewport(), Qt::LeftButton, {}, QPoint(5, face->height() - 5));
        QVERIFY(c.back());
        c.click(QStringLiteral("✗ Kunne ikke  [1]"));
        QCOMPARE(c.position(), QStringLiteral("Kort 2 af 21"));
    }

    // A skipped card goes to the end of the run, which keeps its size: the next card comes up
    // in its place, and on the last card the same card comes again.
    void skipKeepsTheRunsSize() {
        Cards c;
        c.click(QStringLiteral("Start"));
        const QString first = c.cardOnly();
        c.click(QStringLiteral("Spring over"));
        QCOMPARE(c.position(), QStringLiteral("Kort 1 af 20"));
        const QString second = c.cardOnly();
        QVERIFY(second != first);
        c.click(QStringLiteral("Spring over"));
        QCOMPARE(c.position(), QStringLiteral("Kort 1 af 20"));
        QVERIFY(c.cardOnly() != first && c.cardOnly() != second);
        // After two skips the run is cards 3 to 20, then the first, then the second. Eighteen
        // grades use up the untouched ones, so number 19 is the first skipped card and number 20
        // the second.
        for (int i = 0; i < 18; ++i)
            c.gradeWith(Qt::Key_3);
        QCOMPARE(c.position(), QStringLiteral("Kort 19 af 20"));
        QCOMPARE(c.cardOnly(), first);
        c.gradeWith(Qt::Key_3);
        QCOMPARE(c.position(), QStringLiteral("Kort 20 af 20"));
        QCOMPARE(c.cardOnly(), second);
        // Nothing is left behind the last card, so moving it to the end leaves it where it is, and
        // the run neither ends nor grows.
        c.click(QStringLiteral("Spring over"));
        QCOMPARE(c.position(), QStringLiteral("Kort 20 af 20"));
        QCOMPARE(c.cardOnly(), second);
        c.gradeWith(Qt::Key_3);
        QVERIFY(c.face().contains(QStringLiteral("Runden er færdig")));
        QVERIFY(c.face().contains(QStringLiteral("✓ Kunne: <b>20</b>")));
    }

    // Changing the direction in the middle of a run must not restart it. The choice is stored at
    // once, together with the deck, so that neither option is lost from the store.
    void directionKeepsPosition() {
        Cards c;
        c.click(QStringLiteral("Start"));
        c.gradeWith(Qt::Key_3);
        c.gradeWith(Qt::Key_3);
        QCOMPARE(c.position(), QStringLiteral("Kort 3 af 20"));
        c.directions()->setCurrentIndex(1);
        QCOMPARE(c.position(), QStringLiteral("Kort 3 af 20"));
        QCOMPARE(shelltest::stored("fc_opt").member("mode").str(), std::string("fn"));
        QCOMPARE(shelltest::stored("fc_opt").member("deck").str(), std::string("alle"));
    }

    void allDueTomorrow() {
        Cards c;
        for (const std::string& id : fl::deckCards("Matematik")) {
            // The progress is filled in directly, with each card due 24 hours ahead. Choosing the
            // deck afterwards makes the page count again and find nothing ready.
            fl::CardState st;
            st.box = 3;
            st.due = double(c.now + kDayMs);
            fl::cardProgress()[id] = st;
        }
        c.decks()->setCurrentIndex(c.decks()->findData(QStringLiteral("Matematik")));
        QVERIFY(c.face().contains(
            QStringLiteral("Alle kort i bunken er lært for nu – kom tilbage i morgen.")));
        c.click(QStringLiteral("Øv alligevel"));
        QVERIFY(c.front());
        // Practising anyway takes cards that are not due, but still no more than 20 in a run.
        const int n = std::min<int>(20, int(fl::deckCards("Matematik").size()));
        QCOMPARE(c.position(), QStringLiteral("Kort 1 af %1").arg(n));
    }

    // Cards graded "Kunne" late in the evening (23:13) are due from midnight: the page says
    // to come back tomorrow, and the next morning they are ready. The text names the day.
    void gradedInTheEveningAreDueNextMorning() {
        Cards c;
        const std::vector<std::string> ids = fl::deckCards("Matematik");
        // Grades through a session of its own instead of the page, so the whole deck is done and
        // not just one run of 20.
        fl::CardSession s;
        s.cards = ids;
        s.started = true;
        for (std::size_t i = 0; i < ids.size(); ++i)
            s.grade(2);
        // A combo box signals only when its index changes. Going by way of another deck forces the
        // page to redraw, where choosing the same deck again would leave the old text standing.
        const auto showDeck = [&] {
            c.decks()->setCurrentIndex(c.decks()->findData(QStringLiteral("alle")));
            c.decks()->setCurrentIndex(c.decks()->findData(QStringLiteral("Matematik")));
        };
        showDeck();
        QVERIFY(c.face().contains(
            QStringLiteral("Alle kort i bunken er lært for nu – kom tilbage i morgen.")));
        // From 23:13:20 this gives 00:00:20, just past midnight. The cards are ready although far
        // less than 24 hours have passed, so being due follows the calendar day.
        c.now += 47 * 60'000; // 00:00 the next day
        showDeck();
        QVERIFY2(c.face().contains(QStringLiteral("%1 kort er klar.").arg(ids.size())),
                 qPrintable(c.face()));
        c.now += 7 * 3'600'000; // 07:00
        showDeck();
        QVERIFY(c.face().contains(QStringLiteral("%1 kort er klar.").arg(ids.size())));

        // The wording follows the calendar too: 10 minutes on is 23:23, still today, while 50
        // minutes on is 00:03, already tomorrow. Later due times are told in whole days.
        const struct {
            std::int64_t due; // after the fixture's 23:13
            const char* says;
        } when[] = {
            {10 * 60'000, "kom tilbage senere i dag."},
            {50 * 60'000, "kom tilbage i morgen."},
            {2 * kDayMs, "kom tilbage om 2 dage."},
            {16 * kDayMs, "kom tilbage om 16 dage."},
        };
        // The clock was moved on to 07:00 above and has to go back, or the offsets in the table
        // would start from the wrong time of day.
        c.now = 1'700'000'000'000;
        for (const auto& w : when) {
            for (const std::string& id : ids)
                fl::cardProgress()[id] = fl::CardState{3, 2, 2, double(c.now + w.due)};
            showDeck();
            QVERIFY2(c.face().contains(QString::fromUtf8(w.says)), w.says);
        }
    }

    // The options are changed in the store behind the page's back during a run. Leaving and
    // returning makes the page read them again, and a run of the old deck must not go on under the
    // new one.
    void deckWrittenElsewhereEndsThePass() {
        Cards c;
        c.click(QStringLiteral("Start"));
        c.gradeWith(Qt::Key_3);
        fl::JsonValue opt = fl::JsonValue::makeObject();
        opt["deck"] = "inst:farve";
        opt["mode"] = "nf";
        fl::KeyValueStore::instance().set("fc_opt", opt);
        c.window.navigate(QStringLiteral("hjem"));
        c.window.navigate(QStringLiteral("formelkort"));
        QCOMPARE(c.decks()->currentText(), QStringLiteral("   Ledningsfarver"));
        QVERIFY(!c.front() && !c.back());
        const auto n = fl::deckCards("inst:farve").size();
        QVERIFY(n > 0);
        QVERIFY(c.boxes().contains(QStringLiteral("%1 kort i alt").arg(n)));
    }

    void resetAnswered() {
        Cards c;
        c.decks()->setCurrentIndex(c.decks()->findData(QStringLiteral("Matematik")));
        c.click(QStringLiteral("Start"));
        c.gradeWith(Qt::Key_3);
        c.gradeWith(Qt::Key_1);
        const std::string graded = storedCards();
        QString asked;
        {
            // The handler has to be in place before the click, because the click does not return
            // until the question is answered. The inner block ends this handler before the one for
            // "Ja" is set up.
            modaltest::OnModal no([&](QWidget* m) {
                asked = modaltest::boxText(m);
                modaltest::press(m, QStringLiteral("Nej"));
            });
            c.click(QStringLiteral("Nulstil kortene"));
        }
        QCOMPARE(asked, QStringLiteral("Vil du nulstille kortene i denne bunke? Så starter de alle "
                                       "som nye."));
        // "Nej" leaves both the stored grades and the running pass as they were.
        QCOMPARE(storedCards(), graded);
        QVERIFY(c.front());
        modaltest::OnModal yes([](QWidget* m) { modaltest::press(m, QStringLiteral("Ja")); });
        c.click(QStringLiteral("Nulstil kortene"));
        const auto n = fl::deckCards("Matematik").size();
        // All cards of the deck count as new again, the two graded ones included, and the pass has
        // ended.
        QVERIFY(c.boxes().contains(QStringLiteral("<span class=\"val\">%1</span><br><span "
                                                  "class=\"k\">Nye</span>")
                                       .arg(n)));
        QVERIFY(!c.front() && !c.back());
    }

    // Over the reset question Space presses its focused button instead of turning the card.
    void spaceAnswersTheQuestion() {
        Cards c;
        c.click(QStringLiteral("Start"));
        bool wasOpen = false;
        // If Space does not close the question, the timer answers "Ja" after half a second. That
        // ends the pass, so the check for the front below fails instead of the test hanging. The
        // timer is tied to the dialog and lapses when the dialog is destroyed first.
        modaltest::OnModal step([&](QWidget* m) {
            wasOpen = true;
            QWidget* focused = m->focusWidget();
            QVERIFY(focused);
            QCOMPARE(qobject_cast<QPushButton*>(focused)->text(), QStringLiteral("Nej"));
            QTest::keyClick(focused, Qt::Key_Space);
            // Should the key have been taken, the question is closed all the same.
            QTimer::singleShot(500, m, [m] { modaltest::press(m, QStringLiteral("Ja")); });
        });
        c.click(QStringLiteral("Nulstil kortene"));
        QVERIFY(wasOpen);
        QVERIFY(c.front()); // "Nej" pressed: the pass goes on, still on its front
        QCOMPARE(c.position(), QStringLiteral("Kort 1 af 20"));
    }

    // Typing into another window's text field reaches the field, never the cards.
    void typingInADialogStaysThere() {
        Cards c;
        c.click(QStringLiteral("Start"));
        c.key(Qt::Key_Space);
        QVERIFY(c.back());
        // Declared after the fixture, so it is destroyed before the window that is its parent. It
        // is shown without a loop of its own, which lets the test go on typing while it is open.
        app::BugReportDialog dialog(QStringLiteral("formelkort"), &c.window);
        dialog.setModal(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* text = dialog.findChild<QPlainTextEdit*>();
        QVERIFY(text);
        text->setFocus();
        // These characters would turn or grade a card if the page caught them, so the untouched
        // position and store show that it did not.
        QTest::keyClicks(text, QStringLiteral("1 2"));
        QCOMPARE(text->toPlainText(), QStringLiteral("1 2"));
        QVERIFY(c.back());
        QCOMPARE(c.position(), QStringLiteral("Kort 1 af 20"));
        QCOMPARE(storedCards(), std::string("null"));
        dialog.close();
        // Back in the main window the keys work again.
        c.window.activateWindow();
        c.key(Qt::Key_3);
        QCOMPARE(c.position(), QStringLiteral("Kort 2 af 20"));
    }

    // A policy change while the reset question is open waits until it is answered.
    void policyWaitsForTheQuestion() {
        Cards c;
        c.click(QStringLiteral("Start"));
        c.gradeWith(Qt::Key_3);
        // Becomes null by itself when the page is deleted, which the plain pointer in the fixture
        // does not. Once the page is replaced, c.page must no longer be used.
        QPointer<app::Page> page(c.page);
        bool kept = false;
        modaltest::OnModal step([&](QWidget* m) {
            fl::settings().profile = "andet";
            c.window.applyPolicy();
            // Gives a page change that was merely queued time to happen while the question is
            // still open, where it would pull the page away from under its own dialog.
            QTest::qWait(200);
            // The pointer itself is tested as well, since two null pointers would compare equal.
            kept = c.window.cachedPage(QStringLiteral("formelkort")) == page.data() && page;
            modaltest::press(m, QStringLiteral("Ja"));
        });
        c.click(QStringLiteral("Nulstil kortene"));
        QVERIFY(kept);
        QCOMPARE(storedCards(), std::string("{}"));
        // The delayed change takes place once control is back in the event loop, so the test waits
        // for it instead of checking at once.
        QTRY_VERIFY(page.isNull());
        fl::settings().profile.clear();
    }

    // The three grades read at 4,5 : 1 in both themes, also under the pointer.
    void gradesRead() {
        Cards c;
        QVERIFY(QTest::qWaitForWindowExposed(&c.window));
        c.click(QStringLiteral("Start"));
        c.key(Qt::Key_Space);
        for (const bool dark : {false, true}) {
            // The window's own theme switch is pressed until the palette has the wanted
            // brightness, whatever mode it started from.
            while (fl::palette().dark != dark)
                c.window.setTheme();
            for (const char* text : {"✗ Kunne ikke  [1]", "~ Næsten  [2]", "✓ Kunne den  [3]"}) {
                QPushButton* grade = button(c.page, QString::fromUtf8(text));
                QVERIFY2(grade, text);
                // Measured without the pointer first. At that time the pointer still rests on the
                // grade handled before, so the button is seen in its normal state.
                for (const bool hovered : {false, true}) {
                    if (hovered)
                        QTest::mouseMove(grade);
                    // Inside the frame: the text on the button's own ground.
                    const QImage image = contrasttest::painted(grade);
                    // The outer 4 px are left out, so the border colour does not count as text or
                    // ground.
                    const double contrast =
                        contrasttest::textContrast(image, image.rect().adjusted(4, 4, -4, -4));
                    const QByteArray about = QByteArray(text) + (dark ? " dark" : " light") +
                                             (hovered ? ", hovered: " : ": ") +
                                             QByteArray::number(contrast, 'f', 2);
                    QVERIFY2(contrast >= 4.5, about.constData());
                }
            }
            const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
            if (!dir.isEmpty())
                QVERIFY(
                    c.page->grab().save(dir + (dark ? QStringLiteral("/formelkort-dark.png")
                                                    : QStringLiteral("/formelkort-light.png"))));
        }
    }

    void badColourFollowsTheTheme() {
        Cards c;
        c.click(QStringLiteral("Start"));
        c.key(Qt::Key_Space);
        const QString light = button(c.page, QStringLiteral("✗ Kunne ikke  [1]"))->styleSheet();
        // Setting the mode does not tell the window, so the signal is sent by hand. The button is
        // then looked up again, in case the page has built a new one.
        app::setThemeMode(2);
        emit c.window.themeChanged();
        const QString dark = button(c.page, QStringLiteral("✗ Kunne ikke  [1]"))->styleSheet();
        QVERIFY(light.startsWith(QStringLiteral("color:#")));
        QCOMPARE(dark, QStringLiteral("color:%1;border-color:%1")
                           .arg(QString::fromStdString(fl::palette().bad)));
    }
};

// Runs the private slots in the order they are declared, with initTestCase() once at the start and
// init() before each test. The class is declared in a source file, so its generated moc code has
// to be included below.
QTEST_MAIN(TestFormelkortPage)
#include "tst_formelkort_page.moc"
