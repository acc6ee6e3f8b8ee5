#include <cmath>
#include <limits>

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/page.h"
#include "widgets/value_field.h"

namespace {

QWidget* panel(const app::MainWindow& window) {
    return window.findChild<QWidget*>(QStringLiteral("results"));
}

// The chips now in the panel, newest first, those with no room included; chips being
// replaced are already out of it. They share the row of the header label.
QList<QPushButton*> chips(const app::MainWindow& window) {
    QList<QPushButton*> out;
    QLayout* row = panel(window)->findChild<QLabel*>()->parentWidget()->layout();
    for (int i = 0; i < row->count(); ++i)
        if (auto* chip = qobject_cast<QPushButton*>(row->itemAt(i)->widget());
            chip && chip->objectName() != QStringLiteral("olderResults"))
            out.append(chip);
    return out;
}

QStringList chipTexts(const app::MainWindow& window) {
    QStringList out;
    for (QPushButton* chip : chips(window))
        out.append(chip->text());
    return out;
}

void focusIn(QLineEdit* field) {
    QFocusEvent event(QEvent::FocusIn);
    QCoreApplication::sendEvent(field, &event);
}

// A line edit on a page of the stack, as if the user had typed into it.
QLineEdit* fieldOn(app::MainWindow& window, const QString& pageId) {
    window.navigate(pageId);
    auto* field = new QLineEdit(window.cachedPage(pageId)->widget());
    focusIn(field);
    return field;
}

} // namespace

class TestResultsList : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }

    void init() { shell.reset(); }

    void chipsShowSymbolValueAndUnit() {
        app::MainWindow window;
        QVERIFY(panel(window)->isHidden());
        window.addResult("R_tot", 1000, "Ω");
        window.addResult("ans", 5, "");
        window.addResult("cosphi", 0.85, "");
        window.addResult("U", 1.5e-5, "V");
        QVERIFY(!panel(window)->isHidden());
        QCOMPARE(panel(window)->findChild<QLabel*>()->text(),
                 QStringLiteral("Resultater (klik for at indsætte i det sidste felt, du brugte):"));
        QCOMPARE(chipTexts(window),
                 QStringList({"U = 15·10⁻⁶ V", "cos φ = 0,85", "ans = 5", "Rtot = 1000 Ω"}));
    }

    // A numbered quantity keeps its index readable as a subscript: the transformer's U₁.
    void chipsWriteDigitIndicesAsSubscripts() {
        app::MainWindow window;
        window.addResult("U1", 2300, "V");
        window.addResult("R12", 5, "Ω");
        window.addResult("I_R", 2, "A");
        QCOMPARE(chipTexts(window), QStringList({"IR = 2 A", "R₁₂ = 5 Ω", "U₁ = 2300 V"}));
    }

    void keepsTheTenNewest() {
        app::MainWindow window;
        for (int i = 1; i <= 11; ++i)
            window.addResult("U", i, "V");
        QCOMPARE(window.resultList().size(), std::size_t(10));
        const QStringList texts = chipTexts(window);
        QCOMPARE(texts.size(), 10);
        QCOMPARE(texts.first(), QStringLiteral("U = 11 V"));
        QCOMPARE(texts.last(), QStringLiteral("U = 2 V"));
    }

    void aRepeatedResultMovesToTheFront() {
        app::MainWindow window;
        window.addResult("A", 2.2647, "m²");
        window.addResult("U", 230, "V");
        window.addResult("A", 2.2647, "m²");
        QCOMPARE(chipTexts(window), QStringList({"A = 2,2647 m²", "U = 230 V"}));
        QCOMPARE(window.resultList().size(), std::size_t(2));
        // Another quantity, unit or value is another result, even when the chip rounds alike.
        window.addResult("I", 2.2647, "m²");
        window.addResult("A", 2.2647, "cm²");
        window.addResult("A", 2.26471, "m²");
        QCOMPARE(window.resultList().size(), std::size_t(5));
    }

    // One line however many results there are: the chips without room give way, oldest first,
    // to a button whose menu offers them; a result taken from the menu is inserted as from its
    // chip.
    void theChipsStayOnOneLine() {
        app::MainWindow window;
        window.resize(1024, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.addResult("U", 230, "V");
        const int height = panel(window)->height();
        for (int i = 1; i <= 10; ++i)
            window.addResult("R_tot", 1000.0 * i + 0.123456, "Ω");
        QCOMPARE(panel(window)->height(), height);
        const QList<QPushButton*> all = chips(window);
        QCOMPARE(all.size(), 10);
        QStringList hidden;
        for (QPushButton* chip : all) {
            if (chip->isHidden()) {
                hidden << chip->text();
                continue;
            }
            QVERIFY2(hidden.isEmpty(), "an older chip shown after a newer one with no room");
            QCOMPARE(chip->y(), all.first()->y());
            // Whole, with its whole text.
            QVERIFY(panel(window)->rect().contains(
                QRect(chip->mapTo(panel(window), QPoint()), chip->size())));
            QCOMPARE(chip->width(), chip->sizeHint().width());
        }
        QVERIFY(!hidden.isEmpty());
        QVERIFY(!all.first()->isHidden());
        auto* older = panel(window)->findChild<QPushButton*>(QStringLiteral("olderResults"));
        QVERIFY(older && older->isVisible());
        QCOMPARE(older->text(), QStringLiteral("+%1 ældre").arg(hidden.size()));
        QVERIFY(panel(window)->rect().contains(
            QRect(older->mapTo(panel(window), QPoint()), older->size())));
        const QList<QAction*> offered = older->findChild<QMenu*>()->actions();
        QStringList texts;
        for (const QAction* action : offered)
            texts << action->text();
        QCOMPARE(texts, hidden);
        // The oldest kept: the first of the ten values (230 V was the eleventh result).
        QLineEdit* field = fieldOn(window, QStringLiteral("trafo"));
        offered.last()->trigger();
        QCOMPARE(field->text(), QStringLiteral("1000,123456"));
    }

    void nonFiniteValuesAreDropped() {
        app::MainWindow window;
        window.addResult("I", std::numeric_limits<double>::quiet_NaN(), "A");
        window.addResult("I", std::numeric_limits<double>::infinity(), "A");
        QVERIFY(window.resultList().empty());
        QVERIFY(panel(window)->isHidden());
        window.addResult("U", 230, "V");
        window.addResult("U", -std::numeric_limits<double>::infinity(), "V");
        QCOMPARE(chipTexts(window), QStringList({"U = 230 V"}));
    }

    void chipsFollowTheNumberFormat() {
        app::MainWindow window;
        window.addResult("I", 1.0 / 3.0, "A");
        QCOMPARE(chipTexts(window), QStringList({"I = 0,33333 A"}));
        window.setDecimalComma(false);
        QCOMPARE(chipTexts(window), QStringList({"I = 0.33333 A"}));
        window.addResult("R", 1234.5678, "Ω");
        window.findChild<QComboBox*>(QStringLiteral("rounding"))->setCurrentIndex(1);
        QCOMPARE(chipTexts(window), QStringList({"R = 1234.57 Ω", "I = 0.333 A"}));
        // The replaced chips are gone once deferred deletions have run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int left = 0;
        for (const QPushButton* button : panel(window)->findChildren<QPushButton*>())
            left += button->objectName() != QStringLiteral("olderResults");
        QCOMPARE(left, 2);
    }

    void clickInsertsTenDigitsIntoTheLastField() {
        app::MainWindow window;
        window.addResult("I", 1.0 / 3.0, "A");
        QLineEdit* field = fieldOn(window, QStringLiteral("trafo"));
        chips(window).first()->click();
        QCOMPARE(field->text(), QStringLiteral("0,3333333333"));
        // The inserted text follows the setting at the time of the click.
        window.setDecimalComma(false);
        chips(window).first()->click();
        QCOMPARE(field->text(), QStringLiteral("0.3333333333"));
    }

    // The field takes the keys on the page on show; on another page it gets the value, and
    // the keys stay on the chip that is pressed, in sight.
    void clickWritesIntoAFieldOfAnotherPage() {
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window));
        QLineEdit* field = fieldOn(window, QStringLiteral("trafo"));
        field->show();
        window.addResult("U", 400, "V");
        shelltest::pressSpace(chips(window).first());
        QCOMPARE(field->text(), QStringLiteral("400"));
        QCOMPARE(QApplication::focusWidget(), field);
        field->setText(QStringLiteral("12"));
        window.navigate(QStringLiteral("motor"));
        window.addResult("U", 230, "V");
        QPushButton* chip = chips(window).first();
        chip->setFocus(Qt::TabFocusReason);
        shelltest::pressSpace(chip);
        QCOMPARE(field->text(), QStringLiteral("230"));
        QCOMPARE(window.currentPageId(), QStringLiteral("motor"));
        QCOMPARE(QApplication::focusWidget(), chip);
    }

    // A line with a calculation in it gets the value at its cursor, as the header says; a line
    // that holds one number at most, read with its field's unit, is replaced.
    void clickInsertsAtTheCursorOrReplacesOneNumber() {
        struct Case {
            const char* name;
            const char* objectName; // "calcInput" is the calculator's line
            const char* unit;       // "" for a line outside a value field
            const char* before;
            int cursor; // -1 for the end
            double value;
            const char* after;
        };
        const Case cases[] = {
            {"after an operator", "calcInput", "", "2*", -1, 36, "2*36"},
            {"inside brackets", "calcInput", "", "(+3)", 1, 36, "(36+3)"},
            {"a negative value", "calcInput", "", "2*", -1, -5, "2*(-5)"},
            {"a number in the calculator", "calcInput", "", "12", -1, 3, "123"},
            {"an empty calculator", "calcInput", "", "", -1, 36, "36"},
            {"a plain number", "", "", "12", -1, 36, "36"},
            {"a number with its unit", "", "kr/kWh", "2,50 kr/kWh", -1, 4.7, "4,7"},
            {"a number with a prefix", "", "Ω", "4,7 kΩ", 2, 36, "36"},
            {"a calculation in a field", "", "V", "230/", -1, 2, "230/2"},
        };
        app::MainWindow window;
        window.navigate(QStringLiteral("trafo"));
        QWidget* page = window.cachedPage(QStringLiteral("trafo"))->widget();
        for (const Case& c : cases) {
            QLineEdit* field = nullptr;
            app::ValueField* valueField = nullptr;
            if (*c.unit) {
                valueField = new app::ValueField(QStringLiteral("x"), "", c.unit, QString(), page);
                field = valueField->edit;
            } else {
                field = new QLineEdit(page);
            }
            field->setObjectName(QString::fromLatin1(c.objectName));
            field->setText(QString::fromUtf8(c.before));
            field->setCursorPosition(c.cursor < 0 ? int(field->text().size()) : c.cursor);
            focusIn(field);
            window.addResult("ans", c.value, "");
            chips(window).first()->click();
            QVERIFY2(field->text() == QString::fromUtf8(c.after),
                     qPrintable(QString::fromUtf8(c.name) + ": " + field->text()));
            delete (valueField ? static_cast<QWidget*>(valueField) : static_cast<QWidget*>(field));
        }
    }

    // Only the newest calculator result is "ans"; an older one shows its value alone.
    void onlyTheNewestResultIsAns() {
        app::MainWindow window;
        window.addResult("ans", 36, "");
        window.addResult("U", 230, "V");
        window.addResult("ans", 42, "");
        QCOMPARE(chipTexts(window), QStringList({"ans = 42", "U = 230 V", "36"}));
    }

    // The strip keeps its room while empty, so the first result does not push the page (and a
    // click aimed at it) down.
    void theFirstResultLeavesThePageWhereItIs() {
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window));
        window.navigate(QStringLiteral("ovelser"));
        QWidget* page = window.cachedPage(QStringLiteral("ovelser"));
        QCoreApplication::processEvents();
        const QPoint before = page->mapTo(&window, QPoint());
        window.addResult("ans", 36, "");
        QCoreApplication::processEvents();
        QVERIFY(panel(window)->isVisible());
        QCOMPARE(page->mapTo(&window, QPoint()), before);
        // Its chips fit the room kept for them.
        const QRect chip(chips(window).first()->mapTo(panel(window), QPoint()),
                         chips(window).first()->size());
        QVERIFY(panel(window)->rect().contains(chip));
    }

    void clickWithoutAFieldDoesNothing() {
        app::MainWindow window;
        window.addResult("U", 230, "V");
        chips(window).first()->click(); // nothing focused yet
        QLineEdit* field = fieldOn(window, QStringLiteral("trafo"));
        delete field;
        QVERIFY(!window.lastUsedField());
        chips(window).first()->click();
        QCOMPARE(window.resultList().size(), std::size_t(1));
    }
};

QTEST_MAIN(TestResultsList)
#include "tst_results_list.moc"
