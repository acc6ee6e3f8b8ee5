#include <algorithm>
#include <cmath>

#include <QDir>
#include <QtTest>

#include "core/text_util.h"
#include "formula_lines.h"
#include "theme/theme.h"
#include "tools/page_driver.h"

using namespace pagedriver;

namespace {

bool near(double a, double b) {
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
}

// The window with the page scrolled to its result, for a look by eye when AMPELORA_SHOT_DIR
// is set.
void shoot(app::MainWindow& window, app::ToolPage* page, const char* name) {
    const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
    if (dir.isEmpty())
        return;
    window.resize(1200, 2400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(400);
    QVERIFY(page->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + ".png")));
}

// Where each input of the form stands in its card: the edits of the fields, then the lists.
QList<QRect> inputs(app::ToolPage* page) {
    QList<QRect> out;
    app::Card* card = form(page);
    for (const app::ValueField* f : card->fields())
        out << QRect(f->edit->mapTo(card, QPoint()), f->edit->size());
    for (const QComboBox* box : card->findChildren<QComboBox*>())
        out << QRect(box->mapTo(card, QPoint()), box->size());
    return out;
}

} // namespace

class TestCablePages : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void kabelSizesAndOffersTheCrossSection() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "kabel");
        QVERIFY(page);
        QCOMPARE(current(page, "System"), QStringLiteral("1"));
        QCOMPARE(current(page, "Leder"), QStringLiteral("0.0175"));
        QCOMPARE(text(page, "U"), QStringLiteral("230"));
        QCOMPARE(text(page, "cosphi"), QStringLiteral("1"));
        // The limit starts as table G.52.1's for other groups than lighting.
        QCOMPARE(text(page, "dUpmax"), QStringLiteral("5"));
        QVERIFY(button(page, "Find kablet"));
        QCOMPARE(button(page, "Ryd"), nullptr);
        type(page, "I", "16");
        type(page, "Lk", "25");
        click(page, "Find kablet");
        // The resistivity reaches the solver as a number also under the Danish locale.
        // 2 · 16 A · 25 m · 0,0175 / 1,5 mm² = 9,3333 V, 4,058 % of 230 V.
        QVERIFY(fl::contains(result(page), "Kabel: 1,5 mm² kobber"));
        QVERIFY(fl::contains(result(page), "✓ 4,058 % er under grænsen på 5 %"));
        QCOMPARE(window.resultList().front().name, std::string("q"));
        QCOMPARE(window.resultList().front().value, 1.5);
        choose(page, "Leder", "Aluminium (ρ = 0,0287)");
        QCOMPARE(stored("kabel_mat"), std::string("0.0287"));
        click(page, "Find kablet");
        QVERIFY(fl::contains(result(page), "aluminium"));
    }

    void kabelVoltageFollowsTheSystemUnlessTyped() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "kabel");
        choose(page, "System", "3-faset, symmetrisk belastning");
        QCOMPARE(text(page, "U"), QStringLiteral("400"));
        QCOMPARE(stored("kabel_sys"), std::string("3"));
        choose(page, "System", "1-faset (frem og tilbage)");
        QCOMPARE(text(page, "U"), QStringLiteral("230"));
        field(page, "U")->edit->clear();
        choose(page, "System", "3-faset, symmetrisk belastning");
        QCOMPARE(text(page, "U"), QStringLiteral("400"));
        type(page, "U", "690");
        choose(page, "System", "1-faset (frem og tilbage)");
        QCOMPARE(text(page, "U"), QStringLiteral("690"));
    }

    void kabelRemembersTheLimitOfTheLastCalculation() {
        store("kabel_sys", "3");
        {
            app::MainWindow window;
            app::ToolPage* page = open(window, "kabel");
            QCOMPARE(text(page, "U"), QStringLiteral("400"));
            type(page, "dUpmax", "3");
            QCOMPARE(stored("kabel_dU"), std::string("<none>"));
            type(page, "I", "32");
            type(page, "Lk", "60");
            click(page, "Find kablet");
            QVERIFY(fl::contains(result(page), "Kabel: 6 mm² kobber"));
            QCOMPARE(stored("kabel_dU"), std::string("3"));
            // Typed but never calculated: not remembered.
            type(page, "dUpmax", "5");
        }
        reloadStore();
        app::MainWindow window;
        app::ToolPage* page = open(window, "kabel");
        QCOMPARE(text(page, "dUpmax"), QStringLiteral("3"));
        QCOMPARE(current(page, "System"), QStringLiteral("3"));
        QCOMPARE(text(page, "I"), QString());
    }

    void dropPagesDifferByPhase() {
        app::MainWindow window;
        app::ToolPage* one = open(window, "sf1");
        QCOMPARE(text(one, "U_F"), QStringLiteral("230"));
        QCOMPARE(field(one, "U_N"), nullptr);
        QCOMPARE(text(one, "cosphi"), QStringLiteral("1"));
        app::ToolPage* three = open(window, "sf3");
        QCOMPARE(text(three, "U_N"), QStringLiteral("400"));
        QCOMPARE(field(three, "U_F"), nullptr);
        QCOMPARE(text(three, "cosphi"), QStringLiteral("0,9"));
        QCOMPARE(current(three, "Kabel: kabeltype"), QStringLiteral("pvik5"));
    }

    void dropCalculatesFromTheChosenCable() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "sf3");
        type(page, "I_B", "16");
        type(page, "l", "25");
        type(page, "cosphi", "0,8");
        choose(page, "Kabel: kabeltype", "PVIK/PVIKL/PVIKS/NOIK/NOIKL/NOBH – 3-leder");
        click(page, "Beregn");
        QVERIFY(fl::contains(result(page), "Spændingsfald 3-faset"));
        // √3 · I · L · (R cos φ + X sin φ), worked here on its own.
        const double dU = std::sqrt(3.0) * 16 * 0.025 * (12.1 * 0.8 + 0.108 * 0.6);
        QCOMPARE(resultNames(window), (std::vector<std::string>{"dU_n", "dUp"}));
        QVERIFY(near(window.resultList()[0].value, dU));
        QVERIFY(near(window.resultList()[1].value, dU * 100 / 400));
        // A missing reactance is the solver's message in the notes.
        choose(page, "Kabel: tværsnit", "300 mm²");
        click(page, "Beregn");
        QCOMPARE(result(page), std::string());
        QVERIFY(!notes(page)->isHidden());
        QVERIFY(fl::contains(notes(page)->html(), "Udfyld "));
    }

    // An impossible factor or voltage goes to the notes by name and marks its field; the next
    // good calculation takes the mark away.
    void dropRefusesImpossibleInputsAndMarksTheField() {
        struct Case {
            const char* id;
            const char* key;
            const char* typed;
            const char* fix;
            const char* want;
        };
        const Case cases[] = {
            {"sf3", "sf", "0", "1", "(samtidighedsfaktoren) skal være større end 0"},
            {"sf1", "sf", "-2", "0,8", "(samtidighedsfaktoren) skal være større end 0"},
            {"sf3", "uf", "0", "1,2", "(udvidelsesfaktoren) kan ikke være mindre end 1"},
            {"sf3", "U_N", "1e-300", "400",
             "(netspændingen) skal være en forsyningsspænding mellem 1 V og 1000 V"},
            {"sf1", "U_F", "1e-300", "230",
             "(fasespændingen) skal være en forsyningsspænding mellem 1 V og 1000 V"},
            {"sf3", "l", "1e400", "25", "er for stort til at regne med."},
        };
        for (const Case& c : cases) {
            app::MainWindow window;
            app::ToolPage* page = open(window, c.id);
            type(page, "I_B", "16");
            type(page, "l", "25");
            type(page, c.key, c.typed);
            click(page, "Beregn");
            QCOMPARE(result(page), std::string());
            QVERIFY(!notes(page)->isHidden());
            QVERIFY2(fl::contains(notes(page)->html(), c.want), c.want);
            for (app::ValueField* f : form(page)->findChildren<app::ValueField*>())
                QCOMPARE(f->edit->property("class").toString() == QStringLiteral("err"),
                         f->symbol == QString::fromLatin1(c.key));
            QVERIFY(window.resultList().empty());
            if (c.key == std::string("sf") && c.id == std::string("sf3"))
                shoot(window, page, "drop-sf-zero");
            // Typing takes the mark away at once; a run that succeeds leaves none either.
            type(page, c.key, c.fix);
            QCOMPARE(field(page, c.key)->edit->property("class").toString(), QString());
            field(page, c.key)->setError(true);
            click(page, "Beregn");
            QVERIFY2(!result(page).empty(), c.key);
            QCOMPARE(field(page, c.key)->edit->property("class").toString(), QString());
        }
    }

    // 11 kW at 3 × 400 V: the reminder stands by the cross-section, and the sheet says where a
    // motor's larger current comes from.
    void kabelMotorSheetSaysWhatItLeavesOut() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "kabel");
        choose(page, "System", "3-faset, symmetrisk belastning");
        type(page, "P", "11k");
        type(page, "cosphi", "0,85");
        type(page, "Lk", "35");
        type(page, "dUpmax", "4");
        click(page, "Find kablet");
        const std::string sheet = result(page);
        QVERIFY(fl::contains(sheet, "Kabel: 1,5 mm² kobber"));
        const auto reminder = sheet.find("Tværsnittet er kun valgt efter spændingsfaldet.");
        QVERIFY(reminder != std::string::npos);
        QVERIFY(reminder < sheet.find("Givet"));
        QVERIFY(fl::contains(sheet, "18,679 A og beskyttelsen"));
        QVERIFY(fl::contains(sheet, "med fx η = 0,9 bliver strømmen 20,754 A og ikke 18,679 A"));
        QVERIFY(fl::contains(sheet, "cos φ og kablets reaktans er ikke med"));
        shoot(window, page, "kabel-motor");

        type(page, "P", "0");
        click(page, "Find kablet");
        QCOMPARE(result(page), std::string());
        QVERIFY(fl::contains(notes(page)->html(), "(effekten) skal være større end 0."));
        QCOMPARE(field(page, "P")->edit->property("class").toString(), QStringLiteral("err"));
    }

    void ikmaxOffersTheLargestCurrent() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "ikmax");
        QCOMPARE(text(page, "U_N"), QStringLiteral("400"));
        QCOMPARE(text(page, "Ik_fr"), QStringLiteral("16k"));
        QCOMPARE(text(page, "cosphi_k"), QStringLiteral("0,3"));
        QCOMPARE(current(page, "Stikledning: tværsnit"), QStringLiteral("10"));
        type(page, "l", "10");
        click(page, "Beregn");
        QCOMPARE(resultNames(window), (std::vector<std::string>{"Ik_max"}));
        // U_N / (√3 · |Z_net + l · (R + jX)|), with Z_net from Ik_fr at cos φ_k.
        const double zNet = 400 / (std::sqrt(3.0) * 16000);
        const double r = zNet * 0.3 + 0.010 * 1.83;
        const double x = zNet * std::sqrt(1 - 0.09) + 0.010 * 0.091;
        QVERIFY(near(window.resultList()[0].value, 400 / (std::sqrt(3.0) * std::hypot(r, x))));
        // The page's hint and its sheet square the sums alike: ΣR² would read as a sum of squares.
        const QString formula = QStringLiteral("√((ΣR)² + (ΣX)²)");
        QVERIFY(fl::contains(result(page), formula.toStdString()));
        const auto labels = page->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [&](const QLabel* l) {
            // No-break spaces keep the formula on one line.
            return QString(l->text())
                .replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
                .contains(formula);
        }));
        click(page, "Ryd");
        QCOMPARE(text(page, "l"), QString());
        QCOMPARE(text(page, "R_l"), QStringLiteral("1,83"));
        QCOMPARE(text(page, "X_l"), QStringLiteral("0,091"));
    }

    void ikminUsesTheChosenCharacteristic() {
        store("ikmin_stik_mat", "al");
        store("ikmin_stik_q", "16");
        store("ikmin_grp_q", "2.5");
        app::MainWindow window;
        app::ToolPage* page = open(window, "ikmin");
        QCOMPARE(text(page, "U_F"), QStringLiteral("230"));
        QCOMPARE(text(page, "k_fr"), QStringLiteral("5"));
        QCOMPARE(text(page, "k_v"), QStringLiteral("1,5"));
        QCOMPARE(current(page, "Karakteristik"), QStringLiteral("5"));
        type(page, "I_Nks", "35");
        type(page, "l_stik", "20");
        type(page, "l_grp", "10");
        click(page, "Beregn");
        QVERIFY(!fl::contains(result(page), "Kontrol"));
        QCOMPARE(resultNames(window), (std::vector<std::string>{"Ik_gt", "Ik_bg"}));
        const double ikGt = 1 / (1 / 175.0 + 2 * 1.5 * 20 * 1.91 / (1000 * 230));
        const double ikBg = 1 / (1 / ikGt + 2 * 1.5 * 10 * 7.41 / (1000 * 230));
        QVERIFY(near(window.resultList()[0].value, ikGt));
        QVERIFY(near(window.resultList()[1].value, ikBg));

        type(page, "I_Ngrp", "16");
        const struct {
            const char* text;
            const char* value;
            const char* trip;
        } cases[] = {{"C – slår fra ved 10 × mærkestrømmen", "10", "160 A"},
                     {"D – slår fra ved 20 × mærkestrømmen", "20", "320 A"},
                     {"B – slår fra ved 5 × mærkestrømmen", "5", "80 A"}};
        for (const auto& c : cases) {
            choose(page, "Karakteristik", c.text);
            QCOMPARE(stored("ikmin_char"), std::string(c.value));
            click(page, "Beregn");
            const std::string html = result(page);
            QVERIFY2(fl::contains(html, c.trip), c.value);
            QCOMPARE(fl::contains(html, "✓ 139,29 A er større end 80 A – afbryderen slår fra"),
                     std::string(c.value) == "5");
            QCOMPARE(fl::contains(html, "afbryderen slår ikke sikkert fra"),
                     std::string(c.value) != "5");
        }
    }

    void ikminCharacteristicComesBack() {
        store("ikmin_char", "10");
        {
            app::MainWindow window;
            app::ToolPage* page = open(window, "ikmin");
            QCOMPARE(current(page, "Karakteristik"), QStringLiteral("10"));
            choose(page, "Karakteristik", "D – slår fra ved 20 × mærkestrømmen");
        }
        reloadStore();
        app::MainWindow window;
        app::ToolPage* page = open(window, "ikmin");
        QCOMPARE(current(page, "Karakteristik"), QStringLiteral("20"));
        store("ikmin_char", "7");
        app::MainWindow other;
        QCOMPARE(current(open(other, "ikmin"), "Karakteristik"), QStringLiteral("5"));
    }

    // One column for the whole form: every edit and every list starts at one x at the usual
    // and the largest text size, and typing into a field moves nothing. The voltage-drop and
    // the smallest short-circuit page stand for their siblings, which the page sweep also
    // checks.
    void everyInputStartsInOneColumn() {
        const auto restore = qScopeGuard([] { app::setTextScale(1.0); });
        for (double scale : {1.0, 1.3}) {
            app::setTextScale(scale); // before the window, which styles itself once
            app::MainWindow window;
            QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
            QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("textSize"))->currentIndex(),
                     scale > 1 ? 2 : 0);
            for (const char* id : {"sf1", "ikmin"}) {
                const QString name = QStringLiteral("%1 at %2").arg(id).arg(scale);
                app::ToolPage* page = open(window, id);
                QTest::qWait(50);
                const QList<QRect> before = inputs(page);
                for (const QRect& r : before)
                    QVERIFY2(r.x() == before.front().x(),
                             qPrintable(QStringLiteral("%1: an input at %2, the first at %3")
                                            .arg(name)
                                            .arg(r.x())
                                            .arg(before.front().x())));
                app::ValueField* length = field(page, id == std::string("sf1") ? "l" : "l_stik");
                length->edit->setFocus();
                QTest::keyClicks(length->edit, QStringLiteral("25"));
                QTest::qWait(50);
                QVERIFY2(inputs(page) == before, qPrintable(name));
            }
        }
    }

    // At the largest text size in a 1280 × 860 window every dimensioning sheet keeps each
    // formula line whole where its card has room: the voltage drop's ΔU line broke after "sin"
    // and its numbers inside the brackets, the value row's note column taking their room. A
    // narrower sheet that must wrap them breaks after an operator only: never between cos and
    // φ, inside a number or between it and its unit, after "(" or before ")".
    void formulaLinesWrapOnlyWhereTheyMust() {
        const auto restore = qScopeGuard([] { app::setTextScale(1.0); });
        app::setTextScale(1.3); // before the window, which styles itself once
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
        struct Case {
            const char* id;
            const char* button;
            std::vector<std::pair<const char*, const char*>> typed;
        };
        const Case cases[] = {
            {"kabel", "Find kablet", {{"I", "16"}, {"Lk", "25"}}},
            {"sf1", "Beregn", {{"I_B", "16"}, {"l", "25"}, {"cosphi", "0,8"}}},
            {"sf3", "Beregn", {{"I_B", "16"}, {"l", "25"}, {"cosphi", "0,8"}}},
            {"ikmax", "Beregn", {{"l", "10"}}},
            {"ikmin",
             "Beregn",
             {{"I_Nks", "35"}, {"l_stik", "20"}, {"l_grp", "10"}, {"I_Ngrp", "16"}}},
        };
        int narrowBreaks = 0;
        for (const Case& c : cases) {
            app::ToolPage* page = open(window, c.id);
            for (const auto& [key, value] : c.typed)
                type(page, key, value);
            click(page, c.button);
            app::SheetView* view = page->findChild<app::ResultArea*>()->view();
            QVERIFY2(!formulalines::formulaBlocks(view->document()).empty(), c.id);
            const QStringList wraps = formulalines::needlessWraps(view->document());
            QVERIFY2(wraps.isEmpty(), qPrintable(QString(c.id) + ": " + wraps.join("; ")));
            // Step 4 of the voltage drop, its formula and its numbers (cos φ 0,8, sin φ 0,6).
            if (c.id == std::string("sf1")) {
                QStringList lines;
                for (const QTextBlock& block : formulalines::formulaBlocks(view->document()))
                    if (block.layout()->lineCount() == 1)
                        lines << formulalines::plain(block.text());
                QVERIFY(lines.contains("IB,dim · L · (Rl · cos φ + Xl · sin φ)"));
                QVERIFY(lines.contains("16 · 0,025 · (12,1 · 0,8 + 0,108 · 0,6)"));
            }
            // As narrow as the sheet still wraps at whole words only.
            app::SheetView narrow;
            narrow.resize(560, 100);
            narrow.setContent({view->html(), view->images()});
            QCOMPARE(narrow.wordWrapMode(), QTextOption::WordWrap);
            const QStringList bad = formulalines::badBreaks(narrow.document(), &narrowBreaks);
            QVERIFY2(bad.isEmpty(), qPrintable(QString(c.id) + ": " + bad.join("; ")));
        }
        QVERIFY(narrowBreaks > 0);
    }

    // The button used keeps the keyboard's focus through the busy calculation.
    void findKeepsTheFocusOnTheButton() {
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window));
        app::ToolPage* page = open(window, "kabel");
        type(page, "I", "16");
        type(page, "Lk", "25");
        QPushButton* find = button(page, "Find kablet");
        shelltest::pressSpace(find);
        QVERIFY(fl::contains(result(page), "Kabel: 1,5 mm² kobber"));
        QCOMPARE(QApplication::focusWidget(), find);
        QVERIFY(QApplication::focusWidget() != shelltest::gearButton(window));
    }
};

QTEST_MAIN(TestCablePages)
#include "tst_cable_pages.moc"
