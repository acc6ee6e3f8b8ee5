/*
 * Builds a whole page from the shared widgets, shows it in two themes and checks both its state
 * and its painted pixels. DemoPage stacks four cards: a form, a flow of chips, a split with a
 * small calculator, and a sheet shown step by step. For each data row the test sets the theme,
 * builds the page, reads the form's lines, clicks one step forward and grabs an image. The theme
 * mode is global, so it is set to 0 when all rows are done.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "core/palette.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/flow_layout.h"
#include "widgets/page.h"
#include "widgets/sheet_box.h"
#include "widgets/side_split.h"
#include "widgets/value_field.h"
#include "widgets/widget_helpers.h"

namespace {

// A page built from the shared pieces, as a real page would build its form.
class DemoPage : public app::Page {
public:
    DemoPage() : app::Page(nullptr) {
        app::Card* card = addCard();
        card->addCrumb("Beregninger › Ohms lov");
        card->addHeading("Ohms lov");
        card->addHint("Skriv to af værdierne, så regner programmet den tredje ud.");
        // The three examples give the three states of a line: 230 needs none, 230/47 is worked
        // out, and abc cannot be read.
        card->addField("U", "Spændingen over modstanden", "V", "230");
        card->addField("R", "Modstandens størrelse", "Ω", "230/47");
        card->addField("I", "Strømmen gennem modstanden", "A", "abc");
        card->addSection("Leder");
        card->addChoice("Materiale", app::toChoices({{"cu", "Kobber"}, {"al", "Aluminium"}}), "cu");
        card->addField("L_1", "Længde af lederen", "m", "");
        QHBoxLayout* row = card->addButtonRow();
        card->addButton(row, "Beregn", "primary");
        card->addButton(row, "Eksempel", nullptr);
        card->addButton(row, "Ryd", nullptr);
        // Examples are not read when a field is added. This reads them, so it must come after the
        // fields whose lines the test looks at.
        card->resetFields(true);
        // The mark on the edit is separate from the line's message, which abc has already brought
        // out.
        card->field("I")->setError(true);

        app::Card* chips = addCard();
        chips->addHeading("Formler");
        auto* host = new QWidget(chips);
        auto* flow = new app::FlowLayout(host, 6, 6);
        for (const char* name : {"Ohms lov", "Effekt", "Serieforbindelse", "Parallelforbindelse",
                                 "Spændingsfald", "Kortslutningsstrøm", "Cos φ"})
            flow->addWidget(app::makeChip(QString::fromUtf8(name), host, false));
        chips->vbox->addWidget(host);

        app::Card* split = addCard();
        split->addHeading("Opgave med regner");
        auto* side = new app::SideSplit(split, 700);
        auto* task = app::makeLabel("En modstand på <b>47 Ω</b> tilsluttes <b>230 V</b>. "
                                    "Hvor stor bliver strømmen?",
                                    side);
        auto* calc = new QWidget(side);
        auto* calcLayout = new QVBoxLayout(calc);
        calcLayout->addWidget(app::makeLabel("<b>Regner</b>", calc));
        calcLayout->addWidget(app::makePrimaryButton("=", calc));
        side->setPanes(task, calc);
        split->vbox->addWidget(side);

        app::Card* result = addCard();
        result->addHeading("Resultat");
        box = new app::SheetBox(result);
        // In step mode the sheet opens with two of its five steps shown, which is the state the
        // test finds before it clicks.
        box->setStepMode(true);
        box->view->setContent({workedSheet(), {}});
        result->vbox->addWidget(box);
    }

    // Not an owner: the box belongs to its card and is deleted with it. The pointer is kept for
    // the test to reach the step controls.
    app::SheetBox* box = nullptr;

private:
    // Builds the sheet as HTML, with one "step" block per row of the table; the five rows are the
    // "5" in the step label's text. The texts are put in unescaped, so they must already be valid
    // HTML.
    static std::string workedSheet() {
        std::string html = "<div class=\"card sheet\">";
        const char* steps[][2] = {
            {"Det kender vi", "U = 230 V og R = 47 Ω"},
            {"Det skal vi finde", "Strømmen I"},
            {"Ohms lov", "I = U / R"},
            {"Indsæt tallene", "I = 230 V / 47 Ω"},
            {"Regn ud", "I = 4,8936 A"},
        };
        int n = 0;
        for (const auto& step : steps)
            html += "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">" +
                    std::to_string(++n) + "</span> " + step[0] + "</p><p>" + step[1] + "</p></div>";
        // The last three closing tags end the answer, the spoiler around it and the sheet's outer
        // block.
        html += "<div class=\"spoiler-alt\">Facit vises, når alle trin er vist</div>"
                "<div class=\"spoiler\"><div class=\"facit\">Facit: I = 4,89 A</div></div></div>";
        return html;
    }
};

} // namespace

class TestDemoPage : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() { app::setThemeMode(0); }

    // Qt Test pairs this with buildsAndDraws() by the _data suffix and runs that slot once per
    // row. Column names and types must match its QFETCH lines.
    void buildsAndDraws_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("file");
        QTest::newRow("light") << 1 << "demo-page-light.png";
        QTest::newRow("dark") << 2 << "demo-page-dark.png";
    }

    void buildsAndDraws() {
        QFETCH(int, mode);
        QFETCH(QString, file);
        app::setThemeMode(mode);
        DemoPage page;
        page.resize(900, 1320);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Gives the first card, the form. It has to be that one, since field() returns null for a
        // name the card does not have.
        auto* card = page.findChild<app::Card*>();
        QVERIFY(card);
        QCOMPARE(card->field("R")->interpLabel->text(), QStringLiteral("= 4,8936"));
        QVERIFY(card->field("I")->interpLabel->text().contains(QStringLiteral("kan ikke læses")));
        QVERIFY(page.box->stepBar->isVisibleTo(&page));
        QCOMPARE(page.box->stepLabel->text(),
                 QStringLiteral("Trin 2 af 5 vist – prøv selv at regne det næste trin, før du "
                                "ser det"));
        // The click takes effect at once, but layout and repainting wait for the event loop, which
        // the short wait runs before the grab.
        page.box->nextButton->click();
        QTest::qWait(50);
        const QImage shot = page.grab().toImage();
        QVERIFY(!shot.isNull());
        // Screenshots for a person to look at, only when asked for.
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(shot.save(QDir(dir).filePath(file)));
        // Cards are drawn in the theme's panel colour.
        const QPoint inCard = card->mapTo(&page, QPoint(card->width() * 3 / 4, 8));
        // The point lies three quarters across the form and 8 pixels below its top, where it
        // should meet bare background and not text.
        QCOMPARE(QColor(shot.pixel(inCard)), app::toColor(fl::palette().panel));
    }
};

QTEST_MAIN(TestDemoPage)
#include "tst_demo_page.moc"
