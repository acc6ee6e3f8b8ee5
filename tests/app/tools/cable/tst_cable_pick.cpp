/*
 * Drives the cable chooser through the widgets of a real main window: a test picks a conductor,
 * size or cable type in a combo box, then reads the R_l and X_l fields, their placeholders and the
 * stored keys. Choices are stored under a prefix such as "sf1" or "ikmin_grp", so two choosers on
 * one page stay apart. The store and settings are shared by the whole process, so init resets the
 * shell before each test. Stored choices, rounding and decimal sign are set before the page is
 * opened, because its first fill already uses them.
 */
#include <QtTest>

#include "core/settings.h"
#include "core/text_util.h"
#include "tools/page_driver.h"

using namespace pagedriver;

namespace {

// Shown in an emptied field when the table has no value: kNoR in R_l, kNoX in X_l. The tests
// compare the whole text, so a change of wording on the page must be made here too.
const QString kNoR = QStringLiteral("findes ikke i tabellen – skriv værdien");
const QString kNoX = QStringLiteral("findes ikke for denne kabeltype – skriv værdien");

// The key must name a visible field, since the result of field() is dereferenced unchecked; text()
// is the one that tolerates a missing field.
QString placeholder(app::ToolPage* page, const char* key) {
    return field(page, key)->edit->placeholderText();
}

} // namespace

// The cable chooser as the pages hold it: on "sf1" with a type row, on "ikmin" twice without.
class TestCablePick : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void rowsAndFirstFill() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "sf1");
        QComboBox* material = choice(page, "Kabel: leder");
        QComboBox* size = choice(page, "Kabel: tværsnit");
        QComboBox* type = choice(page, "Kabel: kabeltype");
        // A missing row ends the test here, before the pointers are used below.
        QVERIFY(material && size && type);
        QCOMPARE(material->count(), 2);
        QCOMPARE(material->itemText(0), QStringLiteral("Kobber (Cu)"));
        QCOMPARE(size->count(), 16);
        // The item data is the stored key and keeps its decimal point; the item text alone follows
        // the decimal sign, so 1.5 is shown as 1,5.
        QCOMPARE(size->itemData(0).toString(), QStringLiteral("1.5"));
        QCOMPARE(size->itemText(0), QStringLiteral("1,5 mm²"));
        QCOMPARE(size->itemData(15).toString(), QStringLiteral("300"));
        QCOMPARE(size->itemText(15), QStringLiteral("300 mm²"));
        QCOMPARE(type->count(), 10);
        QCOMPARE(type->currentData().toString(), QStringLiteral("pvik3"));
        // Copper 1,5 mm² with the decimal comma on; the keys are written at construction.
        QCOMPARE(text(page, "R_l"), QStringLiteral("12,1"));
        QCOMPARE(text(page, "X_l"), QStringLiteral("0,108"));
        QCOMPARE(stored("sf1_mat"), std::string("cu"));
        QCOMPARE(stored("sf1_q"), std::string("1.5"));
        QCOMPARE(stored("sf1_type"), std::string("pvik3"));
        QCOMPARE(placeholder(page, "R_l"), QString());
    }

    void choicesFillAndAreStored() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "sf3");
        // The starting type belongs to the page: pvik5 here, pvik3 on "sf1".
        QCOMPARE(current(page, "Kabel: kabeltype"), QStringLiteral("pvik5"));
        choose(page, "Kabel: leder", "Aluminium (Al)");
        // Aluminium is not made in 1,5 mm².
        QCOMPARE(text(page, "R_l"), QString());
        QCOMPARE(placeholder(page, "R_l"), kNoR);
        choose(page, "Kabel: tværsnit", "16 mm²");
        QCOMPARE(text(page, "R_l"), QStringLiteral("1,91"));
        QCOMPARE(placeholder(page, "R_l"), QString());
        QCOMPARE(stored("sf3_mat"), std::string("al"));
        QCOMPARE(stored("sf3_q"), std::string("16"));
        choose(page, "Kabel: leder", "Kobber (Cu)");
        choose(page, "Kabel: tværsnit", "300 mm²");
        // Both lookups miss at once here, and each field gets its own wording.
        QCOMPARE(text(page, "R_l"), QString());
        QCOMPARE(placeholder(page, "R_l"), kNoR);
        QCOMPARE(text(page, "X_l"), QString());
        QCOMPARE(placeholder(page, "X_l"), kNoX);
        // A value typed into the asking field is the user's until the next choice.
        type(page, "R_l", "0,0601");
        QCOMPARE(text(page, "R_l"), QStringLiteral("0,0601"));
        choose(page, "Kabel: tværsnit", "16 mm²");
        // The new choice overwrites the typed 0,0601 with the table's value for copper 16 mm², and
        // X_l stops asking because pvik5 has a reactance at that size.
        QCOMPARE(text(page, "R_l"), QStringLiteral("1,15"));
        QCOMPARE(placeholder(page, "X_l"), QString());
    }

    void decimalPointFillsWithAPoint() {
        app::MainWindow window;
        window.setDecimalComma(false);
        app::ToolPage* page = open(window, "ikmax");
        // 1.83 is not the value of the first size, which gives 12,1, so this page starts on a size
        // further down its list.
        QCOMPARE(text(page, "R_l"), QStringLiteral("1.83"));
        QCOMPARE(choice(page, "Stikledning: tværsnit")->itemText(0), QStringLiteral("1.5 mm²"));
    }

    // The two-decimal display rounding does not shorten a table value typed into a field.
    void tableValuesKeepTheirDigitsUnderTwoDecimals() {
        // With two decimals, 0,1017 would be cut to 0,10, so the full text below shows that the
        // fill bypasses the rounding.
        fl::settings().rounding = "d2";
        app::MainWindow window;
        app::ToolPage* page = open(window, "sf1");
        choose(page, "Kabel: tværsnit", "185 mm²");
        QCOMPARE(text(page, "R_l"), QStringLiteral("0,1017"));
    }

    void storedChoicesComeBackAndABogusSizeFallsToTheFirst() {
        store("sf1_mat", "al");
        store("sf1_q", "25");
        store("sf1_type", "pvik5");
        // 17 is not among the sizes offered, while the three "sf1" values are all valid.
        store("ikmax_q", "17");
        app::MainWindow window;
        app::ToolPage* page = open(window, "sf1");
        QCOMPARE(current(page, "Kabel: leder"), QStringLiteral("al"));
        QCOMPARE(current(page, "Kabel: tværsnit"), QStringLiteral("25"));
        QCOMPARE(current(page, "Kabel: kabeltype"), QStringLiteral("pvik5"));
        QCOMPARE(text(page, "R_l"), QStringLiteral("1,2"));
        app::ToolPage* ikmax = open(window, "ikmax");
        QCOMPARE(current(ikmax, "Stikledning: tværsnit"), QStringLiteral("1.5"));
        // The replacement is written back, so the store no longer holds 17 once the page is open.
        QCOMPARE(stored("ikmax_q"), std::string("1.5"));
        QCOMPARE(text(ikmax, "R_l"), QStringLiteral("12,1"));
    }

    void withoutATypeRowNoTypeIsStoredAndNoReactanceField() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "ikmin");
        QCOMPARE(choice(page, "Stikledning: kabeltype"), nullptr);
        QCOMPARE(choice(page, "Gruppeledning: kabeltype"), nullptr);
        QCOMPARE(field(page, "X_l"), nullptr);
        QCOMPARE(text(page, "R_lstik"), QStringLiteral("1,83"));
        QCOMPARE(text(page, "R_lgrp"), QStringLiteral("12,1"));
        // Changing one chooser must leave the other alone: R_lgrp goes from 12,1 to 7,41 while
        // R_lstik stays at 1,83.
        choose(page, "Gruppeledning: tværsnit", "2,5 mm²");
        QCOMPARE(text(page, "R_lgrp"), QStringLiteral("7,41"));
        QCOMPARE(text(page, "R_lstik"), QStringLiteral("1,83"));
        QCOMPARE(stored("ikmin_grp_q"), std::string("2.5"));
        QCOMPARE(stored("ikmin_stik_q"), std::string("10"));
        QCOMPARE(stored("ikmin_stik_type"), std::string("<none>"));
        QCOMPARE(stored("ikmin_grp_type"), std::string("<none>"));
    }

    void clearRefillsFromTheChoices() {
        app::MainWindow window;
        app::ToolPage* page = open(window, "sf1");
        choose(page, "Kabel: tværsnit", "2,5 mm²");
        type(page, "R_l", "9");
        type(page, "X_l", "1");
        type(page, "U_F", "240");
        click(page, "Ryd");
        QCOMPARE(text(page, "U_F"), QStringLiteral("230"));
        // "Ryd" resets U_F to its default but keeps the chosen 2,5 mm², so R_l becomes 7,41 and
        // not the 12,1 of the starting size.
        QCOMPARE(text(page, "R_l"), QStringLiteral("7,41"));
        QCOMPARE(text(page, "X_l"), QStringLiteral("0,099"));
        // An asking placeholder comes back after "Ryd" too.
        choose(page, "Kabel: leder", "Aluminium (Al)");
        click(page, "Ryd");
        // Had "Ryd" put the conductor back to copper, R_l would be filled and the placeholder
        // empty.
        QCOMPARE(placeholder(page, "R_l"), kNoR);
    }
};

QTEST_MAIN(TestCablePick)
#include "tst_cable_pick.moc"
