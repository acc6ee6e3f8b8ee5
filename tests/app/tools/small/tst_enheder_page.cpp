#include <cmath>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "core/text_util.h"
#include "settle.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "small_fixture.h"
#include "tools/small/enheder_page.h"
#include "widgets/value_field.h"

namespace {

QStringList marked(app::EnhederPage* page) {
    QStringList on;
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->property("class").toString() == QStringLiteral("tab") && b->property("on").toBool())
            on << b->text();
    return on;
}

app::ValueField* field(app::EnhederPage* page, const char* symbol) {
    for (app::ValueField* f : page->converter()->findChildren<app::ValueField*>())
        if (f->symbol == QLatin1String(symbol) && f->isVisibleTo(page->converter()))
            return f;
    return nullptr;
}

void type(app::EnhederPage* page, const char* symbol, const char* text) {
    app::ValueField* f = field(page, symbol);
    QVERIFY2(f, symbol);
    QTest::keyClicks(f->edit, QString::fromUtf8(text));
}

std::string sheet(app::EnhederPage* page) {
    return page->resultSheet()->html();
}

} // namespace

class TestEnhederPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void conversions() {
        struct Case {
            const char* tab;
            const char* symbol;
            const char* typed;
            int from; // index in "Fra"
            const char* want;
            const char* want2;
        };
        const Case cases[] = {
            {"Energi", "ev", "1", 4, "<td>J</td><td class=\"right\"><b>3600000</b>",
             "<td>MJ</td><td class=\"right\"><b>3,6</b>"},
            {"Temperatur", "ev", "0", 1, "<td>°C</td><td class=\"right\"><b>−273,15</b>",
             "<td>°F</td><td class=\"right\"><b>−459,67</b>"},
            {"Tværsnit og diameter", "ed", "2", 0, "<b>3,1416 mm²</b>", "<b>1 mm</b>"},
            {"Tværsnit og diameter", "eq", "1,5", 0, "<b>1,382 mm</b>", ""},
            {"Præfikser", "ev", "4,7k", 0,
             "<td>k (kilo, 10³)</td><td class=\"right\"><b>4,7 kΩ</b>", "<b>4700 Ω</b>"},
        };
        // 1 kWh = 1000 W · 3600 s; a circle of 1,5 mm² has d = √(4q/π).
        QCOMPARE(1000.0 * 3600, 3600000.0);
        const double d = std::sqrt(4 * 1.5 / M_PI);
        QCOMPARE(std::round(d * 1000) / 1000, 1.382);
        QVERIFY(std::abs(M_PI * d * d / 4 - 1.5) < 1e-12);
        for (const Case& c : cases) {
            shell.reset();
            app::MainWindow window;
            auto* page = smalltest::open<app::EnhederPage>(window, "enheder");
            smalltest::click(page, c.tab);
            if (page->unitLine())
                page->unitLine()->setText(QStringLiteral("Ω"));
            if (page->unitChoiceBox())
                page->unitChoiceBox()->setCurrentIndex(c.from);
            QVERIFY(sheet(page).empty());
            // Empty, the sheet is no Tab stop: Tab from the last input frames no empty box.
            QVERIFY(!(page->resultSheet()->focusPolicy() & Qt::TabFocus));
            type(page, c.symbol, c.typed);
            QVERIFY2(fl::contains(sheet(page), c.want), sheet(page).c_str());
            QVERIFY2(fl::contains(sheet(page), c.want2), c.want2);
        }
    }

    // A value typed with its unit is told where the unit goes, in the line beside the field,
    // on the tab the student is on; the diameter field reads its own unit and the metre.
    void aUnitTypedWithTheValueIsSentToItsPlace() {
        const struct {
            const char* tab;
            const char* symbol;
            const char* typed;
            const char* said;
        } cases[] = {
            {"Præfikser", "ev", "4,7 kV", "og kV i feltet Enhed"},
            {"Tid", "ev", "365 dage", "vælg „døgn“ under Fra"},
            {"Tid", "ev", "abc", "kan ikke læses"},
            {"Tværsnit og diameter", "ed", "2 mm", ""},
            // m is the metre where it is a unit, not milli.
            {"Længde", "ev", "5 m", "vælg „m“ under Fra"},
            {"Længde", "ev", "5k", "= 5000"},
            {"Tværsnit og diameter", "ed", "2,3 m", "= 2300"},
        };
        app::MainWindow window;
        auto* page = smalltest::open<app::EnhederPage>(window, "enheder");
        for (const auto& c : cases) {
            smalltest::click(page, c.tab);
            type(page, c.symbol, c.typed);
            const QString line = field(page, c.symbol)->interpLabel->text();
            if (*c.said)
                QVERIFY2(line.contains(QString::fromUtf8(c.said)), qPrintable(line));
            else
                QVERIFY2(!line.contains(QStringLiteral("color")), qPrintable(line));
        }
        // Nothing is converted from a value the field does not take.
        smalltest::click(page, "Længde");
        type(page, "ev", "5 m");
        QVERIFY(sheet(page).empty());
    }

    // Where the converter is narrow, the line of where a unit goes stands under the field
    // instead of running past the page's edge.
    void aLongLineGoesUnderItsFieldWhereNarrow() {
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* page = smalltest::open<app::EnhederPage>(window, "enheder");
        smalltest::click(page, "Længde");
        QTest::qWait(20); // a layout shows its new fields on the next turn of the loop
        type(page, "ev", "5 m");
        app::ValueField* value = field(page, "ev");
        page->converter()->resize(1200, page->converter()->height());
        QVERIFY(!value->isStacked());
        page->converter()->resize(520, page->converter()->height());
        QVERIFY(value->isStacked());
        QVERIFY(value->widthBesideSymbol(true) + value->symbolLabel->width() <= 520);
    }

    // With diameter and cross-section both filled, the field typed last is used, and the
    // sheet says which; a prefix written in the unit is read.
    void lastTypedCircleFieldAndPrefixedUnit() {
        app::MainWindow window;
        auto* page = smalltest::open<app::EnhederPage>(window, "enheder");
        smalltest::click(page, "Tværsnit og diameter");
        type(page, "ed", "2");
        type(page, "eq", "10");
        QVERIFY2(fl::contains(sheet(page), "regnet ud fra tværsnittet, som du skrev sidst"),
                 sheet(page).c_str());
        QVERIFY(fl::contains(sheet(page), "<b>3,5682 mm</b>")); // √(40 / π)
        type(page, "ed", "5"); // the diameter now reads 25 mm and was typed last
        QVERIFY2(fl::contains(sheet(page), "regnet ud fra diameteren, som du skrev sidst"),
                 sheet(page).c_str());
        QVERIFY(fl::contains(sheet(page), "<b>490,87 mm²</b>")); // π/4 · 25²

        smalltest::click(page, "Præfikser");
        page->unitLine()->setText(QStringLiteral("mA"));
        type(page, "ev", "350");
        QVERIFY2(fl::contains(sheet(page), "<td>(ingen)</td><td class=\"right\"><b>0,35 A</b>"),
                 sheet(page).c_str());
        QVERIFY(!fl::contains(sheet(page), "kmA"));
    }

    void prefixUnitIsRemembered() {
        {
            app::MainWindow window;
            auto* page = smalltest::open<app::EnhederPage>(window, "enheder");
            QCOMPARE(marked(page), QStringList{"Præfikser"});
            QCOMPARE(page->unitLine()->text(), QStringLiteral("A"));
            QVERIFY(sheet(page).empty());
            type(page, "ev", "4,7k");
            QVERIFY(fl::contains(sheet(page), "<b>4,7 kA</b>"));
            page->unitLine()->selectAll();
            QTest::keyClicks(page->unitLine(), QStringLiteral("V"));
            QCOMPARE(smalltest::stored("enh_u"), std::string("\"V\""));
            QVERIFY(fl::contains(sheet(page), "<b>4,7 kV</b>"));
            QVERIFY(!fl::contains(sheet(page), "kA"));
            window.setDecimalComma(false);
            QVERIFY(fl::contains(sheet(page), "<b>4.7 kV</b>"));
        }
        app::MainWindow window;
        auto* page = smalltest::open<app::EnhederPage>(window, "enheder");
        QCOMPARE(page->unitLine()->text(), QStringLiteral("V"));
    }

    void tabsRebuildTheInputs() {
        app::MainWindow window;
        auto* page = smalltest::open<app::EnhederPage>(window, "enheder");
        smalltest::click(page, "Energi");
        QCOMPARE(marked(page), QStringList{"Energi"});
        QCOMPARE(smalltest::stored("enh_cat"), std::string("\"Energi\""));
        type(page, "ev", "1");
        page->unitChoiceBox()->setCurrentIndex(4);
        QVERIFY(fl::contains(sheet(page), "<b>3600000</b>"));
        QCOMPARE(field(page, "ev")->text(), QStringLiteral("1"));
        // The same tab again starts afresh.
        smalltest::click(page, "Energi");
        QCOMPARE(field(page, "ev")->text(), QString());
        QCOMPARE(page->unitChoiceBox()->currentText(), QStringLiteral("J"));
        QVERIFY(sheet(page).empty());

        // Fifty switches leave only the current inputs: one value field and the "Fra" row.
        const char* const names[] = {"Præfikser", "Effekt", "Tværsnit og diameter", "Tid"};
        for (int i = 0; i < 50; ++i)
            smalltest::click(page, names[i % 4]);
        apptest::runDeferredDeletes();
        QCOMPARE(marked(page), QStringList{"Effekt"});
        QCOMPARE(page->converter()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 2);
        QCOMPARE(page->converter()->findChildren<QLineEdit*>().size(), 1);
        QVERIFY(!page->unitLine());
        // The prefix row went with its tab: typing in it no longer reaches the page.
        smalltest::click(page, "Præfikser");
        QLineEdit* unit = page->unitLine();
        smalltest::click(page, "Tid");
        apptest::runDeferredDeletes();
        QVERIFY(!page->converter()->findChildren<QLineEdit*>().contains(unit));
    }

    // The results list writes into the field used last, which may be the unit field of a
    // prefix row that a tab switch has just removed.
    void resultIntoRemovedUnitField() {
        app::MainWindow window;
        window.show();
        auto* page = smalltest::open<app::EnhederPage>(window, "enheder");
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLineEdit* unit = page->unitLine();
        unit->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(window.lastUsedField(), unit);
        smalltest::click(page, "Energi");
        QVERIFY(!page->unitLine());
        window.addResult("U", 5, "V");
        QPushButton* chip = nullptr;
        for (QPushButton* b :
             window.findChild<QWidget*>(QStringLiteral("results"))->findChildren<QPushButton*>())
            chip = b->isVisibleTo(&window) ? b : chip;
        QVERIFY(chip);
        chip->click();
        // Nothing reached the page: the unit stays unstored and the new tab's sheet is empty.
        QCOMPARE(smalltest::stored("enh_u"), fl::JsonValue().dump());
        QVERIFY(sheet(page).empty());
        apptest::runDeferredDeletes();
    }

    // Every group labels its fields as the program writes quantities, never by their keys.
    void fieldsShowSymbolsNotKeys() {
        struct Case {
            const char* tab;
            QStringList labels;
        };
        const Case cases[] = {
            {"Præfikser", {"Værdi"}}, {"Energi", {"Værdi"}},
            {"Effekt", {"Værdi"}},    {"Tværsnit og diameter", {"d", "q"}},
            {"Vinkel", {"Værdi"}},    {"Tid", {"Værdi"}},
            {"Længde", {"Værdi"}},    {"Temperatur", {"Værdi"}},
        };
        app::MainWindow window;
        auto* page = smalltest::open<app::EnhederPage>(window, "enheder");
        QStringList tabs;
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->property("class").toString() == QStringLiteral("tab"))
                tabs << b->text();
        QCOMPARE(tabs.size(), int(std::size(cases)));
        for (const Case& c : cases) {
            smalltest::click(page, c.tab);
            apptest::runDeferredDeletes();
            QStringList labels;
            for (app::ValueField* f : page->converter()->findChildren<app::ValueField*>()) {
                labels << f->symbolLabel->text();
                QVERIFY2(f->symbolLabel->text() != f->symbol, c.tab);
            }
            QCOMPARE(labels, c.labels);
        }
    }

    void unknownStoredCategory() {
        smalltest::store("enh_cat", "\"Volumen\"");
        app::MainWindow window;
        auto* page = smalltest::open<app::EnhederPage>(window, "enheder");
        QCOMPARE(marked(page), QStringList());
        QVERIFY(field(page, "ev"));
        QCOMPARE(page->unitChoiceBox()->count(), 0);
        type(page, "ev", "5");
        QVERIFY(sheet(page).empty());
    }
};

QTEST_MAIN(TestEnhederPage)
#include "tst_enheder_page.moc"
