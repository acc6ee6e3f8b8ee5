/*
 * Runs the calculators for series AC circuits, resistors, power factor compensation and right
 * triangles through the main window, and compares their answers with numbers worked out here from
 * the formulas. The tests type into the fields and press the buttons as a student would, but also
 * reach the pages' own widgets, because changing a combo box's index sets off the page's reaction
 * just as a choice by hand does. Answers are read from the window's result list by name, texts
 * from the result sheet and the notes.
 */
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "core/json.h"
#include "core/store.h"
#include "core/text_util.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "tools/page_driver.h"
#include "tools/simple_pages.h"
#include "widgets/card.h"
#include "widgets/value_field.h"

using namespace pagedriver;

namespace {

// Opens the page and returns it as its own class, so that a test can reach its members. P must be
// the class that the id opens: qobject_cast gives null for another one, and the tests use the
// pointer directly.
template <class P> P* openPage(app::MainWindow& window, const char* id) {
    window.navigate(QString::fromLatin1(id));
    return qobject_cast<P*>(window.cachedPage(QString::fromLatin1(id)));
}

// The tolerance follows the size of the expected value, which matters for capacitances around
// 0.00001 F, where a fixed 1e-9 would be far too coarse. An expected 0 is met only by exactly 0.
bool nearRelative(double got, double want) {
    return std::abs(got - want) <= 1e-9 * std::abs(want);
}

// Texts of the labels at whatever depth in the form, so the heading is found wherever it stands.
QStringList labelTexts(app::ToolPage* page) {
    QStringList texts;
    // As they read: the no-break spaces that keep a reference whole are blanks.
    for (QLabel* l : form(page)->findChildren<QLabel*>())
        texts << QString(l->text()).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    return texts;
}

} // namespace

class TestSimplePages : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    // The keys stand in the order of the fields on the form, since the test compares the two lists
    // item by item. Only the triangle has a button for clearing.
    void eachPageHasItsHeadingFieldsAndButtons_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<bool>("withClear");
        QTest::newRow("ac") << "ac"
                            << "Vekselstrømskreds: R, L og C i serie"
                            << QStringList{"U", "f", "R", "L", "XL", "RL", "C", "XC"} << "Beregn"
                            << false;
        QTest::newRow("res") << "res"
                             << "Modstande i serie / parallel" << QStringList{"R", "U"} << "Beregn"
                             << false;
        QTest::newRow("tri") << "tri"
                             << "Retvinklet trekant" << QStringList{"a", "b", "c", "A", "B"}
                             << "Løs" << true;
        QTest::newRow("komp") << "komp"
                              << "Kompensering (faseforbedring)"
                              << QStringList{"P", "I", "cosphi1", "cosphi2", "U", "f"} << "Beregn"
                              << false;
    }

    void eachPageHasItsHeadingFieldsAndButtons() {
        QFETCH(QString, id);
        QFETCH(QString, heading);
        QFETCH(QStringList, keys);
        QFETCH(QString, primary);
        QFETCH(bool, withClear);
        app::MainWindow window;
        window.navigate(id);
        auto* page = qobject_cast<app::ToolPage*>(window.cachedPage(id));
        QVERIFY(page);
        QVERIFY(labelTexts(page).contains(heading));
        QStringList got;
        for (app::ValueField* f : form(page)->fields())
            got << f->symbol;
        QCOMPARE(got, keys);
        QVERIFY(button(page, primary.toUtf8().constData()));
        QCOMPARE(button(page, "Ryd") != nullptr, withClear);
    }

    // The frequency is already filled in, so voltage and resistance are enough for an answer.
    void acStartsAtFiftyHertzAndSolves() {
        app::MainWindow window;
        auto* page = openPage<app::AcPage>(window, "ac");
        QCOMPARE(cardField(page, "f")->text(), QStringLiteral("50"));
        typeOn(page, "U", "230");
        typeOn(page, "R", "100");
        click(page, "Beregn");
        QVERIFY(!result(page).empty());
        QVERIFY(notes(page)->isHidden());
    }

    // The resistor field takes a list, so the label that explains how a single value was read
    // stays empty. That holds even for "4,7k", which alone could pass for one ordinary value.
    void resistorListIsNeverInterpreted() {
        app::MainWindow window;
        auto* page = openPage<app::ResPage>(window, "res");
        QCOMPARE(page->values->edit->placeholderText(), QStringLiteral("12 24 8"));
        typeOn(page, "R", "2,5; 4,7k");
        QCOMPARE(page->values->interpLabel->text(), QString());
        page->values->edit->clear();
        typeOn(page, "R", "4,7k");
        QCOMPARE(page->values->interpLabel->text(), QString());
        QCOMPARE(page->type->currentData().toString(), QStringLiteral("s"));
    }

    // Blanks and semicolons both separate the values: 100 + 220 + 330 = 650 in series. Index 0 of
    // the type is series and index 1 parallel, where the same list gives 56.897. Enter in the list
    // calculates like the button.
    void resistorsInSeriesAndParallel() {
        app::MainWindow window;
        auto* page = openPage<app::ResPage>(window, "res");
        typeOn(page, "R", "100 220; 330");
        typeOn(page, "U", "12");
        click(page, "Beregn");
        QVERIFY(fl::contains(result(page), "Serie: modstandene lægges sammen"));
        QVERIFY(fl::contains(result(page), "Kirchhoffs 2. lov"));
        QCOMPARE(listed(window, "Rt"), 650.0);

        page->type->setCurrentIndex(1);
        QTest::keyClick(page->values->edit, Qt::Key_Return);
        QVERIFY(nearRelative(listed(window, "Rt"), 1.0 / (1.0 / 100 + 1.0 / 220 + 1.0 / 330)));
        QVERIFY(!fl::contains(result(page), "Serie: modstandene"));
    }

    // An answer never stands under a type it was not worked out for: a new type recomputes
    // at once, or clears the answer when the fields no longer give one.
    void changedTypeNeverLeavesAStaleResult() {
        app::MainWindow window;
        auto* page = openPage<app::ResPage>(window, "res");
        // Nothing shown yet: a new type computes nothing.
        typeOn(page, "R", "100 220 330");
        page->type->setCurrentIndex(1);
        QVERIFY(window.resultList().empty());
        QVERIFY(page->findChild<app::ResultArea*>()->isHidden());
        // Back to series, so that the first answer is 650 and the later change to parallel is a
        // real one; a combo box reports nothing when its index is set to the value it has.
        page->type->setCurrentIndex(0);

        click(page, "Beregn");
        QCOMPARE(listed(window, "Rt"), 650.0);
        QVERIFY(fl::contains(result(page), "Serieforbindelse – "));

        // 1/(1/100 + 1/220 + 1/330) = 56,897 Ω, by hand: 1/(0,01 + 0,0045455 + 0,0030303).
        const double parallel = 1.0 / (1.0 / 100 + 1.0 / 220 + 1.0 / 330);
        QVERIFY(std::abs(parallel - 56.897) < 0.001);
        page->type->setCurrentIndex(1);
        QVERIFY(nearRelative(listed(window, "Rt"), parallel));
        QVERIFY(fl::contains(result(page), "Parallelforbindelse – "));
        QVERIFY(fl::contains(result(page), "56,897 Ω"));
        QVERIFY(!fl::contains(result(page), "650 Ω"));
        QVERIFY(!fl::contains(result(page), "Serie"));

        // Fields that no longer give an answer: the old one goes, and the notes say why.
        page->values->edit->clear();
        // The change of type sets off the run, which now finds an empty list.
        page->type->setCurrentIndex(0);
        QCOMPARE(result(page), std::string());
        QVERIFY(page->findChild<app::ResultArea*>()->isHidden());
        QVERIFY(fl::contains(notes(page)->html(), "Skriv mindst én gyldig modstandsværdi"));
        // A message shown is worked out again too: a good list brings the answer back.
        typeOn(page, "R", "100 220 330");
        page->type->setCurrentIndex(1);
        QVERIFY(notes(page)->isHidden());
        QVERIFY(fl::contains(result(page), "56,897 Ω"));

        // The page stays where it is, with the choice in view for the next change.
        QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
        // Scrolls pending from the first answer and the showing end before the top is set.
        QTest::qWait(400);
        page->verticalScrollBar()->setValue(0);
        QTest::qWait(400);
        QCOMPARE(page->verticalScrollBar()->value(), 0);
        page->type->setCurrentIndex(0);
        // A fixed wait, because a retrying check would pass at once while the page still stands at
        // 0, before a scroll had time to start.
        QTest::qWait(400);
        // Without room to scroll, a position of 0 would prove nothing.
        QVERIFY(page->verticalScrollBar()->maximum() > 0);
        QCOMPARE(page->verticalScrollBar()->value(), 0);
        QVERIFY(fl::contains(result(page), "650 Ω"));
    }

    // The page's own answer to a choice comes first: the voltage follows the net, and the
    // capacitor is sized again at the net's voltage.
    void changedNetRecomputesAtItsVoltage() {
        app::MainWindow window;
        auto* page = openPage<app::KompPage>(window, "komp");
        typeOn(page, "P", "1000");
        typeOn(page, "cosphi1", "0,8");
        click(page, "Beregn");
        // The reactive power to make up for: tan φ is 0.75 at 0.8 and 0.3287 at 0.95, so 1000 ·
        // 0.4213 = 421.3 var.
        const double qc =
            1000 * (std::sqrt(1 - 0.8 * 0.8) / 0.8 - std::sqrt(1 - 0.95 * 0.95) / 0.95);
        QVERIFY(nearRelative(listed(window, "C"), qc / (2 * std::numbers::pi * 50 * 230 * 230)));
        // Neither the button nor run() is used from here, so the new capacitance comes from the
        // choice alone. It falls from 25.35 µF at 230 V to 8.38 µF at 400 V, with the square of
        // the voltage.
        page->net->setCurrentIndex(2);
        QCOMPARE(page->voltage->text(), QStringLiteral("400"));
        QVERIFY(nearRelative(listed(window, "C"), qc / (2 * std::numbers::pi * 50 * 400 * 400)));
    }

    // The notes name the value that cannot be used, though the others are good.
    void badResistorListGoesToTheNotes() {
        struct Case {
            const char* list;
            const char* want;
        };
        const Case cases[] = {
            {"100 -47",
             "Værdien „-47“ er ikke en gyldig modstand – en modstand skal være større end 0 Ω."},
            {"100 abc 47", "Jeg kan ikke læse „abc“ som en modstandsværdi."},
            {"", "Skriv mindst én gyldig modstandsværdi (større end 0)."},
        };
        // A new window for each list, so that no message or answer from the case before can
        // satisfy the checks.
        for (const Case& c : cases) {
            app::MainWindow window;
            auto* page = openPage<app::ResPage>(window, "res");
            typeOn(page, "R", c.list);
            click(page, "Beregn");
            QCOMPARE(result(page), std::string());
            QVERIFY(!notes(page)->isHidden());
            QVERIFY2(fl::contains(notes(page)->html(), c.want), c.list);
            QVERIFY(window.resultList().empty());
            // Pictures are saved only when the variable names a folder. The window is shown for
            // that alone; the checks above do not need it.
            if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty()) {
                window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&window));
                QTest::qWait(300);
                // The loop variable is a reference into the array, so the difference of the
                // addresses is the case's number, 0 to 2. A copy would break this.
                QVERIFY(page->grab().save(
                    QDir(dir).filePath(QStringLiteral("res-bad-%1.png").arg(&c - cases))));
            }
        }
    }

    void compensationSizesTheCapacitor() {
        app::MainWindow window;
        auto* page = openPage<app::KompPage>(window, "komp");
        QCOMPARE(cardField(page, "cosphi2")->text(), QStringLiteral("0,95"));
        typeOn(page, "P", "1000");
        typeOn(page, "cosphi1", "0,8");
        click(page, "Beregn");
        // C = P (tan φ1 − tan φ2) / (2π f U²)
        const double tan1 = std::sqrt(1 - 0.8 * 0.8) / 0.8;
        const double tan2 = std::sqrt(1 - 0.95 * 0.95) / 0.95;
        const double qc = 1000 * (tan1 - tan2);
        QVERIFY(nearRelative(listed(window, "QC"), qc));
        QVERIFY(nearRelative(listed(window, "C"), qc / (2 * std::numbers::pi * 50 * 230 * 230)));
        QVERIFY(fl::contains(result(page), "✓ Passer"));

        // Delta at 400 V: a third of the star value, both from QC / (2π f U²).
        page->net->setCurrentIndex(1);
        QCOMPARE(cardField(page, "U")->text(), QStringLiteral("400"));
        page->run();
        // Three capacitors in delta each lie across the full 400 V and share the reactive power,
        // so each needs 8.38 / 3 = 2.79 µF.
        QVERIFY(
            nearRelative(listed(window, "C"), qc / (2 * std::numbers::pi * 50 * 400 * 400) / 3));
        page->net->setCurrentIndex(2);
        page->run();
        QVERIFY(nearRelative(listed(window, "C"), qc / (2 * std::numbers::pi * 50 * 400 * 400)));
    }

    // A refused value leaves no sheet and no entry in the result list, so nothing from the run can
    // be picked up for later use.
    void negativePowerIsRefused() {
        app::MainWindow window;
        auto* page = openPage<app::KompPage>(window, "komp");
        typeOn(page, "P", "-1000");
        typeOn(page, "cosphi1", "0,8");
        click(page, "Beregn");
        QCOMPARE(result(page), std::string());
        QVERIFY(!notes(page)->isHidden());
        QVERIFY(window.resultList().empty());
    }

    // An empty field, or one holding the voltage the page filled in, takes the voltage of the new
    // net: 230 for index 0, 400 for 1 and 2. A typed 240 is kept. The choice is stored under the
    // texts "1", "D" and "Y".
    void voltageFollowsTheNetUntilTyped() {
        app::MainWindow window;
        auto* page = openPage<app::KompPage>(window, "komp");
        QCOMPARE(page->net->currentData().toString(), QStringLiteral("1"));
        QCOMPARE(page->voltage->text(), QStringLiteral("230"));
        // A default JsonValue has the kind that an unset key gives: opening the page does not
        // store a choice the student has not made.
        QCOMPARE(shelltest::stored("komp_net").kind, fl::JsonValue().kind);
        page->net->setCurrentIndex(1);
        QCOMPARE(page->voltage->text(), QStringLiteral("400"));
        QCOMPARE(shelltest::stored("komp_net").stringValue, std::string("D"));
        page->net->setCurrentIndex(0);
        QCOMPARE(page->voltage->text(), QStringLiteral("230"));
        QCOMPARE(shelltest::stored("komp_net").stringValue, std::string("1"));
        page->voltage->edit->clear();
        page->net->setCurrentIndex(2);
        QCOMPARE(page->voltage->text(), QStringLiteral("400"));
        page->voltage->edit->clear();
        typeOn(page, "U", "240");
        page->net->setCurrentIndex(0);
        QCOMPARE(page->voltage->text(), QStringLiteral("240"));
        // Emptied with the net unchanged, so syncVoltage() is called directly to fill the field
        // again.
        page->voltage->setText(QString());
        page->syncVoltage();
        QCOMPARE(page->voltage->text(), QStringLiteral("230"));
    }

    // The inner block closes the first window before the store is reloaded. The net must be
    // restored together with its voltage, or the page would open with star at 230 V.
    void netComesBackAfterARestart() {
        {
            app::MainWindow window;
            auto* page = openPage<app::KompPage>(window, "komp");
            page->net->setCurrentIndex(2);
        }
        reloadStore();
        app::MainWindow window;
        auto* page = openPage<app::KompPage>(window, "komp");
        QCOMPARE(page->net->currentData().toString(), QStringLiteral("Y"));
        QCOMPARE(page->voltage->text(), QStringLiteral("400"));
    }

    // The value is stored before the page is opened. A text that matches no net falls back to the
    // first choice and its 230 V.
    void unknownStoredNetIsSinglePhase() {
        fl::KeyValueStore::instance().set("komp_net", fl::JsonValue("X"));
        app::MainWindow window;
        auto* page = openPage<app::KompPage>(window, "komp");
        QCOMPARE(page->net->currentIndex(), 0);
        QCOMPARE(page->voltage->text(), QStringLiteral("230"));
    }

    // With the hypotenuse c = 10 and A = 30°, a = 10 · sin 30° = 5, b = 10 · cos 30° = 8.66 and B
    // = 90° − 30° = 60°.
    void triangleSolvesAndClears() {
        app::MainWindow window;
        auto* page = openPage<app::TriPage>(window, "tri");
        typeOn(page, "c", "10");
        typeOn(page, "A", "30");
        click(page, "Løs");
        QVERIFY(nearRelative(listed(window, "a"), 5.0));
        QVERIFY(nearRelative(listed(window, "b"), 10 * std::cos(std::numbers::pi / 6)));
        QVERIFY(nearRelative(listed(window, "B"), 60.0));
        QVERIFY(!result(page).empty());

        // A failing run first, so the notes show, then "Ryd".
        typeOn(page, "a", "3");
        // c and A are still filled in, so a makes three values where exactly two are accepted.
        click(page, "Løs");
        QVERIFY(!notes(page)->isHidden());
        QVERIFY(fl::contains(notes(page)->html(), "Udfyld præcis 2 værdier"));
        page->run();
        click(page, "Ryd");
        for (const char* key : {"a", "b", "c", "A", "B"})
            QCOMPARE(cardField(page, key)->text(), QString());
        QCOMPARE(result(page), std::string());
        QVERIFY(notes(page)->isHidden());
    }

    // A refused triangle says what is wrong with which value and marks those fields.
    void triangleNamesTheWrongValue() {
        struct Case {
            // Typed in this order, and Enter is pressed in the last one. The marked keys must
            // stand in the order a, b, c, A, B, as the loop below collects them and the lists are
            // compared item by item.
            std::vector<std::pair<const char*, const char*>> typed;
            const char* want;
            QStringList marked;
        };
        const Case cases[] = {
            {{{"a", "0"}, {"b", "4"}}, "a</span> skal være større end 0.", {"a"}},
            {{{"a", "-3"}, {"b", "4"}}, "a</span> kan ikke være negativ.", {"a"}},
            {{{"c", "5"}, {"A", "90"}}, "A</span> skal være mindre end 90°", {"A"}},
            {{{"a", "5"}, {"c", "3"}}, "skal være længere end kateten", {"a", "c"}},
        };
        for (const Case& c : cases) {
            app::MainWindow window;
            auto* page = openPage<app::TriPage>(window, "tri");
            for (const auto& [key, text] : c.typed)
                typeOn(page, key, text);
            QTest::keyClick(cardField(page, c.typed.back().first)->edit, Qt::Key_Return);
            QVERIFY2(fl::contains(notes(page)->html(), c.want), notes(page)->html().c_str());
            // The general sentence about the hypotenuse must not appear in place of, or beside,
            // the one that names the value at fault.
            QVERIFY(!fl::contains(notes(page)->html(), "Hypotenusen skal være den længste"));
            QCOMPARE(result(page), std::string());
            QStringList marked;
            // A marked field carries "err" in its "class" property. All five are looked at, so a
            // mark on a field that is not at fault fails the test as well.
            for (const char* key : {"a", "b", "c", "A", "B"})
                if (cardField(page, key)->edit->property("class").toString() ==
                    QStringLiteral("err"))
                    marked << key;
            QCOMPARE(marked, c.marked);
        }
    }
};

QTEST_MAIN(TestSimplePages)
#include "tst_simple_pages.moc"
