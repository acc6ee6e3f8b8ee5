#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "widgets/field_panel.h"
#include "widgets/value_field.h"

// A panel of fields outside a card's form lines them up as a form does, and where it is too
// narrow for any description beside its unit, all go under their edits, so the panel never holds
// a narrow page wider; widened, they stand beside again.
class TestFieldPanel : public QObject {
    Q_OBJECT

private slots:
    void linesUpAndStacksTogether() {
        // Inside a window, as on a page.
        QWidget window;
        auto* around = new QVBoxLayout(&window);
        around->setContentsMargins(0, 0, 0, 0);
        auto& panel = *new app::FieldPanel(&window);
        around->addWidget(&panel);
        panel.column->addWidget(new QLabel(QStringLiteral("Mærkepladen"), &panel));
        std::vector<app::ValueField*> fields;
        for (const auto& [symbol, description, unit] :
             {std::tuple{"P_2", "Afgivet effekt – akseleffekt (skriv fx 5,5k for 5,5 kW)", "W"},
              std::tuple{"cosphi", "Effektfaktor cos φ", ""},
              std::tuple{"nr", "Omdrejningstal", "o/min"}}) {
            fields.push_back(new app::ValueField(QString::fromUtf8(symbol), description, unit,
                                                 QString(), &panel));
            panel.column->addWidget(fields.back());
        }
        window.resize(1000, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto editAt = [&](const app::ValueField* f) {
            return QRect(f->edit->mapTo(&panel, QPoint()), f->edit->size());
        };
        const auto stackedAre = [&](bool on) {
            for (const app::ValueField* f : fields)
                if (f->isStacked() != on)
                    return false;
            return true;
        };
        QTRY_VERIFY(stackedAre(false));
        for (const app::ValueField* f : fields) {
            QCOMPARE(editAt(f).left(), editAt(fields.front()).left());
            QCOMPARE(editAt(f).right(), editAt(fields.front()).right());
            QCOMPARE(f->descLabel->y(), f->edit->y());
        }
        const int beside =
            fields.front()->symbolLabel->width() + fields.front()->widthBesideSymbol(false);
        QVERIFY(panel.minimumSizeHint().width() < beside);

        window.resize(panel.minimumSizeHint().width(), 300);
        QTRY_VERIFY(stackedAre(true));
        for (const app::ValueField* f : fields) {
            QTRY_VERIFY(f->descLabel->y() > f->edit->geometry().bottom());
            // Each row whole: as wide as its grid needs and as high as its lines.
            QVERIFY(f->width() >= f->layout()->totalMinimumSize().width());
            QVERIFY(f->height() >= f->layout()->totalHeightForWidth(f->width()));
            QCOMPARE(editAt(f).left(), editAt(fields.front()).left());
            for (const QWidget* part : {static_cast<const QWidget*>(f->descLabel),
                                        static_cast<const QWidget*>(f->unitLabel)})
                QVERIFY(part->mapTo(&panel, QPoint(part->width(), 0)).x() <= panel.width());
        }
        window.resize(1000, 300);
        QTRY_VERIFY(stackedAre(false));
    }
};

QTEST_MAIN(TestFieldPanel)
#include "tst_field_panel.moc"
