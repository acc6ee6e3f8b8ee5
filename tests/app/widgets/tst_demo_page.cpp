#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "widgets/card.h"
#include "widgets/flow_layout.h"
#include "widgets/page.h"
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
        card->resetFields(true);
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
    }
};

} // namespace

class TestDemoPage : public QObject {
    Q_OBJECT

private slots:
    void buildsAndDraws() {
        DemoPage page;
        page.resize(900, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* card = page.findChild<app::Card*>();
        QVERIFY(card);
        QCOMPARE(card->field("R")->interpLabel->text(), QStringLiteral("= 4,8936"));
        QVERIFY(card->field("I")->interpLabel->text().contains(QStringLiteral("kan ikke læses")));
        const QImage shot = page.grab().toImage();
        QVERIFY(!shot.isNull());
        // Screenshots for a person to look at, only when asked for.
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(shot.save(QDir(dir).filePath("demo-page.png")));
    }
};

QTEST_MAIN(TestDemoPage)
#include "tst_demo_page.moc"
