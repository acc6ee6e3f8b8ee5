/*
 * Drives app::Card and the app::ValueField rows it creates as live Qt widgets: the line that tells
 * how an entry was read, the signals, the order in the layouts and the lookup of texts. Each slot
 * builds its own card on the stack, and the card's fields die with it, so no widget state passes
 * from one slot to the next. The theme mode and fl::settings() are global, though, and a slot that
 * changes one sets it again before it ends. A failed check returns from its slot at once.
 */
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "core/number_format.h"
#include "core/palette.h"
#include "core/settings.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/value_field.h"

class TestCard : public QObject {
    Q_OBJECT

private slots:
    // A line that says a text cannot be read takes the error colour of a theme switched to
    // after it was written.
    void errorLineFollowsATheme() {
        // Starts from a stated mode, so the switch to 2 further down is a real change whatever
        // theme was in force before.
        app::setThemeMode(1);
        app::Card card(nullptr);
        app::ValueField* f = card.addField("U", "Spænding", "V", "");
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        f->setText(QStringLiteral("abc"));
        QVERIFY(f->interpLabel->text().contains(QString::fromStdString(fl::palette().bad)));
        app::setThemeMode(2);
        // The palette is read anew after the switch, so the wanted colour is the new theme's. No
        // text is set in between: the theme change alone must have rewritten the line.
        QCOMPARE(f->interpLabel->text(),
                 QStringLiteral("<span style=\"color:%1\">kan ikke læses – skriv fx 4,7k eller "
                                "4,7 kV</span>")
                     .arg(QString::fromStdString(fl::palette().bad)));
        app::setThemeMode(0);
    }

    // Puts a table of typed texts through one field and compares the line's whole rich text. The
    // field is not cleared between rows, so a row that wants an empty line also shows that the old
    // one went away, as "12" does after "47e-15". QString() as the wanted text stands for no line;
    // Qt holds a null string equal to an empty one.
    void interpretationLine() {
        struct Case {
            const char* typed;
            QString want; // exact rich text of the line
        };
        // The colour is fixed into the wanted texts here, so the theme must not change while the
        // table runs.
        const QString bad =
            QStringLiteral("<span style=\"color:%1\">kan ikke læses – skriv fx 4,7k eller 4,7 "
                           "kV</span>")
                .arg(QString::fromStdString(fl::palette().bad));
        // Out of range is told apart from unreadable. A double ends near 1.8e308, so 1e400 and
        // 1e200*1e200 are too large, while 1e308 still fits and is shown as a number.
        const QString tooLarge =
            QStringLiteral("<span style=\"color:%1\">tallet er for stort</span>")
                .arg(QString::fromStdString(fl::palette().bad));
        // The other end of the range: 1e-200*1e-200 would be 1e-400, below the smallest double of
        // about 4.9e-324, and plain arithmetic would round it to 0. 1e-300 can still be held and
        // gets an ordinary line.
        const QString tooSmall =
            QStringLiteral("<span style=\"color:%1\">tallet er for tæt på 0</span>")
                .arg(QString::fromStdString(fl::palette().bad));
        // A line appears when the reading differs from what was typed: 230/47 gives 4,8936 with
        // five significant digits, but 12 and 12,5 need none. Wanted values written out pin the
        // format itself; those built with fmtNum() only ask that the line agrees with the
        // formatter.
        const Case cases[] = {
            {"230/47", QStringLiteral("= 4,8936")},
            {"2*3", QStringLiteral("= 6")},
            {"2k", QStringLiteral("= 2000")},
            {"1,5k", QStringLiteral("= 1500")},
            {"4,7 n", QStringLiteral("= ") + QString::fromStdString(fl::fmtNum(4.7e-9, 5))},
            {"1e3", QStringLiteral("= 1000")},
            // A tiny value is not 0: it keeps its power of ten.
            {"1e-300", QStringLiteral("= 1·10⁻³⁰⁰")},
            {"47e-15", QStringLiteral("= 47·10⁻¹⁵")},
            {"12", QString()},
            {"12,5", QString()},
            // A point is a decimal mark too; before three digits, where a reader may mean
            // thousands, the line says how it was read and how to write 1500. Groups that can
            // only be thousands read as such.
            {"1.5", QStringLiteral("= 1,5")},
            {"1.500", QStringLiteral("= 1,5 (mener du 1500, så skriv 1500)")},
            {"4.700k", QStringLiteral("= 4700 (mener du 4700k, så skriv 4700k)")},
            {"1.000,5", QStringLiteral("= 1000,5")},
            {"1.000.000", QStringLiteral("= 1000000")},
            {"-0.25", QStringLiteral("= ") + QString::fromStdString(fl::fmtNum(-0.25, 5))},
            {" -0,25 ", QString()},
            {"", QString()},
            {"   ", QString()},
            {"abc", bad},
            {"1/0", bad},
            // The field's own unit, as the program prints it; another unit is not read.
            {"230 V", QStringLiteral("= 230")},
            {"230V", QStringLiteral("= 230")},
            {"230 v", QStringLiteral("= 230")},
            {"0,4 kV", QStringLiteral("= 400")},
            {"0,4 KV", QStringLiteral("= 400")},
            {"230 A", bad},
            {"V", bad},
            // Four hundred digits are a plain number, but too large to hold: said so, as the
            // pages' messages say it.
            {"4000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "0000000000000000000000000000000000000000000000000000000000000000000000",
             tooLarge},
            {"1e400", tooLarge},
            {"1e200*1e200", tooLarge},
            // Too close to 0 to hold is told too, never read as 0.
            {"1e-400", tooSmall},
            {"1e-200*1e-200", tooSmall},
            {"1e308", QStringLiteral("= ") + QString::fromStdString(fl::fmtNum(1e308, 5))},
        };
        app::Card card(nullptr);
        // The unit given here settles the rows with units: 0,4 kV is 0,4 times 1000, so 400, and a
        // V with no number before it is unreadable.
        app::ValueField* f = card.addField("U", "Spænding", "V", "");
        for (const Case& c : cases) {
            f->setText(QString::fromUtf8(c.typed));
            // Compared by hand so that a failure prints the typed text, which tells the row in the
            // table. The line is read straight after setText(), so it must be updated before that
            // call returns.
            QVERIFY2(f->interpLabel->text() == c.want, c.typed);
        }
        // Cross-check against the number formatter itself.
        f->setText("230/47");
        QCOMPARE(f->interpLabel->text(),
                 QStringLiteral("= ") + QString::fromStdString(fl::fmtNum(230.0 / 47.0, 5)));
        // The number format follows the decimal-comma setting.
        fl::settings().decimalComma = false;
        // The text is still 230/47 and nothing is typed, so interpret() is called directly to read
        // it again under the new setting.
        f->interpret();
        QCOMPARE(f->interpLabel->text(), QStringLiteral("= 4.8936"));
        // With a decimal point in force the two marks swap roles: 1.500 is the ordinary way to
        // write the number and gets no line, while 1,500 is the doubtful one.
        f->setText("1.500");
        QCOMPARE(f->interpLabel->text(), QString());
        f->setText("1,500");
        QCOMPARE(f->interpLabel->text(), QStringLiteral("= 1.5 (mener du 1500, så skriv 1500)"));
        // Set back for the slots that follow, which expect a decimal comma, as in "= 4,8936".
        fl::settings().decimalComma = true;
    }

    // The dash is there only while the line beside the description has text. Both the error for
    // abc and the reading of 2k bring it out; 100 empties the line, and the dash must go again.
    void descriptionIsSetOffFromTheLine() {
        app::Card card(nullptr);
        app::ValueField* f = card.addField("R", "Modstand", "Ω", "");
        QLabel* desc = nullptr;
        for (QLabel* label : f->findChildren<QLabel*>())
            if (label->property("class") == "desc")
                desc = label;
        QVERIFY(desc);
        QCOMPARE(desc->text(), QStringLiteral("Modstand"));
        f->setText("abc");
        QCOMPARE(desc->text(), QStringLiteral("– Modstand"));
        f->setText("2k");
        QCOMPARE(desc->text(), QStringLiteral("– Modstand"));
        f->setText("100");
        QCOMPARE(desc->text(), QStringLiteral("Modstand"));
    }

    void noInterpKeepsTheLineEmpty() {
        app::Card card(nullptr);
        app::ValueField* f = card.addField("R", "", "Ω", "");
        // Set before the text, since setText() writes the line. 230/47 would otherwise give "=
        // 4,8936", so the empty line can only come from this flag.
        f->noInterp = true;
        f->setText("230/47");
        QCOMPARE(f->interpLabel->text(), QString());
    }

    // An example given to addField() stands in the edit as text but is not read. resetFields(true)
    // keeps the example and reads it; resetFields(false) empties the text, the line and the
    // placeholder.
    void exampleIsNotInterpretedUntilReset() {
        app::Card card(nullptr);
        app::ValueField* f = card.addField("I", "Strøm", "A", "230/47");
        QCOMPARE(f->text(), QStringLiteral("230/47"));
        QCOMPARE(f->interpLabel->text(), QString());
        card.resetFields(true);
        QCOMPARE(f->interpLabel->text(), QStringLiteral("= 4,8936"));
        // Gives the clearing reset a placeholder to remove.
        f->setPlaceholder("tom");
        card.resetFields(false);
        QCOMPARE(f->text(), QString());
        QCOMPARE(f->interpLabel->text(), QString());
        QCOMPARE(f->edit->placeholderText(), QString());
    }

    void typingClearsTheErrorAndSignalsOnce() {
        app::Card card(nullptr);
        app::ValueField* f = card.addField("U", "", "V", "");
        // A spy counts from its construction, so both are made before the first setError(). The
        // count of 1 below thereby also shows that marking an error is not signalled as a change.
        QSignalSpy changed(f, &app::ValueField::changed);
        QSignalSpy enter(f, &app::ValueField::enterPressed);
        f->setError(true);
        QCOMPARE(f->edit->property("class").toString(), QStringLiteral("err"));
        QTest::keyClick(f->edit, Qt::Key_5);
        QCOMPARE(f->edit->property("class").toString(), QString());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(enter.count(), 0);

        // Enter leaves the text alone: enterPressed goes from 0 to 1 while changed stays at 1.
        QTest::keyClick(f->edit, Qt::Key_Return);
        QCOMPARE(enter.count(), 1);
        QCOMPARE(changed.count(), 1);

        f->setError(true);
        f->setError(false);
        QCOMPARE(f->edit->property("class").toString(), QString());
    }

    // Qt does not support exceptions thrown through its event delivery, so the field has to catch
    // what a receiver of its signals throws. It shows the exception's message on the line instead.
    void aThrowingReceiverDoesNotEscapeTheField() {
        app::Card card(nullptr);
        app::ValueField* f = card.addField("U", "", "V", "");
        QObject::connect(f, &app::ValueField::changed,
                         [] { throw std::runtime_error("fejl <1>"); });
        QObject::connect(f, &app::ValueField::enterPressed,
                         [] { throw std::runtime_error("fejl ved Enter"); });
        // arg() fills the lowest marker, here %1, and leaves %2 for the message that bad.arg()
        // puts in below.
        const QString bad = QStringLiteral("<span style=\"color:%1\">%2</span>")
                                .arg(QString::fromStdString(fl::palette().bad));
        QTest::keyClick(f->edit, Qt::Key_1);
        QCOMPARE(f->text(), QStringLiteral("1"));
        // The line is rich text, so a less-than sign in the message must be escaped or it would
        // open a tag. The digit typed before the throw is kept.
        QCOMPARE(f->interpLabel->text(), bad.arg("fejl &lt;1>"));
        QTest::keyClick(f->edit, Qt::Key_Return);
        QCOMPARE(f->interpLabel->text(), bad.arg("fejl ved Enter"));
    }

    void fieldRowParts() {
        app::Card card(nullptr);
        app::ValueField* f = card.addField("R_tot", "Samlet modstand", "Ω", "10");
        QCOMPARE(f->interpLabel->property("class").toString(), QStringLiteral("interp"));
        QCOMPARE(f->edit->minimumWidth(), 150);
        QCOMPARE(f->edit->maximumWidth(), 260);
        QStringList classes;
        QString symbolText;
        for (QLabel* label : f->findChildren<QLabel*>()) {
            classes << label->property("class").toString();
            if (label->property("class") == "sym")
                symbolText = label->text();
        }
        // Sorted so that the order of the child widgets does not matter. Comparing the whole list
        // also catches a label too many or one that appears twice.
        classes.sort();
        QCOMPARE(classes, (QStringList{"desc", "interp", "sym", "unit"}));
        QCOMPARE(symbolText, QStringLiteral("R<sub>tot</sub>"));
    }

    void sectionsSplitTheGrid() {
        app::Card card(nullptr);
        QCOMPARE(card.objectName(), QStringLiteral("card"));
        card.addHeading("Ohms lov");
        app::ValueField* u = card.addField("U", "", "V", "");
        QLabel* section = card.addSection("Resultat");
        app::ValueField* i = card.addField("I", "", "A", "");
        // The grids sit in separate host widgets, so a field's parent tells which grid it is in.
        // The section closes the first grid, and the next field opens another.
        QVERIFY(u->parentWidget() != i->parentWidget());
        QCOMPARE(section->property("class").toString(), QStringLiteral("sh"));
        // Heading, first grid, section label, second grid: in call order.
        QCOMPARE(card.vbox->count(), 4);
        QCOMPARE(card.vbox->itemAt(1)->widget(), u->parentWidget());
        QCOMPARE(card.vbox->itemAt(2)->widget(), section);
        QCOMPARE(card.vbox->itemAt(3)->widget(), i->parentWidget());
        // Fields without a section between them share one grid, stacked in column 0.
        app::ValueField* r = card.addField("R", "", "Ω", "");
        QCOMPARE(r->parentWidget(), i->parentWidget());
        auto* grid = qobject_cast<QGridLayout*>(i->parentWidget()->layout());
        QVERIFY(grid);
        int rowI = 0, rowR = 0, column = -1, span = 0;
        // getItemPosition() writes through all four pointers; the spans are not checked, so both
        // go into one variable.
        grid->getItemPosition(grid->indexOf(i), &rowI, &column, &span, &span);
        grid->getItemPosition(grid->indexOf(r), &rowR, &column, &span, &span);
        QCOMPARE(column, 0);
        QCOMPARE(rowR, rowI + 1);
    }

    // Names may repeat. field() returns the first exact match, case included, while texts() is
    // keyed by name and keeps the later one, so five fields give four texts and U reads 400.
    void fieldLookupAndTexts() {
        app::Card card(nullptr);
        QCOMPARE(card.field("U"), nullptr);
        app::ValueField* first = card.addField("U", "", "V", "230");
        card.addField("U", "", "V", "400");
        // æ and Ω take two bytes each in UTF-8: this text has 6 characters but 8 bytes, so taking
        // the unit off must not mix the two counts.
        card.addField("R_1", "", "Ω", "æ 10 Ω");
        // Only the H is taken off; the prefix m belongs to the value and must stay.
        card.addField("L", "", "H", "100mH");
        card.addField("I", "", "A", "16 V");
        QCOMPARE(card.field("U"), first);
        QCOMPARE(card.field("u"), nullptr);
        QCOMPARE(card.fields().size(), std::size_t{5});
        // Each text with its field's unit taken off, as the program prints it; another unit
        // stays, so the value is refused.
        const auto texts = card.texts();
        QCOMPARE(texts.size(), std::size_t{4});
        QCOMPARE(texts.at("U"), std::string("400"));
        QCOMPARE(texts.at("R_1"), std::string("æ 10"));
        QCOMPARE(texts.at("L"), std::string("100m"));
        QCOMPARE(texts.at("I"), std::string("16 V"));
    }

    void resetWithoutFieldsDoesNothing() {
        app::Card card(nullptr);
        card.addHint("Intet at nulstille");
        card.resetFields(false);
        card.focusFirstEmpty();
        QVERIFY(card.texts().empty());
        QCOMPARE(card.vbox->count(), 1);
    }

    void focusGoesToTheFirstEmptyField() {
        app::Card card(nullptr);
        card.addField("U", "", "V", "230");
        app::ValueField* empty = card.addField("I", "", "A", "");
        card.addField("R", "", "Ω", "");
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        card.focusFirstEmpty();
        // focusWidget() on the card gives the child that would have the focus if the window were
        // active, so the check does not need the desktop to activate it.
        QCOMPARE(card.focusWidget(), empty->edit);
    }

    void choices() {
        app::Card card(nullptr);
        const std::vector<std::pair<QString, QString>> items = {
            {"cu", "Kobber"}, {"al", "Aluminium"}, {"fe", "Jern"}};
        QComboBox* picked = card.addChoice("Leder", items, "al");
        QCOMPARE(picked->count(), 3);
        QCOMPARE(picked->currentIndex(), 1);
        QCOMPARE(picked->currentData().toString(), QStringLiteral("al"));
        QCOMPARE(picked->itemText(2), QStringLiteral("Jern"));
        // Keys are matched with case, so "AL" finds nothing and the first entry is chosen.
        QComboBox* missing = card.addChoice("Leder", items, "AL");
        QCOMPARE(missing->currentIndex(), 0);
        // Choices share the grid with fields.
        app::ValueField* f = card.addField("L", "", "m", "");
        // The box sits in a wrapper of its own inside the grid, so the grid's host is one parent
        // further up than for a field.
        QCOMPARE(f->parentWidget(), picked->parentWidget()->parentWidget());
    }

    void buttonsLineUpFromTheLeft() {
        app::Card card(nullptr);
        QHBoxLayout* row = card.addButtonRow();
        QPushButton* a = card.addButton(row, "Beregn", "primary");
        QPushButton* b = card.addButton(row, "Eksempel", nullptr);
        QPushButton* c = card.addButton(row, "Ryd", nullptr);
        // Three buttons and a spacer, which must stay last for the buttons to keep to the left.
        QCOMPARE(row->count(), 4);
        QCOMPARE(row->itemAt(0)->widget(), a);
        QCOMPARE(row->itemAt(1)->widget(), b);
        QCOMPARE(row->itemAt(2)->widget(), c);
        QVERIFY(row->itemAt(3)->spacerItem());
        QCOMPARE(a->property("class").toString(), QStringLiteral("primary"));
        // A null class leaves the property unset, which is not the same as an empty string.
        QVERIFY(!b->property("class").isValid());
    }
};

QTEST_MAIN(TestCard)
#include "tst_card.moc"
