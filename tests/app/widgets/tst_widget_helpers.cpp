/*
 * Checks the helpers that build buttons, labels and choice lists, set style classes, fade a widget
 * in, drop confetti and play sounds. Each test makes its own widgets, so the order of the tests
 * does not matter to them. What ends by itself, the fade and the confetti, is followed through a
 * QPointer while the event loop runs, since the object may be gone at the next look. The sound
 * test works on the process-wide store and clears its key before each case and at the end.
 */
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <cstdlib>

#include "core/store.h"
#include "widgets/confetti.h"
#include "widgets/sound.h"
#include "widgets/widget_helpers.h"

class TestWidgetHelpers : public QObject {
    Q_OBJECT

private slots:
    void makers() {
        QWidget parent;
        QPushButton* plain = app::makeButton("OK", &parent);
        QCOMPARE(plain->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(plain->parentWidget(), &parent);
        // An invalid property means it was never set, which is stricter than an empty text. Style
        // sheets select on the exact value, so "chip big" further down must match to the letter.
        QVERIFY(!plain->property("class").isValid());
        QCOMPARE(app::makePrimaryButton("Beregn", &parent)->property("class").toString(),
                 QStringLiteral("primary"));
        QCOMPARE(app::makeChip("R", &parent, false)->property("class").toString(),
                 QStringLiteral("chip"));
        QPushButton* big = app::makeChip("R", &parent, true);
        QCOMPARE(big->property("class").toString(), QStringLiteral("chip big"));
        QCOMPARE(big->cursor().shape(), Qt::PointingHandCursor);
        QLabel* label = app::makeLabel("<b>fed</b>", &parent);
        QCOMPARE(label->textFormat(), Qt::RichText);
        QVERIFY(label->wordWrap());
    }

    void classAndRepolish() {
        QWidget w;
        w.setStyleSheet(QStringLiteral("QWidget[class=\"err\"] { background: #ff0000; }"));
        // Shown before the class is set, so the first polish happens without it. Qt does not
        // evaluate property selectors again by itself when a dynamic property changes, which is
        // why repolish() has to follow setClass().
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        app::setClass(&w, "err");
        QCOMPARE(w.property("class").toString(), QStringLiteral("err"));
        app::repolish(&w);
        QCOMPARE(w.palette().color(w.backgroundRole()), QColor("#ff0000"));
    }

    // The key comes first and the shown text second in each pair. The dash and the "ø" check that
    // the text survives the conversion to QString as UTF-8.
    void choicesKeepOrderAndPairs() {
        const auto choices = app::toChoices({{"cu", "Kobber"}, {"al", "Aluminium – blød"}});
        QCOMPARE(choices.size(), std::size_t{2});
        QCOMPARE(choices[0].first, QStringLiteral("cu"));
        QCOMPARE(choices[1].second, QStringLiteral("Aluminium – blød"));
        QVERIFY(app::toChoices({}).empty());
    }

    void fadeInEndsWithoutEffect() {
        QWidget w;
        w.show();
        app::fadeIn(&w);
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w.graphicsEffect());
        QVERIFY(effect);
        // Read before the event loop runs again, so the fade has hardly begun and the widget must
        // still be nearly transparent.
        QVERIFY(effect->opacity() < 0.2);
        // The widget owns its effect, and the QPointer turns null only when the effect is
        // destroyed. The two checks that follow thus tell an effect that was deleted from one that
        // was merely detached.
        QPointer<QGraphicsEffect> watched = effect;
        QTRY_VERIFY(!w.graphicsEffect());
        QVERIFY(!watched);
    }

    void confettiFallsAndRemovesItself() {
        QWidget w;
        w.resize(400, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A null widget must be accepted without a crash; the call after it is the one that makes
        // the single overlay counted below.
        app::showConfetti(nullptr);
        app::showConfetti(&w);
        auto overlays = w.findChildren<app::ConfettiOverlay*>();
        QCOMPARE(overlays.size(), 1);
        QPointer<app::ConfettiOverlay> overlay = overlays.first();
        QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(overlay->geometry(), w.rect());
        QCOMPARE(overlay->pieces().size(), std::size_t{90});
        // No events have been handled since the overlay was made, so these are the starting
        // values. The first range follows the 400 wide widget.
        for (const app::ConfettiParticle& p : overlay->pieces()) {
            QVERIFY(p.x >= 0 && p.x < 400);
            QVERIFY(p.y <= -20 && p.y > -220);
            QVERIFY(p.vx >= -1.25 && p.vx <= 1.25);
            QVERIFY(p.vy >= 2 && p.vy <= 4.9);
            QVERIFY(p.w >= 6 && p.w <= 11 && p.h >= 3 && p.h <= 7);
        }
        // Clicks go to the widget underneath.
        QCOMPARE(w.childAt(200, 150), nullptr);
        // The pointer is tested first in the condition because it is evaluated again and again
        // while events run, and the overlay may delete itself in between.
        QTRY_VERIFY_WITH_TIMEOUT(overlay && overlay->frameCount() > 10, 2000);
        QVERIFY(overlay->pieces().front().y > -220);
        // Removal may take longer than the five seconds that QTRY_VERIFY allows by default.
        QTRY_VERIFY_WITH_TIMEOUT(!overlay, 8000);
    }

    void confettiLeavesTheProcessRandomGeneratorAlone() {
        // The same seed gives the same first number, so a draw from std::rand() inside
        // showConfetti() would make the last line see the second number instead.
        std::srand(1234);
        const int expected = std::rand();
        std::srand(1234);
        QWidget w;
        w.resize(200, 100);
        app::showConfetti(&w);
        QCOMPARE(std::rand(), expected);
    }

    void confettiGoesWithItsWidget() {
        // On the heap so that it can be deleted while the confetti is still falling.
        auto* w = new QWidget;
        w->resize(200, 100);
        app::showConfetti(w);
        QPointer<app::ConfettiOverlay> overlay = w->findChild<app::ConfettiOverlay*>();
        QVERIFY(overlay);
        delete w;
        QVERIFY(!overlay);
        // Lets timers that might still be pending run out; a callback into the deleted overlay
        // would show up here.
        QTest::qWait(50);
    }

    void soundFollowsTheSetting() {
        struct Case {
            const char* name;
            // False leaves the key out of the store, and the stored value is then not used.
            bool set;
            fl::JsonValue stored;
            int beeps;
        };
        // Only a stored false silences the sound. The number 0 and the text "nej" still give one
        // beep, so the setting must not be read by truthiness.
        const Case cases[] = {
            {"missing", false, {}, 1}, {"true", true, true, 1},  {"false", true, false, 0},
            {"number", true, 0, 1},    {"text", true, "nej", 1},
        };
        auto& store = fl::KeyValueStore::instance();
        for (const Case& c : cases) {
            store.remove("ov_lyd");
            if (c.set)
                store.set("ov_lyd", c.stored);
            // The counter runs on through the whole process, so only the difference across the
            // call counts.
            const int before = app::soundsPlayed();
            app::playSound();
            QVERIFY2(app::soundsPlayed() - before == c.beeps, c.name);
        }
        store.remove("ov_lyd");
    }
};

QTEST_MAIN(TestWidgetHelpers)
#include "tst_widget_helpers.moc"
