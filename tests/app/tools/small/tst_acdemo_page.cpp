/*
 * Moves the sliders and the coupling choice of the AC demo page and checks what follows from them:
 * the value labels, the explanation, the phasor drawing and the single "acdemo" object in the
 * store. The expected angle and resonance frequency are also worked out here from the formulas, so
 * the page's figures are held against independent ones. Every test builds its own window after
 * init has reset the shell, and a stored state must be in place before the page is opened.
 */
#include <cmath>

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QtTest>

#include "core/text_util.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "small_fixture.h"
#include "tools/small/acdemo_page.h"

namespace {

// The order is U, f, R, L, C, which differs from the stored object, where the keys come as C, L,
// R, U, f, k.
QStringList labels(app::AcDemoPage* page) {
    QStringList out;
    for (const char* s : {"U", "f", "R", "L", "C"})
        out << page->valueLabel(QString::fromLatin1(s))->text();
    return out;
}

// The value must lie a whole number of single steps above the minimum; otherwise the division
// rounds down and the final comparison fails. A failed check returns from this helper alone, and
// the calling test runs on.
void slide(app::AcDemoPage* page, const char* symbol, int value) {
    QSlider* s = page->slider(QString::fromLatin1(symbol));
    QVERIFY2(s, symbol);
    s->setFocus();
    // Home then Right: driven by the keyboard, as a student without a mouse would.
    QTest::keyClick(s, Qt::Key_Home);
    // For L to 20 with a minimum of 0 and a step of 5, this gives 4 presses.
    const int steps = (value - s->minimum()) / s->singleStep();
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(s, Qt::Key_Right);
    QCOMPARE(s->value(), value);
}

// This is markup, not plain text, so a search has to include tags, as in f<sub>0</sub>.
std::string text(app::AcDemoPage* page) {
    return page->explanation()->html();
}

} // namespace

class TestAcDemoPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.startInMemory(); }
    void init() { shell.reset(); }

    void firstStart() {
        app::MainWindow window;
        auto* page = smalltest::open<app::AcDemoPage>(window, "acdemo");
        QVERIFY(page);
        QCOMPARE(page->couplingChoice()->currentText(), QStringLiteral("Serie"));
        QCOMPARE(labels(page), (QStringList{"230", "50", "50", "150", "40"}));
        // Opening the page is enough to store the complete default state; no control has been
        // touched yet.
        QCOMPARE(smalltest::stored("acdemo"),
                 std::string(R"({"C":40,"L":150,"R":50,"U":230,"f":50,"k":"S"})"));
        QVERIFY(fl::contains(text(page), "Kapacitiv: strømmen kommer 32,986° før spændingen"));
        QVERIFY(fl::contains(text(page), "f<sub>0</sub> = 64,975 Hz"));
        const std::string phasors = page->phasors()->html();
        QVERIFY(phasors.starts_with("<div class=\"figs\">") && phasors.ends_with("</div>"));
        QVERIFY(fl::contains(phasors, "<img"));
        // Series: φ = atan((X_L − X_C) / R).
        const double w = 2 * M_PI * 50;
        // X_L is about 47.12 Ω and X_C about 79.58 Ω, so φ = atan(−32.45 / 50) ≈ −32.986°. The
        // negative sign means that the current leads, which the page puts in words beside the
        // positive number.
        const double phi = std::atan((w * 0.150 - 1 / (w * 40e-6)) / 50) * 180 / M_PI;
        QCOMPARE(std::round(phi * 1000) / 1000, -32.986);
    }

    void resonance() {
        // f0 = 1 / (2π √(LC)) for 150 mH and 40 µF.
        const double f0 = 1 / (2 * M_PI * std::sqrt(0.150 * 40e-6));
        QCOMPARE(std::round(f0 * 1000) / 1000, 64.975);
        app::MainWindow window;
        auto* page = smalltest::open<app::AcDemoPage>(window, "acdemo");
        struct Case {
            int f;
            bool resonance;
        };
        // Whole hertz never hit 64.975 exactly, so the page accepts a band around it: 66 is 1.025
        // Hz away and counts, 63 is 1.975 Hz away and does not.
        for (const Case c :
             {Case{63, false}, Case{64, true}, Case{65, true}, Case{66, true}, Case{67, false}}) {
            page->slider(QStringLiteral("f"))->setValue(c.f);
            QCOMPARE(page->valueLabel(QStringLiteral("f"))->text(), QString::number(c.f));
            QVERIFY2(fl::contains(text(page), "Resonans!") == c.resonance,
                     std::to_string(c.f).c_str());
        }
        // The loop ended at 67, outside the band. At 65 a phase angle of about 0.05° remains, yet
        // the text calls the two in phase.
        page->slider(QStringLiteral("f"))->setValue(65);
        QVERIFY(fl::contains(text(page), "Ohmsk / resonans: strøm og spænding er i fase"));
        QVERIFY(fl::contains(smalltest::stored("acdemo"), R"("f":65)"));
    }

    void parallelAndShortCircuit() {
        app::MainWindow window;
        auto* page = smalltest::open<app::AcDemoPage>(window, "acdemo");
        page->couplingChoice()->setCurrentIndex(1);
        // In parallel φ = atan(R · (1/X_L − 1/X_C)) = atan(50 · 0.00865) ≈ 23.399°, so the same
        // parts that were capacitive in series are now inductive.
        QVERIFY(fl::contains(text(page), "Induktiv: strømmen kommer 23,399° efter spændingen"));
        QVERIFY(fl::contains(smalltest::stored("acdemo"), R"("k":"P")"));
        page->couplingChoice()->setCurrentIndex(0);

        // Home takes all three to 0. A capacitance of 0 then counts as no capacitor, although
        // 1/(ωC) has no value there.
        for (const char* s : {"R", "L", "C"}) {
            QSlider* slider = page->slider(QString::fromLatin1(s));
            slider->setFocus();
            QTest::keyClick(slider, Qt::Key_Home);
        }
        QVERIFY(fl::contains(text(page), "Kortslutning: uden R, L og C er der ingen modstand."));
        // The drawing is wholly empty, without even the "figs" wrapper.
        QCOMPARE(page->phasors()->html(), std::string());
        // The frequency stops at 1 Hz.
        QSlider* f = page->slider(QStringLiteral("f"));
        f->setFocus();
        QTest::keyClick(f, Qt::Key_Home);
        // Tries to go below the minimum; at 0 Hz ω would be 0 and X_C undefined.
        QTest::keyClick(f, Qt::Key_Left);
        QCOMPARE(page->valueLabel(QStringLiteral("f"))->text(), QStringLiteral("1"));
    }

    void keyboardMovesTheCoilInFives() {
        app::MainWindow window;
        auto* page = smalltest::open<app::AcDemoPage>(window, "acdemo");
        QSlider* l = page->slider(QStringLiteral("L"));
        l->setFocus();
        QTest::keyClick(l, Qt::Key_Right);
        QCOMPARE(page->valueLabel(QStringLiteral("L"))->text(), QStringLiteral("155"));
        slide(page, "L", 20);
        QCOMPARE(page->demoState().L, 20.0);
    }

    // Stored values the page never writes end clamped or at the default, and are stored so.
    void hostileStore() {
        struct Case {
            const char* json;
            const char* corrected;
        };
        // Numbers are limited to the slider's range and lose their fraction without rounding: 500
        // becomes 400 and 152.7 becomes 152, which also shows that the step of 5 binds the keys,
        // not stored values. A missing key or a wrong kind of value gives that key's default and
        // leaves valid neighbours alone, so "P" survives beside a bad L and C. A value that is no
        // object gives all defaults.
        const Case cases[] = {
            {R"({"U":500,"L":152.7})", R"({"C":40,"L":152,"R":50,"U":400,"f":50,"k":"S"})"},
            {R"({"U":1e300,"f":-1e300,"R":-0.5,"C":199.99})",
             R"({"C":199,"L":150,"R":0,"U":400,"f":1,"k":"S"})"},
            {R"({"U":"abc","f":null,"k":"X"})",
             R"({"C":40,"L":150,"R":50,"U":230,"f":50,"k":"S"})"},
            {R"({"k":"P","L":[1],"C":{"a":1}})",
             R"({"C":40,"L":150,"R":50,"U":230,"f":50,"k":"P"})"},
            {R"("acdemo")", R"({"C":40,"L":150,"R":50,"U":230,"f":50,"k":"S"})"},
        };
        for (const Case& c : cases) {
            // Without the reset a case would start from the state the previous page stored.
            shell.reset();
            smalltest::store("acdemo", c.json);
            app::MainWindow window;
            auto* page = smalltest::open<app::AcDemoPage>(window, "acdemo");
            QCOMPARE(smalltest::stored("acdemo"), std::string(c.corrected));
            QVERIFY(page);
        }
        shell.reset();
        smalltest::store("acdemo", R"({"U":500,"L":152.7})");
        app::MainWindow window;
        auto* page = smalltest::open<app::AcDemoPage>(window, "acdemo");
        // The loop looked at the store alone; here the slider and labels must show the same
        // corrected values.
        QCOMPARE(page->slider(QStringLiteral("U"))->value(), 400);
        QCOMPARE(labels(page), (QStringList{"400", "50", "50", "152", "40"}));
    }
};

QTEST_MAIN(TestAcDemoPage)
#include "tst_acdemo_page.moc"
